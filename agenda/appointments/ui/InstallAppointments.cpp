#include "InstallAppointments.h"

#include "TPanel_compromissos.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"

namespace agenda {

void installAppointments(TForm1_plus& main, TForm_login& login)
{
    auto* painel = new TPanel_compromissos(main, &main);
    main.setPanel(QStringLiteral("img_compromissos"), painel);
    main.setIconAction(QStringLiteral("img_compromissos"), [painel] { painel->img_compromissosClick(); });
    main.setMenuAction(QStringLiteral("mnuExcluirCumpridos"), [painel] { painel->mnuExcluirCumpridosClick(); });
    main.addUserRefreshHook([painel] { painel->atualizarUsuario(); });
    main.addShowHook([painel](bool) { painel->aoMostrarDesk(); });
    login.setUserChangedHook([painel] { painel->atualizarUsuario(); });
    login.setAcceptedHook([painel] { painel->MonthCalendar1Click(); });
    // The lists of the new user, before the desk shows for the first time.
    painel->atualizarUsuario();
}

} // namespace agenda
