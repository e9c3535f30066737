#include "PrintPDF.h"

#include "ImageFiles.h"
#include "JpegEncoder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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

// The bytes of the "stream", "endstream" and "endobj" lines with their line ends.
constexpr qsizetype kStreamFrame = 8 + 11 + 8;

} // namespace

void TPrintPDF::writeLine(QByteArray& buffer, const QByteArray& text)
{
    buffer += text;
    buffer += "\r\n";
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

void TPrintPDF::finishObject()
{
    m_offset += m_object.size();
    m_offsets.append(m_offset);
    m_file += m_object;
    m_object.clear();
}

void TPrintPDF::BeginDoc()
{
    m_pageNumber = 1;
    m_file.clear();
    m_object.clear();
    m_content.clear();
    m_headSize = 0;
    m_objectCounter = 0;
    m_offset = 0;
    m_offsets.clear();
    m_fonts.clear();
    m_images = 0;
    m_tempFolder = TempFolder.isEmpty() ? QDir::currentPath() : TempFolder;

    writeLine(m_file, "%PDF-1.4");
    m_offset += m_file.size();
    m_offsets.append(m_offset);

    const QDateTime now = CreationTime.isValid() ? CreationTime : QDateTime::currentDateTime();
    const int n = nextObject();
    line(num(n) + " 0 obj");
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
    finishObject();

    openContent();
}

void TPrintPDF::openContent()
{
    const int n = nextObject();
    m_object.clear();
    line(num(n) + " 0 obj");
    line("<< /Length " + num(n + 1) + " 0 R");
    line(" >>");
    m_headSize = m_object.size();
    line("stream");
    m_content.clear();
}

void TPrintPDF::closeContent()
{
    m_object += m_content;
    line("endstream");
    line("endobj");
    const qsizetype length = m_object.size() - m_headSize - kStreamFrame;
    finishObject();

    const int n = nextObject();
    line(num(n) + " 0 obj");
    line(num(length));
    line("endobj");
    finishObject();
}

void TPrintPDF::DrawBitmap(int x, int top, const QImage& bitmap)
{
    // Points per pixel: the page maps onto 10 x 11.9 screen inches upright,
    // 13 x 8 lying (then fitted inside the page). Kept in integers so the
    // truncation is exact.
    const qint64 dx = ScreenDpiX > 0 ? ScreenDpiX : 96;
    const qint64 dy = ScreenDpiY > 0 ? ScreenDpiY : 96;
    qint64 w = 0;
    qint64 h = 0;
    if (PageWidth < PageHeight) {
        w = qint64(bitmap.width()) * PageWidth / (dx * 10);
        h = qint64(bitmap.height()) * PageHeight * 10 / (dy * 119);
    } else {
        w = qint64(bitmap.width()) * PageWidth / (dx * 13);
        h = qint64(bitmap.height()) * PageHeight / (dy * 8);
        // Those factors make an A4 page picture 894 points high on a 612-point
        // page, dropping its lowest third: a picture that does not fit is
        // fitted whole inside the page, keeping its own proportions.
        const qint64 roomW = qint64(PageWidth) - x;
        const qint64 roomH = qint64(PageHeight) - top;
        const qint64 bw = bitmap.width();
        const qint64 bh = bitmap.height();
        if ((w > roomW || h > roomH) && roomW > 0 && roomH > 0 && bw > 0 && bh > 0) {
            if (bw * roomH <= bh * roomW) {
                h = roomH;
                w = bw * roomH / bh;
            } else {
                w = roomW;
                h = bh * roomW / bw;
            }
        }
    }
    const int i = ++m_images;
    const qint64 y = qint64(PageHeight) - top - h;

    writeLine(m_content, "q");
    writeLine(m_content, num(w) + " 0 0 " + num(h) + " " + num(x) + " " + num(y) + " cm");
    writeLine(m_content, "/Im" + num(i) + " Do");
    writeLine(m_content, "Q");

    const QByteArray jpeg = viewer::encodeJpeg(bitmap, 90);
    QByteArray head;
    writeLine(head, "<< /Type /XObject");
    writeLine(head, "/Subtype /Image");
    writeLine(head, "/Width " + num(bitmap.width()));
    writeLine(head, "/Height " + num(bitmap.height()));
    writeLine(head, "/ColorSpace /DeviceRGB");
    writeLine(head, "/BitsPerComponent 8");
    writeLine(head, "/Length " + num(jpeg.size()));
    writeLine(head, "/Name /Im" + num(i));
    writeLine(head, "/Filter [/DCTDecode]");
    writeLine(head, ">>");
    writeLine(head, "stream");

    const QString path = tempImagePath(i);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(QStringLiteral("Cannot create the temporary file"), path, viewer::fileErrorText(file, errno));
    if (file.write(head) != head.size() || file.write(jpeg) != jpeg.size() || !file.flush())
        fail(QStringLiteral("Cannot write the temporary file"), path, viewer::fileErrorText(file, errno));
    file.close();
}

void TPrintPDF::NewPage()
{
    ++m_pageNumber;
    closeContent();
    openContent();
}

void TPrintPDF::EndDoc()
{
    closeContent();

    const int outlines = nextObject();
    line(num(outlines) + " 0 obj");
    line("<< /Type /Outlines");
    line("/Count 0");
    line(">>");
    line("endobj");
    finishObject();

    for (int f = 1; f <= int(kFonts.size()); ++f) {
        const int n = nextObject();
        line(num(n) + " 0 obj");
        line("<< /Type /Font");
        line("/Subtype /" + QByteArray("Type1"));
        line("/Name /F" + num(f));
        line("/BaseFont /" + QByteArray(kFonts[size_t(f - 1)]));
        line("/Encoding /" + QByteArray("WinAnsiEncoding"));
        line(">>");
        line("endobj");
        finishObject();
        m_fonts.append(n);
    }

    const int tree = nextObject();
    line(num(tree) + " 0 obj");
    line("<< /Type /Pages");
    line("/Kids [");
    for (int k = 1; k <= m_pageNumber; ++k)
        line(num(tree + m_images + 1 + k) + " 0 R");
    line("]");
    line("/Count " + num(m_pageNumber));
    line(">>");
    line("endobj");
    finishObject();

    const int resources = nextObject();
    line(num(resources) + " 0 obj");
    line("<< /ProcSet [ /PDF /Text /ImageC]");
    line("/XObject << ");
    for (int i = 1; i <= m_images; ++i)
        line("/Im" + num(i) + " " + num(resources + i) + " 0 R");
    line(">>");
    line("/Font << ");
    for (int f = 1; f <= m_fonts.size(); ++f)
        line("/F" + num(f) + " " + num(m_fonts[f - 1]) + " 0 R ");
    line(">>");
    line(">>");
    line("endobj");
    finishObject();

    for (int i = 1; i <= m_images; ++i) {
        const int n = nextObject();
        line(num(n) + " 0 obj");
        const QString path = tempImagePath(i);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Cannot read the temporary file"), path, file.errorString());
        m_object += file.readAll();
        m_object += "\r\nendstream\r\n";
        line("endobj");
        finishObject();
    }

    for (int k = 1; k <= m_pageNumber; ++k) {
        const int n = nextObject();
        line(num(n) + " 0 obj");
        line("<< /Type /Page");
        line("/Parent " + num(tree) + " 0 R");
        line("/MediaBox [ 0 0 " + num(PageWidth) + " " + num(PageHeight) + "]");
        line("/Contents " + num(2 * k) + " 0 R");
        line("/Resources " + num(resources) + " 0 R");
        line(">>");
        line("endobj");
        finishObject();
    }

    const int catalog = nextObject();
    line(num(catalog) + " 0 obj");
    line("<< /Type /Catalog");
    line("/Pages " + num(tree) + " 0 R");
    line("/Outlines " + num(outlines) + " 0 R");
    line(">>");
    line("endobj");
    finishObject();

    const int size = catalog + 1;
    writeLine(m_file, "xref");
    writeLine(m_file, "0 " + num(size));
    writeLine(m_file, "0000000000 65535 f");
    for (int k = 0; k < catalog; ++k)
        writeLine(m_file, num(m_offsets[k]).rightJustified(10, '0') + " 00000 n");
    writeLine(m_file, "trailer");
    writeLine(m_file, "<< /Size " + num(size));
    writeLine(m_file, "/Root " + num(catalog) + " 0 R");
    writeLine(m_file, "/Info 1 0 R");
    writeLine(m_file, ">>");
    writeLine(m_file, "startxref");
    writeLine(m_file, num(m_offsets.last()));
    writeLine(m_file, "%%EOF");

    // Written whole or not at all: a failed save leaves any earlier file as it was.
    QSaveFile out(FileName);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("Cannot create the file"), FileName, viewer::fileErrorText(out, errno));
    if (out.write(m_file) != m_file.size() || !out.commit())
        fail(QStringLiteral("Cannot write the file"), FileName, viewer::fileErrorText(out, errno));

    for (int i = 1; i <= m_images; ++i)
        QFile::remove(tempImagePath(i));
}
