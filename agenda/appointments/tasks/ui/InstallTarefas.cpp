/*
 * On user deletion the desk also removes that user's tasks. Each click of the img_tarefas icon
 * builds a new task window and runs it modally.
 */
#include "InstallTarefas.h"

#include "TForm_tarefas.h"
#include "agenda/appointments/tasks/TarefasDb.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"

namespace agenda {

void installTarefas(AgendaShell& desk)
{
    desk.addUserDeletedHook(tarefas::excluirDoUsuario);
    desk.setIconAction(QStringLiteral("img_tarefas"), [&desk] {
        TForm_tarefas janela(desk, desk.window());
        runModal(janela);
    });
}

} // namespace agenda
