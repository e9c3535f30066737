#include "InstallAppointments.h"

#include "TPanel_compromissos.h"
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

void installAppointments(AgendaShell& desk)
{
    desk.addUserDeletedHook(appointments::excluirDoUsuario);
    auto* painel = new TPanel_compromissos(desk, desk.window());
    desk.services().provide<CompromissosApi>(painel);
    desk.setPanel(QStringLiteral("img_compromissos"), painel);
    desk.setIconAction(QStringLiteral("img_compromissos"), [painel] { painel->img_compromissosClick(); });
    desk.setMenuAction(QStringLiteral("mnuExcluirCumpridos"), [painel] { painel->mnuExcluirCumpridosClick(); });
    desk.addUserObserver([painel](const CurrentUser&, UserEvent evento) {
        switch (evento) {
        case UserEvent::Changed:
            painel->atualizarUsuario();
            break;
        case UserEvent::LoginAccepted:
            painel->MonthCalendar1Click();
            break;
        case UserEvent::ChangeAccepted:
            // After a change of user the desk opens on the new user's appointments.
            painel->img_compromissosClick();
            break;
        }
    });
    desk.addShownHook([painel](bool) { painel->aoMostrarDesk(); });
    // The lists of the new user, before the desk shows for the first time.
    painel->atualizarUsuario();
}

} // namespace agenda
