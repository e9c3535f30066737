#pragma once

#include "platform/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

namespace finance {

// What the consultation panel shows, for its direct print.
struct ConsultaImpressa
{
    QString mes; // "MÊS DE REFERÊNCIA:"
    QString usuario;
    QString agrupamento; // "ESPECIE", "CATEGORIA", "DIA"
    QString tipo; // "DESPESAS" or "RECEITAS"
    QStringList cabecalhoPrevisto; // the forecast list's header row (two cells)
    QList<QStringList> previstos; // its data rows (two cells each)
    QStringList cabecalhoOcorrido; // the two captions above the occurred list
    QList<QStringList> ocorridos;
    platform::Money totalPrevisto;
    platform::Money totalOcorrido;
};

// Prints the consultation straight onto the device (the default printer, a
// PDF writer in tests), portrait, top to bottom: title, reference lines,
// forecast rows and sum, occurred rows and sum, general balance. A second page
// starts only when a line would fall into the bottom margin. Returns the pages
// printed (0 when the device could not be opened).
int imprimirConsulta(QPagedPaintDevice& device, const ConsultaImpressa& c);

// The lines printed, in order, without their fonts (what a test compares).
QStringList linhasDaConsulta(const ConsultaImpressa& c);

} // namespace finance
