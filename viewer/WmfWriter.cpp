/*
 * Records what a QPainter draws as a placeable 16-bit Windows metafile held in memory.
 * WmfPaintEngine appends every record to one byte stream. begin writes the mapping, window and
 * text set-up. Each draw call maps its coordinates through the current transform and selects pen,
 * brush or font objects, making a new one only when its attributes change and then deleting the
 * one it replaces. It then appends polygon, line, bitmap or text records, and end closes the
 * stream. bytes() puts the placeable and standard headers in front, sized from the records.
 * WmfPaintDevice owns the engine and reports its units per inch as its resolution.
 */
#include "WmfWriter.h"

#include "report/TextRunSink.h"

#include <QFont>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStringEncoder>
#include <QTextItem>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace viewer {

namespace {

// Record function numbers of the metafile format; each record stores one right after its size in
// 16-bit words.
enum : quint16 {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETPOLYFILLMODE = 0x0106,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_POLYPOLYGON = 0x0538,
    META_EXTTEXTOUT = 0x0A32,
    META_STRETCHDIB = 0x0F43,
};

// The text of a record in the character set its font declares. Windows-1252
// (ANSI_CHARSET) holds the Portuguese letters, dashes, quotes and the euro;
// text it cannot hold takes the first Windows character set that holds all
// of it; failing that, 1252 with "?" for what is missing.
struct EncodedText
{
    // The encoded text, written as it is into a text record.
    QByteArray bytes;
    quint8 charset = 0;
    // The codec that produced bytes, so that drawTextRun can encode the same text again one
    // character at a time in the same set.
    const char* codec = "windows-1252";
};

// What a WMF font record says; sizes in the metafile's units.
struct FontKey
{
    QString family;
    double height = 0; // em height
    double width = 0; // average character width; 0: the font's own
    int escapement = 0; // tenths of a degree
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint8 charset = 0;
};

// Tries the sets in table order and keeps the first whose encoder reports no error. "café"
// therefore stays in Windows-1252 with charset 0, while "Привет" fails 1252 and 1250 and lands on
// 1251 with charset 204. A codec that this Qt build lacks (isValid false) is skipped.
EncodedText encodeText(const QString& text)
{
    static const struct
    {
        const char* codec;
        quint8 charset;
    } sets[] = {
        { "windows-1252", 0 }, // ANSI_CHARSET
        { "windows-1250", 238 }, // EASTEUROPE_CHARSET
        { "windows-1251", 204 }, // RUSSIAN_CHARSET
        { "windows-1253", 161 }, // GREEK_CHARSET
        { "windows-1254", 162 }, // TURKISH_CHARSET
        { "windows-1257", 186 }, // BALTIC_CHARSET
        { "windows-1255", 177 }, // HEBREW_CHARSET
        { "windows-1256", 178 }, // ARABIC_CHARSET
        { "windows-874", 222 }, // THAI_CHARSET
        { "Shift_JIS", 128 }, // SHIFTJIS_CHARSET
        { "GBK", 134 }, // GB2312_CHARSET
        { "windows-949", 129 }, // HANGUL_CHARSET
        { "Big5", 136 }, // CHINESEBIG5_CHARSET
    };
    for (const auto& set : sets) {
        QStringEncoder encoder(set.codec, QStringConverter::Flag::Stateless);
        if (!encoder.isValid())
            continue;
        QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return { bytes, set.charset, set.codec };
    }
    EncodedText latin;
    // A fresh encoder for each character, because hasError stays set once raised and would
    // otherwise turn every later character into "?".
    for (const QChar c : text) {
        QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
        const QByteArray one = encoder.isValid() ? QByteArray(encoder.encode(QString(c))) : QByteArray();
        latin.bytes += encoder.hasError() || one.size() != 1 ? QByteArray("?") : one;
    }
    return latin;
}

// Little-endian, keeping only the low 16 bits: -1 gives FF FF and 70000 gives 70 11, which is why
// coordinates pass through clamp16 first.
void put16(QByteArray& b, qint32 v)
{
    const auto u = static_cast<quint16>(v);
    b += char(u & 0xff);
    b += char(u >> 8);
}

// Little-endian: 0x9AC6CDD7 is written as D7 CD C6 9A.
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xff);
}

// Rounds half away from zero and saturates at the 16-bit range: -2.5 gives -3 and 40000.4 gives
// 32767.
qint16 clamp16(double v)
{
    return static_cast<qint16>(std::clamp(std::lround(v), -32768L, 32767L));
}

// Windows COLORREF layout 0x00BBGGRR. Alpha is dropped and the top byte is always zero, which lets
// 0xFFFFFFFF stand for "no colour written yet".
quint32 colorRef(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace

// Text reaches the engine in two ways: QPainter::drawText gives text items,
// and the EMF player gives whole text records (TextRunSink), which carry the
// positions of their characters; glyph runs carry no characters and are
// dropped.
class WmfPaintEngine : public QPaintEngine, public report::TextRunSink
{
public:
    // The engine applies the state's transform itself (m_transform) to every primitive, matching
    // the PrimitiveTransform and PixmapTransform it claims.
    WmfPaintEngine(QSize size, int unitsPerInch)
        : QPaintEngine(PainterPaths | PrimitiveTransform | PixmapTransform | PatternBrush)
        , m_size(size)
        , m_unitsPerInch(unitsPerInch)
    {
    }

    // Clears all recorded state, so each painter session starts a new metafile. The object keys
    // are emptied and the text colour is set to a value no COLORREF can take, so the first pen,
    // brush, font and colour always produce records.
    bool begin(QPaintDevice*) override
    {
        m_records.clear();
        m_slots.clear();
        m_maxObjects = 0;
        m_maxRecord = 0;
        m_pen = m_brush = m_font = -1;
        m_penKey.clear();
        m_brushKey.clear();
        m_fontKey.clear();
        m_textColor = 0xffffffffu;
        // Anisotropic mapping with a window the size of the device lets a player stretch the
        // picture to the frame it chooses.
        record(META_SETMAPMODE, [](QByteArray& b) { put16(b, 8); }); // anisotropic
        record(META_SETWINDOWORG, [](QByteArray& b) {
            put16(b, 0);
            put16(b, 0);
        });
        // Parameters go in reverse order, y before x, as in the other single-value records here:
        // height, then width.
        record(META_SETWINDOWEXT, [this](QByteArray& b) {
            put16(b, m_size.height());
            put16(b, m_size.width());
        });
        record(META_SETBKMODE, [](QByteArray& b) {
            put16(b, 1);
            put16(b, 0);
        }); // transparent
        // Baseline alignment matches the points that drawTextItem and drawTextRun pass, which lie
        // on the baseline.
        record(META_SETTEXTALIGN, [](QByteArray& b) {
            put16(b, 24);
            put16(b, 0);
        }); // baseline, left
        return true;
    }

    bool end() override
    {
        // The end-of-file record is three words with no parameters.
        record(META_EOF, [](QByteArray&) {});
        return true;
    }

    Type type() const override { return QPaintEngine::User; }

    // Only pen, brush and transform are kept. Text calls bring their own font, and text colour
    // comes from the pen or from the run.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags f = state.state();
        if (f & DirtyPen)
            m_currentPen = state.pen();
        if (f & DirtyBrush)
            m_currentBrush = state.brush();
        if (f & DirtyTransform)
            m_transform = state.transform();
    }

    // Fill and outline become separate records. The fill is drawn with no pen, so no outline of
    // the previous pen appears on it, and each subpath is then stroked as a polyline with no
    // brush. Qt's conversion applies the transform and flattens curves into polygons.
    void drawPath(const QPainterPath& path) override
    {
        const bool fill = m_currentBrush.style() != Qt::NoBrush;
        const bool stroke = m_currentPen.style() != Qt::NoPen;
        if (fill) {
            const QList<QPolygonF> polys = path.toFillPolygons(m_transform);
            if (!polys.isEmpty()) {
                selectPen(QPen(Qt::NoPen));
                selectBrush(m_currentBrush);
                fillMode(path.fillRule());
                polyPolygon(polys);
            }
        }
        if (stroke) {
            selectPen(m_currentPen);
            selectBrush(QBrush(Qt::NoBrush));
            for (const QPolygonF& sub : path.toSubpathPolygons(m_transform))
                polyline(sub);
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << m_transform.map(points[i]);
        // Open polylines are only stroked, so an invisible pen draws nothing.
        if (mode == PolylineMode) {
            if (m_currentPen.style() == Qt::NoPen)
                return;
            selectPen(m_currentPen);
            selectBrush(QBrush(Qt::NoBrush));
            polyline(poly);
            return;
        }
        // A filled polygon carries pen and brush in one record; ConvexMode and OddEvenMode both
        // use the alternate rule.
        selectPen(m_currentPen);
        selectBrush(m_currentBrush);
        fillMode(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        polygon(poly);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    // The picture becomes a 24-bit bottom-up DIB in a META_STRETCHDIB record. An image with alpha
    // is first painted on white, since the DIB has no alpha channel. The destination is the
    // bounding box of the mapped rectangle, so a rotation is not kept.
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        QImage src = image.copy(sr.toAlignedRect());
        if (src.hasAlphaChannel()) {
            QImage flat(src.size(), QImage::Format_RGB888);
            flat.fill(Qt::white);
            QPainter p(&flat);
            p.drawImage(0, 0, src);
            p.end();
            src = flat;
        } else {
            src = src.convertToFormat(QImage::Format_RGB888);
        }
        const QRectF dest = m_transform.mapRect(r);
        const int w = src.width();
        const int h = src.height();
        // Each DIB row is padded to a multiple of 4 bytes: width 5 gives 15 bytes, a stride of 16
        // and one pad byte.
        const int stride = (w * 3 + 3) & ~3;
        record(META_STRETCHDIB, [&](QByteArray& b) {
            // Parameters in reverse order: raster operation, colour usage, source height and
            // width, source y and x, then destination height, width, y and x. A BITMAPINFOHEADER
            // follows (40 bytes: one plane, 24 bits, uncompressed, image size), then the pixels.
            put32(b, 0x00CC0020u); // SRCCOPY
            put16(b, 0); // RGB colours
            put16(b, h);
            put16(b, w);
            put16(b, 0);
            put16(b, 0);
            put16(b, clamp16(dest.height()));
            put16(b, clamp16(dest.width()));
            put16(b, clamp16(dest.top()));
            put16(b, clamp16(dest.left()));
            put32(b, 40);
            put32(b, quint32(w));
            put32(b, quint32(h));
            put16(b, 1);
            put16(b, 24);
            put32(b, 0);
            put32(b, quint32(stride * h));
            put32(b, 0);
            put32(b, 0);
            put32(b, 0);
            put32(b, 0);
            const QByteArray pad(stride - w * 3, '\0');
            // A positive height in the header means rows run from the bottom up, and each RGB888
            // pixel is written in blue, green, red order.
            for (int y = h - 1; y >= 0; --y) {
                const uchar* line = src.constScanLine(y);
                for (int x = 0; x < w; ++x) {
                    b += char(line[x * 3 + 2]);
                    b += char(line[x * 3 + 1]);
                    b += char(line[x * 3]);
                }
                b += pad;
            }
        });
    }

    // A text item goes out as one record without advances, so a player spaces its characters by
    // its own font metrics. A rotation in the transform moves only the position, not the font.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        const QFont font = item.font();
        const EncodedText encoded = encodeText(text);
        // The square root of the determinant's size is the transform's mean linear scale: 2 for a
        // uniform zoom of 2.
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        FontKey key;
        key.family = font.family();
        // Device pixels are metafile units, because the device reports its units per inch as its
        // resolution. Point sizes convert through 72 points per inch: 12 pt at 1440 units per inch
        // gives 240.
        key.height
            = font.pixelSize() > 0 ? font.pixelSize() * scale : font.pointSizeF() * m_unitsPerInch / 72.0 * scale;
        key.weight = int(font.weight());
        key.italic = font.italic();
        key.underline = font.underline();
        key.strikeOut = font.strikeOut();
        key.charset = encoded.charset;
        selectFont(key);
        textColor(m_currentPen.color());
        textOut(m_transform.map(p), encoded.bytes, {});
    }

    // One text record per run, its characters placed by their advances
    // along the baseline (rounded from the start, so that no error adds up).
    void drawTextRun(const Run& run) override
    {
        // Origins hold one point per character plus the end of the run; any other run is dropped.
        const qsizetype n = run.text.size();
        if (n == 0 || run.origins.size() != n + 1)
            return;
        const EncodedText encoded = encodeText(run.text);
        FontKey key;
        key.family = run.family;
        key.height = run.emHeight;
        key.width = run.averageWidth;
        // Tenths of a degree, wrapped at a full turn: 45.04 gives 450 and 360 gives 0. Negative
        // angles keep their sign, so -30 gives -300.
        key.escapement = int(std::lround(run.angle * 10)) % 3600;
        key.weight = run.weight;
        key.italic = run.italic;
        key.underline = run.underline;
        key.strikeOut = run.strikeOut;
        key.charset = encoded.charset;
        selectFont(key);
        textColor(run.color);

        const QPointF start = run.origins.first();
        const double radians = qDegreesToRadians(run.angle);
        // Unit vector along the baseline; its y is negated because device y grows downward.
        const QPointF along(std::cos(radians), -std::sin(radians));
        // Distance of origin i from the start, projected on the baseline and rounded.
        auto distance = [&](qsizetype i) {
            const QPointF d = run.origins.at(i) - start;
            return std::lround(d.x() * along.x() + d.y() * along.y());
        };
        // One advance per byte of the encoded text: a character of two bytes
        // takes its advance on the first.
        QByteArray bytes;
        QList<qint32> dx;
        QStringEncoder encoder(encoded.codec, QStringConverter::Flag::Stateless);
        long placed = 0;
        // Example at angle 0 with origins at x 100, 106.4 and 112.8: the distances 0, 6 and 13
        // give advances 6 and 7. The run thus ends at 13, where rounding each advance alone would
        // give 12.
        for (qsizetype i = 0; i < n;) {
            // A surrogate pair is one character and is encoded in a single call.
            const qsizetype units
                = run.text.at(i).isHighSurrogate() && i + 1 < n && run.text.at(i + 1).isLowSurrogate() ? 2 : 1;
            QByteArray one = encoder.isValid() ? QByteArray(encoder.encode(run.text.mid(i, units))) : QByteArray();
            // hasError stays set, so after a failure the encoder is replaced before the next
            // character. The failed character becomes "?" and keeps its full advance.
            if (!encoder.isValid() || encoder.hasError() || one.isEmpty()) {
                encoder = QStringEncoder(encoded.codec, QStringConverter::Flag::Stateless);
                one = "?";
            }
            const long next = distance(i + units);
            bytes += one;
            dx.append(qint32(next - placed));
            // The extra bytes of a multibyte character get advance 0, so the next character still
            // lands on its own origin.
            for (qsizetype k = 1; k < one.size(); ++k)
                dx.append(0);
            placed = next;
            i += units;
        }
        textOut(start, bytes, dx);
    }

    // Puts the 22-byte placeable header and the 18-byte standard header in front of the recorded
    // stream.
    QByteArray bytes() const
    {
        QByteArray out;
        // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
        QByteArray head;
        put32(head, 0x9AC6CDD7u);
        put16(head, 0);
        put16(head, 0);
        put16(head, 0);
        put16(head, m_size.width());
        put16(head, m_size.height());
        put16(head, m_unitsPerInch);
        put32(head, 0);
        // The checksum is the XOR of the ten 16-bit words before it.
        quint16 checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= quint16(quint8(head[i]) | (quint8(head[i + 1]) << 8));
        put16(head, checksum);
        out += head;

        // The file size in words counts the 18 header bytes plus the records. The records always
        // add up to an even number of bytes, since record() pads each one.
        const quint32 words = quint32((18 + m_records.size()) / 2);
        put16(out, 1); // in memory
        put16(out, 9); // header size in words
        put16(out, 0x0300); // version
        put32(out, words);
        // The object table size and the largest record in words, both tracked while recording.
        put16(out, m_maxObjects);
        put32(out, m_maxRecord);
        put16(out, 0);
        out += m_records;
        return out;
    }

private:
    // Each record is a 32-bit size in words, the function number, and its parameters padded to an
    // even length. SETBKMODE with 4 parameter bytes, for example, is 5 words. The largest size is
    // kept for the header.
    template <typename F> void record(quint16 function, F&& params)
    {
        QByteArray p;
        params(p);
        if (p.size() % 2)
            p += '\0';
        const quint32 words = quint32(3 + p.size() / 2);
        put32(m_records, words);
        put16(m_records, function);
        m_records += p;
        m_maxRecord = std::max(m_maxRecord, words);
    }

    // WMF objects live in a table; a new one takes the lowest free slot.
    int createObject()
    {
        // The table grows only when every slot is taken, and its peak size goes into the header.
        // Example: pen in 0 and brush in 1; a new pen takes 2 while 0 is still selected, then 0 is
        // freed and the next brush takes it.
        int slot = 0;
        while (slot < m_slots.size() && m_slots[slot])
            ++slot;
        if (slot == m_slots.size())
            m_slots.append(true);
        else
            m_slots[slot] = true;
        m_maxObjects = std::max(m_maxObjects, int(m_slots.size()));
        return slot;
    }

    void replace(int& current, int created)
    {
        // The new object is selected before the old one is deleted, so the old one is no longer
        // selected when its deletion record comes.
        record(META_SELECTOBJECT, [created](QByteArray& b) { put16(b, created); });
        if (current >= 0) {
            const int old = current;
            record(META_DELETEOBJECT, [old](QByteArray& b) { put16(b, old); });
            m_slots[old] = false;
        }
        current = created;
    }

    void selectPen(const QPen& pen)
    {
        // Windows pen styles: solid 0, dash 1, dot 2, dash-dot 3, dash-dot-dot 4, null 5. Custom
        // dash patterns are drawn solid.
        int style = 0;
        switch (pen.style()) {
        case Qt::NoPen:
            style = 5;
            break;
        case Qt::DashLine:
            style = 1;
            break;
        case Qt::DotLine:
            style = 2;
            break;
        case Qt::DashDotLine:
            style = 3;
            break;
        case Qt::DashDotDotLine:
            style = 4;
            break;
        default:
            style = 0;
            break;
        }
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        // A visible pen is at least one unit wide: width 0.3 at scale 1 rounds to 0 and becomes 1.
        const int width = pen.style() == Qt::NoPen ? 0 : std::max(1, int(std::lround(pen.widthF() * scale)));
        const quint32 color = colorRef(pen.color());
        const QString key = QStringLiteral("%1/%2/%3").arg(style).arg(width).arg(color);
        // An unchanged pen writes nothing; the key holds every field the record carries.
        if (key == m_penKey)
            return;
        m_penKey = key;
        const int slot = createObject();
        record(META_CREATEPENINDIRECT, [&](QByteArray& b) {
            // The width goes as a point whose y is 0, then the COLORREF follows.
            put16(b, style);
            put16(b, width);
            put16(b, 0);
            put32(b, color);
        });
        replace(m_pen, slot);
    }

    void selectBrush(const QBrush& brush)
    {
        const bool none = brush.style() == Qt::NoBrush;
        QColor c = brush.color();
        // Only solid colour brushes are written. A gradient takes its first stop's colour, and
        // other patterns take their brush colour.
        if (brush.gradient() && !brush.gradient()->stops().isEmpty())
            c = brush.gradient()->stops().first().second;
        const quint32 color = none ? 0 : colorRef(c);
        const QString key = QStringLiteral("%1/%2").arg(none).arg(color);
        if (key == m_brushKey)
            return;
        m_brushKey = key;
        const int slot = createObject();
        record(META_CREATEBRUSHINDIRECT, [&](QByteArray& b) {
            // Brush style 1 is hollow and 0 is solid; the hatch word is 0.
            put16(b, none ? 1 : 0);
            put32(b, color);
            put16(b, 0);
        });
        replace(m_brush, slot);
    }

    void selectFont(const FontKey& font)
    {
        // A negative height asks the player for that em height rather than the cell height, and it
        // is at least one unit.
        const int height = -std::max(1, int(std::lround(font.height)));
        const int width = font.width > 0 ? std::max(1, int(std::lround(font.width))) : 0;
        const int weight = std::clamp(font.weight, 100, 900);
        const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6/%7/%8/%9")
                                .arg(font.charset)
                                .arg(height)
                                .arg(width)
                                .arg(font.escapement)
                                .arg(weight)
                                .arg(font.italic)
                                .arg(font.underline)
                                .arg(font.strikeOut)
                                .arg(font.family);
        if (key == m_fontKey)
            return;
        m_fontKey = key;
        const int slot = createObject();
        // Height, width, escapement and orientation (both from the same angle), then weight,
        // italic, underline, strike-out and character set. Four precision, quality and pitch bytes
        // are left at 0, and the face name comes last.
        record(META_CREATEFONTINDIRECT, [&](QByteArray& b) {
            put16(b, height);
            put16(b, width);
            put16(b, font.escapement);
            put16(b, font.escapement);
            put16(b, weight);
            b += char(font.italic ? 1 : 0);
            b += char(font.underline ? 1 : 0);
            b += char(font.strikeOut ? 1 : 0);
            b += char(font.charset);
            b += char(0);
            b += char(0);
            b += char(0);
            b += char(0);
            // The face name field is 32 bytes: at most 31 Latin-1 characters and a terminating
            // zero. Characters outside Latin-1 become "?".
            QByteArray name = font.family.toLatin1().left(31);
            name.resize(32, '\0');
            b += name;
        });
        replace(m_font, slot);
    }

    void textColor(const QColor& color)
    {
        if (colorRef(color) == m_textColor)
            return;
        m_textColor = colorRef(color);
        record(META_SETTEXTCOLOR, [this](QByteArray& b) { put32(b, m_textColor); });
    }

    // META_EXTTEXTOUT at a baseline point, with advances when given (one per byte).
    void textOut(const QPointF& at, const QByteArray& bytes, const QList<qint32>& dx)
    {
        // Reverse order again: y, x, byte count and options 0 (no clipping rectangle). Then come
        // the string, padded to an even length, and the advances, if any, each clamped to 16 bits.
        record(META_EXTTEXTOUT, [&](QByteArray& b) {
            put16(b, clamp16(at.y()));
            put16(b, clamp16(at.x()));
            put16(b, int(bytes.size()));
            put16(b, 0);
            b += bytes;
            if (bytes.size() % 2)
                b += '\0';
            for (const qint32 d : dx)
                put16(b, std::clamp(d, -32768, 32767));
        });
    }

    void fillMode(Qt::FillRule rule)
    {
        // Alternate is 1 and winding is 2. m_fillMode starts at 0, so the first polygon always
        // writes the mode.
        const int mode = rule == Qt::WindingFill ? 2 : 1;
        if (mode == m_fillMode)
            return;
        m_fillMode = mode;
        record(META_SETPOLYFILLMODE, [mode](QByteArray& b) {
            put16(b, mode);
            put16(b, 0);
        });
    }

    static void putPoints(QByteArray& b, const QPolygonF& poly)
    {
        // Point arrays put x before y, unlike the reversed single parameters.
        for (const QPointF& pt : poly) {
            put16(b, clamp16(pt.x()));
            put16(b, clamp16(pt.y()));
        }
    }

    void polygon(const QPolygonF& poly)
    {
        // Fewer than two points draw nothing and write no record.
        if (poly.size() < 2)
            return;
        record(META_POLYGON, [&](QByteArray& b) {
            put16(b, int(poly.size()));
            putPoints(b, poly);
        });
    }

    void polyline(const QPolygonF& poly)
    {
        if (poly.size() < 2)
            return;
        record(META_POLYLINE, [&](QByteArray& b) {
            put16(b, int(poly.size()));
            putPoints(b, poly);
        });
    }

    void polyPolygon(const QList<QPolygonF>& polys)
    {
        // A single polygon needs no count table, so it becomes a plain polygon record.
        if (polys.size() == 1) {
            polygon(polys.first());
            return;
        }
        // The polygon count, each polygon's point count, then all points in one array.
        record(META_POLYPOLYGON, [&](QByteArray& b) {
            put16(b, int(polys.size()));
            for (const QPolygonF& p : polys)
                put16(b, int(p.size()));
            for (const QPolygonF& p : polys)
                putPoints(b, p);
        });
    }

    QSize m_size;
    int m_unitsPerInch;
    // The records that follow the headers, starting with the set-up from begin().
    QByteArray m_records;
    // True where an object slot is in use.
    QList<bool> m_slots;
    int m_maxObjects = 0;
    quint32 m_maxRecord = 0;
    // Slot of the selected pen, brush and font; -1 before the first one.
    int m_pen = -1;
    int m_brush = -1;
    int m_font = -1;
    // Attributes of the last created objects, used to skip records for unchanged ones.
    QString m_penKey;
    QString m_brushKey;
    QString m_fontKey;
    quint32 m_textColor = 0xffffffffu;
    int m_fillMode = 0;
    QPen m_currentPen;
    QBrush m_currentBrush;
    QTransform m_transform;
};

WmfPaintDevice::WmfPaintDevice(QSize sizeInUnits, int unitsPerInch)
    : m_size(sizeInUnits)
    , m_unitsPerInch(unitsPerInch)
    , m_engine(std::make_unique<WmfPaintEngine>(sizeInUnits, unitsPerInch))
{
}

WmfPaintDevice::~WmfPaintDevice() = default;

QPaintEngine* WmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray WmfPaintDevice::bytes() const
{
    return m_engine->bytes();
}

// Size and resolution are given in metafile units, so QPainter places points and text in the units
// the records use: 8500 units at 1000 per inch report 216 mm.
int WmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return int(std::lround(m_size.width() * 25.4 / m_unitsPerInch));
    case PdmHeightMM:
        return int(std::lround(m_size.height() * 25.4 / m_unitsPerInch));
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_unitsPerInch;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

// Keeps the longest side at most 32000 units, inside the 16-bit range, and the 0.01-inch floor
// avoids dividing by zero. Letter's 11 inches give 2909, capped at 1440; a 40-inch side gives 800.
int wmfUnitsPerInch(double widthInches, double heightInches)
{
    const double longest = std::max({ widthInches, heightInches, 0.01 });
    return std::clamp(int(32000.0 / longest), 1, 1440);
}

} // namespace viewer
