#pragma once

namespace agenda {

class AgendaShell;

// The employee register ("Cadastrar Funcionário...", no permission) and the
// payroll window on the desk's payroll icon (permission PERM_FOLHA).
void abrirFuncionarios(AgendaShell& desk);
void abrirPagtoFunc(AgendaShell& desk);
void installFolha(AgendaShell& desk);

} // namespace agenda
