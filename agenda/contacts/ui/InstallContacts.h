#pragma once

namespace contacts {
class ListaContatos;
}

namespace agenda {

class AgendaShell;

// Plugs the contact window, the contact list panel and the birthdays into the
// desk, and offers the contact list (contacts::ListaContatos) to the features
// that send things to contacts. Returns that list.
contacts::ListaContatos& installContacts(AgendaShell& desk);

} // namespace agenda
