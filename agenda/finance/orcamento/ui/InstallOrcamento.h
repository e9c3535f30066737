#pragma once

namespace agenda {

class AgendaShell;

// The quotation window on the desk's quotation icon (permission PERM_ORCA).
void abrirOrcamento(AgendaShell& desk);
void installOrcamento(AgendaShell& desk);

} // namespace agenda
