/*
 * Places Arial labels, data fields, expressions and lines on report bands at millimetre
 * rectangles, and builds the page footer and summary bands that the layouts share. The named
 * rotulo overload builds the label through the unnamed one and then names it. rodapePagina and
 * sumario assemble their bands from linha, rotulo and fonte, and give their expressions fixed
 * names so they can be found by name.
 */
#include "LayoutsRelatorio.h"

#include "report/Report.h"

namespace print {

QFont fonte(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

report::Label* rotulo(report::Band* b, const QString& texto, const QRectF& mm, double pontos, bool negrito)
{
    auto* l = b->addLabel(texto, mm);
    l->setFont(fonte(pontos, negrito));
    return l;
}

report::Label* rotulo(
    report::Band* b, const QString& nome, const QString& texto, const QRectF& mm, double pontos, bool negrito)
{
    auto* l = rotulo(b, texto, mm, pontos, negrito);
    l->setName(nome);
    return l;
}

report::DataText* campo(report::Band* b, const QString& dataSet, const QString& nome, const QRectF& mm, double pontos,
    bool negrito, const QString& mascara)
{
    auto* t = b->addDataText(dataSet, nome, mm, mascara);
    t->setFont(fonte(pontos, negrito));
    // With auto size off the field keeps the width given in mm, so the shrink-to-fit below reduces
    // the text instead of widening the box.
    t->setAutoSize(false);
    // A value wider than its column prints smaller rather than cut: a cut "1/12" would read "1/1".
    t->setShrinkToFit(true);
    return t;
}

void linha(report::Band* b, double y, double pena)
{
    // The line runs from x 0 to 190 mm, the full printable width. The 0.5 mm height is the shape's
    // box; the drawn thickness comes from the pen width.
    auto* s = b->addShape(report::Shape::Kind::HorizontalLine, { 0, y, 190, 0.5 });
    s->setPen(QPen(Qt::black, pena));
}

report::Band* rodapePagina(report::Report& r)
{
    // The band is 9 mm high. The line at 1 mm and the 5 mm texts starting at 3 mm end at 8 mm,
    // inside the band.
    auto* b = r.addBand(report::BandType::PageFooter, 9);
    b->setName(QStringLiteral("PageFooterBand1"));
    linha(b, 1);
    rotulo(b, QStringLiteral("Página:"), { 160, 3, 15, 5 }, 9, true);
    auto* n = b->addExpression(QStringLiteral("PAGENUMBER"), { 176, 3, 14, 5 });
    n->setName(QStringLiteral("QRSysData_pagina"));
    n->setFont(fonte(9));
    return b;
}

report::Band* sumario(report::Report& r, const QString& texto)
{
    auto* b = r.addBand(report::BandType::Summary, 10);
    b->setName(QStringLiteral("SummaryBand1"));
    linha(b, 1);
    rotulo(b, texto, { 0, 3, 80, 6 }, 10, true);
    // The record count starts at 82 mm, just right of the 80 mm-wide text that starts at 0.
    auto* n = b->addExpression(QStringLiteral("COUNT"), { 82, 3, 25, 6 });
    n->setName(QStringLiteral("QRExpr_total"));
    n->setFont(fonte(10, true));
    return b;
}

} // namespace print
