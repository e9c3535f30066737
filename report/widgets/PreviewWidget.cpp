/*
 * Draws one page of a shared PageSet inside a scroll area, at a zoom in percent that is either set
 * by number or recomputed from the viewport size while a fit mode is active. Changes of page, zoom
 * or set drop the cached image, refit while a fit mode is on, resize the scroll bars and schedule
 * a repaint. paintEvent renders the page into an image kept for one page and zoom, or, when that
 * image would be too large, draws the page straight through the painter, clipped to the exposed
 * area. The PageSet's pageAdded signal shows the first page once one arrives and announces each
 * later page.
 */
#include "report/widgets/PreviewWidget.h"

#include "report/PageSet.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace report {

namespace {

constexpr int kMinZoom = 2;
constexpr int kMaxZoom = 2000;
constexpr int kMargin = 10; // pixels around the page
// Above this many device pixels paintEvent skips the cache. An A4 page at 96 dpi is about 794 ×
// 1123 at zoom 100; at 300 % that is 2381 × 3368, about 8 million pixels, so it is cached, while
// at 400 % it is about 14.3 million and is drawn directly.
constexpr qint64 kMaxCachePixels = 12 * 1000 * 1000;

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setPageSet(std::shared_ptr<PageSet> pages)
{
    // The previous set's connection is dropped first, so pages that set still adds no longer reach
    // this widget.
    if (m_pageAdded)
        disconnect(m_pageAdded);
    m_pages = std::move(pages);
    m_page = 0;
    invalidateCache();
    if (m_pages) {
        m_pageAdded = connect(m_pages.get(), &PageSet::pageAdded, this, [this](int n) {
            // This runs only when the set was empty until now: the first page to arrive is shown,
            // so pageChanged comes before pageAvailable(1).
            if (m_page == 0)
                setPageNumber(1);
            emit pageAvailable(n);
        });
        if (m_pages->pageCount() > 0) {
            m_page = 1;
            emit pageChanged(1);
        }
        // Pages already present are announced in order, after pageChanged(1).
        for (int n = 1; n <= m_pages->pageCount(); ++n)
            emit pageAvailable(n);
    }
    applyFit();
    updateScrollBars();
    viewport()->update();
}

int PreviewWidget::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

void PreviewWidget::setPageNumber(int page)
{
    if (page < 1 || page > pageCount() || page == m_page)
        return;
    m_page = page;
    invalidateCache();
    applyFit();
    updateScrollBars();
    viewport()->update();
    emit pageChanged(page);
}

void PreviewWidget::setZoom(int percent)
{
    // A value out of range returns before the fit mode is touched, so a fit stays active; an
    // in-range value ends any fit even when it equals the current zoom.
    if (percent < kMinZoom || percent > kMaxZoom)
        return;
    m_fit = FitMode::None;
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    invalidateCache();
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(percent);
}

void PreviewWidget::zoomToFit()
{
    m_fit = FitMode::Page;
    applyFit();
}

void PreviewWidget::zoomToWidth()
{
    m_fit = FitMode::Width;
    applyFit();
}

bool PreviewWidget::isPageShowing() const
{
    return m_pages && m_page >= 1 && m_page <= m_pages->pageCount();
}

QSizeF PreviewWidget::pageSize100() const
{
    if (!isPageShowing())
        return {};
    const QSizeF mm = m_pages->pageSizeMm(m_page);
    // Millimetres become pixels at the logical resolution: 210 mm at 96 dpi gives 210 × 96 / 25.4
    // ≈ 793.7 pixels.
    return QSizeF(mm.width() * logicalDpiX() / 25.4, mm.height() * logicalDpiY() / 25.4);
}

QSize PreviewWidget::pageSizeOnScreen() const
{
    const QSizeF size = pageSize100();
    return QSize(qRound(size.width() * m_zoom / 100.0), qRound(size.height() * m_zoom / 100.0));
}

void PreviewWidget::applyFit()
{
    if (m_fit == FitMode::None)
        return;
    const QSizeF page = pageSize100();
    if (page.isEmpty())
        return;
    const QSize area = viewport()->size();
    double zoom;
    // Width fit: with an 800-pixel viewport and a page 793.7 wide at zoom 100, 800 × 0.9 / 793.7 ×
    // 100 ≈ 90.7, which rounds to 91.
    if (m_fit == FitMode::Width)
        zoom = area.width() * 0.9 / page.width() * 100.0;
    else
        zoom = qMin(area.width() * 0.95 / page.width(), area.height() * 0.95 / page.height()) * 100.0;
    const int percent = int(std::lround(zoom));
    // A fit result outside 2..2000 keeps the old zoom instead of clamping.
    if (percent < kMinZoom || percent > kMaxZoom || percent == m_zoom)
        return;
    m_zoom = percent;
    invalidateCache();
    updateScrollBars();
    viewport()->update();
    emit zoomChanged(percent);
}

void PreviewWidget::updateScrollBars()
{
    const QSize page = pageSizeOnScreen();
    const QSize area = viewport()->size();
    const int w = page.width() + 2 * kMargin;
    const int h = page.height() + 2 * kMargin;
    // The range is how far the content (the page plus a margin on each side) exceeds the viewport,
    // and zero when it fits; a page 1123 high needs 1143, so against a 600-pixel viewport the
    // range is 0..543.
    horizontalScrollBar()->setRange(0, qMax(0, w - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, qMax(0, h - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

void PreviewWidget::invalidateCache()
{
    m_cache = QImage();
    m_cachePage = 0;
    m_cacheZoom = 0;
}

void PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyFit();
    updateScrollBars();
}

void PreviewWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!isPageShowing())
        return;
    const QSize page = pageSizeOnScreen();
    const QSize area = viewport()->size();
    // A page that fits with its margins is centred (800 wide, page 600: x = 100); otherwise it
    // starts kMargin in and moves with the scroll bar.
    const int x = page.width() + 2 * kMargin <= area.width() ? (area.width() - page.width()) / 2
                                                             : kMargin - horizontalScrollBar()->value();
    const int y = page.height() + 2 * kMargin <= area.height() ? (area.height() - page.height()) / 2
                                                               : kMargin - verticalScrollBar()->value();
    const QRect pageRect(QPoint(x, y), page);

    painter.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(pageRect, Qt::white);

    const qreal ratio = devicePixelRatioF();
    // Pixels are counted at the device pixel ratio, so a ratio of 2 makes four times as many.
    const qint64 pixels = qint64(page.width() * ratio) * qint64(page.height() * ratio);
    if (pixels <= kMaxCachePixels) {
        // The image is rebuilt only when the page or zoom changed; the render dpi is the screen
        // dpi times zoom times ratio, e.g. 96 × 1.5 × 2 = 288.
        if (m_cache.isNull() || m_cachePage != m_page || m_cacheZoom != m_zoom) {
            const double dpi = logicalDpiX() * m_zoom / 100.0 * ratio;
            m_cache = m_pages->renderPage(m_page, dpi, Qt::white);
            m_cache.setDevicePixelRatio(ratio);
            m_cachePage = m_page;
            m_cacheZoom = m_zoom;
        }
        painter.drawImage(pageRect, m_cache);
    } else {
        // Very large zooms draw only what is exposed, straight from the page.
        painter.setClipRect(event->rect().intersected(pageRect));
        m_pages->drawPage(m_page, painter, QRectF(pageRect));
    }
    // Clipping is turned off so the border is drawn whole even after the direct branch clipped to
    // the exposed area; the -1 adjustment keeps the one-pixel outline inside pageRect.
    painter.setClipping(false);
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pageRect.adjusted(0, 0, -1, -1));
}

} // namespace report
