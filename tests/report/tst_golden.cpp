#include "EmfTestTools.h"
#include "ReportSamples.h"

#include "report/EmfPlayer.h"
#include "report/PageSet.h"
#include "support/GoldenPages.h"

#include <QTest>

#include <functional>

// Report definitions rendered to pages, each page played back to a picture
// and compared with the reference checked in under golden/ (see
// support/GoldenPages.h; TARVO_UPDATE_GOLDEN=1 writes the references).
namespace {

using Maker = std::function<std::shared_ptr<report::PageSet>()>;

std::shared_ptr<report::PageSet> fromSample(samples::Sample (*make)())
{
    // The sample's data must outlive the run only; the page set is standalone.
    samples::Sample s = make();
    return s.report->prepare();
}

} // namespace

namespace golden = testkit::golden;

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
        for (const double dpi : { golden::kDpi, 300.0 }) {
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

        // Saved and read back, the pages draw the same.
        report::PageSet reloaded;
        QVERIFY(reloaded.fromQrp(pages->toQrp()));
        QCOMPARE(reloaded.pageCount(), pages->pageCount());
        const QList<QImage> actual = golden::render(*pages);
        QCOMPARE(golden::render(reloaded), actual);

        golden::check(actual, golden::sourceFolder(QStringLiteral("tests/report/golden")), name);
    }
};

QTEST_MAIN(TestGolden)
#include "tst_golden.moc"
