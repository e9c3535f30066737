/*
 * Main window of the report viewer, with a toolbar of commands and export buttons, a preview with
 * a title panel laid over it, and a status line. A report opens from the command line at start-up
 * or from the Open button, both through LoadReport, which replaces the page set only once the new
 * one has loaded. The commands are enabled only after that. Navigation and zoom drive the preview
 * and refresh the status and zoom texts. Each export button carries a format number, which
 * exportAs uses to ask for options and a file name and to run TExportQR under a progress window
 * that lives only for that export.
 */
#include "FrmMain.h"

#include "FPrgrs.h"
#include "FrmPDF.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"
#include "report/PageSet.h"
#include "report/widgets/PreviewWidget.h"
#include "viewer/BatchExport.h"
#include "viewer/ExportQR.h"
#include "viewer/FileRegistration.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

namespace {

const QString kReportFilter = QStringLiteral("QuickReport Files (*.qrp)");

struct ExportKind
{
    const char* title;
    const char* filter;
    const char* defaultSuffix;
};

// By button number 1..5: PDF, BMP, JPG, EMF, WMF.
const ExportKind kExports[] = {
    { "Export as PDF", "PDF File (*.pdf)", "pdf" },
    { "Export each page as BMP", "BMP Files (*.bmp)", nullptr },
    { "Export each page as JPG", "JPG Files (*.jpg)", nullptr },
    { "Export each page as EMF", "EMF Files (*.emf)", nullptr },
    { "Export each page as WMF", "WMF Files (*.wmf)", nullptr },
};

// Adds the suffix only to a non-empty path that has none: "report" becomes "report.pdf",
// "report.txt" stays as it is, and a null suffix leaves every path unchanged.
QString withDefaultSuffix(const QString& path, const char* suffix)
{
    if (!suffix || path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + QLatin1String(suffix);
}

} // namespace

TfrmMain::TfrmMain(const QStringList& arguments, TfrmPDF* pdfOptions, QWidget* parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
    , m_frmPDF(pdfOptions)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vispero"));
    // When no options window is given, the main window makes its own and parents it to itself.
    if (!m_frmPDF)
        m_frmPDF = new TfrmPDF(this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    m_toolbar = new QWidget(central);
    m_toolbar->setObjectName(QStringLiteral("pnlTools"));
    auto* tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);

    // Open stays out of m_commands, so it is the only button enabled before a report loads.
    auto* btnOpen = addButton("btnOpen", QStringLiteral("Open"), QStringLiteral("Open Report"));
    connect(btnOpen, &QPushButton::clicked, this, &TfrmMain::btnOpenClick);
    const struct
    {
        const char* name;
        QString caption;
        QString hint;
        void (TfrmMain::*slot)();
    } commands[] = {
        { "btnSave", QStringLiteral("Save"), QStringLiteral("Save Report"), &TfrmMain::btnSaveClick },
        { "btnPrint", QStringLiteral("Print"), QStringLiteral("Print Report"), &TfrmMain::btnPrintClick },
        { "btnFirstPage", QStringLiteral("|\u25C0"), QStringLiteral("First Page"), &TfrmMain::btnFirstPageClick },
        { "btnPrev", QStringLiteral("\u25C0"), QStringLiteral("Previous Page"), &TfrmMain::btnPrevClick },
        { "btnNext", QStringLiteral("\u25B6"), QStringLiteral("Next Page"), &TfrmMain::btnNextClick },
        { "btnLastPage", QStringLiteral("\u25B6|"), QStringLiteral("Last Page"), &TfrmMain::btnLastPageClick },
        { "btnZoomIn", QStringLiteral("+"), QStringLiteral("Zoom In"), &TfrmMain::btnZoomInClick },
        { "btnZoomOut", QStringLiteral("-"), QStringLiteral("Zoom Out"), &TfrmMain::btnZoomOutClick },
        { "btnZoomToFit", QStringLiteral("[ ]"), QStringLiteral("Zoom To Fit"), &TfrmMain::btnZoomToFitClick },
        { "btnZoomToWidth", QStringLiteral("| |"), QStringLiteral("Zoom To Width"), &TfrmMain::btnZoomToWidthClick },
    };
    for (const auto& c : commands) {
        QPushButton* b = addButton(c.name, c.caption, c.hint);
        connect(b, &QPushButton::clicked, this, c.slot);
        m_commands << b;
        // The zoom label goes right after the Zoom To Width button, between the zoom and export
        // buttons.
        if (qstrcmp(c.name, "btnZoomToWidth") == 0) {
            m_lblZoom = new QLabel(QStringLiteral("%"), m_toolbar);
            m_lblZoom->setObjectName(QStringLiteral("lblZoom"));
            m_lblZoom->setToolTip(QStringLiteral("Zoom Level"));
            m_lblZoom->setMinimumWidth(48);
            m_lblZoom->setAlignment(Qt::AlignCenter);
            tools->addWidget(m_lblZoom);
        }
    }
    const struct
    {
        const char* name;
        const char* caption;
        const char* hint;
    } exports[] = {
        { "btnPDF", "PDF", "Export as PDF" },
        { "btnBMP", "BMP", "Export each page as BMP" },
        { "btnJPG", "JPG", "Export each page as JPG" },
        { "btnEMF", "EMF", "Export each page as EMF" },
        { "btnWMF", "WMF", "Export each page as WMF" },
    };
    int number = 0;
    for (const auto& e : exports) {
        QPushButton* b = addButton(e.name, QString::fromLatin1(e.caption), QString::fromLatin1(e.hint));
        // Numbers 1..5 follow the table order, matching kExports; DoExport reads this property.
        b->setProperty("exportNumber", ++number);
        connect(b, &QPushButton::clicked, this, &TfrmMain::DoExport);
        m_commands << b;
    }
    tools->addStretch();

    // The title panel stands in the middle of the preview until a report opens.
    auto* previewArea = new QWidget(central);
    auto* grid = new QGridLayout(previewArea);
    grid->setContentsMargins(0, 0, 0, 0);
    m_qr = new report::PreviewWidget(previewArea);
    m_qr->setObjectName(QStringLiteral("QR"));
    m_pnlTitle = new QLabel(QStringLiteral("Vispero 1.0"), previewArea);
    m_pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    m_pnlTitle->setAlignment(Qt::AlignCenter);
    m_pnlTitle->setFrameShape(QFrame::Panel);
    m_pnlTitle->setFrameShadow(QFrame::Raised);
    m_pnlTitle->setAutoFillBackground(true);
    m_pnlTitle->setFixedSize(240, 64);
    QFont titleFont = m_pnlTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 8);
    titleFont.setBold(true);
    m_pnlTitle->setFont(titleFont);
    // Both widgets share cell 0,0, so the fixed-size title panel sits centred over the preview.
    grid->addWidget(m_qr, 0, 0);
    grid->addWidget(m_pnlTitle, 0, 0, Qt::AlignCenter);
    layout->addWidget(previewArea, 1);
    setCentralWidget(central);

    m_sbMain = new QStatusBar(this);
    m_sbMain->setObjectName(QStringLiteral("sbMain"));
    m_sbMain->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(QStringLiteral("No file opened"), m_sbMain);
    m_statusLabel->setObjectName(QStringLiteral("sbMainText"));
    m_sbMain->addWidget(m_statusLabel, 1);
    setStatusBar(m_sbMain);

    connect(m_qr, &report::PreviewWidget::zoomChanged, this, [this] { updateZoomText(); });
    // Wheel events over the preview's viewport and frame pass through eventFilter, which can take
    // them before the preview scrolls.
    m_qr->viewport()->installEventFilter(this);
    m_qr->installEventFilter(this);

    // Disabled here, before FormCreate, which enables them only if the command-line report opens.
    EnableCommands(false);
    resize(900, 700);
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

QPushButton* TfrmMain::addButton(const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, m_toolbar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(40);
    static_cast<QHBoxLayout*>(m_toolbar->layout())->addWidget(b);
    return b;
}

QString TfrmMain::statusText() const
{
    return m_statusLabel->text();
}

void TfrmMain::FormCreate()
{
    RegisterFileType();
    updateZoomText();
    m_qr->setToolTip(QStringLiteral("Vispero\n") + statusText());

    m_page = 1;
    // Argument 1 opens only when its suffix is QRP in any case. Argument 2, "/P" in any case, then
    // prints it, as in "viewer report.qrp /p".
    const QString report = m_arguments.value(1);
    bool opened = false;
    if (!report.isEmpty() && QFileInfo(report).suffix().toUpper() == QLatin1String("QRP")) {
        if (LoadReport(false, report)) {
            m_pnlTitle->hide();
            m_fileName = report;
            ShowStatus();
            EnableCommands(true);
            opened = true;
        }
    }
    if (opened && m_arguments.value(2).toUpper() == QLatin1String("/P"))
        btnPrintClick();
}

void TfrmMain::RegisterFileType()
{
    registerFileType(QCoreApplication::applicationFilePath());
}

void TfrmMain::EnableCommands(bool on)
{
    for (QPushButton* b : std::as_const(m_commands))
        b->setEnabled(on);
}

bool TfrmMain::LoadReport(bool freeFirst, const QString& fileName)
{
    // The new set replaces the open one only once it loaded, so a bad file
    // leaves the window as it was.
    auto pages = std::make_shared<report::PageSet>();
    // A file that loads but holds no pages counts as a failure, with its own message.
    const bool loaded = pages->loadFromFile(fileName);
    if (!loaded || pages->pageCount() < 1) {
        const QString reason = loaded ? QStringLiteral("The file holds no pages.") : pages->errorString();
        platform::messages().error(
            QStringLiteral("Cannot open the report \"%1\".\r%2").arg(QFileInfo(fileName).fileName(), reason));
        return false;
    }
    if (freeFirst)
        m_pages.reset();
    m_pages = pages;
    m_qr->setPageSet(m_pages);
    // A set that loaded while keeping an error string is shown as a partial report, with a
    // warning.
    if (!pages->errorString().isEmpty())
        platform::messages().warning(partialReportText(pages->errorString()));
    return true;
}

void TfrmMain::ShowStatus()
{
    // Every status refresh fits the page width again, so moving to another page resets the zoom.
    m_qr->zoomToWidth();
    updateZoomText();
    const int count = m_pages ? m_pages->pageCount() : 0;
    m_statusLabel->setText(QStringLiteral("%1 (page %2 of %3)").arg(m_fileName).arg(m_page).arg(count));
    m_qr->setToolTip(
        QStringLiteral("Vispero\n%1 (page %2 of %3)").arg(QFileInfo(m_fileName).fileName()).arg(m_page).arg(count));
}

void TfrmMain::updateZoomText()
{
    m_lblZoom->setText(QString::number(m_qr->zoom()) + QLatin1Char('%'));
}

void TfrmMain::btnOpenClick()
{
    const QString chosen
        = platform::fileDialogs().openFile(QStringLiteral("Open Report"), QFileInfo(m_fileName).path(), kReportFilter);
    if (chosen.isEmpty())
        return;
    if (!QFileInfo(chosen).isFile()) {
        platform::messages().error(QStringLiteral("The file \"%1\" does not exist.").arg(chosen));
        return;
    }
    if (!LoadReport(true, chosen))
        return;
    m_pnlTitle->hide();
    m_fileName = chosen;
    m_page = 1;
    ShowStatus();
    EnableCommands(true);
}

void TfrmMain::btnSaveClick()
{
    if (!m_pages)
        return;
    QString chosen = platform::fileDialogs().saveFile(
        QStringLiteral("Save"), m_fileName, kReportFilter, platform::Overwrite::Replace);
    if (chosen.isEmpty())
        return;
    // A chosen name without a suffix gets ".qrp".
    chosen = withDefaultSuffix(chosen, "qrp");
    if (!m_pages->saveToFile(chosen)) {
        platform::messages().error(
            QStringLiteral("Cannot save Report!\rPlease make sure the selected file is not in use..."));
        return;
    }
    platform::messages().notice(QStringLiteral("Report saved!"));
}

void TfrmMain::btnPrintClick()
{
    if (!m_pages)
        return;
    // Prints straight to the default printer, without a printer dialog.
    std::unique_ptr<QPrinter> printer = platform::PrinterTarget::instance().defaultPrinter();
    if (!printer) {
        platform::messages().error(
            QStringLiteral("No printer is installed.\rInstall a printer (or choose a default printer) and try again."));
        return;
    }
    printer->setDocName(QFileInfo(m_fileName).fileName());
    if (!m_pages->print(*printer))
        platform::messages().error(QStringLiteral("Cannot print the report."));
}

void TfrmMain::goToPage(int page)
{
    try {
        // m_page is set first. An exception from the preview skips ShowStatus, so the status text
        // stays as it was.
        m_page = page;
        m_qr->setPageNumber(page);
        ShowStatus();
    } catch (const std::exception&) {
        // A page that cannot be shown leaves the window on its previous state.
    }
}

void TfrmMain::btnFirstPageClick()
{
    goToPage(1);
}

void TfrmMain::btnLastPageClick()
{
    if (m_pages)
        goToPage(m_pages->pageCount());
}

void TfrmMain::btnNextClick()
{
    // Nothing happens past the last page, or when no report is open and m_pages is null.
    if (!m_pages || m_page >= m_pages->pageCount())
        return;
    goToPage(m_page + 1);
}

void TfrmMain::btnPrevClick()
{
    if (m_page < 2)
        return;
    goToPage(m_page - 1);
}

void TfrmMain::btnZoomInClick()
{
    // The buttons zoom in steps of 25 percent; the wheel uses steps of 2.
    m_qr->setZoom(m_qr->zoom() + 25);
    updateZoomText();
}

void TfrmMain::btnZoomOutClick()
{
    m_qr->setZoom(m_qr->zoom() - 25);
    updateZoomText();
}

void TfrmMain::btnZoomToFitClick()
{
    m_qr->zoomToFit();
    updateZoomText();
}

void TfrmMain::btnZoomToWidthClick()
{
    m_qr->zoomToWidth();
    updateZoomText();
}

bool TfrmMain::handleWheel(QWheelEvent* event)
{
    // Returns false when no page is showing or the wheel moved only sideways, so the event takes
    // its default path.
    if (!m_qr->isPageShowing())
        return false;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    m_qr->setZoom(m_qr->zoom() + (delta < 0 ? -2 : 2));
    updateZoomText();
    return true;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the wheel event, so the preview does not also scroll.
    if (event->type() == QEvent::Wheel && handleWheel(static_cast<QWheelEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::wheelEvent(QWheelEvent* event)
{
    if (handleWheel(event))
        event->accept();
    else
        QMainWindow::wheelEvent(event);
}

void TfrmMain::DoExport()
{
    // A direct call with no sending button gives number 0, which exportAs ignores.
    const int number = sender() ? sender()->property("exportNumber").toInt() : 0;
    exportAs(number);
}

void TfrmMain::exportAs(int number)
{
    if (number < 1 || number > 5 || !m_pages)
        return;
    TExportQR exporter;
    exporter.setPageSet(m_qr->pageSet());
    // 96 when the window has no screen.
    const int dpi = screen() ? qRound(screen()->logicalDotsPerInch()) : 96;
    exporter.setScreenDpi(dpi);

    bool landscape = false;
    if (number == 1) {
        // Only PDF asks for options: -1 cancels the export, 1 means landscape, and any other value
        // means portrait.
        const int result = m_frmPDF->Execute();
        if (result == -1)
            return;
        landscape = result == 1;
    }
    // Button number n uses kExports[n - 1]; the range check above keeps the index within 0..4.
    const ExportKind& kind = kExports[number - 1];
    QString chosen = platform::fileDialogs().saveFile(
        QString::fromLatin1(kind.title), QString(), QString::fromLatin1(kind.filter));
    if (chosen.isEmpty())
        return;
    chosen = withDefaultSuffix(chosen, kind.defaultSuffix);
    // Handles pending events, such as the repaint under the closed file dialog, before the export
    // runs.
    QApplication::processEvents();

    // The progress window lives on the stack for this call only. m_progress points to it just
    // while the export runs and is cleared on both ways out.
    TFPrgrs progress(this);
    m_progress = &progress;
    if (onProgressCreated)
        onProgressCreated(&progress);
    exporter.setProgress(&progress);
    try {
        // The button number is passed as the format value itself.
        exporter.exportAs(static_cast<TExportQR::Format>(number), chosen, landscape);
    } catch (const std::exception& e) {
        m_progress = nullptr;
        // The reason goes on a line of its own below the fixed text.
        platform::messages().error(
            QStringLiteral("Internal error occured!\rCannot export Report...\r") + QString::fromStdString(e.what()));
        return;
    }
    m_progress = nullptr;
}
