#pragma once

namespace agenda {

class AgendaShell;

// The task manager: the desk icon "img_tarefas" opens it as a modal window.
void installTarefas(AgendaShell& desk);

} // namespace agenda
