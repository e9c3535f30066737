#pragma once

#include "RegrasCompromisso.h"
#include "Repeticoes.h"

#include <QSet>

namespace data {
class Connection;
class DataSet;
} // namespace data

// COMPROMISSO through the database access component. Failures throw data::DbError.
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
// user, sets that user's SENHAS.MSG to "SIM" when it is empty. Returns CODIGO_N.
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
