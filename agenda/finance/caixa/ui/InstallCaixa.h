#pragma once

namespace agenda {

class AgendaShell;

// The cash book: the desk's cash icon opens the window for users with the
// cash permission.
void installCaixa(AgendaShell& desk);

// Opens the cash book (modal) after checking the current user's permission.
void abrirCaixa(AgendaShell& desk);

} // namespace agenda
