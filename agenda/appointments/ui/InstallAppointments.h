#pragma once

namespace agenda {

class AgendaShell;

// Plugs the appointment panel, editor, calendar and their menu entries into
// the desk, and offers the panel to other features as CompromissosApi.
void installAppointments(AgendaShell& desk);

} // namespace agenda
