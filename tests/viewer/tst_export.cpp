// The page exporter: file names, each format checked by an independent
// reader, progress and failures.

#include "PaintedPages.h"
#include "PdfParse.h"
#include "viewer/ExportQR.h"
#include "viewer/ImageFiles.h"
#include "viewer/JpegEncoder.h"
#include "viewer/WmfWriter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "ProcessTools.h"

#include <stdexcept>

namespace {

class RecordingProgress : public ExportProgress
{
public:
    void start(int count, const QString& text) override
    {
        events << QStringLiteral("start %1 %2").arg(count).arg(text);
    }
    void setText(const QString& text) override { events << text; }
    void step() override { events << QStringLiteral("step"); }
    void finish() override { events << QStringLiteral("finish"); }
    QStringList events;
};

// Painted pages that note which thread drew each page and how many drawings
// run at a time; pages after the first take a while, so a page drawn ahead is
// still being drawn when the writer fails on the page before it.
class ThreadedPages : public PaintedPages
{
public:
    // The unreadable page has its size (it fails being drawn) or not even that.
    explicit ThreadedPages(int count, int unreadablePage = 0, bool unreadableHasSize = false)
        : PaintedPages(count, QSizeF(210, 297), unreadablePage)
        , m_sized(unreadableHasSize ? unreadablePage : 0)
    {
    }
    QSizeF pageSizeMm(int n) const override { return n == m_sized ? QSizeF(210, 297) : PaintedPages::pageSizeMm(n); }
    // A page's drawing begins (the unreadable page's too, when it has a size).
    bool drawPage(int n, QPainter& p, const QRectF& target) const override
    {
        ++started;
        ++active;
        {
            QMutexLocker lock(&mutex);
            threads.insert(n, QThread::currentThread());
        }
        // Page 1 waits (a while at most) for page 2 to begin elsewhere.
        if (n == 1 && gate)
            overlapped = secondBegun.tryAcquire(1, 5000);
        if (n == 2)
            secondBegun.release();
        if (n > 1)
            QThread::msleep(40);
        const bool drawn = PaintedPages::drawPage(n, p, target);
        --active;
        return drawn;
    }
    QMap<int, QThread*> drawnOn() const
    {
        QMutexLocker lock(&mutex);
        return threads;
    }
    mutable QAtomicInt active;
    mutable QAtomicInt started;
    bool gate = false;
    mutable bool overlapped = false;
    mutable QSemaphore secondBegun;

private:
    int m_sized;
    mutable QMutex mutex;
    mutable QMap<int, QThread*> threads;
};

struct Outcome
{
    QByteArray pdf; // the creation date masked
    QStringList events;
    QString error;
    QStringList left; // files in the output and temporary folders
};

Outcome exportPdf(const std::shared_ptr<PageSource>& pages, bool ahead, const QString& name = QStringLiteral("out.pdf"),
    bool missingTemporaryFolder = false)
{
    Outcome o;
    QTemporaryDir dir;
    QTemporaryDir temp;
    TExportQR exporter;
    exporter.setSource(pages);
    exporter.setDrawAhead(ahead);
    exporter.setTemporaryFolder(missingTemporaryFolder ? temp.filePath(QStringLiteral("missing")) : temp.path());
    RecordingProgress progress;
    exporter.setProgress(&progress);
    const QString path = dir.filePath(name);
    try {
        exporter.ExportPDF(path, false);
    } catch (const std::runtime_error& e) {
        // Messages name the folders, which differ from run to run.
        o.error = QString::fromStdString(e.what()).replace(dir.path(), QStringLiteral("<out>"));
        o.error.replace(temp.path(), QStringLiteral("<temp>"));
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        o.pdf = pdftest::maskDate(f.readAll());
    o.events = progress.events;
    o.left = testtools::filesIn(dir.path()) + testtools::filesIn(temp.path());
    return o;
}

using testtools::filesIn;
using testtools::have;
using testtools::run;

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void pageFileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/out/March" << 7 << ".bmp"
                               << "/out/March0007.bmp";
        QTest::newRow("extension kept") << "/out/March.bmp" << 7 << ".bmp"
                                        << "/out/March.bmp0007.bmp";
        QTest::newRow("twelve") << "/out/r" << 12 << ".jpg"
                                << "/out/r0012.jpg";
        QTest::newRow("beyond four digits") << "r" << 12345 << ".wmf"
                                            << "r12345.wmf";
    }

    void pageFileName()
    {
        QFETCH(QString, chosen);
        QFETCH(int, page);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QCOMPARE(TExportQR::pageFileName(chosen, page, ext), expected);
    }

    void pdfAuthor_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("author");
        QTest::newRow("short") << "maria"
                               << "maria";
        QTest::newRow("twenty") << QString(20, QLatin1Char('a')) << QString(20, QLatin1Char('a'));
        QTest::newRow("twenty-one") << QString(21, QLatin1Char('a')) << "Vispero 1.0";
        QTest::newRow("unknown") << QString() << "Vispero 1.0";
    }

    void pdfAuthor()
    {
        QFETCH(QString, login);
        QFETCH(QString, author);
        QCOMPARE(TExportQR::pdfAuthor(login), author);
    }

    void formats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::newRow("BMP") << int(TExportQR::Format::BMP) << ".bmp";
        QTest::newRow("JPG") << int(TExportQR::Format::JPG) << ".jpg";
        QTest::newRow("EMF") << int(TExportQR::Format::EMF) << ".emf";
        QTest::newRow("WMF") << int(TExportQR::Format::WMF) << ".wmf";
    }

    // One file per page under the per-page names, each read back by another program.
    void formats()
    {
        QFETCH(int, format);
        QFETCH(QString, ext);
        QTemporaryDir dir;
        auto set = std::make_shared<PaintedPages>(3);
        TExportQR exporter;
        exporter.setSource(set);
        RecordingProgress progress;
        exporter.setProgress(&progress);
        exporter.exportAs(TExportQR::Format(format), dir.filePath(QStringLiteral("r")));

        QCOMPARE(filesIn(dir.path()), QStringList({ "r0001" + ext, "r0002" + ext, "r0003" + ext }));
        QCOMPARE(progress.events,
            QStringList({ "start 3 Processing page 1 of 3...", "Processing page 1 of 3...", "step",
                "Processing page 2 of 3...", "step", "Processing page 3 of 3...", "step", "finish" }));

        const QString second = dir.filePath("r0002" + ext);
        if (ext == ".emf") {
            QFile f(second);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), set->pageEmf(2));
        } else if (ext == ".wmf") {
            if (!have("wmf2svg"))
                QSKIP("wmf2svg (libwmf-bin) is not installed");
            int code = 0;
            const QString svgPath = dir.filePath(QStringLiteral("p.svg"));
            const QString out = run(QStringLiteral("wmf2svg"), { QStringLiteral("-o"), svgPath, second }, &code);
            QVERIFY2(code == 0, qPrintable(out));
            QFile svg(svgPath);
            QVERIFY(svg.open(QIODevice::ReadOnly));
            const QByteArray text = svg.readAll();
            QVERIFY2(text.contains("pagina 2 de 3"), text.left(2000).constData());
        } else {
            if (!have("identify"))
                QSKIP("ImageMagick is not installed");
            int code = 0;
            const QString out = run(QStringLiteral("identify"),
                { QStringLiteral("-format"), QStringLiteral("%m %w %h %r %z"), second }, &code);
            QCOMPARE(code, 0);
            const QSize size = set->pageSizePixels(2, 96);
            const QString expected = ext == ".bmp" ? QStringLiteral("BMP3 %1 %2 PseudoClass sRGB  8")
                                                   : QStringLiteral("JPEG %1 %2 DirectClass sRGB  8");
            QCOMPARE(out.trimmed(), expected.arg(size.width()).arg(size.height()));
            // The page picture is really there: the blue bar is blue.
            QImage img(second);
            QVERIFY(!img.isNull());
            const QColor bar = img.pixelColor(qRound(60 / 25.4 * 96), qRound(57.5 / 25.4 * 96));
            QVERIFY2(bar.blue() > 150 && bar.red() < 90, qPrintable(bar.name()));
        }
    }

    void bmpHeader()
    {
        QImage img(10, 3, QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setPixelColor(0, 0, Qt::red);
        const QByteArray b = viewer::bmp8Bytes(viewer::toIndexed8(img), 96);
        const int stride = 12;
        QCOMPARE(b.size(), 14 + 40 + 1024 + stride * 3);
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(quint8(b[28]), quint8(8)); // bits per pixel
        QCOMPARE(quint8(b[46]) | quint8(b[47]) << 8, 256); // colours used
        // Rows are stored bottom-up: the red pixel is in the last row.
        const int lastRow = 14 + 40 + 1024 + 2 * stride;
        const int index = quint8(b[lastRow]);
        QCOMPARE(QColor(quint8(b[54 + index * 4 + 2]), quint8(b[54 + index * 4 + 1]), quint8(b[54 + index * 4])),
            QColor(Qt::red));
    }

    // The placeable header and the records' frame, read field by field.
    void wmfStructure()
    {
        viewer::WmfPaintDevice wmf(QSize(11906, 16838), 1440);
        QPainter p(&wmf);
        p.setPen(Qt::black);
        p.drawLine(QPointF(100, 100), QPointF(5000, 100));
        p.drawText(QPointF(200, 400), QStringLiteral("abc"));
        p.end();
        const QByteArray b = wmf.bytes();
        auto u16 = [&](int at) { return int(quint8(b[at]) | quint8(b[at + 1]) << 8); };
        auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
        QCOMPARE(u32(0), 0x9AC6CDD7u);
        QCOMPARE(u16(10), 11906);
        QCOMPARE(u16(12), 16838);
        QCOMPARE(u16(14), 1440);
        int checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= u16(i);
        QCOMPARE(u16(20), checksum);
        QCOMPARE(u16(22), 1); // memory metafile
        QCOMPARE(u16(24), 9); // header words
        QCOMPARE(u32(28) * 2, quint32(b.size() - 22)); // size in words
        // Walk the records: each size is in words; the last one is the end record.
        int at = 22 + 18;
        quint32 largest = 0;
        QList<int> functions;
        while (at < b.size()) {
            const quint32 words = u32(at);
            QVERIFY(words >= 3);
            largest = std::max(largest, words);
            functions << u16(at + 4);
            at += int(words * 2);
        }
        QCOMPARE(at, b.size());
        QCOMPARE(functions.last(), 0);
        QCOMPARE(u32(34), largest);
        QVERIFY(functions.contains(0x0325)); // polyline
        QVERIFY(functions.contains(0x0A32)); // text
        QVERIFY(b.contains("abc"));
    }

    // Text records in the character set their font declares: Windows-1252
    // for dashes, quotes and the euro; another Windows set where 1252 cannot
    // hold the text.
    void wmfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("dash and euro") << QStringLiteral("Pre\u00e7o \u2014 10 \u20ac") << 0
                                       << QByteArray("Pre\xe7o \x97 10 \x80");
        QTest::newRow("en dash and curly quotes") << QStringLiteral("\u201cSim\u201d \u2013 \u2018n\u00e3o\u2019") << 0
                                                  << QByteArray("\x93Sim\x94 \x96 \x91n\xe3o\x92");
        QTest::newRow("cyrillic") << QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442") << 204
                                  << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2");
        QTest::newRow("greek") << QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1") << 161
                               << QByteArray("\xc1\xe8\xde\xed\xe1");
        QTest::newRow("japanese") << QStringLiteral("\u65e5\u672c") << 128 << QByteArray("\x93\xfa\x96\x7b");
    }

    void wmfText()
    {
        QFETCH(QString, text);
        QFETCH(int, charset);
        QFETCH(QByteArray, bytes);
        viewer::WmfPaintDevice wmf(QSize(11906, 16838), 1440);
        QPainter p(&wmf);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        p.drawText(QPointF(200, 400), text);
        p.end();
        const QByteArray b = wmf.bytes();
        auto u16 = [&](int at) { return int(quint8(b[at]) | quint8(b[at + 1]) << 8); };
        auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
        QList<int> charsets;
        QByteArray written;
        for (int at = 22 + 18; at < b.size();) {
            const int words = int(u32(at));
            QVERIFY(words >= 3);
            if (u16(at + 4) == 0x02FB) // font: the character set follows height, width, angles, weight and flags
                charsets << quint8(b[at + 6 + 13]);
            if (u16(at + 4) == 0x0A32) // text: y, x, length, options, then the bytes
                written += b.mid(at + 6 + 8, u16(at + 6 + 4));
            at += words * 2;
        }
        QCOMPARE(charsets, QList<int> { charset });
        QCOMPARE(written.toHex(), bytes.toHex());
    }

    void palette_data()
    {
        QTest::addColumn<bool>("manyColours");
        QTest::newRow("few colours kept exactly") << false;
        QTest::newRow("many colours mapped") << true;
    }

    // Anti-aliased text stays close to its original after the reduction to 256 colours.
    void palette()
    {
        QFETCH(bool, manyColours);
        QImage img(400, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(14);
        p.setFont(f);
        p.drawText(QPointF(5, 30), QStringLiteral("Total a receber: R$ 1.234,56"));
        if (manyColours)
            for (int x = 0; x < 400; ++x)
                p.fillRect(QRect(x, 80, 1, 40), QColor::fromHsv(x * 359 / 400, 200, 60 + x % 190));
        p.end();
        const QImage indexed = viewer::toIndexed8(img);
        QCOMPARE(indexed.format(), QImage::Format_Indexed8);
        QCOMPARE(indexed.colorCount(), 256);
        double worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 400; ++x) {
                const QColor a = img.pixelColor(x, y);
                const QColor b = indexed.pixelColor(x, y);
                worst = std::max(worst,
                    double(
                        std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())));
            }
        QVERIFY2(manyColours ? worst <= 3 * 7 : worst == 0, qPrintable(QString::number(worst)));
    }

    // A page drawn by another program: a light-blue heading band, a gradient
    // and text. Its 8-bit BMP, read back by Qt's BMP reader, keeps the band's
    // hue and the gradient's colours (averaged over small blocks, as dithering
    // spreads the error over neighbours).
    void bmpKeepsColours()
    {
        QImage img(480, 240, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        const QColor band(198, 224, 247);
        p.fillRect(QRect(0, 0, 480, 40), band);
        QLinearGradient g(0, 0, 480, 0);
        g.setColorAt(0, QColor(20, 60, 160));
        g.setColorAt(0.5, QColor(240, 240, 200));
        g.setColorAt(1, QColor(220, 90, 30));
        p.fillRect(QRect(0, 80, 480, 120), g);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(10, 28), QStringLiteral("RELAT\u00d3RIO DE VENDAS"));
        p.drawText(QPointF(10, 225), QStringLiteral("Total a receber: R$ 1.234,56"));
        p.end();

        const QImage back = QImage::fromData(viewer::bmp8Bytes(viewer::toIndexed8(img), 96), "BMP");
        QCOMPARE(back.size(), img.size());
        // The band: its own colour, not a grey.
        const QColor b = back.pixelColor(400, 20);
        QVERIFY2(
            std::abs(b.red() - band.red()) + std::abs(b.green() - band.green()) + std::abs(b.blue() - band.blue()) <= 9,
            qPrintable(b.name()));
        // The gradient, block by block.
        double worst = 0;
        for (int by = 80; by < 200; by += 8)
            for (int bx = 0; bx < 480; bx += 8) {
                double d[3] = { 0, 0, 0 };
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        const QColor a = img.pixelColor(x, y);
                        const QColor c = back.pixelColor(x, y);
                        d[0] += c.red() - a.red();
                        d[1] += c.green() - a.green();
                        d[2] += c.blue() - a.blue();
                    }
                worst = std::max(worst, (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / 64);
            }
        QVERIFY2(worst <= 8, qPrintable(QString::number(worst)));
    }

    // The PDF page is the report's own paper, the picture on it at its true
    // size; Letter pages keep the Letter layout byte for byte (the picture
    // scaled onto 10 x 11.9 screen inches, 52 points from the left).
    void pdf_data()
    {
        QTest::addColumn<QSizeF>("mm");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QByteArray>("media");
        QTest::addColumn<QByteArray>("placement");
        QTest::newRow("A4") << QSizeF(210, 297) << false << QByteArray("0 0 595 842")
                            << QByteArray("595 0 0 842 0 0 cm");
        QTest::newRow("A4, lying PDF page")
            << QSizeF(210, 297) << true << QByteArray("0 0 842 595") << QByteArray("420 0 0 595 0 0 cm");
        QTest::newRow("A4 landscape report, lying PDF page")
            << QSizeF(297, 210) << true << QByteArray("0 0 842 595") << QByteArray("842 0 0 595 0 0 cm");
        QTest::newRow("A5") << QSizeF(148, 210) << false << QByteArray("0 0 419 595")
                            << QByteArray("419 0 0 595 0 0 cm");
        QTest::newRow("Letter") << QSizeF(215.9, 279.4) << false << QByteArray("0 0 612 792")
                                << QByteArray("520 0 0 732 52 60 cm");
        QTest::newRow("Letter, lying PDF page")
            << QSizeF(215.9, 279.4) << true << QByteArray("0 0 792 612") << QByteArray("472 0 0 612 52 0 cm");
    }

    void pdf()
    {
        QFETCH(QSizeF, mm);
        QFETCH(bool, landscape);
        QFETCH(QByteArray, media);
        QFETCH(QByteArray, placement);
        QTemporaryDir dir;
        TExportQR exporter;
        exporter.setSource(std::make_shared<PaintedPages>(3, mm));
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        exporter.ExportPDF(path, landscape);
        QCOMPARE(filesIn(dir.path()), QStringList({ "out.pdf" }));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.contains("/Author (" + TExportQR::pdfAuthor(TExportQR::loginName()).toLatin1() + ")\r\n"));
        QVERIFY(pdf.contains("/Keywords (" + TExportQR::projectAddress().toLatin1()
            + ")\r\n/Subject (Quelmar)\r\n/Title (QuickReport)\r\n"));
        QCOMPARE(pdf.count("/MediaBox [ " + media + "]"), 3);
        QCOMPARE(pdf.count("q\r\n" + placement + "\r\n/Im"), 3);
        if (!have("pdfinfo"))
            QSKIP("poppler-utils is not installed");
        const QString info = run(QStringLiteral("pdfinfo"), { path });
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));
        const QList<QByteArray> box = media.split(' ');
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+%1 x %2 pts").arg(box[2], box[3]))),
            qPrintable(info));
    }

    // Labels printed at 100 % land where the report put them: on an A4 PDF
    // page the page picture's marks lie at their millimetres, measured in the
    // page as poppler renders it.
    void pdfA4AtTrueScale()
    {
        if (!have("pdftoppm"))
            QSKIP("poppler-utils is not installed");
        class MarkedPage : public PaintedPages
        {
        public:
            MarkedPage()
                : PaintedPages(1)
            {
            }
            // Red squares of 4 mm at (20, 30) and (180, 270) mm.
            bool drawPage(int, QPainter& p, const QRectF& target) const override
            {
                const double mm = target.height() / 297;
                p.fillRect(target, Qt::white);
                p.fillRect(QRectF(target.left() + 20 * mm, target.top() + 30 * mm, 4 * mm, 4 * mm), Qt::red);
                p.fillRect(QRectF(target.left() + 180 * mm, target.top() + 270 * mm, 4 * mm, 4 * mm), Qt::red);
                return true;
            }
        };
        QTemporaryDir dir;
        TExportQR exporter;
        exporter.setSource(std::make_shared<MarkedPage>());
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        exporter.ExportPDF(path, false);
        const QString png = dir.filePath(QStringLiteral("page"));
        int code = -1;
        const QString out = run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                png },
            &code);
        QVERIFY2(code == 0, qPrintable(out));
        const QImage page(png + QStringLiteral(".png"));
        // 254 dpi: ten pixels a millimetre.
        QVERIFY2(std::abs(page.width() - 2100) <= 3 && std::abs(page.height() - 2970) <= 3,
            qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        for (const QPoint& at : { QPoint(200, 300), QPoint(1800, 2700) }) {
            // The centre of each square, 2 mm inside it, to within a millimetre.
            for (const QPoint& d : { QPoint(10, 10), QPoint(30, 30), QPoint(20, 20) }) {
                const QColor c = page.pixelColor(at + d);
                QVERIFY2(c.red() > 200 && c.green() < 80, qPrintable(c.name()));
            }
            const QColor outside = page.pixelColor(at - QPoint(12, 12));
            QVERIFY2(outside.green() > 200, qPrintable(outside.name()));
        }
    }

    // The page's last line must be on the PDF page, upright or lying: a red
    // footer bar at the foot of the page picture, looked for in the page as
    // poppler renders it.
    void pdfShowsLastLine_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    void pdfShowsLastLine()
    {
        QFETCH(bool, landscape);
        if (!have("pdftoppm"))
            QSKIP("poppler-utils is not installed");
        class FooterPage : public PaintedPages
        {
        public:
            FooterPage()
                : PaintedPages(1)
            {
            }
            bool drawPage(int n, QPainter& p, const QRectF& target) const override
            {
                PaintedPages::drawPage(n, p, target);
                const double mm = target.height() / 297;
                p.fillRect(QRectF(target.left() + 20 * mm, target.top() + 286 * mm, 170 * mm, 6 * mm), Qt::red);
                return true;
            }
        };
        QTemporaryDir dir;
        TExportQR exporter;
        exporter.setSource(std::make_shared<FooterPage>());
        const QString path = dir.filePath(QStringLiteral("out.pdf"));
        exporter.ExportPDF(path, landscape);
        const QString png = dir.filePath(QStringLiteral("page"));
        int code = -1;
        const QString out = run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                png },
            &code);
        QVERIFY2(code == 0, qPrintable(out));
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        QCOMPARE(page.width() > page.height(), landscape);
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++red;
            }
        // At 36 dpi the bar is about 70 x 2 pixels on the lying page.
        QVERIFY2(red > 60, qPrintable(QString::number(red)));
    }

    void jpegInput_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("RGB32") << int(QImage::Format_RGB32);
        QTest::newRow("RGBX8888") << int(QImage::Format_RGBX8888);
        QTest::newRow("BGR888") << int(QImage::Format_BGR888);
        QTest::newRow("RGB16") << int(QImage::Format_RGB16);
        QTest::newRow("opaque ARGB32") << int(QImage::Format_ARGB32);
    }

    // Whatever the pixel layout the encoder reads, the same pixels give the
    // same file as packed RGB does.
    void jpegInput()
    {
        QFETCH(int, format);
        QImage rgb(173, 61, QImage::Format_RGB888); // odd sizes: rows with padding
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                rgb.setPixelColor(x, y, QColor((x * 7) % 256, (y * 13 + x) % 256, (x * y) % 256));
        QPainter p(&rgb);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        p.drawText(QPointF(4, 30), QStringLiteral("Pagina 1 de 3"));
        p.end();
        QImage other = rgb.convertToFormat(QImage::Format(format));
        if (other.format() == QImage::Format_RGB16) // fewer bits: the reference loses them too
            rgb = other.convertToFormat(QImage::Format_RGB888);
        QCOMPARE(other.convertToFormat(QImage::Format_RGB888), rgb);
        const QByteArray expected = viewer::encodeJpeg(rgb, 90);
        QVERIFY(expected.startsWith("\xff\xd8"));
        QCOMPARE(viewer::encodeJpeg(other, 90), expected);
        QVERIFY(viewer::encodeJpeg(other, 60) != expected);
        // The export's encoding, which whitens the picture as it goes, gives
        // the same bytes and leaves the picture white (a copy shared with it
        // keeps its pixels).
        const QImage kept = other;
        QCOMPARE(viewer::encodeJpegAndWhiten(other, 90), expected);
        QImage white(other.size(), other.format());
        white.fill(Qt::white);
        QCOMPARE(other, white);
        QCOMPARE(kept.convertToFormat(QImage::Format_RGB888), rgb);
    }

    // Transparent parts of a picture come out white, not black.
    void jpegFlattensOnWhite()
    {
        QImage img(64, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter(&img).fillRect(QRect(0, 0, 32, 32), QColor(0, 0, 200, 255));
        const QImage back = QImage::fromData(viewer::encodeJpeg(img, 90), "JPG");
        QCOMPARE(back.size(), img.size());
        const QColor clear = back.pixelColor(50, 16);
        const QColor blue = back.pixelColor(12, 16);
        QVERIFY2(clear.red() > 245 && clear.green() > 245 && clear.blue() > 245, qPrintable(clear.name()));
        QVERIFY2(blue.blue() > 180 && blue.red() < 30, qPrintable(blue.name()));
    }

    void pdfDrawAhead_data()
    {
        QTest::addColumn<int>("pages");
        QTest::newRow("one page") << 1;
        QTest::newRow("two pages") << 2;
        QTest::newRow("five pages") << 5;
    }

    // Drawing the next page on a second thread gives the very file, progress
    // and page order of drawing every page in turn on the calling thread.
    void pdfDrawAhead()
    {
        QFETCH(int, pages);
        auto inTurn = std::make_shared<ThreadedPages>(pages);
        auto ahead = std::make_shared<ThreadedPages>(pages);
        ahead->gate = pages >= 2;
        const Outcome a = exportPdf(inTurn, false);
        const Outcome b = exportPdf(ahead, true);
        QVERIFY(a.error.isEmpty());
        QVERIFY(b.error.isEmpty());
        QVERIFY(a.pdf.startsWith("%PDF-1.4"));
        QCOMPARE(b.pdf, a.pdf);
        QCOMPARE(b.events, a.events);
        QCOMPARE(a.left, QStringList { QStringLiteral("out.pdf") });
        QCOMPARE(b.left, QStringList { QStringLiteral("out.pdf") });

        TExportQR probe;
        QVERIFY(probe.drawsAhead()); // a GUI application with Qt 6's font engines
        const QMap<int, QThread*> turn = inTurn->drawnOn();
        const QMap<int, QThread*> both = ahead->drawnOn();
        QCOMPARE(turn.size(), pages);
        QCOMPARE(both.size(), pages);
        for (int n = 1; n <= pages; ++n)
            QCOMPARE(turn.value(n), QThread::currentThread());
        // Drawn ahead: the caller and one other thread, with two pages at once.
        const QList<QThread*> threads = both.values();
        QVERIFY(QSet<QThread*>(threads.begin(), threads.end()).size() <= 2);
        if (pages >= 2) {
            QVERIFY(ahead->overlapped);
            QVERIFY(both.value(1) != both.value(2));
        }
    }

    void pdfFailuresDrawingAhead_data()
    {
        QTest::addColumn<int>("unreadable");
        QTest::addColumn<bool>("hasSize"); // the unreadable page's size is known
        QTest::addColumn<bool>("missingTemporaryFolder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("reached"); // the page whose turn came last
        QTest::addColumn<int>("drawn"); // pages whose drawing began, in turn
        QTest::newRow("page 3 of 5 cannot be drawn") << 3 << true << false << "out.pdf"
                                                     << "Page 3 cannot be read." << 3 << 3;
        QTest::newRow("page 3 of 5 has no size") << 3 << false << false << "out.pdf"
                                                 << "Page 3 cannot be read." << 3 << 2;
        QTest::newRow("first page cannot be drawn") << 1 << true << false << "out.pdf"
                                                    << "Page 1 cannot be read." << 1 << 1;
        QTest::newRow("first page has no size") << 1 << false << false << "out.pdf"
                                                << "Page 1 cannot be read." << 1 << 0;
        // Pictures wait in temporary files only while a page's size is
        // unknown; the writer fails on page 1 while page 2 is being drawn.
        QTest::newRow("temporary file cannot be written")
            << 3 << false << true << "out.pdf"
            << "Cannot create the temporary file \"<temp>/missing/~tmpim1\"" << 1 << 1;
        QTest::newRow("PDF file cannot be created") << 0 << false << false << "missing/out.pdf"
                                                    << "Cannot create the file \"<out>/missing/out.pdf\"" << 0 << 0;
    }

    // A failure is reported as when every page is drawn in turn: the same
    // message after the same progress, nothing left behind, and no drawing
    // still running once the export has returned.
    void pdfFailuresDrawingAhead()
    {
        QFETCH(int, unreadable);
        QFETCH(bool, hasSize);
        QFETCH(bool, missingTemporaryFolder);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, reached);
        QFETCH(int, drawn);
        auto inTurn = std::make_shared<ThreadedPages>(5, unreadable, hasSize);
        auto ahead = std::make_shared<ThreadedPages>(5, unreadable, hasSize);
        const Outcome a = exportPdf(inTurn, false, name, missingTemporaryFolder);
        const Outcome b = exportPdf(ahead, true, name, missingTemporaryFolder);
        QVERIFY2(a.error.startsWith(message), qPrintable(a.error));
        QCOMPARE(b.error, a.error);
        QCOMPARE(b.events, a.events);
        QCOMPARE(a.events.size(), 2 + 2 * reached - (reached > 0 ? 1 : 0));
        QCOMPARE(a.events.last(), QStringLiteral("finish"));
        QVERIFY(a.left.isEmpty());
        QVERIFY(b.left.isEmpty());
        QCOMPARE(inTurn->started.loadRelaxed(), drawn);
        // At most three pages past the failing one were begun ahead, and they have ended.
        const int begun = ahead->started.loadRelaxed();
        QVERIFY2(begun >= drawn && begun <= reached + 3, qPrintable(QString::number(begun)));
        QCOMPARE(ahead->active.loadRelaxed(), 0);
        QTest::qWait(100);
        QCOMPARE(ahead->started.loadRelaxed(), begun);
        QCOMPARE(ahead->active.loadRelaxed(), 0);
    }

    void failures_data()
    {
        QTest::addColumn<int>("format");
        for (int f = 1; f <= 5; ++f)
            QTest::newRow(qPrintable(QString::number(f))) << f;
    }

    // A folder that cannot be written: an error, the progress closed, nothing left behind.
    void failures()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        QTemporaryDir temp;
        TExportQR exporter;
        exporter.setSource(std::make_shared<PaintedPages>(2));
        exporter.setTemporaryFolder(temp.path());
        RecordingProgress progress;
        exporter.setProgress(&progress);
        const QString name = dir.filePath(QStringLiteral("missing/r.pdf"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exporter.exportAs(TExportQR::Format(format), name, false));
        QVERIFY(filesIn(dir.path()).isEmpty());
        QVERIFY(!QDir(dir.filePath(QStringLiteral("missing"))).exists());
        QCOMPARE(progress.events.value(progress.events.size() - 1), QStringLiteral("finish"));
    }

    // An unreadable page ends the export there; the pages before it stay written.
    void unreadablePage()
    {
        QTemporaryDir dir;
        TExportQR exporter;
        exporter.setSource(std::make_shared<PaintedPages>(3, QSizeF(210, 297), 2));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exporter.ExportJPG(dir.filePath(QStringLiteral("r"))));
        QCOMPARE(filesIn(dir.path()), QStringList({ "r0001.jpg" }));
    }

    void noPages()
    {
        TExportQR exporter;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, exporter.ExportBMP(QStringLiteral("x")));
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
