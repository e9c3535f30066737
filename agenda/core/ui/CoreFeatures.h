#pragma once

namespace agenda {

class TForm1_plus;
class TForm_login;

// The menu entries of the core: users, personal settings, first run.
void installCoreFeatures(TForm1_plus& main, TForm_login& login);

} // namespace agenda
