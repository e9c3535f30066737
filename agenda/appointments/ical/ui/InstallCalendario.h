#pragma once

namespace agenda {

class AgendaShell;

// Calendar files: entries in the appointment grid's menu and in Manutenção.
void installCalendario(AgendaShell& desk);

} // namespace agenda
