#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStatusBar;
class TfrmPDF;
class TFPrgrs;

namespace report {
class PageSet;
class PreviewWidget;
} // namespace report

// The viewer's window: opens a saved report, shows it page by page with
// zoom, prints, saves and exports it. Messages go through the platform's
// message service, file choices through its file dialogs, printing through
// its printer target.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // arguments as the program received them: [0] the program, [1] a report
    // file, [2] "/P" to print it at once. pdfOptions is the options dialog
    // made at program start (created here when null).
    explicit TfrmMain(const QStringList& arguments, TfrmPDF* pdfOptions = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    void EnableCommands(bool on);
    // Loads a report; on failure the error is shown and the open report,
    // if any, stays. Returns whether it loaded.
    bool LoadReport(bool freeFirst, const QString& fileName);
    void ShowStatus();

    int currentPage() const { return m_page; }
    QString fileName() const { return m_fileName; }
    QString statusText() const;
    std::shared_ptr<report::PageSet> pageSet() const { return m_pages; }
    report::PreviewWidget* QR() const { return m_qr; }
    TfrmPDF* frmPDF() const { return m_frmPDF; }
    // The progress window of the running export, or null.
    TFPrgrs* progressWindow() const { return m_progress; }
    // Called with each progress window before an export runs (tests watch it).
    std::function<void(TFPrgrs*)> onProgressCreated;

public slots:
    void btnOpenClick();
    void btnSaveClick();
    void btnPrintClick();
    void btnFirstPageClick();
    void btnPrevClick();
    void btnNextClick();
    void btnLastPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnZoomToFitClick();
    void btnZoomToWidthClick();
    void DoExport();
    void exportAs(int number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FormCreate();
    void RegisterFileType();
    void updateZoomText();
    void goToPage(int page);
    bool handleWheel(QWheelEvent* event);
    QPushButton* addButton(const char* name, const QString& caption, const QString& hint);

    QStringList m_arguments;
    std::shared_ptr<report::PageSet> m_pages;
    int m_page = 1;
    QString m_fileName;
    report::PreviewWidget* m_qr = nullptr;
    QLabel* m_pnlTitle = nullptr;
    QLabel* m_lblZoom = nullptr;
    QLabel* m_statusLabel = nullptr;
    QStatusBar* m_sbMain = nullptr;
    QWidget* m_toolbar = nullptr;
    QList<QPushButton*> m_commands;
    TfrmPDF* m_frmPDF = nullptr;
    TFPrgrs* m_progress = nullptr;
};
