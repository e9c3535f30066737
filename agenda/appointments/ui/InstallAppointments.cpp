#include "InstallAppointments.h"

#include "TPanel_compromissos.h"
#include "agenda/core/ui/AgendaShell.h"

namespace agenda {

void installAppointments(AgendaShell& desk)
{
    auto* painel = new TPanel_compromissos(desk, desk.window());
    desk.services().provide<CompromissosApi>(painel);
    desk.setPanel(QStringLiteral("img_compromissos"), painel);
    desk.setIconAction(QStringLiteral("img_compromissos"), [painel] { painel->img_compromissosClick(); });
    desk.setMenuAction(QStringLiteral("mnuExcluirCumpridos"), [painel] { painel->mnuExcluirCumpridosClick(); });
    desk.addUserChangedHook([painel] { painel->atualizarUsuario(); });
    desk.addShownHook([painel](bool) { painel->aoMostrarDesk(); });
    desk.addLoginAcceptedHook([painel] { painel->MonthCalendar1Click(); });
    // The lists of the new user, before the desk shows for the first time.
    painel->atualizarUsuario();
}

} // namespace agenda
