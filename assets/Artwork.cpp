/*
 * Paints the program's bundled pictures in code and returns them as named Picture entries: the
 * official background, cover models, panel backgrounds, four icon sets per feature icon,
 * pinned-note labels, task status pictures and two program icons. Each random choice comes from a
 * small seeded generator, so a given seed always yields the same shapes. Backgrounds, covers,
 * panels and labels are painted on a 16-bit white canvas and pass through dithered() into 8-bit
 * RGB. Icons are painted directly on 8-bit canvases. Pictograms are drawn by drawGlyph in a
 * 100-unit square that glyphLayer centres and scales, and most tiles add a blurred drop shadow of
 * that layer.
 */
#include "Artwork.h"

#include "Pictograms.h"
#include "TaskStatus.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

namespace {

// Small deterministic generator, so every build gives the same pictures.
class Random
{
public:
    explicit Random(quint32 seed)
        : m_state(seed)
    {
    }
    // Steps a 32-bit linear congruential generator, which wraps modulo 2^32. It then keeps the top
    // 24 bits, because the low bits of such a generator repeat quickly. The result lies in [0, 1):
    // the largest value is (2^24 - 1) / 2^24, just under 1.
    double next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 24);
    }
    // Uniform in [lo, hi). A call such as range(-1, 1) gives a signed offset of up to one unit.
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    quint32 m_state;
};

// Every 8-bit canvas starts fully filled, transparent by default, so pixels the painter never
// touches stay clear in the icons.
QImage canvas(int w, int h, QColor fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Large soft gradients are painted with 16 bits per channel and reduced to
// 8 bits with a little noise: plain 8-bit painting shows bands and stripes
// where faint translucent layers overlap.
QImage deepCanvas(int w, int h)
{
    // The base is opaque white because dithered() drops alpha; any area left unpainted therefore
    // ends up white in the saved picture.
    QImage img(w, h, QImage::Format_RGBA64_Premultiplied);
    img.fill(Qt::white);
    return img;
}

// Converts to 16-bit RGBX, then rounds each channel to 8 bits after adding noise of up to 0.75 of
// an 8-bit step, discarding alpha. The generator has a fixed seed of 7, so the noise pattern is
// the same on every build.
QImage dithered(const QImage& source)
{
    const QImage deep = source.convertToFormat(QImage::Format_RGBX64);
    QImage out(deep.size(), QImage::Format_RGB32);
    Random rnd(7);
    for (int y = 0; y < deep.height(); ++y) {
        const QRgba64* in = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < deep.width(); ++x) {
            // Two draws are taken per pixel, row by row, so the noise pattern depends on the image
            // width as well as the seed.
            const double noise = rnd.next() + rnd.next() - 1.0; // triangular, +-1 step
            // Dividing v by 257 maps 0..65535 onto 0..255. For example, v = 32896 gives exactly
            // 128, and 128.5 plus noise in [-0.75, 0.75) floors to 127, 128 or 129. The clamp
            // keeps black and white inside 0..255.
            auto c = [noise](quint16 v) { return std::clamp(int(std::floor(v / 257.0 + 0.5 + noise * 0.75)), 0, 255); };
            line[x] = qRgb(c(in[x].red()), c(in[x].green()), c(in[x].blue()));
        }
    }
    return out;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// A linear mix per RGB channel: t = 0 gives a, t = 1 gives b, and t = 0.42 towards white moves
// each channel 42% of the way to white. The result is always opaque, whatever alpha the inputs
// carry.
QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The gradient runs from the top edge to the bottom edge of r, so it is relative to the rectangle,
// not the whole image.
void verticalGradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A soft drop shadow: the layer's alpha, blurred by scaling down and up.
QImage shadowOf(const QImage& layer, int alpha)
{
    // Converts to non-premultiplied ARGB32 so that the loop reads each pixel's coverage as plain
    // alpha and writes plain black.
    QImage mask = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x)
            line[x] = qRgba(0, 0, 0, qAlpha(line[x]) * alpha / 255);
    }
    // The blur is a round trip through a quarter-size image with smooth scaling. A layer of side s
    // passes through s/4 pixels, using integer division.
    const QSize small = mask.size() / 4;
    return mask.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(mask.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws a pictogram into its own layer, scaled to `size` pixels.
QImage glyphLayer(Glyph glyph, const Ink& ink, int canvasSize, double size)
{
    // The glyph is centred by offsetting both axes by (canvasSize - size) / 2. For example,
    // canvasSize 48 and size 35.52 give an offset of 6.24.
    QImage layer = canvas(canvasSize, canvasSize);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const double offset = (canvasSize - size) / 2.0;
    p.translate(offset, offset);
    // drawGlyph works in a 100-unit square, so scaling by size/100 maps that square onto exactly
    // size pixels.
    p.scale(size / 100.0, size / 100.0);
    drawGlyph(p, glyph, ink);
    return layer;
}

// Two fixed colours are shared by every feature, followed by the feature's two accents and the
// given stroke width. Sets 1, 3 and 4 call it with widths 4.2, 4.0 and 4.8.
Ink fullColour(const FeatureIcon& f, double width)
{
    return Ink { QColor(0xfd, 0xfd, 0xfb), QColor(0x2b, 0x33, 0x40), f.accent, f.accent2, width };
}

// Set 1 ("Vizazar"): one deep-blue glossy tile for every feature, colour
// pictograms with a soft shadow.
QImage iconSet1(const FeatureIcon& f)
{
    const int s = IconSize;
    QImage img = canvas(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    verticalGradient(p, QRectF(0, 0, s, s), QColor(0x3c, 0x74, 0xc9), QColor(0x12, 0x2a, 0x5c));
    // A translucent glow centred just below the bottom edge lifts the lower part of the tile.
    QRadialGradient glow(QPointF(s * 0.5, s * 1.05), s * 0.6);
    glow.setColorAt(0, QColor(0x6f, 0xc3, 0xff, 110));
    glow.setColorAt(1, QColor(0x6f, 0xc3, 0xff, 0));
    p.fillRect(QRectF(0, 0, s, s), glow);
    // The gloss covers the top 38% at both sides. Its quadratic edge has a control point at 52%,
    // so it dips to 0.25×0.38 + 0.5×0.52 + 0.25×0.38 = 45% of the height in the middle.
    QPainterPath gloss;
    gloss.moveTo(0, 0);
    gloss.lineTo(s, 0);
    gloss.lineTo(s, s * 0.38);
    gloss.quadTo(QPointF(s * 0.5, s * 0.52), QPointF(0, s * 0.38));
    gloss.closeSubpath();
    QLinearGradient gg(0, 0, 0, s * 0.5);
    gg.setColorAt(0, QColor(255, 255, 255, 90));
    gg.setColorAt(1, QColor(255, 255, 255, 12));
    p.fillPath(gloss, gg);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1-pixel frame on whole pixels instead of smearing it across
    // two.
    p.drawRect(QRectF(0.5, 0.5, s - 1, s - 1));
    const QImage layer = glyphLayer(f.glyph, fullColour(f, 4.2), s, s * 0.74);
    // The shadow is drawn first and shifted 1.5 right and 2.5 down, so the glyph layer painted
    // over it leaves it showing only below and to the right.
    p.drawImage(QPointF(1.5, 2.5), shadowOf(layer, 150));
    p.drawImage(QPointF(0, 0), layer);
    return img;
}

// Set 2 ("Active"): a vivid tile in the feature's own colour with a
// two-tone light pictogram.
QImage iconSet2(const FeatureIcon& f)
{
    const int s = IconSize;
    QImage img = canvas(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor base = f.accent;
    // Very light accents, with HSL lightness above 170 out of 255, are divided down by 1.35 so
    // that the white pictogram keeps its contrast against the tile.
    if (base.lightness() > 170)
        base = base.darker(135);
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, base.lighter(128));
    g.setColorAt(1, base.darker(118));
    p.fillRect(QRectF(0, 0, s, s), g);
    QRadialGradient shine(QPointF(s * 0.22, s * 0.12), s * 0.8);
    shine.setColorAt(0, QColor(255, 255, 255, 80));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, s, s), shine);
    // Unlike fullColour, this ink uses white plus shades derived from the tile's own base colour,
    // so the pictogram stays two-toned on any accent.
    const Ink ink { QColor(255, 255, 255), base.darker(190), blend(base, Qt::white, 0.42), base.darker(135), 4.0 };
    const QImage layer = glyphLayer(f.glyph, ink, s, s * 0.72);
    p.drawImage(QPointF(1, 2), shadowOf(layer, 90));
    p.drawImage(QPointF(0, 0), layer);
    return img;
}

// Set 3 ("3D"): a raised silver button with bevelled edges.
QImage iconSet3(const FeatureIcon& f)
{
    const int s = IconSize;
    QImage img = canvas(s, s, QColor(0xc9, 0xce, 0xd6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(3, 3, s - 6, s - 6);
    verticalGradient(p, face, QColor(0xfb, 0xfc, 0xfd), QColor(0xcf, 0xd5, 0xde));
    // Bevel: light from the upper left.
    QPainterPath light;
    // The light path covers the top and left 3-pixel strips. The dark path covers the bottom and
    // right strips. The two meet on the diagonals running from the corners (0, s) and (s, 0).
    light.moveTo(0, 0);
    light.lineTo(s, 0);
    light.lineTo(s - 3, 3);
    light.lineTo(3, 3);
    light.lineTo(3, s - 3);
    light.lineTo(0, s);
    light.closeSubpath();
    p.fillPath(light, QColor(0xff, 0xff, 0xff));
    QPainterPath dark;
    dark.moveTo(s, s);
    dark.lineTo(0, s);
    dark.lineTo(3, s - 3);
    dark.lineTo(s - 3, s - 3);
    dark.lineTo(s - 3, 3);
    dark.lineTo(s, 0);
    dark.closeSubpath();
    p.fillPath(dark, QColor(0x7d, 0x86, 0x94));
    p.setPen(QPen(QColor(0x5a, 0x62, 0x6e), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, s - 1, s - 1));
    const QImage layer = glyphLayer(f.glyph, fullColour(f, 4.0), s, s * 0.7);
    p.drawImage(QPointF(2, 2.5), shadowOf(layer, 120));
    p.drawImage(QPointF(0, 0), layer);
    return img;
}

// Set 4 ("sem borda"): the pictogram alone on a transparent background,
// with a slightly heavier outline so the one-bit GIF edge stays clean.
QImage iconSet4(const FeatureIcon& f)
{
    // This set is converted to non-premultiplied ARGB32 before being stored as a GIF. It is drawn
    // at 94% of the icon, larger than the tiled sets.
    return glyphLayer(f.glyph, fullColour(f, 4.8), IconSize, IconSize * 0.94).convertToFormat(QImage::Format_ARGB32);
}

QImage programIcon(
    Glyph main, const QColor& top, const QColor& bottom, const QColor& accent, const QColor& accent2, int size)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin is 6% of size and the corner radius 20%. For size 256, that gives a margin of
    // 15.36 and a radius of 51.2.
    const double m = size * 0.06;
    const QRectF tile(m, m, size - 2 * m, size - 2 * m);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, size * 0.2, size * 0.2);
    {
        // The tile's shadow comes from a black silhouette on its own layer, drawn 2% lower beneath
        // the tile.
        QImage shade = canvas(size, size);
        QPainter sp(&shade);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.fillPath(tilePath, Qt::black);
        // Painting on the shade must be ended before shadowOf reads the image.
        sp.end();
        p.drawImage(QPointF(0, size * 0.02), shadowOf(shade, 110));
    }
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(tilePath, g);
    QPainterPath gloss;
    // This ellipse reaches well above the tile. Intersected with the rounded tile, it leaves a
    // curved gloss on the upper part only.
    gloss.addEllipse(QRectF(tile.left() - size * 0.2, tile.top() - size * 0.55, size * 1.3, size * 0.95));
    QLinearGradient gg(0, tile.top(), 0, tile.top() + size * 0.4);
    gg.setColorAt(0, QColor(255, 255, 255, 80));
    gg.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(tilePath.intersected(gloss), gg);
    const Ink ink { QColor(0xfd, 0xfd, 0xfb), QColor(0x23, 0x2b, 0x38), accent, accent2, 3.6 };
    const QImage layer = glyphLayer(main, ink, size, size * 0.7);
    p.drawImage(QPointF(size * 0.01, size * 0.025), shadowOf(layer, 140));
    p.drawImage(QPointF(0, 0), layer);
    return img;
}

QImage agendaIcon(int size)
{
    QImage img = programIcon(Glyph::Calendar, QColor(0x4a, 0x86, 0xd8), QColor(0x16, 0x36, 0x7a),
        QColor(0x2f, 0x6f, 0xd6), QColor(0xe5, 0x3e, 0x3e), size);
    // A small alarm clock badge: this agenda reminds.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const Ink ink { QColor(0xfd, 0xfd, 0xfb), QColor(0x23, 0x2b, 0x38), QColor(0xf5, 0x9e, 0x0b),
        QColor(0xe5, 0x4b, 0x3c), 5.0 };
    // The badge square starts 56% of the way in and is 36% wide, so it ends at 92%, just inside
    // the tile edge at 94%. For size 256, it starts at 143.36 and is 92.16 pixels wide.
    p.translate(size * 0.56, size * 0.56);
    p.scale(size * 0.36 / 100.0, size * 0.36 / 100.0);
    drawGlyph(p, Glyph::AlarmClock, ink);
    return img;
}

QImage viewerIcon(int size)
{
    return programIcon(Glyph::ReportViewer, QColor(0xff, 0xa7, 0x3a), QColor(0xd8, 0x4a, 0x10),
        QColor(0x1e, 0x63, 0xc4), QColor(0x2e, 0x9d, 0x4f), size);
}

// Sweeping translucent ribbons, the common motif of the backgrounds and
// covers.
void ribbons(QPainter& p, const QRectF& r, const QColor& colour, int count, double baseline, double amplitude,
    quint32 seed, int alpha = 60)
{
    // Each call makes its own generator, so the same seed always reproduces the same bands
    // whatever was drawn before.
    Random rnd(seed);
    for (int i = 0; i < count; ++i) {
        // The baseline is a fraction of r's height, jittered by up to 8%. With baseline 0.72 on a
        // height of 768, y0 falls between about 491.5 and 614.4.
        const double y0 = r.top() + r.height() * (baseline + rnd.range(-0.08, 0.08));
        const double thick = r.height() * rnd.range(0.05, 0.16);
        const double a1 = r.height() * amplitude * rnd.range(-1, 1);
        const double a2 = r.height() * amplitude * rnd.range(-1, 1);
        QPainterPath band;
        // Each band is a closed strip: a cubic top edge, a straight right end of height thick, and
        // a cubic bottom edge back. It starts and ends 10 pixels beyond r's left and right edges.
        band.moveTo(r.left() - 10, y0);
        band.cubicTo(QPointF(r.left() + r.width() * 0.33, y0 + a1), QPointF(r.left() + r.width() * 0.66, y0 + a2),
            QPointF(r.right() + 10, y0 + a1 * 0.5));
        band.lineTo(r.right() + 10, y0 + a1 * 0.5 + thick);
        band.cubicTo(QPointF(r.left() + r.width() * 0.66, y0 + a2 + thick * 1.4),
            QPointF(r.left() + r.width() * 0.33, y0 + a1 + thick * 0.6), QPointF(r.left() - 10, y0 + thick));
        band.closeSubpath();
        // Alpha fades in across r's width: transparent at the left, full alpha at the middle, and
        // a third of it at the right. Alpha 55 ends at 18.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, withAlpha(colour, 0));
        g.setColorAt(0.5, withAlpha(colour, alpha));
        g.setColorAt(1, withAlpha(colour, alpha / 3));
        p.fillPath(band, g);
    }
}

QImage officialBackground()
{
    const int w = 1024, h = 768;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w * 0.4, h);
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
    g.setColorAt(0.6, QColor(0xdb, 0xe8, 0xf5));
    g.setColorAt(1, QColor(0xbf, 0xd5, 0xec));
    // A diagonal gradient from the top-left towards 40% of the width at the bottom gives the
    // background its slant.
    p.fillRect(img.rect(), g);
    QRadialGradient glow(QPointF(w * 0.15, h * 0.1), w * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 200));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    // Three ribbon layers with fixed seeds fix the shapes. The white layer comes last, so it
    // lightens the coloured bands beneath it.
    ribbons(p, QRectF(0, 0, w, h), QColor(0x3b, 0x82, 0xc4), 5, 0.72, 0.12, 11, 55);
    ribbons(p, QRectF(0, 0, w, h), QColor(0x1a, 0xa3, 0x9a), 3, 0.8, 0.1, 29, 40);
    ribbons(p, QRectF(0, 0, w, h), QColor(0xff, 0xff, 0xff), 3, 0.64, 0.1, 47, 120);
    return img;
}

// The covers frame the whole main window: a coloured header strip for the
// date, clock and user name, a lighter middle, a thin footer. Corners are
// left plain because the first model is shown with rounded corners.
struct CoverStyle
{
    QColor dark;
    QColor light;
    QColor accent;
    // Values other than 0 to 2 paint no header motif in the switch; motif 3 draws its swoosh
    // later, over the desk area.
    int motif; // 0 ribbons, 1 stripes, 2 bubbles, 3 line
};

QImage cover(const CoverStyle& st, quint32 seed)
{
    const int w = 800, h = 600;
    const double header = 118, footer = 34;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // This full-height gradient survives only in the header and footer, because the desk gradient
    // painted later covers the middle.
    verticalGradient(p, QRectF(0, 0, w, h), st.dark.lighter(115), st.dark.darker(125));
    const QRectF top(0, 0, w, header);
    switch (st.motif) {
    case 0:
        ribbons(p, top, st.light, 4, 0.45, 0.35, seed, 70);
        // The footer ribbons span three footer heights, 102 pixels from y = 498, and are not
        // clipped. The desk drawn later covers them down to y = 566, so only the footer part
        // remains.
        ribbons(p, QRectF(0, h - footer * 3, w, footer * 3), st.light, 2, 0.6, 0.2, seed + 5, 50);
        break;
    case 1:
        p.save();
        p.setClipRect(top);
        // The stripes lean left by a full header height and sit 34 pixels apart. The range -10 to
        // 39 runs past both ends of the header, so every slanted stripe that crosses it is drawn.
        for (int i = -10; i < 40; ++i) {
            QPainterPath stripe;
            const double x = i * 34.0;
            stripe.moveTo(x, 0);
            stripe.lineTo(x + 14, 0);
            stripe.lineTo(x + 14 - header, header);
            stripe.lineTo(x - header, header);
            stripe.closeSubpath();
            p.fillPath(stripe, withAlpha(st.light, 28));
        }
        p.restore();
        break;
    case 2: {
        Random rnd(seed);
        p.save();
        p.setClipRect(top);
        // 26 bubbles are drawn with centres inside the header and radii 8 to 46, clipped to the
        // header. The seed fixes where they fall.
        for (int i = 0; i < 26; ++i) {
            const QPointF c(rnd.range(0, w), rnd.range(0, header));
            const double r = rnd.range(8, 46);
            QRadialGradient b(c, r);
            b.setColorAt(0, withAlpha(st.light, 70));
            b.setColorAt(0.8, withAlpha(st.light, 35));
            b.setColorAt(1, withAlpha(st.light, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(b);
            p.drawEllipse(c, r, r);
        }
        p.restore();
        break;
    }
    default:
        break;
    }
    // Gloss on the header.
    QLinearGradient gloss(0, 0, 0, header);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 15));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(top, gloss);
    // Accent line under the header and over the footer.
    p.fillRect(QRectF(0, header - 4, w, 4), st.accent);
    p.fillRect(QRectF(0, h - footer, w, 2), withAlpha(st.accent, 180));
    // The desk area: lighter, with a soft inner shadow at the top.
    const QRectF desk(0, header, w, h - header - footer);
    verticalGradient(p, desk, blend(st.light, Qt::white, 0.55), blend(st.light, Qt::white, 0.2));
    QLinearGradient inner(0, header, 0, header + 14);
    inner.setColorAt(0, QColor(0, 0, 0, 55));
    inner.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, header, w, 14), inner);
    if (st.motif == 3) {
        p.setPen(QPen(withAlpha(st.accent, 200), 3));
        p.setBrush(Qt::NoBrush);
        QPainterPath swoosh;
        swoosh.moveTo(-10, header * 0.78);
        swoosh.cubicTo(QPointF(w * 0.3, header * 0.2), QPointF(w * 0.6, header * 1.1), QPointF(w + 10, header * 0.3));
        p.drawPath(swoosh);
        p.setPen(QPen(withAlpha(st.light, 90), 1.5));
        // A thinner, lighter copy of the swoosh, 10 pixels lower, doubles the line.
        p.drawPath(swoosh.translated(0, 10));
    }
    // Fine wave lines low on the desk, and rings on the right of the header.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 14; ++i) {
        QPainterPath wave;
        // Fourteen waves start at 72% of the desk height, 5 pixels apart: the first at about y
        // 440.6, the last at about 505.6. The cosine term slowly varies their 22-pixel amplitude
        // across the width.
        const double y0 = desk.top() + desk.height() * 0.72 + i * 5.0;
        wave.moveTo(0, y0);
        for (int x = 0; x <= w; x += 10)
            wave.lineTo(x, y0 + 22 * std::sin(x / 140.0 + i * 0.09) * std::cos(x / 400.0));
        // Odd lines are white at alpha 150 and even lines the dark colour at alpha 40, so light
        // and shade alternate.
        p.setPen(QPen(withAlpha(i % 2 ? QColor(Qt::white) : st.dark, i % 2 ? 150 : 40), 1.2));
        p.drawPath(wave);
    }
    QRadialGradient lightSpot(QPointF(w * 0.2, header + 20), w * 0.55);
    lightSpot.setColorAt(0, QColor(255, 255, 255, 110));
    lightSpot.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(desk, lightSpot);
    p.save();
    p.setClipRect(top);
    // Five rings are centred 90 pixels from the right edge. The radius grows by 22 from 30, and
    // alpha falls by 8 from 60. Clipping to the header cuts off the larger rings.
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(withAlpha(st.light, 60 - i * 8), 2));
        p.drawEllipse(QPointF(w - 90, header * 0.35), 30.0 + i * 22, 30.0 + i * 22);
    }
    p.restore();
    return img;
}

// Panel backgrounds: light enough that black text stays readable.
QImage panelQuadri()
{
    const int w = 640, h = 480;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    Random rnd(3);
    const int cell = 32;
    // Each 32-pixel cell gets one random shade. That makes 20 columns by 15 rows, 300 cells, read
    // in row order from seed 3.
    for (int y = 0; y < h; y += cell)
        for (int x = 0; x < w; x += cell) {
            const double t = rnd.range(0, 1);
            const QColor c = blend(QColor(0xe3, 0xee, 0xfa), QColor(0xc5, 0xdb, 0xf3), t);
            p.fillRect(QRect(x, y, cell, cell), c);
        }
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    for (int x = 0; x <= w; x += cell)
        p.drawLine(x, 0, x, h);
    for (int y = 0; y <= h; y += cell)
        p.drawLine(0, y, w, y);
    QRadialGradient glow(QPointF(w * 0.3, h * 0.2), w * 0.8);
    glow.setColorAt(0, QColor(255, 255, 255, 120));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), glow);
    return img;
}

QImage panelChumbo()
{
    const int w = 640, h = 480;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0xe4, 0xe6, 0xe9), QColor(0xb9, 0xbe, 0xc5));
    // Brushed metal: faint horizontal streaks.
    Random rnd(5);
    // 900 streaks are drawn, 60 to 260 pixels long, starting up to 100 pixels left of the image so
    // the left edge is streaked too. A coin toss picks a light or dark shade at alpha 10 to 35.
    for (int i = 0; i < 900; ++i) {
        const double y = rnd.range(0, h);
        const double x = rnd.range(-100, w);
        const int shade = rnd.next() < 0.5 ? 255 : 90;
        p.setPen(QPen(QColor(shade, shade, shade, int(rnd.range(10, 35))), 1));
        p.drawLine(QPointF(x, y), QPointF(x + rnd.range(60, 260), y));
    }
    // The vignette is transparent out to 288 pixels and reaches alpha 45 at 480. The corners, 400
    // pixels from the centre, reach about alpha 26.
    QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), w * 0.75);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 45));
    p.fillRect(img.rect(), vignette);
    return img;
}

void flower(QPainter& p, QPointF c, double r, const QColor& petal, const QColor& heart, double turn)
{
    // Five petals are drawn at 72-degree steps. Each is an ellipse from r above the centre down to
    // just short of it. save and restore keep the caller's transform.
    p.save();
    p.translate(c);
    p.rotate(turn);
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        p.drawEllipse(QRectF(-r * 0.32, -r, r * 0.64, r * 0.95));
        p.rotate(72);
    }
    p.setBrush(heart);
    p.drawEllipse(QPointF(0, 0), r * 0.2, r * 0.2);
    p.restore();
}

QImage panelFloral(const QColor& top, const QColor& bottom, const QColor& petal, const QColor& heart, quint32 seed)
{
    const int w = 640, h = 480;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    verticalGradient(p, QRectF(0, 0, w, h), top, bottom);
    Random rnd(seed);
    // 38 flowers are placed, with centres up to 20 pixels beyond every edge, so some are cut off.
    for (int i = 0; i < 38; ++i) {
        const QPointF c(rnd.range(-20, w + 20), rnd.range(-20, h + 20));
        const double r = rnd.range(14, 46);
        // A turn of 0 to 72 degrees covers every distinct orientation, since five petals repeat
        // every 72 degrees.
        flower(p, c, r, withAlpha(petal, int(rnd.range(35, 80))), withAlpha(heart, 110), rnd.range(0, 72));
        // A leafy curl beside some flowers.
        if (i % 3 == 0) {
            p.setPen(QPen(withAlpha(petal.darker(130), 60), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath curl;
            curl.moveTo(c + QPointF(r * 0.8, r * 0.4));
            curl.cubicTo(c + QPointF(r * 2, r * 0.2), c + QPointF(r * 2.2, r * 1.4), c + QPointF(r * 1.4, r * 1.5));
            p.drawPath(curl);
        }
    }
    return img;
}

QImage panelArtCircles()
{
    const int w = 640, h = 480;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0xff, 0xf8, 0xee), QColor(0xfc, 0xe9, 0xd6));
    const QColor colours[]
        = { QColor(0xff, 0xa0, 0x7a), QColor(0xff, 0xcc, 0x66), QColor(0xf0, 0x7a, 0x8a), QColor(0xff, 0xe0, 0xa0) };
    Random rnd(13);
    for (int i = 0; i < 22; ++i) {
        const QPointF c(rnd.range(0, w), rnd.range(0, h));
        const double r = rnd.range(30, 150);
        // Colours cycle through the four in order. Each circle is strong at its centre (alpha 55),
        // faint at its edge (alpha 15), and outlined at alpha 70.
        const QColor col = colours[i % 4];
        QRadialGradient g(c, r);
        g.setColorAt(0, withAlpha(col, 55));
        g.setColorAt(1, withAlpha(col, 15));
        p.setBrush(g);
        p.setPen(QPen(withAlpha(col, 70), 1.5));
        p.drawEllipse(c, r, r);
    }
    return img;
}

QImage panelArtRibbons()
{
    const int w = 640, h = 480;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0xf0, 0xfa, 0xf6), QColor(0xd8, 0xf0, 0xe8));
    p.save();
    // The painter rotates about the image centre, then draws on a rectangle twice the image size
    // centred there. Its half-sizes of 640 and 480 exceed the image's half-diagonal of 400, so the
    // tilted bands reach every corner.
    p.translate(w / 2.0, h / 2.0);
    p.rotate(-28);
    p.translate(-w, -h);
    ribbons(p, QRectF(0, 0, w * 2, h * 2), QColor(0x1a, 0xa3, 0x9a), 8, 0.4, 0.05, 17, 34);
    ribbons(p, QRectF(0, 0, w * 2, h * 2), QColor(0x9c, 0xcc, 0x65), 6, 0.55, 0.05, 19, 55);
    ribbons(p, QRectF(0, 0, w * 2, h * 2), QColor(0xff, 0xff, 0xff), 5, 0.5, 0.05, 23, 140);
    p.restore();
    return img;
}

QImage panelArtLines()
{
    const int w = 640, h = 480;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    verticalGradient(p, QRectF(0, 0, w, h), QColor(0xf6, 0xf2, 0xfc), QColor(0xe4, 0xdc, 0xf4));
    p.setBrush(Qt::NoBrush);
    // 40 waves are drawn 6.5 pixels apart, with y0 from 120 to 373.5. The phase shifts 0.11 per
    // line so neighbours drift apart. The colour blends by i/40, so the last line stops at 39/40.
    for (int i = 0; i < 40; ++i) {
        const double phase = i * 0.11;
        const double y0 = h * 0.25 + i * 6.5;
        QPainterPath wave;
        wave.moveTo(0, y0);
        for (int x = 0; x <= w; x += 8)
            wave.lineTo(x, y0 + 46 * std::sin(x / 120.0 + phase) * std::cos(x / 310.0 - phase));
        const QColor c = blend(QColor(0x9a, 0x7b, 0xd6), QColor(0x5b, 0x9b, 0xd5), i / 40.0);
        p.setPen(QPen(withAlpha(c, 70), 1.4));
        p.drawPath(wave);
    }
    return img;
}

// Pinned-note labels (247 x 232): paper the title and text are written on.
enum class LabelKind { Band, Stripe, Plain, Floral, Area, Ruled, Diagonal, Columns, Grid, Gingham, Doodle };

struct LabelStyle
{
    LabelKind kind;
    QColor paper;
    QColor ink;
};

// The curl shadow has radius 70 around the bottom-right corner. The edge rectangle is inset half a
// pixel so the 1-pixel border lands on the outermost pixels.
void paperBase(QPainter& p, const QRectF& r, const QColor& paper)
{
    verticalGradient(p, r, paper.lighter(104), paper.darker(104));
    // Curled lower-right corner shadow and a thin edge.
    QRadialGradient curl(r.bottomRight(), 70);
    curl.setColorAt(0, QColor(0, 0, 0, 28));
    curl.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(r, curl);
    p.setPen(QPen(paper.darker(125), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Each kind draws its pattern over paperBase. Only Floral and Doodle draw from rnd, so the seed
// changes those two kinds alone.
QImage label(const LabelStyle& st, quint32 seed)
{
    const int w = 247, h = 232;
    QImage img = deepCanvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, w, h);
    paperBase(p, r, st.paper);
    Random rnd(seed);
    switch (st.kind) {
    case LabelKind::Band: {
        // The gradient is anchored at y 0 to 34. When reused for the 10-pixel foot, it paints that
        // whole strip in its end colour.
        QLinearGradient g(0, 0, 0, 34);
        g.setColorAt(0, st.ink.lighter(125));
        g.setColorAt(0.5, st.ink);
        g.setColorAt(1, st.ink.darker(118));
        p.fillRect(QRectF(0, 0, w, 34), g);
        p.fillRect(QRectF(0, 34, w, 2), st.ink.darker(140));
        p.fillRect(QRectF(0, h - 10, w, 10), g);
        break;
    }
    case LabelKind::Stripe:
        p.fillRect(QRectF(0, 0, 18, h), st.ink);
        p.fillRect(QRectF(22, 0, 4, h), withAlpha(st.ink, 150));
        // Writing lines are drawn every 22 pixels from y 48, starting right of the stripes at x
        // 34.
        for (int y = 48; y < h; y += 22)
            p.fillRect(QRectF(34, y, w - 44, 1), withAlpha(st.ink, 60));
        break;
    case LabelKind::Plain: {
        QRadialGradient g(QPointF(w * 0.3, h * 0.2), w);
        g.setColorAt(0, QColor(255, 255, 255, 90));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(r, g);
        // A strip of tape holding the note.
        p.save();
        p.translate(w / 2.0, 6);
        p.rotate(-3);
        p.fillRect(QRectF(-34, -8, 68, 20), QColor(255, 255, 255, 120));
        p.restore();
        break;
    }
    case LabelKind::Floral:
        // Seven larger flowers cluster near the lower-right corner, then four small ones near the
        // top left.
        for (int i = 0; i < 7; ++i)
            flower(p, QPointF(w - 30 + rnd.range(-28, 24), h - 30 + rnd.range(-30, 24)), rnd.range(10, 22),
                withAlpha(st.ink, int(rnd.range(70, 130))), QColor(0xff, 0xd5, 0x4f, 160), rnd.range(0, 72));
        for (int i = 0; i < 4; ++i)
            flower(p, QPointF(rnd.range(6, 60), rnd.range(4, 40)), rnd.range(7, 13), withAlpha(st.ink, 70),
                QColor(0xff, 0xd5, 0x4f, 120), rnd.range(0, 72));
        break;
    case LabelKind::Area: {
        QPainterPath area;
        area.moveTo(0, 0);
        area.lineTo(w, 0);
        area.lineTo(w, 38);
        area.cubicTo(QPointF(w * 0.6, 62), QPointF(w * 0.35, 22), QPointF(0, 52));
        area.closeSubpath();
        QLinearGradient g(0, 0, w, 0);
        g.setColorAt(0, st.ink);
        g.setColorAt(1, st.ink.lighter(130));
        p.fillPath(area, g);
        QPainterPath foot;
        foot.moveTo(0, h);
        foot.lineTo(0, h - 18);
        foot.cubicTo(QPointF(w * 0.4, h - 34), QPointF(w * 0.7, h - 6), QPointF(w, h - 24));
        foot.lineTo(w, h);
        foot.closeSubpath();
        p.fillPath(foot, withAlpha(st.ink, 110));
        break;
    }
    case LabelKind::Ruled:
        // Ruled lines run every 18 pixels from y 44, stopping 6 pixels short of the bottom, with a
        // margin line at x 30.
        for (int y = 44; y < h - 6; y += 18)
            p.fillRect(QRectF(0, y, w, 1.2), withAlpha(st.ink, 90));
        p.fillRect(QRectF(30, 0, 1.5, h), QColor(0xe5, 0x73, 0x73, 160));
        break;
    case LabelKind::Diagonal:
        p.save();
        p.setClipRect(r);
        p.setPen(Qt::NoPen);
        for (int i = -20; i < 40; ++i) {
            QPainterPath s;
            const double x = i * 22.0;
            s.moveTo(x, 0);
            s.lineTo(x + 9, 0);
            s.lineTo(x + 9 - h, h);
            s.lineTo(x - h, h);
            s.closeSubpath();
            p.fillPath(s, withAlpha(st.ink, 38));
        }
        p.restore();
        break;
    case LabelKind::Columns:
        // 13-pixel columns every 26 pixels tint half the width.
        for (int x = 0; x < w; x += 26)
            p.fillRect(QRectF(x, 0, 13, h), withAlpha(st.ink, 34));
        break;
    case LabelKind::Grid:
        p.setPen(QPen(withAlpha(st.ink, 70), 1));
        // Fine lines are drawn every 12 pixels from 6, then heavier lines every 60 over them, so
        // every fifth fine line (6, 66, 126, …) is darkened. The +0.5 centres each 1-pixel line on
        // a pixel.
        for (int x = 6; x < w; x += 12)
            p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
        for (int y = 6; y < h; y += 12)
            p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));
        p.setPen(QPen(withAlpha(st.ink, 120), 1));
        for (int x = 6; x < w; x += 60)
            p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, h));
        for (int y = 6; y < h; y += 60)
            p.drawLine(QPointF(0, y + 0.5), QPointF(w, y + 0.5));
        break;
    case LabelKind::Gingham:
        // Where a row and a column cross, their tints add up, which makes the darker checks.
        for (int x = 0; x < w; x += 24)
            p.fillRect(QRectF(x, 0, 12, h), withAlpha(st.ink, 30));
        for (int y = 0; y < h; y += 24)
            p.fillRect(QRectF(0, y, w, 12), withAlpha(st.ink, 30));
        break;
    case LabelKind::Doodle: {
        p.setBrush(Qt::NoBrush);
        // Each scribble is nine quadratic segments with control and end points within size of at.
        // rnd is shared, so the order of the calls fixes every shape.
        auto scribble = [&](QPointF at, double size) {
            QPainterPath s;
            s.moveTo(at);
            for (int i = 0; i < 9; ++i)
                s.quadTo(at + QPointF(rnd.range(-size, size), rnd.range(-size, size)),
                    at + QPointF(rnd.range(-size, size), rnd.range(-size, size)));
            p.setPen(QPen(withAlpha(st.ink, 150), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(s);
        };
        scribble(QPointF(26, 24), 20);
        scribble(QPointF(w - 28, h - 26), 22);
        // Little stars and spirals of a margin doodle.
        p.setPen(QPen(withAlpha(st.ink, 140), 2, Qt::SolidLine, Qt::RoundCap));
        // Five asterisks are drawn, each made of three 10-pixel strokes at 60-degree steps. Even i
        // sits near the bottom margin and odd i near the top.
        for (int i = 0; i < 5; ++i) {
            const QPointF c(rnd.range(12, w - 12), i % 2 ? rnd.range(6, 24) : rnd.range(h - 26, h - 8));
            for (int k = 0; k < 3; ++k) {
                const double a = k * std::numbers::pi / 3;
                p.drawLine(
                    c + QPointF(5 * std::cos(a), 5 * std::sin(a)), c - QPointF(5 * std::cos(a), 5 * std::sin(a)));
            }
        }
        QPainterPath spiral;
        const QPointF sc(w - 30, 28);
        spiral.moveTo(sc);
        // The spiral's radius is 0.9 times its angle. The angle reaches 19.75 radians, about three
        // turns and a radius of 17.8.
        for (int i = 1; i < 80; ++i) {
            const double a = i * 0.25;
            spiral.lineTo(sc + QPointF(a * 0.9 * std::cos(a), a * 0.9 * std::sin(a)));
        }
        p.drawPath(spiral);
        break;
    }
    }
    return img;
}

std::vector<Picture> labels()
{
    const LabelStyle styles[20] = {
        { LabelKind::Band, QColor(0xff, 0xfb, 0xec), QColor(0xd4, 0xa0, 0x17) }, // Faixa Ouro
        { LabelKind::Stripe, QColor(0xfa, 0xfa, 0xfa), QColor(0x5f, 0x66, 0x70) }, // Listra Chumbo
        { LabelKind::Plain, QColor(0xf0, 0xf7, 0x9a), QColor(0x8b, 0xa8, 0x1a) }, // Limão
        { LabelKind::Floral, QColor(0xfd, 0xf6, 0xf8), QColor(0xe0, 0x6c, 0x9f) }, // Floral
        { LabelKind::Area, QColor(0xfb, 0xfc, 0xfe), QColor(0x5b, 0x8d, 0xd6) }, // Área 1
        { LabelKind::Area, QColor(0xfb, 0xfe, 0xfb), QColor(0x4c, 0xaf, 0x7a) }, // Área 2
        { LabelKind::Area, QColor(0xfd, 0xfb, 0xfe), QColor(0x9c, 0x7b, 0xd0) }, // Área 3
        { LabelKind::Ruled, QColor(0xfe, 0xfe, 0xfa), QColor(0x64, 0x9b, 0xd8) }, // Listrado 1
        { LabelKind::Diagonal, QColor(0xfc, 0xfd, 0xff), QColor(0x4f, 0x9b, 0xd9) }, // Listrado 2
        { LabelKind::Columns, QColor(0xff, 0xfb, 0xf5), QColor(0xf2, 0x8c, 0x38) }, // Listrado 3
        { LabelKind::Plain, QColor(0xff, 0xf1, 0x8c), QColor(0xb0, 0x8a, 0x10) }, // chapado 1
        { LabelKind::Plain, QColor(0xc8, 0xe4, 0xfb), QColor(0x3b, 0x7d, 0xc4) }, // chapado 2
        { LabelKind::Plain, QColor(0xfb, 0xd3, 0xe2), QColor(0xc4, 0x4d, 0x7d) }, // chapado 3
        { LabelKind::Grid, QColor(0xfc, 0xfe, 0xff), QColor(0x5b, 0x9b, 0xd5) }, // quadril 1
        { LabelKind::Grid, QColor(0xfb, 0xff, 0xf9), QColor(0x5f, 0xad, 0x56) }, // quadril 2
        { LabelKind::Gingham, QColor(0xff, 0xfc, 0xfc), QColor(0xd9, 0x4a, 0x4a) }, // quadril 3
        { LabelKind::Doodle, QColor(0xff, 0xfd, 0xf2), QColor(0x3d, 0x5a, 0x80) }, // rabisco 1
        { LabelKind::Doodle, QColor(0xf4, 0xfb, 0xff), QColor(0xe0, 0x6c, 0x2c) }, // rabisco 2
        { LabelKind::Doodle, QColor(0xfb, 0xf6, 0xff), QColor(0x2e, 0x8b, 0x57) }, // rabisco 3
        { LabelKind::Doodle, QColor(0xff, 0xf6, 0xf6), QColor(0x7b, 0x4f, 0xc0) }, // rabisco 4
    };
    std::vector<Picture> out;
    // Files et1.epr to et20.epr follow the style order. Seeds 101, 108, … 234, in steps of 7, give
    // each label its own random pattern. All are stored in JPEG format.
    for (int i = 0; i < 20; ++i)
        out.push_back({ QStringLiteral("ic/ETIC/et%1.epr").arg(i + 1),
            dithered(label(styles[i], 101u + quint32(i) * 7u)), Picture::Format::Jpeg });
    return out;
}

} // namespace

std::vector<Picture> makePictures()
{
    std::vector<Picture> out;
    // The returned order is: background, cp1 to cp4, cp5_1 to cp5_5, telaform1 to 7, four icons
    // per feature, labels, task status pictures, then the two 256-pixel program icons.
    out.push_back({ QStringLiteral("fundo_ofc.jpg"), dithered(officialBackground()), Picture::Format::Jpeg });

    const CoverStyle models[4] = {
        { QColor(0x1d, 0x4e, 0x9e), QColor(0x8e, 0xc5, 0xf5), QColor(0xf2, 0xb1, 0x34), 0 },
        { QColor(0x0d, 0x6e, 0x5e), QColor(0x9b, 0xe3, 0xcf), QColor(0xf7, 0xd0, 0x48), 1 },
        { QColor(0x7a, 0x1f, 0x3d), QColor(0xf3, 0xb6, 0xc8), QColor(0xf2, 0xc1, 0x6b), 2 },
        { QColor(0x37, 0x3e, 0x47), QColor(0xc9, 0xd0, 0xd8), QColor(0xff, 0x8a, 0x1e), 3 },
    };
    // The motif values 0 to 3 pick each model's header decoration, and seeds 40 to 43 fix their
    // random shapes.
    for (int i = 0; i < 4; ++i)
        out.push_back({ QStringLiteral("cp%1.jpg").arg(i + 1), dithered(cover(models[i], 40u + quint32(i))),
            Picture::Format::Jpeg });
    // Model 5 in five colours: blue, pink, grey, green, orange.
    const CoverStyle tints[5] = {
        { QColor(0x1f, 0x5f, 0xbf), QColor(0xa7, 0xcd, 0xf5), QColor(0xff, 0xff, 0xff), 0 },
        { QColor(0xc2, 0x3f, 0x7e), QColor(0xf8, 0xc6, 0xdc), QColor(0xff, 0xff, 0xff), 0 },
        { QColor(0x5c, 0x63, 0x6e), QColor(0xd6, 0xda, 0xe0), QColor(0xff, 0xff, 0xff), 0 },
        { QColor(0x2e, 0x8b, 0x3e), QColor(0xbf, 0xe8, 0xb4), QColor(0xff, 0xff, 0xff), 0 },
        { QColor(0xe0, 0x6a, 0x10), QColor(0xfd, 0xd3, 0xa6), QColor(0xff, 0xff, 0xff), 0 },
    };
    // All five tints share motif 0, seed 77 and a white accent, so they differ only in their dark
    // and light colours.
    for (int i = 0; i < 5; ++i)
        out.push_back(
            { QStringLiteral("cp5_%1.jpg").arg(i + 1), dithered(cover(tints[i], 77u)), Picture::Format::Jpeg });

    const QImage panels[7] = {
        panelQuadri(),
        panelChumbo(),
        panelFloral(
            QColor(0xff, 0xf4, 0xf7), QColor(0xfb, 0xdf, 0xe8), QColor(0xe8, 0x7a, 0xa4), QColor(0xf6, 0xc1, 0x4b), 31),
        panelFloral(
            QColor(0xf2, 0xf7, 0xff), QColor(0xdb, 0xe8, 0xfa), QColor(0x5c, 0x8f, 0xd6), QColor(0xf6, 0xd3, 0x5b), 37),
        panelArtCircles(),
        panelArtRibbons(),
        panelArtLines(),
    };
    for (int i = 0; i < 7; ++i)
        out.push_back({ QStringLiteral("telaform%1.jpg").arg(i + 1), dithered(panels[i]), Picture::Format::Jpeg });

    int count = 0;
    // featureIcons reports the element count through the pointer, and the loop reads exactly that
    // many.
    const FeatureIcon* icons = featureIcons(&count);
    for (int i = 0; i < count; ++i) {
        const FeatureIcon& f = icons[i];
        out.push_back({ QStringLiteral("ic/") + f.stem + QStringLiteral("1.jpg"), iconSet1(f), Picture::Format::Jpeg });
        out.push_back({ QStringLiteral("ic/") + f.stem + QStringLiteral("2.jpg"), iconSet2(f), Picture::Format::Jpeg });
        out.push_back({ QStringLiteral("ic/") + f.stem + QStringLiteral("3.jpg"), iconSet3(f), Picture::Format::Jpeg });
        // Set 4 alone is stored as GIF, the only set drawn on a transparent background. Sets 1 to
        // 3 are stored as JPEG without dithering.
        out.push_back({ QStringLiteral("ic/") + f.stem + QStringLiteral("4.gif"), iconSet4(f), Picture::Format::Gif });
    }

    // labels() returns a temporary vector, and its elements are moved into out.
    for (Picture& label : labels())
        out.push_back(std::move(label));
    for (Picture& status : taskStatusPictures())
        out.push_back(std::move(status));

    out.push_back({ QStringLiteral("TarvoAgendaPlus3_5.png"), agendaIcon(256), Picture::Format::Png });
    out.push_back({ QStringLiteral("Vispero.png"), viewerIcon(256), Picture::Format::Png });
    return out;
}

} // namespace assets
