#include "InstallCalendario.h"

#include "CalendarioIcs.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/core/shell/AgendaShell.h"

#include <QAction>
#include <QMenu>

namespace agenda {

void installCalendario(AgendaShell& desk)
{
    desk.setMenuAction(QStringLiteral("mnuImportarCalendario"),
        [&desk] { importarCalendario(desk, desk.services().find<CompromissosApi>()); });
    auto* compromissos = desk.services().find<CompromissosApi>();
    if (!compromissos)
        return;
    QMenu* menu = compromissos->menuDaGrade();
    menu->addSeparator();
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
    for (const auto& e : entradas) {
        QAction* a = menu->addAction(e.texto);
        a->setObjectName(QLatin1String(e.nome));
        QObject::connect(a, &QAction::triggered, menu, e.acao);
    }
}

} // namespace agenda
