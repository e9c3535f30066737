#pragma once

#include "agenda/core/print/LayoutsRelatorio.h"
#include "agenda/core/print/RelatorioCompromissos.h"

#include "agenda/core/data/Connection.h"

#include <QDate>
#include <QString>

namespace report {
class Report;
}

namespace agenda {

class AgendaShell;

// The one print path of the agenda: asks whether to view or print the
// prepared report, then runs it. Returns when the dialog has closed.
void Impressao(AgendaShell& shell, report::Report& relatorio, const QString& subtitulo);

// The appointment prints of the appointment panel, for the user logged in
// and the date selected in the calendar.
void imprimirCompromissos(AgendaShell& shell, maintenance::PeriodoRelatorio periodo, const QDate& data);

// A contact list in one of its three layouts, over a selection of FONES (all
// contacts ordered by type and name when sql is empty). The contact reports
// window calls it with its own selection.
void imprimirContatos(
    AgendaShell& shell, maintenance::ModeloContatos modelo, const QString& sql = {}, const data::Params& params = {});

} // namespace agenda
