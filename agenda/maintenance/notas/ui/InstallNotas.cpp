/*
 * Wires the notes panel into the desk. A hook removes a deleted user's notes, the hidden panel is
 * registered and opened by its icon, and a change of user calls usuarioTrocado.
 */
#include "InstallNotas.h"

#include "Panel_anotacao.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/maintenance/notas/NotasDb.h"

namespace agenda {

void installNotas(AgendaShell& desk)
{
    desk.addUserDeletedHook(notas::NotasDb::excluirDoUsuario);
    auto* painel = new notas::Panel_anotacao(desk, desk.window());
    painel->hide();
    desk.setPanel(QStringLiteral("Img_anotacao"), painel);
    desk.setIconAction(QStringLiteral("Img_anotacao"), [painel] { painel->Img_anotacaoClick(); });
    desk.addUserObserver([painel](const CurrentUser&, UserEvent evento) {
        if (evento == UserEvent::Changed)
            painel->usuarioTrocado();
    });
}

} // namespace agenda
