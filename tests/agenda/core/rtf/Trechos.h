#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

// A document as the runs of text a reader sees: per paragraph its alignment
// and its runs, neighbouring runs of the same look joined, so that documents
// split into fragments differently compare equal.
namespace rtftest {

struct Trecho
{
    int paragrafo = 0;
    QString texto;
    QString familia;
    double pontos = 0;
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    QRgb cor = 0xFF000000; // black when none is set
    Qt::Alignment alinhamento = Qt::AlignLeft;

    bool mesmoAspecto(const Trecho& o) const
    {
        return paragrafo == o.paragrafo && familia == o.familia && qFuzzyCompare(pontos, o.pontos)
            && negrito == o.negrito && italico == o.italico && sublinhado == o.sublinhado && cor == o.cor;
    }
    QString descricao() const
    {
        return QStringLiteral("[%1 %2 %3pt%4%5%6 #%7 al%8] \"%9\"")
            .arg(paragrafo)
            .arg(familia)
            .arg(pontos)
            .arg(negrito ? QStringLiteral(" b") : QString())
            .arg(italico ? QStringLiteral(" i") : QString())
            .arg(sublinhado ? QStringLiteral(" u") : QString())
            .arg(cor & 0xFFFFFF, 6, 16, QLatin1Char('0'))
            .arg(int(alinhamento))
            .arg(texto);
    }
};

inline Qt::Alignment alinhamentoHorizontal(Qt::Alignment a)
{
    a &= Qt::AlignHorizontal_Mask;
    a &= ~Qt::AlignAbsolute;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The runs of the document; empty paragraphs give no run. With "aparar",
// blanks take the look of the run before them and runs are trimmed:
// converters give the blanks between runs whatever look they like, and a
// reader sees none of it.
inline QList<Trecho> trechos(const QTextDocument& doc, bool aparar = false)
{
    QList<Trecho> out;
    int p = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++p) {
        QList<Trecho> doBloco;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const QFont fonte = cf.font().resolve(doc.defaultFont());
            Trecho t;
            t.paragrafo = p;
            t.familia = fonte.family();
            t.pontos = fonte.pointSizeF() > 0 ? fonte.pointSizeF() : fonte.pixelSize() * 0.75;
            t.negrito = fonte.weight() > QFont::Medium;
            t.italico = fonte.italic();
            t.sublinhado = fonte.underline();
            if (cf.foreground().style() != Qt::NoBrush)
                t.cor = cf.foreground().color().rgb();
            t.alinhamento = alinhamentoHorizontal(b.blockFormat().alignment());
            for (const QChar c : f.text()) {
                if (aparar && c.isSpace()) {
                    if (!doBloco.isEmpty())
                        doBloco.last().texto += c;
                    continue;
                }
                if (doBloco.isEmpty() || !doBloco.last().mesmoAspecto(t)) {
                    doBloco.append(t);
                }
                doBloco.last().texto += c;
            }
        }
        if (aparar)
            for (Trecho& t : doBloco)
                t.texto = t.texto.trimmed();
        out += doBloco;
    }
    return out;
}

// The paragraphs' texts as stored (line separators and no-break spaces kept).
inline QString textoBruto(const QTextDocument& doc)
{
    QStringList linhas;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        linhas << b.text();
    return linhas.join(QLatin1Char('\n'));
}

} // namespace rtftest
