/*
 * Connects the reminders to the desk: one ControleLembretes is built, offered to the other
 * features as LembretesApi, and then called from four timer steps, two menu entries, the
 * desk-shown hook and the user observer. Every one of these callbacks reaches the controller, or
 * its engine, through the same raw pointer.
 */
#include "InstallLembretes.h"

#include "ControleLembretes.h"
#include "agenda/core/shell/AgendaShell.h"

#include <QWidget>

namespace agenda {

void installLembretes(AgendaShell& desk)
{
    // Lives as long as the desk.
    auto* controle = new ControleLembretes(desk, desk.window());
    desk.services().provide<LembretesApi>(controle);
    TimerSteps& passos = desk.timerSteps();
    passos.emailNotice = [controle] { controle->motor().passoAvisoEmail(); };
    passos.persistence = [controle] { controle->motor().passoPersistencia(); };
    passos.billsDue = [controle] { controle->motor().passoContas(); };
    passos.minuteCheck = [controle] { controle->motor().passoMinuto(); };
    desk.setMenuAction(QStringLiteral("mnuPendencias"), [controle] { controle->abrirPendencias(); });
    desk.setMenuAction(QStringLiteral("mnuPersistencia"), [controle] { controle->abrirConfiguracaoPersistencia(); });
    desk.addShownHook([controle](bool primeira) { controle->aoMostrarDesk(primeira); });
    // Only the Changed and LoginAccepted user events are acted on; any other event passes without
    // effect.
    desk.addUserObserver([controle](const CurrentUser&, UserEvent evento) {
        if (evento == UserEvent::Changed)
            controle->aoMudarUsuario();
        else if (evento == UserEvent::LoginAccepted)
            controle->aoAceitarSenha();
    });
}

} // namespace agenda
