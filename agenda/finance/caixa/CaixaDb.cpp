/*
 * Reads and writes the CAIXA table of the cash book. lancar inserts a row, alterar rewrites one
 * through data::updateRow against the values the window read, and excluir deletes one. doDia,
 * porSeq and abrirDia read rows with the same column list. totaisDoDia sums a day's credits and
 * debits, and incluirSaldoAnterior combines ultimoDiaAntes and totaisDoDia to write a carried
 * balance row. alterar and incluirSaldoAnterior open a data::Transaction of their own; the other
 * functions run in whatever transaction the caller holds.
 */
#include "CaixaDb.h"

#include "RegrasCaixa.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/data/Transaction.h"

namespace agenda {

namespace {

// Length the description is cut to before any write, in parametros and in alterar, so a longer
// text is stored truncated.
constexpr int kTamanhoDescricao = 100;

// Turns a scalar result into Money. Invalid or null (as a SUM over no rows returns) gives a
// default Money, and a Money variant is taken as it is. Anything else is parsed from its text, and
// text that does not parse also gives the default.
platform::Money comoDinheiro(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>();
    return platform::Money::parse(v.toString()).value_or(platform::Money {});
}

// Bind values for lancar's insert; DOC is left out because lancar chooses it.
data::Params parametros(const LancamentoCaixa& l)
{
    data::Params p;
    p.insert(QStringLiteral("DIA"), l.data);
    p.insert(QStringLiteral("DESCR"), l.descricao.left(kTamanhoDescricao));
    p.insert(QStringLiteral("VALOR"), QVariant::fromValue(l.valor));
    p.insert(QStringLiteral("ESPECIE"), l.especie);
    p.insert(QStringLiteral("TIPO"), l.tipo);
    p.insert(QStringLiteral("OPER"), l.codOper);
    return p;
}

// Maps the row ds is positioned on; each name it reads is one of kColunas.
LancamentoCaixa lerLinha(const data::DataSet& ds)
{
    LancamentoCaixa l;
    l.seq = ds.value(QStringLiteral("SEQ")).toLongLong();
    l.data = ds.asDate(QStringLiteral("DT_CAIXA"));
    l.descricao = ds.asString(QStringLiteral("DESCRICAO"));
    l.valor = ds.asMoney(QStringLiteral("VALOR"));
    l.especie = ds.asString(QStringLiteral("ESPECIE"));
    l.tipo = ds.asString(QStringLiteral("TIPO"));
    l.codOper = ds.asInteger(QStringLiteral("COD_OPER"));
    l.docOrig = ds.asString(QStringLiteral("DOC_ORIG"));
    return l;
}

// The one column list every read selects, so lerLinha always finds its columns.
const QString kColunas = QStringLiteral("SEQ, DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, DOC_ORIG, COD_OPER");

} // namespace

namespace CaixaDb {

qint64 lancar(data::Connection& con, const LancamentoCaixa& l)
{
    data::Params p = parametros(l);
    // An empty docOrig falls back to docLancamento(), so DOC_ORIG is never stored empty.
    p.insert(QStringLiteral("DOC"), l.docOrig.isEmpty() ? docLancamento() : l.docOrig);
    con.execute(QStringLiteral("INSERT INTO CAIXA (DT_CAIXA, DESCRICAO, VALOR, ESPECIE, TIPO, COD_OPER, DOC_ORIG) "
                               "VALUES (:DIA, :DESCR, :VALOR, :ESPECIE, :TIPO, :OPER, :DOC)"),
        p);
    // The new SEQ is the connection's last insert id, so nothing else may insert on con between
    // the insert and this call.
    return con.lastInsertId();
}

QString textoSaldoDuplicado()
{
    return QStringLiteral("Já existe um Saldo Anterior nesse dia. Altere ou exclua o que já existe.");
}

void alterar(data::Connection& con, const LancamentoCaixa& lido, const LancamentoCaixa& l)
{
    // The duplicate check and the update belong to one transaction, committed only after updateRow
    // returns.
    data::Transaction tx(con);
    const QVariant origem
        = con.scalar(QStringLiteral("SELECT DOC_ORIG FROM CAIXA WHERE SEQ=:SEQ"), { { QStringLiteral("SEQ"), l.seq } });
    // The origin comes from the stored row, not from l.docOrig. SEQ<>:SEQ leaves this row out, so
    // only another carried row on the new day refuses the change.
    if (origem.toString() == docSaldoAnterior()) {
        const QVariant outro = con.scalar(
            QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE DT_CAIXA=:DIA AND DOC_ORIG=:DOC AND SEQ<>:SEQ"),
            { { QStringLiteral("DIA"), l.data }, { QStringLiteral("DOC"), docSaldoAnterior() },
                { QStringLiteral("SEQ"), l.seq } });
        if (outro.toInt() > 0)
            throw data::DbError(textoSaldoDuplicado());
    }
    const auto colunas = [](const LancamentoCaixa& x) {
        return data::RowValues { { QStringLiteral("DT_CAIXA"), x.data },
            { QStringLiteral("DESCRICAO"), x.descricao.left(kTamanhoDescricao) },
            { QStringLiteral("VALOR"), QVariant::fromValue(x.valor) }, { QStringLiteral("ESPECIE"), x.especie },
            { QStringLiteral("TIPO"), x.tipo } };
    };
    // COD_OPER names who changed the row last: written with the change, never a conflict.
    data::RowValues novas = colunas(l);
    const data::RowValues lidas = colunas(lido);
    bool mudou = false;
    // Stops at the first differing column; VALOR is compared as Money, the rest with no column
    // kind.
    for (auto it = novas.cbegin(); it != novas.cend() && !mudou; ++it)
        mudou = !data::sameValue(it.value(), lidas.value(it.key()),
            it.key() == QLatin1String("VALOR") ? data::ColumnKind::Money : data::ColumnKind::Unknown);
    // COD_OPER is written only when some column changed, so saving an unchanged movement leaves
    // the last operator as stored.
    if (mudou)
        novas.insert(QStringLiteral("COD_OPER"), l.codOper);
    // Key SEQ, the read values guard the write, rotulos() names conflicting fields, and the last
    // text is the message used when the row is gone.
    data::updateRow(con,
        { QStringLiteral("CAIXA"), { { QStringLiteral("SEQ"), l.seq } }, lidas, novas, rotulos(),
            QStringLiteral("O lançamento não existe mais (excluído por outro usuário).") });
    tx.commit();
}

data::FieldLabels rotulos()
{
    return { { QStringLiteral("DT_CAIXA"), QStringLiteral("Data") },
        { QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Lançamento") },
        { QStringLiteral("VALOR"), QStringLiteral("Valor") }, { QStringLiteral("ESPECIE"), QStringLiteral("Espécie") },
        { QStringLiteral("TIPO"), QStringLiteral("Tipo") } };
}

void excluir(data::Connection& con, qint64 seq)
{
    // No origin check: a carried balance row is deleted like any other movement.
    con.execute(QStringLiteral("DELETE FROM CAIXA WHERE SEQ=:SEQ"), { { QStringLiteral("SEQ"), seq } });
}

QList<LancamentoCaixa> doDia(data::Connection& con, const QDate& dia)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM CAIXA WHERE DT_CAIXA=:DIA ORDER BY SEQ"));
    ds.setParam(QStringLiteral("DIA"), dia);
    ds.open();
    QList<LancamentoCaixa> linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas.append(lerLinha(ds));
    return linhas;
}

std::optional<LancamentoCaixa> porSeq(data::Connection& con, qint64 seq)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM CAIXA WHERE SEQ=:SEQ"));
    ds.setParam(QStringLiteral("SEQ"), seq);
    ds.open();
    // An unknown SEQ gives nullopt rather than an error.
    if (ds.isEmpty())
        return std::nullopt;
    ds.first();
    return lerLinha(ds);
}

std::unique_ptr<data::DataSet> abrirDia(data::Connection& con, const QDate& dia)
{
    // The caller owns the opened data set; it reads through con, so con must outlive it.
    auto ds = std::make_unique<data::DataSet>(con);
    ds->setSql(QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM CAIXA WHERE DT_CAIXA=:DIA ORDER BY SEQ"));
    ds->setParam(QStringLiteral("DIA"), dia);
    ds->open();
    return ds;
}

TotaisCaixa totaisDoDia(data::Connection& con, const QDate& dia)
{
    const auto soma = [&](const QString& tipo) {
        // One query per type; a day with no rows of that type sums to null, which comoDinheiro
        // turns into a default Money.
        return comoDinheiro(con.scalar(QStringLiteral("SELECT SUM(VALOR) AS TOTAL FROM CAIXA WHERE DT_CAIXA=:DIA "
                                                      "AND TIPO=:TIPO AND ESPECIE<>:PERMUTA"),
            { { QStringLiteral("DIA"), dia }, { QStringLiteral("TIPO"), tipo },
                { QStringLiteral("PERMUTA"), especiePermuta() } }));
    };
    TotaisCaixa t;
    t.creditos = soma(QStringLiteral("C"));
    t.debitos = soma(QStringLiteral("D"));
    return t;
}

std::optional<QDate> ultimoDiaAntes(data::Connection& con, const QDate& dia)
{
    data::DataSet ds(con);
    // MAX over no rows still yields one row whose ULTIMO is null, hence the null check besides
    // isEmpty.
    ds.setSql(QStringLiteral("SELECT MAX(DT_CAIXA) AS ULTIMO FROM CAIXA WHERE DT_CAIXA<:DIA"));
    ds.setParam(QStringLiteral("DIA"), dia);
    ds.open();
    if (ds.isEmpty() || ds.isNull(QStringLiteral("ULTIMO")))
        return std::nullopt;
    ds.first();
    const QDate d = ds.asDate(QStringLiteral("ULTIMO"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

SaldoAnteriorResultado incluirSaldoAnterior(data::Connection& con, const QDate& dia, int codOper)
{
    SaldoAnteriorResultado r;
    // Begun before the first read: the transaction holds the write lock, so
    // a second user's carry waits and then finds this one's row.
    data::Transaction tx(con);
    const std::optional<QDate> anterior = ultimoDiaAntes(con, dia);
    // No earlier day: acao stays SemMovimento, nothing is written and the transaction is never
    // committed.
    if (!anterior)
        return r;
    r.diaAnterior = *anterior;
    // Example: credits of 500 and debits of 320 on the earlier day give 180, carried below as a
    // credit of 180.
    r.saldo = totaisDoDia(con, *anterior).saldo();
    // A zero balance writes nothing and keeps any carried row already on `dia` as it was.
    if (r.saldo.isZero()) {
        r.acao = SaldoAnteriorResultado::Acao::SaldoZero;
        return r;
    }
    LancamentoCaixa l;
    l.data = dia;
    l.descricao = RegrasCaixa::descricaoSaldoAnterior(*anterior);
    l.valor = r.saldo;
    l.especie = QStringLiteral("Dinheiro");
    l.tipo = QStringLiteral("C");
    l.codOper = codOper;
    l.docOrig = docSaldoAnterior();
    const QVariant existente
        = con.scalar(QStringLiteral("SELECT MIN(SEQ) FROM CAIXA WHERE DT_CAIXA=:DIA AND DOC_ORIG=:DOC"),
            { { QStringLiteral("DIA"), dia }, { QStringLiteral("DOC"), docSaldoAnterior() } });
    // MIN(SEQ) picks the lowest carried row of the day; only its DESCRICAO and VALOR are
    // rewritten, so its ESPECIE, TIPO and COD_OPER stay as stored.
    if (existente.isValid() && !existente.isNull()) {
        con.execute(QStringLiteral("UPDATE CAIXA SET DESCRICAO=:DESCR, VALOR=:VALOR WHERE SEQ=:SEQ"),
            { { QStringLiteral("DESCR"), l.descricao }, { QStringLiteral("VALOR"), QVariant::fromValue(l.valor) },
                { QStringLiteral("SEQ"), existente.toLongLong() } });
        r.acao = SaldoAnteriorResultado::Acao::Atualizado;
    } else {
        lancar(con, l);
        r.acao = SaldoAnteriorResultado::Acao::Incluido;
    }
    tx.commit();
    return r;
}

} // namespace CaixaDb

} // namespace agenda
