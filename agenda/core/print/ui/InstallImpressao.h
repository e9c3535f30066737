#pragma once

namespace agenda {

class AgendaShell;

// Plugs the print path into the desk: the appointment panel's three print
// entries. Call after the appointments are installed.
void installImpressao(AgendaShell& desk);

} // namespace agenda
