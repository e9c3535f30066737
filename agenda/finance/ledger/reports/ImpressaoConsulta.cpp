/*
 * Builds the consultation print as an ordered list of styled text lines, then either returns their
 * texts or paints them on a paged device. montar is the single source of that sequence, so
 * linhasDaConsulta and imprimirConsulta agree on the content. Rulers are dropped from the text
 * list and drawn as lines when printing. fonteDe maps each style to a font, and imprimirConsulta
 * walks the lines top to bottom, starting a new page according to each line's measured height.
 */
#include "ImpressaoConsulta.h"

#include "agenda/finance/ledger/RegrasFinanceiro.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace finance {

namespace {

// Regua marks a horizontal rule with no text. The two Fixo styles use a monospaced font, so the
// padding from celulas lines the columns up.
enum class Estilo { Titulo, Negrito, Secao, Normal, Fixo, FixoNegrito, Regua };

struct Linha
{
    Estilo estilo;
    QString texto;
};

// A row is blank when each of its cells is empty or whitespace; an empty list also counts as
// blank.
bool vazia(const QStringList& l)
{
    for (const QString& s : l)
        if (!s.trimmed().isEmpty())
            return false;
    return true;
}

// A list row as printed: the first column, then the amount column.
QString celulas(const QStringList& l)
{
    // The first cell is padded or cut to exactly 40 characters, and a missing cell comes out empty
    // through value().
    return l.value(0).leftJustified(40, u' ', true) + u' ' + l.value(1);
}

QList<Linha> montar(const ConsultaImpressa& c)
{
    QList<Linha> l;
    l << Linha { Estilo::Titulo, QStringLiteral("RELATÓRIO DE CONSULTA DAS FINANÇAS") };
    l << Linha { Estilo::Normal, QStringLiteral("MÊS DE REFERÊNCIA: ") + c.mes };
    l << Linha { Estilo::Normal, QStringLiteral("USUÁRIO: ") + c.usuario };
    l << Linha { Estilo::Normal, QStringLiteral("CONSULTA:") + c.agrupamento + QStringLiteral(" Tipo: ") + c.tipo };
    l << Linha { Estilo::Regua, {} };
    l << Linha { Estilo::Secao, QStringLiteral("PREVISTOS") };
    // Blank header and data rows are left out, but the section title and its SOMA line always
    // print, even when the section has no rows.
    if (!vazia(c.cabecalhoPrevisto))
        l << Linha { Estilo::FixoNegrito, celulas(c.cabecalhoPrevisto) };
    for (const QStringList& r : c.previstos)
        if (!vazia(r))
            l << Linha { Estilo::Fixo, celulas(r) };
    l << Linha { Estilo::Fixo, QStringLiteral("SOMA: ") + alinhado12(c.totalPrevisto) };
    l << Linha { Estilo::Secao, QStringLiteral("OCORRIDOS") };
    if (!vazia(c.cabecalhoOcorrido))
        l << Linha { Estilo::FixoNegrito, celulas(c.cabecalhoOcorrido) };
    for (const QStringList& r : c.ocorridos)
        if (!vazia(r))
            l << Linha { Estilo::Fixo, celulas(r) };
    l << Linha { Estilo::Fixo, QStringLiteral("SOMA: ") + alinhado12(c.totalOcorrido) };
    l << Linha { Estilo::Regua, {} };
    // The general balance is the sum of the forecast and occurred totals.
    l << Linha { Estilo::Negrito,
        QStringLiteral("Saldo Geral(Prev+Ocorr): ") + alinhado12(c.totalPrevisto + c.totalOcorrido) };
    return l;
}

QFont fonteDe(Estilo e)
{
    const bool fixo = e == Estilo::Fixo || e == Estilo::FixoNegrito;
    QFont f(fixo ? QStringLiteral("Courier New") : QStringLiteral("Arial"));
    // The style hint lets Qt fall back to a similar family when the named font is not installed.
    f.setStyleHint(fixo ? QFont::TypeWriter : QFont::SansSerif);
    f.setPointSizeF(e == Estilo::Titulo ? 16 : 10);
    f.setBold(e == Estilo::Titulo || e == Estilo::Negrito || e == Estilo::Secao || e == Estilo::FixoNegrito);
    f.setUnderline(e == Estilo::Titulo || e == Estilo::Secao);
    return f;
}

} // namespace

QStringList linhasDaConsulta(const ConsultaImpressa& c)
{
    QStringList r;
    for (const Linha& l : montar(c))
        if (l.estilo != Estilo::Regua)
            r << l.texto;
    return r;
}

int imprimirConsulta(QPagedPaintDevice& device, const ConsultaImpressa& c)
{
    device.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    // When the painter cannot open the device, nothing is drawn and 0 pages are reported.
    if (!painter.begin(&device))
        return 0;
    // Device units per millimetre: at 300 dpi this is 300/25.4, about 11.8, so the 15 mm margin is
    // about 177 units.
    const double porMm = device.logicalDpiY() / 25.4;
    const double margem = 15 * porMm;
    const double largura = device.width() - 2 * margem;
    const double fundo = device.height() - margem;
    double y = margem;
    int paginas = 1;
    for (const Linha& l : montar(c)) {
        // A ruler takes 5 mm of height and never starts a new page by itself.
        if (l.estilo == Estilo::Regua) {
            y += 2 * porMm;
            painter.drawLine(QPointF(margem, y), QPointF(margem + largura, y));
            y += 3 * porMm;
            continue;
        }
        const QFont f = fonteDe(l.estilo);
        painter.setFont(f);
        const QFontMetricsF fm(f, &device);
        const double altura = fm.height() * (l.estilo == Estilo::Secao || l.estilo == Estilo::Titulo ? 1.6 : 1.15);
        // The check comes before drawing, so a line that would cross the bottom margin moves whole
        // to the next page.
        if (y + altura > fundo) {
            device.newPage();
            ++paginas;
            y = margem;
        }
        // drawText takes a baseline, so adding the ascent puts the top of the text at y.
        painter.drawText(QPointF(margem, y + fm.ascent()), l.texto);
        y += altura;
    }
    painter.end();
    return paginas;
}

} // namespace finance
