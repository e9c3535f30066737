/*
 * Resets the export tip for the run. When the desk's services hold a CompromissosApi, it gives
 * that API a print callback that maps the panel's period to a report period and prints.
 */
#include "InstallImpressao.h"

#include "Impressao.h"

#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/core/print/ExportacaoRelatorio.h"
#include "agenda/core/ui/AgendaShell.h"

namespace agenda {

void installImpressao(AgendaShell& desk)
{
    // The export tip is shown once per run.
    maintenance::iniciarExecucaoExportacao();

    if (CompromissosApi* compromissos = desk.services().find<CompromissosApi>()) {
        // The callback captures desk by reference, so desk must outlive every use of it by the
        // appointment panel.
        compromissos->setImpressao([&desk](CompromissosApi::PeriodoImpressao periodo, const QDate& data) {
            // Day is the default: any period other than Semana or Mes prints the day report.
            maintenance::PeriodoRelatorio p = maintenance::PeriodoRelatorio::Dia;
            if (periodo == CompromissosApi::PeriodoImpressao::Semana)
                p = maintenance::PeriodoRelatorio::Semana;
            else if (periodo == CompromissosApi::PeriodoImpressao::Mes)
                p = maintenance::PeriodoRelatorio::Mes;
            imprimirCompromissos(desk, p, data);
        });
    }
}

} // namespace agenda
