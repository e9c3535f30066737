#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QSaveFile;

// Writes a PDF 1.4 document in which every page holds pictures (JPEG images).
// The document goes straight to a QSaveFile opened by BeginDoc and committed
// by EndDoc, so it is written whole or not at all and memory does not grow
// with the page count. The pictures' objects follow every page's contents in
// the file, so each picture waits in a temporary file "~tmpim<i>" until EndDoc
// copies it in, unless the pictures were announced (PlanPictures): then every
// page's contents are written first and each picture goes to the document as
// it comes, the same file without temporary files.
//
// Calling order: set the properties, BeginDoc, per page one or more DrawBitmap
// calls with NewPage between pages, then EndDoc. One writer serves one document.
// File operations that fail throw std::runtime_error (BeginDoc already when
// the file cannot be created); the document is then abandoned: any earlier
// file of that name stays as it was, and the temporary files are removed when
// the writer is destroyed.
//
// Information values are written as PDF literal strings: "(", ")" and "\" get
// a backslash, control characters an octal escape, so that any user name or
// title keeps the file valid. Characters outside Latin-1 become "?".
class TPrintPDF
{
public:
    TPrintPDF();
    ~TPrintPDF();
    TPrintPDF(const TPrintPDF&) = delete;
    TPrintPDF& operator=(const TPrintPDF&) = delete;

    QString FileName;
    int PageWidth = 612; // points; read by DrawBitmap and EndDoc
    int PageHeight = 792; // points
    QString Producer;
    QString Author;
    QString Creator;
    QString Keywords;
    QString Subject;
    QString TITLE;

    // Pictures at their own size (ScreenDpi pixels per inch), fitted inside
    // the page when larger, for pages whose media box is the report's own
    // paper. Off, the Letter default's mapping: an upright page picture onto
    // 10 x 11.9 screen inches, a lying one onto 13 x 8.
    bool ActualSize = false;

    // Logical pixels per inch of the screen the page bitmaps were made for.
    int ScreenDpiX = 96;
    int ScreenDpiY = 96;
    // Folder of the "~tmpim" files; empty means the process's current folder.
    QString TempFolder;
    // The creation date written; an invalid value means the local time at BeginDoc.
    QDateTime CreationTime;

    int PageNumber() const { return m_pageNumber; }

    void BeginDoc();
    void DrawBitmap(int x, int top, const QImage& bitmap);
    // DrawBitmap in two steps, so that the encoding may happen elsewhere
    // (another thread): the picture's JPEG as DrawBitmap makes it, then its
    // placement, given the picture's size in pixels.
    static QByteArray encodePicture(const QImage& bitmap);
    void DrawJpeg(int x, int top, const QSize& bitmap, const QByteArray& jpeg);
    void NewPage();
    void EndDoc();

    // Announces, after BeginDoc and once the page size properties are final,
    // that page k will hold one picture only, of pictures[k - 1] pixels, drawn
    // at (x, top). Then DrawBitmap or DrawJpeg once per page with exactly
    // those, NewPage between pages and EndDoc write the same file as without
    // the announcement, in one pass and without temporary files. Throws
    // std::logic_error when called later than that, and when a picture or a
    // page then differs from the announcement; nothing is announced for an
    // empty list.
    void PlanPictures(int x, int top, const QList<QSize>& pictures);

    // The temporary file of image i (from 1).
    QString tempImagePath(int i) const;
    // The literal-string form of an information value, without the parentheses.
    static QByteArray escapeText(const QString& value);

private:
    static void writeLine(QByteArray& buffer, const QByteArray& text);
    void line(const QByteArray& text);
    void beginObject(int n);
    int nextObject() { return ++m_objectCounter; }
    void openContent();
    void closeContent();
    void write(const QByteArray& bytes);
    void flush();
    void writeOut(const QByteArray& bytes);
    void removeTemporaryFiles();
    QByteArray placement(int x, int top, const QSize& bitmap, int image) const;
    static QByteArray imageHead(const QSize& bitmap, qsizetype jpegBytes, int image);
    void writeSharedObjects(int pages, int images);
    void writeImage(const QByteArray& head, const QByteArray& jpeg);
    void writePagesAndEnd();

    std::unique_ptr<QSaveFile> m_out;
    QByteArray m_pending; // written to m_out in large blocks
    QByteArray m_content;
    int m_objectCounter = 0;
    qint64 m_offset = 0; // of the next byte of the document
    QList<qint64> m_offsets; // where object k + 1 starts
    QList<int> m_fonts;
    int m_images = 0;
    int m_pageNumber = 0;
    QString m_tempFolder;
    // Announced pictures (one per page) and where they go; empty when none.
    QList<QSize> m_plan;
    QPoint m_planAt;
    int m_outlines = 0; // object numbers, once written
    int m_tree = 0;
    int m_resources = 0;
};
