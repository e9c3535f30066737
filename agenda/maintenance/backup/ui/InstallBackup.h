#pragma once

namespace agenda {

class AgendaShell;

// Backup and restore: the "Manutenção" entries "Backup (Cópia Seguro)" and
// "Restaurar (Via Backup)" open the window on its panel.
void installBackup(AgendaShell& desk);

} // namespace agenda
