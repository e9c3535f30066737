#pragma once

#include "agenda/core/data/Connection.h"

#include <QDate>
#include <QString>

namespace maintenance {

enum class PeriodoRelatorio { Dia, Semana, Mes };

// The first day of the week printed for a date: the Sunday before it. A
// Sunday starts its own week, so the report always covers the Sunday to
// Saturday that hold the date.
QDate inicioDaSemana(const QDate& data);

// What an appointment report selects and how its header names the period.
struct ConsultaCompromissos
{
    QString sql; // in the Jet dialect, values bound as parameters
    data::Params params;
    QString rotuloPeriodo; // QRLabel19: "MOVIMENTO DO DIA:" ...
    QString textoPeriodo; // QRLbl_comp_mes: the day, the month...
};

// The query of the day, week or month report of user codUsu around data
// (the date selected in the calendar).
ConsultaCompromissos consultaCompromissos(PeriodoRelatorio periodo, const QDate& data, int codUsu);

} // namespace maintenance
