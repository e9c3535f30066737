#pragma once

#include "RegrasCompromisso.h"
#include "Repeticoes.h"

namespace data {
class Connection;
}

// COMPROMISSO through the database access component. Failures throw data::DbError.
namespace appointments {

// The open appointments of a user on a day, for the conflict test.
QList<CompromissoMarcado> lerCompromissosDoDia(data::Connection& conexao, int codUsu, const QDate& data);

// Inserts one row (see valoresDaLinha) and, for a copy given to another
// user, sets that user's SENHAS.MSG to "SIM" when it is empty. Returns CODIGO_N.
qint64 DadosDeInserir(
    data::Connection& conexao, const NovoCompromisso& c, int usuarioAtual, const QString& nomeUsuarioAtual);

// The copies of an appointment just saved, for the current user only, each
// marked with the kind. A failure leaves the copies already inserted.
// Returns the dates used, or the refusal to show.
ResultadoReplica inserirReplicas(data::Connection& conexao, const NovoCompromisso& original, TipoReplica tipo,
    int usuarioAtual, const QString& nomeUsuarioAtual);

} // namespace appointments
