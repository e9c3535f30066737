#pragma once

namespace agenda {

class AgendaShell;

// The letters: the letters panel on the desk's letters icon.
void installCartas(AgendaShell& desk);

} // namespace agenda
