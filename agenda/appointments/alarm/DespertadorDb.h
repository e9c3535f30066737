#pragma once

#include <QDate>
#include <QStringList>
#include <QTime>

namespace data {
class Connection;
}

// DESPERTADOR, the user's saved alarm settings: the only code that writes it.
// Every function throws data::DbError.
namespace despertador {

// The user's PROGRAMACAO texts, sorted.
QStringList listarProgramacoes(data::Connection& conexao, int codUsu);
// Whether the user already saved a setting for this moment.
bool existeProgramacao(data::Connection& conexao, int codUsu, const QDate& data, const QTime& hora);
void gravarProgramacao(data::Connection& conexao, int codUsu, const QDate& data, const QTime& hora);
// Deletes the user's setting with this PROGRAMACAO text; the rows deleted.
int excluirProgramacao(data::Connection& conexao, int codUsu, const QString& programacao);

// The user is being deleted: all of his alarm settings, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& conexao, int codUsu);

} // namespace despertador
