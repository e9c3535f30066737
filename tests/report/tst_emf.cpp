/*
 * Tests a recorder that turns QPainter drawing into EMF bytes, and a player that reads those bytes
 * back and paints them. A helper builds one sample page with each kind of drawing: shapes, text,
 * pictures, a gradient, a clip and a rotation. The tests check that page's raw records through the
 * helpers in EmfTestTools.h, then play it back and sample pixels at millimetre positions. Other
 * tests give the player a page built by the helpers, hand-made broken records, non-metafiles and
 * randomly damaged copies, and require it to reject or skip bad input while still drawing the
 * rest. A last test checks the recorder's output against an external converter when one is
 * installed.
 */
#include "EmfTestTools.h"

#include "report/EmfPlayer.h"
#include "report/EmfRecorder.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using report::EmfPlayer;
using report::EmfRecorder;

namespace {

// Units of the recorder: 0.01 mm.
constexpr double mm = 100.0;

// True when each of the red, green and blue channels differs by at most the tolerance; alpha is
// ignored. Antialiasing and scaling make exact matches unreliable, hence the default of 40 per
// channel.
bool near(QRgb a, QColor b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The pixel at a point given in millimetres, on a picture at dpi.
QRgb at(const QImage& image, double xMm, double yMm, double dpi)
{
    // Millimetres become pixels through dpi / 25.4 and are truncated, not rounded: 30 mm at 100
    // dpi is 118.1, so the pixel read is 118.
    return image.pixel(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4));
}

// A page with one of each thing the report engine draws.
QByteArray samplePage()
{
    // The page size is given in millimetres, while painter coordinates are in 0.01 mm units, which
    // is why every coordinate below is multiplied by mm.
    EmfRecorder page(QSizeF(210, 297));
    page.setDescription(QStringLiteral("Tarvo Agenda"), QStringLiteral("teste"));
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 0.3 * mm));
    p.setBrush(QColor(255, 0, 0));
    // The red box spans 10..50 by 10..30 mm; the playback tests sample its middle at 30, 20 mm,
    // both at full and at half size.
    p.drawRect(QRectF(10 * mm, 10 * mm, 40 * mm, 20 * mm));
    p.setBrush(QColor(0, 0, 255));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(60 * mm, 10 * mm, 40 * mm, 20 * mm));
    p.setPen(QPen(QColor(0, 160, 0), 2 * mm));
    p.drawLine(QPointF(10 * mm, 40 * mm), QPointF(200 * mm, 40 * mm));
    QPolygonF triangle;
    // The apex is at 130, 10 and the base lies along 30 mm, so the sampled point 130, 25 is well
    // inside.
    triangle << QPointF(110 * mm, 30 * mm) << QPointF(150 * mm, 30 * mm) << QPointF(130 * mm, 10 * mm);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 0));
    p.drawPolygon(triangle);
    QPainterPath path;
    path.moveTo(160 * mm, 10 * mm);
    // Both control points at x 200 pull the curve out to x 190 at its middle (0.125·160 +
    // 0.375·200 + 0.375·200 + 0.125·160). The sample at 180, 20 mm therefore lies inside the
    // closed shape.
    path.cubicTo(200 * mm, 10 * mm, 200 * mm, 30 * mm, 160 * mm, 30 * mm);
    path.closeSubpath();
    p.setBrush(QColor(128, 0, 128));
    p.drawPath(path);
    p.setPen(Qt::black);
    // A 24 pt font is about 8.47 mm tall, so with its baseline at 60 mm the glyphs occupy roughly
    // 52..60 mm, the band the playback test scans.
    p.setFont(QFont(QStringLiteral("Arial"), 24));
    p.drawText(QPointF(10 * mm, 60 * mm), QStringLiteral("Relatório ÁÉÇ"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 200, 200));
    p.drawImage(QRectF(10 * mm, 70 * mm, 20 * mm, 20 * mm), picture);
    // Only the top four of eight rows become opaque magenta; the rest stays fully transparent, so
    // the tests expect this picture as a blended bitmap record.
    QImage translucent(8, 8, QImage::Format_ARGB32);
    translucent.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            translucent.setPixel(x, y, qRgba(255, 0, 255, 255));
    p.drawImage(QRectF(40 * mm, 70 * mm, 20 * mm, 20 * mm), translucent);
    // The gradient runs horizontally, from black at 70 mm to white at 110 mm, exactly across the
    // filled rectangle.
    QLinearGradient g(70 * mm, 0, 110 * mm, 0);
    g.setColorAt(0, Qt::black);
    g.setColorAt(1, Qt::white);
    p.fillRect(QRectF(70 * mm, 70 * mm, 40 * mm, 20 * mm), g);
    // Clipped text: what lies right of 140 mm is cut.
    p.setClipRect(QRectF(120 * mm, 70 * mm, 20 * mm, 20 * mm));
    p.setBrush(QColor(0, 0, 0));
    // The box reaches 180 mm, but the clip stops it at 140 mm; playsBackWhatWasDrawn samples at
    // 130 and 150 mm, one point on each side.
    p.drawRect(QRectF(120 * mm, 70 * mm, 60 * mm, 20 * mm));
    p.setClipping(false);
    // A rotated picture goes through a world transform.
    p.save();
    p.translate(40 * mm, 120 * mm);
    p.rotate(45);
    // After the translate and rotate, the square is centred on 40, 120 mm and turned into a
    // diamond that reaches 14.1 mm from the centre along each axis.
    p.drawImage(QRectF(-10 * mm, -10 * mm, 20 * mm, 20 * mm), picture);
    p.restore();
    p.end();
    return page.data();
}

} // namespace

// Each private slot is a separate test case; a slot ending in _data supplies rows to the slot of
// the same name without that suffix.
class TestEmf : public QObject
{
    Q_OBJECT

private slots:
    // The frame is in 0.01 mm, so 210 by 297 mm appear as 21000 by 29700, next to the same size in
    // millimetres and micrometres.
    void headerDescribesThePage()
    {
        const QByteArray emf = samplePage();
        QVERIFY(EmfPlayer::looksLikeEmf(emf));
        const auto h = emftest::read<U_EMRHEADER>(emf, 0);
        QCOMPARE(h.emr.iType, quint32(U_EMR_HEADER));
        QCOMPARE(h.dSignature, quint32(U_ENHMETA_SIGNATURE));
        QCOMPARE(h.nBytes, quint32(emf.size()));
        QCOMPARE(h.rclFrame.right, 21000);
        QCOMPARE(h.rclFrame.bottom, 29700);
        QCOMPARE(h.szlMillimeters.cx, 210);
        QCOMPARE(h.szlMicrometers.cy, 297000);
        // Every record counted, the last one the end record.
        int records = 0;
        qsizetype pos = 0;
        quint32 last = 0;
        // Stepping by each record's size field must land exactly on the end of the data. A size
        // below 8, or one not a multiple of 4, fails here instead of looping or misaligning.
        while (pos < emf.size()) {
            const auto type = emftest::read<quint32>(emf, pos);
            const auto size = emftest::read<quint32>(emf, pos + 4);
            QVERIFY(size >= 8 && size % 4 == 0);
            last = type;
            pos += size;
            ++records;
        }
        QCOMPARE(pos, emf.size());
        QCOMPARE(quint32(records), h.nRecords);
        QCOMPARE(last, quint32(U_EMR_EOF));

        EmfPlayer player(emf);
        QVERIFY(player.isValid());
        QCOMPARE(player.sizeMm(), QSizeF(210, 297));
        // 210 mm at 96 dpi is 793.7 pixels and 297 mm is 1122.5, so the expected 794 by 1123 shows
        // the size is rounded, not truncated.
        QCOMPARE(player.sizePixels(96), QSize(794, 1123));
    }

    void textIsRecordedWithItsFont()
    {
        const QByteArray emf = samplePage();
        QCOMPARE(emftest::textList(emf), QStringList { QStringLiteral("Relatório ÁÉÇ") });
        // The reference point is the drawText position in recorder units: 10 mm and 60 mm become
        // 1000 and 6000.
        QCOMPARE(emftest::texts(emf).first().reference, QPoint(1000, 6000));
        // The font keeps the family the report named.
        qsizetype pos = 0;
        QString face;
        int height = 0;
        while (pos < emf.size()) {
            const auto type = emftest::read<quint32>(emf, pos);
            const auto size = emftest::read<quint32>(emf, pos + 4);
            if (type == U_EMR_EXTCREATEFONTINDIRECTW) {
                // The LOGFONT starts 12 bytes in, after the 8-byte record type and size and a
                // 4-byte object index. The loop keeps the values of the last font record it meets.
                const auto lf = emftest::read<U_LOGFONT>(emf, pos + 12);
                face = QString::fromUtf16(reinterpret_cast<const char16_t*>(lf.lfFaceName));
                height = lf.lfHeight;
            }
            pos += size;
        }
        QCOMPARE(face, QStringLiteral("Arial"));
        // 24 pt is 24/72 inch, which is 8.4667 mm or 846.67 units, rounded to 847; the negative
        // sign is the LOGFONT convention for character height rather than cell height.
        QCOMPARE(height, -847); // 24 pt in 0.01 mm
        QCOMPARE(
            emftest::countRecords(emf, U_EMR_STRETCHDIBITS), 3); // the picture, turned, and the gradient as a picture
        // Only the half-transparent picture needs blending; the opaque picture, its rotated copy
        // and the gradient are stretched copies.
        QCOMPARE(emftest::countRecords(emf, U_EMR_ALPHABLEND), 1);
    }

    void playsBackWhatWasDrawn()
    {
        const double dpi = 100;
        const QImage image = EmfPlayer(samplePage()).toImage(dpi);
        // 210 mm and 297 mm at 100 dpi are 826.8 and 1169.3 pixels, rounded to 827 by 1169.
        QCOMPARE(image.size(), QSize(827, 1169));
        QVERIFY(near(at(image, 30, 20, dpi), Qt::red));
        QVERIFY(near(at(image, 80, 20, dpi), Qt::blue));
        QVERIFY(near(at(image, 100, 40, dpi), QColor(0, 160, 0)));
        QVERIFY(near(at(image, 130, 25, dpi), QColor(255, 200, 0)));
        QVERIFY(near(at(image, 180, 20, dpi), QColor(128, 0, 128)));
        QVERIFY(near(at(image, 20, 80, dpi), QColor(0, 200, 200)));
        // The transparent half of the picture leaves the page white.
        QVERIFY(near(at(image, 50, 75, dpi), Qt::magenta));
        QVERIFY(near(at(image, 50, 85, dpi), Qt::white));
        // The gradient darkens from left to right... the other way round.
        QVERIFY(qGray(at(image, 72, 80, dpi)) < 60);
        QVERIFY(qGray(at(image, 108, 80, dpi)) > 200);
        // The clip cuts the black box at 140 mm.
        QVERIFY(near(at(image, 130, 80, dpi), Qt::black));
        QVERIFY(near(at(image, 150, 80, dpi), Qt::white));
        // The rotated picture covers its centre, not its unrotated corner.
        QVERIFY(near(at(image, 40, 120, dpi), QColor(0, 200, 200)));
        // The point 31, 111 lies 9 mm left of and 9 mm above the centre; 9 + 9 = 18 exceeds the
        // diamond's 14.1 mm reach, so it stays white only if the rotation was applied.
        QVERIFY(near(at(image, 31, 111, dpi), Qt::white));
        // Text leaves dark pixels in its line, none above it.
        int dark = 0, above = 0;
        // The scan covers 10..80 mm across. The 52..60 mm band holds the glyphs above the 60 mm
        // baseline, and 45..49 mm lies above the tallest letters.
        for (int x = int(10 * dpi / 25.4); x < int(80 * dpi / 25.4); ++x) {
            for (int y = int(52 * dpi / 25.4); y < int(60 * dpi / 25.4); ++y)
                dark += qGray(image.pixel(x, y)) < 128;
            for (int y = int(45 * dpi / 25.4); y < int(49 * dpi / 25.4); ++y)
                above += qGray(image.pixel(x, y)) < 128;
        }
        // The count is printed on failure so that a change in font or scaling can be judged.
        QVERIFY2(dark > 300, qPrintable(QString::number(dark)));
        QCOMPARE(above, 0);
    }

    void playsIntoAnyTargetRectangle()
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QPainter p(&image);
        // The 105 by 148.5 pixel target, placed at 100, 50, is half the page's size in
        // millimetres, so one pixel stands for 2 mm.
        QVERIFY(EmfPlayer(samplePage()).play(p, QRectF(100, 50, 105, 148.5)));
        p.end();
        // Nothing is drawn outside the target.
        QCOMPARE(image.pixel(50, 100), QColor(Qt::gray).rgb());
        QCOMPARE(image.pixel(300, 100), QColor(Qt::gray).rgb());
        // The red box at 10..50 mm x 10..30 mm, on a half-size page.
        QVERIFY(near(image.pixel(100 + 15, 50 + 10), Qt::red));
    }

    void otherProgramsPagesPlay()
    {
        // The page and its content are defined in the test helpers and use a mapping other than
        // the recorder's own; the positions sampled below follow that page.
        const QByteArray emf = emftest::foreignPage();
        EmfPlayer player(emf);
        QVERIFY(player.isValid());
        QCOMPARE(player.sizeMm(), QSizeF(148, 105));
        const double dpi = 200;
        const QImage image = player.toImage(dpi);
        // lastStats describes the most recent playback, so it is read after toImage. A fully
        // understood page has no unknown or malformed records and more than 30 played.
        const EmfPlayer::Stats stats = player.lastStats();
        QCOMPARE(stats.unknown, 0);
        QCOMPARE(stats.malformed, 0);
        QVERIFY(stats.played > 30);
        // Low-metric units (0.1 mm, y upward from the top).
        QVERIFY(near(at(image, 25, 17, dpi), QColor(0, 120, 220)));
        QVERIFY(near(at(image, 5.1, 17, dpi), QColor(200, 0, 0), 60));
        QVERIFY(near(at(image, 70, 17, dpi), QColor(0, 120, 220)));
        QVERIFY(near(at(image, 20, 45, dpi), QColor(128, 128, 128)));
        // The bitmap: red top row, blue bottom row.
        QVERIFY(near(at(image, 6, 72, dpi), QColor(255, 0, 0)));
        QVERIFY(near(at(image, 6, 88, dpi), QColor(0, 0, 255)));
        // The filled path.
        QVERIFY(near(at(image, 125, 47, dpi), Qt::black));
        // Texts: dark pixels where the 8-bit line stands, and the clip.
        int dark = 0;
        for (int x = int(50 * dpi / 25.4); x < int(75 * dpi / 25.4); ++x)
            for (int y = int(78 * dpi / 25.4); y < int(83 * dpi / 25.4); ++y)
                dark += qGray(image.pixel(x, y)) < 128;
        QVERIFY(dark > 50);
        int beyondClip = 0;
        // This scan counts any pixel darker than gray 200, so even faint antialiased text past the
        // clip fails it.
        for (int x = int(81 * dpi / 25.4); x < int(140 * dpi / 25.4); ++x)
            for (int y = int(86 * dpi / 25.4); y < int(94 * dpi / 25.4); ++y)
                beyondClip += qGray(image.pixel(x, y)) < 200;
        QCOMPARE(beyondClip, 0);
    }

    void unknownAndMalformedRecordsAreSkipped()
    {
        using namespace emftest;
        // Each raw record below breaks a different rule. The test requires two of them to count as
        // unknown and at least 11 as malformed, and the player must keep going after all of them.
        Writer w(rect(0, 0, 10000, 10000), sizel_set(378, 378), sizel_set(100, 100));
        // Records of types nobody defines, and an EMF+ comment.
        w.raw(record(200, u32s({ 1, 2, 3 })));
        w.raw(record(69, QByteArray()));
        w.raw(record(U_EMR_COMMENT, u32s({ 12, 0x2B464D45, 0x4001, 0x0C })));
        // A polyline that claims more points than it holds.
        w.raw(record(U_EMR_POLYLINE, u32s({ 0, 0, 10, 10, 0x20000000, 1, 1 })));
        w.raw(record(U_EMR_POLYPOLYGON16, u32s({ 0, 0, 10, 10, 0xFFFFFFFF, 3, 3 })));
        // Text whose string lies past the record's end.
        w.raw(record(U_EMR_EXTTEXTOUTW, u32s({ 0, 0, 10, 10, 1, 0, 0, 5, 5, 1000, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0 })));
        // A bitmap with impossible sizes.
        w.raw(record(U_EMR_STRETCHDIBITS,
            u32s({ 0, 0, 10, 10, 0, 0, 0, 0, 4, 4, 80, 40, 120, 0xFFFFFF, 0, U_SRCCOPY, 4, 4, 40, 0x7FFFFFFF,
                0x7FFFFFFF, 0x00180001, 0, 0, 0, 0, 0, 0 })));
        // Objects in impossible slots, extents of zero, restoring unsaved states.
        w.raw(record(U_EMR_CREATEPEN, u32s({ 0xFFFFFF, 0, 1, 0, 0 })));
        w.raw(record(U_EMR_SELECTOBJECT, u32s({ 12345 })));
        w.raw(record(U_EMR_SETWINDOWEXTEX, u32s({ 0, 0 })));
        w.raw(record(U_EMR_RESTOREDC, u32s({ quint32(-5) })));
        w.raw(record(U_EMR_SETWORLDTRANSFORM, u32s({ 0x7FC00000, 0, 0, 0x7FC00000, 0, 0 })));
        w.raw(record(U_EMR_EXTSELECTCLIPRGN, u32s({ 64, U_RGN_AND, 32, 1, 0x40000000, 0 })));
        w.raw(record(U_EMR_RECTANGLE, QByteArray(4, 0))); // too short
        // After all that, a red square still draws.
        uint32_t brush = 0;
        // The red brush is created and selected through the regular helpers, so the square shows
        // that the earlier bad records left the drawing state usable.
        w.add(createbrushindirect_set(&brush, w.handles(), logbrush_set(U_BS_SOLID, colorref3_set(255, 0, 0), 0)));
        w.add(selectobject_set(brush, w.handles()));
        w.add(U_EMRRECTANGLE_set(rect(100, 100, 300, 300)));
        QByteArray emf = w.finish();
        // And a record that runs past the end of the data ends the picture.
        emf.insert(emf.size() - 20,
            record(U_EMR_RECTANGLE, u32s({ 0, 0, 378, 378 })).left(12) + QByteArray("\xff\xff\x00\x00", 4));

        EmfPlayer player(emf);
        QVERIFY(player.isValid());
        const QImage image = player.toImage(96);
        QVERIFY(!image.isNull());
        const EmfPlayer::Stats stats = player.lastStats();
        QCOMPARE(stats.unknown, 2);
        QVERIFY2(stats.malformed >= 11, qPrintable(QString::number(stats.malformed)));
        QVERIFY(near(image.pixel(200, 200), Qt::red));
    }

    void notAMetafile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("This is not a picture at all, just some words in a file.").repeated(3);
        // The first 108 bytes hold the fixed header fields; offset 40 is the signature and offset
        // 4 the header record's size, which the rows below corrupt.
        QByteArray header = samplePage().left(108);
        QTest::newRow("header only, wrong signature") << QByteArray(header).replace(40, 4, "WMF ");
        QByteArray oversized = samplePage();
        const quint32 huge = 0x7FFFFFF0;
        std::memcpy(oversized.data() + 4, &huge, 4);
        QTest::newRow("header larger than data") << oversized;
        QTest::newRow("cut inside the header") << samplePage().left(60);
    }
    void notAMetafile()
    {
        // Every row must be refused at construction, must give an error text, must refuse to play
        // and must yield a null image.
        QFETCH(QByteArray, data);
        EmfPlayer player(data);
        QVERIFY(!player.isValid());
        QVERIFY(!player.errorString().isEmpty());
        QImage target(10, 10, QImage::Format_RGB32);
        QPainter p(&target);
        QVERIFY(!player.play(p, QRectF(0, 0, 10, 10)));
        p.end();
        QVERIFY(player.toImage().isNull());
    }

    // Damaged copies of a page play without harm (a short version of the
    // fuzzing run kept outside the tests).
    void damagedPagesNeverCrash()
    {
        const QByteArray original = samplePage();
        // A fixed seed makes the 300 damaged copies the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(20260305);
        for (int round = 0; round < 300; ++round) {
            QByteArray data = original;
            const int changes = 1 + random.bounded(8);
            for (int k = 0; k < changes; ++k) {
                // Changes start at byte 108 so the fixed header fields survive and the player gets
                // past its header check into the records.
                const int at = 108 + random.bounded(int(data.size()) - 108);
                switch (random.bounded(3)) {
                case 0:
                    data[at] = char(random.bounded(256));
                    break;
                case 1: {
                    const quint32 v = random.generate();
                    // The four-byte write is skipped when it would run past the end of the data.
                    if (at + 4 <= data.size())
                        std::memcpy(data.data() + at, &v, 4);
                    break;
                }
                default:
                    // Truncation shortens the data for the later changes of the same round.
                    data.truncate(at);
                    break;
                }
            }
            EmfPlayer player(data);
            QImage image(120, 170, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            // The result is ignored; the round passes as long as playback returns.
            player.play(p, QRectF(0, 0, 120, 170));
        }
    }

    // Inputs the fuzzer found harmful once; they must play without harm.
    void fuzzFindingsPlay_data()
    {
        QTest::addColumn<QString>("file");
        // The environment variable overrides the compiled-in source directory. The slot fails when
        // no matching file exists, so a wrong path cannot pass silently.
        const QDir dir(qEnvironmentVariable("TARVO_TEST_SOURCE_DIR", QStringLiteral(TARVO_SOURCE_DIR))
            + QStringLiteral("/tests/report/data"));
        const QStringList files = dir.entryList({ QStringLiteral("fuzz-*.emf") }, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& name : files)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }
    void fuzzFindingsPlay()
    {
        QFETCH(QString, file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        // Each file plays into a small page, a full 96 dpi page and a very narrow, tall one, so
        // unusual scale factors are tried as well.
        for (const QSize size : { QSize(150, 210), QSize(794, 1123), QSize(40, 2000) }) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            EmfPlayer(data).play(p, QRectF(QPointF(0, 0), QSizeF(size)));
        }
    }

    void independentReaderAgrees()
    {
        const QString converter = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv"));
        // The test depends on an outside tool and is skipped, not failed, when the tool is absent.
        if (converter.isEmpty())
            QSKIP("emf2svg-conv is not installed (scripts/install-deps.sh installs the emf2svg package)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        EmfRecorder page(QSizeF(210, 297));
        QPainter p(&page);
        p.setFont(QFont(QStringLiteral("Arial"), 12));
        p.drawText(QPointF(20 * mm, 30 * mm), QStringLiteral("Relatório de Compromissos"));
        p.setPen(QPen(Qt::red, 0.5 * mm));
        p.drawRect(QRectF(10 * mm, 10 * mm, 100 * mm, 40 * mm));
        p.drawLine(QPointF(10 * mm, 60 * mm), QPointF(200 * mm, 60 * mm));
        p.end();
        const QString in = dir.filePath(QStringLiteral("page.emf"));
        const QString out = dir.filePath(QStringLiteral("page.svg"));
        QVERIFY(page.saveToFile(in));
        QProcess process;
        process.start(converter, { QStringLiteral("-i"), in, QStringLiteral("-o"), out });
        // Waits at most 30 s for the converter before failing.
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        QVERIFY2(svg.contains(QStringLiteral("Relatório de Compromissos")), qPrintable(svg.left(2000)));
        QVERIFY(svg.contains(QStringLiteral("font-family=\"Arial\"")));
        // The box in 0.01 mm units: 10 mm from the corner, 100 x 40 mm.
        QVERIFY2(
            svg.contains(QStringLiteral("x=\"1000.0000\" y=\"1000.0000\" width=\"10000.0000\" height=\"4000.0000\"")),
            qPrintable(svg.left(2000)));
        // The Qt::red pen must come through as this stroke colour.
        QVERIFY(svg.contains(QStringLiteral("stroke=\"#FF0000\"")));
    }
};

QTEST_MAIN(TestEmf)
#include "tst_emf.moc"
