/*
 * Supplies pages for exporter tests: each page has one size in millimetres and a short byte label
 * naming it, and drawPage paints text, a frame and a bar into any target rectangle by scaling
 * millimetres to it. The page numbered unreadablePage gives empty bytes, an invalid size and a
 * false draw, so the error paths can be tested.
 */
#pragma once

// A page source drawn straight with QPainter, so exporter tests do not depend
// on the EMF player: text, a frame and a blue bar per page.

#include "viewer/PageSource.h"

#include <QFont>
#include <QPainter>

class PaintedPages : public PageSource
{
public:
    explicit PaintedPages(int count, QSizeF mm = QSizeF(210, 297), int unreadablePage = 0)
        : m_count(count)
        , m_mm(mm)
        , m_unreadable(unreadablePage)
    {
    }

    int pageCount() const override { return m_count; }
    QByteArray pageEmf(int n) const override
    {
        return n == m_unreadable ? QByteArray() : QByteArray("EMF bytes of page ") + QByteArray::number(n);
    }
    QSizeF pageSizeMm(int n) const override { return n == m_unreadable ? QSizeF() : m_mm; }
    bool drawPage(int n, QPainter& p, const QRectF& target) const override
    {
        if (n == m_unreadable)
            return false;
        p.save();
        p.translate(target.topLeft());
        // From here one unit is one millimetre: a 210 mm wide page drawn into 420 pixels doubles
        // every x.
        p.scale(target.width() / m_mm.width(), target.height() / m_mm.height()); // millimetres
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(5);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(20, 30), QStringLiteral("Vendas de Mar\u00e7o pagina %1 de %2").arg(n).arg(m_count));
        // The frame sits 15 mm in from each edge, whatever the page size.
        p.drawRect(QRectF(15, 15, m_mm.width() - 30, m_mm.height() - 30));
        p.fillRect(QRectF(20, 50, 80, 15), QColor(30, 90, 200));
        p.restore();
        return true;
    }

private:
    int m_count;
    QSizeF m_mm;
    int m_unreadable;
};
