/*
 * Wires the payroll screens into the desk: installFolha binds the employee-register menu entry and
 * the payroll icon to two openers, and each opener runs its window modally. The lambdas keep a
 * reference to desk, so the shell must outlive its menu and icon actions.
 */
#include "InstallFolha.h"

#include "TForm_PagtoFunc.h"
#include "TForm_funcionario.h"

#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/Services.h"

#include <QLabel>

namespace agenda {

void abrirFuncionarios(AgendaShell& desk)
{
    TForm_funcionario janela(desk);
    // A label named "image_fundo" is created as a child of the window and lowered beneath its
    // siblings before the shell receives it through image_painel.
    auto* fundo = new QLabel(&janela);
    fundo->setObjectName(QStringLiteral("image_fundo"));
    fundo->lower();
    desk.image_painel(fundo);
    runModal(janela);
}

void abrirPagtoFunc(AgendaShell& desk)
{
    // Without the Folha permission for the current user, nothing opens; the messages service is
    // handed to the check.
    if (!checkPermission(Guard::Folha, desk.user(), platform::messages()))
        return;
    TForm_PagtoFunc janela(desk);
    runModal(janela);
}

void installFolha(AgendaShell& desk)
{
    desk.setMenuAction(QStringLiteral("mnuFuncionario"), [&desk] { abrirFuncionarios(desk); });
    desk.setIconAction(QStringLiteral("img_pagtofuncionario"), [&desk] { abrirPagtoFunc(desk); });
}

} // namespace agenda
