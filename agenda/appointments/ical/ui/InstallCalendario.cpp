/*
 * Wires the calendar commands into the window. The import always goes on the shell menu; the three
 * grid entries are added only when a CompromissosApi service is found. The lambdas capture desk by
 * reference, so they rely on the shell outliving its actions.
 */
#include "InstallCalendario.h"

#include "CalendarioIcs.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

void installCalendario(AgendaShell& desk)
{
    // The service is looked up when the action fires, so the import still runs, with a null list,
    // when there is no appointments feature.
    desk.setMenuAction(QStringLiteral("mnuImportarCalendario"),
        [&desk] { importarCalendario(desk, desk.services().find<CompromissosApi>()); });
    auto* compromissos = desk.services().find<CompromissosApi>();
    if (!compromissos)
        return;
    // The separator goes in first, so the three entries sit together below it in the order listed.
    compromissos->adicionarSeparadorNaGrade();
    const struct
    {
        const char* nome;
        QString texto;
        std::function<void()> acao;
    } entradas[] = {
        { "mnuExportarIcsPeriodo", QStringLiteral("Exportar para Calendário (.ics)..."),
            [&desk, compromissos] { exportarCalendarioDoPeriodo(desk, *compromissos); } },
        { "mnuExportarIcsAtual", QStringLiteral("Exportar este compromisso (.ics)..."),
            [&desk, compromissos] { exportarCompromissoAtual(desk, *compromissos); } },
        { "mnuImportarIcs", QStringLiteral("Importar Calendário (.ics)..."),
            [&desk, compromissos] { importarCalendario(desk, compromissos); } },
    };
    for (const auto& e : entradas)
        compromissos->adicionarAcaoNaGrade(QLatin1String(e.nome), e.texto, e.acao);
}

} // namespace agenda
