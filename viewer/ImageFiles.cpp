#include "ImageFiles.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace viewer {

QList<QRgb> pagePalette()
{
    QList<QRgb> palette;
    palette.reserve(256);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));
    // Greys between the cube's six, skipping the levels the cube already has.
    int added = 0;
    for (int level = 1; added < 40 && level <= 40; ++level) {
        const int v = level * 255 / 41;
        if (v % 51 == 0)
            continue;
        if (palette.contains(qRgb(v, v, v)))
            continue;
        palette.append(qRgb(v, v, v));
        ++added;
    }
    while (palette.size() < 256)
        palette.append(qRgb(0, 0, 0));
    return palette;
}

namespace {

int nearest(const QList<QRgb>& palette, QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const long dr = qRed(c) - qRed(palette[i]);
        const long dg = qGreen(c) - qGreen(palette[i]);
        const long db = qBlue(c) - qBlue(palette[i]);
        // Weighted towards green, as the eye is most sensitive to it.
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

QImage toIndexed8(const QImage& image)
{
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());

    QHash<QRgb, int> exact;
    bool fits = true;
    for (int y = 0; y < src.height() && fits; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            if (!exact.contains(c)) {
                if (exact.size() == 256) {
                    fits = false;
                    break;
                }
                exact.insert(c, int(exact.size()));
            }
        }
    }

    QList<QRgb> palette;
    QHash<QRgb, int> lookup;
    if (fits) {
        palette.resize(exact.size());
        for (auto it = exact.cbegin(); it != exact.cend(); ++it)
            palette[it.value()] = it.key();
        lookup = exact;
        while (palette.size() < 256)
            palette.append(qRgb(0, 0, 0));
    } else {
        palette = pagePalette();
    }
    out.setColorTable(palette);

    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = line[x] | 0xff000000u;
            auto it = lookup.constFind(c);
            if (it == lookup.cend())
                it = lookup.insert(c, nearest(palette, c));
            dst[x] = static_cast<uchar>(it.value());
        }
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
    const quint32 stride = (w + 3) & ~3u;
    const quint32 paletteBytes = 256 * 4;
    const quint32 dataOffset = 14 + 40 + paletteBytes;
    const quint32 imageBytes = stride * h;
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
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        b += char(qBlue(c));
        b += char(qGreen(c));
        b += char(qRed(c));
        b += char(0);
    }
    const QByteArray pad(int(stride - w), '\0');
    for (int y = int(h) - 1; y >= 0; --y) {
        b.append(reinterpret_cast<const char*>(img.constScanLine(y)), qsizetype(w));
        b += pad;
    }
    return b;
}

QString fileErrorText(const QFileDevice& file, int savedErrno)
{
    const QString qt = file.errorString();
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
