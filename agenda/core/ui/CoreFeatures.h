#pragma once

#include <QString>

namespace data {
class Connection;
}

namespace agenda {

class TForm1_plus;
class TForm_login;

// The menu entries of the core: users, personal settings, first run.
void installCoreFeatures(TForm1_plus& main, TForm_login& login);

// The 3.0 -> 3.5 upgrade of the maintenance menu, with its messages.
void AtualizarBanco30para351Click(data::Connection& connection);
// At the desk's creation: the version marker "Atualizado" becomes "3.5"; a
// marker of "3.0" runs the upgrade first.
void applyVersionMarker(data::Connection& connection);

// Asks the password of the database server's user (masked), showing why the
// server asked; empty when the user gives up.
QString perguntarSenhaServidor(const QString& motivo);

} // namespace agenda
