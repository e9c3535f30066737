#include "InstallBackup.h"

#include "TForm_bacrest.h"

#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/Services.h"

namespace agenda {

namespace {

void abrir(AgendaShell& desk, backup::TForm_bacrest::Modo modo)
{
    // The archive holds, and a restore replaces, every user's data: administrators only.
    if (!checkPermission(Guard::Administracao, desk.user(), platform::messages()))
        return;
    bool restaurado = false;
    {
        backup::TForm_bacrest janela(desk, modo);
        runModal(janela);
        restaurado = janela.restaurado();
    }
    if (restaurado) {
        // The restored file may hold other users and passwords: every panel
        // rereads its data once a user logs in on it.
        desk.fechar_paineis();
        desk.runEntry(QStringLiteral("mnuTrocarUsuario"));
    }
}

} // namespace

void installBackup(AgendaShell& desk)
{
    desk.setMenuAction(QStringLiteral("mnuBackup"), [&desk] { abrir(desk, backup::TForm_bacrest::Modo::Backup); });
    desk.setMenuAction(
        QStringLiteral("mnuRestaurar"), [&desk] { abrir(desk, backup::TForm_bacrest::Modo::Restaurar); });
}

} // namespace agenda
