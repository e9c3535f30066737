/*
 * Wires the e-mail feature into the shell: the panel behind the e-mail icon, the account window
 * reached from the panel and the menu, the EmailApi service, and hooks that react to users being
 * deleted or changed.
 */
#include "InstallEmail.h"

#include "Panel_envioEmail.h"
#include "ServicoEmail.h"
#include "TForm_Contaemail.h"
#include "agenda/contacts/email/EmailDb.h"
#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

void installEmail(AgendaShell& desk)
{
    desk.addUserDeletedHook(email::EmailDb::excluirDoUsuario);
    auto* painel = new email::Panel_envioEmail(desk, desk.window());
    // A new account window is built on each call and destroyed when the lambda returns; desk is
    // captured by reference, so it must outlive the panel and every action set here.
    auto abrirContas = [&desk] {
        email::TForm_Contaemail contas(desk, desk.window());
        contas.executar();
    };
    painel->setAbrirContas(abrirContas);
    desk.setPanel(QStringLiteral("img_email"), painel);
    desk.setIconAction(QStringLiteral("img_email"), [&desk, painel] {
        desk.showPanel(painel);
        painel->abrir();
    });
    desk.setMenuAction(QStringLiteral("mnuContaEmail"), [&desk, painel, abrirContas] {
        abrirContas();
        // The accounts may have changed, so the panel re-reads them, but only when it is the panel
        // showing now.
        if (desk.openPanel() == painel)
            painel->abrir();
    });

    auto* servico = new email::ServicoEmail(desk, painel, painel);
    desk.services().provide<EmailApi>(servico);

    desk.addUserObserver([painel](const CurrentUser&, UserEvent evento) {
        // Only a Changed event clears the panel; other user events leave its fields as they are.
        if (evento == UserEvent::Changed)
            painel->limparParaOutroUsuario();
    });
}

} // namespace agenda
