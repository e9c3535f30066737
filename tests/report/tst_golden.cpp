#include "EmfTestTools.h"
#include "ReportSamples.h"

#include "report/EmfPlayer.h"
#include "report/PageSet.h"

#include <QDir>
#include <QTest>

#include <functional>

// Report definitions rendered to pages, each page played back to a picture
// and compared with the reference checked in under golden/. Font rendering
// differs a little between machines, so a few pixels may differ.
//
// TARVO_UPDATE_GOLDEN=1 writes the references instead of comparing. A
// missing reference fails.
namespace {

constexpr double kDpi = 72.0;
constexpr int kChannelTolerance = 80;
constexpr double kMaxDifferentFraction = 0.004;
constexpr double kMaxMeanDifference = 2.5;

using Maker = std::function<std::shared_ptr<report::PageSet>()>;

QString goldenDir()
{
    return qEnvironmentVariable("TARVO_TEST_SOURCE_DIR", QStringLiteral(TARVO_SOURCE_DIR))
        + QStringLiteral("/tests/report/golden");
}

std::shared_ptr<report::PageSet> fromSample(samples::Sample (*make)())
{
    // The sample's data must outlive the run only; the page set is standalone.
    samples::Sample s = make();
    return s.report->prepare();
}

struct Comparison
{
    bool sameSize = false;
    double differentFraction = 1;
    double meanDifference = 255;
};

Comparison compare(const QImage& actual, const QImage& expected)
{
    Comparison c;
    if (actual.size() != expected.size())
        return c;
    c.sameSize = true;
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* le = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qMax(qMax(std::abs(qRed(la[x]) - qRed(le[x])), std::abs(qGreen(la[x]) - qGreen(le[x]))),
                std::abs(qBlue(la[x]) - qBlue(le[x])));
            total += d;
            different += d > kChannelTolerance;
        }
    }
    const double pixels = double(a.width()) * a.height();
    c.differentFraction = different / pixels;
    c.meanDifference = total / pixels;
    return c;
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class TestGolden : public QObject
{
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Maker>("make");
        QTest::newRow("appointments") << "appointments"
                                      << Maker([] { return fromSample([] { return samples::appointments(3, 4); }); });
        QTest::newRow("contacts") << "contacts"
                                  << Maker([] { return fromSample([] { return samples::contacts(30); }); });
        QTest::newRow("finance") << "finance" << Maker([] { return fromSample(&samples::finance); });
        QTest::newRow("labels") << "labels" << Maker([] { return fromSample([] { return samples::labels(20); }); });
        QTest::newRow("items") << "items" << Maker([] { return fromSample(&samples::items); });
        QTest::newRow("foreign") << "foreign" << Maker([] {
            auto pages = std::make_shared<report::PageSet>();
            pages->addPage(emftest::foreignPage());
            pages->finish();
            return pages;
        });
    }
    // Text drawn without a clip that holds its glyphs whole (a band's, a
    // record's own rectangle) gives the very pixels of text drawn with it,
    // at the golden resolution and at a printer's.
    void clipsLeftOutChangeNoPixel_data() { pages_data(); }

    void clipsLeftOutChangeNoPixel()
    {
        QFETCH(Maker, make);
        const auto pages = make();
        for (const double dpi : { kDpi, 300.0 }) {
            for (int n = 1; n <= pages->pageCount(); ++n) {
                report::EmfPlayer::setKeepEveryClip(true);
                const QImage kept = pages->renderPage(n, dpi);
                report::EmfPlayer::setKeepEveryClip(false);
                QCOMPARE(pages->renderPage(n, dpi), kept);
            }
        }
    }

    void pages()
    {
        QFETCH(QString, name);
        QFETCH(Maker, make);
        const auto pages = make();
        QVERIFY(pages->pageCount() > 0);
        const bool update = qEnvironmentVariableIntValue("TARVO_UPDATE_GOLDEN") == 1;
        QDir dir(goldenDir());
        if (update)
            QVERIFY(dir.mkpath(QStringLiteral(".")));

        // Saved and read back, the pages draw the same.
        report::PageSet reloaded;
        QVERIFY(reloaded.fromQrp(pages->toQrp()));
        QCOMPARE(reloaded.pageCount(), pages->pageCount());

        for (int n = 1; n <= pages->pageCount(); ++n) {
            const QImage actual = pages->renderPage(n, kDpi).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(reloaded.renderPage(n, kDpi).convertToFormat(QImage::Format_RGB32), actual);
            const QString file = dir.filePath(QStringLiteral("%1_%2.png").arg(name).arg(n));
            if (update) {
                QVERIFY(actual.save(file));
                qInfo("wrote %s", qPrintable(file));
                continue;
            }
            const QImage expected(file);
            if (expected.isNull())
                QFAIL(qPrintable(
                    QStringLiteral("missing reference %1 (run with TARVO_UPDATE_GOLDEN=1 to write it)").arg(file)));
            const Comparison c = compare(actual, expected);
            if (!c.sameSize || c.differentFraction > kMaxDifferentFraction || c.meanDifference > kMaxMeanDifference) {
                const QString out = QDir::temp().filePath(QStringLiteral("tarvo-golden-%1_%2.png").arg(name).arg(n));
                actual.save(out);
                QFAIL(qPrintable(
                    QStringLiteral("page %1 of %2 differs from %3: %4% of pixels, mean %5 (actual saved to %6)")
                        .arg(n)
                        .arg(name, file)
                        .arg(c.differentFraction * 100, 0, 'f', 3)
                        .arg(c.meanDifference, 0, 'f', 2)
                        .arg(out)));
            }
        }
        // No reference is left over for a page that no longer exists.
        if (!update)
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("%1_%2.png").arg(name).arg(pages->pageCount() + 1))));
    }
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
