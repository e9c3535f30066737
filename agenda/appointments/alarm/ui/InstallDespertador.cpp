/*
 * Wires one alarm panel into the desk. The panel is created once, and every hook, timer step,
 * guard and observer captures that same pointer, so they all act on the panel's single alarm. The
 * last call runs restaurar() straight away, so an alarm kept from an earlier run is on before the
 * desk is first shown.
 */
#include "InstallDespertador.h"

#include "Panel_despertador.h"
#include "agenda/appointments/alarm/DespertadorDb.h"
#include "agenda/core/shell/AgendaShell.h"
#include "platform/Services.h"

#include <memory>

namespace agenda {

void installDespertador(AgendaShell& desk)
{
    desk.addUserDeletedHook(despertador::excluirDoUsuario);
    auto* painel = new Panel_despertador(desk, desk.window());
    desk.setPanel(QStringLiteral("img_despertador"), painel);
    desk.setIconAction(QStringLiteral("img_despertador"), [painel] { painel->img_despertadorClick(); });
    desk.timerSteps().alarm = [painel] { painel->verificarDespertador(); };
    desk.setAlarmRingingCheck([painel] { return painel->tocando(); });
    desk.addUserChangeGuard([painel] { return painel->permiteTrocarUsuario(); });
    desk.addUserObserver([painel](const CurrentUser&, UserEvent evento) {
        if (evento == UserEvent::Changed)
            painel->usuarioMudou();
    });
    // Closing the panel while the alarm rings switches it off.
    desk.addPanelHiddenHook([painel](QWidget* panel) {
        if (panel == painel)
            painel->aoFecharPainel();
    });
    // A desk shown on a later day looks at the alarm file again, as at start.
    auto dia = std::make_shared<QDate>(platform::clock().today());
    desk.addShownHook([painel, dia](bool primeira) {
        if (primeira)
            painel->mostrarSeLigado();
        const QDate hoje = platform::clock().today();
        if (hoje == *dia)
            return;
        *dia = hoje;
        painel->restaurar();
    });
    painel->restaurar();
}

} // namespace agenda
