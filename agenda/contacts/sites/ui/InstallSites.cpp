/*
 * Wires the sites panel into the desk. It registers a hook for deleted users and creates the panel
 * hidden under the "img_site" key. The sites icon opens the panel, and each change of the current
 * user resets it.
 */
#include "InstallSites.h"

#include "Panel_SitesCadastros.h"
#include "agenda/contacts/sites/SitesDb.h"
#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

void installSites(AgendaShell& desk)
{
    desk.addUserDeletedHook(sites::excluirDoUsuario);
    auto* painel = new sites::Panel_SitesCadastros(desk, desk.window());
    painel->hide();
    desk.setPanel(QStringLiteral("img_site"), painel);
    desk.setIconAction(QStringLiteral("img_site"), [painel] { painel->abrir(); });
    desk.addUserObserver([painel](const CurrentUser&, UserEvent evento) {
        if (evento == UserEvent::Changed)
            painel->resetar();
    });
}

} // namespace agenda
