/*
 * Tests PreviewWidget against page sets prepared from sample reports: which page is shown, the
 * pageAvailable and pageChanged signals as pages arrive, the accepted zoom range, fitting the page
 * or its width to the viewport, and what gets painted. A widget starts with no set, page 0 and
 * zoom 100, and it shows the first page as soon as one exists. A fit mode is kept across resizes
 * until a zoom is set by number.
 */
#include "ReportSamples.h"

#include "report/PageSet.h"
#include "report/widgets/PreviewWidget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using report::PreviewWidget;

namespace {

std::shared_ptr<report::PageSet> pagesOf(samples::Sample s)
{
    // Runs the sample's report and returns the pages it prepared.
    return s.report->prepare();
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void emptyControl()
    {
        PreviewWidget preview;
        QVERIFY(!preview.isPageShowing());
        QCOMPARE(preview.pageNumber(), 0);
        QCOMPARE(preview.pageCount(), 0);
        QCOMPARE(preview.zoom(), 100);
        // Without a set there is no page 1, so the number stays 0.
        preview.setPageNumber(1);
        QCOMPARE(preview.pageNumber(), 0);
        preview.resize(400, 300);
        // An empty control must still show and paint without a page.
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }

    void showsPagesAndReportsThem()
    {
        PreviewWidget preview;
        QSignalSpy available(&preview, &PreviewWidget::pageAvailable);
        QSignalSpy changed(&preview, &PreviewWidget::pageChanged);
        const auto pages = pagesOf(samples::contacts(30));
        // Pages already in the set are announced at once, one pageAvailable per page with its
        // 1-based number: 30 contacts give two pages, so the second signal carries 2.
        preview.setPageSet(pages);
        QCOMPARE(available.count(), 2);
        QCOMPARE(available.at(1).at(0).toInt(), 2);
        QVERIFY(preview.isPageShowing());
        QCOMPARE(preview.pageNumber(), 1);
        QCOMPARE(preview.pageCount(), 2);
        preview.setPageNumber(2);
        QCOMPARE(preview.pageNumber(), 2);
        // pageChanged carries the new page number.
        QCOMPARE(changed.last().at(0).toInt(), 2);
        // Numbers outside the set are ignored.
        preview.setPageNumber(3);
        preview.setPageNumber(0);
        preview.setPageNumber(-1);
        QCOMPARE(preview.pageNumber(), 2);
        // Another set starts at its first page.
        preview.setPageSet(pagesOf(samples::finance()));
        QCOMPARE(preview.pageNumber(), 1);
        QCOMPARE(preview.pageCount(), 1);
        // A null set clears the control.
        preview.setPageSet(nullptr);
        QVERIFY(!preview.isPageShowing());
    }

    void pagesArrivingLaterAreAnnounced()
    {
        PreviewWidget preview;
        auto pages = std::make_shared<report::PageSet>();
        QSignalSpy available(&preview, &PreviewWidget::pageAvailable);
        // The set is still empty, so nothing is shown until a page is added.
        preview.setPageSet(pages);
        QVERIFY(!preview.isPageShowing());
        const auto source = pagesOf(samples::contacts(30));
        pages->addPage(source->page(1));
        // A page added to the set after setPageSet() is announced straight away and, being the
        // first, is shown.
        QCOMPARE(available.count(), 1);
        QVERIFY(preview.isPageShowing());
        QCOMPARE(preview.pageNumber(), 1);
        pages->addPage(source->page(2));
        QCOMPARE(available.count(), 2);
        // Later pages are announced but do not move the view off page 1.
        QCOMPARE(preview.pageNumber(), 1);
    }

    void zoomLimits_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("expected");
        QTest::newRow("normal") << 155 << 155;
        QTest::newRow("lowest") << 2 << 2;
        QTest::newRow("highest") << 2000 << 2000;
        // Requests outside 2 to 2000 are ignored, so the zoom keeps its starting 100.
        QTest::newRow("too small") << 1 << 100;
        QTest::newRow("zero") << 0 << 100;
        QTest::newRow("negative") << -25 << 100;
        QTest::newRow("too large") << 2001 << 100;
    }
    void zoomLimits()
    {
        QFETCH(int, request);
        QFETCH(int, expected);
        PreviewWidget preview;
        preview.setPageSet(pagesOf(samples::finance()));
        preview.setZoom(request);
        QCOMPARE(preview.zoom(), expected);
    }

    void fitsThePageAndItsWidth()
    {
        PreviewWidget preview;
        preview.resize(800, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.setPageSet(pagesOf(samples::finance()));
        // Measured after show() so the viewport has its real size.
        const QSize area = preview.viewport()->size();
        // The finance page is A4 in screen pixels: at 96 dpi, 210 mm is 210 × 96 / 25.4 ≈ 793.7
        // pixels.
        const double pageWidth = 210 * preview.logicalDpiX() / 25.4;
        const double pageHeight = 297 * preview.logicalDpiY() / 25.4;

        preview.zoomToWidth();
        QCOMPARE(preview.fitMode(), PreviewWidget::FitMode::Width);
        // Fitting the width aims at 90% of the viewport width, rounded to a whole percent: a
        // 780-pixel area gives 780 × 0.9 / 793.7 ≈ 0.884, zoom 88.
        QCOMPARE(preview.zoom(), qRound(area.width() * 0.9 / pageWidth * 100));
        // The zoom is a whole percentage, so the width is off by half a percent at most.
        QVERIFY(std::abs(preview.pageSizeOnScreen().width() - area.width() * 0.9) <= pageWidth * 0.005 + 1);

        preview.zoomToFit();
        // Fitting the whole page uses 95% of each side and takes the smaller ratio, so the page
        // fits in both directions.
        QCOMPARE(
            preview.zoom(), qRound(qMin(area.width() * 0.95 / pageWidth, area.height() * 0.95 / pageHeight) * 100));
        QVERIFY(preview.pageSizeOnScreen().height() <= area.height());

        // A resize fits again.
        QSignalSpy zoomed(&preview, &PreviewWidget::zoomChanged);
        preview.resize(800, 1000);
        // The refit follows the resize through the event loop, so the test waits for zoomChanged.
        QTRY_VERIFY(zoomed.count() > 0);
        const QSize taller = preview.viewport()->size();
        QCOMPARE(
            preview.zoom(), qRound(qMin(taller.width() * 0.95 / pageWidth, taller.height() * 0.95 / pageHeight) * 100));

        // A zoom by number ends the fitting.
        preview.setZoom(100);
        QCOMPARE(preview.fitMode(), PreviewWidget::FitMode::None);
        preview.resize(500, 500);
        // Pending resize handling runs here; with fitting ended, it must leave the zoom at 100.
        QCoreApplication::processEvents();
        QCOMPARE(preview.zoom(), 100);
    }

    void drawsThePage()
    {
        PreviewWidget preview;
        preview.resize(500, 700);
        preview.setPageSet(pagesOf(samples::appointments(1, 2)));
        preview.zoomToFit();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QImage shot = preview.viewport()->grab().toImage();
        // White paper in the middle, and the report's dark text on it.
        const QPoint centre(shot.width() / 2, shot.height() / 2);
        // zoomToFit leaves the page centred, so the middle pixel is paper.
        QCOMPARE(QColor(shot.pixel(centre)).lightness() > 200, true);
        // Pixels with a grey level under 80 count as dark; more than 200 of them show the text was
        // drawn.
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 80;
        QVERIFY(dark > 200);
        // At a very large zoom the control draws only what it shows.
        preview.setZoom(2000);
        QCOMPARE(preview.pageSizeOnScreen().width() > 10000, true);
        // The grab must complete even though the page is over 10000 pixels wide.
        preview.viewport()->grab();
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
