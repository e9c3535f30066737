/*
 * Draws the two 24 by 24 task-status icons in memory and returns them as PNG pictures, each paired
 * with its path under the "ic" folder. Each drawing starts from a transparent canvas, paints with
 * antialiasing and returns the image. taskStatusPictures only pairs each finished image with its
 * path and format.
 */
#include "TaskStatus.h"

#include <QPainter>
#include <QPainterPath>

namespace assets {

namespace {

constexpr int Size = 24;

QImage canvas()
{
    QImage img(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the canvas is cleared to transparent before
    // drawing.
    img.fill(Qt::transparent);
    return img;
}

// A green disc with a white tick.
QImage done()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre (9, 8) sits above and left of the disc centre (12, 12), so the lighter
    // green falls there.
    QRadialGradient fill(QPointF(9, 8), 15);
    fill.setColorAt(0, QColor(0x6f, 0xd6, 0x72));
    fill.setColorAt(1, QColor(0x1f, 0x8a, 0x2e));
    p.setPen(QPen(QColor(0x17, 0x6b, 0x23), 1.2));
    p.setBrush(fill);
    // The 1.5 inset keeps the 1.2-wide outline inside the 24-pixel image.
    p.drawEllipse(QRectF(1.5, 1.5, Size - 3, Size - 3));
    QPainterPath tick;
    tick.moveTo(6.5, 12.5);
    tick.lineTo(10.5, 16.5);
    tick.lineTo(17.5, 8);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return img;
}

// An amber ring with clock hands: still to be done.
QImage pending()
{
    QImage img = canvas();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc7, 0x7c, 0x0e), 2.2));
    p.setBrush(QColor(0xff, 0xf4, 0xd6));
    p.drawEllipse(QRectF(2, 2, Size - 4, Size - 4));
    p.setPen(QPen(QColor(0x8a, 0x52, 0x06), 2.0, Qt::SolidLine, Qt::RoundCap));
    // Both hands start at the centre (12, 12): one points up to 6.5 and one down-right to (16,
    // 14).
    p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
    p.drawLine(QPointF(12, 12), QPointF(16, 14));
    return img;
}

} // namespace

std::vector<Picture> taskStatusPictures()
{
    return {
        { QStringLiteral("ic/tarefa_cumprida.png"), done(), Picture::Format::Png },
        { QStringLiteral("ic/tarefa_pendente.png"), pending(), Picture::Format::Png },
    };
}

} // namespace assets
