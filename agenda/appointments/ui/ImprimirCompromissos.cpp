/*
 * Prepares the appointment report for the shell's user, the chosen period and the date, then hands
 * it to the print dialog. A database failure shows its message and nothing is printed.
 */
#include "ImprimirCompromissos.h"

#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

namespace agenda {

void imprimirCompromissos(AgendaShell& shell, appointments::PeriodoRelatorio periodo, const QDate& data)
{
    platform::messages().notice(
        QStringLiteral("Favor, aguarde o processo de montagem do relatório...isso pode demorar alguns minutos!"));
    appointments::RelatorioCompromissos host(shell.connection());
    // The wait ends before the failure box or the print dialog shows.
    BusyCursor espera;
    const bool pronto = dbStep(
        [&] { host.preparar(appointments::consultaCompromissos(periodo, data, shell.user().code), shell.user().name); },
        [&espera](const data::DbError& e) {
            espera.terminar();
            erroComDetalhe()(e);
        });
    espera.terminar();
    // Printing follows only a report prepared without error.
    if (pronto)
        Impressao(shell, host.QR_COMPROMISSO(), QStringLiteral("Relatório de Compromissos"));
}

} // namespace agenda
