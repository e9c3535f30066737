/*
 * Encodes a QImage as a single-frame GIF89a and writes it through QSaveFile. encodeGif converts to
 * ARGB32 and counts the opaque colours. It uses them directly as the palette when they fit, and
 * otherwise reduces them with medianCut. It maps every pixel to an index, by exact lookup or by
 * cached nearest match, and then emits the header, the global colour table, an optional
 * transparency extension and the image descriptor. lzwEncode compresses the indices and packs them
 * through CodeWriter into length-prefixed sub-blocks. writeGif fails when encoding returns
 * nothing.
 */
#include "GifWriter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace assets {

namespace {

// One distinct opaque colour and the number of pixels that have it; the count weights both the
// split choice and the averaged palette colour.
struct ColourCount
{
    QRgb rgb;
    quint32 count;
};

// 0 selects red, 1 green, and any other value blue.
int channel(QRgb c, int which)
{
    switch (which) {
    case 0:
        return qRed(c);
    case 1:
        return qGreen(c);
    default:
        return qBlue(c);
    }
}

// Median cut: split the box with the widest channel range (weighted by how
// many pixels it covers) at its pixel-weighted median until the palette is full.
std::vector<QRgb> medianCut(std::vector<ColourCount> colours, int maxColours)
{
    // Half-open range [begin, end) into `colours`; the boxes partition the vector, so sorting
    // inside one box never disturbs another.
    struct Box
    {
        int begin;
        int end;
    };
    std::vector<Box> boxes { { 0, int(colours.size()) } };

    // Returns the channel with the largest max-minus-min spread, preferring red, then green, on
    // ties, and reports that spread through `range`.
    auto widest = [&](const Box& b, int* range) {
        int lo[3] = { 255, 255, 255 }, hi[3] = { 0, 0, 0 };
        for (int i = b.begin; i < b.end; ++i)
            for (int ch = 0; ch < 3; ++ch) {
                const int v = channel(colours[size_t(i)].rgb, ch);
                lo[ch] = std::min(lo[ch], v);
                hi[ch] = std::max(hi[ch], v);
            }
        int best = 0;
        for (int ch = 1; ch < 3; ++ch)
            if (hi[ch] - lo[ch] > hi[best] - lo[best])
                best = ch;
        *range = hi[best] - lo[best];
        return best;
    };

    while (int(boxes.size()) < maxColours) {
        int pick = -1, pickChannel = 0;
        double pickScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box holding one colour cannot be split.
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            int range = 0;
            const int ch = widest(boxes[i], &range);
            quint64 weight = 0;
            for (int k = boxes[i].begin; k < boxes[i].end; ++k)
                weight += colours[size_t(k)].count;
            // Spread times the square root of pixel count: a box with range 100 and 400 pixels
            // scores 2000 and beats one with range 200 and 25 pixels (1000).
            const double score = double(range) * std::sqrt(double(weight));
            if (range > 0 && score > pickScore) {
                pickScore = score;
                pick = int(i);
                pickChannel = ch;
            }
        }
        // No box has a non-zero spread left, so the palette can end up with fewer than maxColours
        // entries.
        if (pick < 0)
            break;
        Box b = boxes[size_t(pick)];
        std::sort(colours.begin() + b.begin, colours.begin() + b.end,
            [pickChannel](const ColourCount& x, const ColourCount& y) {
                return channel(x.rgb, pickChannel) < channel(y.rgb, pickChannel);
            });
        quint64 total = 0;
        for (int k = b.begin; k < b.end; ++k)
            total += colours[size_t(k)].count;
        quint64 running = 0;
        // The cut falls where the running pixel count first reaches half the total, and it stays
        // between begin+1 and end-1 so both halves are non-empty; counts 1, 1, 6 (total 8) give
        // cut = begin+2, splitting {1, 1} from {6}.
        int cut = b.begin + 1;
        for (int k = b.begin; k < b.end - 1; ++k) {
            running += colours[size_t(k)].count;
            cut = k + 1;
            if (running * 2 >= total)
                break;
        }
        boxes[size_t(pick)] = { b.begin, cut };
        boxes.push_back({ cut, b.end });
    }

    std::vector<QRgb> palette;
    palette.reserve(boxes.size());
    for (const Box& b : boxes) {
        double r = 0, g = 0, bl = 0, w = 0;
        for (int k = b.begin; k < b.end; ++k) {
            const ColourCount& c = colours[size_t(k)];
            r += qRed(c.rgb) * double(c.count);
            g += qGreen(c.rgb) * double(c.count);
            bl += qBlue(c.rgb) * double(c.count);
            w += c.count;
        }
        // The entry is the count-weighted mean of the box, rounded; w is positive because every
        // box is non-empty and every count is at least 1.
        palette.push_back(qRgb(int(r / w + 0.5), int(g / w + 0.5), int(bl / w + 0.5)));
    }
    return palette;
}

// Index of the closest palette entry by squared distance with weights 3, 4 and 2 for red, green
// and blue; ties keep the lower index.
int nearest(const std::vector<QRgb>& palette, QRgb c)
{
    int best = 0;
    int bestDist = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]);
        const int dg = qGreen(c) - qGreen(palette[i]);
        const int db = qBlue(c) - qBlue(palette[i]);
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDist) {
            bestDist = d;
            best = int(i);
        }
    }
    return best;
}

// Packs variable-width codes least significant bit first into data
// sub-blocks of at most 255 bytes.
class CodeWriter
{
public:
    explicit CodeWriter(QByteArray* out)
        : m_out(out)
    {
    }

    // The new code is placed above the pending bits and whole bytes leave low byte first; with
    // widths up to 12 and fewer than 8 bits pending, at most 19 bits are ever held.
    void put(int code, int width)
    {
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            pushByte(quint8(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Pads the last partial byte with zero bits, flushes the open sub-block and ends the data with
    // a zero-length block.
    void finish()
    {
        if (m_count > 0)
            pushByte(quint8(m_bits & 0xff));
        m_bits = 0;
        m_count = 0;
        flushBlock();
        m_out->append(char(0)); // block terminator
    }

private:
    void pushByte(quint8 b)
    {
        m_block[m_blockSize++] = b;
        // 255 is the largest length a single sub-block length byte can state.
        if (m_blockSize == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (m_blockSize == 0)
            return;
        m_out->append(char(m_blockSize));
        m_out->append(reinterpret_cast<const char*>(m_block.data()), m_blockSize);
        m_blockSize = 0;
    }

    QByteArray* m_out;
    quint32 m_bits = 0;
    int m_count = 0;
    std::array<quint8, 255> m_block {};
    int m_blockSize = 0;
};

// Writes the minimum code size byte, then a clear code, the codes for `indices` and the end code.
// Table keys are a prefix code shifted left by 8 with the next index in the low byte. With
// minCodeSize 2, clear is 4, end is 5, new entries start at 6, and codes start 3 bits wide.
void lzwEncode(const std::vector<quint8>& indices, int minCodeSize, QByteArray* out)
{
    constexpr int MaxCode = 4095;
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;

    out->append(char(minCodeSize));
    CodeWriter writer(out);

    std::unordered_map<quint32, int> table;
    table.reserve(8192);
    int width = minCodeSize + 1;
    int next = endCode + 1;

    auto reset = [&] {
        table.clear();
        width = minCodeSize + 1;
        next = endCode + 1;
    };
    // A decoder adds a table entry after every code but the first after a
    // clear, and widens its codes once its next free code no longer fits.
    // Mirroring that here keeps both sides on the same width.
    auto addEntry = [&](quint32 key) {
        table.emplace(key, next);
        ++next;
        if (next > (1 << width) && width < 12)
            ++width;
    };

    writer.put(clearCode, width);
    if (indices.empty()) {
        writer.put(endCode, width);
        writer.finish();
        return;
    }

    // `prefix` is the code of the longest run matched so far and starts as the first pixel index.
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const quint8 k = indices[i];
        const quint32 key = (quint32(prefix) << 8) | k;
        auto it = table.find(key);
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        writer.put(prefix, width);
        // Once code 4095 has been assigned, a clear code is sent at the current width and the
        // table restarts.
        if (next <= MaxCode) {
            addEntry(key);
        }
        if (next > MaxCode) {
            writer.put(clearCode, width);
            reset();
        }
        prefix = k;
    }
    writer.put(prefix, width);
    // The decoder still adds an entry for the last code before it reads the
    // end code, which can widen the end code by one bit.
    if (next <= MaxCode && next + 1 > (1 << width) && width < 12)
        ++width;
    writer.put(endCode, width);
    writer.finish();
}

// GIF stores 16-bit fields little-endian.
void putU16(QByteArray* out, int v)
{
    out->append(char(v & 0xff));
    out->append(char((v >> 8) & 0xff));
}

} // namespace

QByteArray encodeGif(const QImage& source)
{
    // Width and height are 16-bit fields in the file, so larger images are rejected like a null
    // one.
    if (source.isNull() || source.width() > 65535 || source.height() > 65535)
        return {};
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();

    bool hasTransparent = false;
    QHash<QRgb, quint32> histogram;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels below half alpha are not counted; opaque ones have alpha forced to 0xff, so
            // partly transparent pixels with the same RGB share one entry.
            if (qAlpha(line[x]) < 128)
                hasTransparent = true;
            else
                ++histogram[line[x] | 0xff000000u];
        }
    }

    // One index is kept free for the transparent entry.
    const int maxColours = hasTransparent ? 255 : 256;
    std::vector<QRgb> palette;
    if (histogram.size() <= maxColours) {
        for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
            palette.push_back(it.key());
        // Sorting makes the palette order independent of QHash iteration order.
        std::sort(palette.begin(), palette.end());
    } else {
        std::vector<ColourCount> colours;
        colours.reserve(size_t(histogram.size()));
        for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
            colours.push_back({ it.key(), it.value() });
        std::sort(
            colours.begin(), colours.end(), [](const ColourCount& a, const ColourCount& b) { return a.rgb < b.rgb; });
        palette = medianCut(std::move(colours), maxColours);
    }
    // The transparent entry sits right after the palette, and its colour-table slot is written as
    // black.
    const int transparentIndex = hasTransparent ? int(palette.size()) : -1;
    const int used = int(palette.size()) + (hasTransparent ? 1 : 0);
    // Smallest power of two that covers the used entries, at least 2: five colours plus
    // transparency (6) gives 3 bits and an 8-entry table.
    int tableBits = 1;
    while ((1 << tableBits) < used)
        ++tableBits;

    std::vector<quint8> indices(size_t(w) * size_t(h));
    // Seeded with the palette itself; any miss is resolved once with nearest() and cached, so each
    // distinct colour is searched only once.
    QHash<QRgb, quint8> lookup;
    for (int i = 0; i < int(palette.size()); ++i)
        lookup.insert(palette[size_t(i)], quint8(i));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            quint8 index;
            if (qAlpha(line[x]) < 128) {
                index = quint8(transparentIndex);
            } else {
                const QRgb c = line[x] | 0xff000000u;
                auto it = lookup.constFind(c);
                if (it == lookup.cend())
                    it = lookup.insert(c, quint8(nearest(palette, c)));
                index = it.value();
            }
            indices[size_t(y) * size_t(w) + size_t(x)] = index;
        }
    }

    QByteArray out;
    out.reserve(w * h / 2 + 1024);
    out.append("GIF89a", 6);
    putU16(&out, w);
    putU16(&out, h);
    // The high bit marks a global colour table, bits 4–6 hold the colour resolution, and bits 0–2
    // hold the table size as tableBits - 1.
    out.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    out.append(char(0)); // background colour index
    out.append(char(0)); // pixel aspect ratio
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < int(palette.size()) ? palette[size_t(i)] : qRgb(0, 0, 0);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (hasTransparent) {
        // Graphic control extension: introducer, label, 4-byte block, flag 1 for "transparent
        // index present", zero delay, the index and a terminator.
        const char gce[] = { '\x21', '\xF9', '\x04', '\x01', '\0', '\0', char(transparentIndex), '\0' };
        out.append(gce, int(sizeof gce));
    }
    // Image separator, followed by a frame at (0, 0) covering the whole image.
    out.append(char(0x2C));
    putU16(&out, 0);
    putU16(&out, 0);
    putU16(&out, w);
    putU16(&out, h);
    out.append(char(0)); // no local colour table, not interlaced
    // GIF requires an LZW minimum code size of at least 2, so a 1-bit table still uses 2.
    lzwEncode(indices, std::max(2, tableBits), &out);
    // GIF trailer byte.
    out.append(char(0x3B));
    return out;
}

bool writeGif(const QImage& image, const QString& path)
{
    const QByteArray data = encodeGif(image);
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(data);
    return file.commit();
}

} // namespace assets
