#include "CoreFeatures.h"

#include "TForm1_plus.h"
#include "TForm_cadsenha.h"
#include "TForm_login.h"
#include "agenda/core/Permissions.h"
#include "platform/Services.h"

namespace agenda {

void installCoreFeatures(TForm1_plus& main, TForm_login& login)
{
    auto openUsers = [&main, &login] {
        main.fechar_paineis();
        if (TForm_cadsenha::abrirCadastro(main)) {
            // Left without any user: the agenda waits in the notification area.
            main.hideToTray();
            login.close();
        }
        main.refreshUserDisplay();
    };
    main.setMenuAction(QStringLiteral("mnuUsuarios"), [&main, openUsers] {
        if (checkPermission(Guard::UsersMaintenance, main.user(), platform::messages()))
            openUsers();
    });
    main.setFirstUserHook(openUsers);
    main.setMenuAction(QStringLiteral("mnuDetalhesPessoais"),
                       [&main] { TForm_cadsenha::abrirAjustesPessoais(main); });
}

} // namespace agenda
