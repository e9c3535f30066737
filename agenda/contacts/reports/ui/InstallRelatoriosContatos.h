#pragma once

namespace agenda {

class AgendaShell;

// The contact reports window on the contact list's "Relatório".
void installRelatoriosContatos(AgendaShell& desk);

} // namespace agenda
