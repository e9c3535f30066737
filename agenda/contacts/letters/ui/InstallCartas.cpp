/*
 * Creates the letters panel hidden on the desk window, registers it as "img_cartas" and makes that
 * icon show it.
 */
#include "InstallCartas.h"

#include "Panel_carta.h"
#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

void installCartas(AgendaShell& desk)
{
    auto* painel = new cartas::Panel_carta(desk, desk.window());
    painel->hide();
    desk.setPanel(QStringLiteral("img_cartas"), painel);
    desk.setIconAction(QStringLiteral("img_cartas"), [&desk, painel] { desk.showPanel(painel); });
}

} // namespace agenda
