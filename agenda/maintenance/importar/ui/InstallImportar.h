#pragma once

namespace agenda {

class AgendaShell;

// Import of older data: "Importar meus Dados da Versão 2.7 Devo..." opens the
// import window; "Importar da Free --> Devo" reads the free edition's
// "fones.dat" into the current user's contacts.
void installImportar(AgendaShell& desk);

// The free edition's import, as the menu entry runs it.
void importarDaFree(AgendaShell& desk);

} // namespace agenda
