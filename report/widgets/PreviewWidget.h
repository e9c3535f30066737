#pragma once

#include <QAbstractScrollArea>

#include <memory>

namespace report {

class PageSet;

// Shows one page of a page set, scaled by a zoom in percent (100: the page at
// the screen's resolution), centred and scrollable.
//
// Zoom accepts 2 to 2000; a value outside that range leaves it unchanged.
// zoomToWidth() makes the page width 90 % of the control's width; zoomToFit()
// takes the smaller of 95 % of the width ratio and 95 % of the height ratio.
// After either, a resize of the control fits again the same way; setting a
// zoom by number ends that. Page numbers outside 1..pageCount are ignored.
class PreviewWidget : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int pageNumber READ pageNumber WRITE setPageNumber NOTIFY pageChanged)
    Q_PROPERTY(int zoom READ zoom WRITE setZoom NOTIFY zoomChanged)

public:
    enum class FitMode { None, Page, Width };

    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // Shows page 1 of the set (none when it is null or empty). Emits
    // pageAvailable for every page already there, and later for every page
    // the set gains.
    void setPageSet(std::shared_ptr<PageSet> pages);
    std::shared_ptr<PageSet> pageSet() const { return m_pages; }
    int pageCount() const;

    int pageNumber() const { return m_page; }
    void setPageNumber(int page);

    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    void zoomToFit();
    void zoomToWidth();
    FitMode fitMode() const { return m_fit; }

    // True while a page is shown.
    bool isPageShowing() const;

    // The page's size on screen at the current zoom.
    QSize pageSizeOnScreen() const;

signals:
    void pageAvailable(int pageNumber);
    void pageChanged(int pageNumber);
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSizeF pageSize100() const; // the page in pixels at zoom 100
    void applyFit();
    void updateScrollBars();
    void invalidateCache();

    std::shared_ptr<PageSet> m_pages;
    int m_page = 0;
    int m_zoom = 100;
    FitMode m_fit = FitMode::None;
    QImage m_cache;
    int m_cachePage = 0;
    int m_cacheZoom = 0;
    QMetaObject::Connection m_pageAdded;
};

} // namespace report
