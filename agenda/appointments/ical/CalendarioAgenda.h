#pragma once

#include "Icalendario.h"

#include <functional>

namespace data {
class Connection;
}

// The user's appointments to and from calendar files: what the windows call.
// Reads and writes go through the appointments' owner (CompromissoDb).
namespace appointments::ical {

// The user's appointments from de to ate as calendar events. Throws data::DbError.
QList<Evento> eventosDoPeriodo(data::Connection& conexao, int codUsu, const QDate& de, const QDate& ate);
// One appointment of the user; empty when the user has none with that CODIGO_N.
QList<Evento> eventoDoCompromisso(data::Connection& conexao, int codUsu, qint64 codigo);

struct Importacao
{
    int incluidos = 0;
    int jaImportados = 0; // events imported before (same UID): not written again
    int ignorados = 0; // events that do not map to an appointment
    QStringList motivos;
    QString erro; // set when nothing was written: a damaged file or a refused write
    // The Portuguese summary shown at the end.
    QString resumo() const;
};

// Imports a calendar file into the user's appointments: recurring events
// become single appointments from de to ate; all of it is written in one
// transaction, or nothing. progresso(feitos, total) is called as rows are written.
Importacao importar(data::Connection& conexao, int codUsu, const QString& nomeUsuario, const QByteArray& ics,
    const QDate& de, const QDate& ate, const std::function<void(int, int)>& progresso = {});

// An all-day event of another calendar is reminded at this time of its day.
QTime horaDoDiaInteiro();

} // namespace appointments::ical
