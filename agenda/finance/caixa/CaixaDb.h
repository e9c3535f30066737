#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/RowUpdate.h"
#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace data {
class DataSet;
}

namespace agenda {

// One movement of the cash book (a row of CAIXA).
struct LancamentoCaixa
{
    qint64 seq = 0; // SEQ, given by the database
    QDate data; // DT_CAIXA
    QString descricao; // DESCRICAO (the column holds 100 characters; longer texts are cut)
    platform::Money valor; // VALOR
    QString especie = QStringLiteral("Dinheiro"); // ESPECIE
    QString tipo = QStringLiteral("C"); // TIPO: "C" credit, "D" debit
    int codOper = 0; // COD_OPER: the user who wrote or last changed the row
    QString docOrig = QStringLiteral("L"); // DOC_ORIG: "L" typed or settled, "SLD_ANT" carried balance

    bool saldoAnterior() const { return docOrig == QLatin1String("SLD_ANT"); }
};

struct TotaisCaixa
{
    platform::Money creditos;
    platform::Money debitos;
    platform::Money saldo() const { return creditos - debitos; }
};

// What carrying the balance into a day did.
struct SaldoAnteriorResultado
{
    enum class Acao { SemMovimento, SaldoZero, Incluido, Atualizado };
    Acao acao = Acao::SemMovimento;
    QDate diaAnterior; // the latest earlier day with movements
    platform::Money saldo; // that day's balance
};

// The only code that writes the table CAIXA. Other features (the settlement
// of receivables) add their rows through lancar(). Nothing here opens a
// transaction except incluirSaldoAnterior(), so lancar() joins the caller's
// data::Transaction:
//
//     data::Transaction tx(con);
//     ... the settlement's own writes ...
//     LancamentoCaixa l;
//     l.data = hoje; l.descricao = "RECEBIMENTO ..."; l.valor = recebido;
//     l.tipo = "C"; l.especie = "Dinheiro"; l.codOper = usuario;
//     CaixaDb::lancar(con, l);
//     tx.commit();
//
// Every function throws data::DbError.
namespace CaixaDb {

inline QString docSaldoAnterior()
{
    return QStringLiteral("SLD_ANT");
}
inline QString docLancamento()
{
    return QStringLiteral("L");
}
inline QString especiePermuta()
{
    return QStringLiteral("Permuta");
}

// Adds a movement (seq is ignored); returns its SEQ.
qint64 lancar(data::Connection& con, const LancamentoCaixa& lancamento);

// Rewrites the movement lancamento.seq with its day, description, amount,
// kind, type and operator. The row's origin (DOC_ORIG) is kept as stored: a
// carried balance changed or moved stays a carried balance, and is refused
// (DbError with textoSaldoDuplicado()) on a day that has a carried balance already.
// `lido` is the movement as the window read it: only the fields changed are
// written (with COD_OPER), and only while they still hold what was read;
// data::ConflictError (fields named by rotulos()) or data::RowDeleted
// otherwise, with nothing written.
void alterar(data::Connection& con, const LancamentoCaixa& lido, const LancamentoCaixa& lancamento);
// The window's labels of the columns a change writes.
data::FieldLabels rotulos();
QString textoSaldoDuplicado();

void excluir(data::Connection& con, qint64 seq);

// The movements of one day, in the order they were written.
QList<LancamentoCaixa> doDia(data::Connection& con, const QDate& dia);
std::optional<LancamentoCaixa> porSeq(data::Connection& con, qint64 seq);
// The day's movements as an open data set (for the spreadsheet export).
std::unique_ptr<data::DataSet> abrirDia(data::Connection& con, const QDate& dia);

// The day's credits and debits; "Permuta" rows never count.
TotaisCaixa totaisDoDia(data::Connection& con, const QDate& dia);

// The latest day before `dia` that has movements.
std::optional<QDate> ultimoDiaAntes(data::Connection& con, const QDate& dia);

// Carries into `dia` the balance of the latest earlier day with movements: one
// credit row per day with DOC_ORIG "SLD_ANT", added or rewritten. The check
// and the write are one transaction, so two users carrying at once leave one
// carried row.
SaldoAnteriorResultado incluirSaldoAnterior(data::Connection& con, const QDate& dia, int codOper);

} // namespace CaixaDb

} // namespace agenda
