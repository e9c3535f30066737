#pragma once

namespace contacts {
class ListaContatos;
}

namespace agenda {

class TForm1_plus;
class TForm_login;

// Plugs the contact window, the contact list panel and the birthdays into the desk.
void installContacts(TForm1_plus& main, TForm_login& login);
// The same, returning the contact list that other features reach through
// contacts::ListaContatos::doDesk(&main).
contacts::ListaContatos& installContacts(TForm1_plus& main);

} // namespace agenda
