#include "InstallCaixa.h"

#include "TForm_caixa.h"

#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/Services.h"

namespace agenda {

void abrirCaixa(AgendaShell& desk)
{
    // The desk checks too; the window never opens without the permission,
    // whoever asks for it.
    if (!checkPermission(Guard::Caixa, desk.user(), platform::messages()))
        return;
    TForm_caixa janela(desk);
    janela.FormShow();
    runModal(janela);
}

void installCaixa(AgendaShell& desk)
{
    desk.setIconAction(QStringLiteral("img_caixa"), [&desk] { abrirCaixa(desk); });
}

} // namespace agenda
