#pragma once

#include "RegrasEmail.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>
#include <optional>

namespace data {
class Connection;
}

// The only writer of REG_EMAIL (the users' outgoing accounts) and
// EMAIL_ENVIADOS (the log of sent messages). Passwords are enciphered before
// they reach the table and deciphered when read. Every function throws
// data::DbError on a database failure.
namespace email {

struct ContaLida : Conta
{
    // Set when the stored password cannot be deciphered (another computer's
    // key, a damaged value): the password is then empty and must be typed again.
    QString erroSenha;
};

namespace EmailDb {

// The user's accounts in their order; the first is the default one.
QList<ContaLida> contas(data::Connection& con, int codUsu);
int quantasContas(data::Connection& con, int codUsu);
// The user's account with this sender address (the e-mail panel's "DE" choice).
std::optional<ContaLida> contaPorEndereco(data::Connection& con, int codUsu, const QString& endereco);

// The longest password (in UTF-8 bytes) the password column holds once enciphered.
int senhaMaxima(data::Connection& con);
// Inserts a new account of conta.codUsu; returns its identity.
qint64 criar(data::Connection& con, const Conta& conta);
void alterar(data::Connection& con, const Conta& conta);
// Deletes the account if it belongs to the user.
void excluir(data::Connection& con, qint64 id, int codUsu);

// One log row per recipient: SEQ is the next number, the date "dd/mm/yy" and the time "HH:MM:SS".
void registrarEnvio(data::Connection& con, int codUsu, const QString& destinatario, const QString& assunto,
    const QDateTime& quando, const QString& anexo);
// The user's log for the sent list (ID is the row's identity).
QString consultaEnviados(); // the user's code bound as :COD_USU
void excluirEnviado(data::Connection& con, qint64 id, int codUsu);
int excluirEnviados(data::Connection& con, int codUsu);

// An account of an older file (column -> value), given to the user: its
// password (SENHA_ID) is enciphered here like every other account's. A column the table lacks is refused.
void importar(data::Connection& con, int codUsu, const QVariantMap& colunas);

// The user is being deleted: his accounts and his log of sent messages, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& con, int codUsu);

} // namespace EmailDb
} // namespace email
