#pragma once

namespace agenda {

class TForm1_plus;
class TForm_login;

// Plugs the appointment panel, editor, calendar and their menu entries into the desk.
void installAppointments(TForm1_plus& main, TForm_login& login);

} // namespace agenda
