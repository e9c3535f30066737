#pragma once

#include "agenda/appointments/TextosCompromissos.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The appointment list's pick lists and texts. No window here: the panel takes
// its lists and messages from these, and tests read them directly.
namespace appointments {

// "Todos" followed by the nine types.
QStringList itensFiltroTipo();

// The pick lists of the editor.
QStringList itensDuracao();
QStringList itensHorario();

// The entry of the sharing list for a user ("3-MARIA"), and the user code read back from it.
QString entradaUsuario(int codUsu, const QString& nome);
int codigoDaEntrada(const QString& entrada);

} // namespace appointments
