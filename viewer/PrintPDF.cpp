#include "PrintPDF.h"

#include "ImageFiles.h"
#include "JpegEncoder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace {

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), reason).toStdString());
}

constexpr std::array<const char*, 14> kFonts = { "Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
    "Helvetica-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique", "Times-Roman",
    "Times-Bold", "Times-Italic", "Times-BoldItalic", "Symbol", "ZapfDingbats" };

// The document reaches the file in blocks of this size (the device is
// unbuffered, so that a full disk fails in write() with errno still set).
constexpr qsizetype kBlock = 256 * 1024;
// Pieces at least this big (the pictures) go to the file as they are,
// without a copy into the block.
constexpr qsizetype kDirect = 32 * 1024;

} // namespace

TPrintPDF::TPrintPDF() = default;

// An abandoned document: the QSaveFile discards what was written, and the
// pictures waiting for it go too.
TPrintPDF::~TPrintPDF()
{
    if (m_out)
        removeTemporaryFiles();
}

void TPrintPDF::writeLine(QByteArray& buffer, const QByteArray& text)
{
    buffer += text;
    buffer += "\r\n";
}

void TPrintPDF::write(const QByteArray& bytes)
{
    m_offset += bytes.size();
    if (bytes.size() >= kDirect || m_pending.size() + bytes.size() > kBlock)
        flush();
    if (bytes.size() >= kDirect)
        writeOut(bytes);
    else
        m_pending += bytes;
}

void TPrintPDF::flush()
{
    if (m_pending.isEmpty())
        return;
    writeOut(m_pending);
    m_pending.resize(0);
}

void TPrintPDF::writeOut(const QByteArray& bytes)
{
    errno = 0;
    if (m_out->write(bytes) != bytes.size())
        fail(QStringLiteral("Cannot write the file"), FileName, viewer::fileErrorText(*m_out, errno));
}

void TPrintPDF::line(const QByteArray& text)
{
    write(text);
    write(QByteArrayLiteral("\r\n"));
}

void TPrintPDF::beginObject(int n)
{
    Q_ASSERT(n == m_offsets.size() + 1);
    m_offsets.append(m_offset);
    line(num(n) + " 0 obj");
}

void TPrintPDF::removeTemporaryFiles()
{
    if (!m_plan.isEmpty())
        return; // the pictures went straight to the document
    for (int i = 1; i <= m_images; ++i)
        QFile::remove(tempImagePath(i));
}

QByteArray TPrintPDF::escapeText(const QString& value)
{
    QByteArray out;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '(' || u == ')' || u == '\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20 || u == 0x7f) {
            out += '\\';
            out += QByteArray::number(u, 8).rightJustified(3, '0');
        } else if (u > 0xff) {
            out += '?';
        } else {
            out += static_cast<char>(u);
        }
    }
    return out;
}

QString TPrintPDF::tempImagePath(int i) const
{
    const QString folder
        = m_tempFolder.isEmpty() ? (TempFolder.isEmpty() ? QDir::currentPath() : TempFolder) : m_tempFolder;
    return QDir(folder).filePath(QStringLiteral("~tmpim%1").arg(i));
}

void TPrintPDF::BeginDoc()
{
    if (m_out)
        removeTemporaryFiles();
    m_out.reset();
    m_pageNumber = 1;
    m_pending.clear();
    m_content.clear();
    m_objectCounter = 0;
    m_offset = 0;
    m_offsets.clear();
    m_fonts.clear();
    m_images = 0;
    m_plan.clear();
    m_outlines = m_tree = m_resources = 0;
    m_tempFolder = TempFolder.isEmpty() ? QDir::currentPath() : TempFolder;

    // Written whole or not at all: until EndDoc commits, any earlier file of
    // that name stays as it was.
    auto out = std::make_unique<QSaveFile>(FileName);
    errno = 0;
    if (!out->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("Cannot create the file"), FileName, viewer::fileErrorText(*out, errno));
    m_out = std::move(out);

    line("%PDF-1.4");

    const QDateTime now = CreationTime.isValid() ? CreationTime : QDateTime::currentDateTime();
    beginObject(nextObject());
    line("<<");
    line("/Producer (" + escapeText(Producer) + ")");
    line("/Author (" + escapeText(Author) + ")");
    line("/CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")");
    line("/Creator (" + escapeText(Creator) + ")");
    line("/Keywords (" + escapeText(Keywords) + ")");
    line("/Subject (" + escapeText(Subject) + ")");
    line("/Title (" + escapeText(TITLE) + ")");
    line("/ModDate ()");
    line(">>");
    line("endobj");

    openContent();
}

// A page's contents are a few lines per picture, gathered until the page is
// closed. Its object number is taken when the page opens and its length
// object's right after it, as nothing is numbered in between.
void TPrintPDF::openContent()
{
    nextObject();
    m_content.clear();
}

void TPrintPDF::closeContent()
{
    const int n = m_objectCounter;
    beginObject(n);
    line("<< /Length " + num(n + 1) + " 0 R");
    line(" >>");
    line("stream");
    write(m_content);
    line("endstream");
    line("endobj");

    beginObject(nextObject());
    line(num(m_content.size()));
    line("endobj");
    m_content.clear();
}

void TPrintPDF::DrawBitmap(int x, int top, const QImage& bitmap)
{
    DrawJpeg(x, top, bitmap.size(), encodePicture(bitmap));
}

QByteArray TPrintPDF::encodePicture(const QImage& bitmap)
{
    return viewer::encodeJpeg(bitmap, 90);
}

QByteArray TPrintPDF::placement(int x, int top, const QSize& bitmap, int image) const
{
    // Points per pixel: the page maps onto 10 x 11.9 screen inches upright,
    // 13 x 8 lying (then fitted inside the page), or at its own size with
    // ActualSize. Kept in integers so the truncation is exact.
    const qint64 dx = ScreenDpiX > 0 ? ScreenDpiX : 96;
    const qint64 dy = ScreenDpiY > 0 ? ScreenDpiY : 96;
    const qint64 bw = bitmap.width();
    const qint64 bh = bitmap.height();
    qint64 w = 0;
    qint64 h = 0;
    // A picture that does not fit is fitted whole inside the page, keeping
    // its own proportions.
    const auto fitInside = [&] {
        const qint64 roomW = qint64(PageWidth) - x;
        const qint64 roomH = qint64(PageHeight) - top;
        if ((w > roomW || h > roomH) && roomW > 0 && roomH > 0 && bw > 0 && bh > 0) {
            if (bw * roomH <= bh * roomW) {
                h = roomH;
                w = bw * roomH / bh;
            } else {
                w = roomW;
                h = bh * roomW / bw;
            }
        }
    };
    if (ActualSize) {
        w = bw * 72 / dx;
        h = bh * 72 / dy;
        fitInside();
    } else if (PageWidth < PageHeight) {
        w = bw * PageWidth / (dx * 10);
        h = bh * PageHeight * 10 / (dy * 119);
    } else {
        w = bw * PageWidth / (dx * 13);
        h = bh * PageHeight / (dy * 8);
        // Those factors make an A4 page picture 894 points high on a 612-point
        // page, dropping its lowest third.
        fitInside();
    }
    const qint64 y = qint64(PageHeight) - top - h;
    QByteArray lines;
    writeLine(lines, "q");
    writeLine(lines, num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(y) + " cm");
    writeLine(lines, "/Im" + num(image) + " Do");
    writeLine(lines, "Q");
    return lines;
}

QByteArray TPrintPDF::imageHead(const QSize& bitmap, qsizetype jpegBytes, int image)
{
    QByteArray head;
    writeLine(head, "<< /Type /XObject");
    writeLine(head, "/Subtype /Image");
    writeLine(head, "/Width " + num(bitmap.width()));
    writeLine(head, "/Height " + num(bitmap.height()));
    writeLine(head, "/ColorSpace /DeviceRGB");
    writeLine(head, "/BitsPerComponent 8");
    writeLine(head, "/Length " + num(jpegBytes));
    writeLine(head, "/Name /Im" + num(image));
    writeLine(head, "/Filter [/DCTDecode]");
    writeLine(head, ">>");
    writeLine(head, "stream");
    return head;
}

void TPrintPDF::DrawJpeg(int x, int top, const QSize& bitmap, const QByteArray& jpeg)
{
    const int i = ++m_images;
    const QByteArray head = imageHead(bitmap, jpeg.size(), i);
    if (!m_plan.isEmpty()) {
        // The page's contents are written already: the picture must be the
        // one they show.
        if (i != m_pageNumber || i > m_plan.size() || m_plan[i - 1] != bitmap || m_planAt != QPoint(x, top))
            throw std::logic_error("The picture differs from the one announced for its page");
        writeImage(head, jpeg);
        return;
    }
    m_content += placement(x, top, bitmap, i);

    const QString path = tempImagePath(i);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(QStringLiteral("Cannot create the temporary file"), path, viewer::fileErrorText(file, errno));
    if (file.write(head) != head.size() || file.write(jpeg) != jpeg.size() || !file.flush())
        fail(QStringLiteral("Cannot write the temporary file"), path, viewer::fileErrorText(file, errno));
    file.close();
}

void TPrintPDF::PlanPictures(int x, int top, const QList<QSize>& pictures)
{
    if (!m_out || !m_plan.isEmpty() || m_images > 0 || m_pageNumber != 1)
        throw std::logic_error("Pictures are announced once, before the first one is drawn");
    if (pictures.isEmpty())
        return;
    m_plan = pictures;
    m_planAt = QPoint(x, top);
    // Every page's contents, as NewPage and EndDoc would close them, and the
    // objects that name the pictures: the pictures themselves come next.
    const int pages = int(pictures.size());
    for (int k = 1; k <= pages; ++k) {
        m_content = placement(x, top, pictures[k - 1], k);
        closeContent();
        if (k < pages)
            openContent();
    }
    writeSharedObjects(pages, pages);
}

void TPrintPDF::NewPage()
{
    ++m_pageNumber;
    if (!m_plan.isEmpty()) {
        if (m_pageNumber > m_plan.size() || m_images != m_pageNumber - 1)
            throw std::logic_error("The page differs from the ones announced");
        return;
    }
    closeContent();
    openContent();
}

// The outlines, the fonts, the page tree and the resources naming every picture.
void TPrintPDF::writeSharedObjects(int pages, int images)
{
    m_outlines = nextObject();
    beginObject(m_outlines);
    line("<< /Type /Outlines");
    line("/Count 0");
    line(">>");
    line("endobj");

    for (int f = 1; f <= int(kFonts.size()); ++f) {
        const int n = nextObject();
        beginObject(n);
        line("<< /Type /Font");
        line("/Subtype /" + QByteArray("Type1"));
        line("/Name /F" + num(f));
        line("/BaseFont /" + QByteArray(kFonts[size_t(f - 1)]));
        line("/Encoding /" + QByteArray("WinAnsiEncoding"));
        line(">>");
        line("endobj");
        m_fonts.append(n);
    }

    m_tree = nextObject();
    beginObject(m_tree);
    line("<< /Type /Pages");
    line("/Kids [");
    for (int k = 1; k <= pages; ++k)
        line(num(m_tree + images + 1 + k) + " 0 R");
    line("]");
    line("/Count " + num(pages));
    line(">>");
    line("endobj");

    m_resources = nextObject();
    beginObject(m_resources);
    line("<< /ProcSet [ /PDF /Text /ImageC]");
    line("/XObject << ");
    for (int i = 1; i <= images; ++i)
        line("/Im" + num(i) + " " + num(m_resources + i) + " 0 R");
    line(">>");
    line("/Font << ");
    for (int f = 1; f <= m_fonts.size(); ++f)
        line("/F" + num(f) + " " + num(m_fonts[f - 1]) + " 0 R ");
    line(">>");
    line(">>");
    line("endobj");
}

// A picture's object: its dictionary and stream head, then the JPEG.
void TPrintPDF::writeImage(const QByteArray& head, const QByteArray& jpeg)
{
    beginObject(nextObject());
    write(head);
    write(jpeg);
    write(QByteArrayLiteral("\r\nendstream\r\n"));
    line("endobj");
}

void TPrintPDF::EndDoc()
{
    if (!m_plan.isEmpty()) {
        if (m_pageNumber != m_plan.size() || m_images != m_plan.size())
            throw std::logic_error("The document ended before every announced picture was drawn");
        writePagesAndEnd();
        return;
    }
    closeContent();
    writeSharedObjects(m_pageNumber, m_images);

    // The pictures, copied in blocks from their temporary files.
    for (int i = 1; i <= m_images; ++i) {
        beginObject(nextObject());
        const QString path = tempImagePath(i);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail(QStringLiteral("Cannot read the temporary file"), path, file.errorString());
        for (;;) {
            const QByteArray block = file.read(std::clamp(file.size() - file.pos(), qint64(1), qint64(kBlock)));
            if (block.isEmpty()) {
                if (file.error() != QFileDevice::NoError)
                    fail(QStringLiteral("Cannot read the temporary file"), path, file.errorString());
                break;
            }
            write(block);
        }
        write(QByteArrayLiteral("\r\nendstream\r\n"));
        line("endobj");
    }
    writePagesAndEnd();
}

// The pages, the catalog and the cross-reference table; then the file is
// committed.
void TPrintPDF::writePagesAndEnd()
{
    for (int k = 1; k <= m_pageNumber; ++k) {
        beginObject(nextObject());
        line("<< /Type /Page");
        line("/Parent " + num(m_tree) + " 0 R");
        line("/MediaBox [ 0 0 " + num(PageWidth) + " " + num(PageHeight) + "]");
        line("/Contents " + num(2 * k) + " 0 R");
        line("/Resources " + num(m_resources) + " 0 R");
        line(">>");
        line("endobj");
    }

    const int catalog = nextObject();
    beginObject(catalog);
    line("<< /Type /Catalog");
    line("/Pages " + num(m_tree) + " 0 R");
    line("/Outlines " + num(m_outlines) + " 0 R");
    line(">>");
    line("endobj");

    const qint64 startxref = m_offset;
    const int size = catalog + 1;
    line("xref");
    line("0 " + num(size));
    line("0000000000 65535 f");
    for (int k = 0; k < catalog; ++k)
        line(num(m_offsets[k]).rightJustified(10, '0') + " 00000 n");
    line("trailer");
    line("<< /Size " + num(size));
    line("/Root " + num(catalog) + " 0 R");
    line("/Info 1 0 R");
    line(">>");
    line("startxref");
    line(num(startxref));
    line("%%EOF");

    flush();
    errno = 0;
    if (!m_out->commit())
        fail(QStringLiteral("Cannot write the file"), FileName, viewer::fileErrorText(*m_out, errno));
    m_out.reset();
    removeTemporaryFiles();
}
