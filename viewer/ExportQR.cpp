#include "ExportQR.h"

#include "ImageFiles.h"
#include "JpegEncoder.h"
#include "PageSource.h"
#include "PrintPDF.h"
#include "WmfWriter.h"

#include <QPainter>
#include <QTemporaryDir>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// Makes sure the progress window closes whatever happens.
struct ProgressGuard
{
    ExportProgress* progress;
    ~ProgressGuard()
    {
        if (progress)
            progress->finish();
    }
};

QString processingText(int n, int count)
{
    return QStringLiteral("Processing page %1 of %2...").arg(n).arg(count);
}

} // namespace

void TExportQR::setPageSet(std::shared_ptr<const report::PageSet> pages)
{
    m_pages = pages ? std::make_shared<PageSetSource>(std::move(pages)) : nullptr;
}

QString TExportQR::pageFileName(const QString& chosen, int page, const QString& extension)
{
    return chosen + QStringLiteral("%1").arg(page, 4, 10, QLatin1Char('0')) + extension;
}

QString TExportQR::pdfAuthor(const QString& name)
{
    if (name.isEmpty() || name.size() > 20)
        return QStringLiteral("Vispero 1.0");
    return name;
}

QString TExportQR::loginName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    QString name = qEnvironmentVariable("LOGNAME");
    return name.isEmpty() ? qEnvironmentVariable("USER") : name;
#endif
}

QString TExportQR::projectAddress()
{
    return QStringLiteral("https://vispero.example.org");
}

void TExportQR::checkPages() const
{
    if (!m_pages || m_pages->pageCount() < 1)
        fail(QStringLiteral("There is no report to export."));
}

void TExportQR::eachPage(const std::function<void(int)>& produce)
{
    const int count = m_pages->pageCount();
    ProgressGuard guard { m_progress };
    if (m_progress)
        m_progress->start(count, processingText(1, count));
    for (int n = 1; n <= count; ++n) {
        if (m_progress)
            m_progress->setText(processingText(n, count));
        produce(n);
        if (m_progress)
            m_progress->step();
    }
}

namespace {

QImage pagePicture(const PageSource& pages, int n, int dpi)
{
    const QSize size = pages.pageSizePixels(n, dpi);
    if (size.isEmpty())
        fail(QStringLiteral("Page %1 cannot be read.").arg(n));
    QImage bitmap(size, QImage::Format_RGB888);
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    const bool drawn = pages.drawPage(n, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    if (!drawn)
        fail(QStringLiteral("Page %1 cannot be read.").arg(n));
    const int dpm = qRound(dpi / 0.0254);
    bitmap.setDotsPerMeterX(dpm);
    bitmap.setDotsPerMeterY(dpm);
    return bitmap;
}

} // namespace

void TExportQR::ExportBMP(const QString& fileName)
{
    checkPages();
    eachPage([&](int n) {
        const QImage page = pagePicture(*m_pages, n, m_dpi);
        viewer::writeFileAtomically(
            pageFileName(fileName, n, QStringLiteral(".bmp")), viewer::bmp8Bytes(viewer::toIndexed8(page), m_dpi));
    });
}

void TExportQR::ExportJPG(const QString& fileName)
{
    checkPages();
    eachPage([&](int n) {
        const QImage page = pagePicture(*m_pages, n, m_dpi);
        viewer::writeFileAtomically(pageFileName(fileName, n, QStringLiteral(".jpg")), viewer::encodeJpeg(page, 90));
    });
}

void TExportQR::ExportEMF(const QString& fileName)
{
    checkPages();
    eachPage([&](int n) {
        const QByteArray emf = m_pages->pageEmf(n);
        if (emf.isEmpty())
            fail(QStringLiteral("Page %1 cannot be read.").arg(n));
        viewer::writeFileAtomically(pageFileName(fileName, n, QStringLiteral(".emf")), emf);
    });
}

void TExportQR::ExportWMF(const QString& fileName)
{
    checkPages();
    eachPage([&](int n) {
        const QSizeF mm = m_pages->pageSizeMm(n);
        if (mm.isEmpty())
            fail(QStringLiteral("Page %1 cannot be read.").arg(n));
        const int units = viewer::wmfUnitsPerInch(mm.width() / 25.4, mm.height() / 25.4);
        const QSize size(qRound(mm.width() / 25.4 * units), qRound(mm.height() / 25.4 * units));
        viewer::WmfPaintDevice wmf(size, units);
        QPainter painter(&wmf);
        const bool drawn = m_pages->drawPage(n, painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        if (!drawn)
            fail(QStringLiteral("Page %1 cannot be read.").arg(n));
        viewer::writeFileAtomically(pageFileName(fileName, n, QStringLiteral(".wmf")), wmf.bytes());
    });
}

void TExportQR::ExportPDF(const QString& fileName, bool landscape)
{
    checkPages();
    // The writer's page pictures wait in a private folder, removed with
    // everything in it when the export ends, also after a failure.
    QTemporaryDir privateDir;
    if (m_tempFolder.isEmpty() && !privateDir.isValid())
        fail(QStringLiteral("Cannot create a temporary folder: %1").arg(privateDir.errorString()));

    TPrintPDF pdf;
    pdf.TITLE = QStringLiteral("QuickReport");
    pdf.Author = pdfAuthor(loginName());
    pdf.Subject = QStringLiteral("Quelmar");
    pdf.Creator = QStringLiteral("Vispero 1.0");
    pdf.Producer = QStringLiteral("Vispero 1.0");
    pdf.Keywords = projectAddress();
    pdf.FileName = fileName;
    pdf.TempFolder = m_tempFolder.isEmpty() ? privateDir.path() : m_tempFolder;
    pdf.ScreenDpiX = pdf.ScreenDpiY = m_dpi;
    pdf.BeginDoc();
    if (landscape) {
        pdf.PageWidth = 792;
        pdf.PageHeight = 612;
    }
    const int count = m_pages->pageCount();
    eachPage([&](int n) {
        pdf.DrawBitmap(52, 0, pagePicture(*m_pages, n, m_dpi));
        if (n < count)
            pdf.NewPage();
    });
    pdf.EndDoc();
}

void TExportQR::exportAs(Format format, const QString& fileName, bool landscape)
{
    switch (format) {
    case Format::PDF:
        ExportPDF(fileName, landscape);
        break;
    case Format::BMP:
        ExportBMP(fileName);
        break;
    case Format::JPG:
        ExportJPG(fileName);
        break;
    case Format::EMF:
        ExportEMF(fileName);
        break;
    case Format::WMF:
        ExportWMF(fileName);
        break;
    }
}
