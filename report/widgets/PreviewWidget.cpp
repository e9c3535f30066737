#include "report/widgets/PreviewWidget.h"

#include "report/PageSet.h"

#include <QPainter>

namespace report {

PreviewWidget::PreviewWidget(QWidget* parent) : QAbstractScrollArea(parent) {}
PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setPageSet(std::shared_ptr<PageSet> pages)
{
    m_pages = std::move(pages);
    m_page = m_pages && m_pages->pageCount() > 0 ? 1 : 0;
    viewport()->update();
}

int PreviewWidget::pageCount() const { return m_pages ? m_pages->pageCount() : 0; }
void PreviewWidget::setPageNumber(int page)
{
    if (page >= 1 && page <= pageCount() && page != m_page) {
        m_page = page;
        emit pageChanged(page);
    }
}
void PreviewWidget::setZoom(int percent)
{
    if (percent >= 2 && percent <= 2000) {
        m_fit = FitMode::None;
        m_zoom = percent;
        emit zoomChanged(percent);
    }
}
void PreviewWidget::zoomToFit() { m_fit = FitMode::Page; }
void PreviewWidget::zoomToWidth() { m_fit = FitMode::Width; }
bool PreviewWidget::isPageShowing() const { return m_page > 0; }
QSize PreviewWidget::pageSizeOnScreen() const { return {}; }
void PreviewWidget::paintEvent(QPaintEvent*) {}
void PreviewWidget::resizeEvent(QResizeEvent* event) { QAbstractScrollArea::resizeEvent(event); }
QSizeF PreviewWidget::pageSize100() const { return {}; }
void PreviewWidget::applyFit() {}
void PreviewWidget::updateScrollBars() {}
void PreviewWidget::invalidateCache() {}

} // namespace report
