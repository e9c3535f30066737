/*
 * Turns page pictures into 8-bit indexed images and writes them out as 8-bit BMP bytes or as
 * files. toIndexed8 keeps the exact colours when a page has no more than 256 of them. Otherwise it
 * calls quantized, and falls back to Qt's dithered conversion if that fails. bmp8Bytes uses
 * toIndexed8 for any picture that is not already indexed. writeFileAtomically and fileErrorText
 * report write failures with the system's own reason.
 */
#include "ImageFiles.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>

#include <libimagequant.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace viewer {

namespace {

// Many colours: a palette built from the page's own colours by libimagequant,
// dithered where the page needs it (gradients), so hues and shades survive.
// Empty when the quantiser fails.
QImage quantized(const QImage& src)
{
    const QImage rgba = src.convertToFormat(QImage::Format_RGBA8888);
    liq_attr* attr = liq_attr_create();
    if (!attr)
        return {};
    // Capped at 256 so every index fits the one byte per pixel of Format_Indexed8.
    liq_set_max_colors(attr, 256);
    QImage out;
    // The quantiser reads the picture as one block of rows without padding,
    // which RGBA8888 rows are.
    liq_image* image = liq_image_create_rgba(attr, rgba.constBits(), rgba.width(), rgba.height(), 0);
    liq_result* result = nullptr;
    if (image && liq_image_quantize(image, attr, &result) == LIQ_OK) {
        // Set on the result after quantising and before remapping, as the remap is the step that
        // dithers.
        liq_set_dithering_level(result, 1.0f);
        QImage indexed(src.size(), QImage::Format_Indexed8);
        std::vector<unsigned char*> rows(size_t(indexed.height()));
        for (int y = 0; y < indexed.height(); ++y)
            rows[size_t(y)] = indexed.scanLine(y);
        if (liq_write_remapped_image_rows(result, image, rows.data()) == LIQ_OK) {
            const liq_palette* pal = liq_get_palette(result);
            QList<QRgb> table;
            for (unsigned i = 0; i < pal->count; ++i)
                table.append(qRgb(pal->entries[i].r, pal->entries[i].g, pal->entries[i].b));
            // Padded so the table always holds 256 entries, unused ones black.
            while (table.size() < 256)
                table.append(qRgb(0, 0, 0));
            indexed.setColorTable(table);
            out = indexed;
        }
        liq_result_destroy(result);
    }
    if (image)
        liq_image_destroy(image);
    liq_attr_destroy(attr);
    return out;
}

} // namespace

QImage toIndexed8(const QImage& image)
{
    // RGB32 gives one 32-bit word per pixel, so each scan line can be read as an array of QRgb.
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());

    QHash<QRgb, int> exact;
    bool fits = true;
    for (int y = 0; y < src.height() && fits; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            // The alpha byte is forced to opaque, so pixels that differ only in alpha count as one
            // colour.
            const QRgb c = line[x] | 0xff000000u;
            if (!exact.contains(c)) {
                // Meeting a 257th distinct colour ends both loops, leaving fits false.
                if (exact.size() == 256) {
                    fits = false;
                    break;
                }
                // Each colour's index is its order of first appearance, 0 to 255.
                exact.insert(c, int(exact.size()));
            }
        }
    }

    if (!fits) {
        QImage reduced = quantized(src);
        if (reduced.isNull()) // the quantiser failed (memory): Qt's own reduction
            reduced = src.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
        // The quantised image is a fresh QImage without the source's resolution, so it is copied
        // here.
        reduced.setDotsPerMeterX(src.dotsPerMeterX());
        reduced.setDotsPerMeterY(src.dotsPerMeterY());
        return reduced;
    }

    QList<QRgb> palette(exact.size());
    for (auto it = exact.cbegin(); it != exact.cend(); ++it)
        palette[it.value()] = it.key();
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));
    out.setColorTable(palette);

    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            dst[x] = static_cast<uchar>(exact.value(line[x] | 0xff000000u));
    }
    return out;
}

namespace {

void put16(QByteArray& b, quint16 v)
{
    b += char(v & 0xff);
    b += char(v >> 8);
}

void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xff);
}

} // namespace

QByteArray bmp8Bytes(const QImage& indexed8, int dpi)
{
    const QImage img = indexed8.format() == QImage::Format_Indexed8 ? indexed8 : toIndexed8(indexed8);
    const quint32 w = quint32(img.width());
    const quint32 h = quint32(img.height());
    // Each BMP row is padded to a multiple of 4 bytes, e.g. width 5 gives stride 8.
    const quint32 stride = (w + 3) & ~3u;
    const quint32 paletteBytes = 256 * 4;
    // File header (14) plus info header (40) plus 1024 palette bytes gives pixel data at offset
    // 1078.
    const quint32 dataOffset = 14 + 40 + paletteBytes;
    const quint32 imageBytes = stride * h;
    // Converts inches to metres with rounding: 300 dpi gives 3000127 / 254 = 11811. The default
    // 3780 is what the formula gives for 96.
    const quint32 ppm = quint32(dpi > 0 ? (dpi * 10000 + 127) / 254 : 3780);

    QByteArray b;
    b.reserve(int(dataOffset + imageBytes));
    b += "BM";
    put32(b, dataOffset + imageBytes);
    put32(b, 0);
    put32(b, dataOffset);
    put32(b, 40);
    put32(b, w);
    put32(b, h); // positive: rows stored bottom-up
    put16(b, 1);
    put16(b, 8);
    put32(b, 0); // no compression
    put32(b, imageBytes);
    put32(b, ppm);
    put32(b, ppm);
    put32(b, 256);
    put32(b, 0);
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        // Missing palette entries are written as black, so the file always holds exactly 256.
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        b += char(qBlue(c));
        b += char(qGreen(c));
        b += char(qRed(c));
        b += char(0);
    }
    const QByteArray pad(int(stride - w), '\0');
    // Written from the last scan line to the first, matching the positive height.
    for (int y = int(h) - 1; y >= 0; --y) {
        b.append(reinterpret_cast<const char*>(img.constScanLine(y)), qsizetype(w));
        b += pad;
    }
    return b;
}

QString fileErrorText(const QFileDevice& file, int savedErrno)
{
    const QString qt = file.errorString();
    // strerror is used only when Qt gives no reason or only "Unknown error".
    if (savedErrno != 0 && (qt.isEmpty() || qt == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(savedErrno));
    return qt;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails in write() itself and errno still
    // holds the system's reason.
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ok = ok && file.write(bytes) == bytes.size();
    // Captured before commit can overwrite errno.
    int error = errno;
    if (ok) {
        ok = file.commit();
        error = errno;
    }
    if (!ok)
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(path), fileErrorText(file, error))
                                     .toStdString());
}

} // namespace viewer
