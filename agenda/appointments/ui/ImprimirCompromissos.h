#pragma once

#include "agenda/appointments/reports/RelatorioCompromissos.h"

#include <QDate>

namespace agenda {

class AgendaShell;

// The appointment prints of the appointment panel, for the user logged in
// and the date selected in the calendar: the report of the day, the week or
// the month through the print path.
void imprimirCompromissos(AgendaShell& shell, appointments::PeriodoRelatorio periodo, const QDate& data);

} // namespace agenda
