// The viewer's window driven with QTest: start-up and command line, page
// buttons, zoom, open, save, print, export with the options dialog and
// progress; and the batch command line of the real program.

#include "ReportFixture.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"
#include "report/widgets/PreviewWidget.h"
#include "viewer/gui/FPrgrs.h"
#include "viewer/gui/FrmMain.h"
#include "viewer/gui/FrmPDF.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Stands for a machine without printers: there is no default printer and setup always declines.
// printArgument installs it to reach the "No printer is installed." message.
class NoPrinter : public platform::PrinterTarget
{
public:
    std::unique_ptr<QPrinter> defaultPrinter() override { return nullptr; }
    bool setup(QPrinter&, QWidget*) override { return false; }
};

// Finds a push button by object name among all descendants. This is how every test reaches the
// toolbar and dialog buttons.
QPushButton* button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Lists only files, sorted by name, so comparisons with expected lists do not depend on directory
// order.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Lists every command button except Open. startWithoutReport expects each of them disabled while
// no report is open.
const char* const kCommands[] = { "btnSave", "btnPrint", "btnFirstPage", "btnPrev", "btnNext", "btnLastPage",
    "btnZoomIn", "btnZoomOut", "btnZoomToFit", "btnZoomToWidth", "btnPDF", "btnBMP", "btnJPG", "btnEMF", "btnWMF" };

// Answers the PDF options dialog once it shows: choice 0, 1 or -1 (Cancel).
void answerPdfOptions(TfrmPDF* dialog, int choice)
{
    // The zero-delay timer runs once the event loop turns, which is inside the dialog's modal loop
    // started by the click that follows. Because the dialog is the context object, the call is
    // dropped if the dialog is gone. Any choice other than 0 or 1, such as 2, leaves both radios
    // untouched and clicks OK.
    QTimer::singleShot(0, dialog, [dialog, choice] {
        QVERIFY(dialog->isVisible());
        if (choice == 1)
            dialog->findChild<QRadioButton*>(QStringLiteral("rbLandscape"))->setChecked(true);
        if (choice == 0)
            dialog->findChild<QRadioButton*>(QStringLiteral("rbPortrait"))->setChecked(true);
        QTest::mouseClick(button(dialog, choice < 0 ? "btnCancel" : "btnOK"), Qt::LeftButton);
    });
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    // Writes the fixtures once, into a folder shared by all tests. They are a 5-page report, a
    // 2-page report with an upper-case extension, and 400 repeats of one byte as a corrupt file.
    // Two more are the first 100 bytes of a 2-page report and a 3-page report lacking its last 60
    // bytes.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_five = m_dir.filePath(QStringLiteral("five.qrp"));
        QVERIFY(fixture::pages(5)->saveToFile(m_five));
        m_two = m_dir.filePath(QStringLiteral("two.QRP"));
        QVERIFY(fixture::pages(2)->saveToFile(m_two));
        m_bad = m_dir.filePath(QStringLiteral("bad.qrp"));
        QFile bad(m_bad);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(400, '\x7f'));
        bad.close();
        m_truncated = m_dir.filePath(QStringLiteral("cut.qrp"));
        QFile cut(m_truncated);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(fixture::pages(2)->toQrp().left(100));
        cut.close();
        QFile lastCut(m_dir.filePath(QStringLiteral("lastcut.qrp")));
        QVERIFY(lastCut.open(QIODevice::WriteOnly));
        const QByteArray whole = fixture::pages(3)->toQrp();
        lastCut.write(whole.left(whole.size() - 60));
        lastCut.close();
    }

    // Before every test it creates fresh scripted services, so the records of messages and dialog
    // questions start empty. The printer target writes to printed.pdf, which is deleted first so
    // that its existence shows whether this test printed.
    void init()
    {
        m_services = std::make_unique<platform::ScriptedServices>();
        m_printOut = m_dir.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(m_printOut);
        m_printer = std::make_unique<platform::PdfPrinterTarget>(m_printOut);
        platform::PrinterTarget::setInstance(m_printer.get());
    }

    // Unsets the global printer before the next test. The instance may point at a NoPrinter that
    // lived on printArgument's stack.
    void cleanup()
    {
        platform::PrinterTarget::setInstance(nullptr);
        m_services.reset();
    }

    // With only the program name as argument, the window shows its title panel, a zoom of 100% and
    // just Open enabled, without any message.
    void startWithoutReport()
    {
        TfrmMain w({ QStringLiteral("Vispero") });
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Vispero"));
        QCOMPARE(w.statusText(), QStringLiteral("No file opened"));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("pnlTitle"))->isVisible());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("pnlTitle"))->text(), QStringLiteral("Vispero 1.0"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblZoom"))->text(), QStringLiteral("100%"));
        QVERIFY(button(&w, "btnOpen")->isEnabled());
        for (const char* name : kCommands)
            QVERIFY2(!button(&w, name)->isEnabled(), name);
        QVERIFY(m_services->messages.messages.empty());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // A null caption marks the four page-arrow buttons. Their text is only required to be
        // non-empty, and the tooltip is always compared.
        const char* rows[][3] = {
            { "btnOpen", "Open", "Open Report" },
            { "btnSave", "Save", "Save Report" },
            { "btnPrint", "Print", "Print Report" },
            { "btnFirstPage", nullptr, "First Page" },
            { "btnPrev", nullptr, "Previous Page" },
            { "btnNext", nullptr, "Next Page" },
            { "btnLastPage", nullptr, "Last Page" },
            { "btnZoomIn", "+", "Zoom In" },
            { "btnZoomOut", "-", "Zoom Out" },
            { "btnZoomToFit", "[ ]", "Zoom To Fit" },
            { "btnZoomToWidth", "| |", "Zoom To Width" },
            { "btnPDF", "PDF", "Export as PDF" },
            { "btnBMP", "BMP", "Export each page as BMP" },
            { "btnJPG", "JPG", "Export each page as JPG" },
            { "btnEMF", "EMF", "Export each page as EMF" },
            { "btnWMF", "WMF", "Export each page as WMF" },
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]) << QString::fromLatin1(r[2]);
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TfrmMain w({ QStringLiteral("Vispero") });
        auto* b = w.findChild<QPushButton*>(name);
        QVERIFY(b);
        if (!caption.isEmpty())
            QCOMPARE(b->text(), caption);
        else
            QVERIFY(!b->text().isEmpty());
        QCOMPARE(b->toolTip(), hint);
    }

    // Each row gives a file name in the fixture folder, whether it opens, and how the single
    // expected message starts. The extension test ignores case, and another extension is skipped
    // without a message. A missing, corrupt or cut file gives one message and no report, while a
    // cut last page still opens with a warning.
    void commandLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("error");
        QTest::newRow("lower case") << "five.qrp" << true << "";
        QTest::newRow("upper case") << "two.QRP" << true << "";
        QTest::newRow("other extension ignored") << "notes.txt" << false << "";
        QTest::newRow("missing") << "none.qrp" << false << "Cannot open the report \"none.qrp\"";
        QTest::newRow("corrupt") << "bad.qrp" << false << "Cannot open the report \"bad.qrp\"";
        QTest::newRow("truncated") << "cut.qrp" << false << "Cannot open the report \"cut.qrp\"";
        QTest::newRow("last page cut") << "lastcut.qrp" << true << "Part of the report could not be read";
    }

    void commandLine()
    {
        QFETCH(QString, file);
        QFETCH(bool, opens);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(file);
        TfrmMain w({ QStringLiteral("Vispero"), path });
        // The title panel is hidden exactly when a report opened, and page navigation is enabled
        // only then.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("pnlTitle"))->isHidden(), opens);
        QCOMPARE(button(&w, "btnNext")->isEnabled(), opens);
        if (opens) {
            const int count = w.pageSet()->pageCount();
            // The status line shows the full path, while the preview's tooltip shows the program
            // name, a newline and the bare file name.
            QCOMPARE(w.statusText(), QStringLiteral("%1 (page 1 of %2)").arg(path).arg(count));
            QCOMPARE(w.QR()->toolTip(), QStringLiteral("Vispero\n%1 (page 1 of %2)").arg(file).arg(count));
            QCOMPARE(m_services->messages.messages.size(), size_t(error.isEmpty() ? 0 : 1));
            if (!error.isEmpty())
                QVERIFY2(
                    m_services->messages.lastText().startsWith(error), qPrintable(m_services->messages.lastText()));
        } else {
            QCOMPARE(w.statusText(), QStringLiteral("No file opened"));
            QCOMPARE(m_services->messages.messages.size(), size_t(error.isEmpty() ? 0 : 1));
            if (!error.isEmpty())
                QVERIFY2(
                    m_services->messages.lastText().startsWith(error), qPrintable(m_services->messages.lastText()));
            // Still usable: a later open works.
            m_services->fileDialogs.answers.push_back(m_five);
            QTest::mouseClick(button(&w, "btnOpen"), Qt::LeftButton);
            QCOMPARE(w.pageSet()->pageCount(), 5);
        }
        // Only a print argument may print, so no row here writes the printer's file.
        QVERIFY(!QFile::exists(m_printOut));
    }

    // The flag is matched without regard to case, and an unknown flag is ignored. A false printer
    // column installs NoPrinter, so printing ends in a message.
    void printArgument_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("printer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("/p") << "/p" << true << true;
        QTest::newRow("/P") << "/P" << true << true;
        QTest::newRow("other flag") << "/x" << true << false;
        QTest::newRow("no printer") << "/p" << false << false;
    }

    void printArgument()
    {
        QFETCH(QString, flag);
        QFETCH(bool, printer);
        QFETCH(bool, printed);
        NoPrinter none;
        if (!printer)
            platform::PrinterTarget::setInstance(&none);
        TfrmMain w({ QStringLiteral("Vispero"), m_two, flag });
        // Printing happens inside the constructor, so the output file already exists when the
        // constructor returns.
        QCOMPARE(QFile::exists(m_printOut), printed);
        QCOMPARE(w.pageSet()->pageCount(), 2); // the window stays with the report
        if (printed) {
            // Uses the external pdfinfo tool to count pages; the printed PDF must hold both pages
            // of the report.
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), { m_printOut });
            QVERIFY(info.waitForFinished());
            QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
        }
        if (!printer)
            QVERIFY(m_services->messages.lastText().startsWith(QStringLiteral("No printer is installed.")));
    }

    // Each row lists clicks and the page expected after them. The rows cover staying on page 1 for
    // Previous and on page 5 for Next at the last page.
    void pageButtons_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("page");
        QTest::newRow("next") << QStringList { "btnNext" } << 2;
        QTest::newRow("previous on page 1") << QStringList { "btnPrev" } << 1;
        QTest::newRow("last") << QStringList { "btnLastPage" } << 5;
        QTest::newRow("next on the last page") << QStringList { "btnLastPage", "btnNext" } << 5;
        QTest::newRow("last then previous") << QStringList { "btnLastPage", "btnPrev", "btnPrev" } << 3;
        QTest::newRow("first") << QStringList { "btnNext", "btnNext", "btnFirstPage" } << 1;
    }

    void pageButtons()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, page);
        TfrmMain w({ QStringLiteral("Vispero"), m_five });
        w.show();
        for (const QString& c : clicks)
            QTest::mouseClick(button(&w, c.toLatin1().constData()), Qt::LeftButton);
        // The page must agree in three places: the window, the preview widget and the end of the
        // status line.
        QCOMPARE(w.currentPage(), page);
        QCOMPARE(w.QR()->pageNumber(), page);
        QVERIFY(w.statusText().endsWith(QStringLiteral("(page %1 of 5)").arg(page)));
    }

    void openSecondReport()
    {
        TfrmMain w({ QStringLiteral("Vispero"), m_five });
        QTest::mouseClick(button(&w, "btnNext"), Qt::LeftButton);
        QTest::mouseClick(button(&w, "btnNext"), Qt::LeftButton);
        QCOMPARE(w.currentPage(), 3);
        m_services->fileDialogs.answers.push_back(m_two);
        QTest::mouseClick(button(&w, "btnOpen"), Qt::LeftButton);
        // The scripted dialog records each title it was asked with, so exactly one Open Report
        // question is expected here.
        QCOMPARE(m_services->fileDialogs.asked, QStringList { QStringLiteral("Open Report") });
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(w.QR()->pageNumber(), 1);
        QCOMPARE(w.statusText(), m_two + QStringLiteral(" (page 1 of 2)"));
        // A cancelled open changes nothing.
        QTest::mouseClick(button(&w, "btnOpen"), Qt::LeftButton);
        QCOMPARE(w.fileName(), m_two);
        // A bad file keeps the open report.
        m_services->fileDialogs.answers.push_back(m_bad);
        QTest::mouseClick(button(&w, "btnOpen"), Qt::LeftButton);
        QCOMPARE(w.fileName(), m_two);
        QCOMPARE(w.pageSet()->pageCount(), 2);
        // Only one message is expected, from the bad file; the earlier successful open and the
        // cancelled open add none.
        QCOMPARE(m_services->messages.messages.size(), size_t(1));
    }

    // Each zoom button click moves by 25: 100 becomes 125, two clicks down give 75, and ten more
    // stop at 25.
    void zoom()
    {
        TfrmMain w({ QStringLiteral("Vispero"), m_five });
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* lbl = w.findChild<QLabel*>(QStringLiteral("lblZoom"));
        w.QR()->setZoom(100);
        QTest::mouseClick(button(&w, "btnZoomIn"), Qt::LeftButton);
        QCOMPARE(w.QR()->zoom(), 125);
        QCOMPARE(lbl->text(), QStringLiteral("125%"));
        QTest::mouseClick(button(&w, "btnZoomOut"), Qt::LeftButton);
        QTest::mouseClick(button(&w, "btnZoomOut"), Qt::LeftButton);
        QCOMPARE(lbl->text(), QStringLiteral("75%"));
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(button(&w, "btnZoomOut"), Qt::LeftButton);
        QCOMPARE(w.QR()->zoom(), 25); // the next step would fall below 2
        QCOMPARE(lbl->text(), QStringLiteral("25%"));

        // The wheel: 2 per message, whatever the size of the turn.
        auto wheel = [&](int delta) {
            QWidget* target = w.QR()->viewport();
            const QPointF at(50, 50);
            // The pixel delta is empty and only the vertical angle delta carries the turn.
            QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &e);
        };
        // A turn of 120 raises 25 to 27. A turn of -360 lowers it by only 2, back to 25, because
        // one event makes one step.
        wheel(120);
        QCOMPARE(w.QR()->zoom(), 27);
        wheel(-360);
        QCOMPARE(w.QR()->zoom(), 25);
        QCOMPARE(lbl->text(), QStringLiteral("25%"));

        // Zoom-to-width is read first so the later fit can be compared with it for an upright
        // page.
        QTest::mouseClick(button(&w, "btnZoomToWidth"), Qt::LeftButton);
        const int width = w.QR()->zoom();
        QCOMPARE(lbl->text(), QString::number(width) + QLatin1Char('%'));
        QTest::mouseClick(button(&w, "btnZoomToFit"), Qt::LeftButton);
        QVERIFY(w.QR()->zoom() < width); // an upright page fits by its height
        QCOMPARE(lbl->text(), QString::number(w.QR()->zoom()) + QLatin1Char('%'));
    }

    // The answer is relative to a fresh temporary folder, and an empty answer makes the dialog
    // return nothing, as a cancel. Without an extension, .qrp is appended. A missing folder gives
    // the failure message and writes nothing, and a cancel gives no message at all.
    void save_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << "copy.qrp"
                               << "copy.qrp"
                               << "Report saved!";
        QTest::newRow("default extension") << "copy2"
                                           << "copy2.qrp"
                                           << "Report saved!";
        QTest::newRow("folder missing") << "no/where/copy.qrp"
                                        << ""
                                        << "Cannot save Report!\nPlease make sure the selected file is not in use...";
        QTest::newRow("cancelled") << ""
                                   << ""
                                   << "";
    }

    void save()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(QString, message);
        TfrmMain w({ QStringLiteral("Vispero"), m_five });
        QTemporaryDir out;
        // A null string is queued for the cancelled row, so the scripted dialog returns no path.
        m_services->fileDialogs.answers.push_back(answer.isEmpty() ? QString() : out.filePath(answer));
        QTest::mouseClick(button(&w, "btnSave"), Qt::LeftButton);
        QCOMPARE(m_services->fileDialogs.asked, QStringList { QStringLiteral("Save") });
        // Saving replaces an existing file without asking.
        QCOMPARE(m_services->fileDialogs.overwrites, std::vector<platform::Overwrite> { platform::Overwrite::Replace });
        QCOMPARE(m_services->messages.lastText(), message);
        QCOMPARE(filesIn(out.path()), written.isEmpty() ? QStringList() : QStringList { written });
        // Reloads the saved copy and compares every page with the open report, so the save is
        // checked as lossless, not just written.
        if (!written.isEmpty()) {
            report::PageSet copy;
            QVERIFY(copy.loadFromFile(out.filePath(written)));
            QCOMPARE(copy.pageCount(), 5);
            for (int n = 1; n <= 5; ++n)
                QCOMPARE(copy.page(n), w.pageSet()->page(n));
        }
    }

    // Each row gives the export button, the title the save dialog must be asked with, and the
    // extension of every page file.
    void exportPictures_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ext");
        QTest::newRow("BMP") << "btnBMP"
                             << "Export each page as BMP"
                             << ".bmp";
        QTest::newRow("JPG") << "btnJPG"
                             << "Export each page as JPG"
                             << ".jpg";
        QTest::newRow("EMF") << "btnEMF"
                             << "Export each page as EMF"
                             << ".emf";
        QTest::newRow("WMF") << "btnWMF"
                             << "Export each page as WMF"
                             << ".wmf";
    }

    void exportPictures()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, title);
        QFETCH(QString, ext);
        TfrmMain w({ QStringLiteral("Vispero"), m_two });
        QTemporaryDir out;
        QStringList progressTexts;
        int progressMax = -1;
        w.onProgressCreated = [&](TFPrgrs* p) {
            QCOMPARE(p->windowTitle(), QStringLiteral("Exporting..."));
            QObject::connect(p, &TFPrgrs::exportFinished, p, [&, p] {
                progressMax = p->PB()->maximum();
                progressTexts = p->shownTexts;
            });
        };
        // This is the base name; pages are written as the base name plus a four-digit number
        // starting at 0001.
        m_services->fileDialogs.answers.push_back(out.filePath(QStringLiteral("March")));
        QTest::mouseClick(button(&w, buttonName.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(m_services->fileDialogs.asked, QStringList { title });
        QCOMPARE(filesIn(out.path()), QStringList({ "March0001" + ext, "March0002" + ext }));
        // The bar's maximum is the page count minus one, so it is 1 for two pages.
        QCOMPARE(progressMax, 1);
        QCOMPARE(progressTexts.last(), QStringLiteral("Processing page 2 of 2..."));
        QVERIFY(m_services->messages.messages.empty());
        QVERIFY(w.progressWindow() == nullptr);
    }

    void exportPdf()
    {
        TfrmMain w({ QStringLiteral("Vispero"), m_two });
        QTemporaryDir out;
        auto* options = w.frmPDF();
        QStringList texts;
        w.onProgressCreated
            = [&](TFPrgrs* p) { QObject::connect(p, &TFPrgrs::exportFinished, p, [&, p] { texts = p->shownTexts; }); };

        // Landscape chosen once stays chosen for the next export.
        answerPdfOptions(options, 1);
        m_services->fileDialogs.answers.push_back(out.filePath(QStringLiteral("a")));
        QTest::mouseClick(button(&w, "btnPDF"), Qt::LeftButton);
        // A result of 1 is landscape and 0 is portrait, as
        // optionsDialogClosesOnlyThroughItsButtons shows for the default.
        QCOMPARE(options->Result(), 1);
        QCOMPARE(m_services->fileDialogs.asked, QStringList { QStringLiteral("Export as PDF") });
        QCOMPARE(filesIn(out.path()), QStringList { QStringLiteral("a.pdf") });
        // The page 1 text is shown twice before the page 2 text.
        QCOMPARE(texts,
            QStringList({ "Processing page 1 of 2...", "Processing page 1 of 2...", "Processing page 2 of 2..." }));
        QFile a(out.filePath(QStringLiteral("a.pdf")));
        QVERIFY(a.open(QIODevice::ReadOnly));
        // Counting the landscape A4 media box gives one match per page, so 2 means both pages lie.
        QCOMPARE(a.readAll().count("/MediaBox [ 0 0 842 595]"), 2); // A4 pages, lying

        answerPdfOptions(options, 2); // neither radio touched: just OK
        m_services->fileDialogs.answers.push_back(out.filePath(QStringLiteral("b.pdf")));
        QTest::mouseClick(button(&w, "btnPDF"), Qt::LeftButton);
        QVERIFY(options->findChild<QRadioButton*>(QStringLiteral("rbLandscape"))->isChecked());
        QFile b(out.filePath(QStringLiteral("b.pdf")));
        QVERIFY(b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll().count("/MediaBox [ 0 0 842 595]"), 2); // A4 pages, lying

        // Cancel in the options: no save dialog, nothing written.
        m_services->fileDialogs.asked.clear();
        answerPdfOptions(options, -1);
        QTest::mouseClick(button(&w, "btnPDF"), Qt::LeftButton);
        QCOMPARE(options->Result(), -1);
        QVERIFY(m_services->fileDialogs.asked.isEmpty());
        // Cancel in the save dialog: nothing written either.
        answerPdfOptions(options, 0);
        QTest::mouseClick(button(&w, "btnPDF"), Qt::LeftButton);
        // No answer is queued, so the single save question returns nothing. Only a.pdf and b.pdf
        // remain in the folder.
        QCOMPARE(m_services->fileDialogs.asked.size(), 1);
        QCOMPARE(filesIn(out.path()).size(), 2);
        QVERIFY(m_services->messages.messages.empty());
    }

    // Exporting into a folder that does not exist must give the internal-error message. It must
    // leave no file and no progress window behind.
    void exportFailure()
    {
        TfrmMain w({ QStringLiteral("Vispero"), m_two });
        QTemporaryDir out;
        m_services->fileDialogs.answers.push_back(out.filePath(QStringLiteral("missing/r")));
        QTest::mouseClick(button(&w, "btnJPG"), Qt::LeftButton);
        QVERIFY(m_services->messages.lastText().startsWith(
            QStringLiteral("Internal error occured!\nCannot export Report...")));
        QVERIFY(filesIn(out.path()).isEmpty());
        QVERIFY(w.progressWindow() == nullptr);
    }

    // The options dialog refuses close() and ignores Escape. Portrait is checked by default, and
    // OK hides the dialog with result 0.
    void optionsDialogClosesOnlyThroughItsButtons()
    {
        TfrmPDF dialog;
        dialog.show();
        QVERIFY(!dialog.close());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("rbPortrait"))->isChecked(), true);
        QTest::mouseClick(button(&dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.Result(), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("PDF Export"));
    }

private:
    // The fixtures live here for the whole run; the other paths are set in initTestCase and init.
    QTemporaryDir m_dir;
    QString m_five, m_two, m_bad, m_truncated, m_printOut;
    // The services are recreated in init and released in cleanup, so each test sees only its own
    // records.
    std::unique_ptr<platform::ScriptedServices> m_services;
    std::unique_ptr<platform::PdfPrinterTarget> m_printer;
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
