#pragma once

#include <QString>

namespace agenda {

class AgendaShell;

// Opens the receivables window (permission PERM_REC), preset on a contact
// when codigo is above 0.
void abrirReceber(AgendaShell& desk, int codigo = 0, const QString& nome = {});

// The desk's receivables icon, and the ReceberApi that F10 of the contact
// window uses.
void installReceber(AgendaShell& desk);

} // namespace agenda
