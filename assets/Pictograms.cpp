/*
 * Draws feature pictograms with QPainter, building each one from paths and strokes with
 * coordinates inside a 0–100 square and no fonts. Colours and stroke width come from an Ink (line,
 * width, paper, accent, accent2). drawGlyph enables antialiasing, picks one drawing routine per
 * Glyph and restores the painter afterwards. The routines share small helpers for outlined shapes,
 * rounded rectangles, circles, strokes, colour mixing, a currency sign, a coin and a person.
 * featureIcons exposes a fixed table that pairs names with a glyph and two colours.
 */
#include "Pictograms.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace assets {

namespace {

// The pen width is the ink width times `scale`; round caps and joins keep thick strokes soft at
// corners.
QPen outline(const Ink& k, double scale = 1.0)
{
    return QPen(k.line, k.width * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// `lw` multiplies the ink width, and zero or less draws the fill with no outline; the brush and
// pen stay set for whatever the caller draws next.
void shape(QPainter& p, const QPainterPath& path, const QBrush& fill, const Ink& k, double lw = 1.0)
{
    p.setBrush(fill);
    p.setPen(lw > 0 ? outline(k, lw) : QPen(Qt::NoPen));
    p.drawPath(path);
}

// (x, y) is the top-left corner, and the same radius is used for both corner axes.
QPainterPath roundRect(double x, double y, double w, double h, double r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath circle(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& c, double w)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

// Linear blend of every RGBA channel: t = 0 gives a, t = 1 gives b, and mix(paper, line, 0.28)
// moves 28% of the way toward line.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A dollar-like currency sign, as strokes (no font needed).
void currencySign(QPainter& p, double cx, double cy, double s, const QColor& c, double w)
{
    const QRectF top(cx - 0.45 * s, cy - 0.9 * s, 0.9 * s, 0.9 * s);
    const QRectF bottom(cx - 0.45 * s, cy, 0.9 * s, 0.9 * s);
    QPainterPath path;
    path.arcMoveTo(top, 25);
    path.arcTo(top, 25, 245);
    path.arcTo(bottom, 90, -245);
    path.moveTo(cx, cy - 1.15 * s);
    path.lineTo(cx, cy + 1.15 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void coin(QPainter& p, double cx, double cy, double r, const Ink& k)
{
    // Offsetting the gradient centre up and left puts the highlight on that side of the coin.
    QRadialGradient g(QPointF(cx - r * 0.35, cy - r * 0.35), r * 1.4);
    g.setColorAt(0, k.accent2.lighter(135));
    g.setColorAt(1, k.accent2);
    shape(p, circle(cx, cy, r), g, k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.accent2.darker(135), k.width * 0.6));
    // Inner rim at 74% of the radius; the sign below is scaled to half the radius.
    p.drawEllipse(QPointF(cx, cy), r * 0.74, r * 0.74);
    currencySign(p, cx, cy, r * 0.5, k.accent2.darker(170), k.width * 0.75);
}

void person(QPainter& p, double cx, double top, double size, const QBrush& fill, const Ink& k, double clipBottom)
{
    p.save();
    // The body ellipse is clipped at `clipBottom`, so it ends in a straight edge; the head is
    // drawn after restore and is never clipped.
    p.setClipRect(QRectF(0, 0, 100, clipBottom));
    QPainterPath body;
    body.addEllipse(QRectF(cx - size * 0.95, top + size * 1.05, size * 1.9, size * 1.7));
    shape(p, body, fill, k);
    p.restore();
    shape(p, circle(cx, top + size * 0.55, size * 0.55), fill, k);
}

void calendar(QPainter& p, const Ink& k)
{
    // The body is filled without an outline first, so the header band can be clipped to it and
    // keep the rounded top corners; the outline is then drawn over the band.
    const QPainterPath body = roundRect(14, 20, 72, 66, 9);
    shape(p, body, k.paper, k, 0);
    p.save();
    p.setClipPath(body);
    p.fillRect(QRectF(14, 20, 72, 19), k.accent);
    p.restore();
    shape(p, body, Qt::NoBrush, k);
    strokeLine(p, { 14, 39 }, { 86, 39 }, k.line, k.width * 0.6);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) {
            const QRectF cell(23 + col * 14.5, 46 + row * 12.5, 9, 8);
            // The highlighted cell is the third column of the second row.
            const bool today = col == 2 && row == 1;
            p.setPen(Qt::NoPen);
            p.setBrush(today ? k.accent2 : mix(k.paper, k.line, 0.28));
            p.drawRoundedRect(cell, 1.8, 1.8);
        }
    // Binding rings are drawn last so they overlap the header band.
    for (double x : { 31.0, 69.0 })
        shape(p, roundRect(x - 3.5, 11, 7, 17, 3.5), k.paper, k, 0.8);
}

void contactCard(QPainter& p, const Ink& k)
{
    const QPainterPath card = roundRect(8, 22, 84, 58, 8);
    shape(p, card, k.paper, k);
    // The frame is filled here and reused as the clip for the person drawn in it.
    shape(p, roundRect(16, 32, 30, 38, 5), mix(k.paper, k.accent, 0.25), k, 0);
    p.save();
    p.setClipPath(roundRect(16, 32, 30, 38, 5));
    person(p, 31, 36, 13, k.accent, k, 200);
    p.restore();
    strokeLine(p, { 54, 40 }, { 82, 40 }, k.accent, k.width * 1.3);
    strokeLine(p, { 54, 52 }, { 82, 52 }, mix(k.paper, k.line, 0.45), k.width);
    strokeLine(p, { 54, 62 }, { 74, 62 }, mix(k.paper, k.line, 0.45), k.width);
    // Tab centred on the top edge of the card, drawn last so it sits over the outline.
    shape(p, roundRect(40, 14, 20, 12, 4), k.accent2, k, 0.8);
}

void coins(QPainter& p, const Ink& k)
{
    // A bank note behind a stack of coins.
    p.save();
    // Translate and rotate stay inside save/restore, so the coins after it are drawn upright.
    p.translate(40, 40);
    p.rotate(-14);
    const QPainterPath note = roundRect(-30, -17, 60, 34, 4);
    shape(p, note, k.accent, k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.paper, k.width * 0.5));
    p.drawRoundedRect(QRectF(-25, -12, 50, 24), 3, 3);
    shape(p, circle(0, 0, 7.5), k.paper, k, 0);
    currencySign(p, 0, 0, 4.4, k.accent.darker(140), k.width * 0.55);
    p.restore();
    // Stack of coins seen from the side.
    for (int i = 0; i < 4; ++i) {
        // Coins stack upward 8 units at a time from y = 80; drawing bottom to top lets each higher
        // coin cover the one below.
        const double y = 80 - i * 8;
        QPainterPath side;
        side.moveTo(48, y);
        side.lineTo(48, y + 5);
        // Lower half of an ellipse centred 5 units below the top face, which forms the coin's rim
        // band.
        side.arcTo(QRectF(48, y - 1, 38, 12), 180, 180);
        side.lineTo(86, y);
        side.closeSubpath();
        shape(p, side, k.accent2.darker(118), k, 0.8);
        shape(
            p,
            [&] {
                QPainterPath e;
                e.addEllipse(QRectF(48, y - 6, 38, 12));
                return e;
            }(),
            k.accent2, k, 0.8);
    }
    // A front coin drawn last overlaps both the note and the stack.
    coin(p, 30, 70, 16, k);
}

void note(QPainter& p, const Ink& k)
{
    QPainterPath sheet;
    // The bottom-right corner is cut off, and the triangle below fills it as a folded flap.
    sheet.moveTo(14, 14);
    sheet.lineTo(80, 14);
    sheet.lineTo(80, 62);
    sheet.lineTo(62, 82);
    sheet.lineTo(14, 82);
    sheet.closeSubpath();
    shape(p, sheet, k.accent, k);
    QPainterPath fold;
    fold.moveTo(80, 62);
    fold.lineTo(64, 64);
    fold.lineTo(62, 82);
    fold.closeSubpath();
    shape(p, fold, k.accent.darker(125), k, 0.8);
    // Three text lines, the last one shorter.
    for (int i = 0; i < 3; ++i)
        strokeLine(p, { 24, 30.0 + i * 12 }, { i == 2 ? 50.0 : 70.0, 30.0 + i * 12 }, mix(k.accent, k.line, 0.55),
            k.width * 0.8);
    // Pencil across the corner.
    p.save();
    p.translate(74, 66);
    // The pencil is laid out along its own x axis and then turned -50° about (74, 66): body, then
    // tip, then eraser.
    p.rotate(-50);
    const QPainterPath body = roundRect(-24, -5.5, 38, 11, 2);
    shape(p, body, k.accent2, k);
    QPainterPath tip;
    tip.moveTo(14, -5.5);
    tip.lineTo(25, 0);
    tip.lineTo(14, 5.5);
    tip.closeSubpath();
    shape(p, tip, QColor(0xf3, 0xd9, 0xb1), k);
    shape(p, roundRect(-30, -5.5, 8, 11, 2), QColor(0xe9, 0x8a, 0x9a), k);
    p.restore();
}

void checklist(QPainter& p, const Ink& k)
{
    // Clipboard board, then the paper, then the clip at the top; each later layer covers the
    // earlier one.
    shape(p, roundRect(18, 14, 64, 76, 7), k.accent, k);
    shape(p, roundRect(25, 24, 50, 59, 3), k.paper, k, 0.7);
    shape(p, roundRect(37, 9, 26, 12, 4), mix(k.paper, k.line, 0.35), k, 0.8);
    for (int row = 0; row < 3; ++row) {
        const double y = 34 + row * 15;
        shape(p, roundRect(31, y - 4.5, 9, 9, 2), k.paper, k, 0.6);
        // Only the first two of the three boxes are ticked.
        if (row < 2) {
            QPainterPath tick;
            tick.moveTo(31.5, y - 0.5);
            tick.lineTo(35.5, y + 4);
            tick.lineTo(43, y - 7);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(k.accent2, k.width * 0.95, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        }
        strokeLine(p, { 46, y }, { row == 2 ? 60.0 : 68.0, y }, mix(k.paper, k.line, 0.5), k.width * 0.8);
    }
}

void globe(QPainter& p, const Ink& k)
{
    QRadialGradient g(QPointF(40, 38), 44);
    g.setColorAt(0, k.accent.lighter(140));
    g.setColorAt(1, k.accent);
    const QPainterPath ball = circle(50, 50, 36);
    // The ball is filled without an outline; land and grid are clipped to it, and the outline is
    // drawn after restore so it sits on top.
    shape(p, ball, g, k, 0);
    p.save();
    p.setClipPath(ball);
    // Land masses as soft blobs, so it reads as the Earth.
    QPainterPath land;
    land.moveTo(26, 30);
    land.cubicTo(36, 20, 50, 24, 48, 34);
    land.cubicTo(46, 42, 36, 40, 38, 52);
    land.cubicTo(40, 62, 30, 66, 24, 56);
    land.cubicTo(18, 46, 18, 36, 26, 30);
    land.moveTo(58, 50);
    land.cubicTo(68, 44, 80, 50, 78, 60);
    land.cubicTo(76, 72, 64, 80, 60, 72);
    land.cubicTo(56, 64, 52, 56, 58, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(k.accent2);
    p.drawPath(land);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), k.width * 0.5));
    // Meridian ellipse, axes and two latitude arcs in translucent white; drawArc angles are in
    // sixteenths of a degree.
    p.drawEllipse(QPointF(50, 50), 15, 36);
    p.drawLine(QPointF(50, 14), QPointF(50, 86));
    p.drawLine(QPointF(14, 50), QPointF(86, 50));
    p.drawArc(QRectF(16, 8, 68, 40), 200 * 16, 140 * 16);
    p.drawArc(QRectF(16, 52, 68, 40), 20 * 16, 140 * 16);
    p.restore();
    shape(p, ball, Qt::NoBrush, k);
}

void cake(QPainter& p, const Ink& k)
{
    QPainterPath plate;
    plate.addEllipse(QRectF(10, 78, 80, 12));
    shape(p, plate, k.paper, k, 0.8);
    shape(p, roundRect(18, 56, 64, 28, 5), k.accent, k);
    shape(p, roundRect(29, 38, 42, 20, 4), k.accent, k);
    // Icing with drips on both tiers.
    auto icing = [&](double x, double y, double w) {
        QPainterPath path;
        path.moveTo(x, y + 4);
        path.lineTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w, y + 4);
        const int drips = int(w / 10);
        const double step = w / drips;
        for (int i = drips; i > 0; --i) {
            const double cx = x + (i - 0.5) * step;
            // Each drip curves down to a rounded point 12 below the edge and ends at the left edge
            // of its slot, where the next drip begins.
            path.quadTo(QPointF(cx + step * 0.5, y + 4), QPointF(cx + step * 0.25, y + 8));
            path.quadTo(QPointF(cx, y + 12), QPointF(cx - step * 0.25, y + 8));
            path.quadTo(QPointF(cx - step * 0.5, y + 4), QPointF(cx - step * 0.5, y + 4));
        }
        path.closeSubpath();
        shape(p, path, k.paper, k, 0.6);
    };
    icing(18, 56, 64);
    icing(29, 38, 42);
    // One candle per x, each with an orange flame and a paler inner glow.
    for (double x : { 38.0, 50.0, 62.0 }) {
        shape(p, roundRect(x - 2.5, 22, 5, 16, 1.5), k.accent2, k, 0.6);
        QPainterPath flame;
        flame.moveTo(x, 8);
        flame.cubicTo(x + 6, 14, x + 4, 20, x, 20);
        flame.cubicTo(x - 4, 20, x - 6, 14, x, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xa7, 0x26));
        p.drawPath(flame);
        p.setBrush(QColor(0xff, 0xeb, 0x6b));
        p.drawEllipse(QPointF(x, 16.5), 1.8, 2.6);
    }
}

void alarmClock(QPainter& p, const Ink& k)
{
    // Bells first, so the case overlaps them.
    for (int side : { -1, 1 }) {
        p.save();
        p.translate(50 + side * 23, 24);
        p.rotate(side * 40);
        QPainterPath bell;
        bell.moveTo(-12, 5);
        bell.arcTo(QRectF(-12, -9, 24, 24), 180, -180);
        bell.closeSubpath();
        shape(p, bell, k.accent2, k);
        p.restore();
    }
    strokeLine(p, { 30, 86 }, { 24, 93 }, k.line, k.width * 1.2);
    strokeLine(p, { 70, 86 }, { 76, 93 }, k.line, k.width * 1.2);
    shape(p, circle(50, 56, 33), k.accent, k);
    shape(p, circle(50, 56, 25), k.paper, k, 0.7);
    p.setPen(QPen(k.line, k.width * 0.55, Qt::SolidLine, Qt::RoundCap));
    // Twelve ticks at 30° steps, measured clockwise from the top because x uses sin and y
    // subtracts cos; every third tick starts at 18.5 instead of 20.5, which makes it longer.
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6.0;
        const double r1 = i % 3 == 0 ? 18.5 : 20.5;
        p.drawLine(QPointF(50 + r1 * std::sin(a), 56 - r1 * std::cos(a)),
            QPointF(50 + 22.5 * std::sin(a), 56 - 22.5 * std::cos(a)));
    }
    // The short hour hand is drawn thicker than the minute hand.
    strokeLine(p, { 50, 56 }, { 40, 48 }, k.line, k.width * 1.1);
    strokeLine(p, { 50, 56 }, { 61, 41 }, k.line, k.width * 0.8);
    shape(p, circle(50, 56, 3.2), k.accent2, k, 0);
}

void envelopeShape(QPainter& p, const QRectF& r, const QBrush& fill, const Ink& k)
{
    shape(p, roundRect(r.x(), r.y(), r.width(), r.height(), 4), fill, k);
    QPainterPath flap;
    // The open V flap runs from the top corners down to 58% of the height at the centre and is
    // stroked without fill.
    flap.moveTo(r.left() + 2, r.top() + 2);
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.58);
    flap.lineTo(r.right() - 2, r.top() + 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(k, 0.8));
    p.drawPath(flap);
}

void envelope(QPainter& p, const Ink& k)
{
    // Three motion lines to the left, each step shifted 3 right and 11 down.
    for (int i = 0; i < 3; ++i)
        strokeLine(p, { 6.0 + i * 3, 38.0 + i * 11 }, { 18.0 + i * 3, 38.0 + i * 11 }, k.accent, k.width * 0.9);
    envelopeShape(p, QRectF(24, 24, 66, 46), k.paper, k);
    // "@" badge.
    shape(p, circle(72, 70, 15), k.accent, k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.paper, k.width * 0.75, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(72, 70), 3.6, 3.6);
    QPainterPath at;
    // The tail of the "@" leaves the inner ring, hooks right and then sweeps 300° around the outer
    // circle.
    at.moveTo(75.6, 67);
    at.lineTo(75.6, 72);
    at.cubicTo(75.6, 76, 81, 76, 81, 70);
    at.arcTo(QRectF(63, 61, 18, 18), 0, 300);
    p.drawPath(at);
}

void letter(QPainter& p, const Ink& k)
{
    p.save();
    // The sheet is turned -8° about (52, 36); each of its four lines is a row of four 8-unit bumps
    // that reads as handwriting.
    p.translate(52, 36);
    p.rotate(-8);
    shape(p, roundRect(-24, -28, 48, 56, 3), k.paper, k);
    p.setPen(QPen(mix(k.paper, k.line, 0.55), k.width * 0.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        QPainterPath wave;
        const double y = -17 + i * 9;
        wave.moveTo(-16, y);
        for (int j = 0; j < 4; ++j)
            wave.quadTo(QPointF(-12 + j * 8, y - 3), QPointF(-8 + j * 8, y));
        p.drawPath(wave);
    }
    p.restore();
    // The envelope is drawn after restore, upright, and covers the lower part of the sheet.
    envelopeShape(p, QRectF(12, 50, 76, 40), k.accent2, k);
    shape(p, circle(50, 73, 7), k.accent, k, 0.7);
}

void cashRegister(QPainter& p, const Ink& k)
{
    // Receipt coming out of the top.
    shape(p, roundRect(24, 14, 18, 26, 1.5), k.paper, k, 0.7);
    // Printed lines on the receipt strip, with the display and its screen drawn to the right.
    for (int i = 0; i < 3; ++i)
        strokeLine(p, { 28, 20.0 + i * 6 }, { 38, 20.0 + i * 6 }, mix(k.paper, k.line, 0.5), k.width * 0.5);
    shape(p, roundRect(52, 16, 32, 20, 3), k.line.lighter(160), k, 0.8);
    shape(p, roundRect(56, 20, 24, 10, 1.5), QColor(0x9c, 0xe6, 0xa4), k, 0);
    QPainterPath body;
    body.moveTo(18, 38);
    body.lineTo(82, 38);
    body.lineTo(90, 68);
    body.lineTo(10, 68);
    body.closeSubpath();
    shape(p, body, k.accent, k);
    // Each key row is shifted 2 units left of the one above, following the sloped face.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            shape(p, roundRect(24 + col * 9 - row * 2, 44 + row * 10, 6, 6, 1.2), k.paper, k, 0);
    shape(p, roundRect(64, 46, 16, 14, 2), k.accent2, k, 0.6);
    shape(p, roundRect(8, 68, 84, 20, 3), k.accent.darker(125), k);
    strokeLine(p, { 40, 78 }, { 60, 78 }, k.paper, k.width * 1.1);
}

void payroll(QPainter& p, const Ink& k)
{
    // The bodies are clipped at 58 and 60 so they end above the banknote; the second person
    // overlaps the first.
    person(p, 36, 10, 19, k.accent.lighter(120), k, 58);
    person(p, 64, 14, 19, k.accent, k, 60);
    p.save();
    // Banknote turned -4° about (50, 70) with an inner border and a centred currency sign.
    p.translate(50, 70);
    p.rotate(-4);
    shape(p, roundRect(-38, -17, 76, 34, 4), k.accent2, k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.paper, k.width * 0.5));
    p.drawRoundedRect(QRectF(-32, -11.5, 64, 23), 3, 3);
    shape(p, circle(0, 0, 8), k.paper, k, 0);
    currencySign(p, 0, 0, 4.6, k.accent2.darker(150), k.width * 0.55);
    p.restore();
}

void quotation(QPainter& p, const Ink& k)
{
    shape(p, roundRect(12, 8, 56, 80, 4), k.paper, k);
    p.fillRect(QRectF(18, 15, 44, 9), k.accent);
    const QColor rule = mix(k.paper, k.line, 0.45);
    for (int i = 0; i < 4; ++i)
        strokeLine(p, { 19, 34.0 + i * 10 }, { 61, 34.0 + i * 10 }, rule, k.width * 0.5);
    // The vertical rule splits the lines into two columns; the bar below marks a total.
    strokeLine(p, { 46, 29 }, { 46, 71 }, rule, k.width * 0.5);
    p.fillRect(QRectF(40, 75, 22, 7), k.accent2);
    // Calculator in front.
    shape(p, roundRect(54, 46, 34, 46, 5), k.line.lighter(150), k);
    shape(p, roundRect(59, 51, 24, 10, 2), QColor(0xd4, 0xf0, 0xc8), k, 0);
    // 3×3 calculator keys, with the bottom-right key in accent2.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            shape(p, roundRect(59.5 + col * 8.4, 65.5 + row * 8.4, 6, 6, 1.2),
                col == 2 && row == 2 ? k.accent2 : k.paper, k, 0);
}

void receipt(QPainter& p, const Ink& k)
{
    QPainterPath strip;
    strip.moveTo(22, 8);
    strip.lineTo(72, 8);
    strip.lineTo(72, 84);
    // Zigzag bottom edge: five 10-unit teeth from x 72 back to 22 with points at y 90, ending at
    // (22, 84) before the path closes.
    for (int i = 0; i < 5; ++i) {
        const double x = 72 - i * 10;
        strip.lineTo(x - 5, 90);
        strip.lineTo(x - 10, 84);
    }
    strip.closeSubpath();
    shape(p, strip, k.paper, k);
    p.fillRect(QRectF(29, 16, 36, 7), k.accent);
    const QColor rule = mix(k.paper, k.line, 0.45);
    for (int i = 0; i < 4; ++i) {
        strokeLine(p, { 30, 33.0 + i * 9 }, { 50, 33.0 + i * 9 }, rule, k.width * 0.55);
        strokeLine(p, { 56, 33.0 + i * 9 }, { 64, 33.0 + i * 9 }, rule, k.width * 0.55);
    }
    // Paid stamp.
    shape(p, circle(70, 70, 16), k.accent2, k);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.paper, k.width * 0.5));
    p.drawEllipse(QPointF(70, 70), 12, 12);
    QPainterPath tick;
    tick.moveTo(63.5, 70);
    tick.lineTo(68.5, 75.5);
    tick.lineTo(77, 64.5);
    p.setPen(QPen(k.paper, k.width * 0.95, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
}

void receivable(QPainter& p, const Ink& k)
{
    Ink coinInk = k;
    // Coin at the top with a down arrow into the tray below.
    coin(p, 50, 24, 17, coinInk);
    QPainterPath arrow;
    arrow.moveTo(44, 44);
    arrow.lineTo(56, 44);
    arrow.lineTo(56, 54);
    arrow.lineTo(63, 54);
    arrow.lineTo(50, 67);
    arrow.lineTo(37, 54);
    arrow.lineTo(44, 54);
    arrow.closeSubpath();
    shape(p, arrow, QColor(0x2e, 0x9d, 0x4f), k, 0.7);
    QPainterPath tray;
    tray.moveTo(8, 64);
    tray.lineTo(30, 64);
    tray.lineTo(34, 72);
    tray.lineTo(66, 72);
    tray.lineTo(70, 64);
    tray.lineTo(92, 64);
    tray.lineTo(86, 90);
    tray.lineTo(14, 90);
    tray.closeSubpath();
    shape(p, tray, k.accent, k);
}

void reportViewer(QPainter& p, const Ink& k)
{
    shape(p, roundRect(14, 8, 58, 78, 4), k.paper, k);
    p.fillRect(QRectF(21, 16, 44, 8), k.accent);
    const QColor rule = mix(k.paper, k.line, 0.45);
    for (int i = 0; i < 3; ++i)
        strokeLine(p, { 22, 33.0 + i * 8 }, { 62, 33.0 + i * 8 }, rule, k.width * 0.55);
    for (int i = 0; i < 4; ++i)
        p.fillRect(QRectF(23 + i * 9, 70 - (8 + i * 5), 6, 8 + i * 5), k.accent2);
    // Translucent lens over the sheet; the handle is laid out along x and turned 45° about the
    // lens centre.
    shape(p, circle(64, 60, 17), QColor(255, 255, 255, 120), k, 1.3);
    p.save();
    p.translate(64, 60);
    p.rotate(45);
    shape(p, roundRect(17, -5, 22, 10, 4), k.line.lighter(130), k, 0.8);
    p.restore();
}

// Fifteen entries, each a name, a glyph and two colours; featureIcons returns them in this order.
const FeatureIcon Icons[] = {
    { QStringLiteral("compromissos"), Glyph::Calendar, QColor(0x2f, 0x6f, 0xd6), QColor(0xe5, 0x3e, 0x3e) },
    { QStringLiteral("contatos"), Glyph::ContactCard, QColor(0x00, 0x8c, 0x8c), QColor(0xf2, 0xa9, 0x3b) },
    { QStringLiteral("financeiro"), Glyph::Coins, QColor(0x2e, 0x9d, 0x4f), QColor(0xf4, 0xc4, 0x30) },
    { QStringLiteral("anotacoes"), Glyph::Note, QColor(0xff, 0xd8, 0x4d), QColor(0x3f, 0x7f, 0xd9) },
    { QStringLiteral("sites"), Glyph::Globe, QColor(0x1e, 0x88, 0xe5), QColor(0x66, 0xbb, 0x6a) },
    { QStringLiteral("aniversariantes"), Glyph::Cake, QColor(0xec, 0x6f, 0xa4), QColor(0x7e, 0x57, 0xc2) },
    { QStringLiteral("despertador"), Glyph::AlarmClock, QColor(0xe5, 0x4b, 0x3c), QColor(0xf5, 0xb7, 0x2e) },
    { QStringLiteral("enviar_email"), Glyph::Envelope, QColor(0x03, 0x9b, 0xe5), QColor(0xff, 0xff, 0xff) },
    { QStringLiteral("caixa"), Glyph::CashRegister, QColor(0x43, 0x7a, 0x3a), QColor(0xf4, 0xc4, 0x30) },
    { QStringLiteral("enviar_carta"), Glyph::Letter, QColor(0xc6, 0x28, 0x28), QColor(0xe0, 0xb8, 0x84) },
    { QStringLiteral("pagto"), Glyph::Payroll, QColor(0x7e, 0x57, 0xc2), QColor(0x4c, 0xaf, 0x50) },
    { QStringLiteral("orcamento"), Glyph::Quotation, QColor(0xef, 0x6c, 0x00), QColor(0x26, 0xa6, 0x9a) },
    { QStringLiteral("recibos"), Glyph::Receipt, QColor(0x54, 0x6e, 0x7a), QColor(0x2e, 0x9d, 0x4f) },
    { QStringLiteral("tarefas"), Glyph::Checklist, QColor(0x5c, 0x6b, 0xc0), QColor(0x2e, 0x9d, 0x4f) },
    { QStringLiteral("receber"), Glyph::Receivable, QColor(0x00, 0x89, 0x7b), QColor(0xf4, 0xc4, 0x30) },
};

} // namespace

void drawGlyph(QPainter& p, Glyph glyph, const Ink& ink)
{
    p.save();
    // Antialiasing and every pen, brush and transform a routine sets are dropped by the final
    // restore, so the caller's painter state is left unchanged.
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::Calendar:
        calendar(p, ink);
        break;
    case Glyph::ContactCard:
        contactCard(p, ink);
        break;
    case Glyph::Coins:
        coins(p, ink);
        break;
    case Glyph::Note:
        note(p, ink);
        break;
    case Glyph::Checklist:
        checklist(p, ink);
        break;
    case Glyph::Globe:
        globe(p, ink);
        break;
    case Glyph::Cake:
        cake(p, ink);
        break;
    case Glyph::AlarmClock:
        alarmClock(p, ink);
        break;
    case Glyph::Envelope:
        envelope(p, ink);
        break;
    case Glyph::Letter:
        letter(p, ink);
        break;
    case Glyph::CashRegister:
        cashRegister(p, ink);
        break;
    case Glyph::Payroll:
        payroll(p, ink);
        break;
    case Glyph::Quotation:
        quotation(p, ink);
        break;
    case Glyph::Receipt:
        receipt(p, ink);
        break;
    case Glyph::Receivable:
        receivable(p, ink);
        break;
    case Glyph::ReportViewer:
        reportViewer(p, ink);
        break;
    }
    p.restore();
}

// The count comes from the array size (15 here), and the pointer refers to static storage that
// stays valid.
const FeatureIcon* featureIcons(int* count)
{
    *count = int(sizeof Icons / sizeof Icons[0]);
    return Icons;
}

} // namespace assets
