#pragma once

namespace agenda {

class AgendaShell;

// The web site bookmarks: the sites panel on the desk's sites icon.
void installSites(AgendaShell& desk);

} // namespace agenda
