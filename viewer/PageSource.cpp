/*
 * Works out page pixel sizes from millimetre sizes. PageSetSource forwards each query to a shared
 * report::PageSet, and answers empty, zero or false when it holds none.
 */
#include "PageSource.h"

#include "report/PageSet.h"

QSize PageSource::pageSizePixels(int n, double dpi) const
{
    const QSizeF mm = pageSizeMm(n);
    if (mm.isEmpty())
        return {};
    // Millimetres are turned into inches and then into pixels, rounded: 210 mm at 96 dpi gives
    // 793.7, rounded to 794.
    return QSize(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi));
}

int PageSetSource::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

QByteArray PageSetSource::pageEmf(int n) const
{
    return m_pages ? m_pages->page(n) : QByteArray();
}

QSizeF PageSetSource::pageSizeMm(int n) const
{
    return m_pages ? m_pages->pageSizeMm(n) : QSizeF();
}

bool PageSetSource::drawPage(int n, QPainter& painter, const QRectF& target) const
{
    return m_pages && m_pages->drawPage(n, painter, target);
}

QSize PageSetSource::pageSizePixels(int n, double dpi) const
{
    return m_pages ? m_pages->pageSizePixels(n, dpi) : QSize();
}
