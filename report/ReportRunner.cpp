/*
 * Lays out a report as a set of recorded pages. Report::prepare creates a ReportRunner, whose run
 * compiles the expression items and group headers. It then walks the data source row by row,
 * placing group headers, detail bands and group footers into columns and pages, and ends with the
 * summary. Each page is painted through one QPainter into its own EmfRecorder: startPage opens it,
 * and endPage closes it and hands its data to the shared PageSet. Geometry stays in millimetres
 * relative to the printable rect until it is turned into recorder units just before drawing. The
 * runner is also the ExpressionContext that expressions evaluate against, answering field lookups,
 * the page number and the run's fixed time.
 */
#include "report/Report.h"

#include "report/DataSource.h"
#include "report/DisplayFormat.h"
#include "report/EmfRecorder.h"
#include "report/Expression.h"
#include "report/PageSet.h"

#include "platform/Clock.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

#include <map>

namespace report {

namespace {

// The recorder's device unit is 0.01 mm.
constexpr double kUnitsPerMm = EmfRecorder::DefaultDpi / 25.4;

// Multiplies by the factor derived from the recorder's default DPI, so the result is in recorder
// device units.
double units(double mm)
{
    return mm * kUnitsPerMm;
}

// Scales position and size separately by the same factor, so a rect keeps its shape and its place
// relative to the paper origin.
QRectF units(const QRectF& mm)
{
    return QRectF(units(mm.x()), units(mm.y()), units(mm.width()), units(mm.height()));
}

// Chooses between setHtml and setPlainText for rich text by Qt's markup heuristic, both when
// measuring and when drawing.
bool looksLikeHtml(const QString& text)
{
    return Qt::mightBeRichText(text);
}

} // namespace

// Lays out the pages of one run of a report.
class ReportRunner : public ExpressionContext
{
public:
    // Holds a reference, so the report must outlive the runner; the run writes errors and item
    // values back into it.
    explicit ReportRunner(Report& report)
        : m_report(report)
    {
    }

    // compile appends to m_groups and m_expressions without clearing them, so each runner serves a
    // single run.
    std::shared_ptr<PageSet> run();

    // ExpressionContext
    QVariant field(const QString& dataSet, const QString& name, bool* found) const override;
    // Counts from 1 once startPage has run, and is 0 before the first page.
    int pageNumber() const override { return m_pageNumber; }
    // Set once by run, so every expression on every page sees the same time.
    QDateTime now() const override { return m_now; }

private:
    // One enabled group header, its parsed group expression, and the value that expression had
    // when the header last printed; changedLevel compares against that value.
    struct Group
    {
        // Points into the report's bands and is set for every Group that compile adds.
        Band* header = nullptr;
        Expression expression;
        // A null QVariant until the header first prints.
        QVariant last;
    };

    void compile();
    void startPage();
    void endPage(bool last);
    void nextColumnOrPage();
    void placeFlow(Band* band);
    void placeFixed(Band* band, double yMm);
    double heightOf(Band* band);
    void drawBand(Band* band, double xMm, double yMm, double widthMm, double heightMm);
    void drawItem(Item* item, const QPointF& originMm, double heightLimitMm);
    void drawText(Item* item, const QRectF& rect, const QString& text);
    void drawShrunk(Item* item, const QRectF& rect, int flags, const QString& text);
    double stretchedHeight(Item* item, double widthMm);
    QString textOf(Item* item);
    void repeatGroupHeaders();
    int changedLevel(); // first group level whose value differs from the stored one
    void noteError(const QString& text);
    // Disabled bands are skipped; a beforePrint callback, when set, receives the band and can veto
    // it, and is asked again on every placement.
    bool wanted(Band* band) { return band->isEnabled() && (!band->beforePrint() || band->beforePrint()(*band)); }

    Report& m_report;
    std::shared_ptr<PageSet> m_pages;
    // May be null, in which case run makes a single pass and fields come only from lookups.
    DataSource* m_source = nullptr;
    QDateTime m_now;

    // Filled once by compile and keyed by item; every entry accumulates once per row and is reset
    // after a band holding a resetting item prints.
    std::map<ExpressionItem*, Expression> m_expressions;
    // Kept in band order, and the run treats index 0 as the outermost group and higher indexes as
    // nested inside it.
    std::vector<Group> m_groups;
    int m_activeGroups = 0; // how many group headers are printed and open

    // Holds one recorder per page; it is null between endPage and the next startPage, and
    // stretchedHeight and drawShrunk use it as their metrics device.
    std::unique_ptr<EmfRecorder> m_recorder;
    QPainter m_painter;
    int m_pageNumber = 0;
    bool m_pageOpen = false;
    QRectF m_printable; // mm on the paper
    double m_y = 0; // mm from the printable top
    double m_columnTop = 0; // where the columns start
    double m_limit = 0; // where the page footer starts
    int m_column = 0;
    bool m_bandsInColumn = false; // anything placed in this column yet
    // Prevents recursion: placeFlow inside repeatGroupHeaders can reach startPage, which would
    // repeat the headers again.
    bool m_inRepeat = false;
};

// Looks first in the lookups whose name matches dataSet without regard to case, then in the main
// source, then in every lookup in order. An unqualified name therefore takes the first source that
// has it, and a qualified one that its set lacks falls back the same way. *found is only ever set
// to false, so callers must set it to true first.
QVariant ReportRunner::field(const QString& dataSet, const QString& name, bool* found) const
{
    auto lookIn = [&](DataSource* source) -> std::optional<QVariant> {
        if (source && source->hasField(name))
            return source->value(name);
        return std::nullopt;
    };
    if (!dataSet.isEmpty()) {
        for (DataSource* lookup : m_report.m_lookups) {
            if (lookup->name().compare(dataSet, Qt::CaseInsensitive) == 0) {
                if (auto v = lookIn(lookup))
                    return *v;
            }
        }
    }
    if (auto v = lookIn(m_source))
        return *v;
    for (DataSource* lookup : m_report.m_lookups) {
        if (auto v = lookIn(lookup))
            return *v;
    }
    if (found)
        *found = false;
    return QVariant();
}

// Keeps each distinct message once, in first-seen order, so a missing field on every row leaves a
// single error.
void ReportRunner::noteError(const QString& text)
{
    if (!m_report.m_errors.contains(text))
        m_report.m_errors << text;
}

// An item whose expression fails to compile is still entered in the map, and the end-of-run pass
// skips it. Clearing m_value lets that pass tell which items never printed.
void ReportRunner::compile()
{
    for (const auto& band : m_report.m_bands) {
        for (const auto& item : band->items()) {
            if (item->type() != ItemType::Expression)
                continue;
            auto* e = static_cast<ExpressionItem*>(item.get());
            Expression compiled(e->expression());
            if (!compiled.isValid())
                noteError(QStringLiteral("%1: %2").arg(
                    e->name().isEmpty() ? e->expression() : e->name(), compiled.errorString()));
            e->m_value = QVariant();
            e->m_text.clear();
            m_expressions.emplace(e, std::move(compiled));
        }
        // Only enabled group headers become groups, so a disabled one takes no part in change
        // detection.
        if (band->type() == BandType::GroupHeader && band->isEnabled()) {
            Group g;
            g.header = band.get();
            // A parse failure is recorded, but the group is still added.
            if (!g.expression.parse(band->groupExpression()))
                noteError(QStringLiteral("%1: %2").arg(band->groupExpression(), g.expression.errorString()));
            m_groups.push_back(std::move(g));
        }
    }
}

// ---- Pages -------------------------------------------------------------------

void ReportRunner::startPage()
{
    // The number rises before anything draws, so header items that read the page number see the
    // new page.
    ++m_pageNumber;
    m_recorder = std::make_unique<EmfRecorder>(m_report.paperSizeMm());
    m_recorder->setDescription(QStringLiteral("Tarvo Agenda"), m_report.title());
    m_painter.begin(m_recorder.get());
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_pageOpen = true;
    m_y = 0;
    m_column = 0;

    // Reserves space for every enabled footer at its design height, whatever beforePrint later
    // decides. For example, a printable height of 270 mm with footers of 10 and 5 mm gives m_limit
    // 255.
    double footer = 0;
    for (Band* band : m_report.bandsOf(BandType::PageFooter)) {
        if (band->isEnabled())
            footer += band->height();
    }
    m_limit = m_printable.height() - footer;

    // The page header is skipped on page 1 unless the report asks for it, and the title prints
    // only on page 1, below any header; placeFixed advances m_y for each.
    if (m_pageNumber > 1 || m_report.pageHeaderOnFirstPage()) {
        for (Band* band : m_report.bandsOf(BandType::PageHeader))
            placeFixed(band, m_y);
    }
    if (m_pageNumber == 1) {
        for (Band* band : m_report.bandsOf(BandType::Title))
            placeFixed(band, m_y);
    }
    // Columns start below the header and title; nextColumnOrPage returns m_y here for every
    // further column.
    m_columnTop = m_y;
    for (Band* band : m_report.bandsOf(BandType::ColumnHeader))
        placeFlow(band);
    // No group has printed before page 1, so repeating starts from page 2.
    if (m_pageNumber > 1)
        repeatGroupHeaders();
    // Repeated headers do not count: a band that starts a new page stays on
    // this one.
    m_bandsInColumn = false;
}

// Does nothing when no page is open, so a second call is harmless.
void ReportRunner::endPage(bool last)
{
    if (!m_pageOpen)
        return;
    // Footers are skipped on the last page unless pageFooterOnLastPage is set. A vetoed footer
    // leaves its reserved space blank, and footers draw at their design height without stretching.
    if (!last || m_report.pageFooterOnLastPage()) {
        double y = m_limit;
        for (Band* band : m_report.bandsOf(BandType::PageFooter)) {
            if (!wanted(band))
                continue;
            drawBand(band, 0, y, m_printable.width(), band->height());
            y += band->height();
        }
    }
    // Painting must end before the recorder's data is taken.
    m_painter.end();
    // The run says when a page could not be kept, or could only be kept in
    // memory, as it says every other fault: in the report's errors.
    if (!m_pages->addPage(m_recorder->data()))
        noteError(QStringLiteral("Page %1 could not be recorded.").arg(m_pageNumber));
    else if (!m_pages->errorString().isEmpty())
        noteError(m_pages->errorString());
    // Only the page set keeps the page: the recorder and its buffer go now.
    m_recorder.reset();
    m_pageOpen = false;
}

// Before the last column, moves right to the same top and reprints the column headers; group
// headers are repeated only on a new page. With 3 columns, columns 0 and 1 advance within the
// page, and from column 2 a new page starts.
void ReportRunner::nextColumnOrPage()
{
    if (m_column + 1 < m_report.columns()) {
        ++m_column;
        m_y = m_columnTop;
        for (Band* band : m_report.bandsOf(BandType::ColumnHeader))
            placeFlow(band);
        m_bandsInColumn = false;
        return;
    }
    endPage(false);
    startPage();
}

// Reprints, outermost first, the headers of open groups that ask to repeat; the second bound keeps
// the index inside m_groups.
void ReportRunner::repeatGroupHeaders()
{
    if (m_inRepeat)
        return;
    m_inRepeat = true;
    for (int i = 0; i < m_activeGroups && i < int(m_groups.size()); ++i) {
        if (m_groups[size_t(i)].header->repeatOnNewPage())
            placeFlow(m_groups[size_t(i)].header);
    }
    m_inRepeat = false;
}

// A band at a fixed place across the printable width: page header and title.
void ReportRunner::placeFixed(Band* band, double yMm)
{
    // A vetoed band leaves m_y unchanged, and fixed bands are not checked against m_limit.
    if (!wanted(band))
        return;
    const double h = heightOf(band);
    drawBand(band, 0, yMm, m_printable.width(), h);
    m_y = yMm + h;
}

// A band in the flow of the current column; it moves to the next column or
// page when it does not fit in what is left.
void ReportRunner::placeFlow(Band* band)
{
    if (!wanted(band))
        return;
    // Forcing acts only when the column already holds a band, so a band that is first on a fresh
    // page does not leave an empty page behind. Column headers never force, never break and never
    // count as content.
    if (band->forceNewPage() && m_bandsInColumn && band->type() != BandType::ColumnHeader) {
        endPage(false);
        startPage();
    }
    double h = heightOf(band);
    // The 1e-6 tolerance keeps rounding from pushing an exactly fitting band onward.
    if (m_y + h > m_limit + 1e-6 && band->type() != BandType::ColumnHeader) {
        // A band taller than a whole column prints cut at its foot.
        if (m_bandsInColumn || m_y > m_columnTop + 1e-6) {
            // Moves only when the column has content; on an empty column the band is cut instead,
            // which avoids endless paging.
            nextColumnOrPage();
        }
        // Clips to what is left, never below 0; for example, m_y 40, m_limit 255 and h 300 give h
        // 215.
        if (m_y + h > m_limit)
            h = qMax(0.0, m_limit - m_y);
    }
    const double width = m_report.columnWidthMm();
    // For example, width 60 mm, space 5 mm and column 2 give x = 130 mm.
    const double x = m_column * (width + m_report.columnSpace());
    drawBand(band, x, m_y, width, h);
    m_y += h;
    if (band->type() != BandType::ColumnHeader)
        m_bandsInColumn = true;
}

// ---- Bands and items ------------------------------------------------------------

double ReportRunner::heightOf(Band* band)
{
    // A stretching band grows to fit its visible auto-stretch memo and rich text items, each
    // needing its top plus the larger of its design height and its laid-out height. Page-wide
    // bands measure against the printable width, other bands against the column width. For
    // example, an item at top 5 mm, 10 mm tall, whose text needs 30 mm, makes the band at least 35
    // mm.
    double h = band->height();
    if (!band->stretch())
        return h;
    const double width = band->type() == BandType::PageHeader || band->type() == BandType::Title
            || band->type() == BandType::PageFooter
        ? m_printable.width()
        : m_report.columnWidthMm();
    for (const auto& item : band->items()) {
        if (!item->isVisible() || !item->autoStretch())
            continue;
        if (item->type() != ItemType::Memo && item->type() != ItemType::RichText)
            continue;
        const QRectF g = item->geometry();
        // The item's width is clipped to what remains of the band to the right of its left edge.
        h = qMax(h, g.top() + qMax(g.height(), stretchedHeight(item.get(), qMin(g.width(), width - g.left()))));
    }
    return h;
}

// Returns millimetres; a width of zero or less returns 0, so the band keeps its design height.
double ReportRunner::stretchedHeight(Item* item, double widthMm)
{
    if (widthMm <= 0)
        return 0;
    // Sets the document up as drawItem does (paint device, default font, zero margin), so the
    // measured height matches what is drawn.
    if (item->type() == ItemType::RichText) {
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(m_recorder.get());
        doc.setDefaultFont(item->font());
        doc.setDocumentMargin(0);
        const QString content = textOf(item);
        if (looksLikeHtml(content))
            doc.setHtml(content);
        else
            doc.setPlainText(content);
        doc.setTextWidth(units(widthMm));
        return doc.size().height() / kUnitsPerMm;
    }
    const QFontMetricsF fm(item->font(), m_recorder.get());
    const int flags = int(item->alignment()) | (item->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // Measures inside an effectively unbounded height, so only the wrapped text decides the
    // result.
    const QRectF r = fm.boundingRect(QRectF(0, 0, units(widthMm), 1e9), flags, textOf(item));
    return r.height() / kUnitsPerMm;
}

// The Expression case evaluates on every call and stores the value and text on the item, so what
// the item reports after the run is its last printed value. Unknown item types give empty text.
QString ReportRunner::textOf(Item* item)
{
    switch (item->type()) {
    case ItemType::Label:
        return static_cast<Label*>(item)->caption();
    case ItemType::DataText: {
        auto* d = static_cast<DataText*>(item);
        bool found = true;
        const QVariant v = field(d->dataSet(), d->field(), &found);
        // found stays true when the field exists, because field only ever writes false.
        if (!found)
            noteError(QStringLiteral("%1: no field %2").arg(d->name().isEmpty() ? d->field() : d->name(), d->field()));
        return format::display(v, d->displayMask());
    }
    case ItemType::Expression: {
        auto* e = static_cast<ExpressionItem*>(item);
        const auto it = m_expressions.find(e);
        if (it == m_expressions.end())
            return QString();
        const QVariant v = it->second.evaluate(*this);
        e->m_value = v;
        e->m_text = format::display(v, e->displayMask());
        return e->m_text;
    }
    case ItemType::Memo: {
        auto* m = static_cast<Memo*>(item);
        if (!m->field().isEmpty())
            return format::display(field(m->dataSet(), m->field(), nullptr));
        return m->text();
    }
    case ItemType::RichText: {
        auto* r = static_cast<RichText*>(item);
        if (!r->field().isEmpty())
            return field(r->dataSet(), r->field(), nullptr).toString();
        return r->html();
    }
    default:
        return QString();
    }
}

void ReportRunner::drawBand(Band* band, double xMm, double yMm, double widthMm, double heightMm)
{
    // The band origin is the printable origin plus the band offset, in mm, and item geometry is
    // relative to it.
    const QPointF origin(m_printable.x() + xMm, m_printable.y() + yMm);
    // save and restore confine the clip to this band.
    m_painter.save();
    // What items draw beyond the band is cut.
    m_painter.setClipRect(units(QRectF(origin, QSizeF(widthMm, heightMm))));
    for (const auto& item : band->items()) {
        if (!item->isVisible())
            continue;
        drawItem(item.get(), origin, heightMm);
    }
    m_painter.restore();
    // Values that restart after printing.
    for (const auto& item : band->items()) {
        if (item->type() != ItemType::Expression)
            continue;
        auto* e = static_cast<ExpressionItem*>(item.get());
        // The reset comes after the band prints, so the printed value includes the rows so far,
        // and accumulation then restarts from a fresh state.
        if (e->resetAfterPrint()) {
            const auto it = m_expressions.find(e);
            if (it != m_expressions.end())
                it->second.reset();
        }
    }
}

void ReportRunner::drawText(Item* item, const QRectF& rect, const QString& text)
{
    m_painter.setFont(item->font());
    m_painter.setPen(item->color());
    const Qt::Alignment align = item->alignment();
    // Only alignment bits are kept, with top and left as defaults when none is given.
    int flags = int(align & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
    if (!(align & Qt::AlignVertical_Mask))
        flags |= Qt::AlignTop;
    if (!(align & Qt::AlignHorizontal_Mask))
        flags |= Qt::AlignLeft;
    if (item->wordWrap())
        flags |= Qt::TextWordWrap;
    // Auto-size without wrap may draw past the item rect, but the band clip still cuts it.
    if (item->autoSize() && !item->wordWrap())
        flags |= Qt::TextDontClip;
    // Shrinking applies only to single-line text that neither wraps nor auto-sizes.
    if (item->shrinkToFit() && !item->autoSize() && !item->wordWrap() && !text.contains(u'\n')) {
        drawShrunk(item, rect, flags, text);
        return;
    }
    m_painter.drawText(rect, flags, text);
}

// For example, 10 pt text 200 units wide in a 150-unit rect starts at max(5, 10*150/200*0.98) =
// 7.35 pt, then drops 0.25 pt at a time while still too wide, never below half the original size.
// Text still too wide is elided in the middle.
void ReportRunner::drawShrunk(Item* item, const QRectF& rect, int flags, const QString& text)
{
    QFont font = item->font();
    const auto width = [&](const QFont& f) { return QFontMetricsF(f, m_recorder.get()).horizontalAdvance(text); };
    const double natural = width(font);
    const double full = font.pointSizeF();
    // A font sized in pixels reports a point size of -1, so only elision applies to it.
    if (natural > rect.width() && full > 0) {
        // A little under the exact ratio: the advance does not scale exactly with the size.
        double size = qMax(full / 2, full * rect.width() / natural * 0.98);
        font.setPointSizeF(size);
        while (size > full / 2 && width(font) > rect.width()) {
            size = qMax(full / 2, size - 0.25);
            font.setPointSizeF(size);
        }
    }
    QString shown = text;
    const QFontMetricsF fm(font, m_recorder.get());
    if (fm.horizontalAdvance(shown) > rect.width())
        shown = fm.elidedText(text, Qt::ElideMiddle, rect.width());
    m_painter.setFont(font);
    m_painter.drawText(rect, flags, shown);
}

void ReportRunner::drawItem(Item* item, const QPointF& originMm, double bandHeightMm)
{
    // Translates by the band origin in mm, then converts to device units once.
    QRectF geometry = item->geometry().translated(originMm);
    if ((item->type() == ItemType::Memo || item->type() == ItemType::RichText) && item->autoStretch()) {
        // Grown with the band, never past its foot.
        geometry.setHeight(qMax(geometry.height(), originMm.y() + bandHeightMm - geometry.top()));
    }
    const QRectF rect = units(geometry);

    // The background is filled first, so the content draws over it.
    if (!item->isTransparent())
        m_painter.fillRect(rect, item->background());

    switch (item->type()) {
    case ItemType::Label:
    case ItemType::DataText:
    case ItemType::Expression: {
        const QString text = textOf(item);
        drawText(item, rect, text);
        break;
    }
    case ItemType::Memo: {
        const QString text = textOf(item);
        m_painter.save();
        // A memo is clipped to its own rect as well as the band.
        m_painter.setClipRect(rect, Qt::IntersectClip);
        drawText(item, rect, text);
        m_painter.restore();
        break;
    }
    case ItemType::RichText: {
        const QString content = textOf(item);
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(m_recorder.get());
        doc.setDefaultFont(item->font());
        doc.setDocumentMargin(0);
        if (looksLikeHtml(content))
            doc.setHtml(content);
        else
            doc.setPlainText(content);
        // rect is already in device units here, unlike stretchedHeight, which converts from mm.
        doc.setTextWidth(rect.width());
        m_painter.save();
        m_painter.setClipRect(rect, Qt::IntersectClip);
        // Translating lets the layout draw from the item's top-left, and context.clip limits it to
        // the item rect.
        m_painter.translate(rect.topLeft());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, item->color());
        context.clip = QRectF(0, 0, rect.width(), rect.height());
        doc.documentLayout()->draw(&m_painter, context);
        m_painter.restore();
        break;
    }
    case ItemType::Shape: {
        auto* s = static_cast<Shape*>(item);
        QPen pen = s->pen();
        // Pen widths are given in mm and are converted like the geometry.
        pen.setWidthF(units(pen.widthF()));
        m_painter.setPen(pen);
        m_painter.setBrush(s->brush());
        switch (s->kind()) {
        case Shape::Kind::Rectangle:
            m_painter.drawRect(rect);
            break;
        case Shape::Kind::RoundedRectangle: {
            // The corner radius is an eighth of the shorter side, so a 400 by 160 unit rect gets a
            // radius of 20.
            const double r = qMin(rect.width(), rect.height()) / 8;
            m_painter.drawRoundedRect(rect, r, r);
            break;
        }
        case Shape::Kind::Ellipse:
            m_painter.drawEllipse(rect);
            break;
        case Shape::Kind::HorizontalLine:
            m_painter.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
            break;
        case Shape::Kind::VerticalLine:
            m_painter.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
            break;
        case Shape::Kind::TopAndBottom:
            m_painter.drawLine(rect.topLeft(), rect.topRight());
            m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            break;
        case Shape::Kind::LeftAndRight:
            m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
            m_painter.drawLine(rect.topRight(), rect.bottomRight());
            break;
        }
        break;
    }
    case ItemType::Image: {
        auto* img = static_cast<Image*>(item);
        const QImage picture = img->picture();
        if (picture.isNull())
            break;
        QRectF target;
        // Stretch fills the rect. With keepAspect the picture is scaled to fit inside it, centred,
        // or at the top-left when center is off.
        if (img->stretch()) {
            target = rect;
            if (img->keepAspect()) {
                QSizeF size = QSizeF(picture.size());
                size.scale(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(QPointF(0, 0), size);
                target.moveCenter(rect.center());
                if (!img->center())
                    target.moveTopLeft(rect.topLeft());
            }
        } else {
            // Natural size: the picture's pixels at 96 per inch.
            const QSizeF natural(units(picture.width() * 25.4 / 96.0), units(picture.height() * 25.4 / 96.0));
            target = QRectF(rect.topLeft(), natural);
            if (img->center())
                target.moveCenter(rect.center());
        }
        m_painter.save();
        // The clip cuts any part of a natural-size picture that overflows the item.
        m_painter.setClipRect(rect, Qt::IntersectClip);
        m_painter.drawImage(target, picture);
        m_painter.restore();
        break;
    }
    }

    // The frame is drawn last so it lies over the background and content, one edge at a time.
    if (item->frameEdges()) {
        QPen pen = item->framePen();
        pen.setWidthF(units(pen.widthF()));
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        const Qt::Edges e = item->frameEdges();
        if (e & Qt::TopEdge)
            m_painter.drawLine(rect.topLeft(), rect.topRight());
        if (e & Qt::BottomEdge)
            m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (e & Qt::LeftEdge)
            m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (e & Qt::RightEdge)
            m_painter.drawLine(rect.topRight(), rect.bottomRight());
    }
}

// ---- The run ----------------------------------------------------------------------

int ReportRunner::changedLevel()
{
    // Evaluates against the current row, outermost group first, and returns the first index whose
    // value changed, or the group count when none did. For groups country then city, moving from
    // (DE, Berlin) to (DE, Hamburg) returns 1.
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const QVariant v = m_groups[i].expression.evaluate(*this);
        // Also counts a change between null and non-null even where the two compare equal.
        if (v != m_groups[i].last || (v.isNull() != m_groups[i].last.isNull()))
            return int(i);
    }
    return int(m_groups.size());
}

std::shared_ptr<PageSet> ReportRunner::run()
{
    registerFontSubstitutions();
    m_report.m_errors.clear();
    m_pages = std::make_shared<PageSet>();
    m_pages->setMemoryBudget(m_report.m_pageMemoryBudget);
    m_source = m_report.m_dataSource;
    m_now = m_report.m_clock ? m_report.m_clock->now() : QDateTime::currentDateTime();
    m_pages->setCreationTime(m_now);
    m_printable = m_report.printableRectMm();
    compile();

    // Without a source the run makes one pass, so each band prints once.
    const int rows = m_source ? m_source->rowCount() : 1;
    // Empty data without printIfEmpty yields a finished page set with no pages.
    if (rows == 0 && !m_report.printIfEmpty()) {
        m_pages->finish();
        return m_pages;
    }

    startPage();
    std::vector<Band*> details = m_report.bandsOf(BandType::Detail);
    for (int row = 0; row < rows; ++row) {
        if (m_source)
            m_source->moveToRow(row);
        // Headers of the groups that start at this row.
        const int level = row == 0 ? 0 : changedLevel();
        m_activeGroups = level;
        // A group header is kept with the row's first detail: when they do
        // not fit together in what is left, they start the next column or
        // page together, so no page ends with a header of lines it does not
        // hold.
        if (size_t(level) < m_groups.size()) {
            double together = 0;
            for (size_t i = size_t(level); i < m_groups.size(); ++i)
                if (m_groups[i].header->isEnabled())
                    together += heightOf(m_groups[i].header);
            for (Band* band : details)
                if (band->isEnabled())
                    together += heightOf(band);
            // Only from a column that holds bands of its own: on a fresh one
            // moving on would gain nothing.
            if (m_bandsInColumn && m_y + together > m_limit + 1e-6 && together <= m_limit - m_columnTop)
                nextColumnOrPage();
        }
        for (size_t i = size_t(level); i < m_groups.size(); ++i) {
            // The value is stored as the header prints, for later rows to compare against.
            m_groups[i].last = m_groups[i].expression.evaluate(*this);
            placeFlow(m_groups[i].header);
            // Counting each header as it prints means a break before header i+1 repeats header i.
            m_activeGroups = int(i) + 1;
        }
        // Every expression accumulates once per row, before the details print, whether or not its
        // band prints.
        for (auto& [item, expression] : m_expressions)
            expression.accumulate(*this);
        for (Band* band : details)
            placeFlow(band);

        // Footers of the groups that end with this row, innermost first,
        // printed while this row is still the current one.
        int endLevel = 0;
        // Peeks at the next row to learn which groups end, then moves back so footers show this
        // row's values. On the last row, or when the move fails, endLevel stays 0 and every group
        // closes.
        if (row + 1 < rows && m_source && m_source->moveToRow(row + 1)) {
            endLevel = changedLevel();
            m_source->moveToRow(row);
        }
        // For example, with 2 groups and endLevel 1, only footer 1 prints. While footer i prints
        // its group still counts as open, so a break before it repeats that group's header.
        for (int i = int(m_groups.size()) - 1; i >= endLevel; --i) {
            if (Band* footer = m_groups[size_t(i)].header->footerIfAny())
                placeFlow(footer);
            m_activeGroups = i;
        }
    }
    // The summary comes after every group has closed, so a page break there repeats no headers.
    m_activeGroups = 0;
    for (Band* band : m_report.bandsOf(BandType::Summary))
        placeFlow(band);
    endPage(true);

    // Items never printed still answer with their value at the end.
    for (auto& [item, expression] : m_expressions) {
        // Items that printed already hold a valid value.
        if (!item->m_value.isValid() && expression.isValid()) {
            item->m_value = expression.evaluate(*this);
            item->m_text = format::display(item->m_value, item->displayMask());
        }
    }
    // Called on both exits of run, after the last page has been added.
    m_pages->finish();
    return m_pages;
}

std::shared_ptr<PageSet> Report::prepare()
{
    // The previous run's pages are not kept alive (by us) while the new ones
    // are laid out.
    m_pageSet.reset();
    ReportRunner runner(*this);
    // Replaces the stored page set; shared pointers callers hold to earlier sets stay valid.
    m_pageSet = runner.run();
    return m_pageSet;
}

} // namespace report
