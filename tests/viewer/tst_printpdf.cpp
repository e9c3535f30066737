// The PDF writer: exact layout, golden files, temporary files, failures and
// a check by independent readers (qpdf, pdftoppm, pdfinfo).

#include "PdfParse.h"
#include "viewer/PrintPDF.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <stdexcept>

#include <sys/resource.h>

namespace {

// Draws a repeatable page: white ground, a coloured band whose red part is seed*40 mod 256 (seed 7
// gives 280 mod 256 = 24), and a black band below it. Both bands are fractions of w and h, so any
// size works.
QImage testPage(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(w / 8, h / 8, w / 2, h / 4), QColor(seed * 40 % 256, 30, 200));
    p.fillRect(QRect(w / 8, h / 2, 3 * w / 4, h / 3), Qt::black);
    return img;
}

// A picture of random colours, which JPEG cannot make much smaller.
QImage noisePage(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Using seed + 1 gives each page its own reproducible sequence.
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < h; ++y) {
        // In Format_RGB32 each pixel is one QRgb. The top byte is forced to 0xff and the other 24
        // bits are random for every pixel, so neighbouring pixels share nothing for compression to
        // use.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return img;
}

// Returns an empty array when the file cannot be opened, so a missing output shows up as a failed
// comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Describes a document for writeDoc: one entry per page, each holding the sizes of the bitmaps
// drawn on it. An empty inner list makes a page with no bitmap, and landscape turns the paper to
// 792 by 612 points.
struct Doc
{
    QList<QList<QSize>> pages; // bitmaps per page
    bool landscape = false;
};

// The information strings are fixed, so two runs with the same Doc differ only in the creation
// date that golden masks. Each bitmap goes at x 52, y 0. NewPage is called only between pages, so
// n page entries give n pages.
void writeDoc(const QString& path, const Doc& doc, const QString& tempFolder)
{
    TPrintPDF pdf;
    pdf.FileName = path;
    pdf.TempFolder = tempFolder;
    pdf.TITLE = QStringLiteral("QuickReport");
    pdf.Author = QStringLiteral("tester");
    pdf.Subject = QStringLiteral("Quelmar");
    pdf.Creator = QStringLiteral("Vispero 1.0");
    pdf.Producer = QStringLiteral("Vispero 1.0");
    pdf.Keywords = QStringLiteral("https://example.org/vispero");
    pdf.BeginDoc();
    // Paper size is set after BeginDoc, in the same order every writer in these tests uses.
    if (doc.landscape) {
        pdf.PageWidth = 792;
        pdf.PageHeight = 612;
    }
    for (int k = 0; k < doc.pages.size(); ++k) {
        int seed = 0;
        // Seeds run 1, 2, … within a page and are shifted by the page index, so the first bitmap
        // of page k uses seed k + 1.
        for (const QSize& s : doc.pages[k])
            pdf.DrawBitmap(52, 0, testPage(s.width(), s.height(), ++seed + k));
        if (k + 1 < doc.pages.size())
            pdf.NewPage();
    }
    pdf.EndDoc();
}

// Pages of one picture each, written with or without announcing the
// pictures; `afterPicture` runs after each picture is drawn.
struct OnePerPage
{
    QList<QSize> pictures;
    // Paper size in points, portrait 612 by 792 unless a row says otherwise.
    QSize paper { 612, 792 };
    // With actualSize the pictures go at x 0 instead of 52, and the writer's ActualSize is set to
    // match.
    bool actualSize = false;
    // Top offset, passed the same way to PlanPictures and to every DrawBitmap.
    int top = 0;
};

// Both variants make the same calls except the PlanPictures announcement, which gets the same
// left, top and size list as the draws that follow. A test can therefore compare the two files
// byte for byte.
void writeOnePerPage(const QString& path, const OnePerPage& doc, bool announce, const QString& tempFolder,
    const std::function<void()>& afterPicture = {})
{
    TPrintPDF pdf;
    pdf.FileName = path;
    pdf.TempFolder = tempFolder;
    // A fixed creation time lets two files written at different moments be compared whole.
    pdf.CreationTime = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    pdf.BeginDoc();
    pdf.PageWidth = doc.paper.width();
    pdf.PageHeight = doc.paper.height();
    pdf.ActualSize = doc.actualSize;
    const int left = doc.actualSize ? 0 : 52;
    // The announcement comes after paper and ActualSize are set and before the first picture;
    // announcementBroken expects an announcement after a picture to throw.
    if (announce)
        pdf.PlanPictures(left, doc.top, doc.pictures);
    for (int k = 0; k < doc.pictures.size(); ++k) {
        if (k)
            pdf.NewPage();
        pdf.DrawBitmap(left, doc.top, testPage(doc.pictures[k].width(), doc.pictures[k].height(), k));
        // The callback runs while the document is still open, so it can look into the temporary
        // folder between pictures.
        if (afterPicture)
            afterPicture();
    }
    pdf.EndDoc();
}

// Looks the program up on the executable search path; tests that need an outside reader skip when
// it is absent.
bool haveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace

// Registers both row types with the meta-type system so addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Doc)
Q_DECLARE_METATYPE(OnePerPage)

class TestPrintPdf : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before every test function. Changing into the shared folder makes writers
    // without TempFolder put their temporary files there. All tests share that folder, so each
    // writes a differently named PDF.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
    }

    // pageCount and images feed the object-number formulas in structure. The first row makes one
    // empty page and the last puts two images on one page.
    void structure_data()
    {
        QTest::addColumn<Doc>("doc");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("images");
        QTest::newRow("no bitmap") << Doc { { {} }, false } << 1 << 0;
        QTest::newRow("one page") << Doc { { { QSize(80, 110) } }, false } << 1 << 1;
        QTest::newRow("two pages") << Doc { { { QSize(80, 110) }, { QSize(60, 90) } }, false } << 2 << 2;
        QTest::newRow("three pages landscape")
            << Doc { { { QSize(110, 80) }, { QSize(110, 80) }, { QSize(50, 40) } }, true } << 3 << 3;
        QTest::newRow("two bitmaps on one page") << Doc { { { QSize(40, 40), QSize(30, 20) } }, false } << 1 << 2;
    }

    // Object numbers, order, offsets, lengths and line ends of any document.
    void structure()
    {
        QFETCH(Doc, doc);
        QFETCH(int, pageCount);
        QFETCH(int, images);
        const QString path = m_dir.filePath(QStringLiteral("s.pdf"));
        writeDoc(path, doc, m_dir.path());
        const QByteArray pdf = readAll(path);

        // The header is followed directly by object 1, the information dictionary, whose first key
        // is /Producer.
        QVERIFY(pdf.startsWith("%PDF-1.4\r\n1 0 obj\r\n<<\r\n/Producer (Vispero 1.0)\r\n"));
        QVERIFY(pdf.endsWith("\r\n%%EOF\r\n"));
        const pdftest::XrefTable xref = pdftest::readXref(pdf);
        // Objects come in a fixed order. Each page has a content stream and its length (2 to
        // 2p+1), then come fifteen more objects, the page tree at 2p+17, shared resources, one
        // object per image, one per page, and last the catalog. For three pages and three images:
        // 6 + 18 + 3 + 3 + 1 = 31.
        const int catalog = 2 * pageCount + 18 + images + pageCount + 1;
        // The table has one entry per object plus the free entry 0, hence catalog + 1.
        QCOMPARE(xref.size, catalog + 1);
        QCOMPARE(xref.offsets.value(0), 0);
        QVERIFY(pdf.mid(xref.startxref)
                    .startsWith("xref\r\n0 " + QByteArray::number(catalog + 1) + "\r\n0000000000 65535 f\r\n"));
        // Root must name the last object, Info object 1, and startxref must repeat the table's own
        // offset.
        QVERIFY(pdf.contains("trailer\r\n<< /Size " + QByteArray::number(catalog + 1) + "\r\n/Root "
            + QByteArray::number(catalog) + " 0 R\r\n/Info 1 0 R\r\n>>\r\nstartxref\r\n"
            + QByteArray::number(xref.startxref) + "\r\n%%EOF\r\n"));
        // Every entry points at its own object, and objects follow each other.
        for (int n = 1; n <= catalog; ++n) {
            // Every recorded offset must land on the start of its own object, and the object must
            // close with endobj.
            const QByteArray obj = pdftest::objectAt(pdf, xref, n);
            QVERIFY2(obj.startsWith(QByteArray::number(n) + " 0 obj\r\n"), qPrintable(QString::number(n)));
            QVERIFY2(obj.endsWith("endobj\r\n"), qPrintable(QString::number(n)));
        }
        // Content streams and their length objects.
        for (int k = 1; k <= pageCount; ++k) {
            // Page k's content is object 2k and takes its length from object 2k+1; page 2, for
            // example, uses objects 4 and 5.
            const QByteArray content = pdftest::objectAt(pdf, xref, 2 * k);
            const QByteArray head = QByteArray::number(2 * k) + " 0 obj\r\n<< /Length " + QByteArray::number(2 * k + 1)
                + " 0 R\r\n >>\r\nstream\r\n";
            QVERIFY(content.startsWith(head));
            QVERIFY(content.endsWith("endstream\r\nendobj\r\n"));
            // 19 is the size of "endstream\r\nendobj\r\n", so streamBytes counts everything after
            // "stream" CR LF up to endstream, including the content's final CR LF. The length
            // object must hold exactly that number.
            const qsizetype streamBytes = content.size() - head.size() - 19;
            QCOMPARE(pdftest::objectAt(pdf, xref, 2 * k + 1),
                QByteArray::number(2 * k + 1) + " 0 obj\r\n" + QByteArray::number(streamBytes) + "\r\nendobj\r\n");
        }
        // With three pages and three images the tree is object 23, resources 24, images 25 to 27
        // and pages 28 to 30.
        const int tree = 2 * pageCount + 17;
        QByteArray kids;
        for (int k = 1; k <= pageCount; ++k)
            kids += QByteArray::number(tree + images + 1 + k) + " 0 R\r\n";
        QCOMPARE(pdftest::objectAt(pdf, xref, tree),
            QByteArray::number(tree) + " 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n" + kids + "]\r\n/Count "
                + QByteArray::number(pageCount) + "\r\n>>\r\nendobj\r\n");
        const QByteArray media = doc.landscape ? "/MediaBox [ 0 0 792 612]" : "/MediaBox [ 0 0 612 792]";
        for (int k = 1; k <= pageCount; ++k) {
            // Each page names the tree as parent, the shared paper size, its own content object 2k
            // and the single shared resources object.
            const QByteArray page = pdftest::objectAt(pdf, xref, tree + 1 + images + k);
            QVERIFY(page.contains("/Parent " + QByteArray::number(tree) + " 0 R\r\n" + media + "\r\n/Contents "
                + QByteArray::number(2 * k) + " 0 R\r\n/Resources " + QByteArray::number(tree + 1) + " 0 R\r\n"));
        }
        // Each image's stream holds exactly /Length bytes of JPEG.
        for (int i = 1; i <= images; ++i) {
            // Image i is object tree+1+i and is named Im i, the name the content streams in
            // placement draw with /Im1 Do.
            const QByteArray img = pdftest::objectAt(pdf, xref, tree + 1 + i);
            QVERIFY(img.contains("/Name /Im" + QByteArray::number(i) + "\r\n/Filter [/DCTDecode]\r\n>>\r\nstream\r\n"));
            // 8 is the length of "/Length "; the number runs up to the next CR LF.
            const qsizetype lenAt = img.indexOf("/Length ") + 8;
            const qsizetype length = img.mid(lenAt, img.indexOf("\r\n", lenAt) - lenAt).toLongLong();
            // 8 is the length of "stream\r\n", so data is where the JPEG begins, checked by its
            // start-of-image marker. The stream must close exactly /Length bytes later, so for
            // images /Length leaves out the CR LF before endstream.
            const qsizetype data = img.indexOf("stream\r\n") + 8;
            QCOMPARE(img.mid(data, 2), QByteArray("\xff\xd8"));
            QCOMPARE(img.mid(data + length), QByteArray("\r\nendstream\r\nendobj\r\n"));
        }
        // Outside the JPEG data every line ends with CR LF.
        QByteArray text = pdf;
        // Image objects are cut out from last to first so the offsets still to be used, read from
        // the table, stay valid. Each span runs to the next object's offset, and for the last
        // image that is page 1.
        for (int i = images; i >= 1; --i) {
            const qint64 s = xref.offsets[tree + 1 + i];
            text.remove(s, xref.offsets[tree + 2 + i] - s);
        }
        // Once every CR LF pair is gone, no lone LF or CR may remain.
        QVERIFY(!text.replace("\r\n", "").contains('\n'));
        QVERIFY(!text.contains('\r'));
        // The temporary files are gone.
        QVERIFY(QDir(m_dir.path()).entryList({ QStringLiteral("~tmpim*") }, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Each row gives the bitmap in pixels, the paper orientation, screen dpi, top offset and the
    // exact content stream expected. By the PDF cm operator, the first and fourth numbers are the
    // drawn width and height in points and the last two the lower-left corner.
    void placement_data()
    {
        QTest::addColumn<QSize>("bitmap");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("top");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("A4 at 96 dpi") << QSize(794, 1123) << false << 96 << 0
                                      << QByteArray("q\r\n506 0 0 778 52 14 cm\r\n/Im1 Do\r\nQ\r\n");
        // The same sheet at 120 dpi (992 by 1403 pixels) lands almost where the 96 dpi one does:
        // 505 against 506 points wide, with the same height and origin.
        QTest::newRow("A4 at 120 dpi") << QSize(992, 1403) << false << 120 << 0
                                       << QByteArray("q\r\n505 0 0 778 52 14 cm\r\n/Im1 Do\r\nQ\r\n");
        // Lying pages are fitted whole inside the page, keeping their proportions.
        QTest::newRow("landscape") << QSize(1123, 794) << true << 96 << 0
                                   << QByteArray("q\r\n740 0 0 523 52 89 cm\r\n/Im1 Do\r\nQ\r\n");
        // Height limits here: 612 points tall and 432 wide, with 432 / 794 ≈ 612 / 1123 ≈ 0.545.
        QTest::newRow("upright picture on a lying page")
            << QSize(794, 1123) << true << 96 << 0 << QByteArray("q\r\n432 0 0 612 52 0 cm\r\n/Im1 Do\r\nQ\r\n");
        // The 30-point top offset leaves 612 − 30 = 582 points of height, and the width shrinks in
        // proportion to 411.
        QTest::newRow("lying, below a top margin")
            << QSize(794, 1123) << true << 96 << 30 << QByteArray("q\r\n411 0 0 582 52 0 cm\r\n/Im1 Do\r\nQ\r\n");
        // The picture's top still sits 30 below the page top, since −624 + 1386 = 762 = 792 − 30.
        // The rest runs off the bottom instead of being scaled down.
        QTest::newRow("taller than the page")
            << QSize(100, 2000) << false << 96 << 30 << QByteArray("q\r\n63 0 0 1386 52 -624 cm\r\n/Im1 Do\r\nQ\r\n");
    }

    // Only the first page's content stream (object 2) and its length (object 3) are compared. The
    // picture is plain white because only its placement matters.
    void placement()
    {
        QFETCH(QSize, bitmap);
        QFETCH(bool, landscape);
        QFETCH(int, dpi);
        QFETCH(int, top);
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("p.pdf"));
        TPrintPDF pdf;
        pdf.FileName = path;
        pdf.ScreenDpiX = pdf.ScreenDpiY = dpi;
        pdf.BeginDoc();
        if (landscape) {
            pdf.PageWidth = 792;
            pdf.PageHeight = 612;
        }
        QImage img(bitmap, QImage::Format_RGB32);
        img.fill(Qt::white);
        pdf.DrawBitmap(52, top, img);
        pdf.EndDoc();
        const QByteArray file = readAll(path);
        const pdftest::XrefTable xref = pdftest::readXref(file);
        const QByteArray obj = pdftest::objectAt(file, xref, 2);
        QCOMPARE(obj, "2 0 obj\r\n<< /Length 3 0 R\r\n >>\r\nstream\r\n" + content + "endstream\r\nendobj\r\n");
        // The length object holds the content's size including its last CR LF, the same rule
        // structure checks.
        QCOMPARE(
            pdftest::objectAt(file, xref, 3), "3 0 obj\r\n" + QByteArray::number(content.size()) + "\r\nendobj\r\n");
    }

    // BeginDoc alone opens page 1. EndDoc then writes an empty stream of length 0 and resources
    // object 20 with no XObjects but font F1. Unset information entries appear as empty strings.
    // The 23 table entries match the structure formula for one page and no image: 22 objects plus
    // entry 0.
    void emptyDocument()
    {
        const QString path = m_dir.filePath(QStringLiteral("e.pdf"));
        TPrintPDF pdf;
        pdf.FileName = path;
        pdf.BeginDoc();
        QCOMPARE(pdf.PageNumber(), 1);
        pdf.EndDoc();
        const QByteArray file = readAll(path);
        QVERIFY(file.contains(
            "2 0 obj\r\n<< /Length 3 0 R\r\n >>\r\nstream\r\nendstream\r\nendobj\r\n3 0 obj\r\n0\r\nendobj\r\n"));
        QVERIFY(file.contains(
            "20 0 obj\r\n<< /ProcSet [ /PDF /Text /ImageC]\r\n/XObject << \r\n>>\r\n/Font << \r\n/F1 5 0 R \r\n"));
        QVERIFY(file.contains("/ModDate ()\r\n"));
        QVERIFY(file.contains("/Author ()\r\n"));
        QVERIFY(file.contains("trailer\r\n<< /Size 23\r\n"));
        QCOMPARE(pdftest::readXref(file).size, 23);
    }

    // Fixed inputs give a fixed file, the creation date aside.
    void golden_data()
    {
        QTest::addColumn<Doc>("doc");
        QTest::addColumn<QString>("name");
        QTest::newRow("one page") << Doc { { { QSize(64, 90) } }, false } << QStringLiteral("one_page.pdf");
        QTest::newRow("two pages landscape")
            << Doc { { { QSize(90, 64) }, { QSize(90, 64) } }, true } << QStringLiteral("two_pages_landscape.pdf");
    }

    void golden()
    {
        QFETCH(Doc, doc);
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        writeDoc(path, doc, m_dir.path());
        // The masked copy must show the creation date as zero digits, so everything else can be
        // compared with the stored reference.
        const QByteArray actual = pdftest::maskDate(readAll(path));
        QVERIFY(actual.contains("/CreationDate (D:00000000000000)\r\n"));
        const QString ref
            = qEnvironmentVariable("TARVO_TEST_SOURCE_DIR") + QStringLiteral("/tests/viewer/golden/") + name;
        // With the update variable set, the reference is rewritten from this run first, so the
        // comparison below then passes by construction. The reference folder comes from the
        // source-folder variable.
        if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
            QFile out(ref);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        QVERIFY2(QFile::exists(ref), qPrintable(QStringLiteral("missing reference ") + ref));
        QCOMPARE(actual, readAll(ref));
    }

    void creationDate()
    {
        const QString path = m_dir.filePath(QStringLiteral("d.pdf"));
        TPrintPDF pdf;
        pdf.FileName = path;
        pdf.CreationTime = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 4));
        pdf.BeginDoc();
        pdf.EndDoc();
        // CreationTime is written after D: as four-digit year and two digits each for month, day,
        // hour, minute and second, with no zone part.
        QVERIFY(readAll(path).contains("/CreationDate (D:20240307090504)\r\n"));
    }

    // The rows follow PDF literal-string rules: parentheses and backslash get a preceding
    // backslash, a line break becomes the octal escape \012, and the accented letter becomes one
    // byte.
    void escaping_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QStringLiteral("maria") << QByteArray("maria");
        QTest::newRow("parentheses") << QStringLiteral("jo(ao))") << QByteArray("jo\\(ao\\)\\)");
        QTest::newRow("backslash") << QStringLiteral("DOM\\ana") << QByteArray("DOM\\\\ana");
        QTest::newRow("accented") << QStringLiteral("Jos\u00e9") << QByteArray("Jos\xe9");
        QTest::newRow("line break") << QStringLiteral("a\nb") << QByteArray("a\\012b");
    }

    // Information values never break the file.
    void escaping()
    {
        QFETCH(QString, author);
        QFETCH(QByteArray, written);
        const QString path = m_dir.filePath(QStringLiteral("a.pdf"));
        TPrintPDF pdf;
        pdf.FileName = path;
        pdf.Author = author;
        pdf.BeginDoc();
        pdf.EndDoc();
        const QByteArray file = readAll(path);
        // The escaped value must stand alone between parentheses on its own /Author line.
        QVERIFY(file.contains("\r\n/Author (" + written + ")\r\n"));
        if (!haveTool("qpdf"))
            QSKIP("qpdf is not installed (scripts/install-deps.sh installs it)");
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
        QVERIFY(qpdf.waitForFinished());
        // A non-zero qpdf exit code fails the row, with qpdf's output as the message.
        QVERIFY2(qpdf.exitCode() == 0, qpdf.readAll().constData());
        QProcess info;
        // pdfinfo decodes the value and prints it as UTF-8, so the original author text must come
        // back unchanged.
        info.start(QStringLiteral("pdfinfo"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path });
        QVERIFY(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // 7 is the length of "Author:"; the rest of the output is trimmed before the comparison.
        const qsizetype at = out.indexOf(QStringLiteral("Author:"));
        QVERIFY2(at >= 0 && out.mid(at + 7).trimmed().startsWith(author), qPrintable(out));
    }

    // An independent reader accepts the file and draws the page picture where it belongs.
    void independentReaders()
    {
        if (!haveTool("qpdf") || !haveTool("pdftoppm"))
            QSKIP("qpdf and poppler-utils are not installed (scripts/install-deps.sh installs them)");
        const QString path = m_dir.filePath(QStringLiteral("r.pdf"));
        TPrintPDF pdf;
        pdf.FileName = path;
        pdf.BeginDoc();
        // A 794 by 1123 white picture whose top-left quarter (397 by 561) is red is drawn on two
        // pages, and only the page after NewPage is rendered and checked.
        QImage page(794, 1123, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).fillRect(QRect(0, 0, 397, 561), QColor(200, 0, 0));
        pdf.DrawBitmap(52, 0, page);
        pdf.NewPage();
        pdf.DrawBitmap(52, 0, page);
        pdf.EndDoc();

        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
        QVERIFY(qpdf.waitForFinished());
        const QByteArray report = qpdf.readAllStandardOutput() + qpdf.readAllStandardError();
        QVERIFY2(qpdf.exitCode() == 0, report.constData());
        // Warnings fail the test as well, not only a non-zero exit code.
        QVERIFY2(!report.contains("WARNING"), report.constData());

        QProcess ppm;
        // At 72 dpi one pixel is one point, so the PNG is 612 by 792 and PDF points map straight
        // to pixels with y counted from the top.
        ppm.start(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), path,
                m_dir.filePath(QStringLiteral("out")) });
        QVERIFY(ppm.waitForFinished());
        QCOMPARE(ppm.exitCode(), 0);
        const QImage shown(m_dir.filePath(QStringLiteral("out-2.png")));
        QCOMPARE(shown.size(), QSize(612, 792));
        // The picture spans x 52..558 and y 14..792 (from the top: 0..778).
        auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
                && std::abs(a.blue() - b.blue()) < 24;
        };
        // The red quarter covers about x 52 to 305 and y 0 to 389 from the top (half of 506 and of
        // 778). So (60,10) and (300,380) are red, (320,400) just outside it is white, and points
        // right of 558 or left of 52 are bare paper.
        QVERIFY(near(shown.pixelColor(60, 10), QColor(200, 0, 0)));
        QVERIFY(near(shown.pixelColor(300, 380), QColor(200, 0, 0)));
        QVERIFY(near(shown.pixelColor(320, 400), Qt::white));
        QVERIFY(near(shown.pixelColor(560 + 20, 10), Qt::white));
        QVERIFY(near(shown.pixelColor(30, 10), Qt::white));
    }

    // The rows cover differing sizes per page, lying paper, 595 by 842 paper with actualSize, and
    // a picture taller than the page under a top margin.
    void announcedPictures_data()
    {
        QTest::addColumn<OnePerPage>("doc");
        QTest::newRow("one page") << OnePerPage { { QSize(80, 110) } };
        QTest::newRow("three pages of different sizes")
            << OnePerPage { { QSize(80, 110), QSize(60, 90), QSize(100, 40) } };
        QTest::newRow("lying pages") << OnePerPage { { QSize(110, 80), QSize(110, 80) }, QSize(792, 612) };
        QTest::newRow("the report's own paper")
            << OnePerPage { { QSize(794, 1123), QSize(794, 1123) }, QSize(595, 842), true };
        QTest::newRow("below a top margin, taller than the page")
            << OnePerPage { { QSize(100, 2000), QSize(100, 90) }, QSize(612, 792), false, 30 };
    }

    // Pictures announced beforehand give the very same file, and none of
    // them waits in a temporary file meanwhile.
    void announcedPictures()
    {
        QFETCH(OnePerPage, doc);
        const QString plain = m_dir.filePath(QStringLiteral("plain.pdf"));
        const QString announced = m_dir.filePath(QStringLiteral("announced.pdf"));
        // A private folder, so the listing sees only this writer's temporary files and none of the
        // other outputs kept in m_dir.
        QTemporaryDir temp;
        writeOnePerPage(plain, doc, false, temp.path());
        int pictures = 0;
        QStringList waiting;
        // After each picture the callback lists the temporary folder, and with an announcement
        // nothing may be waiting there.
        writeOnePerPage(announced, doc, true, temp.path(), [&] {
            ++pictures;
            waiting += QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
        });
        // The callback must have run once per picture, or an empty listing would prove nothing.
        QCOMPARE(pictures, doc.pictures.size());
        QCOMPARE(waiting, QStringList());
        const QByteArray expected = readAll(plain);
        // The plain file must be complete, so two empty or cut-off files cannot pass as equal.
        QVERIFY(expected.endsWith("%%EOF\r\n"));
        QCOMPARE(readAll(announced), expected);
    }

    void announcementBroken_data()
    {
        // Every row breaks, in one way, a plan of two 40 by 50 pictures at (52, 0), one per page.
        QTest::addColumn<QString>("how");
        QTest::newRow("a picture of another size") << "size";
        QTest::newRow("a picture elsewhere on the page") << "place";
        QTest::newRow("two pictures on a page") << "second picture";
        QTest::newRow("a page more") << "page";
        QTest::newRow("ended before the last page") << "end";
        QTest::newRow("announced after a picture") << "late";
    }

    // Calls that differ from the announcement fail, and the document is
    // abandoned: no file is left of it.
    void announcementBroken()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.pdf"));
        const QList<QSize> sizes { QSize(40, 50), QSize(40, 50) };
        bool thrown = false;
        {
            // The writer lives in its own scope so its destructor has run before the folder is
            // listed.
            TPrintPDF pdf;
            pdf.FileName = path;
            pdf.TempFolder = dir.path();
            try {
                pdf.BeginDoc();
                if (how == "late")
                    pdf.DrawBitmap(52, 0, testPage(40, 50, 1));
                pdf.PlanPictures(52, 0, sizes);
                if (how != "late")
                    pdf.DrawBitmap(how == "place" ? 60 : 52, 0, testPage(how == "size" ? 41 : 40, 50, 1));
                if (how == "second picture")
                    pdf.DrawBitmap(52, 0, testPage(40, 50, 2));
                // After this second page, "page" opens a third page the plan lacks and "end" ends
                // the document with the second picture missing.
                pdf.NewPage();
                if (how != "end") {
                    pdf.DrawBitmap(52, 0, testPage(40, 50, 2));
                    if (how == "page")
                        pdf.NewPage();
                } else {
                    pdf.EndDoc();
                }
            } catch (const std::logic_error&) {
                thrown = true;
            }
        }
        QVERIFY(thrown);
        // Neither the PDF nor any temporary file may remain once the writer is gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void temporaryFiles()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.pdf"));
        TPrintPDF pdf;
        pdf.FileName = path; // temporary files go to the current folder
        pdf.BeginDoc();
        pdf.DrawBitmap(52, 0, testPage(30, 40, 1));
        pdf.NewPage();
        pdf.DrawBitmap(52, 0, testPage(30, 40, 2));
        // After one NewPage and a second picture the writer reports page 2.
        QCOMPARE(pdf.PageNumber(), 2);
        // While the document is open, the second picture waits in ~tmpim2 in the current folder.
        // It holds an image dictionary and its JPEG stream with no object header, and ends with
        // the JPEG end-of-image marker.
        const QByteArray im2 = readAll(QDir::current().filePath(QStringLiteral("~tmpim2")));
        QVERIFY(im2.startsWith("<< /Type /XObject\r\n/Subtype /Image\r\n/Width 30\r\n/Height 40\r\n"
                               "/ColorSpace /DeviceRGB\r\n/BitsPerComponent 8\r\n/Length "));
        QVERIFY(im2.contains("\r\n/Name /Im2\r\n/Filter [/DCTDecode]\r\n>>\r\nstream\r\n\xff\xd8"));
        QVERIFY(im2.endsWith("\xff\xd9"));
        // EndDoc removes both temporary files and leaves the PDF.
        pdf.EndDoc();
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("~tmpim1"))));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("~tmpim2"))));
        QVERIFY(QFile::exists(path));
    }

    void failures_data()
    {
        // message is checked as a prefix of the exception text.
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("message");
        // The file's folder is missing: found out at once, before any page.
        QTest::newRow("PDF file cannot be created") << "create"
                                                    << "Cannot create the file";
        // The temporary folder is the missing path, while the PDF's own folder exists.
        QTest::newRow("temporary file cannot be written") << "temporary"
                                                          << "Cannot create the temporary file";
        // The file grows past what the system allows while it is written.
        QTest::newRow("PDF file cannot be written") << "write"
                                                    << "Cannot write the file";
    }

    // A failed document leaves an earlier file of its name as it was and,
    // once the writer is gone, neither its temporary files nor a partial PDF.
    void failures()
    {
        QFETCH(QString, stage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Folders that do not exist, used as the PDF's folder for "create" and as the temporary
        // folder for "temporary".
        const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
        const QString path = stage == "create" ? missing + "/f.pdf" : dir.filePath(QStringLiteral("f.pdf"));
        const QByteArray earlier("an earlier document");
        // Except for "create", a file of the same name already exists, and its content must
        // survive the failure.
        if (stage != "create") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        QString thrown;
        // Filled while the writer still exists, to see what it holds at the moment of failure.
        QStringList duringFailure;
        {
            TPrintPDF pdf;
            pdf.FileName = path;
            pdf.TempFolder = stage == "temporary" ? missing : dir.path();
            // Each picture's temporary file fits under the limit, the document does not.
            rlimit old {};
            QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
            // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of
            // ending the process.
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            if (stage == "write") {
                rlimit small = old;
                // 48 × 1024 = 49152 bytes, a limit on every file this process writes, the
                // temporary files included.
                small.rlim_cur = 48 * 1024;
                QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            }
            try {
                pdf.BeginDoc();
                // Six pages of 100 by 100 noise, which JPEG barely shrinks.
                for (int k = 0; k < 6; ++k) {
                    if (k)
                        pdf.NewPage();
                    pdf.DrawBitmap(52, 0, noisePage(100, 100, k));
                }
                pdf.EndDoc();
            } catch (const std::runtime_error& e) {
                thrown = QString::fromStdString(e.what());
            }
            // The old limit and signal handling are restored before the checks below and before
            // later tests run.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldSignal);
            // Listed before the writer's destructor runs: for "write" all six temporary files
            // still exist at this point.
            duringFailure = QDir(dir.path()).entryList({ QStringLiteral("~tmpim*") }, QDir::Files | QDir::Hidden);
        }
        QVERIFY2(thrown.startsWith(message), qPrintable(thrown));
        if (stage == "create") {
            QVERIFY(!QFile::exists(path));
            QVERIFY(duringFailure.isEmpty()); // no page was made
        } else {
            // For the other stages the earlier file must read exactly as before.
            QCOMPARE(readAll(path), earlier);
        }
        if (stage == "write")
            QCOMPARE(duringFailure.size(), 6);
        // After the writer is destroyed only the earlier f.pdf remains, or nothing at all for
        // "create", whose folder was never made.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, stage == "create" ? QStringList() : QStringList { QStringLiteral("f.pdf") });
    }

private:
    // One temporary folder for the whole test object, removed with it; init changes into it before
    // each test.
    QTemporaryDir m_dir;
};

// Runs the tests under a core application only; the QImage and QPainter work here draws on images
// and needs no display.
QTEST_GUILESS_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
