#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

namespace report {
class Band;
class DataText;
class Label;
class Report;
} // namespace report

namespace print {

// Building blocks shared by the agenda's report layouts. Sizes are millimetres
// on A4 portrait with 10 mm margins (190 mm of width); fonts are Arial.

QFont fonte(double pontos, bool negrito = false);

// A fixed text.
report::Label* rotulo(report::Band* b, const QString& texto, const QRectF& mm, double pontos = 9, bool negrito = false);
// The same under a name of its own (the name the layout's tests look for).
report::Label* rotulo(report::Band* b, const QString& nome, const QString& texto, const QRectF& mm, double pontos = 9,
    bool negrito = false);

// A field of a data set that never runs over the next column: a value wider
// than the field prints in a smaller font (or, far too long, without its
// middle), never cut at its end.
report::DataText* campo(report::Band* b, const QString& dataSet, const QString& nome, const QRectF& mm,
    double pontos = 9, bool negrito = false, const QString& mascara = {});

// A horizontal line across the printable width.
void linha(report::Band* b, double y, double pena = 0.3);

// The page footer: a line, "Página:" and the page number (QRSysData_pagina).
report::Band* rodapePagina(report::Report& r);

// The summary: a line, the text and the count of records (QRExpr_total).
report::Band* sumario(report::Report& r, const QString& texto);

} // namespace print
