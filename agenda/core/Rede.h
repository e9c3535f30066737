#pragma once

#include <QString>

#include <functional>

namespace data {
class Connection;
}

namespace agenda {

struct CurrentUser;

// Network mode: the folder of the shared database kept in the settings value
// "BD", and reconnecting to it after a start that fell back to the local file.
namespace rede {

// A folder as stored in "BD": trimmed and ending with a separator, so a path
// typed without it works; empty means individual use. A database server's
// address ("postgresql://host:5432/agenda?user=agenda") is kept as typed.
QString normalizarPasta(const QString& typed);
// The folder of a database file chosen in the browse dialog, with its final separator.
QString pastaDoArquivo(const QString& filePath);

struct Reconexao
{
    bool conectado = false;
    // What to show the user (the refusal, or the success text).
    QString mensagem;
};

// "Conectar-se ao Servidor...": reads "BD", checks that the shared file is
// there and switches the shared connection to it. On any failure the local
// file stays open and the agenda stays in fall-back. "BD" may hold a database
// server's address: perguntarSenha is then asked for the server's password
// when none is kept (see startup::openServer).
Reconexao reconectar(
    data::Connection& connection, CurrentUser& user, const std::function<QString(const QString&)>& perguntarSenha = {});

QString sucessoTexto();

} // namespace rede
} // namespace agenda
