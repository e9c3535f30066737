#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

// Writes a PDF 1.4 document in which every page holds pictures (JPEG images).
// The file is assembled in memory and saved by EndDoc; each page picture waits
// in a temporary file "~tmpim<i>" until then, so only one bitmap is in memory.
//
// Calling order: set the properties, BeginDoc, per page one or more DrawBitmap
// calls with NewPage between pages, then EndDoc. One writer serves one document.
// File operations that fail throw std::runtime_error; the document is then
// abandoned, temporary files already written stay and no PDF is written.
//
// Information values are written as PDF literal strings: "(", ")" and "\" get
// a backslash, control characters an octal escape, so that any user name or
// title keeps the file valid. Characters outside Latin-1 become "?".
class TPrintPDF
{
public:
    QString FileName;
    int PageWidth = 612; // points; read by DrawBitmap and EndDoc
    int PageHeight = 792; // points
    QString Producer;
    QString Author;
    QString Creator;
    QString Keywords;
    QString Subject;
    QString TITLE;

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
    void NewPage();
    void EndDoc();

    // The temporary file of image i (from 1).
    QString tempImagePath(int i) const;
    // The literal-string form of an information value, without the parentheses.
    static QByteArray escapeText(const QString& value);

private:
    static void writeLine(QByteArray& buffer, const QByteArray& text);
    void line(const QByteArray& text) { writeLine(m_object, text); }
    void finishObject();
    int nextObject() { return ++m_objectCounter; }
    void openContent();
    void closeContent();

    QByteArray m_file;
    QByteArray m_object;
    QByteArray m_content;
    qsizetype m_headSize = 0;
    int m_objectCounter = 0;
    qint64 m_offset = 0;
    QList<qint64> m_offsets;
    QList<int> m_fonts;
    int m_images = 0;
    int m_pageNumber = 0;
    QString m_tempFolder;
};
