#pragma once

#include "RegrasCompromisso.h"
#include "Repeticoes.h"

#include <QSet>
#include <QVariantMap>

#include <optional>

namespace data {
class Connection;
class DataSet;
} // namespace data

// The only writer of COMPROMISSO: the panel, the reminders, the pinned notes
// and the import change appointments through these functions. A change of one
// appointment names its user too, so it reaches only that user's own rows: an
// appointment of another user is "not found". Failures throw data::DbError.
namespace appointments {

// The open appointments of a user on a day, for the conflict test.
QList<CompromissoMarcado> lerCompromissosDoDia(data::Connection& conexao, int codUsu, const QDate& data);

// The rows the appointment list holds before its filter and order: one
// user's appointments of a day, or of the month of a date (a range of DATAMAR,
// so the index by user and date serves it), in the list's order with CODIGO_N
// breaking ties. A click re-reads only these rows, so rows written by another
// copy show up at the next click.
struct ConsultaLista
{
    QString sql; // in the Jet dialect, values bound as parameters
    QVariantMap params;
};
ConsultaLista consultaListaDoDia(int codUsu, const QDate& data);
ConsultaLista consultaListaDoMes(int codUsu, const QDate& data);
// One appointment of the user by CODIGO_N, for one shown outside the list's day.
ConsultaLista consultaCompromissoDoUsuario(int codUsu, qint64 codigo);

// Inserts one row (see valoresDaLinha) and, for a copy given to another
// user, marks that user's notice of a shared copy (users::avisarCopiaCompartilhada). Returns CODIGO_N.
qint64 DadosDeInserir(
    data::Connection& conexao, const NovoCompromisso& c, int usuarioAtual, const QString& nomeUsuarioAtual);

// The copies of an appointment just saved, for the current user only, each
// marked with the kind. A failure leaves the copies already inserted.
// Returns the dates used, or the refusal to show.
ResultadoReplica inserirReplicas(data::Connection& conexao, const NovoCompromisso& original, TipoReplica tipo,
    int usuarioAtual, const QString& nomeUsuarioAtual);

// The user's appointments not done (an appointment without a done mark is not done either).
void abrirNaoCumpridos(data::DataSet& ds, int codUsu);
// How many appointments the user set aside as pending.
int contarPendentes(data::Connection& conexao, int codUsu);
// "Excluir Compromissos Já Cumpridos": the user's done appointments.
void excluirCumpridos(data::Connection& conexao, int codUsu);

// The columns the editor writes (TITULO, DETALHE, DATAMAR, MES, HORAMAR,
// DURACAO, TIPO, DESBLOQ, ENVIO_EMAIL) of the data set's current row, in the
// form valoresDaLinha gives them: what the editor read.
QVariantMap valoresDoEditor(const data::DataSet& ds);

// The editor's save: `lido` is valoresDoEditor of the row when the editor
// showed it, `novo` the same columns as typed. Only the columns the user
// changed are written, and only while they still hold what was read, in one
// write transaction; a column another copy changed to something else is a
// conflict and nothing is written. A row no longer there (or not the user's) is Excluido.
struct AlteracaoCompromisso
{
    enum class Estado { Gravado, Conflito, Excluido };
    Estado estado = Estado::Gravado;
    QStringList colunas; // the columns in conflict
};
AlteracaoCompromisso alterarCompromisso(
    data::Connection& conexao, int codUsu, qint64 codigo, const QVariantMap& lido, const QVariantMap& novo);

// One appointment of the user. Each returns false (and writes nothing) when the
// user has no appointment with that CODIGO_N.
// CUMPRIDO: "S" done, "N" open again, "PEND" set aside as pending.
bool gravarCumprido(data::Connection& conexao, int codUsu, qint64 codigo, const QString& cumprido);
bool excluirCompromisso(data::Connection& conexao, int codUsu, qint64 codigo);
// Moved to another day and time (a postponed alert).
bool remarcarCompromisso(data::Connection& conexao, int codUsu, qint64 codigo, const QDate& data, const QTime& hora);
// Pinned as a note with the note's picture, or unpinned.
bool gravarGrampo(data::Connection& conexao, int codUsu, qint64 codigo, const QString& imagem);
bool retirarGrampo(data::Connection& conexao, int codUsu, qint64 codigo);
// "Cumprir" on a note: not done becomes done and back, read and written in one
// transaction. nullopt when the user has no such appointment; otherwise whether it is now done.
std::optional<bool> alternarCumprido(data::Connection& conexao, int codUsu, qint64 codigo);

// An appointment of an older database, as it comes (column -> value), given
// to the user. Columns the table lacks are refused by the engine.
void importarCompromisso(data::Connection& conexao, int codUsu, const QVariantMap& colunas);

// The user is being deleted: all of his appointments, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& conexao, int codUsu);

// Calendars of other programs. The UIDs of the events the user already
// imported (UID_ICS), read once per import.
QSet<QString> uidsImportados(data::Connection& conexao, int codUsu);
// An event of another calendar as one appointment of the user, with its UID. Returns CODIGO_N.
qint64 incluirDoCalendario(
    data::Connection& conexao, const NovoCompromisso& c, const QString& uid, int usuarioAtual, const QString& nome);
// The user's appointments from de to ate, in date and time order, with their
// UID_ICS, for the calendar export.
void abrirDoPeriodo(data::DataSet& ds, int codUsu, const QDate& de, const QDate& ate);

} // namespace appointments
