#pragma once

namespace agenda {

class AgendaShell;

// The office phrase: the options menu entry where an administrator sets it,
// and the window that asks for it when this computer meets protected data it
// cannot read.
void installSegredos(AgendaShell& desk);

} // namespace agenda
