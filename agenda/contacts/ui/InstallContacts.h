#pragma once

namespace agenda {

class TForm1_plus;
class TForm_login;

// Plugs the contact window, the contact list panel and the birthdays into the desk.
void installContacts(TForm1_plus& main, TForm_login& login);

} // namespace agenda
