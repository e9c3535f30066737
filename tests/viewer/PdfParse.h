#pragma once

// Small helpers for the tests that take written PDF files apart.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRegularExpression>

namespace pdftest {

struct XrefTable
{
    qint64 startxref = -1;
    int size = 0;
    QList<qint64> offsets; // entry k is object k (entry 0 the free head)
};

inline XrefTable readXref(const QByteArray& pdf)
{
    XrefTable t;
    const qsizetype sx = pdf.lastIndexOf("startxref\r\n");
    if (sx < 0)
        return t;
    const qsizetype numEnd = pdf.indexOf("\r\n", sx + 11);
    t.startxref = pdf.mid(sx + 11, numEnd - sx - 11).toLongLong();
    qsizetype pos = t.startxref;
    if (pdf.mid(pos, 6) != "xref\r\n")
        return t;
    pos += 6;
    const qsizetype lineEnd = pdf.indexOf("\r\n", pos);
    const QList<QByteArray> head = pdf.mid(pos, lineEnd - pos).split(' ');
    t.size = head.value(1).toInt();
    pos = lineEnd + 2;
    for (int k = 0; k < t.size; ++k) {
        t.offsets << pdf.mid(pos, 10).toLongLong();
        pos += 20;
    }
    return t;
}

// The bytes of object n, from "n 0 obj" to the end of its "endobj" line.
inline QByteArray objectAt(const QByteArray& pdf, const XrefTable& t, int n)
{
    const qint64 start = t.offsets.value(n, -1);
    if (start < 0)
        return {};
    const qint64 end = n + 1 < t.offsets.size() ? t.offsets[n + 1] : t.startxref;
    return pdf.mid(start, end - start);
}

// Masks the creation date so that files written at different times compare.
inline QByteArray maskDate(QByteArray pdf)
{
    static const QRegularExpression re(QStringLiteral("/CreationDate \\(D:\\d{14}\\)"));
    const QString latin = QString::fromLatin1(pdf);
    const auto m = re.match(latin);
    if (m.hasMatch())
        pdf.replace(m.capturedStart(), m.capturedLength(), "/CreationDate (D:00000000000000)");
    return pdf;
}

} // namespace pdftest
