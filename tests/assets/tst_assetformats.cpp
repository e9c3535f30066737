// The GIF and WAV encoders of the asset generator, checked by decoding their
// output with independent readers (Qt's GIF plugin) or by reading the bytes.

#include "GifWriter.h"
#include "WavWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

enum class Pattern { Solid, TwoColours, FourColours, Noise256, Gradient, Transparent, Stripes };

// Deterministic pseudo-random bytes: noise defeats the LZW dictionary and
// forces it to fill up and be cleared again many times.
quint32 nextRandom(quint32& state)
{
    // A 32-bit linear congruential step that wraps modulo 2^32. The shift drops the low bits,
    // which repeat with the shortest periods.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

QImage makeImage(Pattern pattern, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // Fixed seed, so every run builds the same noise image.
    quint32 state = 12345;
    const QRgb four[] = { qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(250, 250, 250) };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QRgb c = 0;
            switch (pattern) {
            case Pattern::Solid:
                c = qRgb(12, 34, 56);
                break;
            case Pattern::TwoColours:
                c = (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                break;
            case Pattern::FourColours:
                // Colours change every 3 columns and every 2 rows, cycling through the four
                // entries.
                c = four[(x / 3 + y / 2) % 4];
                break;
            case Pattern::Noise256: {
                // All three channels derive from v, so the image holds at most 256 distinct
                // colours. A full palette can reproduce it exactly, which is why its row allows no
                // error.
                const int v = int(nextRandom(state) & 0xff);
                c = qRgb(v, 255 - v, (v * 7) & 0xff);
                break;
            }
            case Pattern::Gradient:
                // Far more than 256 colours, so the encoder must quantise. max(1, ...) keeps a
                // one-pixel side from dividing by zero. For w = 128, x = 127 gives red 255.
                c = qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1),
                    ((x + y) * 255) / std::max(1, w + h - 2));
                break;
            case Pattern::Transparent: {
                const int dx = x - w / 2, dy = y - h / 2;
                const bool inside = dx * dx + dy * dy < (w / 3) * (w / 3);
                // Outside the circle the alpha is (x * 127) / w, always below 127 since x < w (x =
                // 63, w = 64 gives 125). Every outside pixel therefore counts as transparent under
                // gifRoundTrip's alpha < 128 test.
                c = inside ? qRgba(200, 40, 90, 255) : qRgba(10, 10, 10, (x * 127) / w);
                break;
            }
            case Pattern::Stripes:
                c = x % 7 < 3 ? qRgb(30, 60, 90) : qRgb(90, 60, 30);
                break;
            }
            img.setPixel(x, y, c);
        }
    return img;
}

QImage decodeGif(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    // Both images are compared in ARGB32, so pixel() sees the same format on both sides. A failed
    // read stays a null image.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

quint32 u32(const QByteArray& b, int at)
{
    // Little-endian reads. Each char goes through quint8 first, so bytes above 127 are not
    // sign-extended.
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}
quint16 u16(const QByteArray& b, int at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

} // namespace

Q_DECLARE_METATYPE(Pattern)

class TestAssetFormats : public QObject
{
    Q_OBJECT

private slots:
    void gifRoundTrip_data();
    void gifRoundTrip();
    void gifNullImage();
    void wavHeaderAndSamples();
};

void TestAssetFormats::gifRoundTrip_data()
{
    QTest::addColumn<Pattern>("pattern");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tolerance"); // largest channel error allowed

    QTest::newRow("one pixel") << Pattern::Solid << 1 << 1 << 0;
    QTest::newRow("solid, long runs") << Pattern::Solid << 300 << 200 << 0;
    QTest::newRow("two colours, smallest code size") << Pattern::TwoColours << 37 << 23 << 0;
    QTest::newRow("four colours") << Pattern::FourColours << 64 << 64 << 0;
    QTest::newRow("noise, dictionary resets") << Pattern::Noise256 << 200 << 160 << 0;
    QTest::newRow("wide and short") << Pattern::Stripes << 1500 << 2 << 0;
    QTest::newRow("gradient, needs quantising") << Pattern::Gradient << 128 << 96 << 40;
    QTest::newRow("transparent edges") << Pattern::Transparent << 64 << 64 << 0;
}

void TestAssetFormats::gifRoundTrip()
{
    QFETCH(Pattern, pattern);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, tolerance);

    const QImage source = makeImage(pattern, width, height);
    const QByteArray data = assets::encodeGif(source);
    // The GIF89a header at the start and the 0x3B trailer byte at the very end.
    QVERIFY(data.startsWith("GIF89a"));
    QCOMPARE(data.back(), char(0x3B));

    const QImage decoded = decodeGif(data);
    QVERIFY2(!decoded.isNull(), "Qt could not decode the GIF");
    QCOMPARE(decoded.size(), source.size());

    int worst = 0;
    double total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb s = source.pixel(x, y);
            const QRgb d = decoded.pixel(x, y);
            // Source pixels under half alpha must decode fully transparent. The rest must decode
            // opaque and are scored by their worst channel.
            if (qAlpha(s) < 128) {
                QVERIFY2(qAlpha(d) == 0, qPrintable(QStringLiteral("pixel %1,%2 should be transparent").arg(x).arg(y)));
                continue;
            }
            QCOMPARE(qAlpha(d), 255);
            const int err = std::max(
                { std::abs(qRed(s) - qRed(d)), std::abs(qGreen(s) - qGreen(d)), std::abs(qBlue(s) - qBlue(d)) });
            worst = std::max(worst, err);
            total += err;
        }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("worst channel error %1").arg(worst)));
    // For lossy rows the mean error must also stay under a third of the limit: with 40, under
    // about 13.3 per pixel.
    if (tolerance > 0)
        QVERIFY(total / (width * height) < tolerance / 3.0);
}

void TestAssetFormats::gifNullImage()
{
    // A null image gives an empty result, not a file.
    QVERIFY(assets::encodeGif(QImage()).isEmpty());
}

void TestAssetFormats::wavHeaderAndSamples()
{
    const std::vector<float> samples = { 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f };
    const QByteArray wav = assets::encodeWav(samples, 22050);
    // A 44-byte header followed by two bytes for each mono sample.
    QCOMPARE(wav.size(), 44 + 2 * int(samples.size()));
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The RIFF size counts everything after its own first 8 bytes.
    QCOMPARE(u32(wav, 4), quint32(wav.size() - 8));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(u16(wav, 20), quint16(1)); // PCM
    QCOMPARE(u16(wav, 22), quint16(1)); // mono
    QCOMPARE(u32(wav, 24), quint32(22050));
    QCOMPARE(u32(wav, 28), quint32(44100)); // bytes per second
    QCOMPARE(u16(wav, 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(u32(wav, 40), quint32(2 * samples.size()));
    // Half scale is expected as 16384, and anything at or beyond ±1 ends at ±32767, never at
    // -32768.
    const qint16 expected[] = { 0, 16384, -16384, 32767, -32767, 32767, -32767 };
    for (size_t i = 0; i < samples.size(); ++i)
        QCOMPARE(qint16(u16(wav, 44 + 2 * int(i))), expected[i]);
}

QTEST_GUILESS_MAIN(TestAssetFormats)
#include "tst_assetformats.moc"
