/*
 * Tests how the report engine lays out pages. Each slot builds a Report, either from a shared
 * sample or by hand from a TableDataSource and bands, and then calls prepare(). It then inspects
 * the text runs recorded on each page, or pixels of a rendered page. Run positions are in
 * hundredths of a millimetre, and the helpers convert them to millimetres. The default page is A4
 * portrait with 10 mm margins, so content starts 10 mm in and the printable area is 277 mm tall.
 * Some slots change an option on the same report and prepare again to compare the two layouts.
 */
#include "EmfTestTools.h"
#include "ReportSamples.h"

#include "report/PageSet.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using report::BandType;
using report::Report;

namespace {

// Texts of page n, in drawing order.
QStringList textsOf(const report::PageSet& pages, int n)
{
    // Each text run of the page in drawing order, so list indexes show which text was drawn first.
    return emftest::textList(pages.page(n));
}

// The vertical place of a text on its page, in millimetres (its baseline).
double baselineOf(const report::PageSet& pages, int n, const QString& text)
{
    // Takes the first run whose text matches exactly; later duplicates are ignored. Returns -1
    // when absent, which makes an absent text compare as higher on the page than any present one.
    for (const emftest::TextRun& run : emftest::texts(pages.page(n))) {
        if (run.text == text)
            return run.reference.y() / 100.0;
    }
    return -1;
}

// Same search as baselineOf, but gives the x of the run's reference point in millimetres, or -1
// when absent.
double leftOf(const report::PageSet& pages, int n, const QString& text)
{
    for (const emftest::TextRun& run : emftest::texts(pages.page(n))) {
        if (run.text == text)
            return run.reference.x() / 100.0;
    }
    return -1;
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        Report r;
        QCOMPARE(r.pageSize().id(), QPageSize::A4);
        QCOMPARE(r.orientation(), QPageLayout::Portrait);
        QCOMPARE(r.margins(), QMarginsF(10, 10, 10, 10));
        QCOMPARE(r.columns(), 1);
        QVERIFY(!r.printIfEmpty());
        // A4 is 210 x 297 mm; 10 mm margins leave 190 x 277 mm starting at (10, 10).
        QCOMPARE(r.printableRectMm(), QRectF(10, 10, 190, 277));
        r.setColumns(2);
        r.setColumnSpace(4);
        // Two columns share 190 mm less the 4 mm gap: (190 - 4) / 2 = 93 mm.
        QCOMPARE(r.columnWidthMm(), 93.0);
        r.setOrientation(QPageLayout::Landscape);
        // Landscape swaps the paper's width and height.
        QCOMPARE(r.paperSizeMm(), QSizeF(297, 210));
    }

    void arialIsMetricCompatible()
    {
        // The substitutions must be registered before QFontInfo resolves the requested families.
        report::registerFontSubstitutions();
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));
    }

    void emptyDataGivesNoPages()
    {
        // No days and no appointments, so the data source has no rows.
        samples::Sample s = samples::appointments(0, 0);
        QCOMPARE(s.data->rowCount(), 0);
        bool shown = false;
        s.report->setPreviewHandler([&](std::shared_ptr<report::PageSet>) { shown = true; });
        // With no rows and printIfEmpty off, preview() returns false and the handler is not
        // called. The page set still ends up finished, with zero pages.
        QVERIFY(!s.report->preview());
        QVERIFY(!shown);
        QCOMPARE(s.report->pageCount(), 0);
        QVERIFY(s.report->pageSet()->isFinished());

        // With printIfEmpty on, one page is produced holding the non-detail bands, and the total
        // expression is qlonglong 0.
        s.report->setPrintIfEmpty(true);
        QVERIFY(s.report->preview());
        QVERIFY(shown);
        QCOMPARE(s.report->pageCount(), 1);
        const QStringList texts = textsOf(*s.report->pageSet(), 1);
        QVERIFY(texts.contains(QStringLiteral("RELATÓRIO DE COMPROMISSOS")));
        QVERIFY(texts.contains(QStringLiteral("Total de Compromissos.................:")));
        QCOMPARE(
            s.report->find<report::ExpressionItem>(QStringLiteral("QRExprTotal"))->value(), QVariant(qlonglong(0)));
    }

    void appointmentsByDayAndTime()
    {
        // 3 days with 4 appointments each: 12 details on one page.
        samples::Sample s = samples::appointments(3, 4);
        // A caption set before prepare() appears on the prepared page.
        s.report->find<report::Label>(QStringLiteral("QRLBL_USUARIO_COMP"))->setCaption(QStringLiteral("MARIA"));
        const auto pages = s.report->prepare();
        QVERIFY2(s.report->errors().isEmpty(), qPrintable(s.report->errors().join(QLatin1Char('\n'))));
        QCOMPARE(pages->pageCount(), 1);
        const QStringList texts = textsOf(*pages, 1);
        QVERIFY(texts.contains(QStringLiteral("MARIA")));
        // One day header per day, with the short weekday.
        QCOMPARE(texts.count(QStringLiteral("05/03/2026")), 2); // the header and the footer's DATE
        // The day headers of the three days show three different short weekday names, each once.
        QCOMPARE(texts.count(QStringLiteral("06/03/2026")), 1);
        QCOMPARE(texts.count(QStringLiteral("qui")), 1);
        QCOMPARE(texts.count(QStringLiteral("sex")), 1);
        QCOMPARE(texts.count(QStringLiteral("sáb")), 1);
        // "HORÁRIO" is printed once per day header, so 3 times for 3 days.
        QCOMPARE(texts.count(QStringLiteral("HORÁRIO")), 3);
        QCOMPARE(texts.count(QStringLiteral("08:00")), 3);
        QCOMPARE(texts.count(QStringLiteral("09:15")), 3);
        QVERIFY(texts.contains(QStringLiteral("12")));
        // The total counts all 12 details; its value is qlonglong and its text is "12".
        QCOMPARE(
            s.report->find<report::ExpressionItem>(QStringLiteral("QRExprTotal"))->value(), QVariant(qlonglong(12)));
        QCOMPARE(s.report->find<report::ExpressionItem>(QStringLiteral("QRExprTotal"))->text(), QStringLiteral("12"));
        // The page footer stands at the foot of the printable area.
        QVERIFY(baselineOf(*pages, 1, QStringLiteral("Página:")) > 277);
        // The header comes before the first group, the day before its times.
        QVERIFY(baselineOf(*pages, 1, QStringLiteral("RELATÓRIO DE COMPROMISSOS"))
            < baselineOf(*pages, 1, QStringLiteral("COMPROMISSOS")));
        // The day header stands above its first appointment.
        QVERIFY(
            baselineOf(*pages, 1, QStringLiteral("qui")) < baselineOf(*pages, 1, QStringLiteral("Compromisso 1.1")));
    }

    void bandsThatDoNotFitMoveOnAndGroupsRepeat()
    {
        samples::Sample s = samples::contacts(30);
        const auto pages = s.report->prepare();
        // 30 contacts do not fit on one page, so the bands that do not fit move to page 2.
        QCOMPARE(pages->pageCount(), 2);
        int details = 0;
        for (int n = 1; n <= 2; ++n) {
            const QStringList texts = textsOf(*pages, n);
            details += texts.count(QStringLiteral("-"));
            QVERIFY(texts.contains(QStringLiteral("Página %1").arg(n)));
            // The page header is printed exactly once on each page.
            QCOMPARE(texts.count(QStringLiteral("RELATÓRIO DE CONTATOS (Mod. I )")), 1);
            // Nothing runs into the page footer (8 mm at the foot).
            for (const emftest::TextRun& run : emftest::texts(pages->page(n))) {
                // The footer is 8 mm tall at the foot of the 287 mm printable bottom, so every
                // other text must stay above 279 mm, that is 27900 hundredths.
                if (!run.text.startsWith(QStringLiteral("Página")))
                    QVERIFY2(run.reference.y() < 27900, qPrintable(run.text));
            }
        }
        // Detail rows are counted by their "-" text; 60 over both pages means none was lost or
        // repeated at the break.
        QCOMPARE(details, 60);
        // Page 2 opens with the group of the rows that continue there.
        const QStringList second = textsOf(*pages, 2);
        // Page 2 starts with the page header, then the repeated group header at indexes 3 and 4.
        QCOMPARE(second.at(0), QStringLiteral("RELATÓRIO DE CONTATOS (Mod. I )"));
        QCOMPARE(second.at(3), QStringLiteral("Grupo"));
        QCOMPARE(second.at(4), QStringLiteral("Fornecedor"));
        QCOMPARE(second.count(QStringLiteral("Grupo")), 1);
        QCOMPARE(s.report->find<report::ExpressionItem>(QStringLiteral("Total"))->value(), QVariant(qlonglong(60)));

        // Without the repeat option the group header is not printed again.
        s.report->bandsOf(BandType::GroupHeader).front()->setRepeatOnNewPage(false);
        const auto again = s.report->prepare();
        QCOMPARE(again->pageCount(), 2);
        // Without repeating, both group headers fall on page 1 and page 2 has none.
        QCOMPARE(textsOf(*again, 1).count(QStringLiteral("Grupo")), 2);
        QCOMPARE(textsOf(*again, 2).count(QStringLiteral("Grupo")), 0);
    }

    // A month of appointments whose page breaks fall at every place of a day:
    // no page ends with a day header or a time header whose detail went on to
    // the next page.
    void groupHeaderKeptWithItsFirstDetail_data()
    {
        QTest::addColumn<int>("perDay");
        // Each perDay value from 1 to 6 shifts where in a day the page breaks fall.
        for (int perDay = 1; perDay <= 6; ++perDay)
            QTest::newRow(qPrintable(QStringLiteral("%1 a day").arg(perDay))) << perDay;
    }

    void groupHeaderKeptWithItsFirstDetail()
    {
        QFETCH(int, perDay);
        samples::Sample s = samples::appointments(20, perDay);
        const auto pages = s.report->prepare();
        // 20 days are enough to reach at least three pages for every perDay.
        QVERIFY(pages->pageCount() > 2);
        int titles = 0;
        for (int n = 1; n <= pages->pageCount(); ++n) {
            // These track the lowest y on the page of a day header, an appointment title and a
            // detail; -1 means none on this page.
            double day = -1;
            double title = -1;
            double detail = -1;
            for (const emftest::TextRun& run : emftest::texts(pages->page(n))) {
                const double y = run.reference.y() / 100.0;
                if (run.text == QLatin1String("HORÁRIO"))
                    day = std::max(day, y);
                else if (run.text.startsWith(QLatin1String("Compromisso "))) {
                    title = std::max(title, y);
                    ++titles;
                } else if (run.text.startsWith(QLatin1String("Detalhe "))
                    || run.text.startsWith(QLatin1String("Um detalhe")))
                    detail = std::max(detail, y);
            }
            // A title needs a detail below it on the same page, and a day header needs a title
            // below it; otherwise the page ends with an orphaned header.
            QVERIFY2(title < 0 || detail > title, qPrintable(QStringLiteral("page %1 ends with a time").arg(n)));
            QVERIFY2(day < 0 || title > day, qPrintable(QStringLiteral("page %1 ends with a day").arg(n)));
        }
        // Every appointment title is printed exactly once overall, so keeping headers with their
        // details neither drops nor repeats one.
        QCOMPARE(titles, 20 * perDay);
    }

    void groupFootersSumTheirGroup()
    {
        samples::Sample s = samples::finance();
        const auto pages = s.report->prepare();
        QCOMPARE(pages->pageCount(), 1);
        const QStringList texts = textsOf(*pages, 1);
        QVERIFY(texts.contains(QStringLiteral("R$ 1.680,35")));
        QVERIFY(texts.contains(QStringLiteral("R$ 5.230,40")));
        // Two group footers sum groups that have no amounts, and print "R$ 0,00".
        QCOMPARE(texts.count(QStringLiteral("R$ 0,00")), 2);
        QVERIFY(texts.contains(QStringLiteral("R$ 3.550,05")));
        QVERIFY(texts.contains(QStringLiteral("Positivo")));
        QVERIFY(texts.contains(QStringLiteral("01/03/26")));
        // Values stay readable after the run: the last printed.
        QCOMPARE(s.report->find<report::ExpressionItem>(QStringLiteral("SubReceitas"))->value().toDouble(), 5230.4);
        QCOMPARE(
            s.report->find<report::ExpressionItem>(QStringLiteral("SubDespesas"))->value(), QVariant(qlonglong(0)));
        QCOMPARE(s.report->find<report::ExpressionItem>(QStringLiteral("Saldo"))->value().toDouble(), 3550.05);
        QCOMPARE(
            s.report->find<report::ExpressionItem>(QStringLiteral("Saldo"))->text(), QStringLiteral("R$ 3.550,05"));
        // A second run starts the sums again.
        s.report->prepare();
        // A second prepare() gives the same balance, not double it, so the sums restart with each
        // run.
        QCOMPARE(s.report->find<report::ExpressionItem>(QStringLiteral("Saldo"))->value().toDouble(), 3550.05);
    }

    void labelsFillTwoColumns()
    {
        samples::Sample s = samples::labels(20);
        const auto pages = s.report->prepare();
        QCOMPARE(pages->pageCount(), 2);
        const QStringList first = textsOf(*pages, 1);
        // Two columns of 8 labels: 16 on page 1 and the other 4 on page 2.
        QCOMPARE(first.count(QStringLiteral("Campinas")), 16);
        QVERIFY(first.contains(QStringLiteral("Destinatário 16")));
        QVERIFY(!first.contains(QStringLiteral("Destinatário 17")));
        // Down the first column, then the second: the columns share the
        // printable width (198 mm) less the 4 mm between them.
        QCOMPARE(s.report->columnWidthMm(), 97.0);
        QCOMPARE(leftOf(*pages, 1, QStringLiteral("Destinatário 1")), 6 + 3.5);
        QCOMPARE(leftOf(*pages, 1, QStringLiteral("Destinatário 8")), 6 + 3.5);
        // Label 9 starts the second column, one column width and one gap further right: 6 + 97 + 4
        // + 3.5.
        QCOMPARE(leftOf(*pages, 1, QStringLiteral("Destinatário 9")), 6 + 97 + 4 + 3.5);
        // The second column starts again at the top, on label 1's baseline.
        QCOMPARE(baselineOf(*pages, 1, QStringLiteral("Destinatário 9")),
            baselineOf(*pages, 1, QStringLiteral("Destinatário 1")));
        QVERIFY(baselineOf(*pages, 1, QStringLiteral("Destinatário 2"))
                - baselineOf(*pages, 1, QStringLiteral("Destinatário 1"))
            > 33.8);
        QCOMPARE(textsOf(*pages, 2).count(QStringLiteral("Campinas")), 4);
    }

    // A label sheet gives its columns the label's width, whatever the
    // margins leave: the second column starts one label and one space on.
    void labelColumnsKeepTheLabelWidth()
    {
        samples::Sample s = samples::labels(20);
        s.report->setColumnWidth(99);
        // An explicit column width takes over from the value derived from the margins.
        QCOMPARE(s.report->columnWidthMm(), 99.0);
        const auto pages = s.report->prepare();
        QCOMPARE(pages->pageCount(), 2);
        QCOMPARE(leftOf(*pages, 1, QStringLiteral("Destinatário 1")), 6 + 3.5);
        QCOMPARE(leftOf(*pages, 1, QStringLiteral("Destinatário 9")), 6 + 99 + 4 + 3.5);
        s.report->setColumnWidth(0);
        // Width 0 restores the derived width of 97 mm.
        QCOMPARE(s.report->columnWidthMm(), 97.0);
    }

    void fixedHeightDetailCutsItsText()
    {
        report::TableDataSource data(QStringLiteral("T"), { QStringLiteral("TEXTO") });
        data.addRow({ QStringLiteral("linha um\nlinha dois\nlinha três\nlinha quatro") });
        Report r;
        r.setDataSource(&data);
        // The band is 6 mm tall, while the memo below it is 30 mm tall, so the memo overflows.
        auto* detail = r.addBand(BandType::Detail, 6);
        auto* memo = detail->addMemo(QString(), { 0, 0, 100, 30 });
        memo->setDataField(QStringLiteral("T"), QStringLiteral("TEXTO"));
        const auto pages = r.prepare();
        // Rendered at 100 dpi, so millimetres become pixels by multiplying by 100 / 25.4.
        const QImage image = pages->renderPage(1, 100);
        // Counts pixels darker than gray 160 in the strip from 10 to 60 mm across, between the two
        // given heights.
        auto darkRows = [&](double fromMm, double toMm) {
            int dark = 0;
            for (int y = int(fromMm * 100 / 25.4); y < int(toMm * 100 / 25.4); ++y)
                for (int x = int(10 * 100 / 25.4); x < int(60 * 100 / 25.4); ++x)
                    dark += qGray(image.pixel(x, y)) < 160;
            return dark;
        };
        // The band occupies 10 to 16 mm from the top: the margin plus its 6 mm height.
        QVERIFY(darkRows(10, 16) > 20); // inside the band
        // Nothing is drawn below the band, so the memo's overflowing lines are cut.
        QCOMPARE(darkRows(16.2, 40), 0); // below it, cut
        // A stretching band shows it all.
        detail->setStretch(true);
        memo->setAutoStretch(true);
        memo->setGeometry({ 0, 0, 100, 5 });
        // The stretching band grows to fit the auto-stretching memo, so lines appear between 17
        // and 30 mm.
        const QImage whole = r.prepare()->renderPage(1, 100);
        int below = 0;
        for (int y = int(17 * 100 / 25.4); y < int(30 * 100 / 25.4); ++y)
            for (int x = int(10 * 100 / 25.4); x < int(60 * 100 / 25.4); ++x)
                below += qGray(whole.pixel(x, y)) < 160;
        QVERIFY(below > 20);
    }

    void shrinkToFitKeepsTheEndWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<bool>("whole"); // the run holds the whole text
        QTest::addColumn<bool>("inside"); // and is drawn inside its geometry
        const QString parcela = QStringLiteral("COMPRA DE MATERIAL PARA A REFORMA DA CASA ATE  1/12");
        QTest::newRow("short, shrink on") << QStringLiteral("ALUGUEL  1/12") << 92.0 << true << true << true;
        QTest::newRow("50 characters, shrink off: cut at the edge") << parcela << 92.0 << false << true << false;
        QTest::newRow("50 characters, shrink on") << parcela << 92.0 << true << true << true;
        QTest::newRow("50 wide letters, shrink on")
            << QString(46, u'W') + QStringLiteral(" 1/12") << 92.0 << true << true << true;
        // At 30 mm even the shrunk text does not fit, so the middle is removed while the start and
        // the " 1/12" end stay.
        QTest::newRow("far too narrow: the middle goes") << parcela << 30.0 << true << false << true;
    }

    void shrinkToFitKeepsTheEndWhole()
    {
        QFETCH(QString, text);
        QFETCH(double, widthMm);
        QFETCH(bool, shrink);
        QFETCH(bool, whole);
        QFETCH(bool, inside);
        report::TableDataSource data(QStringLiteral("T"), { QStringLiteral("D") });
        data.addRow({ text });
        Report r;
        r.setDataSource(&data);
        auto* detail = r.addBand(BandType::Detail, 5);
        auto* field = detail->addDataText(QStringLiteral("T"), QStringLiteral("D"), { 0, 0, widthMm, 5 });
        field->setFont(QFont(QStringLiteral("Arial"), 9));
        // Auto size is off, so the field keeps its given width and only shrinking or cutting can
        // make the text fit.
        field->setAutoSize(false);
        field->setShrinkToFit(shrink);
        const auto pages = r.prepare();
        const auto runs = emftest::texts(pages->page(1));
        QCOMPARE(runs.size(), 1);
        const emftest::TextRun& run = runs.first();
        // whole is true only when the run holds the input text unchanged.
        QCOMPARE(run.text == text, whole);
        QVERIFY2(run.text.endsWith(QStringLiteral(" 1/12")), qPrintable(run.text));
        QVERIFY(run.text.startsWith(text.left(4)));
        // 100 units to the millimetre; the left margin is 10 mm.
        const int right = qRound((10 + widthMm) * 100);
        QCOMPARE(run.bounds.right() <= right + 1, inside);
        if (shrink && inside && run.text.size() < 20)
            QVERIFY(run.bounds.height() > 300); // a short text keeps its size
    }

    void pageOptions()
    {
        report::TableDataSource data(QStringLiteral("T"), { QStringLiteral("N") });
        // 100 rows with 10 mm details cannot fit on fewer than four pages.
        for (int i = 0; i < 100; ++i)
            data.addRow({ i });
        Report r;
        r.setDataSource(&data);
        r.addBand(BandType::Title, 20)->addLabel(QStringLiteral("TÍTULO"), { 0, 0, 50, 5 });
        r.addBand(BandType::PageHeader, 10)->addLabel(QStringLiteral("CABEÇALHO"), { 0, 0, 50, 5 });
        r.addBand(BandType::Detail, 10)->addDataText(QStringLiteral("T"), QStringLiteral("N"), { 0, 0, 50, 5 });
        r.addBand(BandType::PageFooter, 10)->addLabel(QStringLiteral("RODAPÉ"), { 0, 0, 50, 5 });
        auto pages = r.prepare();
        const int count = pages->pageCount();
        QVERIFY(count >= 4);
        // On page 1 the page header is drawn before the title.
        QCOMPARE(textsOf(*pages, 1).mid(0, 2), (QStringList { QStringLiteral("CABEÇALHO"), QStringLiteral("TÍTULO") }));
        QVERIFY(!textsOf(*pages, 2).contains(QStringLiteral("TÍTULO")));
        QVERIFY(textsOf(*pages, count).contains(QStringLiteral("RODAPÉ")));

        // Together these drop the page header from the first page and the page footer from the
        // last page.
        r.setPageHeaderOnFirstPage(false);
        r.setPageFooterOnLastPage(false);
        pages = r.prepare();
        QVERIFY(!textsOf(*pages, 1).contains(QStringLiteral("CABEÇALHO")));
        QVERIFY(textsOf(*pages, 2).contains(QStringLiteral("CABEÇALHO")));
        QVERIFY(textsOf(*pages, 1).contains(QStringLiteral("RODAPÉ")));
        QVERIFY(!textsOf(*pages, pages->pageCount()).contains(QStringLiteral("RODAPÉ")));
        // Every row printed once.
        int rows = 0;
        for (int n = 1; n <= pages->pageCount(); ++n) {
            for (const QString& t : textsOf(*pages, n))
                rows += t.toInt() > 0 || t == QLatin1String("0");
        }
        QCOMPARE(rows, 100);
    }

    void forcedPagesAndOversizedBands()
    {
        report::TableDataSource data(QStringLiteral("T"), { QStringLiteral("G"), QStringLiteral("N") });
        // G = i / 2 puts rows 0-1, 2-3 and 4-5 into groups 0, 1 and 2.
        for (int i = 0; i < 6; ++i)
            data.addRow({ i / 2, i });
        Report r;
        r.setDataSource(&data);
        auto* group = r.addGroup(QStringLiteral("T.G"), 10);
        group->setForceNewPage(true);
        group->addDataText(QStringLiteral("T"), QStringLiteral("G"), { 0, 0, 20, 5 });
        r.addBand(BandType::Detail, 5)->addDataText(QStringLiteral("T"), QStringLiteral("N"), { 0, 0, 20, 5 });
        // Each of the 3 groups starts on a new page.
        QCOMPARE(r.prepare()->pageCount(), 3);
        // A band taller than the page prints once, cut, on a page of its
        // own; the rows of its group follow on the next page.
        group->setForceNewPage(false);
        group->setHeight(400);
        // A 400 mm header exceeds the 277 mm page. Each of the 3 groups then takes a cut header
        // page and a page for its rows: 6 pages.
        QCOMPARE(r.prepare()->pageCount(), 6);
    }

    void withoutDataSourceBandsPrintOnce()
    {
        samples::Sample s = samples::items();
        QVERIFY(!s.report->dataSource());
        const auto pages = s.report->prepare();
        QCOMPARE(pages->pageCount(), 1);
        QCOMPARE(textsOf(*pages, 1).count(QStringLiteral("R E C I B O")), 1);
        // Dobro evaluates to 2469, shown formatted as "R$ 2.469,00".
        QCOMPARE(s.report->find<report::ExpressionItem>(QStringLiteral("Dobro"))->value().toDouble(), 2469.0);
        QVERIFY(textsOf(*pages, 1).contains(QStringLiteral("R$ 2.469,00")));
        QVERIFY(textsOf(*pages, 1).contains(QStringLiteral("sábado, 04 de abril de 2026")));
    }

    void brokenExpressionsAreReported()
    {
        Report r;
        auto* band = r.addBand(BandType::Summary, 10);
        // "SUM((" does not parse. The error's text starts with the item's name.
        auto* e = band->addExpression(QStringLiteral("SUM(("), { 0, 0, 20, 5 });
        e->setName(QStringLiteral("Quebrada"));
        // A data field from an unknown data set is the second reported error.
        band->addDataText(QStringLiteral("X"), QStringLiteral("NADA"), { 30, 0, 20, 5 });
        r.setPrintIfEmpty(true);
        const auto pages = r.prepare();
        QCOMPARE(pages->pageCount(), 1);
        QCOMPARE(r.errors().size(), 2);
        QVERIFY(r.errors().at(0).startsWith(QStringLiteral("Quebrada")));
        // The broken expression's value stays invalid after the run.
        QVERIFY(!e->value().isValid());
    }

    void bandsAskBeforePrinting()
    {
        report::TableDataSource data(QStringLiteral("T"), { QStringLiteral("N") });
        for (int i = 1; i <= 6; ++i)
            data.addRow({ i });
        Report r;
        r.setDataSource(&data);
        auto* detail = r.addBand(BandType::Detail, 6);
        auto* label = detail->addLabel(QString(), { 0, 0, 50, 5 });
        int calls = 0;
        // Runs before each row's band and reads the current row from the data source. Returning
        // false leaves the band out, so only even N print.
        detail->setBeforePrint([&](report::Band&) {
            ++calls;
            const int n = data.value(QStringLiteral("N")).toInt();
            label->setCaption(QStringLiteral("linha %1").arg(n));
            return n % 2 == 0;
        });
        const auto pages = r.prepare();
        QCOMPARE(calls, 6);
        QCOMPARE(textsOf(*pages, 1),
            (QStringList { QStringLiteral("linha 2"), QStringLiteral("linha 4"), QStringLiteral("linha 6") }));
        // Rows left out leave no gap.
        QCOMPARE(
            baselineOf(*pages, 1, QStringLiteral("linha 4")) - baselineOf(*pages, 1, QStringLiteral("linha 2")), 6.0);
    }

    void printsToAPagedDevice()
    {
        samples::Sample s = samples::contacts(30);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        {
            // Scoped so the writer is destroyed and the file is complete before its size is
            // checked.
            QPdfWriter pdf(path);
            QVERIFY(s.report->print(pdf));
        }
        QVERIFY(QFileInfo(path).size() > 1000);
        samples::Sample empty = samples::contacts(0);
        QPdfWriter pdf(dir.filePath(QStringLiteral("e.pdf")));
        // An empty report with printIfEmpty off prints nothing and returns false.
        QVERIFY(!empty.report->print(pdf));
    }

    void defaultPreviewHandler()
    {
        samples::Sample s = samples::finance();
        std::shared_ptr<report::PageSet> got;
        // The static handler is used by reports without their own handler. It is cleared right
        // after so later tests do not call into this lambda.
        Report::setDefaultPreviewHandler([&](std::shared_ptr<report::PageSet> pages) { got = pages; });
        QVERIFY(s.report->preview());
        Report::setDefaultPreviewHandler(nullptr);
        QVERIFY(got);
        // The handler receives the report's own page set, the same shared pointer.
        QCOMPARE(got, s.report->pageSet());
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
