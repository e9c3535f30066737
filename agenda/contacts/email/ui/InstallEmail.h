#pragma once

namespace agenda {

class AgendaShell;

// The e-mail feature: the panel of the e-mail icon, the account window of the
// options menu, the recipient hand-over from the contact list and the
// birthdays, and the EmailApi service for the reminder engine.
void installEmail(AgendaShell& desk);

} // namespace agenda
