/*
 * Builds report definitions and starts their runs. Items are made by the band's add methods: each
 * makes the item, sets what it shows, and hands ownership to the band through adopt. Report keeps
 * page geometry in millimetres, finds bands and items by name, and turns its page settings into
 * paper, printable and column sizes. preview() and print() both call prepare() first and stop when
 * it gives no pages. One preview handler shared by every report and a one-time font substitution
 * setup are the only state kept outside the objects.
 */
#include "report/Report.h"

#include "report/PageSet.h"

#include <QPagedPaintDevice>

namespace report {

// ---- Items ---------------------------------------------------------------

Item::Item(ItemType type, Band* band)
    : m_type(type)
    , m_band(band)
    , m_font(QStringLiteral("Arial"), 10)
    , m_framePen(Qt::black, 0.2)
{
    // Items and reports both call it; the static flag inside makes every call after the first do
    // nothing.
    registerFontSubstitutions();
}

Item::~Item() = default;

void RichText::setPlainText(const QString& text)
{
    // Escaping comes before the newline swap so the inserted "<br>" tags are not escaped; "a<b\nc"
    // becomes "a&lt;b<br>c".
    m_html = text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// ---- Bands ---------------------------------------------------------------

Band::Band(BandType type, Report* report, double height)
    : m_type(type)
    , m_report(report)
    , m_height(height)
{
}

Band::~Band() = default;

Band* Band::footer()
{
    // Only a group header gets a footer; every other band type gets null.
    if (m_type != BandType::GroupHeader)
        return nullptr;
    // Made on the first call only, so later calls return the same band. It is appended to the
    // report's bands at that moment, with height 0, and linked back to this header.
    if (!m_footer) {
        m_footer = m_report->addBand(BandType::GroupFooter, 0);
        m_footer->m_header = this;
    }
    return m_footer;
}

// The item lives on the heap, so the returned pointer stays valid as m_items grows, for as long as
// the band lives; items draw in the order pushed here.
template <class T> T* Band::adopt(std::unique_ptr<T> item, const QRectF& mm)
{
    item->setGeometry(mm);
    T* raw = item.get();
    m_items.push_back(std::move(item));
    return raw;
}

Label* Band::addLabel(const QString& caption, const QRectF& mm)
{
    auto item = std::make_unique<Label>(this);
    item->setCaption(caption);
    return adopt(std::move(item), mm);
}

DataText* Band::addDataText(const QString& dataSet, const QString& field, const QRectF& mm, const QString& mask)
{
    auto item = std::make_unique<DataText>(this);
    item->setDataSet(dataSet);
    item->setField(field);
    item->setDisplayMask(mask);
    return adopt(std::move(item), mm);
}

ExpressionItem* Band::addExpression(const QString& expression, const QRectF& mm, const QString& mask)
{
    auto item = std::make_unique<ExpressionItem>(this);
    item->setExpression(expression);
    item->setDisplayMask(mask);
    return adopt(std::move(item), mm);
}

Shape* Band::addShape(Shape::Kind kind, const QRectF& mm)
{
    auto item = std::make_unique<Shape>(this);
    item->setKind(kind);
    return adopt(std::move(item), mm);
}

Image* Band::addImage(const QImage& picture, const QRectF& mm, bool stretch)
{
    auto item = std::make_unique<Image>(this);
    item->setPicture(picture);
    item->setStretch(stretch);
    return adopt(std::move(item), mm);
}

Memo* Band::addMemo(const QString& text, const QRectF& mm)
{
    auto item = std::make_unique<Memo>(this);
    item->setText(text);
    return adopt(std::move(item), mm);
}

RichText* Band::addRichText(const QString& html, const QRectF& mm)
{
    auto item = std::make_unique<RichText>(this);
    item->setHtml(html);
    return adopt(std::move(item), mm);
}

Item* Band::item(const QString& name) const
{
    for (const auto& it : m_items) {
        // Case-insensitive; with duplicate names the first item added wins.
        if (it->name().compare(name, Qt::CaseInsensitive) == 0)
            return it.get();
    }
    return nullptr;
}

// ---- Report --------------------------------------------------------------

Report::Report()
    : m_pageMemoryBudget(PageSet::DefaultMemoryBudget)
{
    registerFontSubstitutions();
}

Report::~Report() = default;

void Report::addLookupSource(DataSource* source)
{
    if (source)
        m_lookups.push_back(source);
}

QSizeF Report::paperSizeMm() const
{
    QSizeF size = m_pageSize.size(QPageSize::Millimeter);
    // QPageSize gives portrait dimensions, so landscape swaps them: A4 210×297 becomes 297×210.
    if (m_orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

QRectF Report::printableRectMm() const
{
    const QSizeF paper = paperSizeMm();
    return QRectF(m_margins.left(), m_margins.top(), paper.width() - m_margins.left() - m_margins.right(),
        paper.height() - m_margins.top() - m_margins.bottom());
}

double Report::columnWidthMm() const
{
    if (m_columnWidth > 0)
        return m_columnWidth;
    const double width = printableRectMm().width();
    // setColumns keeps m_columns at least 1, so this never divides by zero. A4 portrait with 10 mm
    // margins gives 190 mm; 2 columns with a 10 mm space give (190 − 10) / 2 = 90 mm.
    return (width - m_columnSpace * (m_columns - 1)) / m_columns;
}

Band* Report::addBand(BandType type, double heightMm)
{
    // new is used because Band's constructor is private and only Report, as a friend, may call it;
    // make_unique could not.
    m_bands.push_back(std::unique_ptr<Band>(new Band(type, this, heightMm)));
    return m_bands.back().get();
}

Band* Report::addGroup(const QString& breakExpression, double heightMm, bool repeatOnNewPage)
{
    Band* band = addBand(BandType::GroupHeader, heightMm);
    band->setGroupExpression(breakExpression);
    band->setRepeatOnNewPage(repeatOnNewPage);
    return band;
}

std::vector<Band*> Report::bandsOf(BandType type) const
{
    std::vector<Band*> result;
    for (const auto& band : m_bands) {
        if (band->type() == type)
            result.push_back(band.get());
    }
    return result;
}

Band* Report::band(const QString& name) const
{
    for (const auto& band : m_bands) {
        if (band->name().compare(name, Qt::CaseInsensitive) == 0)
            return band.get();
    }
    return nullptr;
}

Item* Report::item(const QString& name) const
{
    for (const auto& band : m_bands) {
        // Bands are searched in the order added, so a name used in two bands finds the item in the
        // earlier band.
        if (Item* found = band->item(name))
            return found;
    }
    return nullptr;
}

int Report::pageCount() const
{
    return m_pageSet ? m_pageSet->pageCount() : 0;
}

namespace {
Report::PreviewHandler& defaultPreviewHandler()
{
    // One handler shared by every Report, built on first use.
    static Report::PreviewHandler handler;
    return handler;
}
} // namespace

void Report::setDefaultPreviewHandler(PreviewHandler handler)
{
    defaultPreviewHandler() = std::move(handler);
}

bool Report::preview()
{
    std::shared_ptr<PageSet> pages = prepare();
    if (pages->pageCount() == 0)
        return false;
    // The report's own handler takes precedence. With neither handler set, the pages are still
    // prepared and true is returned.
    PreviewHandler& handler = m_previewHandler ? m_previewHandler : defaultPreviewHandler();
    if (handler)
        handler(pages);
    return true;
}

bool Report::print(QPagedPaintDevice& device)
{
    std::shared_ptr<PageSet> pages = prepare();
    if (pages->pageCount() == 0)
        return false;
    // Default range 1..0 prints every page.
    return pages->print(device);
}

void registerFontSubstitutions()
{
    // A static local initialised by a lambda runs once, even when first reached from several
    // threads.
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)done;
}

} // namespace report
