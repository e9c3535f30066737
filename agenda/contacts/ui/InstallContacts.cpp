#include "InstallContacts.h"

#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"

namespace agenda {

void installContacts(TForm1_plus& main, TForm_login& login)
{
    Q_UNUSED(main);
    Q_UNUSED(login);
}

} // namespace agenda
