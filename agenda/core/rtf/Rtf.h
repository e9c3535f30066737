#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Rich text files (RTF) to and from QTextDocument.
//
// What is kept, both ways: paragraphs and their alignment (left, centre,
// right, justified), line breaks and tabs; per run of text the font family,
// the size in points, bold, italic, underline, strike-out and the text colour;
// the character format of empty paragraphs (their height). Text outside
// ASCII is written as \'xx when Windows-1252 has it and as \uN otherwise.
//
// Reading accepts what word processors write: unknown control words are
// ignored, unknown destinations ({\* ...} and the known tables, pictures,
// headers, footers, notes) are skipped, a field shows its result, \'xx is read
// in the code page of the document or of the font's character set.
//
//     QByteArray bytes = rtf::escrever(editor->document());
//     QString erro;
//     if (!rtf::ler(bytes, *editor->document(), &erro)) ... // the document is left as it was
namespace rtf {

// The document as RTF (7-bit text).
QByteArray escrever(const QTextDocument& documento);

// Replaces the document's contents with the RTF text. False, with a reason in
// erro when given, when the bytes are not RTF; the document is then untouched.
bool ler(const QByteArray& rtf, QTextDocument& documento, QString* erro = nullptr);

// True when the bytes start as an RTF text ("{\rtf", after blanks).
bool pareceRtf(const QByteArray& bytes);

} // namespace rtf
