#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <uemf.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Test helpers around raw EMF data: the texts a page holds, and a small
// writer of hand-made metafiles (as other programs write them) built from
// libUEMF's record builders.
namespace emftest {

// A little-endian value read byte by byte (no pointer into the array, which
// some compilers' bounds checks misjudge).
template <class T> T read(const QByteArray& data, qsizetype at)
{
    T value;
    char* bytes = reinterpret_cast<char*>(&value);
    for (qsizetype i = 0; i < qsizetype(sizeof(T)); ++i)
        bytes[i] = data.at(at + i);
    return value;
}

struct TextRun
{
    QString text;
    QPoint reference; // logical units
    QRect bounds; // the record's bounds: where the whole run is drawn, before any clipping
};

// Every EXTTEXTOUTW of a metafile, in order.
inline QVector<TextRun> texts(const QByteArray& emf)
{
    QVector<TextRun> out;
    qsizetype pos = 0;
    while (pos + 8 <= emf.size()) {
        const quint32 type = read<quint32>(emf, pos);
        const quint32 size = read<quint32>(emf, pos + 4);
        if (size < 8 || size > quint64(emf.size() - pos))
            break;
        if (type == U_EMR_EXTTEXTOUTW && size >= sizeof(U_EMREXTTEXTOUTW)) {
            const auto rec = read<U_EMREXTTEXTOUTW>(emf, pos);
            QString s;
            for (quint32 i = 0; i < rec.emrtext.nChars && rec.emrtext.offString + i * 2 + 2 <= size; ++i) {
                s.append(QChar(read<quint16>(emf, pos + rec.emrtext.offString + i * 2)));
            }
            const U_RECTL& b = rec.rclBounds;
            out.append({ s, QPoint(rec.emrtext.ptlReference.x, rec.emrtext.ptlReference.y),
                QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)) });
        }
        if (type == U_EMR_EOF)
            break;
        pos += size;
    }
    return out;
}

inline QStringList textList(const QByteArray& emf)
{
    QStringList out;
    for (const TextRun& t : texts(emf))
        out << t.text;
    return out;
}

inline int countRecords(const QByteArray& emf, quint32 wanted)
{
    int n = 0;
    qsizetype pos = 0;
    while (pos + 8 <= emf.size()) {
        const quint32 type = read<quint32>(emf, pos);
        const quint32 size = read<quint32>(emf, pos + 4);
        if (size < 8 || size > quint64(emf.size() - pos))
            break;
        if (type == wanted)
            ++n;
        pos += size;
    }
    return n;
}

// Writes a metafile record by record; finish() adds the end record and the
// header with the right totals.
class Writer
{
public:
    // frame in 0.01 mm; the reference device in pixels and millimetres.
    Writer(const U_RECTL& frame, const U_SIZEL& devicePixels, const U_SIZEL& deviceMm)
        : m_frame(frame)
        , m_pixels(devicePixels)
        , m_mm(deviceMm)
    {
        emf_htable_create(32, 32, &m_handles);
    }
    ~Writer() { emf_htable_free(&m_handles); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    EMFHANDLES* handles() { return m_handles; }

    void add(char* record)
    {
        if (!record)
            return;
        quint32 size;
        std::memcpy(&size, record + 4, 4);
        m_body.append(record, size);
        ++m_records;
        std::free(record);
    }
    // Raw bytes appended as they are (for malformed records).
    void raw(const QByteArray& bytes)
    {
        m_body.append(bytes);
        ++m_records;
    }

    QByteArray finish()
    {
        EMFTRACK track;
        std::memset(&track, 0, sizeof track);
        add(U_EMREOF_set(0, nullptr, &track));
        U_RECTL bounds;
        bounds.left = 0;
        bounds.top = 0;
        bounds.right = m_pixels.cx - 1;
        bounds.bottom = m_pixels.cy - 1;
        char* header = U_EMRHEADER_set(bounds, m_frame, nullptr, 0, nullptr, m_pixels, m_mm, 0);
        auto* h = reinterpret_cast<U_EMRHEADER*>(header);
        h->nBytes = quint32(h->emr.nSize + m_body.size());
        h->nRecords = m_records + 1;
        h->nHandles = quint16(m_handles->peak + 1);
        QByteArray out(header, h->emr.nSize);
        std::free(header);
        out.append(m_body);
        return out;
    }

private:
    U_RECTL m_frame;
    U_SIZEL m_pixels;
    U_SIZEL m_mm;
    EMFHANDLES* m_handles = nullptr;
    QByteArray m_body;
    quint32 m_records = 0;
};

inline U_RECTL rect(int l, int t, int r, int b)
{
    U_RECTL x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

inline QByteArray record(quint32 type, const QByteArray& payload)
{
    QByteArray out;
    const quint32 size = quint32(8 + payload.size());
    out.append(reinterpret_cast<const char*>(&type), 4);
    out.append(reinterpret_cast<const char*>(&size), 4);
    out.append(payload);
    return out;
}

inline QByteArray u32s(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (quint32 v : values)
        out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

inline char* text(const QString& s, int x, int y, bool withDx = false)
{
    std::vector<uint16_t> chars(size_t(s.size()) + 1, 0);
    for (qsizetype i = 0; i < s.size(); ++i)
        chars[size_t(i)] = s.at(i).unicode();
    std::vector<uint32_t> dx(size_t(s.size()) + 1, 30);
    char* et = emrtext_set(point32_set(x, y), U_NUM_STR(s.size()), 2, chars.data(), 0, rect(0, 0, -1, -1), dx.data());
    char* rec = U_EMREXTTEXTOUTW_set(rect(0, 0, 0, 0), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(et));
    std::free(et);
    if (!withDx) {
        // No advances: the reader spaces the characters by the font.
        const quint32 none = 0;
        std::memcpy(rec + 72, &none, 4);
    }
    return rec;
}

// A page as another program writes it: the low-metric mapping mode (y up),
// stock objects, GDI's own pens, brushes and fonts, arcs, pies, polygons,
// a clip rectangle, a path, a bitmap and 8-bit text.
inline QByteArray foreignPage()
{
    // A5 landscape-ish frame: 148 x 105 mm, reference device at 96 dpi.
    Writer w(rect(0, 0, 14800, 10500), sizel_set(559, 397), sizel_set(148, 105));
    w.add(U_EMRSETMAPMODE_set(U_MM_LOMETRIC));
    // Logical origin at the top-left corner: y runs upward, so negative y is on the page.
    w.add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    uint32_t pen = 0, brush = 0, font = 0, hatch = 0;
    w.add(createpen_set(&pen, w.handles(), logpen_set(U_PS_SOLID, point32_set(5, 0), colorref3_set(200, 0, 0))));
    w.add(selectobject_set(pen, w.handles()));
    w.add(createbrushindirect_set(&brush, w.handles(), logbrush_set(U_BS_SOLID, colorref3_set(0, 120, 220), 0)));
    w.add(selectobject_set(brush, w.handles()));
    w.add(U_EMRRECTANGLE_set(rect(50, -50, 450, -300)));
    w.add(U_EMRELLIPSE_set(rect(500, -50, 900, -300)));
    w.add(U_EMRPIE_set(rect(950, -50, 1200, -300), point32_set(1200, -175), point32_set(1075, -50)));
    w.add(createbrushindirect_set(
        &hatch, w.handles(), logbrush_set(U_BS_HATCHED, colorref3_set(0, 150, 0), U_HS_DIAGCROSS)));
    w.add(selectobject_set(hatch, w.handles()));
    w.add(U_EMRCHORD_set(rect(1250, -50, 1450, -300), point32_set(1450, -175), point32_set(1250, -175)));
    w.add(selectobject_set(U_BLACK_PEN, w.handles()));
    w.add(selectobject_set(U_GRAY_BRUSH, w.handles()));
    U_POINT16 tri[3] = { point16_set(100, -400), point16_set(300, -400), point16_set(200, -600) };
    w.add(U_EMRPOLYGON16_set(rect(0, 0, 0, 0), 3, tri));
    U_POINTL zig[5] = { point32_set(400, -400), point32_set(500, -600), point32_set(600, -400), point32_set(700, -600),
        point32_set(800, -400) };
    w.add(U_EMRPOLYLINE_set(rect(0, 0, 0, 0), 5, zig));
    w.add(U_EMRARC_set(rect(850, -400, 1100, -650), point32_set(1100, -525), point32_set(850, -525)));
    // A path filled with the stock black brush.
    w.add(selectobject_set(U_BLACK_BRUSH, w.handles()));
    w.add(U_EMRBEGINPATH_set());
    w.add(U_EMRMOVETOEX_set(point32_set(1150, -400)));
    w.add(U_EMRLINETO_set(point32_set(1400, -400)));
    U_POINTL curve[3] = { point32_set(1450, -500), point32_set(1300, -700), point32_set(1150, -600) };
    w.add(U_EMRPOLYBEZIERTO_set(rect(0, 0, 0, 0), 3, curve));
    w.add(U_EMRCLOSEFIGURE_set());
    w.add(U_EMRENDPATH_set());
    w.add(U_EMRFILLPATH_set(rect(0, 0, 0, 0)));
    // A 4 x 2 bitmap, 24 bits, bottom-up, stretched.
    {
        U_BITMAPINFOHEADER bih = bitmapinfoheader_set(4, 2, 1, 24, U_BI_RGB, 24, 0, 0, 0, 0);
        PU_BITMAPINFO bmi = bitmapinfo_set(bih, nullptr);
        char px[24];
        for (int i = 0; i < 8; ++i) {
            px[i * 3] = char(i < 4 ? 255 : 0); // blue on the bottom row
            px[i * 3 + 1] = char(i % 2 ? 255 : 0);
            px[i * 3 + 2] = char(i < 4 ? 0 : 255); // red on the top row
        }
        w.add(U_EMRSTRETCHDIBITS_set(rect(0, 0, 0, 0), point32_set(50, -700), point32_set(400, -200), point32_set(0, 0),
            point32_set(4, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, 24, px));
        std::free(bmi);
    }
    // Text: a font 50 logical units (5 mm) high, 8-bit and 16-bit records.
    uint16_t face[U_LF_FACESIZE] = { 'A', 'r', 'i', 'a', 'l', 0 };
    U_LOGFONT lf = logfont_set(-50, 0, 0, 0, U_FW_BOLD, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
        U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
    w.add(extcreatefontindirectw_set(&font, w.handles(), reinterpret_cast<const char*>(&lf), nullptr));
    w.add(selectobject_set(font, w.handles()));
    w.add(U_EMRSETTEXTCOLOR_set(colorref3_set(0, 0, 128)));
    w.add(U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT));
    w.add(text(QStringLiteral("Página de outro programa"), 500, -700, true));
    {
        const char ansi[] = "Ol\xe1 1252";
        std::vector<uint32_t> dx(sizeof ansi, 28);
        char* et = emrtext_set(point32_set(500, -780), U_NUM_STR(sizeof ansi - 1), 1, const_cast<char*>(ansi), 0,
            rect(0, 0, -1, -1), dx.data());
        char* rec = U_EMREXTTEXTOUTA_set(rect(0, 0, 0, 0), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(et));
        std::free(et);
        const quint32 none = 0; // no advances: spaced by the font
        std::memcpy(rec + 72, &none, 4);
        w.add(rec);
    }
    // Clipped text: only its left part shows.
    w.add(U_EMRSAVEDC_set());
    w.add(U_EMRINTERSECTCLIPRECT_set(rect(500, -860, 800, -940)));
    w.add(text(QStringLiteral("cortado pelo recorte do programa"), 500, -870));
    w.add(U_EMRRESTOREDC_set(-1));
    w.add(selectobject_set(U_BLACK_PEN, w.handles()));
    w.add(deleteobject_set(&pen, w.handles()));
    w.add(deleteobject_set(&brush, w.handles()));
    w.add(deleteobject_set(&hatch, w.handles()));
    return w.finish();
}

} // namespace emftest
