/*
 * Draws one desk icon: a 64-pixel picture centred at the top and the bold, wrapped title below it,
 * with a translucent rounded highlight while the cursor is over it. Until setPicture replaces it,
 * the picture is a gradient tile with the title's initial. A left release inside the widget emits
 * clicked, and the hover flag follows enter and leave events or is recomputed from the cursor.
 */
#include "FeatureIcon.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace agenda {

namespace {

// The picture shown until an icon set is loaded: a soft tile with the title's initial.
QPixmap builtInPicture(const QString& title)
{
    QPixmap p(64, 64);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(0x4f, 0x8f, 0xd8));
    g.setColorAt(1, QColor(0x1f, 0x4e, 0x8c));
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.fillPath(path, g);
    painter.setPen(Qt::white);
    QFont f = painter.font();
    f.setBold(true);
    f.setPixelSize(30);
    painter.setFont(f);
    // An empty title gives an empty string here, so the tile is drawn without a letter.
    painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, title.left(1).toUpper());
    return p;
}

} // namespace

FeatureIcon::FeatureIcon(const QString& name, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_picture(builtInPicture(title))
{
    setObjectName(name);
    // The centring of the picture and the title box in paintEvent relies on this fixed 140 by 100
    // size.
    setFixedSize(140, 100);
    setCursor(Qt::PointingHandCursor);
    setToolTip(title);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FeatureIcon::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void FeatureIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(rect().adjusted(2, 0, -2, 0), 8, 8);
    }
    // In the 140-wide icon the picture spans x 38 to 102 and y 4 to 68; the title box runs from y
    // 70 to 98.
    const QRect pic((width() - 64) / 2, 4, 64, 64);
    p.drawPixmap(pic, m_picture);
    QFont f = font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    const QRect text(0, 70, width(), 28);
    // Dark text with a light halo reads on light and dark backgrounds alike.
    p.setPen(QColor(255, 255, 255, 200));
    // The light passes at four one-pixel offsets are painted first, so the dark pass drawn last
    // sits over them.
    for (const QPoint d : { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) })
        p.drawText(text.translated(d), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_title);
    p.setPen(QColor(0x10, 0x24, 0x3d));
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_title);
}

void FeatureIcon::refreshHighlight()
{
    // A hidden icon counts as outside, so it loses its highlight.
    const bool inside = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (inside != m_hover) {
        m_hover = inside;
        update();
    }
}

// The icon keeps its presses and moves: passed on, they would drag the whole window.
void FeatureIcon::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void FeatureIcon::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void FeatureIcon::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release after the cursor has left the icon emits nothing, so a press can be cancelled by
    // moving away before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void FeatureIcon::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void FeatureIcon::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

} // namespace agenda
