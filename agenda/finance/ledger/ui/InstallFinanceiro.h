#pragma once

namespace agenda {

class AgendaShell;

// The personal finance ledger: the desk's finance icon and panel, the
// category and species entries of the options menu, and the service the
// bills-due alert uses.
void installFinanceiro(AgendaShell& desk);

} // namespace agenda
