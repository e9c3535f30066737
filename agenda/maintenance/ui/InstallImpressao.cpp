/*
 * Connects printing to the desk. It first opens a new export run, then, only when the desk carries
 * an appointments API, hands that API a callback that prints the appointments for the chosen
 * period starting from the given date.
 */
#include "InstallImpressao.h"

#include "Impressao.h"

#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/maintenance/ExportacaoRelatorio.h"

namespace agenda {

void installImpressao(TForm1_plus& main)
{
    // The export tip is shown once per run.
    maintenance::iniciarExecucaoExportacao();

    if (CompromissosApi* compromissos = CompromissosApi::of(main)) {
        compromissos->setImpressao([&main](CompromissosApi::PeriodoImpressao periodo, const QDate& data) {
            // A day report is the default, so any period other than week or month prints a single
            // day.
            maintenance::PeriodoRelatorio p = maintenance::PeriodoRelatorio::Dia;
            if (periodo == CompromissosApi::PeriodoImpressao::Semana)
                p = maintenance::PeriodoRelatorio::Semana;
            else if (periodo == CompromissosApi::PeriodoImpressao::Mes)
                p = maintenance::PeriodoRelatorio::Mes;
            imprimirCompromissos(main, p, data);
        });
    }
}

} // namespace agenda
