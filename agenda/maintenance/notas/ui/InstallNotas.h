#pragma once

namespace agenda {

class AgendaShell;

// Notes: the desk's notes icon opens the notes panel; a user change or the
// desk leaving the screen locks the enciphered notes again.
void installNotas(AgendaShell& desk);

} // namespace agenda
