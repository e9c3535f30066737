#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;

namespace platform {
class Clock;
}

// Report definitions built in C++ and their run.
//
// A Report is bound to one DataSource and holds bands; each band holds items.
// Every size and position is in millimetres: a band's items are placed from the
// band's top-left corner; a band spans the printable width of one column.
//
//     report::Report r;                     // A4 portrait, 10 mm margins
//     r.setDataSource(&contacts);           // not owned
//     auto* header = r.addBand(report::BandType::PageHeader, 12);
//     header->addLabel("RELATÓRIO DE CONTATOS", {0, 2, 190, 6})->setAlignment(Qt::AlignHCenter);
//     auto* group = r.addGroup("ADO_REL_FONE.TIPO", 7);  // group header band
//     group->setRepeatOnNewPage(true);
//     group->addDataText("ADO_REL_FONE", "TIPO", {15, 1, 60, 5});
//     auto* detail = r.addBand(report::BandType::Detail, 5);
//     detail->addDataText("ADO_REL_FONE", "NomeAg", {3, 0, 60, 5});
//     auto* summary = r.addBand(report::BandType::Summary, 8);
//     summary->addExpression("COUNT", {80, 1, 20, 5});
//     r.setPreviewHandler([&](std::shared_ptr<report::PageSet> pages) { ... });
//     r.preview();
//
// Layout of each page, top to bottom: page header (unless the first page and
// "header on first page" is off), title (first page only), column header (at
// the top of every column), then the data bands: group headers when their
// break value changes (and those marked "repeat" again at the top of each new
// page), one detail per row, group footers when a group ends, the summary after
// the last row; the page footer is anchored at the bottom of the printable
// area. A band that does not fit in what is left of the column moves to the
// next column or page. A band has a fixed height: what its items draw beyond
// it is cut, unless the band stretches (then memo and rich-text items with
// autoStretch make it taller).
//
// Runs need a QGuiApplication (fonts). They are not re-entrant: one run of a
// report at a time, on the thread that owns the data source.
namespace report {

class Band;
class DataSource;
class PageSet;
class Report;

enum class BandType {
    Title,
    PageHeader,
    ColumnHeader,
    Detail,
    GroupHeader,
    GroupFooter,
    Summary,
    PageFooter,
};

enum class ItemType { Label, DataText, Expression, Shape, Image, Memo, RichText };

// Font families that reports name (Arial, Times New Roman, Courier New) are
// substituted by metric-compatible families (Liberation Sans, Serif, Mono).
// Runs once; every entry point of the library calls it, so callers rarely need to.
void registerFontSubstitutions();

// Something drawn on a band.
class Item
{
public:
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    ItemType type() const { return m_type; }
    Band* band() const { return m_band; }

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Millimetres from the band's top-left corner.
    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF& mm) { m_geometry = mm; }

    // Default: Arial 10 pt, black.
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    // Horizontal alignment of the text inside the geometry (left by default);
    // the vertical part defaults to top.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Single-line texts (label, data text, expression) grow past their width
    // when autoSize is on (the default), away from their alignment edge; off,
    // they are cut at the geometry. Word wrap breaks the text at the width.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }
    // A single-line text wider than its geometry, with autoSize off: shrinkToFit
    // draws it in a smaller font until the whole text fits (down to half the
    // size); a text still too wide loses characters from its middle, never
    // from its ends, so a closing "1/12" is never cut into "1/1".
    bool shrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool on) { m_shrinkToFit = on; }

    // Transparent items (the default) draw only their content; an opaque one
    // first fills its geometry with the background colour (white by default).
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool on) { m_transparent = on; }
    QColor background() const { return m_background; }
    void setBackground(const QColor& color)
    {
        m_background = color;
        m_transparent = false;
    }

    // A hidden item is neither drawn nor evaluated for display.
    bool isVisible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

    // The frame drawn around the geometry: no sides by default.
    Qt::Edges frameEdges() const { return m_frameEdges; }
    void setFrame(Qt::Edges edges, const QPen& pen = QPen(Qt::black, 0.2))
    {
        m_frameEdges = edges;
        m_framePen = pen;
    }
    QPen framePen() const { return m_framePen; } // width in mm

    // Memo and rich text: when the band stretches, grow the item (and the band)
    // to show the whole text.
    bool autoStretch() const { return m_autoStretch; }
    void setAutoStretch(bool on) { m_autoStretch = on; }

protected:
    Item(ItemType type, Band* band);

private:
    friend class Band;
    ItemType m_type;
    Band* m_band;
    QString m_name;
    QRectF m_geometry;
    QFont m_font;
    QColor m_color = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_shrinkToFit = false;
    bool m_transparent = true;
    QColor m_background = Qt::white;
    bool m_visible = true;
    Qt::Edges m_frameEdges;
    QPen m_framePen;
    bool m_autoStretch = false;
};

// A fixed text; the caption may be changed by code before a run.
class Label : public Item
{
public:
    explicit Label(Band* band)
        : Item(ItemType::Label, band)
    {
    }
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

private:
    QString m_caption;
};

// The value of one field of a data set in the current row. The display mask
// formats numbers ("#,##0.00", "R$ #,##.00") and dates/times ("DD/MM/YY",
// "HH:MM", "DDD"); without a mask dates show as "dd/mm/yyyy", times "hh:mm:ss",
// numbers with a comma as decimal separator.
class DataText : public Item
{
public:
    explicit DataText(Band* band)
        : Item(ItemType::DataText, band)
    {
    }
    QString dataSet() const { return m_dataSet; }
    QString field() const { return m_field; }
    void setDataSet(const QString& dataSet) { m_dataSet = dataSet; }
    void setField(const QString& field) { m_field = field; }
    QString displayMask() const { return m_mask; }
    void setDisplayMask(const QString& mask) { m_mask = mask; }

private:
    QString m_dataSet;
    QString m_field;
    QString m_mask;
};

// The value of an expression: fields ("ADO_FINANCE.VALOR" or "VALOR"), numbers,
// 'text' or "text", + - * / with brackets, comparisons (= <> < > <= >=),
// AND, OR, NOT, and the functions PAGENUMBER, DATE, TIME, NOW, COUNT,
// SUM(x), AVERAGE(x), MIN(x), MAX(x), IF(condition, a, b), STR(x), UPPER(s),
// LOWER(s), COPY(s, from, count), INT(x), FRAC(x), FORMATNUMERIC(mask, x).
// Aggregates (COUNT, SUM, AVERAGE, MIN, MAX) take every detail row since the
// start of the run or since the item last printed with resetAfterPrint on.
// The mask works as for DataText. After a run value() holds the last value
// printed (or, for an item not printed, its value at the end of the run).
class ExpressionItem : public Item
{
public:
    explicit ExpressionItem(Band* band)
        : Item(ItemType::Expression, band)
    {
    }
    QString expression() const { return m_expression; }
    void setExpression(const QString& expression) { m_expression = expression; }
    QString displayMask() const { return m_mask; }
    void setDisplayMask(const QString& mask) { m_mask = mask; }
    bool resetAfterPrint() const { return m_resetAfterPrint; }
    void setResetAfterPrint(bool on) { m_resetAfterPrint = on; }

    // The last value printed: a number (double or qlonglong), text, date or bool.
    QVariant value() const { return m_value; }
    // The same value as printed, with the mask applied.
    QString text() const { return m_text; }

private:
    friend class Report;
    friend class ReportRunner;
    QString m_expression;
    QString m_mask;
    bool m_resetAfterPrint = false;
    QVariant m_value;
    QString m_text;
};

// A line or a box. Pen width in millimetres.
class Shape : public Item
{
public:
    enum class Kind { Rectangle, RoundedRectangle, Ellipse, HorizontalLine, VerticalLine, TopAndBottom, LeftAndRight };
    explicit Shape(Band* band)
        : Item(ItemType::Shape, band)
    {
    }
    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    QPen pen() const { return m_pen; }
    void setPen(const QPen& pen) { m_pen = pen; }
    QBrush brush() const { return m_brush; }
    void setBrush(const QBrush& brush) { m_brush = brush; }

private:
    Kind m_kind = Kind::Rectangle;
    QPen m_pen = QPen(Qt::black, 0.2);
    QBrush m_brush = Qt::NoBrush;
};

// A picture, drawn at its natural size (96 dpi) from the top-left corner, or
// stretched to the geometry; "keep aspect" stretches without distortion.
class Image : public Item
{
public:
    explicit Image(Band* band)
        : Item(ItemType::Image, band)
    {
    }
    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture) { m_picture = picture; }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }
    bool center() const { return m_center; }
    void setCenter(bool on) { m_center = on; }
    bool keepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool on) { m_keepAspect = on; }

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_center = false;
    bool m_keepAspect = false;
};

// Several lines of plain text, wrapped at the width by default; with a data
// field set, the text comes from that field in each row.
class Memo : public Item
{
public:
    explicit Memo(Band* band)
        : Item(ItemType::Memo, band)
    {
        setWordWrap(true);
        setAutoSize(false);
    }
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList& lines) { m_lines = lines; }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    void setText(const QString& text) { m_lines = text.split(QLatin1Char('\n')); }
    QString dataSet() const { return m_dataSet; }
    QString field() const { return m_field; }
    void setDataField(const QString& dataSet, const QString& field)
    {
        m_dataSet = dataSet;
        m_field = field;
    }

private:
    QStringList m_lines;
    QString m_dataSet;
    QString m_field;
};

// Formatted text, as QTextDocument reads HTML (what a QTextEdit gives with
// toHtml()), or plain text through setPlainText; drawn from its start,
// wrapped at the width, cut at the geometry unless it stretches. With a data
// field set, the field's text is used (HTML when it looks like HTML, else
// plain). An opaque item first paints its geometry white, so a second copy
// can cover a first one.
class RichText : public Item
{
public:
    explicit RichText(Band* band)
        : Item(ItemType::RichText, band)
    {
        setAutoSize(false);
        setWordWrap(true);
    }
    QString html() const { return m_html; }
    void setHtml(const QString& html) { m_html = html; }
    void setPlainText(const QString& text);
    QString dataSet() const { return m_dataSet; }
    QString field() const { return m_field; }
    void setDataField(const QString& dataSet, const QString& field)
    {
        m_dataSet = dataSet;
        m_field = field;
    }

private:
    QString m_html;
    QString m_dataSet;
    QString m_field;
};

// A horizontal strip of a page holding items.
class Band
{
public:
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band();

    BandType type() const { return m_type; }
    Report* report() const { return m_report; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    double height() const { return m_height; } // mm
    void setHeight(double mm) { m_height = mm; }
    // Off (the default) the band keeps its height and cuts what overflows.
    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // Starts a new page before this band (not before the first band of a page).
    bool forceNewPage() const { return m_forceNewPage; }
    void setForceNewPage(bool on) { m_forceNewPage = on; }

    // Called just before the band prints, with the data set on the row the
    // band prints for. It may change the band's items (captions, visibility,
    // geometry) and returns false to leave the band out this time.
    using BeforePrint = std::function<bool(Band&)>;
    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }
    const BeforePrint& beforePrint() const { return m_beforePrint; }

    // Group headers only: the break expression (a field such as
    // "ADO_REL_FONE.TIPO"; any expression works) and the repeat option.
    QString groupExpression() const { return m_groupExpression; }
    void setGroupExpression(const QString& expression) { m_groupExpression = expression; }
    bool repeatOnNewPage() const { return m_repeatOnNewPage; }
    void setRepeatOnNewPage(bool on) { m_repeatOnNewPage = on; }
    // The group footer of this group header (created on first call).
    Band* footer();
    Band* footerIfAny() const { return m_footer; }
    // For a group footer: its group header.
    Band* header() const { return m_header; }

    // Items, drawn in the order added. Geometry in mm from the band's top-left.
    Label* addLabel(const QString& caption, const QRectF& mm);
    DataText* addDataText(const QString& dataSet, const QString& field, const QRectF& mm, const QString& mask = {});
    ExpressionItem* addExpression(const QString& expression, const QRectF& mm, const QString& mask = {});
    Shape* addShape(Shape::Kind kind, const QRectF& mm);
    Image* addImage(const QImage& picture, const QRectF& mm, bool stretch = false);
    Memo* addMemo(const QString& text, const QRectF& mm);
    RichText* addRichText(const QString& html, const QRectF& mm);

    const std::vector<std::unique_ptr<Item>>& items() const { return m_items; }
    Item* item(const QString& name) const;

private:
    friend class Report;
    Band(BandType type, Report* report, double height);
    template <class T> T* adopt(std::unique_ptr<T> item, const QRectF& mm);

    BandType m_type;
    Report* m_report;
    QString m_name;
    double m_height;
    bool m_stretch = false;
    bool m_enabled = true;
    bool m_forceNewPage = false;
    QString m_groupExpression;
    bool m_repeatOnNewPage = false;
    Band* m_footer = nullptr;
    Band* m_header = nullptr;
    BeforePrint m_beforePrint;
    std::vector<std::unique_ptr<Item>> m_items;
};

// A report definition and its runs.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The title the print job and saved pages carry.
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // Not owned. May be null: the report then prints its bands once as if it
    // had one row.
    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* source) { m_dataSource = source; }
    // Further data sets that expressions may name by prefix; read at their
    // current row. Not owned.
    void addLookupSource(DataSource* source);

    // Page: A4 portrait, 10 mm on every side by default.
    QPageSize pageSize() const { return m_pageSize; }
    void setPageSize(const QPageSize& size) { m_pageSize = size; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation o) { m_orientation = o; }
    QMarginsF margins() const { return m_margins; } // left, top, right, bottom in mm
    void setMargins(const QMarginsF& mm) { m_margins = mm; }
    QSizeF paperSizeMm() const; // in the orientation
    QRectF printableRectMm() const; // paper minus margins

    // Columns of the data bands (1 or 2 in practice), filled top to bottom then
    // left to right, with a space between them.
    int columns() const { return m_columns; }
    void setColumns(int count) { m_columns = count < 1 ? 1 : count; }
    double columnSpace() const { return m_columnSpace; } // mm
    void setColumnSpace(double mm) { m_columnSpace = mm; }
    // A fixed column width (label sheets: the label's width), each column
    // starting that width plus the space after the one before; 0 (the
    // default) shares the printable width among the columns.
    void setColumnWidth(double mm) { m_columnWidth = mm > 0 ? mm : 0; }
    double columnWidthMm() const;

    // Off (the default): an empty data set gives a report without pages.
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool on) { m_printIfEmpty = on; }
    bool pageHeaderOnFirstPage() const { return m_headerOnFirst; }
    void setPageHeaderOnFirstPage(bool on) { m_headerOnFirst = on; }
    bool pageFooterOnLastPage() const { return m_footerOnLast; }
    void setPageFooterOnLastPage(bool on) { m_footerOnLast = on; }

    // Bands. A second band of a single kind (title, page header, column
    // header, detail, summary, page footer) replaces nothing: both print, in
    // the order added. Group headers nest in the order added (outermost first).
    Band* addBand(BandType type, double heightMm);
    Band* addGroup(const QString& breakExpression, double heightMm, bool repeatOnNewPage = false);
    const std::vector<std::unique_ptr<Band>>& bands() const { return m_bands; }
    std::vector<Band*> bandsOf(BandType type) const;
    Band* band(const QString& name) const;

    // Finds an item of any band by name.
    Item* item(const QString& name) const;
    template <class T> T* find(const QString& name) const { return dynamic_cast<T*>(item(name)); }

    // Runs. prepare() lays out every page and returns the finished page set
    // (never null; zero pages when the data set is empty and printIfEmpty is
    // off). Expression values stay readable afterwards.
    std::shared_ptr<PageSet> prepare();
    // Bytes of pages the prepared set keeps in memory before it writes the
    // rest to its temporary file (PageSet::setMemoryBudget).
    qint64 pageMemoryBudget() const { return m_pageMemoryBudget; }
    void setPageMemoryBudget(qint64 bytes) { m_pageMemoryBudget = bytes < 0 ? 0 : bytes; }
    // The last page set prepared (null before the first run).
    std::shared_ptr<PageSet> pageSet() const { return m_pageSet; }
    int pageCount() const;

    // The preview event: prepare, then hand the page set to the handler, which
    // shows it (modally) and returns when done. With no handler set, the
    // default one (setDefaultPreviewHandler) is used; without either nothing is
    // shown. Returns false when there was nothing to show (no pages).
    using PreviewHandler = std::function<void(std::shared_ptr<PageSet>)>;
    void setPreviewHandler(PreviewHandler handler) { m_previewHandler = std::move(handler); }
    bool preview();
    static void setDefaultPreviewHandler(PreviewHandler handler);

    // Prepares and prints every page onto the device (a QPrinter, a
    // QPdfWriter), each page stretched to the printable area of the device.
    // False when there was nothing to print or the device could not be opened.
    bool print(QPagedPaintDevice& device);

    // Errors of the last run (an expression that does not parse, pages kept
    // in memory because the temporary file could not be written, ...); the
    // run still completes, drawing such items empty.
    QStringList errors() const { return m_errors; }

    // Where DATE, TIME and NOW read the time (not owned; null: the system
    // clock).
    void setClock(const platform::Clock* clock) { m_clock = clock; }
    const platform::Clock* clock() const { return m_clock; }

private:
    friend class ReportRunner;
    QString m_name;
    QString m_title;
    DataSource* m_dataSource = nullptr;
    std::vector<DataSource*> m_lookups;
    QPageSize m_pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins = QMarginsF(10, 10, 10, 10);
    int m_columns = 1;
    double m_columnSpace = 0;
    double m_columnWidth = 0;
    bool m_printIfEmpty = false;
    bool m_headerOnFirst = true;
    bool m_footerOnLast = true;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::shared_ptr<PageSet> m_pageSet;
    qint64 m_pageMemoryBudget;
    PreviewHandler m_previewHandler;
    QStringList m_errors;
    const platform::Clock* m_clock = nullptr;
};

} // namespace report
