#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class PageSource;

namespace report {
class PageSet;
}

// Shows how an export advances; the window version is TFPrgrs.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    // Before the first page: the bar runs from 0 to count - 1.
    virtual void start(int count, const QString& text) = 0;
    virtual void setText(const QString& text) = 0;
    virtual void step() = 0;
    // Always called at the end, also when the export failed.
    virtual void finish() = 0;
};

// Writes the pages of a page set as one PDF document or as one picture file
// per page (8-bit BMP, JPG, EMF, placeable WMF). Every operation throws
// std::runtime_error with the reason when a file cannot be written or a page
// cannot be read; each file is written whole or not at all, files of earlier
// pages stay. Nothing here shows a message.
class TExportQR
{
public:
    enum class Format { PDF = 1, BMP = 2, JPG = 3, EMF = 4, WMF = 5 };

    void setPageSet(std::shared_ptr<const report::PageSet> pages);
    void setSource(std::shared_ptr<const PageSource> source) { m_pages = std::move(source); }
    void setProgress(ExportProgress* progress) { m_progress = progress; }
    // Resolution of the page pictures, in pixels per inch: the screen's.
    void setScreenDpi(int dpi) { m_dpi = dpi > 0 ? dpi : 96; }

    void ExportBMP(const QString& fileName);
    void ExportJPG(const QString& fileName);
    void ExportEMF(const QString& fileName);
    void ExportWMF(const QString& fileName);
    void ExportPDF(const QString& fileName, bool landscape);
    void exportAs(Format format, const QString& fileName, bool landscape = false);

    // The chosen name, the page number padded with zeros to four digits and
    // the extension: "March" + 7 + ".bmp" gives "March0007.bmp".
    static QString pageFileName(const QString& chosen, int page, const QString& extension);
    // The PDF page in points for a report whose first page picture has
    // `pixels` at dpi: its own paper, upright or lying as asked, which the
    // picture covers whole at its own size. Empty for Letter paper, which
    // keeps the writer's default of 612 x 792 points (792 x 612 lying) with
    // the page picture scaled onto it as it always was.
    static QSize pdfPaper(const QSize& pixels, int dpi, bool landscape);
    // The PDF author: the login name when it has 1 to 20 characters, else "Vispero 1.0".
    static QString pdfAuthor(const QString& loginName);
    // The operating system's login name of the user; empty when unknown.
    static QString loginName();
    // The web address written as the PDF keywords.
    static QString projectAddress();

    // The PDF writer's temporary files (needed only when a page's size
    // cannot be read before the pages are drawn) go to a private folder made
    // for each export; tests may point them elsewhere.
    void setTemporaryFolder(const QString& folder) { m_tempFolder = folder; }

    // The PDF export draws and encodes pages on a second thread as well, so
    // that the next page is made while this one is written (when text can be
    // drawn off the GUI thread); the page source must then allow drawPage and
    // pageSizeMm from two threads at once. Off, every page is drawn in turn
    // on the calling thread, as also when the process may use one processor
    // only. The file is the same either way.
    void setDrawAhead(bool on) { m_drawAhead = on; }
    bool drawsAhead() const;

private:
    void eachPage(const std::function<void(int)>& produce);
    void checkPages() const;

    std::shared_ptr<const PageSource> m_pages;
    ExportProgress* m_progress = nullptr;
    int m_dpi = 96;
    QString m_tempFolder;
    bool m_drawAhead = true;
};
