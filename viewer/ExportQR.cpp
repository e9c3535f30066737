#include "ExportQR.h"

#include "ImageFiles.h"
#include "JpegEncoder.h"
#include "PageSource.h"
#include "PrintPDF.h"
#include "WmfWriter.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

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

// A picture to draw pages on, kept from page to page: a page picture is
// megabytes that would otherwise be mapped, zeroed and returned to the system
// per page. `white` when it is known to be all white already.
struct Canvas
{
    QImage image;
    bool white = false;
};

// Drawn in the raster engine's own layout (RGB32), which QPainter draws on
// fastest and the JPEG encoder reads as it is.
void drawPagePicture(const PageSource& pages, int n, int dpi, Canvas& canvas)
{
    const QSize size = pages.pageSizePixels(n, dpi);
    if (size.isEmpty())
        fail(QStringLiteral("Page %1 cannot be read.").arg(n));
    if (canvas.image.size() != size || canvas.image.format() != QImage::Format_RGB32) {
        canvas.image = QImage(size, QImage::Format_RGB32);
        canvas.white = false;
    }
    if (!canvas.white)
        canvas.image.fill(Qt::white);
    canvas.white = false;
    QPainter painter(&canvas.image);
    const bool drawn = pages.drawPage(n, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    if (!drawn)
        fail(QStringLiteral("Page %1 cannot be read.").arg(n));
    const int dpm = qRound(dpi / 0.0254);
    canvas.image.setDotsPerMeterX(dpm);
    canvas.image.setDotsPerMeterY(dpm);
}

QImage pagePicture(const PageSource& pages, int n, int dpi)
{
    Canvas canvas;
    drawPagePicture(pages, n, dpi, canvas);
    return canvas.image;
}

// Qt 5 could say that text drawn off the GUI thread would not show; Qt 6
// dropped the question, as its font engines draw on any thread.
template <class Fonts> bool threadedTextDrawing()
{
    if constexpr (requires { Fonts::supportsThreadedFontRendering(); })
        return Fonts::supportsThreadedFontRendering();
    else
        return true;
}

// A page's picture as the PDF writer takes it: encoded, with its size.
struct EncodedPage
{
    QSize size;
    QByteArray jpeg;
    std::exception_ptr error; // the page could not be read or encoded
};

// The writer's encoding of the page (TPrintPDF::encodePicture), which
// leaves the canvas white for the next page.
EncodedPage encodedPage(const PageSource& pages, int n, int dpi, Canvas& canvas)
{
    EncodedPage page;
    try {
        drawPagePicture(pages, n, dpi, canvas);
        page.size = canvas.image.size();
        page.jpeg = viewer::encodeJpegAndWhiten(canvas.image, 90);
        canvas.white = true;
    } catch (...) {
        page.error = std::current_exception();
    }
    return page;
}

// Hands out the encoded pages in page order. Drawing and encoding a page
// costs more than writing it, so with a second thread both threads draw and
// encode pages, each taking the next page not yet taken, while the calling
// thread also writes them in order: page n + 1 is made while page n is
// encoded and written. Pages are made at most kAhead past the one being
// written, so memory does not grow with the page count. A page that cannot be
// read fails when its turn comes, as when made in turn, and no page after it
// is begun.
class EncodedPages
{
public:
    EncodedPages(const PageSource& pages, int dpi, int count, bool twoThreads)
        : m_pages(pages)
        , m_dpi(dpi)
        , m_count(count)
    {
        // Without a second thread (the system refuses one) pages are made in turn.
        if (twoThreads) {
            try {
                m_worker = std::thread([this] { work(); });
            } catch (const std::system_error&) {
            }
        }
    }
    EncodedPages(const EncodedPages&) = delete;
    EncodedPages& operator=(const EncodedPages&) = delete;

    // No drawing outlives the export, also when it failed: the worker ends
    // the page under way, if any, and stops.
    ~EncodedPages()
    {
        if (!m_worker.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_worker.join();
    }

    // Page n, called for n = 1, 2, ... count. While page n is not ready the
    // caller makes the next page free to take (which may be n itself).
    EncodedPage take(int n)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (const auto done = m_done.find(n); done != m_done.end()) {
                EncodedPage page = std::move(done->second);
                m_done.erase(done);
                m_taken = n;
                lock.unlock();
                m_changed.notify_all(); // more pages may begin
                if (page.error)
                    std::rethrow_exception(page.error);
                return page;
            }
            if (canBegin()) {
                makeNext(lock, m_callerCanvas);
                continue;
            }
            m_changed.wait(lock);
        }
    }

private:
    static constexpr int kAhead = 3;

    bool canBegin() const { return !m_failed && m_next <= m_count && m_next <= m_taken + kAhead; }

    // Makes the next page free to take, unlocked meanwhile.
    void makeNext(std::unique_lock<std::mutex>& lock, Canvas& canvas)
    {
        const int n = m_next++;
        lock.unlock();
        EncodedPage page = encodedPage(m_pages, n, m_dpi, canvas);
        lock.lock();
        if (page.error)
            m_failed = true;
        m_done.emplace(n, std::move(page));
        m_changed.notify_all();
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || canBegin() || m_failed || m_next > m_count; });
            if (m_stop || m_failed || m_next > m_count)
                return;
            makeNext(lock, m_workerCanvas);
        }
    }

    const PageSource& m_pages;
    const int m_dpi;
    const int m_count;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_failed = false; // a page could not be made: none after it is begun
    int m_next = 1; // the next page to begin
    int m_taken = 0; // the last page handed to the caller
    std::map<int, EncodedPage> m_done;
    Canvas m_callerCanvas; // each thread draws into its own
    Canvas m_workerCanvas;
    std::thread m_worker; // started once everything above exists
};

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

bool TExportQR::drawsAhead() const
{
    // Text is drawn onto the pictures, which needs a GUI application's fonts.
    // A process allowed a single processor gains nothing from a second
    // thread but the switching between the two and their two pictures.
    return m_drawAhead && QThread::idealThreadCount() > 1
        && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && threadedTextDrawing<QFontDatabase>();
}

void TExportQR::ExportPDF(const QString& fileName, bool landscape)
{
    checkPages();
    const int count = m_pages->pageCount();
    ProgressGuard guard { m_progress };
    if (m_progress)
        m_progress->start(count, processingText(1, count));

    // Every page's picture size, known before any page is drawn, lets the
    // writer put each picture into the document as it comes instead of into
    // a temporary file of its own. A page whose size cannot be read fails
    // when its turn comes, as always; until then the pictures wait in
    // temporary files.
    QList<QSize> sizes;
    sizes.reserve(count);
    for (int n = 1; n <= count; ++n) {
        const QSize size = m_pages->pageSizePixels(n, m_dpi);
        if (size.isEmpty()) {
            sizes.clear();
            break;
        }
        sizes.append(size);
    }
    // Those temporary files wait in a private folder, removed with
    // everything in it when the export ends, also after a failure.
    std::optional<QTemporaryDir> privateDir;
    if (sizes.isEmpty() && m_tempFolder.isEmpty()) {
        privateDir.emplace();
        if (!privateDir->isValid())
            fail(QStringLiteral("Cannot create a temporary folder: %1").arg(privateDir->errorString()));
    }

    TPrintPDF pdf;
    pdf.TITLE = QStringLiteral("QuickReport");
    pdf.Author = pdfAuthor(loginName());
    pdf.Subject = QStringLiteral("Quelmar");
    pdf.Creator = QStringLiteral("Vispero 1.0");
    pdf.Producer = QStringLiteral("Vispero 1.0");
    pdf.Keywords = projectAddress();
    pdf.FileName = fileName;
    pdf.TempFolder = privateDir ? privateDir->path() : m_tempFolder;
    pdf.ScreenDpiX = pdf.ScreenDpiY = m_dpi;
    pdf.BeginDoc();
    if (landscape) {
        pdf.PageWidth = 792;
        pdf.PageHeight = 612;
    }
    // On Letter the picture stands 52 points from the left, as it always
    // has; on the report's own paper (known from the first page) it is the
    // whole page.
    int left = 52;
    const auto choosePaper = [&](const QSize& first) {
        if (const QSize paper = pdfPaper(first, m_dpi, landscape); !paper.isEmpty()) {
            pdf.PageWidth = paper.width();
            pdf.PageHeight = paper.height();
            pdf.ActualSize = true;
            left = 0;
        }
    };
    if (!sizes.isEmpty()) {
        choosePaper(sizes.first());
        pdf.PlanPictures(left, 0, sizes);
    }
    // Declared last, so that a page made ahead has ended before the writer
    // abandons its files, the progress closes and a failure leaves.
    EncodedPages pages(*m_pages, m_dpi, count, drawsAhead());
    for (int n = 1; n <= count; ++n) {
        if (m_progress)
            m_progress->setText(processingText(n, count));
        const EncodedPage page = pages.take(n);
        if (n == 1 && sizes.isEmpty())
            choosePaper(page.size);
        pdf.DrawJpeg(left, 0, page.size, page.jpeg);
        if (n < count)
            pdf.NewPage();
        if (m_progress)
            m_progress->step();
    }
    pdf.EndDoc();
}

QSize TExportQR::pdfPaper(const QSize& pixels, int dpi, bool landscape)
{
    if (pixels.isEmpty() || dpi <= 0)
        return {};
    const int shortSide = std::min(pixels.width(), pixels.height());
    const int longSide = std::max(pixels.width(), pixels.height());
    // Letter, 8.5 x 11 inches, within a millimetre.
    const double mm = 25.4 / dpi;
    if (std::abs(shortSide * mm - 215.9) <= 1.0 && std::abs(longSide * mm - 279.4) <= 1.0)
        return {};
    // The points the picture covers at its own size, as the writer places it.
    const int a = int(qint64(shortSide) * 72 / dpi);
    const int b = int(qint64(longSide) * 72 / dpi);
    return landscape ? QSize(b, a) : QSize(a, b);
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
