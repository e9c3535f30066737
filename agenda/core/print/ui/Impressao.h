#pragma once

#include <QString>

namespace report {
class Report;
}

namespace agenda {

class AgendaShell;

// The one print path of the agenda: asks whether to view or print the
// prepared report, then runs it. Returns when the dialog has closed.
void Impressao(AgendaShell& shell, report::Report& relatorio, const QString& subtitulo);

} // namespace agenda
