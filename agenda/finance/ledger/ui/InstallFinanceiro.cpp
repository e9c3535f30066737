/*
 * Wires the finance ledger into the desk. It registers the user-deleted hook and creates one
 * panel, which serves as the FinanceiroApi service. It binds the panel's icon and the two list
 * menu entries, and forwards user change and login events to that panel.
 */
#include "InstallFinanceiro.h"

#include "TPanel_financeiro.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/finance/ledger/FinanceiroDb.h"

namespace agenda {

void installFinanceiro(AgendaShell& desk)
{
    desk.addUserDeletedHook(finance::excluirDoUsuario);
    // The panel is parented to the desk window, and every lambda below captures this same pointer.
    auto* painel = new TPanel_financeiro(desk, desk.window());
    desk.services().provide<FinanceiroApi>(painel);
    desk.setPanel(QStringLiteral("img_financeiro"), painel);
    desk.setIconAction(QStringLiteral("img_financeiro"), [painel] { painel->img_financeiroClick(); });
    desk.setMenuAction(QStringLiteral("mnuCategorias"), [painel] { painel->abrirLista(finance::Lista::Categoria); });
    desk.setMenuAction(QStringLiteral("mnuEspecies"), [painel] { painel->abrirLista(finance::Lista::Especie); });
    // Only Changed and LoginAccepted are handled; other user events are ignored.
    desk.addUserObserver([painel](const CurrentUser&, UserEvent evento) {
        if (evento == UserEvent::Changed)
            painel->usuarioMudou();
        else if (evento == UserEvent::LoginAccepted)
            painel->aposLogin();
    });
}

} // namespace agenda
