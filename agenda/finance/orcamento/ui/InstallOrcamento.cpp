#include "InstallOrcamento.h"

#include "TForm_orca.h"

#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/Services.h"

namespace agenda {

void abrirOrcamento(AgendaShell& desk)
{
    // The desk checks too; the window never opens without the permission,
    // whoever asks for it.
    if (!checkPermission(Guard::Orca, desk.user(), platform::messages()))
        return;
    TForm_orca janela(desk);
    runModal(janela);
}

void installOrcamento(AgendaShell& desk)
{
    desk.setIconAction(QStringLiteral("img_orca"), [&desk] { abrirOrcamento(desk); });
}

} // namespace agenda
