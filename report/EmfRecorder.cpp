/*
 * Records what a QPainter draws as enhanced-metafile bytes, built with the uemf.h record builders.
 * EmfRecorder is the paint device: it creates one EmfPaintEngine on first request and keeps the
 * finished metafile in m_data. begin() resets the engine, opens a handle table and writes the
 * default drawing settings. Each draw call first writes any pending clip, then selects a pen,
 * brush or font only when its key differs from what the metafile already has selected, then writes
 * geometry already mapped to device units. end() releases the objects, writes EOF and puts a
 * header in front that holds the byte and record counts and the handle peak.
 */
#include "report/EmfRecorder.h"

#include "report/Report.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextItem>
#include <QTextLayout>
#include <QtMath>

#include <uemf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace report {

namespace {

// Cosmetic pens are as wide as on a 96-dpi screen.
constexpr double kReferenceDpi = 96.0;
// Pictures are kept at no more than this density on the page, which is as
// much as a printer shows and keeps pages small.
constexpr double kMaxImageDpi = 300.0;
// A line no text reaches the end of (QTextLayout keeps widths in 26.6 fixed
// point, so not the largest double).
constexpr double kUnboundedLine = 1e6;
// How far, in device units, the font's advances may add up from the width the
// layout gave a text (rounding of its 26.6 fixed point) and still be taken.
constexpr double kWidthAgreement = 0.25;
// Size of the rawFont() cache; when it is full, the entry added first is dropped to make room.
constexpr size_t kMaxRawFonts = 32;

// Only red, green and blue are kept, so alpha is lost; toRgb() first converts HSV or CMYK colours
// so their channels can be read.
U_COLORREF colorRef(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return colorref3_set(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

// Rounds outward to whole units, and right/bottom are QRect's inclusive edges. For example,
// QRectF(0.5, 0.5, 2, 2) aligns to QRect(0, 0, 3, 3), giving left 0, right 2.
U_RECTL rectL(const QRectF& r)
{
    const QRect i = r.normalized().toAlignedRect();
    U_RECTL out;
    out.left = i.left();
    out.top = i.top();
    out.right = i.right();
    out.bottom = i.bottom();
    return out;
}

U_POINTL pointL(const QPointF& p)
{
    return point32_set(qRound(p.x()), qRound(p.y()));
}

// True only if some pixel's alpha is below 255. An image with an alpha channel that is fully
// opaque returns false, so writeImage() takes the 24-bit path for it. The conversion lets every
// format be read as QRgb.
bool hasTransparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return true;
        }
    }
    return false;
}

// Translation and scaling, mirroring included, pass; any rotation or shear fails.
bool isAxisAligned(const QTransform& t)
{
    return qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21()) && t.type() <= QTransform::TxScale;
}

// Pens compared to avoid writing an identical one again.
struct PenKey
{
    // True means the stock NULL_PEN is selected, and the other fields are then unused.
    bool null = true;
    uint32_t style = 0;
    // Device units; 0 is the one-pixel cosmetic pen written with CREATEPEN.
    uint32_t width = 0;
    QRgb color = 0;
    // Only filled for user-styled geometric pens: dash and gap lengths in device units.
    std::vector<uint32_t> dashes;
    bool operator==(const PenKey& o) const
    {
        return null == o.null && style == o.style && width == o.width && color == o.color && dashes == o.dashes;
    }
};

// Only the colour is compared, so a brush of any style other than NoBrush is written as a solid
// brush of its colour().
struct BrushKey
{
    bool null = true;
    QRgb color = 0;
    bool operator==(const BrushKey& o) const { return null == o.null && color == o.color; }
};

struct FontKey
{
    QString face;
    // A negative value asks for that character (em) height, as in a LOGFONT; escapement is in
    // tenths of a degree.
    int32_t height = 0;
    int32_t escapement = 0;
    int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontKey& o) const
    {
        return face == o.face && height == o.height && escapement == o.escapement && weight == o.weight
            && italic == o.italic && underline == o.underline && strikeOut == o.strikeOut;
    }
};

} // namespace

// Records what a QPainter draws as EMF records. Geometry is mapped through
// the painter's transform here, so the metafile holds device units (0.01 mm
// by default) and needs no world transform except for rotated pictures.
class EmfPaintEngine : public QPaintEngine
{
public:
    // The feature flags tell QPainter that this engine maps transformed primitives, paths and
    // pixmaps itself.
    explicit EmfPaintEngine(EmfRecorder* device)
        : QPaintEngine(PrimitiveTransform | PixmapTransform | PainterPaths | PaintOutsidePaintEvent | Antialiasing)
        , m_device(device)
    {
    }
    // Frees the handle table when end() was never reached.
    ~EmfPaintEngine() override { releaseHandles(); }

    bool begin(QPaintDevice* pdev) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;

    void drawRects(const QRectF* rects, int rectCount) override;
    void drawLines(const QLineF* lines, int lineCount) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPath(const QPainterPath& path) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    Type type() const override { return User; }

private:
    // Takes ownership of a malloc'd record; a null one (a builder that failed) is dropped.
    void put(char* record);
    void releaseHandles();
    // Cosmetic pen widths are given in pixels of a 96-dpi screen.
    double unitsPerRefPixel() const { return m_device->dpi() / kReferenceDpi; }
    // grow widens the box by half the pen width, so a stroke's outer edge lies inside the recorded
    // bounds.
    U_RECTL bounds(const QRectF& units, double grow = 0) const;
    void noteBounds(const QRectF& units) { m_drawn = m_drawn.isNull() ? units : m_drawn.united(units); }

    void selectPen(bool wanted);
    void selectBrush(bool wanted);
    void selectFont(const FontKey& key);
    void setTextColor(const QColor& color);
    void setFillMode(Qt::FillRule rule);
    void flushClip();
    void writeFigures(const QPainterPath& devicePath);
    void writePolygons(const std::vector<QPolygonF>& polys, bool closed);
    void writeImage(const QRectF& deviceRect, const QImage& image);
    std::vector<double> characterEnds(const QString& text, const QFont& font, double itemWidth, double scale);
    const QRawFont& rawFont(const QFont& font);
    double penWidthUnits() const;

    // Not owned; the device creates and owns this engine.
    EmfRecorder* m_device;
    // Every record after the header, in write order; the header is only built in end().
    QByteArray m_records;
    // Excludes the header, which end() adds as one more record.
    uint32_t m_recordCount = 0;
    // The uemf handle table that hands out object indices for create/select/delete records.
    EMFHANDLES* m_handles = nullptr;
    QRectF m_drawn;

    // Painter state.
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    bool m_clipEnabled = false;
    // Already mapped through the transform that was current when the clip was set, so later
    // transform changes leave it alone.
    QPainterPath m_clip; // device units
    bool m_clipIsRect = false;

    // What the metafile has selected.
    uint32_t m_penHandle = 0;
    PenKey m_penKey;
    uint32_t m_brushHandle = 0;
    BrushKey m_brushKey;
    uint32_t m_fontHandle = 0;
    FontKey m_fontKey;
    bool m_fontSelected = false;
    // Stored with alpha forced to 0xff, as setTextColor() compares it.
    QRgb m_textColor = qRgb(0, 0, 0);
    int m_fillMode = U_ALTERNATE;
    bool m_clipWritten = false; // the metafile's clip equals ours
    bool m_metaClipped = false; // the metafile has a clip at all

    // Fonts of the text drawn, as raw fonts for their glyphs and advances;
    // a page uses a few.
    std::vector<std::pair<QFont, QRawFont>> m_rawFonts;
};

// ---- Output ----------------------------------------------------------------

void EmfPaintEngine::put(char* record)
{
    // A null record comes from a failed builder and is skipped.
    if (!record)
        return;
    uint32_t size = 0;
    // Every EMF record starts with a 32-bit type and then a 32-bit size; memcpy reads the size
    // without assuming the buffer is aligned.
    std::memcpy(&size, record + 4, sizeof size);
    m_records.append(record, qsizetype(size));
    ++m_recordCount;
    // The builders and flushClip() allocate records with malloc, so they are released with free
    // once copied.
    std::free(record);
}

void EmfPaintEngine::releaseHandles()
{
    if (m_handles)
        emf_htable_free(&m_handles);
    m_handles = nullptr;
}

U_RECTL EmfPaintEngine::bounds(const QRectF& units, double grow) const
{
    return rectL(units.normalized().adjusted(-grow, -grow, grow, grow));
}

bool EmfPaintEngine::begin(QPaintDevice*)
{
    registerFontSubstitutions();
    // Drops the handle table of any earlier recording so a new one starts at its first index.
    releaseHandles();
    m_records.clear();
    m_recordCount = 0;
    m_drawn = QRectF();
    // Without a handle table no object records can be built, so the painter stays inactive.
    if (emf_htable_create(64, 32, &m_handles) != 0)
        return false;
    m_transform = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    m_font = QFont();
    m_clipEnabled = false;
    m_clip = QPainterPath();
    m_clipIsRect = false;
    m_penHandle = m_brushHandle = m_fontHandle = 0;
    m_penKey = PenKey();
    m_brushKey = BrushKey();
    m_fontKey = FontKey();
    m_fontSelected = false;
    m_textColor = qRgb(0, 0, 0);
    m_fillMode = U_ALTERNATE;
    // Neither we nor the metafile has a clip yet, so nothing is pending.
    m_clipWritten = true;
    m_metaClipped = false;

    // Logical units are the reference device's pixels (MM_TEXT, the default
    // mapping), so every reader places and sizes things alike.
    put(U_EMRSETBKMODE_set(U_TRANSPARENT));
    // QPainter gives text origins on the baseline, so the metafile places text by its baseline
    // too.
    put(U_EMRSETTEXTALIGN_set(U_TA_BASELINE));
    put(U_EMRSETTEXTCOLOR_set(colorRef(Qt::black)));
    put(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
    put(U_EMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR));
    // The keys start out null, and selectPen/selectBrush return early when a null key matches. The
    // metafile must therefore already have the null objects selected for that shortcut to hold.
    put(selectobject_set(U_NULL_BRUSH, m_handles));
    put(selectobject_set(U_NULL_PEN, m_handles));
    setActive(true);
    return true;
}

bool EmfPaintEngine::end()
{
    // Leave nothing selected that is about to be deleted.
    put(selectobject_set(U_NULL_PEN, m_handles));
    put(selectobject_set(U_NULL_BRUSH, m_handles));
    if (m_fontSelected)
        put(selectobject_set(U_DEVICE_DEFAULT_FONT, m_handles));
    // Objects are deleted only after stock objects have replaced them in the selection.
    if (m_penHandle)
        put(deleteobject_set(&m_penHandle, m_handles));
    if (m_brushHandle)
        put(deleteobject_set(&m_brushHandle, m_handles));
    if (m_fontHandle)
        put(deleteobject_set(&m_fontHandle, m_handles));

    // EOF is written with no palette entries.
    EMFTRACK track;
    std::memset(&track, 0, sizeof track);
    put(U_EMREOF_set(0, nullptr, &track));

    // The bounds cover the whole page in inclusive device units, and the frame is in 0.01 mm. For
    // A4 at 96 dpi, sizeUnits() is 794 × 1123, so bounds run to 793, 1122 and the frame to 21000,
    // 29700.
    const QSizeF mm = m_device->sizeMm();
    const QSize pixels = m_device->sizeUnits();
    U_RECTL boundsPx;
    boundsPx.left = 0;
    boundsPx.top = 0;
    boundsPx.right = pixels.width() - 1;
    boundsPx.bottom = pixels.height() - 1;
    U_RECTL frame;
    frame.left = 0;
    frame.top = 0;
    frame.right = qRound(mm.width() * 100.0);
    frame.bottom = qRound(mm.height() * 100.0);

    // "application\0title\0\0" in UTF-16.
    QString description;
    if (!m_device->m_application.isEmpty() || !m_device->m_title.isEmpty()) {
        description = m_device->m_application + QChar(0) + m_device->m_title + QChar(0) + QChar(0);
        // Pads to an even number of UTF-16 units so the string fills whole 4-byte words. "App", 0,
        // "T", 0, 0 has 7 units and gets an eighth.
        if (description.size() % 2)
            description += QChar(0);
    }
    // One extra zero terminates the copy; an empty description passes no string at all.
    std::vector<uint16_t> desc(size_t(description.size()) + 1, 0);
    for (qsizetype i = 0; i < description.size(); ++i)
        desc[size_t(i)] = description.at(i).unicode();
    // The device size goes in as pixels (device units) and in whole millimetres. The exact size
    // follows in micrometres below.
    char* header = U_EMRHEADER_set(boundsPx, frame, nullptr, U_CBSTR(description.size()),
        description.isEmpty() ? nullptr : desc.data(), sizel_set(pixels.width(), pixels.height()),
        sizel_set(qRound(mm.width()), qRound(mm.height())), 0);
    // On failure the device's previous data stays as it was and the engine goes inactive.
    if (!header) {
        releaseHandles();
        setActive(false);
        return false;
    }
    U_EMRHEADER* h = reinterpret_cast<U_EMRHEADER*>(header);
    // The micrometre size keeps the reference device exact for odd sizes.
    if (h->emr.nSize >= sizeof(U_EMRHEADER)) {
        h->szlMicrometers.cx = qRound(mm.width() * 1000.0);
        h->szlMicrometers.cy = qRound(mm.height() * 1000.0);
    }
    const uint32_t headerSize = h->emr.nSize;
    // nBytes is the size of the whole metafile, header included, and nRecords counts the header as
    // well.
    h->nBytes = uint32_t(headerSize + m_records.size());
    h->nRecords = m_recordCount + 1;
    // Index 0 of an EMF handle table is reserved, so the count is the highest index used plus one.
    h->nHandles = uint16_t(m_handles ? m_handles->peak + 1 : 1);
    h->nPalEntries = 0;

    QByteArray out;
    out.reserve(qsizetype(h->nBytes));
    out.append(header, qsizetype(headerSize));
    out.append(m_records);
    std::free(header);
    // The device now holds the complete metafile; until then its data is whatever an earlier
    // recording left.
    m_device->m_data = out;
    m_records.clear();
    releaseHandles();
    setActive(false);
    return true;
}

// ---- State -----------------------------------------------------------------

void EmfPaintEngine::updateState(const QPaintEngineState& state)
{
    // Only the parts QPainter marked dirty are copied. The transform is taken first, because a
    // clip that arrives in the same update is mapped with it below.
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyFont)
        m_font = state.font();
    if (flags & DirtyClipEnabled) {
        m_clipEnabled = state.isClipEnabled();
        // Switching the clip on or off must reach the metafile before the next drawing.
        m_clipWritten = false;
    }
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath path;
        bool isRect = false;
        if (flags & DirtyClipPath) {
            path = state.clipPath();
            // A rectangle from addRect is five elements: a move, four lines, and a line back to
            // the start. It is treated as an exact rectangle only under an axis-aligned transform,
            // with a non-zero area, and if it simplifies to no more elements.
            isRect = path.elementCount() == 5 && isAxisAligned(m_transform)
                && path.boundingRect().width() * path.boundingRect().height() > 0
                && QPainterPath(path).simplified().elementCount() <= 5;
        } else {
            const QRegion region = state.clipRegion();
            // A region becomes a path of its rectangles and counts as a rectangle only when it
            // holds exactly one.
            path.addRegion(region);
            isRect = region.rectCount() == 1 && isAxisAligned(m_transform);
        }
        const QPainterPath mapped = m_transform.map(path);
        switch (state.clipOperation()) {
        case Qt::NoClip:
            m_clipEnabled = false;
            m_clip = QPainterPath();
            m_clipIsRect = false;
            break;
        case Qt::ReplaceClip:
            m_clipEnabled = true;
            m_clip = mapped;
            m_clipIsRect = isRect;
            break;
        case Qt::IntersectClip:
            // Intersecting with no clip, or an empty one, is the same as replacing it.
            if (!m_clipEnabled || m_clip.isEmpty()) {
                m_clip = mapped;
                m_clipIsRect = isRect;
            } else {
                const bool bothRects = m_clipIsRect && isRect;
                // For two axis-aligned rectangles, the intersection of their bounding boxes is
                // exact and avoids a path boolean operation. Disjoint rectangles give an empty
                // box, which hides everything.
                if (bothRects) {
                    const QRectF r = m_clip.boundingRect().intersected(mapped.boundingRect());
                    m_clip = QPainterPath();
                    m_clip.addRect(r);
                } else {
                    m_clip = m_clip.intersected(mapped);
                }
                m_clipIsRect = bothRects;
            }
            m_clipEnabled = true;
            break;
        }
        m_clipWritten = false;
    }
}

// A cosmetic width is in reference pixels. At 2540 dpi one such pixel is 2540 / 96 ≈ 26.46 units,
// and a zero cosmetic width stays 0, a hairline. A scaled width uses the square root of the
// determinant, the geometric mean of the two scales: width 2 under scale(3, 3) gives sqrt(9) × 2 =
// 6.
double EmfPaintEngine::penWidthUnits() const
{
    if (m_pen.isCosmetic())
        return m_pen.widthF() <= 0 ? 0 : m_pen.widthF() * unitsPerRefPixel();
    const double scale = std::sqrt(std::abs(m_transform.determinant()));
    return m_pen.widthF() * scale;
}

void EmfPaintEngine::selectPen(bool wanted)
{
    PenKey key;
    // A pen whose brush is NoBrush draws nothing, so it is treated like NoPen.
    if (wanted && m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush) {
        key.null = false;
        key.color = m_pen.color().rgb();
        const double width = penWidthUnits();
        key.width = uint32_t(qMax<qint64>(0, qRound64(width)));
        // A positive width that rounds to 0 becomes 1, so it is not turned into a cosmetic
        // hairline.
        if (key.width == 0 && width > 0)
            key.width = 1;
        uint32_t style = 0;
        switch (m_pen.style()) {
        case Qt::DashLine:
            style = U_PS_DASH;
            break;
        case Qt::DotLine:
            style = U_PS_DOT;
            break;
        case Qt::DashDotLine:
            style = U_PS_DASHDOT;
            break;
        case Qt::DashDotDotLine:
            style = U_PS_DASHDOTDOT;
            break;
        case Qt::CustomDashLine:
            // User dash entries are written only with geometric pens, so a zero-width custom dash
            // falls back to a plain dash.
            style = key.width ? U_PS_USERSTYLE : U_PS_DASH;
            break;
        default:
            style = U_PS_SOLID;
            break;
        }
        // Only geometric pens (width above 0) carry caps and joins and go through EXTCREATEPEN; a
        // width of 0 goes through CREATEPEN.
        if (key.width > 0) {
            style |= U_PS_GEOMETRIC;
            switch (m_pen.capStyle()) {
            case Qt::SquareCap:
                style |= U_PS_ENDCAP_SQUARE;
                break;
            case Qt::RoundCap:
                style |= U_PS_ENDCAP_ROUND;
                break;
            default:
                style |= U_PS_ENDCAP_FLAT;
                break;
            }
            switch (m_pen.joinStyle()) {
            case Qt::BevelJoin:
                style |= U_PS_JOIN_BEVEL;
                break;
            case Qt::RoundJoin:
                style |= U_PS_JOIN_ROUND;
                break;
            default:
                style |= U_PS_JOIN_MITER;
                break;
            }
            if ((style & U_PS_STYLE_MASK) == U_PS_USERSTYLE) {
                // Qt gives dash lengths in pen widths, so each is scaled to device units with a
                // minimum of 1. An odd count repeats the last entry: {4, 2, 1} at width 10 becomes
                // {40, 20, 10, 10}.
                for (qreal d : m_pen.dashPattern())
                    key.dashes.push_back(uint32_t(qMax<qint64>(1, qRound64(d * key.width))));
                if (key.dashes.size() % 2)
                    key.dashes.push_back(key.dashes.back());
            }
        }
        key.style = style;
    }
    // An identical key needs no record, unless a non-null key somehow has no object behind it.
    if (key == m_penKey && (key.null || m_penHandle))
        return;
    // The new object is created and selected before the old one is deleted, so the old one is
    // never deleted while it is selected.
    uint32_t old = m_penHandle;
    if (key.null) {
        put(selectobject_set(U_NULL_PEN, m_handles));
        m_penHandle = 0;
    } else {
        uint32_t handle = 0;
        const U_COLORREF color = colorRef(QColor::fromRgb(key.color));
        if (key.width == 0) {
            U_POINT width = point32_set(0, 0);
            put(createpen_set(&handle, m_handles, logpen_set(key.style, width, color)));
        } else {
            std::vector<U_STYLEENTRY> entries(key.dashes.begin(), key.dashes.end());
            PU_EXTLOGPEN elp = extlogpen_set(key.style, key.width, U_BS_SOLID, color, 0,
                U_NUM_STYLEENTRY(entries.size()), entries.empty() ? nullptr : entries.data());
            put(extcreatepen_set(&handle, m_handles, nullptr, 0, nullptr, elp));
            std::free(elp);
        }
        put(selectobject_set(handle, m_handles));
        m_penHandle = handle;
    }
    if (old)
        put(deleteobject_set(&old, m_handles));
    m_penKey = key;
}

void EmfPaintEngine::selectBrush(bool wanted)
{
    BrushKey key;
    if (wanted && m_brush.style() != Qt::NoBrush) {
        key.null = false;
        key.color = m_brush.color().rgb();
    }
    // The same early return and create-select-delete order as selectPen.
    if (key == m_brushKey && (key.null || m_brushHandle))
        return;
    uint32_t old = m_brushHandle;
    if (key.null) {
        put(selectobject_set(U_NULL_BRUSH, m_handles));
        m_brushHandle = 0;
    } else {
        uint32_t handle = 0;
        put(createbrushindirect_set(
            &handle, m_handles, logbrush_set(U_BS_SOLID, colorRef(QColor::fromRgb(key.color)), 0)));
        put(selectobject_set(handle, m_handles));
        m_brushHandle = handle;
    }
    if (old)
        put(deleteobject_set(&old, m_handles));
    m_brushKey = key;
}

void EmfPaintEngine::selectFont(const FontKey& key)
{
    // Nothing is written until the first text, and after that only when the key changes.
    if (m_fontSelected && key == m_fontKey)
        return;
    uint16_t face[U_LF_FACESIZE];
    std::memset(face, 0, sizeof face);
    // Keeps one slot of the zeroed array free, so the face name stays terminated.
    const QString name = key.face.left(U_LF_FACESIZE - 1);
    for (qsizetype i = 0; i < name.size(); ++i)
        face[i] = name.at(i).unicode();
    // A width of 0 lets the font keep its own proportions; orientation is set equal to escapement,
    // so the glyphs turn with the baseline.
    U_LOGFONT lf = logfont_set(key.height, 0, key.escapement, key.escapement, key.weight, key.italic ? 1 : 0,
        key.underline ? 1 : 0, key.strikeOut ? 1 : 0, U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS,
        U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, face);
    uint32_t handle = 0;
    put(extcreatefontindirectw_set(&handle, m_handles, reinterpret_cast<const char*>(&lf), nullptr));
    put(selectobject_set(handle, m_handles));
    uint32_t old = m_fontHandle;
    if (old)
        put(deleteobject_set(&old, m_handles));
    m_fontHandle = handle;
    m_fontKey = key;
    m_fontSelected = true;
}

// Alpha is forced to 0xff so that colours differing only in alpha write no new record.
void EmfPaintEngine::setTextColor(const QColor& color)
{
    const QRgb rgb = color.rgb() | 0xff000000u;
    if (rgb == m_textColor)
        return;
    put(U_EMRSETTEXTCOLOR_set(colorRef(color)));
    m_textColor = rgb;
}

void EmfPaintEngine::setFillMode(Qt::FillRule rule)
{
    const int mode = rule == Qt::WindingFill ? U_WINDING : U_ALTERNATE;
    if (mode == m_fillMode)
        return;
    put(U_EMRSETPOLYFILLMODE_set(uint32_t(mode)));
    m_fillMode = mode;
}

// Runs before each drawing, so a clip changed several times between two drawings is written only
// once.
void EmfPaintEngine::flushClip()
{
    if (m_clipWritten)
        return;
    m_clipWritten = true;
    // INTERSECTCLIPRECT intersects with whatever clip is in place, so an old metafile clip is
    // cleared first.
    if (m_metaClipped) {
        // No region data with RGN_COPY: back to no clipping at all.
        char* record = static_cast<char*>(std::malloc(sizeof(U_EMREXTSELECTCLIPRGN)));
        U_EMREXTSELECTCLIPRGN* r = reinterpret_cast<U_EMREXTSELECTCLIPRGN*>(record);
        r->emr.iType = U_EMR_EXTSELECTCLIPRGN;
        // Four 32-bit fields: type, size, region byte count and mode.
        r->emr.nSize = 16;
        r->cbRgnData = 0;
        r->iMode = U_RGN_COPY;
        put(record);
        m_metaClipped = false;
    }
    if (!m_clipEnabled)
        return;
    // With the clip cleared just above, intersecting with this rectangle leaves exactly that
    // rectangle.
    if (m_clipIsRect) {
        const QRectF r = m_clip.boundingRect();
        U_RECTL clip;
        clip.left = qRound(r.left());
        clip.top = qRound(r.top());
        clip.right = qRound(r.right());
        clip.bottom = qRound(r.bottom());
        put(U_EMRINTERSECTCLIPRECT_set(clip));
    } else {
        // The fill mode decides which parts of a self-overlapping path fall inside the clip
        // region.
        setFillMode(m_clip.fillRule());
        put(U_EMRBEGINPATH_set());
        std::vector<QPolygonF> polys;
        for (const QPolygonF& p : m_clip.toFillPolygons())
            polys.push_back(p);
        if (polys.empty()) {
            // An empty clip hides everything.
            polys.push_back(QPolygonF(QRectF(-10, -10, 1, 1)));
        }
        writePolygons(polys, true);
        put(U_EMRENDPATH_set());
        // RGN_COPY makes the path the whole clip, replacing any clip that was in place.
        put(U_EMRSELECTCLIPPATH_set(U_RGN_COPY));
    }
    m_metaClipped = true;
}

// Closed or open point lists, as 16-bit records when every point fits.
void EmfPaintEngine::writePolygons(const std::vector<QPolygonF>& polys, bool closed)
{
    // One count per polygon, for the POLYPOLY records.
    std::vector<uint32_t> counts;
    QRectF box;
    bool small = true;
    size_t total = 0;
    for (const QPolygonF& poly : polys) {
        counts.push_back(uint32_t(poly.size()));
        total += size_t(poly.size());
        box = box.isNull() ? poly.boundingRect() : box.united(poly.boundingRect());
        for (const QPointF& p : poly) {
            // 16-bit records hold up to 32767; the margin below that leaves room for rounding.
            if (std::abs(p.x()) > 32000 || std::abs(p.y()) > 32000)
                small = false;
        }
    }
    // Nothing to draw, so no record is written.
    if (total == 0)
        return;
    // Widened by half the pen width so strokes lie inside the bounds.
    const U_RECTL b = bounds(box, penWidthUnits() / 2);
    if (small) {
        std::vector<U_POINT16> pts;
        pts.reserve(total);
        for (const QPolygonF& poly : polys) {
            for (const QPointF& p : poly)
                pts.push_back(point16_set(int16_t(qRound(p.x())), int16_t(qRound(p.y()))));
        }
        // One polygon gets a POLYGON or POLYLINE record, and several get the POLYPOLY form. Two
        // lines from drawLines become one POLYPOLYLINE16 with counts {2, 2}.
        if (polys.size() == 1)
            put(closed ? U_EMRPOLYGON16_set(b, uint32_t(total), pts.data())
                       : U_EMRPOLYLINE16_set(b, uint32_t(total), pts.data()));
        else
            put(closed
                    ? U_EMRPOLYPOLYGON16_set(b, uint32_t(polys.size()), counts.data(), uint32_t(total), pts.data())
                    : U_EMRPOLYPOLYLINE16_set(b, uint32_t(polys.size()), counts.data(), uint32_t(total), pts.data()));
    } else {
        std::vector<U_POINTL> pts;
        pts.reserve(total);
        for (const QPolygonF& poly : polys) {
            for (const QPointF& p : poly)
                pts.push_back(pointL(p));
        }
        if (polys.size() == 1)
            put(closed ? U_EMRPOLYGON_set(b, uint32_t(total), pts.data())
                       : U_EMRPOLYLINE_set(b, uint32_t(total), pts.data()));
        else
            put(closed ? U_EMRPOLYPOLYGON_set(b, uint32_t(polys.size()), counts.data(), uint32_t(total), pts.data())
                       : U_EMRPOLYPOLYLINE_set(b, uint32_t(polys.size()), counts.data(), uint32_t(total), pts.data()));
    }
}

// The figures of a path inside a BEGINPATH/ENDPATH bracket, curves kept.
void EmfPaintEngine::writeFigures(const QPainterPath& path)
{
    // Consecutive points of one kind, lines or Bézier points, are written as a single POLYLINETO
    // or POLYBEZIERTO record.
    std::vector<U_POINTL> run;
    bool runIsCurve = false;
    QPointF figureStart;
    QPointF last;
    auto flush = [&] {
        if (run.empty())
            return;
        // Records inside a path bracket draw nothing; the final fill or stroke record carries the
        // real bounds.
        const U_RECTL b = bounds(QRectF());
        put(runIsCurve ? U_EMRPOLYBEZIERTO_set(b, uint32_t(run.size()), run.data())
                       : U_EMRPOLYLINETO_set(b, uint32_t(run.size()), run.data()));
        run.clear();
    };
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            flush();
            // closeSubpath() ends a figure with a line back to its start, so a figure that ends
            // where it began is closed in the metafile too.
            if (i > 0 && last == figureStart)
                put(U_EMRCLOSEFIGURE_set());
            put(U_EMRMOVETOEX_set(pointL(e)));
            figureStart = e;
            last = e;
            break;
        case QPainterPath::LineToElement:
            if (runIsCurve)
                flush();
            runIsCurve = false;
            run.push_back(pointL(e));
            last = e;
            break;
        case QPainterPath::CurveToElement:
            if (!runIsCurve)
                flush();
            runIsCurve = true;
            // A Bézier segment is three points: a control point here, a second control point in
            // the following data element, and the end point after that.
            run.push_back(pointL(e));
            if (i + 2 < n) {
                run.push_back(pointL(path.elementAt(i + 1)));
                run.push_back(pointL(path.elementAt(i + 2)));
                last = path.elementAt(i + 2);
            }
            // Steps past the two data elements already taken.
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    flush();
    // The last figure gets the same closing test as the others.
    if (n > 1 && last == figureStart)
        put(U_EMRCLOSEFIGURE_set());
}

// ---- Drawing -----------------------------------------------------------------

void EmfPaintEngine::drawRects(const QRectF* rects, int rectCount)
{
    // The base class handles rotated or sheared rectangles, turning each into a path or polygon.
    if (!isAxisAligned(m_transform)) {
        QPaintEngine::drawRects(rects, rectCount);
        return;
    }
    flushClip();
    selectPen(true);
    selectBrush(true);
    const double grow = penWidthUnits() / 2;
    for (int i = 0; i < rectCount; ++i) {
        // Mapping with an axis-aligned transform keeps a rectangle, so it can stay a RECTANGLE
        // record.
        const QRectF r = m_transform.mapRect(rects[i]).normalized();
        U_RECTL box = rectL(QRectF());
        box.left = qRound(r.left());
        box.top = qRound(r.top());
        box.right = qRound(r.right());
        box.bottom = qRound(r.bottom());
        put(U_EMRRECTANGLE_set(box));
        // The pen straddles the edge, so the bounds grow by half its width.
        noteBounds(r.adjusted(-grow, -grow, grow, grow));
    }
}

void EmfPaintEngine::drawLines(const QLineF* lines, int lineCount)
{
    // Lines use only the pen, so the brush is left as it is.
    if (m_pen.style() == Qt::NoPen || lineCount <= 0)
        return;
    flushClip();
    selectPen(true);
    std::vector<QPolygonF> polys;
    polys.reserve(size_t(lineCount));
    for (int i = 0; i < lineCount; ++i) {
        QPolygonF p;
        // Each line becomes a two-point polyline in device units.
        p << m_transform.map(lines[i].p1()) << m_transform.map(lines[i].p2());
        noteBounds(p.boundingRect());
        polys.push_back(p);
    }
    writePolygons(polys, false);
}

void EmfPaintEngine::drawEllipse(const QRectF& rect)
{
    // Under rotation or shear an ellipse stops being axis-aligned, so it goes through drawPath as
    // Bézier curves.
    if (!isAxisAligned(m_transform)) {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
        return;
    }
    flushClip();
    selectPen(true);
    selectBrush(true);
    const QRectF r = m_transform.mapRect(rect).normalized();
    U_RECTL box;
    box.left = qRound(r.left());
    box.top = qRound(r.top());
    box.right = qRound(r.right());
    box.bottom = qRound(r.bottom());
    put(U_EMRELLIPSE_set(box));
    noteBounds(r);
}

void EmfPaintEngine::drawPath(const QPainterPath& path)
{
    if (path.isEmpty())
        return;
    // drawPath picks STROKEANDFILL, FILL or STROKE from these two flags.
    const bool stroke = m_pen.style() != Qt::NoPen;
    const bool fill = m_brush.style() != Qt::NoBrush;
    if (!stroke && !fill)
        return;
    flushClip();
    const QPainterPath mapped = m_transform.map(path);
    selectPen(stroke);
    selectBrush(fill);
    // The fill rule affects only filling, so a stroke-only path leaves the fill mode as it is.
    if (fill)
        setFillMode(path.fillRule());
    put(U_EMRBEGINPATH_set());
    writeFigures(mapped);
    put(U_EMRENDPATH_set());
    // The path bounds, grown by half the pen width.
    const U_RECTL b = bounds(mapped.boundingRect(), penWidthUnits() / 2);
    if (stroke && fill)
        put(U_EMRSTROKEANDFILLPATH_set(b));
    else if (fill)
        put(U_EMRFILLPATH_set(b));
    else
        put(U_EMRSTROKEPATH_set(b));
    noteBounds(mapped.boundingRect());
}

void EmfPaintEngine::drawPoints(const QPointF* points, int pointCount)
{
    if (m_pen.style() == Qt::NoPen)
        return;
    // A point is a dot of the pen's width.
    const double width = qMax(penWidthUnits(), unitsPerRefPixel());
    // The state is swapped so drawPath fills with the pen colour, draws no outline, and takes the
    // already mapped centres as device units. It is restored afterwards.
    const QBrush savedBrush = m_brush;
    const QPen savedPen = m_pen;
    const QTransform savedTransform = m_transform;
    m_brush = QBrush(m_pen.color());
    m_pen = QPen(Qt::NoPen);
    m_transform = QTransform();
    for (int i = 0; i < pointCount; ++i) {
        const QPointF c = savedTransform.map(points[i]);
        QPainterPath dot;
        // A round cap gives a round dot; any other cap gives a square one.
        if (savedPen.capStyle() == Qt::RoundCap)
            dot.addEllipse(c, width / 2, width / 2);
        else
            dot.addRect(QRectF(c.x() - width / 2, c.y() - width / 2, width, width));
        drawPath(dot);
    }
    m_brush = savedBrush;
    m_pen = savedPen;
    m_transform = savedTransform;
}

void EmfPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount <= 0)
        return;
    QPolygonF poly;
    poly.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i)
        poly << m_transform.map(points[i]);
    flushClip();
    // A polyline needs only the pen.
    if (mode == PolylineMode) {
        if (m_pen.style() == Qt::NoPen)
            return;
        selectPen(true);
        writePolygons({ poly }, false);
    } else {
        const bool stroke = m_pen.style() != Qt::NoPen;
        const bool fill = m_brush.style() != Qt::NoBrush;
        if (!stroke && !fill)
            return;
        selectPen(stroke);
        selectBrush(fill);
        // Winding mode gives WINDING; odd-even and convex modes both give ALTERNATE.
        setFillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        writePolygons({ poly }, true);
    }
    noteBounds(poly.boundingRect());
}

void EmfPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    // Pixmaps go through the same image path.
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void EmfPaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags)
{
    if (image.isNull() || r.isEmpty())
        return;
    QImage source = image;
    // The source rectangle is rounded out to whole pixels and kept inside the image; only a strict
    // sub-rectangle is copied.
    const QRect srcRect = sr.toAlignedRect().intersected(image.rect());
    if (srcRect.isEmpty())
        return;
    if (srcRect != image.rect())
        source = image.copy(srcRect);
    flushClip();
    // An axis-aligned transform maps the rectangle straight to device units, so no world transform
    // is needed.
    if (isAxisAligned(m_transform)) {
        writeImage(m_transform.mapRect(r), source);
        return;
    }
    // Rotated or sheared: the picture goes through a world transform. The
    // rectangle is written at 1/16 of a painter unit so that rounding stays fine.
    constexpr double fine = 16.0;
    // Fine units are first divided by 16 and then mapped by the painter's transform. A left edge
    // at 10.3 becomes 164.8 fine units and rounds to 165, which is 10.3125: off by at most 1/32 of
    // a painter unit.
    const QTransform world = QTransform::fromScale(1.0 / fine, 1.0 / fine) * m_transform;
    U_XFORM xf = xform_set(U_FLOAT(world.m11()), U_FLOAT(world.m12()), U_FLOAT(world.m21()), U_FLOAT(world.m22()),
        U_FLOAT(world.dx()), U_FLOAT(world.dy()));
    put(U_EMRSETWORLDTRANSFORM_set(xf));
    const QRectF fineRect(r.x() * fine, r.y() * fine, r.width() * fine, r.height() * fine);
    const QTransform saved = m_transform;
    m_transform = QTransform();
    writeImage(fineRect, source);
    m_transform = saved;
    // Back to identity, so later records again read as plain device units.
    put(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 0, 0), U_MWT_IDENTITY));
    noteBounds(m_transform.mapRect(r));
}

// A device-independent bitmap: 24 bits when opaque (STRETCHDIBITS), 32 bits
// with premultiplied alpha otherwise (ALPHABLEND).
void EmfPaintEngine::writeImage(const QRectF& deviceRect, const QImage& picture)
{
    const QRectF dest = deviceRect.normalized();
    // A side below half a unit would round to nothing.
    if (dest.width() < 0.5 || dest.height() < 0.5)
        return;
    QImage image = picture;
    // A negative width or height means mirrored, so the pixels are flipped to match the normalised
    // rectangle.
    if (deviceRect.width() < 0 || deviceRect.height() < 0)
        image = image.mirrored(deviceRect.width() < 0, deviceRect.height() < 0);
    // Keep no more pixels than the page can show.
    const double mmPerUnit = 25.4 / m_device->dpi();
    const int maxW = qMax(1, qCeil(dest.width() * mmPerUnit / 25.4 * kMaxImageDpi));
    const int maxH = qMax(1, qCeil(dest.height() * mmPerUnit / 25.4 * kMaxImageDpi));
    // The 10% margin spares resampling images only a little larger than needed.
    if (image.width() > maxW * 1.1 || image.height() > maxH * 1.1)
        image = image.scaled(
            qMin(image.width(), maxW), qMin(image.height(), maxH), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool alpha = hasTransparency(image);
    const int w = image.width();
    const int h = image.height();
    std::vector<char> px;
    uint32_t cbPx = 0;
    U_BITMAPINFOHEADER bih;
    if (alpha) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Four bytes per pixel already keeps each row 4-byte aligned.
        const int stride = w * 4;
        px.resize(size_t(stride) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // Bottom-up rows, BGRA bytes: the same as ARGB32 in memory on little-endian.
            std::memcpy(px.data() + size_t(h - 1 - y) * size_t(stride), argb.constScanLine(y), size_t(stride));
        }
        cbPx = uint32_t(px.size());
        bih = bitmapinfoheader_set(w, h, 1, 32, U_BI_RGB, cbPx, 0, 0, 0, 0);
    } else {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        // DIB rows are padded to multiples of 4 bytes: 5 pixels make 15 bytes, padded to 16.
        const int stride = (w * 3 + 3) & ~3;
        px.assign(size_t(stride) * size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            const uchar* src = rgb.constScanLine(y);
            char* dst = px.data() + size_t(h - 1 - y) * size_t(stride);
            for (int x = 0; x < w; ++x) {
                // DIB pixels are stored blue, green, red, so the RGB888 bytes are swapped.
                dst[x * 3] = char(src[x * 3 + 2]);
                dst[x * 3 + 1] = char(src[x * 3 + 1]);
                dst[x * 3 + 2] = char(src[x * 3]);
            }
        }
        cbPx = uint32_t(px.size());
        bih = bitmapinfoheader_set(w, h, 1, 24, U_BI_RGB, cbPx, 0, 0, 0, 0);
    }
    // A bitmap header without a colour table, since the pixels are direct colour.
    PU_BITMAPINFO bmi = bitmapinfo_set(bih, nullptr);
    const U_RECTL b = bounds(dest);
    const U_POINTL destPt = point32_set(qRound(dest.x()), qRound(dest.y()));
    // At least one unit each way, so a thin picture still gets a destination.
    const U_POINTL destSize = point32_set(qMax(1, qRound(dest.width())), qMax(1, qRound(dest.height())));
    const U_POINTL srcPt = point32_set(0, 0);
    const U_POINTL srcSize = point32_set(w, h);
    if (alpha) {
        U_BLEND blend;
        blend.Operation = 0; // AC_SRC_OVER
        blend.Flags = 0;
        // Full constant opacity, so only the per-pixel (premultiplied) alpha blends.
        blend.Global = 255;
        blend.Op = U_AC_SRC_ALPHA;
        put(U_EMRALPHABLEND_set(b, destPt, destSize, srcPt, srcSize, xform_set(1, 0, 0, 1, 0, 0),
            colorref3_set(255, 255, 255), U_DIB_RGB_COLORS, blend, bmi, cbPx, px.data()));
    } else {
        // An opaque image is simply copied with SRCCOPY.
        put(U_EMRSTRETCHDIBITS_set(
            b, destPt, destSize, srcPt, srcSize, U_DIB_RGB_COLORS, U_SRCCOPY, bmi, cbPx, px.data()));
    }
    std::free(bmi);
    noteBounds(dest);
}

const QRawFont& EmfPaintEngine::rawFont(const QFont& font)
{
    // A linear search on QFont equality; a page uses few fonts.
    for (const auto& [known, raw] : m_rawFonts) {
        if (known == font)
            return raw;
    }
    // When the cache is full, the oldest entry is dropped.
    if (m_rawFonts.size() >= kMaxRawFonts)
        m_rawFonts.erase(m_rawFonts.begin());
    m_rawFonts.emplace_back(font, QRawFont::fromFont(font));
    return m_rawFonts.back().second;
}

// Where each character of text ends along the baseline, in painter units;
// the entry of a surrogate pair's first half holds the pair's end. The
// painter's layout has shaped the text already and gave it itemWidth (scale
// takes painter units to device units). The font's own advances, kerned, are
// taken when they add up to that width, which they do unless the shaper
// joined, split, reordered or substituted glyphs. Otherwise the text is
// shaped once more as a whole, and its glyph positions map to characters one
// to one when their counts agree, or the line's cursor positions are asked.
std::vector<double> EmfPaintEngine::characterEnds(
    const QString& text, const QFont& font, double itemWidth, double scale)
{
    const qsizetype n = text.size();
    // Indexed by UTF-16 unit; entries for a pair's low half stay 0.
    std::vector<double> ends(size_t(n), 0.0);

    // Code points in logical order, with the index of each one's first unit.
    std::vector<qsizetype> starts;
    starts.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        starts.push_back(i);
        // A surrogate pair counts as one code point.
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
    }

    const QRawFont& raw = rawFont(font);
    // The QRawFont calls take int counts.
    if (raw.isValid() && n <= std::numeric_limits<int>::max()) {
        std::vector<quint32> glyphs(size_t(n), 0);
        int count = int(n);
        // Accepted only when every code point maps to exactly one glyph and none is glyph 0. Glyph
        // 0 would mean a character this font lacks, which the shaper takes from elsewhere.
        if (raw.glyphIndexesForChars(text.constData(), int(n), glyphs.data(), &count) && count == int(starts.size())
            && std::find(glyphs.begin(), glyphs.begin() + count, 0u) == glyphs.begin() + count) {
            std::vector<QPointF> advances(static_cast<size_t>(count));
            raw.advancesForGlyphIndexes(glyphs.data(), advances.data(), count,
                font.kerning() ? QRawFont::KernedAdvances : QRawFont::SeparateAdvances);
            double x = 0;
            for (size_t k = 0; k < starts.size(); ++k) {
                x += advances[k].x();
                ends[size_t(starts[k])] = x;
            }
            // Compared in device units. If the layout gave 50.0, the advances add up to 50.02 and
            // the scale is 10, the difference is 0.2, within 0.25, so the advances are used.
            if (std::abs(x - itemWidth) * scale <= kWidthAgreement)
                return ends;
        }
    }

    // Shaped against the device, so metrics come at its dpi.
    QTextLayout layout(text, font, m_device);
    QTextOption option;
    // No wrapping and an unbounded width keep the whole text on one line.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return ends;
    }
    line.setLineWidth(kUnboundedLine);
    layout.endLayout();
    const double lineX = line.x();
    const double advance = line.horizontalAdvance();

    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Used only when there is one glyph run with one glyph per code point and x never decreases,
    // so glyph k maps to character k. Each end is the next glyph's start, and the last end is the
    // line's advance.
    if (runs.size() == 1 && runs.front().positions().size() == qsizetype(starts.size())) {
        const QList<QPointF> positions = runs.front().positions();
        bool ordered = true;
        for (qsizetype k = 1; k < positions.size() && ordered; ++k)
            ordered = positions.at(k).x() >= positions.at(k - 1).x();
        if (ordered) {
            for (size_t k = 0; k < starts.size(); ++k) {
                const double end = k + 1 < starts.size() ? positions.at(qsizetype(k) + 1).x() - lineX : advance;
                ends[size_t(starts[k])] = end;
            }
            return ends;
        }
    }
    // Otherwise each end is the distance from cursor 0 to the cursor after that code point; the
    // absolute value keeps right-to-left text positive.
    const double origin = line.cursorToX(0);
    for (size_t k = 0; k < starts.size(); ++k) {
        const int cursor = k + 1 < starts.size() ? int(starts[k + 1]) : int(n);
        ends[size_t(starts[k])] = std::abs(line.cursorToX(cursor) - origin);
    }
    return ends;
}

void EmfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    const QString text = textItem.text();
    if (text.isEmpty())
        return;
    const QFont font = textItem.font();
    flushClip();

    const QTransform& t = m_transform;
    const QPointF origin = t.map(p);
    // The lengths of the mapped unit vectors are the horizontal and vertical scale, rotation
    // included; the angle is the baseline's direction.
    const double sx = std::hypot(t.m11(), t.m12());
    const double sy = std::hypot(t.m21(), t.m22());
    const double angle = std::atan2(t.m12(), t.m11());

    // Point sizes are turned into device units: 10 pt at 2540 dpi is 10 × 2540 / 72 ≈ 352.8. A
    // font with neither size set falls back to 12 pt.
    double em = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_device->dpi() / 72.0;
    if (em <= 0)
        em = 12.0 * m_device->dpi() / 72.0;

    FontKey key;
    key.face = font.family();
    // A negative height asks for the em height: 352.8 at a vertical scale of 1 gives -353.
    key.height = -qMax(1, qRound(em * sy));
    // Angles in Qt's y-down space turn clockwise and EMF escapement turns counter-clockwise in
    // tenths of a degree. A 90° painter rotation (m11 0, m12 1) therefore gives -900.
    key.escapement = qRound(-qRadiansToDegrees(angle) * 10.0);
    // Qt weights and LOGFONT weights share the 100–900 scale.
    key.weight = qBound(100, int(font.weight()), 900);
    key.italic = font.italic();
    key.underline = font.underline();
    key.strikeOut = font.strikeOut();
    selectFont(key);
    // QPainter draws text with the pen, so the pen colour becomes the text colour.
    setTextColor(m_pen.color());

    // Character advances along the baseline, rounded from cumulative positions
    // so that no drift builds up along a line. The positions come from one
    // shaping of the whole text, as QPainter's own layout shaped it (kerning
    // included), not from measuring each prefix again.
    const QFontMetricsF fm(font, m_device);
    const qsizetype n = text.size();
    const std::vector<double> ends = characterEnds(text, font, textItem.width(), sx);
    std::vector<uint32_t> dx(size_t(n), 0);
    std::vector<uint16_t> chars(size_t(n) + 1, 0);
    // Each advance is the difference of rounded running totals. Ends of 10.4, 20.8 and 31.2 round
    // to 10, 21 and 31, giving dx 10, 11, 10: the total stays 31 instead of the 30 that rounding
    // each advance alone would give.
    qint64 previousRounded = 0;
    for (qsizetype i = 0; i < n; ++i) {
        chars[size_t(i)] = text.at(i).unicode();
        // The low half of a pair gets an advance of 0, since the pair's advance is on its high
        // half.
        if (text.at(i).isLowSurrogate())
            continue;
        const qint64 rounded = qRound64(ends[size_t(i)] * sx);
        dx[size_t(i)] = uint32_t(qMax<qint64>(0, rounded - previousRounded));
        previousRounded = rounded;
    }

    // Right and bottom below left and top give an empty rectangle: no clipping or opaque box for
    // the text.
    U_RECTL noRect;
    noRect.left = 0;
    noRect.top = 0;
    noRect.right = -1;
    noRect.bottom = -1;
    char* emrtext = emrtext_set(pointL(origin), U_NUM_STR(n), 2, chars.data(), 0, noRect, dx.data());
    // The last rounded total is the text's width in device units.
    const double width = double(previousRounded);
    // An unrotated box from the ascent above the baseline down to the descent below it.
    const QRectF box(origin.x(), origin.y() - fm.ascent() * sy, width, (fm.ascent() + fm.descent()) * sy);
    put(U_EMREXTTEXTOUTW_set(bounds(box), U_GM_COMPATIBLE, 0, 0, reinterpret_cast<PU_EMRTEXT>(emrtext)));
    std::free(emrtext);
    noteBounds(box);
}

// ---- Device ------------------------------------------------------------------

EmfRecorder::EmfRecorder(const QSizeF& sizeMm, int dpi)
    : m_sizeMm(sizeMm.width() > 0 && sizeMm.height() > 0 ? sizeMm : QSizeF(210, 297))
    , m_dpi(dpi > 0 ? dpi : DefaultDpi)
{
    // Runs before any painting, so font lookups for the recorder already see the substitutions.
    registerFontSubstitutions();
}

EmfRecorder::~EmfRecorder() = default;

// Millimetres to device units: 210 mm at 96 dpi is 793.7, rounded to 794.
QSize EmfRecorder::sizeUnits() const
{
    return QSize(qRound(m_sizeMm.width() * m_dpi / 25.4), qRound(m_sizeMm.height() * m_dpi / 25.4));
}

void EmfRecorder::setDescription(const QString& application, const QString& title)
{
    m_application = application;
    m_title = title;
}

// QPaintDevice asks for the engine through a const method, so the engine is created lazily through
// const_cast; every later call returns the same engine.
QPaintEngine* EmfRecorder::paintEngine() const
{
    if (!m_engine)
        const_cast<EmfRecorder*>(this)->m_engine = std::make_unique<EmfPaintEngine>(const_cast<EmfRecorder*>(this));
    return m_engine.get();
}

// Writes whatever m_data holds; that is the finished metafile only after painting has ended. False
// when opening, writing all bytes or flushing fails.
bool EmfRecorder::saveToFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(m_data) == m_data.size() && file.flush();
}

// The device reports sizes in device units and the same dpi on both axes, so QPainter's point
// sizes and cosmetic widths scale to it.
int EmfRecorder::metric(PaintDeviceMetric metric) const
{
    const QSize units = sizeUnits();
    switch (metric) {
    case PdmWidth:
        return units.width();
    case PdmHeight:
        return units.height();
    case PdmWidthMM:
        return qRound(m_sizeMm.width());
    case PdmHeightMM:
        return qRound(m_sizeMm.height());
    case PdmNumColors:
        // A 24-bit colour device, matching the 24-bit bitmaps written for opaque images.
        return 1 << 24;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace report
