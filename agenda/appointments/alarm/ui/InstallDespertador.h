#pragma once

namespace agenda {

class AgendaShell;

// The alarm clock: the desk icon "img_despertador" opens its panel; the
// desk's timer checks it every second; while it rings the desk refuses its
// icons and menus, and while it is on the user cannot be changed. An alarm
// left on in an earlier run is switched on again here.
void installDespertador(AgendaShell& desk);

} // namespace agenda
