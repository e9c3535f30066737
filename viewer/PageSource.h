#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <memory>

class QPainter;

namespace report {
class PageSet;
}

// What the exporter needs of a rendered report: its pages, numbered from 1,
// as EMF bytes and as drawings on any painter.
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // Page n as an enhanced metafile; empty when it cannot be read.
    virtual QByteArray pageEmf(int n) const = 0;
    // Page n's size in millimetres; empty when it cannot be read.
    virtual QSizeF pageSizeMm(int n) const = 0;
    // Draws page n stretched onto target; false when it cannot be read.
    virtual bool drawPage(int n, QPainter& painter, const QRectF& target) const = 0;
    // Page n's picture size in pixels at dpi.
    virtual QSize pageSizePixels(int n, double dpi) const;
};

// The pages of a report page set (an open or loaded ".qrp").
class PageSetSource : public PageSource
{
public:
    explicit PageSetSource(std::shared_ptr<const report::PageSet> pages)
        : m_pages(std::move(pages))
    {
    }
    int pageCount() const override;
    QByteArray pageEmf(int n) const override;
    QSizeF pageSizeMm(int n) const override;
    bool drawPage(int n, QPainter& painter, const QRectF& target) const override;
    QSize pageSizePixels(int n, double dpi) const override;

private:
    std::shared_ptr<const report::PageSet> m_pages;
};
