/*
 * Plays an enhanced metafile onto a QPainter, scaled so that the picture's frame fills a target
 * rectangle. The EmfPlayer constructor checks the header and derives the reference device's pixels
 * per millimetre and the frame in millimetres; play() turns those into a device-to-target
 * transform and runs a Playback over the bytes. Playback walks the records by their type and size
 * fields, sends each through a compile-time table of member handlers, and keeps a GDI-like device
 * context (mapping, world transform, selected pen, brush and font, clip, current position) with a
 * stack for saved states. The drawing handlers share shape, fillWith, drawBitmap and text, which
 * map logical units to the target through logicalToTarget and push the clip to the painter only
 * when drawing needs it. Every record's outcome is counted in the Stats that play() resets.
 */
#include "report/EmfPlayer.h"

#include "report/Report.h"
#include "report/TextRunSink.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QRegion>
#include <QtMath>

#include <uemf.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace report {

namespace {

// Limits that keep hostile data from costing unbounded time or memory.
constexpr int kMaxSavedStates = 4096;
// Object handles at or above this are rejected as malformed by every create handler, so store()
// never grows the object table past 65536 slots, whatever index a record names.
constexpr uint32_t kMaxObjects = 65536;
// Checked in decodeDib before the image is allocated and again after JPEG or PNG data is decoded:
// 4096 x 4096 passes, 4097 x 4096 does not.
constexpr qint64 kMaxBitmapPixels = 16 * 1024 * 1024;
// Either side of an uncompressed or run-length bitmap above this is refused, even when the pixel
// count would fit.
constexpr int kMaxBitmapSide = 32768;
// sane() refuses any drawing whose bounds, once on the target, reach this far from the origin or
// are not finite; the drawing is then skipped.
constexpr double kMaxCoordinate = 1.0e7; // in target pixels
// text() refuses glyphs whose em box would be taller or wider than this on the target, before any
// glyph reaches the font engine.
constexpr double kMaxFontPixels = 10000.0; // em box on the target, in pixels
// Every TextFace font is set to this pixel size; text() scales glyphs by s = em / 100, so an em of
// 12 logical units gives s = 0.12.
constexpr int kTextPixelSize = 100; // the one size text is drawn from, scaled

// Tests play pictures with every clip kept, to compare.
std::atomic<bool> gKeepEveryClip = false;
// Stock objects that libUEMF does not name.
constexpr quint32 kDcBrush = 0x80000012;
// Like kDcBrush, handled only by stockObject: this one acts as a black pen.
constexpr quint32 kDcPen = 0x80000013;

// A bounded view of bytes: every read checks the range first.
struct Bytes
{
    // A null pointer marks a view that does not exist; sub() returns one when the requested range
    // falls outside, and callers test data before using it.
    const char* data = nullptr;
    quint64 size = 0;

    // Written as length <= size - offset after offset <= size, so no sum can wrap: with size 10,
    // offset 8 and length 4 it compares 4 with 2 and fails.
    bool has(quint64 offset, quint64 length) const { return offset <= size && length <= size - offset; }
    // Copies through memcpy, so reads need no alignment; on failure out is left as it was, which
    // callers rely on when they pre-initialise it.
    template <class T> bool read(quint64 offset, T& out) const
    {
        if (!has(offset, sizeof(T)))
            return false;
        std::memcpy(&out, data + offset, sizeof(T));
        return true;
    }
    // Returns 0 for an out-of-range read, so a handler that must tell a real 0 from a missing
    // field checks has() as well (setMapMode, poly, selectClipRegion).
    quint32 u32(quint64 offset) const
    {
        quint32 v = 0;
        read(offset, v);
        return v;
    }
    // The sub-view's offsets start at zero again; offsets inside embedded structures such as
    // RGNDATA are therefore relative to that structure.
    Bytes sub(quint64 offset, quint64 length) const
    {
        if (!has(offset, length))
            return {};
        return Bytes { data + offset, length };
    }
};

// The reserved fourth byte of the COLORREF is not used; the colour is always opaque.
QColor fromColorRef(U_COLORREF c)
{
    return QColor(c.Red, c.Green, c.Blue);
}

// Used to screen every value read from a record before it reaches a transform or size.
bool finite(double v)
{
    return std::isfinite(v);
}

// Characters a record with advances leaves blank: spaces, control characters
// and the second half of a surrogate pair (drawn with the first).
bool drawsNothing(QChar ch)
{
    // Printable ASCII is answered first without a category lookup.
    if (ch.unicode() > 0x20 && ch.unicode() < 0x7f) // most of every page
        return false;
    // A low surrogate is blank because its glyph comes with the high surrogate before it; control
    // characters such as tab or newline draw nothing either.
    return ch.isLowSurrogate() || ch == QLatin1Char(' ') || ch.category() == QChar::Other_Control;
}

// The family to draw a font with: one that is installed or substituted
// (Arial and its kin map to the Liberation families), else Arial. Unknown
// names would each cost a search of the font configuration.
QString familyFor(const QString& face)
{
    // Static, so the cache is shared by every player in the process; it maps a face name to the
    // family to use and is only touched under the lock.
    static QHash<QString, QString> known;
    static QMutex lock; // pages may be drawn on several threads
    // The empty face is answered without taking the lock.
    if (face.isEmpty())
        return QStringLiteral("Arial");
    const QMutexLocker locker(&lock);
    const auto it = known.constFind(face);
    if (it != known.constEnd())
        return *it;
    // A face Qt knows, or one with substitutes registered, is kept as it is; any other name falls
    // back to Arial.
    const QString family
        = QFontDatabase::hasFamily(face) || !QFont::substitutes(face).isEmpty() ? face : QStringLiteral("Arial");
    // Once the cache passes 1000 names it is emptied whole, which bounds its memory; later lookups
    // simply fill it again.
    if (known.size() > 1000)
        known.clear();
    known.insert(face, family);
    return family;
}

// Windows-1252, for the 8-bit text records.
QString fromAnsi(const char* bytes, qsizetype n)
{
    // Replacement code points for the bytes 0x80 to 0x9F, indexed by the byte minus 0x80; every
    // other byte becomes the code point of the same value.
    static const char16_t high[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    QString out;
    // One QChar per byte, so the string has exactly n characters and lines up with per-character
    // advance arrays.
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(bytes[i]);
        out.append(c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(c));
    }
    return out;
}

// A logical pen as a record made it; makePen turns it into a QPen under the current raster
// operation and scale.
struct PenObj
{
    // A null pen draws no outline at all.
    bool null = false;
    QColor color = Qt::black;
    double width = 0; // logical units; 0 = one device pixel
    // Cosmetic pens are drawn one reference-device pixel wide, whatever the mapping.
    bool cosmetic = true;
    Qt::PenStyle style = Qt::SolidLine;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    // Dash and gap lengths from a user-style extended pen, in the same units as width.
    QVector<qreal> dashes; // logical units, for user styles
};

// A logical brush. makeBrush prefers a pattern image, then a hatch, then a solid colour; null
// draws no fill.
struct BrushObj
{
    bool null = false;
    QColor color = Qt::white;
    // -1 means not hatched; otherwise the hatch style read from the record.
    int hatch = -1;
    QImage pattern;
};

// A font as a record or a stock font defined it; text() resolves its size and stretch when
// drawing.
struct FontObj
{
    QString face;
    // Negative means the em height, positive the whole cell height, zero the default size; text()
    // handles each case.
    double height = 0; // logical units (LOGFONT rules)
    double width = 0;
    // createFont keeps it within one turn (modulo 3600, sign kept).
    double escapement = 0; // tenths of a degree
    // LOGFONT weight; textFace rounds it to a multiple of one hundred.
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Set only by stockFont; when non-zero text() takes it in place of height.
    double deviceHeight = 0; // stock fonts: cell height in device pixels
};

// One slot of the object table. kind says which member holds the object; None is an empty or
// deleted slot, Other a palette or colour space that only occupies its index.
struct Object
{
    enum Kind { None, Pen, Brush, Font, Other } kind = None;
    PenObj pen;
    BrushObj brush;
    FontObj font;
};

// All the state SaveDC keeps: saveDc copies the whole struct and restoreDc puts a copy back. Path
// state and the painter's clip live outside it.
struct DeviceContext
{
    // The default text mode maps one logical unit to one device pixel (scale 1 in mapping()).
    int mapMode = U_MM_TEXT;
    QPointF windowOrg { 0, 0 };
    QSizeF windowExt { 1, 1 };
    QPointF viewportOrg { 0, 0 };
    QSizeF viewportExt { 1, 1 };
    // Applied before the mapping mode: logicalToDevice is world then mapping.
    QTransform world;
    PenObj pen;
    BrushObj brush;
    FontObj font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = U_OPAQUE;
    // TA_ flags as set by SetTextAlign; text() reads alignment and update-current-position from
    // it.
    uint32_t textAlign = 0;
    int polyFill = U_ALTERNATE;
    // Only R2_NOP, R2_BLACK and R2_WHITE change drawing (in makePen and makeBrush); any other
    // value draws with the object's colour.
    int rop2 = U_R2_COPYPEN;
    int arcDirection = U_AD_COUNTERCLOCKWISE;
    int stretchMode = U_BLACKONWHITE;
    // In logical units; moved by lines, arcs, poly-to records and text with
    // update-current-position.
    QPointF currentPos { 0, 0 };
    // Device pixels of the reference device; combineClip changes it and marks m_clipApplied false.
    std::optional<QRegion> clip; // device pixels; none = everything
};

// What a raster operation code means for a picture or a pattern fill.
enum class RopKind { Copy, NoSource, Skip, And, Or, Xor, InvertSource, Black, White, FillBrush };

// Maps a raster operation to what drawBitmap or a fill does; any code not listed is drawn as a
// plain copy.
RopKind ropKind(uint32_t rop)
{
    switch (rop) {
    case U_SRCCOPY:
        return RopKind::Copy;
    case U_SRCAND:
        return RopKind::And;
    case U_SRCPAINT:
        return RopKind::Or;
    case U_SRCINVERT:
        return RopKind::Xor;
    case U_NOTSRCCOPY:
        return RopKind::InvertSource;
    case U_BLACKNESS:
        return RopKind::Black;
    case U_WHITENESS:
        return RopKind::White;
    case U_PATCOPY:
        return RopKind::FillBrush;
    case U_DSTINVERT:
    case U_PATINVERT:
    case 0x00AA0029: // destination unchanged
        return RopKind::Skip;
    default:
        return RopKind::Copy;
    }
}

// Decodes a device-independent bitmap held in a record. Returns a null image
// when the sizes do not hold together.
QImage decodeDib(
    const Bytes& rec, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits, bool premultipliedAlpha)
{
    // Both parts must lie wholly inside the record, or sub() gives a null view and the bitmap is
    // refused.
    const Bytes bmi = rec.sub(offBmi, cbBmi);
    const Bytes bits = rec.sub(offBits, cbBits);
    // Twelve bytes is the smallest header; empty pixel data is refused too.
    if (!bmi.data || !bits.data || cbBmi < 12 || cbBits == 0)
        return {};
    // The header's first field is its own size, which tells a 12-byte core header from the
    // 40-byte-or-larger info headers.
    const quint32 headerSize = bmi.u32(0);
    qint64 width = 0;
    qint64 height = 0;
    int bpp = 0;
    quint32 compression = U_BI_RGB;
    quint32 colorsUsed = 0;
    quint64 paletteOffset = 0;
    int paletteEntrySize = 4;
    quint32 masks[3] = { 0, 0, 0 };
    // Core header: 16-bit width, height, planes and bit count, and a palette of 3-byte
    // blue-green-red entries right after the header.
    if (headerSize == 12) {
        quint16 w = 0, h = 0, planes = 0, count = 0;
        bmi.read(4, w);
        bmi.read(6, h);
        bmi.read(8, planes);
        bmi.read(10, count);
        width = w;
        height = h;
        bpp = count;
        paletteOffset = 12;
        paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= cbBmi) {
        U_BITMAPINFOHEADER h;
        if (!bmi.read(0, h))
            return {};
        width = h.biWidth;
        height = h.biHeight;
        bpp = h.biBitCount;
        compression = h.biCompression;
        colorsUsed = h.biClrUsed;
        paletteOffset = headerSize;
        // Bit-field masks sit at offset 40: inside headers of 52 bytes or more, otherwise after a
        // 40-byte header, which then moves the colour table 12 bytes further.
        if (compression == U_BI_BITFIELDS) {
            if (headerSize >= 52) {
                bmi.read(40, masks);
            } else {
                if (!bmi.read(40, masks))
                    return {};
                paletteOffset += 12;
            }
        }
    } else {
        return {};
    }

    // JPEG or PNG data is a whole compressed file in the bits; Qt decodes it and the pixel cap is
    // applied afterwards, since the header sizes are not used for it.
    if (compression == U_BI_JPEG || compression == U_BI_PNG) {
        QImage picture = QImage::fromData(QByteArrayView(bits.data, qsizetype(bits.size)));
        if (picture.isNull() || qint64(picture.width()) * picture.height() > kMaxBitmapPixels)
            return {};
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // A negative height marks top-down rows; otherwise the first row in the data is the bottom
    // one.
    const bool topDown = height < 0;
    height = std::abs(height);
    // Widths and heights are checked in 64-bit before the image is allocated, so width * height
    // cannot overflow.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide
        || width * height > kMaxBitmapPixels)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};

    // Colour table.
    std::vector<QRgb> palette;
    if (bpp <= 8) {
        // biClrUsed, or all 2^bpp colours when it is zero, limited to 2^bpp and to the entries
        // that really fit in the header bytes.
        quint64 count = colorsUsed ? colorsUsed : (1u << bpp);
        count = qMin<quint64>(count, 1u << bpp);
        const quint64 available = paletteOffset < bmi.size ? (bmi.size - paletteOffset) / quint64(paletteEntrySize) : 0;
        count = qMin(count, available);
        // The palette always has 2^bpp entries, black beyond the ones read, so every index a pixel
        // can hold stays in range: 4 bpp with three colours used still gives 16 entries.
        palette.resize(1u << bpp, qRgb(0, 0, 0));
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = paletteOffset + i * quint64(paletteEntrySize);
            const uchar b = uchar(bmi.data[at]);
            const uchar g = uchar(bmi.data[at + 1]);
            const uchar r = uchar(bmi.data[at + 2]);
            palette[size_t(i)] = qRgb(r, g, b);
        }
        // A monochrome bitmap without a colour table gets black and white.
        if (count == 0 && bpp == 1) {
            palette[0] = qRgb(0, 0, 0);
            palette[1] = qRgb(255, 255, 255);
        }
    }

    const int w = int(width);
    const int h = int(height);
    // Only 32-bit data asked for with source alpha keeps an alpha channel; everything else is
    // opaque RGB32.
    QImage image(w, h, premultipliedAlpha && bpp == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return {};

    // Run-length data: RLE8 must be 8 bpp, RLE4 4 bpp, otherwise the bitmap is refused.
    if (compression == U_BI_RLE8 || compression == U_BI_RLE4) {
        if ((compression == U_BI_RLE8 && bpp != 8) || (compression == U_BI_RLE4 && bpp != 4))
            return {};
        // Pixels the runs never reach (skipped by a delta or an early end) keep the first palette
        // colour.
        image.fill(palette.empty() ? qRgb(0, 0, 0) : palette[0]);
        int x = 0;
        // y counts rows from the bottom unless the bitmap is top-down.
        int y = 0; // from the bottom
        quint64 i = 0;
        // Writes one pixel and moves x on; pixels outside the image are dropped. The palette has
        // 16 or 256 entries, so masking the index with size minus one keeps it in range.
        auto put = [&](int index) {
            if (x < w && y < h) {
                const int row = topDown ? y : h - 1 - y;
                reinterpret_cast<QRgb*>(image.scanLine(row))[x] = palette[size_t(index) & (palette.size() - 1)];
            }
            ++x;
        };
        const bool rle8 = compression == U_BI_RLE8;
        // The data is a series of byte pairs; the loop stops when no whole pair is left or the
        // last row is done.
        while (i + 1 < bits.size && y < h) {
            const uchar count = uchar(bits.data[i]);
            const uchar value = uchar(bits.data[i + 1]);
            i += 2;
            // An encoded run: count copies of value, or for RLE4 the high and low nibbles in turn,
            // so count 5 with 0x12 gives 1, 2, 1, 2, 1.
            if (count > 0) {
                for (int k = 0; k < count && x < w; ++k)
                    put(rle8 ? value : ((k % 2) ? (value & 0x0f) : (value >> 4)));
            } else if (value == 0) { // end of line
                x = 0;
                ++y;
            } else if (value == 1) { // end of bitmap
                break;
            } else if (value == 2) { // delta
                // The delta needs two more bytes, right and up, added to the position.
                if (i + 1 >= bits.size)
                    break;
                x += uchar(bits.data[i]);
                y += uchar(bits.data[i + 1]);
                i += 2;
            } else { // absolute run
                // A literal run of n pixels, packed two per byte for RLE4; the bytes are padded to
                // an even count, so three RLE8 pixels take three bytes and advance i by four.
                const int n = value;
                const quint64 bytes = rle8 ? quint64(n) : quint64((n + 1) / 2);
                // A literal run cut short by the end of the data ends decoding, keeping what was
                // drawn.
                if (!bits.has(i, bytes))
                    break;
                for (int k = 0; k < n; ++k) {
                    const uchar b = uchar(bits.data[i + (rle8 ? quint64(k) : quint64(k / 2))]);
                    put(rle8 ? b : ((k % 2) ? (b & 0x0f) : (b >> 4)));
                }
                i += (bytes + 1) & ~quint64(1);
            }
        }
        return image;
    }
    // What is left must be uncompressed or bit fields; any other compression is refused.
    if (compression != U_BI_RGB && compression != U_BI_BITFIELDS)
        return {};
    // Bit fields only make sense for 16 and 32 bits per pixel.
    if (compression == U_BI_BITFIELDS && bpp != 16 && bpp != 32)
        return {};

    // Rows are padded to four bytes: 3 pixels at 24 bpp are 72 bits, so (72 + 31) / 32 * 4 = 12
    // bytes per row.
    const quint64 stride = ((quint64(w) * quint64(bpp) + 31) / 32) * 4;
    if (stride * quint64(h) > bits.size) {
        // Some writers leave out the padding of the last row.
        const quint64 lastRow = (quint64(w) * quint64(bpp) + 7) / 8;
        // The short last row is accepted only when its pixel bytes are all present.
        if (stride * quint64(h - 1) + lastRow > bits.size)
            return {};
    }
    // Plain 16-bit data is five bits per channel.
    if (bpp == 16 && compression == U_BI_RGB) {
        masks[0] = 0x7c00;
        masks[1] = 0x03e0;
        masks[2] = 0x001f;
    }
    // Scales a masked channel to 0..255: mask 0x7c00 shifts by 10 to a maximum of 31, so a channel
    // value of 31 gives 255 and 16 gives 131.
    auto channel = [](quint32 value, quint32 mask) -> int {
        if (!mask)
            return 0;
        int shift = 0;
        // The mask is non-zero here, so a set bit is always found.
        while (!((mask >> shift) & 1))
            ++shift;
        const quint32 max = mask >> shift;
        return int(((value & mask) >> shift) * 255 / (max ? max : 1));
    };
    const quint64 rowBytes = (quint64(w) * quint64(bpp) + 7) / 8;
    for (int y = 0; y < h; ++y) {
        const quint64 at = stride * quint64(y);
        // Rows are only read when wholly present; the padding of the last row is not needed.
        if (!bits.has(at, rowBytes))
            break;
        const uchar* src = reinterpret_cast<const uchar*>(bits.data + at);
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(topDown ? y : h - 1 - y));
        for (int x = 0; x < w; ++x) {
            switch (bpp) {
            case 1:
                // One bit per pixel, most significant bit first.
                dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // Two pixels per byte, the high nibble first.
                dst[x] = palette[(x % 2) ? (src[x / 2] & 0x0f) : (src[x / 2] >> 4)];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 16: {
                const quint32 v = quint32(src[x * 2]) | (quint32(src[x * 2 + 1]) << 8);
                dst[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            case 24:
                // Stored blue, green, red.
                dst[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            case 32: {
                if (compression == U_BI_BITFIELDS) {
                    quint32 v = 0;
                    std::memcpy(&v, src + x * 4, 4);
                    dst[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                } else if (premultipliedAlpha) {
                    const int a = src[x * 4 + 3];
                    dst[x] = qRgba(
                        qMin<int>(src[x * 4 + 2], a), qMin<int>(src[x * 4 + 1], a), qMin<int>(src[x * 4], a), a);
                } else {
                    dst[x] = qRgb(src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
                }
                break;
            }
            }
        }
    }
    return image;
}

// Reads the rectangles of a region (RGNDATA); false when malformed.
bool readRegion(const Bytes& data, QRegion& out)
{
    // RGNDATA: a header, then nCount rectangles.
    U_RGNDATAHEADER header;
    if (!data.read(0, header))
        return false;
    const quint64 count = header.nCount;
    // The count is checked by division, so count * sizeof cannot overflow; the header was read, so
    // the subtraction cannot wrap.
    if (count > (data.size - sizeof(U_RGNDATAHEADER)) / sizeof(U_RECTL))
        return false;
    QList<QRect> rects;
    rects.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i) {
        U_RECTL r;
        data.read(sizeof(U_RGNDATAHEADER) + i * sizeof(U_RECTL), r);
        // Each rectangle is normalised and empty ones are skipped; its right and bottom edges are
        // exclusive, so left 0, right 10 becomes a QRect from 0 to 9, ten pixels wide.
        const qint64 left = qMin(r.left, r.right);
        const qint64 right = qMax(r.left, r.right);
        const qint64 top = qMin(r.top, r.bottom);
        const qint64 bottom = qMax(r.top, r.bottom);
        if (right > left && bottom > top)
            rects.append(QRect(QPoint(int(left), int(top)), QPoint(int(right - 1), int(bottom - 1))));
    }
    // The result replaces out only when the whole region was read.
    out = QRegion();
    out.setRects(rects.constData(), int(rects.size()));
    return true;
}

// ---- The player state for one play() ------------------------------------------

class Playback
{
public:
    // Builds the player for one play(): the painter, the transform from reference-device pixels to
    // target coordinates, the device's pixels per millimetre and the frame in device pixels.
    Playback(QPainter& painter, const QTransform& deviceToTarget, const QSizeF& pxPerMm, const QRectF& frameDevice,
        EmfPlayer::Stats& stats)
        : m_painter(painter)
        , m_deviceToTarget(deviceToTarget)
        , m_pxPerMm(pxPerMm)
        , m_stats(stats)
    {
        // The painter's transform as play() leaves it; every transform set later is composed with
        // it.
        m_base = painter.transform();
        // The scale of one reference-device pixel on the target: scales of 2 and 2 give a
        // determinant of 4 and a scale of 2. makePen uses it for one-pixel pens.
        m_deviceScale = std::sqrt(std::abs(m_deviceToTarget.determinant()));
        // The frame grown by its own width and height on every side, three times as wide and tall
        // with the same centre; deviceRegionOf cuts shapes to it.
        m_deviceLimit = frameDevice.adjusted(
            -frameDevice.width(), -frameDevice.height(), frameDevice.width(), frameDevice.height());
        // The context starts with the system stock font, so text before any font record still has
        // a size.
        m_dc.font = stockFont(U_SYSTEM_FONT);
    }

    void run(const Bytes& data);

private:
    // run() counts each result in the Stats.
    enum class Result { Played, Unknown, Malformed };
    using Handler = Result (Playback::*)(quint32 type, const Bytes& r);
    // The record types are numbered from 1 to 122.
    static constexpr quint32 kRecordTypes = 123;
    // Wraps the array so a constexpr function can build and return it.
    struct HandlerTable
    {
        Handler byType[kRecordTypes] {};
    };
    static constexpr HandlerTable handlerTable();

    // Looks up the handler for type and calls it; a type with no handler is Unknown.
    Result record(quint32 type, const Bytes& r);

    // The records, one handler per type or family of types.
    Result ignored(quint32 type, const Bytes& r);
    Result setMapMode(quint32 type, const Bytes& r);
    Result setExtent(quint32 type, const Bytes& r);
    Result setOrigin(quint32 type, const Bytes& r);
    Result scaleExtent(quint32 type, const Bytes& r);
    Result worldTransform(quint32 type, const Bytes& r);
    Result saveDc(quint32 type, const Bytes& r);
    Result restoreDc(quint32 type, const Bytes& r);
    Result setMode(quint32 type, const Bytes& r);
    Result setColor(quint32 type, const Bytes& r);
    Result createPen(quint32 type, const Bytes& r);
    Result extCreatePen(quint32 type, const Bytes& r);
    Result createBrush(quint32 type, const Bytes& r);
    Result createPatternBrush(quint32 type, const Bytes& r);
    Result createFont(quint32 type, const Bytes& r);
    Result createOther(quint32 type, const Bytes& r);
    Result selectObject(quint32 type, const Bytes& r);
    Result deleteObject(quint32 type, const Bytes& r);
    Result moveTo(quint32 type, const Bytes& r);
    Result lineTo(quint32 type, const Bytes& r);
    Result poly(quint32 type, const Bytes& r);
    Result polyPoly(quint32 type, const Bytes& r);
    Result polyDraw(quint32 type, const Bytes& r);
    Result rectangle(quint32 type, const Bytes& r);
    Result roundRect(quint32 type, const Bytes& r);
    Result arc(quint32 type, const Bytes& r);
    Result angleArc(quint32 type, const Bytes& r);
    Result setPixel(quint32 type, const Bytes& r);
    Result gradientFill(quint32 type, const Bytes& r);
    Result pathBracket(quint32 type, const Bytes& r);
    Result reshapePath(quint32 type, const Bytes& r);
    Result drawPath(quint32 type, const Bytes& r);
    Result selectClipPath(quint32 type, const Bytes& r);
    Result clipRect(quint32 type, const Bytes& r);
    Result offsetClip(quint32 type, const Bytes& r);
    Result selectClipRegion(quint32 type, const Bytes& r);
    Result drawRegion(quint32 type, const Bytes& r);
    Result extTextOut(quint32 type, const Bytes& r);
    Result smallTextOut(quint32 type, const Bytes& r);
    Result polyTextOut(quint32 type, const Bytes& r);
    Result blt(quint32 type, const Bytes& r);
    Result dibits(quint32 type, const Bytes& r);

    // Steps the records share.
    void store(quint32 index, const Object& o);
    // A stock index gives its stock object, an index beyond the table an empty object.
    Object objectAt(quint32 index) const;
    Qt::FillRule fillRule() const;
    // Also clears m_pathValid, so a second draw or clip-path record finds nothing to use.
    QPainterPath takePath(); // the path made, which is then gone
    void fillRect(const QRectF& logicalRect, const QBrush& brush);
    void continueFigure(const QPainterPath& path);

    // Transforms.
    QTransform mapping() const;
    // Qt composes left to right on row vectors: the world transform acts first, then the mapping
    // mode.
    QTransform logicalToDevice() const { return m_dc.world * mapping(); }
    // The complete chain from record coordinates to what the painter draws on.
    QTransform logicalToTarget() const { return logicalToDevice() * m_deviceToTarget * m_base; }
    // The average scale from logical units to device pixels, used to size pens and patterns.
    double logicalScale() const { return std::sqrt(std::abs(logicalToDevice().determinant())); }
    // Whether logicalBounds maps to finite target coordinates inside kMaxCoordinate; drawing
    // outside is skipped.
    bool sane(const QRectF& logicalBounds) const;

    // Objects.
    Object stockObject(quint32 index) const;
    FontObj stockFont(quint32 index) const;
    void select(quint32 index);
    QPen makePen(const PenObj& pen) const;
    QBrush makeBrush(const BrushObj& brush) const;

    // Painting.
    void applyClip();
    // Before drawing inside deviceBox (reference-device pixels): the clip,
    // or none where the clip is a rectangle that holds the box, since then it
    // changes no pixel and costs the raster engine more than the drawing.
    void applyClipFor(const QRectF& deviceBox);
    void setPainterClip(const std::optional<QRegion>& clip);
    void shape(const QPainterPath& path, bool fill, bool stroke);
    void fillWith(const QPainterPath& logicalPath, const QBrush& brush);
    void drawBitmap(const QRectF& dest, const QImage& image, const QRectF& source, uint32_t rop, double opacity = 1.0);
    void fillDeviceRegion(const QRegion& region, const QBrush& brush);
    void text(const QPointF& reference, const QString& string, const std::vector<double>& dx,
        const std::vector<double>& dy, uint32_t options, const std::optional<QRectF>& rect, bool advanced);
    // A font as text is drawn from it (one pixel size, scaled), with what
    // text needs of it, made once per face, weight and style of a picture.
    struct TextFace
    {
        FontObj key; // face, weight, italic, underline, strike-out
        QFont font;
        QFontMetricsF metrics { QFont() };
        std::optional<QRawFont> raw; // made when first drawn from
        QHash<quint32, QRectF> inkOfGlyph; // at the one pixel size
    };
    // Where the glyphs of a text can put ink, in text space (origin at the
    // first character's origin on the baseline, not yet scaled); none when a
    // character has no glyph in the face (another font draws it).
    std::optional<QRectF> inkOf(
        TextFace& face, const QString& string, const std::vector<double>& xs, double scaleX, double scaleY);
    TextFace& textFace(const FontObj& f);
    template <class Draw>
    bool drawRun(TextFace& face, const QString& string, const std::vector<double>& xs, const std::vector<double>& ys,
        double x0, double y0, const QTransform& glyphScale, const QTransform& toTarget, Draw&& drawAlone);
    const QRawFont& rawFont(const QFont& font);
    // The painter's pen is the text colour since text last set it.
    void textPen(const QColor& color);
    void combineClip(const QRegion& region, quint32 mode);
    QRegion deviceRegionOf(const QPainterPath& logicalPath, Qt::FillRule rule) const;

    // Path helpers.
    void ensureFigure();
    QPainterPath arcPath(const QRectF& box, const QPointF& start, const QPointF& end, int kind) const;

    // Shared with the caller; setPainterClip pairs restore and save on it, relying on the save()
    // that play() makes just before the Playback exists.
    QPainter& m_painter;
    QTransform m_deviceToTarget;
    QTransform m_base;
    QRectF m_deviceLimit; // the picture in device pixels, with room around it
    QSizeF m_pxPerMm;
    // Target units per reference-device pixel, from the constructor.
    double m_deviceScale = 1;
    EmfPlayer::Stats& m_stats;

    DeviceContext m_dc;
    // Saved copies of m_dc, at most kMaxSavedStates deep.
    std::vector<DeviceContext> m_saved;
    // Indexed by the handles records give; grows on demand in store().
    std::vector<Object> m_objects;
    // False after the context's clip changed and before it reached the painter; applyClip and
    // applyClipFor catch up when something is drawn.
    bool m_clipApplied = true; // the painter's clip is the context's
    // The region setPainterClip last put on the painter; none means only the target's own clip.
    std::optional<QRegion> m_painterClip; // what the painter clips to

    // True between BEGINPATH and ENDPATH: drawing records then add geometry to m_path instead of
    // painting.
    bool m_inPath = false;
    QPainterPath m_path; // logical units
    // Set at ENDPATH; the path can then be reshaped, drawn or made a clip once.
    bool m_pathValid = false;

    // Raw fonts of the faces met, by family, weight and style (all at the
    // one pixel size text is drawn from).
    QHash<QString, QRawFont> m_rawFonts;
    // Held through unique_ptr so the references textFace hands out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TextFace>> m_faces;
    // Tells textPen the painter's pen already is m_textPenColor; every change of pen or painter
    // state clears it.
    bool m_textPen = false;
    QColor m_textPenColor;
    // Reused from record to record.
    std::vector<double> m_xs, m_ys;
    QList<quint32> m_glyphIndexes, m_glyphs;
    // -1 means stale. text() resets it, inkOf fills m_glyphIndexes and sets it, and drawRun then
    // reuses those indexes instead of looking them up again.
    int m_indexesFound = -1; // m_glyphIndexes hold the record's glyphs (this many found)
    QList<QPointF> m_positions;
};

// The mapping mode as a scale and offset from logical units to device pixels.
QTransform Playback::mapping() const
{
    double sx = 1;
    double sy = 1;
    switch (m_dc.mapMode) {
    // Metric modes give one unit a fixed length on the reference device, with y pointing up: at
    // 3.78 pixels per millimetre a tenth of a millimetre is 0.378 pixels.
    case U_MM_LOMETRIC:
        sx = 0.1 * m_pxPerMm.width();
        sy = -0.1 * m_pxPerMm.height();
        break;
    case U_MM_HIMETRIC:
        sx = 0.01 * m_pxPerMm.width();
        sy = -0.01 * m_pxPerMm.height();
        break;
    case U_MM_LOENGLISH:
        sx = 0.254 * m_pxPerMm.width();
        sy = -0.254 * m_pxPerMm.height();
        break;
    case U_MM_HIENGLISH:
        sx = 0.0254 * m_pxPerMm.width();
        sy = -0.0254 * m_pxPerMm.height();
        break;
    case U_MM_TWIPS:
        sx = 25.4 / 1440.0 * m_pxPerMm.width();
        sy = -25.4 / 1440.0 * m_pxPerMm.height();
        break;
    // Scaled by viewport extent over window extent; setExtent and scaleExtent never let an extent
    // be zero, so the division is defined.
    case U_MM_ISOTROPIC:
    case U_MM_ANISOTROPIC:
        sx = m_dc.viewportExt.width() / m_dc.windowExt.width();
        sy = m_dc.viewportExt.height() / m_dc.windowExt.height();
        // Isotropic keeps the smaller scale on both axes with each axis' sign: viewport 200 x 100
        // over window 100 x 100 gives 2 and 1, both made 1.
        if (m_dc.mapMode == U_MM_ISOTROPIC) {
            const double m = qMin(std::abs(sx), std::abs(sy));
            sx = sx < 0 ? -m : m;
            sy = sy < 0 ? -m : m;
        }
        break;
    default:
        break;
    }
    // The window origin maps onto the viewport origin.
    return QTransform(
        sx, 0, 0, sy, m_dc.viewportOrg.x() - m_dc.windowOrg.x() * sx, m_dc.viewportOrg.y() - m_dc.windowOrg.y() * sy);
}

bool Playback::sane(const QRectF& logicalBounds) const
{
    // The bounds are taken through the full chain, so a world transform or mapping that sends them
    // off the page also counts.
    const QRectF r = logicalToTarget().mapRect(logicalBounds);
    return finite(r.left()) && finite(r.top()) && finite(r.right()) && finite(r.bottom())
        && std::abs(r.left()) < kMaxCoordinate && std::abs(r.right()) < kMaxCoordinate
        && std::abs(r.top()) < kMaxCoordinate && std::abs(r.bottom()) < kMaxCoordinate;
}

// Stock fonts carry a cell height in device pixels, 16 by default and 13 for the default GUI font;
// the fixed-pitch ones use Courier New, and only the system font is bold.
FontObj Playback::stockFont(quint32 index) const
{
    FontObj f;
    f.deviceHeight = 16;
    switch (index) {
    case U_OEM_FIXED_FONT:
    case U_ANSI_FIXED_FONT:
    case U_SYSTEM_FIXED_FONT:
        f.face = QStringLiteral("Courier New");
        break;
    case U_DEFAULT_GUI_FONT:
        f.face = QStringLiteral("Arial");
        f.deviceHeight = 13;
        break;
    default:
        f.face = QStringLiteral("Arial");
        f.weight = index == U_SYSTEM_FONT ? 700 : 400;
        break;
    }
    return f;
}

// Stock objects are made on demand from their index; any stock index not listed becomes Other,
// which select() ignores.
Object Playback::stockObject(quint32 index) const
{
    Object o;
    switch (index) {
    case U_WHITE_BRUSH:
        o.kind = Object::Brush;
        o.brush.color = Qt::white;
        break;
    case U_LTGRAY_BRUSH:
        o.kind = Object::Brush;
        o.brush.color = QColor(0xc0, 0xc0, 0xc0);
        break;
    case U_GRAY_BRUSH:
        o.kind = Object::Brush;
        o.brush.color = QColor(0x80, 0x80, 0x80);
        break;
    case U_DKGRAY_BRUSH:
        o.kind = Object::Brush;
        o.brush.color = QColor(0x40, 0x40, 0x40);
        break;
    case U_BLACK_BRUSH:
        o.kind = Object::Brush;
        o.brush.color = Qt::black;
        break;
    case U_NULL_BRUSH:
        o.kind = Object::Brush;
        o.brush.null = true;
        break;
    case kDcBrush:
        o.kind = Object::Brush;
        o.brush.color = Qt::white;
        break;
    case U_WHITE_PEN:
        o.kind = Object::Pen;
        o.pen.color = Qt::white;
        break;
    case U_BLACK_PEN:
    case kDcPen:
        o.kind = Object::Pen;
        o.pen.color = Qt::black;
        break;
    case U_NULL_PEN:
        o.kind = Object::Pen;
        o.pen.null = true;
        break;
    case U_OEM_FIXED_FONT:
    case U_ANSI_FIXED_FONT:
    case U_ANSI_VAR_FONT:
    case U_SYSTEM_FONT:
    case U_DEVICE_DEFAULT_FONT:
    case U_SYSTEM_FIXED_FONT:
    case U_DEFAULT_GUI_FONT:
        o.kind = Object::Font;
        o.font = stockFont(index);
        break;
    default:
        o.kind = Object::Other;
        break;
    }
    return o;
}

// Only pens, brushes and fonts change the context; selecting an empty or Other slot leaves it as
// it was.
void Playback::select(quint32 index)
{
    const Object o = objectAt(index);
    switch (o.kind) {
    case Object::Pen:
        m_dc.pen = o.pen;
        break;
    case Object::Brush:
        m_dc.brush = o.brush;
        break;
    case Object::Font:
        m_dc.font = o.font;
        break;
    default:
        break;
    }
}

QPen Playback::makePen(const PenObj& p) const
{
    // A null pen, or the R2_NOP mode, draws no outline.
    if (p.null || m_dc.rop2 == U_R2_NOP)
        return QPen(Qt::NoPen);
    QColor color = p.color;
    if (m_dc.rop2 == U_R2_BLACK)
        color = Qt::black;
    else if (m_dc.rop2 == U_R2_WHITE)
        color = Qt::white;
    QPen pen(color);
    pen.setCapStyle(p.cap);
    pen.setJoinStyle(p.join);
    const double scale = logicalScale();
    // Cosmetic pens and pens thinner than one device pixel are drawn one reference pixel wide:
    // width 2 at a logical scale of 0.3 is 0.6 pixels, so it is drawn cosmetic.
    if (p.cosmetic || p.width <= 0 || p.width * scale < 1.0) {
        // One pixel of the reference device, however the page is scaled.
        pen.setCosmetic(true);
        // Cosmetic widths are in target pixels; the floor keeps a tiny target scale from giving
        // width zero.
        pen.setWidthF(qMax(m_deviceScale, 0.01));
        // User dash patterns are not kept for thin pens; they become Qt's standard dashes.
        pen.setStyle(p.style == Qt::CustomDashLine ? Qt::DashLine : p.style);
    } else {
        pen.setWidthF(p.width);
        // Qt measures dashes in pen widths, so logical lengths are divided by the width: width 4
        // with dashes 8, 4 gives 2, 1. An odd count is padded with its last entry because Qt takes
        // dash-gap pairs.
        if (p.style == Qt::CustomDashLine && !p.dashes.isEmpty()) {
            QVector<qreal> pattern;
            for (qreal d : p.dashes)
                pattern << qMax<qreal>(d / p.width, 0.01);
            if (pattern.size() % 2)
                pattern << pattern.last();
            pen.setDashPattern(pattern);
        } else {
            // A user style without any entries is drawn solid.
            pen.setStyle(p.style == Qt::CustomDashLine ? Qt::SolidLine : p.style);
        }
    }
    return pen;
}

QBrush Playback::makeBrush(const BrushObj& b) const
{
    // The raster operations that replace the colour apply to brushes as they do to pens.
    if (b.null || m_dc.rop2 == U_R2_NOP)
        return QBrush(Qt::NoBrush);
    if (m_dc.rop2 == U_R2_BLACK)
        return QBrush(Qt::black);
    if (m_dc.rop2 == U_R2_WHITE)
        return QBrush(Qt::white);
    // Patterns keep the size they have on the reference device.
    const double scale = logicalScale();
    // The brush transform acts under the painter's logical transform; dividing by the logical
    // scale sets one pattern pixel to one device pixel.
    const QTransform patternScale = scale > 0 ? QTransform::fromScale(1.0 / scale, 1.0 / scale) : QTransform();
    if (!b.pattern.isNull()) {
        QBrush brush(b.pattern);
        brush.setTransform(patternScale);
        return brush;
    }
    if (b.hatch >= 0) {
        Qt::BrushStyle style = Qt::SolidPattern;
        // Hatch codes not listed give a solid brush of the hatch colour.
        switch (b.hatch) {
        case U_HS_HORIZONTAL:
            style = Qt::HorPattern;
            break;
        case U_HS_VERTICAL:
            style = Qt::VerPattern;
            break;
        case U_HS_FDIAGONAL:
            style = Qt::FDiagPattern;
            break;
        case U_HS_BDIAGONAL:
            style = Qt::BDiagPattern;
            break;
        case U_HS_CROSS:
            style = Qt::CrossPattern;
            break;
        case U_HS_DIAGCROSS:
            style = Qt::DiagCrossPattern;
            break;
        default:
            style = Qt::SolidPattern;
            break;
        }
        QBrush brush(b.color, style);
        brush.setTransform(patternScale);
        return brush;
    }
    return QBrush(b.color);
}

// ---- Clipping ------------------------------------------------------------------

void Playback::applyClip()
{
    // Nothing to do while the painter already holds the context's clip.
    if (m_clipApplied)
        return;
    m_clipApplied = true;
    setPainterClip(m_dc.clip);
}

void Playback::setPainterClip(const std::optional<QRegion>& clip)
{
    // Changing the painter's clip costs a restore and save, so an equal clip is skipped.
    if (m_painterClip == clip)
        return;
    // Back to the state saved at the start (the target's own clip), then
    // narrow it down.
    m_painter.restore();
    m_painter.save();
    m_textPen = false;
    if (clip) {
        // The region is in reference-device pixels, so the device-to-target transform is set
        // before clipping.
        m_painter.setTransform(m_deviceToTarget * m_base);
        m_painter.setClipRegion(*clip, Qt::IntersectClip);
    }
    m_painterClip = clip;
}

void Playback::applyClipFor(const QRectF& deviceBox)
{
    // A clip holds the box when there is none or it is a single rectangle containing the box.
    const auto holds = [&](const std::optional<QRegion>& clip) {
        return !clip || (clip->rectCount() == 1 && QRectF(clip->boundingRect()).contains(deviceBox));
    };
    // A clip that would cut the drawing goes to the painter in full.
    if (!holds(m_dc.clip)) {
        applyClip();
        return;
    }
    // The painter may keep a clip that holds the box too.
    if (!holds(m_painterClip))
        setPainterClip(std::nullopt);
    // Records whether the painter now matches the context, so the next drawing outside this box
    // puts the clip back.
    m_clipApplied = m_painterClip == m_dc.clip;
}

// Turns a logical path into a region of reference-device pixels for clipping.
QRegion Playback::deviceRegionOf(const QPainterPath& logicalPath, Qt::FillRule rule) const
{
    QPainterPath device = logicalToDevice().map(logicalPath);
    QRectF box = device.boundingRect();
    // A path that maps to non-finite coordinates gives an empty region.
    if (!finite(box.left()) || !finite(box.right()) || !finite(box.top()) || !finite(box.bottom()))
        return QRegion();
    // A rectangle path (move, three lines, line back) under scale and translation alone becomes
    // one rounded rectangle: left 10.4 and right 20.6 give pixels 10 to 20. The limit keeps the
    // corners within int.
    if (device.elementCount() == 5 && logicalToDevice().type() <= QTransform::TxScale) {
        const QRectF limited = box.intersected(QRectF(-1e9, -1e9, 2e9, 2e9));
        return QRegion(QRect(QPoint(qRound(limited.left()), qRound(limited.top())),
            QPoint(qRound(limited.right()) - 1, qRound(limited.bottom()) - 1)));
    }
    // A region is made scan line by scan line: keep only the part of the
    // shape near the picture, which is all that can show.
    if (!m_deviceLimit.contains(box)) {
        QPainterPath limit;
        limit.addRect(m_deviceLimit);
        device = device.intersected(limit);
    }
    // Curves are flattened and the points rounded to whole pixels.
    return QRegion(device.toFillPolygon().toPolygon(), rule);
}

void Playback::combineClip(const QRegion& region, quint32 mode)
{
    // Stands for "no clip" in the combinations; 2^29 pixels on a side is far beyond any page.
    static const QRegion everything(QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29));
    const QRegion current = m_dc.clip ? *m_dc.clip : everything;
    switch (mode) {
    case U_RGN_AND:
        m_dc.clip = current.intersected(region);
        break;
    case U_RGN_OR:
        // A union with no clip is still no clip, so the context is left without one.
        if (m_dc.clip)
            m_dc.clip = current.united(region);
        break;
    case U_RGN_XOR:
        m_dc.clip = current.xored(region);
        break;
    case U_RGN_DIFF:
        m_dc.clip = current.subtracted(region);
        break;
    case U_RGN_COPY:
        m_dc.clip = region;
        break;
    default:
        // Unknown modes change nothing and do not mark the clip for reapplying.
        return;
    }
    m_clipApplied = false;
}

// ---- Painting -------------------------------------------------------------------

void Playback::shape(const QPainterPath& path, bool fill, bool stroke)
{
    // Inside a path bracket the outline is only collected; it is drawn later by a path record.
    if (m_inPath) {
        m_path.addPath(path);
        return;
    }
    // Geometry with bounds off the page or not finite is not drawn at all.
    if (!sane(path.controlPointRect()))
        return;
    applyClip();
    QPen pen = stroke ? makePen(m_dc.pen) : QPen(Qt::NoPen);
    QBrush brush = fill ? makeBrush(m_dc.brush) : QBrush(Qt::NoBrush);
    if (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush)
        return;
    const QTransform t = logicalToTarget();
    // Very long dashed strokes would cost a dash each: draw them solid.
    if (pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen) {
        const QRectF r = t.mapRect(path.controlPointRect());
        if (r.width() + r.height() > 2.0e5)
            pen.setStyle(Qt::SolidLine);
    }
    m_painter.setTransform(t);
    // A hatch over an opaque background fills the shape in the background colour first, so the
    // gaps between hatch lines show it.
    if (fill && brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush && m_dc.bkMode == U_OPAQUE
        && m_dc.brush.hatch >= 0) {
        m_painter.fillPath(path, m_dc.bkColor);
    }
    m_painter.setPen(pen);
    // The pen is no longer the text pen.
    m_textPen = false;
    m_painter.setBrush(brush);
    m_painter.drawPath(path);
}

// Fills a logical path without an outline, through the same sanity check and clip as shape().
void Playback::fillWith(const QPainterPath& logicalPath, const QBrush& brush)
{
    if (!sane(logicalPath.controlPointRect()))
        return;
    applyClip();
    m_painter.setTransform(logicalToTarget());
    m_painter.fillPath(logicalPath, brush);
}

// Fills a region given in reference-device pixels; the painter transform is set to device space
// for it.
void Playback::fillDeviceRegion(const QRegion& region, const QBrush& brush)
{
    applyClip();
    m_painter.setTransform(m_deviceToTarget * m_base);
    QPainterPath path;
    path.addRegion(region);
    m_painter.fillPath(path, brush);
}

// Draws image's source rectangle (image pixels) into dest (logical units, extents may be negative)
// under a raster operation and an opacity.
void Playback::drawBitmap(const QRectF& dest, const QImage& image, const QRectF& source, uint32_t rop, double opacity)
{
    const RopKind kind = ropKind(rop);
    if (kind == RopKind::Skip || image.isNull())
        return;
    if (!sane(dest.normalized()))
        return;
    applyClip();
    const QRectF normal = dest.normalized();
    QTransform t = logicalToTarget();
    // Negative extents mirror the picture.
    QTransform mirror;
    // A negative width or height flips the picture about the centre of the normalised rectangle.
    if (dest.width() < 0 || dest.height() < 0) {
        mirror.translate(normal.center().x(), normal.center().y());
        mirror.scale(dest.width() < 0 ? -1 : 1, dest.height() < 0 ? -1 : 1);
        mirror.translate(-normal.center().x(), -normal.center().y());
    }
    m_painter.setTransform(mirror * t);
    // Blackness and whiteness fill the rectangle and ignore the image.
    if (kind == RopKind::Black || kind == RopKind::White) {
        m_painter.fillRect(normal, kind == RopKind::Black ? Qt::black : Qt::white);
        return;
    }
    QImage picture = image;
    // The image is inverted after conversion to RGB32.
    if (kind == RopKind::InvertSource) {
        picture = picture.convertToFormat(QImage::Format_RGB32);
        picture.invertPixels();
    }
    // Raster operations that combine with the destination use blend modes where the engine has
    // them (multiply for AND, lighten for OR, difference for XOR); other engines draw a plain
    // copy.
    const bool blends = m_painter.paintEngine() && m_painter.paintEngine()->hasFeature(QPaintEngine::BlendModes);
    const QPainter::CompositionMode saved = m_painter.compositionMode();
    if (blends) {
        if (kind == RopKind::And)
            m_painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        else if (kind == RopKind::Or)
            m_painter.setCompositionMode(QPainter::CompositionMode_Lighten);
        else if (kind == RopKind::Xor)
            m_painter.setCompositionMode(QPainter::CompositionMode_Difference);
    }
    // Enlarged pictures keep sharp pixels, as GDI stretches them, unless the
    // writer asked for halftone; reduced ones are smoothed.
    const QRectF onTarget = (mirror * t).mapRect(normal);
    // Enlarged means more than 1% bigger on the target than in source pixels on either axis.
    const bool enlarged = onTarget.width() > source.width() * 1.01 || onTarget.height() > source.height() * 1.01;
    const bool smooth = !enlarged || m_dc.stretchMode == U_HALFTONE;
    const bool wasSmooth = m_painter.testRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    const double savedOpacity = m_painter.opacity();
    // The opacity multiplies whatever opacity the painter already has, and both it and the
    // smoothing hint are put back afterwards.
    m_painter.setOpacity(savedOpacity * opacity);
    m_painter.drawImage(normal, picture, source);
    m_painter.setOpacity(savedOpacity);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
    if (blends)
        m_painter.setCompositionMode(saved);
}

// Path records that continue from the current position need a start point in an empty path.
void Playback::ensureFigure()
{
    if (m_path.elementCount() == 0)
        m_path.moveTo(m_dc.currentPos);
}

// Arcs, chords and pies as GDI defines them: the ellipse in the box, from the
// ray through start to the ray through end, counter-clockwise by default.
QPainterPath Playback::arcPath(const QRectF& rawBox, const QPointF& start, const QPointF& end, int kind) const
{
    // An empty box gives an empty path, which arc() treats as nothing drawn.
    const QRectF box = rawBox.normalized();
    QPainterPath path;
    if (box.width() <= 0 || box.height() <= 0)
        return path;
    const QPointF c = box.center();
    const double a = box.width() / 2;
    const double b = box.height() / 2;
    // Angles are measured on the ellipse normalised to a unit circle, with y negated because Qt
    // counts degrees counter-clockwise on a y-down page.
    auto angle
        = [&](const QPointF& p) { return qRadiansToDegrees(std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a)); };
    const double t1 = angle(start);
    const double t2 = angle(end);
    double sweep = t2 - t1;
    // Counter-clockwise sweeps are positive and clockwise ones negative; equal start and end
    // angles give a full turn. Start at 0 and end at 90 degrees sweep 90 counter-clockwise or -270
    // clockwise.
    if (m_dc.arcDirection == U_AD_COUNTERCLOCKWISE) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    // kind 2, a pie, runs from the centre to the arc and back; kind 1, a chord, closes the arc
    // straight; kind 0 is the open arc.
    if (kind == 2) { // pie
        path.moveTo(c);
        path.arcTo(box, t1, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, t1);
        path.arcTo(box, t1, sweep);
        if (kind == 1) // chord
            path.closeSubpath();
    }
    return path;
}

const QRawFont& Playback::rawFont(const QFont& font)
{
    // Fonts that share family, weight and style share one raw font; all are at the one pixel size.
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight())
        + (font.italic() ? QLatin1String("/i") : QLatin1String("/r"));
    auto it = m_rawFonts.find(key);
    if (it == m_rawFonts.end())
        it = m_rawFonts.insert(key, QRawFont::fromFont(font));
    return *it;
}

Playback::TextFace& Playback::textFace(const FontObj& f)
{
    // Faces are matched on name, weight and styles only: height, width and escapement are applied
    // by scaling, so one face serves every size.
    for (const auto& face : m_faces) {
        const FontObj& k = face->key;
        if (k.weight == f.weight && k.italic == f.italic && k.underline == f.underline && k.strikeOut == f.strikeOut
            && k.face == f.face)
            return *face;
    }
    auto face = std::make_unique<TextFace>();
    face->key = f;
    QFont& font = face->font;
    font.setFamily(familyFor(f.face));
    // Weights in steps of a hundred, as fonts have them.
    font.setWeight(QFont::Weight(qBound(100, ((f.weight <= 0 ? 400 : f.weight) + 50) / 100 * 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    // Kerning is off: positions come from the record's advances or per-character font advances.
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Glyphs come from one pixel size, scaled to the exact one: font
    // engines are made once per face, not once per size.
    font.setPixelSize(kTextPixelSize);
    face->metrics = QFontMetricsF(font);
    m_faces.push_back(std::move(face));
    return *m_faces.back();
}

std::optional<QRectF> Playback::inkOf(
    TextFace& face, const QString& string, const std::vector<double>& xs, double scaleX, double scaleY)
{
    // The raw font is made on first need and kept with the face.
    if (!face.raw)
        face.raw = rawFont(face.font);
    const QRawFont& raw = *face.raw;
    const qsizetype n = string.size();
    // No usable raw font, or no characters, gives no box, so the caller keeps the clip.
    if (!raw.isValid() || n == 0)
        return std::nullopt;
    QList<quint32>& indexes = m_glyphIndexes;
    indexes.resize(n);
    int found = int(n);
    // found is the number of glyph indexes written, one per code point.
    if (!raw.glyphIndexesForChars(string.constData(), int(n), indexes.data(), &found))
        return std::nullopt;
    // Left set even when the loop below gives up, since the indexes are valid for this string.
    m_indexesFound = found; // drawRun takes them as they are
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    int g = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = string.at(i);
        // A low surrogate shares its pair's glyph index, so g moves once per code point.
        if (ch.isLowSurrogate())
            continue;
        // Fewer indexes than code points means the mapping cannot be trusted.
        if (g >= found)
            return std::nullopt;
        const quint32 glyph = indexes.at(g++);
        if (drawsNothing(ch))
            continue;
        // Glyph 0 is a missing glyph; a fallback font would draw it, whose ink is unknown here.
        if (glyph == 0)
            return std::nullopt;
        auto it = face.inkOfGlyph.constFind(glyph);
        if (it == face.inkOfGlyph.constEnd())
            it = face.inkOfGlyph.insert(glyph, raw.boundingRect(glyph));
        // Horizontally the box sits at the character's position; vertically it is relative to the
        // baseline, as every y is zero for straight text.
        const double l = xs[size_t(i)] + it->left() * scaleX;
        const double r = l + it->width() * scaleX;
        const double t = it->top() * scaleY;
        const double b = t + it->height() * scaleY;
        if (!any) {
            left = l, right = r, top = t, bottom = b;
            any = true;
        } else {
            left = qMin(left, l), right = qMax(right, r), top = qMin(top, t), bottom = qMax(bottom, b);
        }
    }
    // All-blank text gives an empty rectangle, not none, so the clip may still be dropped.
    return any ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF();
}

void Playback::textPen(const QColor& color)
{
    if (m_textPen && m_textPenColor == color)
        return;
    m_painter.setPen(color);
    m_textPen = true;
    m_textPenColor = color;
}

// The text of a record with advances as one glyph run at the record's
// positions. Characters the font has no glyph for are left to drawAlone
// (drawText, which falls back to another font). False when the font cannot
// map the string, so the caller draws character by character.
template <class Draw>
bool Playback::drawRun(TextFace& face, const QString& string, const std::vector<double>& xs,
    const std::vector<double>& ys, double x0, double y0, const QTransform& glyphScale, const QTransform& toTarget,
    Draw&& drawAlone)
{
    if (!face.raw)
        face.raw = rawFont(face.font);
    const QRawFont& raw = *face.raw;
    if (!raw.isValid())
        return false;
    const qsizetype n = string.size();
    QList<quint32>& indexes = m_glyphIndexes;
    int found = m_indexesFound;
    // The indexes inkOf found for this string are reused; otherwise they are looked up here.
    if (found < 0) {
        indexes.resize(n);
        found = int(n);
        if (!raw.glyphIndexesForChars(string.constData(), int(n), indexes.data(), &found))
            return false;
    }
    // One glyph per code point, a surrogate pair being one.
    int expected = 0;
    for (qsizetype i = 0; i < n; ++i, ++expected) {
        if (string.at(i).isHighSurrogate() && i + 1 < n && string.at(i + 1).isLowSurrogate())
            ++i;
    }
    if (found != expected)
        return false;

    const double sx = glyphScale.m11();
    const double sy = glyphScale.m22();
    QList<quint32>& glyphs = m_glyphs;
    QList<QPointF>& positions = m_positions;
    glyphs.clear();
    positions.clear();
    int g = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = string.at(i);
        const bool pair = ch.isHighSurrogate() && i + 1 < n && string.at(i + 1).isLowSurrogate();
        const quint32 glyph = indexes.at(g++);
        if (!drawsNothing(ch)) {
            // Positions are in text space; they are divided by the glyph scale because the
            // painter's transform multiplies it back in: x = 30 at s = 0.12 is placed at 250.
            const double x = x0 + xs[size_t(i)];
            const double y = y0 + ys[size_t(i)];
            if (glyph == 0) {
                // A character with no glyph here is drawn on its own, both halves of a surrogate
                // pair together.
                drawAlone(x, y, string.mid(i, ch.isHighSurrogate() ? 2 : 1));
            } else {
                glyphs.append(glyph);
                positions.append(QPointF(x / sx, y / sy));
            }
        }
        if (pair)
            ++i;
    }
    // All glyphs the face has go out in one glyph run.
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter.setTransform(glyphScale * toTarget);
        m_painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return true;
}

void Playback::text(const QPointF& referenceIn, const QString& string, const std::vector<double>& dx,
    const std::vector<double>& dy, uint32_t options, const std::optional<QRectF>& rect, bool advanced)
{
    // Glyph indexes found for an earlier string are stale.
    m_indexesFound = -1;
    const QTransform toDevice = logicalToDevice();
    const bool updateCp = m_dc.textAlign & U_TA_UPDATECP;
    // With update-current-position the text starts at the current position and the record's
    // reference point is not used.
    const QPointF reference = updateCp ? m_dc.currentPos : referenceIn;

    // Opaque rectangle and clipping rectangle, in logical units.
    if (rect && (options & U_ETO_OPAQUE) && !m_inPath) {
        QPainterPath box;
        box.addRect(rect->normalized());
        fillWith(box, m_dc.bkColor);
    }

    const FontObj& f = m_dc.font;
    // The length of one logical y unit in device pixels, used to turn device heights into logical
    // units.
    const double yScale = std::hypot(toDevice.m21(), toDevice.m22());
    if (yScale <= 0 || !finite(yScale))
        return;

    TextFace& face = textFace(f);
    QFont& font = face.font;
    const QFontMetricsF& fm = face.metrics;

    // The em height in logical units.
    double em;
    // Stock fonts give 80% of their cell as the em: 16 pixels at a scale of 1 give 12.8 units. A
    // positive height is a cell, scaled by the cell of the 100-pixel font: height 20 with a cell
    // of 115 gives about 17.4. Zero means 12 device pixels.
    if (f.deviceHeight > 0) {
        em = f.deviceHeight * 0.8 / yScale;
    } else if (f.height < 0) {
        em = -f.height;
    } else if (f.height > 0) {
        const double cell = fm.ascent() + fm.descent();
        em = cell > 0 ? f.height * kTextPixelSize / cell : f.height;
    } else {
        em = 12.0 / yScale;
    }
    if (!(em > 0) || !finite(em))
        return;

    const int pixelSize = kTextPixelSize;
    // The scale from the 100-pixel font to logical units.
    const double s = em / pixelSize;

    double xStretch = 1;
    // A requested width stretches glyphs horizontally against the font's average width: width 6
    // where the average is 5 gives 1.2, kept within 0.05..20.
    if (f.width > 0) {
        const double natural = fm.averageCharWidth() * s;
        if (natural > 0)
            xStretch = qBound(0.05, f.width / natural, 20.0);
    }

    // Positions along the baseline, in logical units. A record cannot make
    // us draw more than a page could hold.
    const qsizetype n = qMin<qsizetype>(string.size(), 8192);
    std::vector<double>& xs = m_xs;
    std::vector<double>& ys = m_ys;
    // n + 1 entries: xs[i] is where character i starts and xs[n] the total width.
    xs.assign(size_t(n) + 1, 0.0);
    ys.assign(size_t(n) + 1, 0.0);
    const bool haveDx = !dx.empty();
    for (qsizetype i = 0; i < n; ++i) {
        double advance;
        // With advances from the record a missing entry counts as zero; without them each code
        // point takes the font's advance, scaled and stretched, and a low surrogate none.
        if (haveDx)
            advance = size_t(i) < dx.size() ? dx[size_t(i)] : 0.0;
        else
            advance = string.at(i).isLowSurrogate()
                ? 0.0
                : fm.horizontalAdvance(string.mid(i, string.at(i).isHighSurrogate() ? 2 : 1)) * s * xStretch;
        if (!finite(advance))
            advance = 0;
        xs[size_t(i) + 1] = xs[size_t(i)] + advance;
        // ys accumulates the vertical advances of ETO_PDY; a positive advance moves the following
        // characters up on the y-down text space.
        ys[size_t(i) + 1] = ys[size_t(i)] - (size_t(i) < dy.size() ? dy[size_t(i)] : 0.0);
    }
    const double width = xs[size_t(n)];
    double x0 = 0;
    // Right alignment starts the text one width to the left, centre half a width: width 100
    // centred gives x0 = -50.
    switch (m_dc.textAlign & (U_TA_CENTER | U_TA_RIGHT)) {
    case U_TA_RIGHT:
        x0 = -width;
        break;
    case U_TA_CENTER:
        x0 = -width / 2;
        break;
    default:
        break;
    }
    double y0 = 0;
    // Baseline alignment puts the reference on the baseline; bottom alignment puts it one descent
    // below; top, the default, puts the baseline one ascent below it.
    if ((m_dc.textAlign & U_TA_BASELINE) == U_TA_BASELINE)
        y0 = 0;
    else if (m_dc.textAlign & U_TA_BOTTOM)
        y0 = -fm.descent() * s;
    else
        y0 = fm.ascent() * s;

    // Text space: origin at the reference point, x along the baseline, y
    // down, upright on the device unless the world transform turns it.
    QTransform frame;
    // Escapement turns counter-clockwise in tenths of a degree; it is negated because the page has
    // y down, so 900 rotates by -90 degrees.
    const double angle = -f.escapement / 10.0;
    frame.rotate(angle);
    const QTransform linear(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), 0, 0);
    // Outside the advanced graphics mode text stays upright on the device: a mapping that mirrors
    // y flips text space back, and one that turns both axes over turns it back too.
    if (!advanced && linear.determinant() < 0)
        frame *= QTransform::fromScale(1, -1);
    if (!advanced && linear.determinant() >= 0 && toDevice.m22() < 0 && toDevice.m11() < 0)
        frame *= QTransform::fromScale(-1, -1);
    frame *= QTransform::fromTranslate(reference.x(), reference.y());

    // The current position moves by the width for left-aligned text, back by it for right-aligned,
    // and stays for centred text, along the escapement.
    if (updateCp) {
        const double move = (m_dc.textAlign & (U_TA_CENTER | U_TA_RIGHT)) == U_TA_RIGHT ? -width
            : (m_dc.textAlign & (U_TA_CENTER | U_TA_RIGHT)) == U_TA_CENTER              ? 0
                                                                                        : width;
        QTransform step;
        step.rotate(angle);
        m_dc.currentPos = reference + step.map(QPointF(move, 0));
    }

    // Inside a path bracket every character's outline is added at its place, scaled and stretched
    // like drawn text.
    if (m_inPath) {
        for (qsizetype i = 0; i < n; ++i) {
            if (string.at(i).isLowSurrogate())
                continue;
            QPainterPath glyph;
            glyph.addText(QPointF(0, 0), font, string.mid(i, string.at(i).isHighSurrogate() ? 2 : 1));
            const QTransform g = QTransform::fromScale(s * xStretch, s)
                * QTransform::fromTranslate(x0 + xs[size_t(i)], y0 + ys[size_t(i)]) * frame;
            m_path.addPath(g.map(glyph));
        }
        return;
    }
    // The box checked reaches two ems above and below the start, and is at least one unit wide.
    if (!sane(frame.mapRect(QRectF(x0, y0 - em * 2, qMax(width, 1.0), em * 4))))
        return;

    // Text space to target coordinates.
    const QTransform toTarget = frame * logicalToTarget();
    // Glyphs are rasterised at their size on the target: refuse sizes no
    // page shows (the font engine fails on them), in either direction.
    {
        // The em box of the 100-pixel font measured on the target: s = 0.12 at a target scale of
        // 10 is 120 pixels.
        const QTransform glyph = QTransform::fromScale(s * xStretch, s) * toTarget;
        const double high = pixelSize * std::hypot(glyph.m21(), glyph.m22());
        const double wide = pixelSize * std::hypot(glyph.m11(), glyph.m12());
        if (!finite(high) || !finite(wide) || high > kMaxFontPixels || wide > kMaxFontPixels)
            return;
    }
    // Where the text's ink can be: its glyphs' boxes, with two target
    // pixels around them for smoothing and hinting at the target's size.
    // A clip that holds it changes no pixel: it is left out, as a clip costs
    // the raster engine more than the text. Text that moves up or down or
    // takes characters from other fonts keeps the clip.
    std::optional<QRectF> ink;
    {
        // Only text without vertical advances gets an ink box.
        bool straight = true;
        for (qsizetype i = 0; i < n && straight; ++i)
            straight = ys[size_t(i)] == 0;
        const QTransform t = toTarget;
        const double perUnit = std::sqrt(std::abs(t.determinant()));
        if (straight && perUnit > 0 && !m_inPath) {
            if (auto box = inkOf(face, string.left(n), xs, s * xStretch, s)) {
                // Lines and an opaque background fill the text's cell.
                if (f.underline || f.strikeOut || m_dc.bkMode == U_OPAQUE)
                    *box |= QRectF(
                        qMin(0.0, width), -fm.ascent() * s, std::abs(width), (fm.ascent() + fm.descent()) * s);
                // perUnit is target pixels per text unit; at 4 pixels per unit the margin is 0.125
                // units, half a target pixel.
                const double room = 0.5 / perUnit;
                // The box moves with the alignment offset and is taken to logical units through
                // the text frame.
                ink = frame.mapRect(box->translated(x0, y0).adjusted(-room, -room, room, room));
            }
        }
    }
    // applyClipFor works in device pixels, so the box goes through the logical-to-device
    // transform.
    if (ink && !gKeepEveryClip)
        applyClipFor(toDevice.mapRect(*ink));
    else
        applyClip();
    m_painter.setTransform(toTarget);
    // ETO_CLIPPED limits drawing to the record's rectangle unless the ink already lies inside it;
    // the extra painter state is saved and restored around the drawing.
    const bool clipped = rect && (options & U_ETO_CLIPPED) && !(ink && rect->normalized().contains(*ink));
    if (clipped) {
        m_painter.save();
        m_painter.setTransform(logicalToTarget());
        m_painter.setClipRect(rect->normalized(), Qt::IntersectClip);
        m_painter.setTransform(toTarget);
        m_textPen = false;
    }
    // An opaque background without an opaque rectangle fills the text's cell.
    if (m_dc.bkMode == U_OPAQUE && !(rect && (options & U_ETO_OPAQUE)))
        m_painter.fillRect(QRectF(x0, y0 - fm.ascent() * s, width, (fm.ascent() + fm.descent()) * s), m_dc.bkColor);

    // A target that keeps text as text takes the record whole.
    if (auto* sink = dynamic_cast<TextRunSink*>(m_painter.paintEngine())) {
        TextRunSink::Run run;
        run.text = string.left(n);
        run.origins.reserve(n + 1);
        for (qsizetype i = 0; i <= n; ++i)
            run.origins.append(toTarget.map(QPointF(x0 + xs[size_t(i)], y0 + ys[size_t(i)])));
        run.family = f.face.isEmpty() ? QStringLiteral("Arial") : f.face;
        // The em height in target units along the text's vertical axis; the average width likewise
        // when the font gives one.
        run.emHeight = em * std::hypot(toTarget.m21(), toTarget.m22());
        run.averageWidth = f.width > 0 ? f.width * std::hypot(toTarget.m11(), toTarget.m12()) : 0.0;
        run.weight = font.weight();
        run.italic = f.italic;
        run.underline = f.underline;
        run.strikeOut = f.strikeOut;
        // The baseline's angle on the target, in degrees, counter-clockwise.
        run.angle = qRadiansToDegrees(std::atan2(-toTarget.m12(), toTarget.m11()));
        run.color = m_dc.textColor;
        sink->drawTextRun(run);
        if (clipped) {
            m_painter.restore();
            m_textPen = false;
        }
        return;
    }

    // Glyphs are drawn from the font engine's cache where that is safe; very
    // large, squeezed or sheared glyphs are filled as outlines instead, which
    // the rasteriser takes at any size.
    const QTransform glyphScale = QTransform::fromScale(s * xStretch, s);
    // On the raster engine the glyph transform's singular values decide: outlines when it is
    // degenerate, squeezed more than 8 to 1, or makes the 100-pixel em larger than 512 target
    // pixels. A uniform scale of 1.5 gives 150 pixels and a ratio of 1, so glyphs come from the
    // cache.
    bool outlines = false;
    if (m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Raster) {
        const QTransform g = glyphScale * toTarget;
        const double a = g.m11(), b = g.m12(), c = g.m21(), d = g.m22();
        const double sum = a * a + b * b + c * c + d * d;
        const double spread = std::sqrt(std::pow(a * a + b * b - c * c - d * d, 2) + 4 * std::pow(a * c + b * d, 2));
        const double largest = std::sqrt((sum + spread) / 2);
        const double smallest = std::sqrt(qMax(0.0, (sum - spread) / 2));
        outlines = !(smallest > 0) || largest / smallest > 8 || largest * pixelSize > 512;
    }
    // Per character the font's own lines would break at every blank, so they
    // are drawn once for the whole text.
    const bool ownLines = haveDx && (f.underline || f.strikeOut);
    textPen(m_dc.textColor);
    // Text drawn by the painter's own text drawing (characters one by one,
    // records without advances) takes the font; glyph runs carry theirs.
    bool fontSet = false;
    // Each piece is drawn at its own place in text space; the font is set once per record and
    // stays set until the painter is restored.
    auto draw = [&](double x, double y, const QString& piece) {
        m_painter.setTransform(glyphScale * QTransform::fromTranslate(x, y) * toTarget);
        if (!fontSet) {
            QFont plain = font;
            if (ownLines) {
                plain.setUnderline(false);
                plain.setStrikeOut(false);
            }
            m_painter.setFont(plain);
            fontSet = true;
        }
        if (outlines) {
            QPainterPath path;
            path.addText(QPointF(0, 0), m_painter.font(), piece);
            m_painter.fillPath(path, m_dc.textColor);
        } else {
            m_painter.drawText(QPointF(0, 0), piece);
        }
    };
    // Without advances the whole string goes to drawText in one piece, laid out by Qt.
    if (!haveDx) {
        draw(x0, y0, string.left(n));
    } else if (outlines || !drawRun(face, string.left(n), xs, ys, x0, y0, glyphScale, toTarget, draw)) {
        for (qsizetype i = 0; i < n; ++i) {
            const QChar ch = string.at(i);
            if (drawsNothing(ch))
                continue;
            draw(x0 + xs[size_t(i)], y0 + ys[size_t(i)], string.mid(i, ch.isHighSurrogate() ? 2 : 1));
        }
    }
    if (ownLines) {
        m_painter.setTransform(toTarget);
        // Lines as thick as the font's line width at this size, drawn across the whole width.
        QPen line(m_dc.textColor, qMax(fm.lineWidth() * s, 0.0));
        m_painter.setPen(line);
        m_textPen = false;
        if (f.underline) {
            // The underline lies below the baseline and the strike-out above it, at the font's own
            // offsets.
            const double y = y0 + fm.underlinePos() * s;
            m_painter.drawLine(QPointF(x0, y), QPointF(x0 + width, y));
        }
        if (f.strikeOut) {
            const double y = y0 - fm.strikeOutPos() * s;
            m_painter.drawLine(QPointF(x0, y), QPointF(x0 + width, y));
        }
    }
    if (clipped) {
        m_painter.restore();
        m_textPen = false;
    }
}

// ---- The records ------------------------------------------------------------------

template <class T> bool readPoints(const Bytes& r, quint64 offset, quint64 count, std::vector<QPointF>& out)
{
    // The count is checked by division first, so count * sizeof(T) cannot overflow in has().
    if (count > r.size / sizeof(T) || !r.has(offset, count * sizeof(T)))
        return false;
    out.resize(size_t(count));
    for (quint64 i = 0; i < count; ++i) {
        T p;
        r.read(offset + i * sizeof(T), p);
        out[size_t(i)] = QPointF(p.x, p.y);
    }
    return true;
}

// Points of 16-bit (small) or 32-bit coordinates.
bool readPoints(const Bytes& r, quint64 offset, quint64 count, bool small, std::vector<QPointF>& out)
{
    return small ? readPoints<U_POINT16>(r, offset, count, out) : readPoints<U_POINTL>(r, offset, count, out);
}

// n characters at offset, UTF-16 (wide) or in the ANSI code page.
bool readString(const Bytes& r, quint64 offset, quint64 n, bool wide, QString& out)
{
    // Same overflow guard for strings: n is compared with the record size before n * 2 is formed.
    if (n > r.size || !r.has(offset, n * (wide ? 2 : 1)))
        return false;
    if (!wide) {
        out = fromAnsi(r.data + offset, qsizetype(n));
        return true;
    }
    out.resize(qsizetype(n));
    // Wide text keeps every UTF-16 unit, surrogates included, one QChar each.
    for (quint64 i = 0; i < n; ++i) {
        quint16 c = 0;
        r.read(offset + i * 2, c);
        out[qsizetype(i)] = QChar(c);
    }
    return true;
}

// Not normalised: callers normalise where the corner order does not matter.
QRectF rectOf(const U_RECTL& r)
{
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// The dash style of a pen style; user styles are the caller's.
Qt::PenStyle dashOf(uint32_t style)
{
    // Alternate pens are drawn dotted; unknown styles solid.
    switch (style) {
    case U_PS_DASH:
        return Qt::DashLine;
    case U_PS_DOT:
    case U_PS_ALTERNATE:
        return Qt::DotLine;
    case U_PS_DASHDOT:
        return Qt::DashDotLine;
    case U_PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

Qt::PenCapStyle capOf(uint32_t penStyle)
{
    // Square and flat caps are kept; everything else is round.
    switch (penStyle & U_PS_ENDCAP_MASK) {
    case U_PS_ENDCAP_SQUARE:
        return Qt::SquareCap;
    case U_PS_ENDCAP_FLAT:
        return Qt::FlatCap;
    default:
        return Qt::RoundCap;
    }
}

Qt::PenJoinStyle joinOf(uint32_t penStyle)
{
    // Bevel and miter joins are kept; everything else is round.
    switch (penStyle & U_PS_JOIN_MASK) {
    case U_PS_JOIN_BEVEL:
        return Qt::BevelJoin;
    case U_PS_JOIN_MITER:
        return Qt::MiterJoin;
    default:
        return Qt::RoundJoin;
    }
}

// Which handler plays each record type; types without one are unknown.
constexpr Playback::HandlerTable Playback::handlerTable()
{
    struct Entry
    {
        quint32 type;
        Handler handler;
    };
    constexpr Entry entries[] = {
        // State that changes nothing drawn here.
        { U_EMR_HEADER, &Playback::ignored },
        { U_EMR_EOF, &Playback::ignored },
        { U_EMR_COMMENT, &Playback::ignored },
        { U_EMR_SETMAPPERFLAGS, &Playback::ignored },
        { U_EMR_SETMETARGN, &Playback::ignored },
        { U_EMR_SETBRUSHORGEX, &Playback::ignored },
        { U_EMR_SETCOLORADJUSTMENT, &Playback::ignored },
        { U_EMR_SETICMMODE, &Playback::ignored },
        { U_EMR_SETCOLORSPACE, &Playback::ignored },
        { U_EMR_DELETECOLORSPACE, &Playback::ignored },
        { U_EMR_SELECTPALETTE, &Playback::ignored },
        { U_EMR_REALIZEPALETTE, &Playback::ignored },
        { U_EMR_SETPALETTEENTRIES, &Playback::ignored },
        { U_EMR_RESIZEPALETTE, &Playback::ignored },
        { U_EMR_SETLAYOUT, &Playback::ignored },
        { U_EMR_SETMITERLIMIT, &Playback::ignored },
        { U_EMR_PIXELFORMAT, &Playback::ignored },
        { U_EMR_GLSRECORD, &Playback::ignored },
        { U_EMR_GLSBOUNDEDRECORD, &Playback::ignored },
        // Mapping and saved states.
        { U_EMR_SETMAPMODE, &Playback::setMapMode },
        { U_EMR_SETWINDOWEXTEX, &Playback::setExtent },
        { U_EMR_SETVIEWPORTEXTEX, &Playback::setExtent },
        { U_EMR_SETWINDOWORGEX, &Playback::setOrigin },
        { U_EMR_SETVIEWPORTORGEX, &Playback::setOrigin },
        { U_EMR_SCALEVIEWPORTEXTEX, &Playback::scaleExtent },
        { U_EMR_SCALEWINDOWEXTEX, &Playback::scaleExtent },
        { U_EMR_SETWORLDTRANSFORM, &Playback::worldTransform },
        { U_EMR_MODIFYWORLDTRANSFORM, &Playback::worldTransform },
        { U_EMR_SAVEDC, &Playback::saveDc },
        { U_EMR_RESTOREDC, &Playback::restoreDc },
        // Drawing modes and colours.
        { U_EMR_SETBKMODE, &Playback::setMode },
        { U_EMR_SETPOLYFILLMODE, &Playback::setMode },
        { U_EMR_SETROP2, &Playback::setMode },
        { U_EMR_SETSTRETCHBLTMODE, &Playback::setMode },
        { U_EMR_SETTEXTALIGN, &Playback::setMode },
        { U_EMR_SETARCDIRECTION, &Playback::setMode },
        { U_EMR_SETTEXTCOLOR, &Playback::setColor },
        { U_EMR_SETBKCOLOR, &Playback::setColor },
        // Objects.
        { U_EMR_CREATEPEN, &Playback::createPen },
        { U_EMR_EXTCREATEPEN, &Playback::extCreatePen },
        { U_EMR_CREATEBRUSHINDIRECT, &Playback::createBrush },
        { U_EMR_CREATEDIBPATTERNBRUSHPT, &Playback::createPatternBrush },
        { U_EMR_CREATEMONOBRUSH, &Playback::createPatternBrush },
        { U_EMR_EXTCREATEFONTINDIRECTW, &Playback::createFont },
        { U_EMR_CREATEPALETTE, &Playback::createOther },
        { U_EMR_CREATECOLORSPACE, &Playback::createOther },
        { U_EMR_CREATECOLORSPACEW, &Playback::createOther },
        { U_EMR_SELECTOBJECT, &Playback::selectObject },
        { U_EMR_DELETEOBJECT, &Playback::deleteObject },
        // Position and lines.
        { U_EMR_MOVETOEX, &Playback::moveTo },
        { U_EMR_LINETO, &Playback::lineTo },
        { U_EMR_POLYBEZIER, &Playback::poly },
        { U_EMR_POLYGON, &Playback::poly },
        { U_EMR_POLYLINE, &Playback::poly },
        { U_EMR_POLYBEZIERTO, &Playback::poly },
        { U_EMR_POLYLINETO, &Playback::poly },
        { U_EMR_POLYBEZIER16, &Playback::poly },
        { U_EMR_POLYGON16, &Playback::poly },
        { U_EMR_POLYLINE16, &Playback::poly },
        { U_EMR_POLYBEZIERTO16, &Playback::poly },
        { U_EMR_POLYLINETO16, &Playback::poly },
        { U_EMR_POLYPOLYLINE, &Playback::polyPoly },
        { U_EMR_POLYPOLYGON, &Playback::polyPoly },
        { U_EMR_POLYPOLYLINE16, &Playback::polyPoly },
        { U_EMR_POLYPOLYGON16, &Playback::polyPoly },
        { U_EMR_POLYDRAW, &Playback::polyDraw },
        { U_EMR_POLYDRAW16, &Playback::polyDraw },
        // Shapes.
        { U_EMR_RECTANGLE, &Playback::rectangle },
        { U_EMR_ELLIPSE, &Playback::rectangle },
        { U_EMR_ROUNDRECT, &Playback::roundRect },
        { U_EMR_ARC, &Playback::arc },
        { U_EMR_ARCTO, &Playback::arc },
        { U_EMR_CHORD, &Playback::arc },
        { U_EMR_PIE, &Playback::arc },
        { U_EMR_ANGLEARC, &Playback::angleArc },
        { U_EMR_SETPIXELV, &Playback::setPixel },
        { U_EMR_GRADIENTFILL, &Playback::gradientFill },
        // Paths.
        { U_EMR_BEGINPATH, &Playback::pathBracket },
        { U_EMR_ENDPATH, &Playback::pathBracket },
        { U_EMR_ABORTPATH, &Playback::pathBracket },
        { U_EMR_CLOSEFIGURE, &Playback::pathBracket },
        { U_EMR_FLATTENPATH, &Playback::reshapePath },
        { U_EMR_WIDENPATH, &Playback::reshapePath },
        { U_EMR_FILLPATH, &Playback::drawPath },
        { U_EMR_STROKEPATH, &Playback::drawPath },
        { U_EMR_STROKEANDFILLPATH, &Playback::drawPath },
        { U_EMR_SELECTCLIPPATH, &Playback::selectClipPath },
        // Clipping.
        { U_EMR_INTERSECTCLIPRECT, &Playback::clipRect },
        { U_EMR_EXCLUDECLIPRECT, &Playback::clipRect },
        { U_EMR_OFFSETCLIPRGN, &Playback::offsetClip },
        { U_EMR_EXTSELECTCLIPRGN, &Playback::selectClipRegion },
        // Regions drawn.
        { U_EMR_FILLRGN, &Playback::drawRegion },
        { U_EMR_PAINTRGN, &Playback::drawRegion },
        { U_EMR_FRAMERGN, &Playback::drawRegion },
        { U_EMR_INVERTRGN, &Playback::drawRegion },
        // Text.
        { U_EMR_EXTTEXTOUTW, &Playback::extTextOut },
        { U_EMR_EXTTEXTOUTA, &Playback::extTextOut },
        { U_EMR_SMALLTEXTOUT, &Playback::smallTextOut },
        { U_EMR_POLYTEXTOUTW, &Playback::polyTextOut },
        { U_EMR_POLYTEXTOUTA, &Playback::polyTextOut },
        // Pictures.
        { U_EMR_BITBLT, &Playback::blt },
        { U_EMR_STRETCHBLT, &Playback::blt },
        { U_EMR_ALPHABLEND, &Playback::blt },
        { U_EMR_TRANSPARENTBLT, &Playback::blt },
        { U_EMR_MASKBLT, &Playback::blt },
        { U_EMR_STRETCHDIBITS, &Playback::dibits },
        { U_EMR_SETDIBITSTODEVICE, &Playback::dibits },
    };
    // All handlers start null.
    HandlerTable table;
    for (const Entry& e : entries)
        table.byType[e.type] = e.handler;
    return table;
}

Playback::Result Playback::record(quint32 type, const Bytes& r)
{
    // Built once, at compile time.
    static constexpr HandlerTable table = handlerTable();
    const Handler handler = type < kRecordTypes ? table.byType[type] : nullptr;
    return handler ? (this->*handler)(type, r) : Result::Unknown;
}

// ---- Shared steps -------------------------------------------------------------------

void Playback::store(quint32 index, const Object& o)
{
    // Callers keep index below kMaxObjects, so the table stays bounded.
    if (m_objects.size() <= index)
        m_objects.resize(index + 1);
    m_objects[index] = o;
}

Object Playback::objectAt(quint32 index) const
{
    // Stock objects are never stored; their index carries the stock bit.
    if (index & U_STOCK_OBJECT)
        return stockObject(index);
    return index < m_objects.size() ? m_objects[index] : Object();
}

Qt::FillRule Playback::fillRule() const
{
    return m_dc.polyFill == U_WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

QPainterPath Playback::takePath()
{
    // Copied out and then cleared, so the path can be used only once.
    QPainterPath path = m_path;
    m_pathValid = false;
    m_path = QPainterPath();
    return path;
}

void Playback::fillRect(const QRectF& logicalRect, const QBrush& brush)
{
    QPainterPath path;
    path.addRect(logicalRect.normalized());
    fillWith(path, brush);
}

// ---- Mapping and saved states -------------------------------------------------------

Playback::Result Playback::ignored(quint32, const Bytes&)
{
    // Records that draw nothing here still count as played.
    return Result::Played;
}

Playback::Result Playback::setMapMode(quint32, const Bytes& r)
{
    // u32 reads 0 from a short record, so has() tells a real mode from a missing one.
    const quint32 mode = r.u32(8);
    if (!r.has(8, 4) || mode < U_MM_TEXT || mode > U_MM_ANISOTROPIC)
        return Result::Malformed;
    m_dc.mapMode = int(mode);
    return Result::Played;
}

Playback::Result Playback::setExtent(quint32 type, const Bytes& r)
{
    U_SIZEL size;
    if (!r.read(8, size))
        return Result::Malformed;
    // A zero extent would divide by zero in mapping(), so it is refused and the old extent kept.
    if (size.cx == 0 || size.cy == 0)
        return Result::Malformed;
    (type == U_EMR_SETWINDOWEXTEX ? m_dc.windowExt : m_dc.viewportExt) = QSizeF(size.cx, size.cy);
    return Result::Played;
}

Playback::Result Playback::setOrigin(quint32 type, const Bytes& r)
{
    U_POINTL p;
    if (!r.read(8, p))
        return Result::Malformed;
    (type == U_EMR_SETWINDOWORGEX ? m_dc.windowOrg : m_dc.viewportOrg) = QPointF(p.x, p.y);
    return Result::Played;
}

Playback::Result Playback::scaleExtent(quint32 type, const Bytes& r)
{
    qint32 v[4];
    // Four values: x numerator, x denominator, y numerator, y denominator; a width of 100 scaled
    // by 3 / 2 becomes 150.
    if (!r.read(8, v) || v[1] == 0 || v[3] == 0)
        return Result::Malformed;
    QSizeF& ext = type == U_EMR_SCALEWINDOWEXTEX ? m_dc.windowExt : m_dc.viewportExt;
    const QSizeF scaled(ext.width() * v[0] / v[1], ext.height() * v[2] / v[3]);
    // A zero numerator would give a zero extent, refused like in setExtent.
    if (scaled.width() == 0 || scaled.height() == 0)
        return Result::Malformed;
    ext = scaled;
    return Result::Played;
}

Playback::Result Playback::worldTransform(quint32 type, const Bytes& r)
{
    // Setting the transform is modifying it by replacement (mode 4).
    constexpr quint32 kReplace = 4;
    U_XFORM x;
    if (!r.read(8, x))
        return Result::Malformed;
    // Setting the transform behaves as modifying it by replacement; modifying reads its mode after
    // the matrix.
    quint32 mode = type == U_EMR_SETWORLDTRANSFORM ? kReplace : 0;
    if (type == U_EMR_MODIFYWORLDTRANSFORM && !r.read(8 + sizeof(U_XFORM), mode))
        return Result::Malformed;
    const QTransform t(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy);
    // The matrix must be finite and invertible, except in identity mode, which does not use it.
    if (mode != U_MWT_IDENTITY
        && (!finite(x.eM11) || !finite(x.eM12) || !finite(x.eM21) || !finite(x.eM22) || !finite(x.eDx) || !finite(x.eDy)
            || qFuzzyIsNull(t.determinant())))
        return Result::Malformed;
    switch (mode) {
    case U_MWT_IDENTITY:
        m_dc.world = QTransform();
        break;
    case U_MWT_LEFTMULTIPLY:
        // Left-multiplying applies the new transform before the current world transform.
        m_dc.world = t * m_dc.world;
        break;
    case U_MWT_RIGHTMULTIPLY:
        m_dc.world = m_dc.world * t;
        break;
    case kReplace:
        m_dc.world = t;
        break;
    default:
        return Result::Malformed;
    }
    return Result::Played;
}

Playback::Result Playback::saveDc(quint32, const Bytes&)
{
    // Saved states are capped at kMaxSavedStates; further saves are malformed and change nothing.
    if (int(m_saved.size()) >= kMaxSavedStates)
        return Result::Malformed;
    m_saved.push_back(m_dc);
    return Result::Played;
}

Playback::Result Playback::restoreDc(quint32, const Bytes& r)
{
    qint32 n = 0;
    if (!r.read(8, n))
        return Result::Malformed;
    // A negative number counts back from the most recent state (-1 is the last), a positive one is
    // the 1-based position: with three saved, -1 and 3 both restore index 2.
    qint64 index = n < 0 ? qint64(m_saved.size()) + n : qint64(n) - 1;
    if (index < 0 || index >= qint64(m_saved.size()))
        return Result::Malformed;
    const bool inPath = m_inPath;
    m_dc = m_saved[size_t(index)];
    // The restored state and all saved after it leave the stack.
    m_saved.resize(size_t(index));
    m_inPath = inPath;
    // The restored clip may differ from the painter's.
    m_clipApplied = false;
    return Result::Played;
}

// ---- Drawing modes and colours --------------------------------------------------------

Playback::Result Playback::setMode(quint32 type, const Bytes& r)
{
    if (!r.has(8, 4))
        return Result::Malformed;
    const quint32 v = r.u32(8);
    switch (type) {
    case U_EMR_SETBKMODE:
        // Any value other than transparent counts as opaque.
        m_dc.bkMode = int(v) == U_TRANSPARENT ? U_TRANSPARENT : U_OPAQUE;
        break;
    case U_EMR_SETPOLYFILLMODE:
        m_dc.polyFill = v == U_WINDING ? U_WINDING : U_ALTERNATE;
        break;
    case U_EMR_SETROP2:
        // Kept as given; makePen and makeBrush act on the few modes they know.
        m_dc.rop2 = int(v);
        break;
    case U_EMR_SETSTRETCHBLTMODE:
        m_dc.stretchMode = int(v);
        break;
    case U_EMR_SETTEXTALIGN:
        m_dc.textAlign = v;
        break;
    case U_EMR_SETARCDIRECTION:
        m_dc.arcDirection = v == U_AD_CLOCKWISE ? U_AD_CLOCKWISE : U_AD_COUNTERCLOCKWISE;
        break;
    default:
        break;
    }
    return Result::Played;
}

Playback::Result Playback::setColor(quint32 type, const Bytes& r)
{
    U_COLORREF c;
    if (!r.read(8, c))
        return Result::Malformed;
    (type == U_EMR_SETTEXTCOLOR ? m_dc.textColor : m_dc.bkColor) = fromColorRef(c);
    return Result::Played;
}

// ---- Objects ------------------------------------------------------------------------

Playback::Result Playback::createPen(quint32, const Bytes& r)
{
    U_EMRCREATEPEN rec;
    // The record must hold the whole structure and name a handle below kMaxObjects.
    if (!r.read(0, rec) || rec.ihPen >= kMaxObjects)
        return Result::Malformed;
    Object o;
    o.kind = Object::Pen;
    const uint32_t style = rec.lopn.lopnStyle & U_PS_STYLE_MASK;
    o.pen.null = style == U_PS_NULL;
    o.pen.color = fromColorRef(rec.lopn.lopnColor);
    // Only the x of the width is used; zero or negative makes a cosmetic one-pixel pen.
    o.pen.width = rec.lopn.lopnWidth.x;
    o.pen.cosmetic = rec.lopn.lopnWidth.x <= 0;
    o.pen.style = dashOf(style);
    store(rec.ihPen, o);
    return Result::Played;
}

Playback::Result Playback::extCreatePen(quint32, const Bytes& r)
{
    U_EMREXTCREATEPEN rec;
    // The fixed part ends where the style entries begin; only that part is copied, since the
    // entries follow in the record.
    const quint64 fixed = offsetof(U_EMREXTCREATEPEN, elp) + offsetof(U_EXTLOGPEN, elpStyleEntry);
    if (!r.has(0, fixed))
        return Result::Malformed;
    std::memcpy(&rec, r.data, fixed);
    if (rec.ihPen >= kMaxObjects)
        return Result::Malformed;
    const U_EXTLOGPEN& elp = rec.elp;
    const quint64 entries = elp.elpNumEntries;
    // At most 64 style entries, and all must be present in the record.
    if (entries > 64 || !r.has(fixed, entries * 4))
        return Result::Malformed;
    Object o;
    o.kind = Object::Pen;
    const uint32_t style = elp.elpPenStyle & U_PS_STYLE_MASK;
    const bool geometric = (elp.elpPenStyle & U_PS_TYPE_MASK) == U_PS_GEOMETRIC;
    // A null style or a null brush makes a pen that draws nothing.
    o.pen.null = style == U_PS_NULL || elp.elpBrushStyle == U_BS_NULL;
    o.pen.color = fromColorRef(elp.elpColor);
    // Geometric pens have a width in logical units; cosmetic pens are one device pixel.
    o.pen.width = geometric ? double(elp.elpWidth) : 0.0;
    o.pen.cosmetic = !geometric;
    o.pen.cap = capOf(elp.elpPenStyle);
    o.pen.join = joinOf(elp.elpPenStyle);
    o.pen.style = dashOf(style);
    if (style == U_PS_USERSTYLE) {
        o.pen.style = Qt::CustomDashLine;
        for (quint64 i = 0; i < entries; ++i)
            o.pen.dashes << qreal(r.u32(fixed + i * 4));
    }
    store(rec.ihPen, o);
    return Result::Played;
}

Playback::Result Playback::createBrush(quint32, const Bytes& r)
{
    U_EMRCREATEBRUSHINDIRECT rec;
    if (!r.read(0, rec) || rec.ihBrush >= kMaxObjects)
        return Result::Malformed;
    Object o;
    o.kind = Object::Brush;
    o.brush.color = fromColorRef(rec.lb.lbColor);
    // Hatched brushes keep their colour for the lines; any other style is solid.
    if (rec.lb.lbStyle == U_BS_NULL)
        o.brush.null = true;
    else if (rec.lb.lbStyle == U_BS_HATCHED)
        o.brush.hatch = int(rec.lb.lbHatch);
    store(rec.ihBrush, o);
    return Result::Played;
}

Playback::Result Playback::createPatternBrush(quint32, const Bytes& r)
{
    U_EMRCREATEDIBPATTERNBRUSHPT rec;
    if (!r.read(0, rec) || rec.ihBrush >= kMaxObjects)
        return Result::Malformed;
    Object o;
    o.kind = Object::Brush;
    // Both pattern-brush types are read with this layout; a bitmap that cannot be decoded leaves a
    // plain grey brush.
    o.brush.pattern = decodeDib(r, rec.offBmi, rec.cbBmi, rec.offBits, rec.cbBits, false);
    if (o.brush.pattern.isNull())
        o.brush.color = Qt::gray;
    store(rec.ihBrush, o);
    return Result::Played;
}

Playback::Result Playback::createFont(quint32, const Bytes& r)
{
    quint32 index = 0;
    U_LOGFONT lf;
    // The handle is at offset 8 and the LOGFONT at 12.
    if (!r.read(8, index) || !r.read(12, lf) || index >= kMaxObjects)
        return Result::Malformed;
    Object o;
    o.kind = Object::Font;
    QString face;
    // The face name ends at its first zero or at the field's end.
    for (int i = 0; i < U_LF_FACESIZE && lf.lfFaceName[i]; ++i)
        face.append(QChar(lf.lfFaceName[i]));
    o.font.face = face;
    // The most negative height is taken as zero, which text() draws at its default size.
    o.font.height = lf.lfHeight == std::numeric_limits<int32_t>::min() ? 0 : lf.lfHeight;
    o.font.width = std::abs(double(lf.lfWidth));
    o.font.escapement = lf.lfEscapement % 3600;
    o.font.weight = lf.lfWeight;
    o.font.italic = lf.lfItalic;
    o.font.underline = lf.lfUnderline;
    o.font.strikeOut = lf.lfStrikeOut;
    store(index, o);
    return Result::Played;
}

// Palettes and colour spaces take a slot in the table and draw nothing.
Playback::Result Playback::createOther(quint32, const Bytes& r)
{
    quint32 index = 0;
    if (!r.read(8, index) || index >= kMaxObjects)
        return Result::Malformed;
    // The slot is taken so a later select of it is a no-op rather than a stale object.
    store(index, Object { Object::Other, {}, {}, {} });
    return Result::Played;
}

Playback::Result Playback::selectObject(quint32, const Bytes& r)
{
    quint32 index = 0;
    if (!r.read(8, index))
        return Result::Malformed;
    // An index that names nothing changes nothing.
    select(index);
    return Result::Played;
}

Playback::Result Playback::deleteObject(quint32, const Bytes& r)
{
    quint32 index = 0;
    if (!r.read(8, index))
        return Result::Malformed;
    // Stock objects and indexes beyond the table are left alone; a deleted slot becomes empty.
    if (!(index & U_STOCK_OBJECT) && index < m_objects.size())
        m_objects[index] = Object();
    return Result::Played;
}

// ---- Position and lines ---------------------------------------------------------------

Playback::Result Playback::moveTo(quint32, const Bytes& r)
{
    U_POINTL p;
    if (!r.read(8, p))
        return Result::Malformed;
    m_dc.currentPos = QPointF(p.x, p.y);
    // In a path bracket a move starts a new figure.
    if (m_inPath)
        m_path.moveTo(m_dc.currentPos);
    return Result::Played;
}

Playback::Result Playback::lineTo(quint32, const Bytes& r)
{
    U_POINTL p;
    if (!r.read(8, p))
        return Result::Malformed;
    const QPointF to(p.x, p.y);
    if (m_inPath) {
        ensureFigure();
        m_path.lineTo(to);
    } else {
        // Outside a path a line is stroked at once with the current pen.
        QPainterPath line(m_dc.currentPos);
        line.lineTo(to);
        shape(line, false, true);
    }
    m_dc.currentPos = to;
    return Result::Played;
}

// Adds what follows the first point of path to the open figure instead of
// starting a new one.
void Playback::continueFigure(const QPainterPath& path)
{
    // Element 0, the start point, is skipped; lines are appended as they are and each curve takes
    // its two data elements with it.
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::LineToElement)
            m_path.lineTo(e);
        else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            m_path.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        }
    }
}

Playback::Result Playback::poly(quint32 type, const Bytes& r)
{
    // The point count sits after the record header and bounds (offset 24), the points after it.
    const quint32 count = r.u32(24);
    if (!r.has(24, 4))
        return Result::Malformed;
    std::vector<QPointF> pts;
    // The 16-bit variants follow in the same order as the 32-bit ones, so base maps each back to
    // its 32-bit type.
    const bool small = type >= U_EMR_POLYBEZIER16;
    if (!readPoints(r, 28, count, small, pts))
        return Result::Malformed;
    const quint32 base = small ? type - U_EMR_POLYBEZIER16 + U_EMR_POLYBEZIER : type;
    QPainterPath path;
    // The "to" variants start at the current position and use every point; the others start at
    // their first point.
    const bool to = base == U_EMR_POLYBEZIERTO || base == U_EMR_POLYLINETO;
    if (pts.empty())
        return Result::Played;
    size_t first = 0;
    if (to) {
        if (m_inPath) {
            ensureFigure();
            path = QPainterPath();
        }
        path.moveTo(m_dc.currentPos);
    } else {
        path.moveTo(pts[0]);
        first = 1;
    }
    // Curves take their points three at a time; points left over at the end are dropped.
    if (base == U_EMR_POLYBEZIER || base == U_EMR_POLYBEZIERTO) {
        for (size_t i = first; i + 2 < pts.size() + 0 && i + 2 <= pts.size() - 1; i += 3)
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    } else {
        for (size_t i = first; i < pts.size(); ++i)
            path.lineTo(pts[i]);
    }
    // Only polygons are closed and filled, with the context's fill rule.
    if (base == U_EMR_POLYGON) {
        path.closeSubpath();
        path.setFillRule(fillRule());
    }
    // The "to" variants leave the current position at the last point drawn.
    if (to)
        m_dc.currentPos = path.currentPosition();
    if (m_inPath) {
        if (to)
            continueFigure(path);
        else
            m_path.addPath(path);
        return Result::Played;
    }
    shape(path, base == U_EMR_POLYGON, true);
    return Result::Played;
}

Playback::Result Playback::polyPoly(quint32 type, const Bytes& r)
{
    // The number of polygons and the total of points, then a count per polygon, then the points.
    const quint64 polys = r.u32(24);
    const quint64 total = r.u32(28);
    if (!r.has(24, 8) || polys > r.size / 4 || !r.has(32, polys * 4))
        return Result::Malformed;
    const bool small = type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
    std::vector<QPointF> pts;
    if (!readPoints(r, 32 + polys * 4, total, small, pts))
        return Result::Malformed;
    const bool closed = type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16;
    QPainterPath path;
    path.setFillRule(fillRule());
    quint64 at = 0;
    for (quint64 k = 0; k < polys; ++k) {
        const quint64 n = r.u32(32 + k * 4);
        // Each polygon's count must fit in the points left, or the record is malformed.
        if (n > total - at)
            return Result::Malformed;
        // Empty polygons are skipped.
        if (n > 0) {
            path.moveTo(pts[size_t(at)]);
            for (quint64 i = 1; i < n; ++i)
                path.lineTo(pts[size_t(at + i)]);
            if (closed)
                path.closeSubpath();
        }
        at += n;
    }
    shape(path, closed, true);
    return Result::Played;
}

Playback::Result Playback::polyDraw(quint32 type, const Bytes& r)
{
    const quint64 count = r.u32(24);
    if (!r.has(24, 4))
        return Result::Malformed;
    std::vector<QPointF> pts;
    const bool small = type == U_EMR_POLYDRAW16;
    if (!readPoints(r, 28, count, small, pts))
        return Result::Malformed;
    // The point types follow the points, one byte each.
    const quint64 typesAt = 28 + count * (small ? sizeof(U_POINT16) : sizeof(U_POINTL));
    if (!r.has(typesAt, count))
        return Result::Malformed;
    QPainterPath path(m_dc.currentPos);
    for (quint64 i = 0; i < count; ++i) {
        const uchar t = uchar(r.data[typesAt + i]);
        // The close-figure flag is separate from the kind of point.
        switch (t & ~U_PT_CLOSEFIGURE) {
        case U_PT_MOVETO:
            path.moveTo(pts[size_t(i)]);
            break;
        case U_PT_LINETO:
            path.lineTo(pts[size_t(i)]);
            break;
        case U_PT_BEZIERTO:
            // A curve takes three points; with fewer left the point is ignored.
            if (i + 2 < count) {
                path.cubicTo(pts[size_t(i)], pts[size_t(i + 1)], pts[size_t(i + 2)]);
                i += 2;
            }
            break;
        default:
            break;
        }
        if (t & U_PT_CLOSEFIGURE)
            path.closeSubpath();
    }
    m_dc.currentPos = path.currentPosition();
    shape(path, false, true);
    return Result::Played;
}

// ---- Shapes -----------------------------------------------------------------------

Playback::Result Playback::rectangle(quint32 type, const Bytes& r)
{
    U_RECTL box;
    if (!r.read(8, box))
        return Result::Malformed;
    QPainterPath path;
    const QRectF rect = rectOf(box).normalized();
    // An ellipse uses the same box as a rectangle record.
    if (type == U_EMR_RECTANGLE)
        path.addRect(rect);
    else
        path.addEllipse(rect);
    shape(path, true, true);
    return Result::Played;
}

Playback::Result Playback::roundRect(quint32, const Bytes& r)
{
    U_RECTL box;
    U_SIZEL corner;
    if (!r.read(8, box) || !r.read(24, corner))
        return Result::Malformed;
    QPainterPath path;
    // The corner size is the width and height of the corner ellipse, so the radii are half of it.
    path.addRoundedRect(rectOf(box).normalized(), std::abs(corner.cx) / 2.0, std::abs(corner.cy) / 2.0);
    shape(path, true, true);
    return Result::Played;
}

Playback::Result Playback::arc(quint32 type, const Bytes& r)
{
    U_RECTL box;
    U_POINTL start, end;
    if (!r.read(8, box) || !r.read(24, start) || !r.read(32, end))
        return Result::Malformed;
    // Chords and pies are filled; arcs are only stroked.
    const int kind = type == U_EMR_CHORD ? 1 : type == U_EMR_PIE ? 2 : 0;
    QPainterPath arc = arcPath(rectOf(box), QPointF(start.x, start.y), QPointF(end.x, end.y), kind);
    if (arc.isEmpty())
        return Result::Played;
    if (type != U_EMR_ARCTO) {
        shape(arc, kind != 0, true);
        return Result::Played;
    }
    // ARCTO draws a line from the current position to the arc's start and leaves the current
    // position at the arc's end.
    QPainterPath path(m_dc.currentPos);
    path.lineTo(arc.elementAt(0));
    path.connectPath(arc);
    m_dc.currentPos = arc.currentPosition();
    if (m_inPath) {
        ensureFigure();
        m_path.connectPath(arc);
        return Result::Played;
    }
    shape(path, false, true);
    return Result::Played;
}

Playback::Result Playback::angleArc(quint32, const Bytes& r)
{
    U_POINTL center;
    quint32 radius = 0;
    float startAngle = 0, sweep = 0;
    // The angles must be finite and the radius at most 2^30, so the box stays within double
    // precision.
    if (!r.read(8, center) || !r.read(16, radius) || !r.read(20, startAngle) || !r.read(24, sweep)
        || !finite(startAngle) || !finite(sweep) || radius > (1u << 30))
        return Result::Malformed;
    const QRectF box(center.x - double(radius), center.y - double(radius), 2.0 * radius, 2.0 * radius);
    QPainterPath path(m_dc.currentPos);
    QPainterPath arc;
    arc.arcMoveTo(box, startAngle);
    path.lineTo(arc.currentPosition());
    // The sweep is held within ten turns either way.
    path.arcTo(box, startAngle, qBound(-3600.0f, sweep, 3600.0f));
    m_dc.currentPos = path.currentPosition();
    shape(path, false, true);
    return Result::Played;
}

Playback::Result Playback::setPixel(quint32, const Bytes& r)
{
    U_POINTL p;
    U_COLORREF c;
    if (!r.read(8, p) || !r.read(16, c))
        return Result::Malformed;
    // The pixel is one reference-device pixel at the floor of the mapped point.
    const QPointF device = logicalToDevice().map(QPointF(p.x, p.y));
    fillDeviceRegion(QRegion(QRect(qFloor(device.x()), qFloor(device.y()), 1, 1)), fromColorRef(c));
    return Result::Played;
}

Playback::Result Playback::gradientFill(quint32, const Bytes& r)
{
    U_EMRGRADIENTFILL rec;
    if (!r.read(0, rec))
        return Result::Malformed;
    // The header, then the vertices, then the gradient objects: 12 bytes per triangle (three
    // indexes), 8 per rectangle (two).
    const quint64 vertices = rec.nTriVert;
    const quint64 objects = rec.nGradObj;
    const quint64 vertAt = sizeof(U_EMRGRADIENTFILL);
    // Counts are checked by division before being multiplied, so the sizes cannot overflow.
    if (vertices > r.size / sizeof(U_TRIVERTEX) || !r.has(vertAt, vertices * sizeof(U_TRIVERTEX)))
        return Result::Malformed;
    const quint64 objAt = vertAt + vertices * sizeof(U_TRIVERTEX);
    const bool triangles = rec.ulMode == U_GRADIENT_FILL_TRIANGLE;
    const quint64 objSize = triangles ? 12 : 8;
    if (objects > r.size / objSize || !r.has(objAt, objects * objSize))
        return Result::Malformed;
    // A vertex index beyond the vertices read skips the object it belongs to.
    auto vertex = [&](quint32 i, U_TRIVERTEX& v) {
        return i < vertices && r.read(vertAt + quint64(i) * sizeof(U_TRIVERTEX), v);
    };
    // Vertex colours are 16 bits per channel; the high byte is kept.
    auto color = [](const U_TRIVERTEX& v) { return QColor(v.Red >> 8, v.Green >> 8, v.Blue >> 8); };
    for (quint64 k = 0; k < objects; ++k) {
        if (triangles) {
            U_TRIVERTEX a, b, c;
            if (!vertex(r.u32(objAt + k * 12), a) || !vertex(r.u32(objAt + k * 12 + 4), b)
                || !vertex(r.u32(objAt + k * 12 + 8), c))
                continue;
            QPainterPath tri(QPointF(a.x, a.y));
            tri.lineTo(b.x, b.y);
            tri.lineTo(c.x, c.y);
            tri.closeSubpath();
            const QColor ca = color(a), cb = color(b), cc = color(c);
            // A triangle is filled flat with the average of its three vertex colours: red, green
            // and blue vertices give (85, 85, 85).
            fillWith(tri,
                QColor((ca.red() + cb.red() + cc.red()) / 3, (ca.green() + cb.green() + cc.green()) / 3,
                    (ca.blue() + cb.blue() + cc.blue()) / 3));
        } else {
            U_TRIVERTEX a, b;
            if (!vertex(r.u32(objAt + k * 8), a) || !vertex(r.u32(objAt + k * 8 + 4), b))
                continue;
            // Rectangles get a linear gradient from the first corner's colour to the second's,
            // vertical or horizontal as the mode says.
            QLinearGradient g(
                QPointF(a.x, a.y), rec.ulMode == U_GRADIENT_FILL_RECT_V ? QPointF(a.x, b.y) : QPointF(b.x, a.y));
            g.setColorAt(0, color(a));
            g.setColorAt(1, color(b));
            fillRect(QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)), QBrush(g));
        }
    }
    return Result::Played;
}

// ---- Paths ------------------------------------------------------------------------

Playback::Result Playback::pathBracket(quint32 type, const Bytes&)
{
    switch (type) {
    case U_EMR_BEGINPATH:
        // A new path starts at the current position; any finished path not yet used is dropped.
        m_inPath = true;
        m_path = QPainterPath();
        m_path.moveTo(m_dc.currentPos);
        m_pathValid = false;
        break;
    case U_EMR_ENDPATH:
        // Ending the bracket makes the path usable by the reshape, draw and clip-path records.
        m_inPath = false;
        m_pathValid = true;
        break;
    case U_EMR_ABORTPATH:
        m_inPath = false;
        m_pathValid = false;
        m_path = QPainterPath();
        break;
    case U_EMR_CLOSEFIGURE:
        // Closing a figure outside a bracket does nothing.
        if (m_inPath)
            m_path.closeSubpath();
        break;
    default:
        break;
    }
    return Result::Played;
}

Playback::Result Playback::reshapePath(quint32 type, const Bytes&)
{
    // Only a finished path can be reshaped.
    if (!m_pathValid)
        return Result::Played;
    if (type == U_EMR_FLATTENPATH) {
        QPainterPath flat;
        // Flattening keeps every figure and turns curves into polygons.
        for (const QPolygonF& poly : m_path.toSubpathPolygons())
            flat.addPolygon(poly);
        m_path = flat;
    } else {
        QPainterPathStroker stroker;
        // Widening replaces the path with the outline of a stroke at the pen's logical width, at
        // least 1.
        stroker.setWidth(qMax(1.0, m_dc.pen.width));
        m_path = stroker.createStroke(m_path);
    }
    return Result::Played;
}

Playback::Result Playback::drawPath(quint32 type, const Bytes&)
{
    // Nothing is drawn from an unfinished or already used path.
    if (!m_pathValid || m_inPath)
        return Result::Played;
    QPainterPath path = takePath();
    path.setFillRule(fillRule());
    // FILLPATH fills, STROKEPATH strokes, STROKEANDFILLPATH does both.
    shape(path, type != U_EMR_STROKEPATH, type != U_EMR_FILLPATH);
    return Result::Played;
}

Playback::Result Playback::selectClipPath(quint32, const Bytes& r)
{
    if (!r.has(8, 4))
        return Result::Malformed;
    // Without a finished path the clip stays as it was.
    if (!m_pathValid)
        return Result::Played;
    // The path, with the context's fill rule, becomes device pixels and is combined by the
    // record's mode.
    combineClip(deviceRegionOf(takePath(), fillRule()), r.u32(8));
    return Result::Played;
}

// ---- Clipping ---------------------------------------------------------------------

Playback::Result Playback::clipRect(quint32 type, const Bytes& r)
{
    U_RECTL box;
    if (!r.read(8, box))
        return Result::Malformed;
    QPainterPath path;
    path.addRect(rectOf(box).normalized());
    // Intersecting narrows the clip to the rectangle; excluding cuts the rectangle out of it.
    combineClip(deviceRegionOf(path, Qt::OddEvenFill), type == U_EMR_INTERSECTCLIPRECT ? U_RGN_AND : U_RGN_DIFF);
    return Result::Played;
}

Playback::Result Playback::offsetClip(quint32, const Bytes& r)
{
    U_POINTL p;
    if (!r.read(8, p))
        return Result::Malformed;
    // Without a clip there is nothing to move.
    if (m_dc.clip) {
        const QTransform t = logicalToDevice();
        // The logical offset becomes a device vector; mapping the origin too cancels any
        // translation.
        const QPointF d = t.map(QPointF(p.x, p.y)) - t.map(QPointF(0, 0));
        // Offsets of 1e8 pixels or more are ignored, keeping the rounded values within int.
        if (std::abs(d.x()) < 1e8 && std::abs(d.y()) < 1e8) {
            m_dc.clip = m_dc.clip->translated(qRound(d.x()), qRound(d.y()));
            m_clipApplied = false;
        }
    }
    return Result::Played;
}

Playback::Result Playback::selectClipRegion(quint32, const Bytes& r)
{
    // The region's byte count, then the combine mode, then the region data from offset 16.
    const quint64 cb = r.u32(8);
    const quint32 mode = r.u32(12);
    if (!r.has(8, 8))
        return Result::Malformed;
    // No region data with the copy mode removes the clip; with any other mode it is malformed.
    if (cb == 0) {
        if (mode != U_RGN_COPY)
            return Result::Malformed;
        m_dc.clip.reset();
        m_clipApplied = false;
        return Result::Played;
    }
    const Bytes data = r.sub(16, cb);
    QRegion region;
    if (!data.data || !readRegion(data, region))
        return Result::Malformed;
    combineClip(region, mode);
    return Result::Played;
}

// ---- Regions drawn ----------------------------------------------------------------

Playback::Result Playback::drawRegion(quint32 type, const Bytes& r)
{
    // The byte count of the region follows the record header and bounds.
    const quint64 cb = r.u32(24);
    if (!r.has(24, 4))
        return Result::Malformed;
    quint64 at = 28;
    quint32 brushIndex = 0;
    U_SIZEL stroke { 1, 1 };
    // Filling and framing name a brush; framing also has a stroke size; the region follows them.
    if (type == U_EMR_FILLRGN || type == U_EMR_FRAMERGN) {
        if (!r.read(28, brushIndex))
            return Result::Malformed;
        at = 32;
    }
    if (type == U_EMR_FRAMERGN) {
        if (!r.read(32, stroke))
            return Result::Malformed;
        at = 40;
    }
    const Bytes data = r.sub(at, cb);
    QRegion region;
    if (!data.data || !readRegion(data, region))
        return Result::Malformed;
    // Inverting is read for its validity but draws nothing.
    if (type == U_EMR_INVERTRGN)
        return Result::Played;
    BrushObj brush = m_dc.brush;
    // Painting uses the current brush; the others use the named one and draw nothing unless it is
    // a brush.
    if (type != U_EMR_PAINTRGN) {
        const Object o = objectAt(brushIndex);
        if (o.kind != Object::Brush)
            return Result::Played;
        brush = o.brush;
    }
    QPainterPath path;
    path.addRegion(region);
    if (type == U_EMR_FRAMERGN) {
        QPainterPathStroker stroker;
        // The stroke is twice the larger frame size and is cut back to the region, so the frame
        // lies inside: a size of 2 strokes 4 wide and keeps the inner 2.
        stroker.setWidth(qMax(1, qMax(std::abs(stroke.cx), std::abs(stroke.cy))) * 2.0);
        path = stroker.createStroke(path).intersected(path);
    }
    fillWith(path, makeBrush(brush));
    return Result::Played;
}

// ---- Text -------------------------------------------------------------------------

Playback::Result Playback::extTextOut(quint32 type, const Bytes& r)
{
    quint32 graphicsMode = 0;
    U_EMRTEXT et;
    // The graphics mode is at offset 24 and the EMRTEXT at 36.
    if (!r.read(24, graphicsMode) || !r.read(36, et))
        return Result::Malformed;
    quint64 at = 36 + sizeof(U_EMRTEXT);
    std::optional<QRectF> rect;
    // Unless ETO_NO_RECT is set, a rectangle follows the EMRTEXT; an empty or inverted one is read
    // but not used.
    if (!(et.fOptions & U_ETO_NO_RECT)) {
        U_RECTL rc;
        if (!r.read(at, rc))
            return Result::Malformed;
        if (rc.right > rc.left && rc.bottom > rc.top)
            rect = rectOf(rc);
        at += sizeof(U_RECTL);
    }
    quint32 offDx = 0;
    if (!r.read(at, offDx))
        return Result::Malformed;
    const quint64 n = et.nChars;
    QString string;
    // offString counts from the start of the record.
    if (!readString(r, et.offString, n, type == U_EMR_EXTTEXTOUTW, string))
        return Result::Malformed;
    // The advances: one per character, or a pair (x, y) with ETO_PDY.
    std::vector<double> dx, dy;
    const bool pdy = et.fOptions & U_ETO_PDY;
    const quint64 entries = pdy ? n * 2 : n;
    // Advances are used only when every one is in the record; otherwise the font's own advances
    // place the characters.
    if (offDx != 0 && n > 0 && r.has(offDx, entries * 4)) {
        dx.resize(size_t(n));
        if (pdy)
            dy.resize(size_t(n));
        for (quint64 i = 0; i < n; ++i) {
            qint32 v = 0;
            r.read(offDx + (pdy ? i * 8 : i * 4), v);
            dx[size_t(i)] = v;
            if (pdy) {
                r.read(offDx + i * 8 + 4, v);
                dy[size_t(i)] = v;
            }
        }
    }
    // Text without characters still draws its opaque rectangle.
    if (n == 0 && !rect)
        return Result::Played;
    text(QPointF(et.ptlReference.x, et.ptlReference.y), string, dx, dy, et.fOptions, rect,
        graphicsMode == U_GM_ADVANCED);
    return Result::Played;
}

Playback::Result Playback::smallTextOut(quint32, const Bytes& r)
{
    U_EMRSMALLTEXTOUT rec;
    if (!r.read(0, rec))
        return Result::Malformed;
    quint64 at = sizeof(U_EMRSMALLTEXTOUT);
    if (!(rec.fuOptions & U_ETO_NO_RECT)) {
        // Its clipping rectangle is not applied: the text is drawn whole.
        U_RECTL rc;
        if (!r.read(at, rc))
            return Result::Malformed;
        at += sizeof(U_RECTL);
    }
    QString string;
    // ETO_SMALL_CHARS marks 8-bit characters; otherwise they are UTF-16.
    if (!readString(r, at, rec.cChars, !(rec.fuOptions & U_ETO_SMALL_CHARS), string))
        return Result::Malformed;
    // No advances and no rectangle: the opaque flag is dropped as there is nothing for it to fill.
    text(QPointF(rec.Dest.x, rec.Dest.y), string, {}, {}, rec.fuOptions & ~U_ETO_OPAQUE, std::nullopt,
        rec.iGraphicsMode == U_GM_ADVANCED);
    return Result::Played;
}

Playback::Result Playback::polyTextOut(quint32 type, const Bytes& r)
{
    quint32 graphicsMode = 0, count = 0;
    // The count is bounded by the record size before the loop, so a huge count fails fast.
    if (!r.read(24, graphicsMode) || !r.read(36, count) || count > r.size / sizeof(U_EMRTEXT))
        return Result::Malformed;
    // Each string is an EMRTEXT with its rectangle and offset to the widths.
    const quint64 stride = sizeof(U_EMRTEXT) + sizeof(U_RECTL) + 4;
    // Each entry is an EMRTEXT, its rectangle and the offset of its advances; the strings are
    // drawn one after another with no opaque or clip rectangle.
    for (quint64 k = 0; k < count; ++k) {
        U_EMRTEXT et;
        const quint64 at = 40 + k * stride;
        if (!r.read(at, et))
            return Result::Malformed;
        const quint64 n = et.nChars;
        QString string;
        if (!readString(r, et.offString, n, type == U_EMR_POLYTEXTOUTW, string))
            return Result::Malformed;
        std::vector<double> dx;
        const quint32 offDx = r.u32(at + sizeof(U_EMRTEXT) + sizeof(U_RECTL));
        // Advances are used only when all are present.
        if (offDx && r.has(offDx, n * 4)) {
            for (quint64 i = 0; i < n; ++i)
                dx.push_back(qint32(r.u32(offDx + i * 4)));
        }
        text(QPointF(et.ptlReference.x, et.ptlReference.y), string, dx, {}, 0, std::nullopt,
            graphicsMode == U_GM_ADVANCED);
    }
    return Result::Played;
}

// ---- Pictures ---------------------------------------------------------------------

// Colour key becomes transparent (TRANSPARENTBLT).
QImage keyedOut(const QImage& source, quint32 colorRef)
{
    // A COLORREF has red in its lowest byte, so the bytes are taken in that order.
    const QRgb key = qRgb(colorRef & 0xff, (colorRef >> 8) & 0xff, (colorRef >> 16) & 0xff);
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Pixels that match the key exactly in red, green and blue become fully transparent.
            if ((line[x] & 0xffffff) == (key & 0xffffff))
                line[x] = 0;
        }
    }
    return image;
}

Playback::Result Playback::blt(quint32 type, const Bytes& r)
{
    // These share their first fields: bounds, destination, extent, a raster
    // operation (or blend, or transparent colour), source origin, source
    // transform, background colour and the bitmap's place.
    U_EMRSTRETCHBLT rec;
    // The fields beyond the common part stay zero for the shorter record types.
    std::memset(&rec, 0, sizeof rec);
    const quint64 common = offsetof(U_EMRSTRETCHBLT, cSrc);
    if (!r.has(0, common))
        return Result::Malformed;
    std::memcpy(&rec, r.data, common);
    // BITBLT and MASKBLT have no source extent; their source is as large as the destination.
    const bool stretched = type != U_EMR_BITBLT && type != U_EMR_MASKBLT;
    if (stretched && !r.read(common, rec.cSrc))
        return Result::Malformed;
    const QRectF dest(rec.Dest.x, rec.Dest.y, rec.cDest.x, rec.cDest.y);
    // No source bitmap: BITBLT and STRETCHBLT fill the destination as the raster operation says;
    // the other types draw nothing.
    if (rec.cbBmiSrc == 0) {
        // No source bitmap: a fill by the raster operation.
        if (type != U_EMR_BITBLT && type != U_EMR_STRETCHBLT)
            return Result::Played;
        const RopKind kind = ropKind(rec.dwRop);
        if (kind == RopKind::FillBrush || kind == RopKind::Copy)
            fillRect(dest, makeBrush(m_dc.brush));
        else if (kind == RopKind::Black || kind == RopKind::White)
            fillRect(dest, kind == RopKind::Black ? Qt::black : Qt::white);
        return Result::Played;
    }
    // For ALPHABLEND the raster field holds the blend settings; the source-alpha flag in its top
    // byte asks for premultiplied decoding.
    const bool alpha = type == U_EMR_ALPHABLEND && (rec.dwRop >> 24) == U_AC_SRC_ALPHA;
    QImage image = decodeDib(r, rec.offBmiSrc, rec.cbBmiSrc, rec.offBitsSrc, rec.cbBitsSrc, alpha);
    if (image.isNull())
        return Result::Malformed;
    const QPointF srcOrigin(rec.Src.x, rec.Src.y);
    const QSizeF srcSize = stretched ? QSizeF(rec.cSrc.x, rec.cSrc.y) : QSizeF(rec.cDest.x, rec.cDest.y);
    QRectF source = QRectF(srcOrigin, srcSize).normalized();
    // An empty source rectangle takes the whole image.
    if (source.isEmpty())
        source = image.rect();
    double opacity = 1.0;
    uint32_t rop = rec.dwRop;
    if (type == U_EMR_ALPHABLEND) {
        // The constant alpha, bits 16..23, becomes the opacity: 128 gives about 0.5.
        opacity = ((rec.dwRop >> 16) & 0xff) / 255.0;
        rop = U_SRCCOPY;
    } else if (type == U_EMR_TRANSPARENTBLT) {
        // For TRANSPARENTBLT the raster field holds the colour to key out.
        image = keyedOut(image, rec.dwRop);
        rop = U_SRCCOPY;
    } else if (type == U_EMR_MASKBLT) {
        // MASKBLT is drawn as a plain copy; its mask is not used.
        rop = U_SRCCOPY;
    }
    drawBitmap(dest, image, source, rop, opacity);
    return Result::Played;
}

Playback::Result Playback::dibits(quint32 type, const Bytes& r)
{
    QRectF dest;
    QRectF source;
    quint32 offBmi, cbBmi, offBits, cbBits;
    uint32_t rop = U_SRCCOPY;
    if (type == U_EMR_STRETCHDIBITS) {
        U_EMRSTRETCHDIBITS rec;
        if (!r.read(0, rec))
            return Result::Malformed;
        dest = QRectF(rec.Dest.x, rec.Dest.y, rec.cDest.x, rec.cDest.y);
        source = QRectF(rec.Src.x, rec.Src.y, rec.cSrc.x, rec.cSrc.y);
        offBmi = rec.offBmiSrc;
        cbBmi = rec.cbBmiSrc;
        offBits = rec.offBitsSrc;
        cbBits = rec.cbBitsSrc;
        rop = rec.dwRop;
    } else {
        U_EMRSETDIBITSTODEVICE rec;
        if (!r.read(0, rec))
            return Result::Malformed;
        // SETDIBITSTODEVICE draws the source at its own size, always as a copy.
        dest = QRectF(rec.Dest.x, rec.Dest.y, rec.cSrc.x, rec.cSrc.y);
        source = QRectF(rec.Src.x, rec.Src.y, rec.cSrc.x, rec.cSrc.y);
        offBmi = rec.offBmiSrc;
        cbBmi = rec.cbBmiSrc;
        offBits = rec.offBitsSrc;
        cbBits = rec.cbBitsSrc;
    }
    // Without a bitmap only PATCOPY fills the destination with the current brush.
    if (cbBmi == 0) {
        if (ropKind(rop) == RopKind::FillBrush)
            fillRect(dest, makeBrush(m_dc.brush));
        return Result::Played;
    }
    const QImage image = decodeDib(r, offBmi, cbBmi, offBits, cbBits, false);
    if (image.isNull())
        return Result::Malformed;
    // For bottom-up bitmaps the source rectangle counts from the bottom row.
    qint32 height = 0;
    // The sign of the info header's height tells a bottom-up bitmap; core headers have no sign and
    // are left alone.
    r.read(quint64(offBmi) + 8, height);
    if (r.u32(offBmi) >= 40 && height > 0)
        source.moveTop(image.height() - source.top() - source.height());
    if (source.isEmpty())
        source = image.rect();
    drawBitmap(dest, image, source, rop);
    return Result::Played;
}

void Playback::run(const Bytes& data)
{
    quint64 pos = 0;
    // Each record starts with its type and size; a size below 8 or past the end leaves the rest
    // unlocated, so playing stops.
    while (pos + 8 <= data.size) {
        const quint32 type = data.u32(pos);
        const quint32 size = data.u32(pos + 4);
        if (size < 8 || size > data.size - pos) {
            ++m_stats.malformed; // the rest cannot be located
            break;
        }
        ++m_stats.records;
        const Bytes rec { data.data + pos, size };
        const Result result = record(type, rec);
        switch (result) {
        case Result::Played:
            ++m_stats.played;
            break;
        case Result::Unknown:
            ++m_stats.unknown;
            break;
        case Result::Malformed:
            ++m_stats.malformed;
            break;
        }
        // The end-of-file record stops playing, even if bytes follow.
        if (type == U_EMR_EOF)
            break;
        pos += size;
    }
}

} // namespace

// ---- EmfPlayer ------------------------------------------------------------------------

EmfPlayer::EmfPlayer(const QByteArray& emf)
    : m_data(emf)
{
    registerFontSubstitutions();
    const Bytes data { m_data.constData(), quint64(m_data.size()) };
    U_EMRHEADER header;
    std::memset(&header, 0, sizeof header);
    // Only the header fields up to cbPixelFormat are required; shorter headers leave the rest zero
    // from the memset.
    const quint64 minimum = offsetof(U_EMRHEADER, cbPixelFormat);
    if (!data.has(0, minimum)) {
        m_error = QStringLiteral("too short to be an enhanced metafile");
        return;
    }
    std::memcpy(&header, data.data, minimum);
    if (header.emr.iType != U_EMR_HEADER || header.dSignature != U_ENHMETA_SIGNATURE || header.emr.nSize < minimum
        || header.emr.nSize > data.size) {
        m_error = QStringLiteral("not an enhanced metafile");
        return;
    }
    // The full header is read when the record is large enough to hold it.
    if (header.emr.nSize >= sizeof(U_EMRHEADER))
        data.read(0, header);

    // The reference device: pixels per millimetre.
    double mmX = header.szlMillimeters.cx;
    double mmY = header.szlMillimeters.cy;
    if (header.emr.nSize >= sizeof(U_EMRHEADER) && header.szlMicrometers.cx > 0 && header.szlMicrometers.cy > 0) {
        mmX = header.szlMicrometers.cx / 1000.0;
        mmY = header.szlMicrometers.cy / 1000.0;
    }
    if (header.szlDevice.cx > 0 && header.szlDevice.cy > 0 && mmX > 0 && mmY > 0)
        m_pxPerMm = QSizeF(header.szlDevice.cx / mmX, header.szlDevice.cy / mmY);
    else
        m_pxPerMm = QSizeF(96.0 / 25.4, 96.0 / 25.4);

    m_bounds = QRect(
        QPoint(header.rclBounds.left, header.rclBounds.top), QPoint(header.rclBounds.right, header.rclBounds.bottom));
    const qint64 fw = qint64(header.rclFrame.right) - header.rclFrame.left;
    const qint64 fh = qint64(header.rclFrame.bottom) - header.rclFrame.top;
    // The frame is in hundredths of a millimetre: 21000 becomes 210 mm. Without one the bounds, in
    // device pixels, give the frame.
    if (fw > 0 && fh > 0) {
        m_frameMm = QRectF(header.rclFrame.left / 100.0, header.rclFrame.top / 100.0, fw / 100.0, fh / 100.0);
    } else if (m_bounds.width() > 0 && m_bounds.height() > 0) {
        m_frameMm = QRectF(m_bounds.left() / m_pxPerMm.width(), m_bounds.top() / m_pxPerMm.height(),
            m_bounds.width() / m_pxPerMm.width(), m_bounds.height() / m_pxPerMm.height());
    } else {
        m_error = QStringLiteral("the picture has no size");
        return;
    }
    // Frames of more than 100 metres on a side are refused.
    if (m_frameMm.width() > 1e5 || m_frameMm.height() > 1e5) {
        m_error = QStringLiteral("the picture is impossibly large");
        return;
    }
    m_valid = true;
}

QSize EmfPlayer::sizePixels(double dpi) const
{
    // Millimetres to pixels at dpi: 210 mm at 96 dpi is 794 pixels.
    return QSize(qRound(m_frameMm.width() * dpi / 25.4), qRound(m_frameMm.height() * dpi / 25.4));
}

bool EmfPlayer::play(QPainter& painter, const QRectF& target) const
{
    // Stats are reset on every call, even one that returns false.
    m_stats = Stats();
    if (!m_valid || !painter.isActive() || target.isEmpty())
        return false;
    const QRectF frameDevice(m_frameMm.x() * m_pxPerMm.width(), m_frameMm.y() * m_pxPerMm.height(),
        m_frameMm.width() * m_pxPerMm.width(), m_frameMm.height() * m_pxPerMm.height());
    // Maps the frame in device pixels onto target: with a frame 800 pixels wide and a target 400
    // wide the scale is 0.5.
    QTransform deviceToTarget;
    deviceToTarget.translate(target.x(), target.y());
    deviceToTarget.scale(target.width() / frameDevice.width(), target.height() / frameDevice.height());
    deviceToTarget.translate(-frameDevice.x(), -frameDevice.y());

    // The outer save undoes everything play() changes; the inner save is the state setPainterClip
    // restores to, holding the target clip.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipRect(target, Qt::IntersectClip);
    painter.save();
    {
        // The Playback lives in this block so it is gone before the two restores.
        Playback playback(painter, deviceToTarget, m_pxPerMm, frameDevice, m_stats);
        playback.run(Bytes { m_data.constData(), quint64(m_data.size()) });
    }
    painter.restore();
    painter.restore();
    return true;
}

QImage EmfPlayer::toImage(double dpi, const QColor& background) const
{
    const QSize size = sizePixels(dpi);
    // Images of more than 400 million pixels are not made.
    if (!m_valid || size.isEmpty() || qint64(size.width()) * size.height() > 400LL * 1000 * 1000)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // The background fills the whole image before the picture is played on it.
    image.fill(background);
    QPainter painter(&image);
    play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

void EmfPlayer::setKeepEveryClip(bool keep)
{
    // Atomic and process-wide: it affects every player, on any thread.
    gKeepEveryClip = keep;
}

bool EmfPlayer::looksLikeEmf(const QByteArray& data)
{
    // 88 bytes is the smallest enhanced-metafile header.
    if (data.size() < 88)
        return false;
    auto le32 = [&](int at) {
        return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 | quint32(quint8(data[at + 2])) << 16
            | quint32(quint8(data[at + 3])) << 24;
    };
    // A little-endian header record type at 0 and the signature at 40.
    return le32(0) == U_EMR_HEADER && le32(40) == U_ENHMETA_SIGNATURE;
}

} // namespace report
