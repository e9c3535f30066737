#include "OrcamentoDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

namespace agenda {

namespace {

constexpr int kTamanhoDescricao = 100;
constexpr int kTamanhoPara = 120;
constexpr int kTamanhoPrazo = 255;

QString prefixoLike(const QString& prefixo)
{
    QString p = prefixo;
    p.replace(QLatin1Char('%'), QString()).replace(QLatin1Char('_'), QString());
    return p + QLatin1Char('%');
}

QVariant dataOuNulo(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

namespace OrcamentoDb {

std::optional<Item> item(data::Connection& con, qint64 codigo)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT CODITEM, DESCRICAO, VALOR FROM ITENS WHERE CODITEM=:COD"));
    ds.setParam(QStringLiteral("COD"), codigo);
    ds.open();
    if (ds.isEmpty())
        return std::nullopt;
    ds.first();
    return Item { ds.value(QStringLiteral("CODITEM")).toLongLong(), ds.asString(QStringLiteral("DESCRICAO")),
        ds.asMoney(QStringLiteral("VALOR")) };
}

QList<Item> itens(data::Connection& con, const QString& prefixo)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT CODITEM, DESCRICAO, VALOR FROM ITENS WHERE DESCRICAO LIKE :P ORDER BY CODITEM"));
    ds.setParam(QStringLiteral("P"), prefixoLike(prefixo));
    ds.open();
    QList<Item> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.append({ ds.value(QStringLiteral("CODITEM")).toLongLong(), ds.asString(QStringLiteral("DESCRICAO")),
            ds.asMoney(QStringLiteral("VALOR")) });
    return r;
}

qint64 gravarItem(data::Connection& con, const Item& i)
{
    const data::Params p { { QStringLiteral("D"), i.descricao.left(kTamanhoDescricao) },
        { QStringLiteral("V"), QVariant::fromValue(i.valor) }, { QStringLiteral("C"), i.codigo } };
    if (i.codigo == 0) {
        con.execute(QStringLiteral("INSERT INTO ITENS (DESCRICAO, VALOR) VALUES (:D, :V)"), p);
        return con.lastInsertId();
    }
    if (con.execute(QStringLiteral("UPDATE ITENS SET DESCRICAO=:D, VALOR=:V WHERE CODITEM=:C"), p) == 0)
        throw data::DbError(QStringLiteral("O item não existe mais (excluído por outro usuário)."));
    return i.codigo;
}

void excluirItem(data::Connection& con, qint64 codigo)
{
    con.execute(QStringLiteral("DELETE FROM ITENS WHERE CODITEM=:C"), { { QStringLiteral("C"), codigo } });
}

qint64 salvar(data::Connection& con, const Orcamento& o)
{
    data::Transaction tx(con);
    const auto pct = RegrasOrcamento::percentualMilesimos(o.percentual).value_or(0);
    data::Params p { { QStringLiteral("DATA"), dataOuNulo(o.data) },
        { QStringLiteral("PARA"), o.para.left(kTamanhoPara) },
        { QStringLiteral("TOTAL"), QVariant::fromValue(o.total()) }, { QStringLiteral("PCT"), double(pct) / 1000.0 },
        { QStringLiteral("VLR"), QVariant::fromValue(o.desconto) },
        { QStringLiteral("PRAZO"), o.prazo.left(kTamanhoPrazo) }, { QStringLiteral("VAL"), dataOuNulo(o.validade) },
        { QStringLiteral("OBS"), o.obs } };
    qint64 numero = o.numero;
    if (numero == 0) {
        numero = data::proximoNumero(con, QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORC"));
        p.insert(QStringLiteral("NUM"), numero);
        con.execute(QStringLiteral("INSERT INTO ORCAMENTO (NUM_ORC, DATA_ORC, ORCAPARA_ORC, TOTALGERAL_ORC, DESC_ORC, "
                                   "VLR_DESC_ORC, PRAZO_ORC, VALIDADE_ORC, OBS_ORC) "
                                   "VALUES (:NUM, :DATA, :PARA, :TOTAL, :PCT, :VLR, :PRAZO, :VAL, :OBS)"),
            p);
    } else {
        p.insert(QStringLiteral("NUM"), numero);
        const int n
            = con.execute(QStringLiteral("UPDATE ORCAMENTO SET DATA_ORC=:DATA, ORCAPARA_ORC=:PARA, "
                                         "TOTALGERAL_ORC=:TOTAL, DESC_ORC=:PCT, VLR_DESC_ORC=:VLR, "
                                         "PRAZO_ORC=:PRAZO, VALIDADE_ORC=:VAL, OBS_ORC=:OBS WHERE NUM_ORC=:NUM"),
                p);
        if (n == 0)
            throw data::DbError(QStringLiteral("O orçamento não existe mais (excluído por outro usuário)."));
        con.execute(QStringLiteral("DELETE FROM ORCA_DET WHERE NUMORC_IT=:NUM"), { { QStringLiteral("NUM"), numero } });
    }
    for (const LinhaOrcamento& l : o.linhas)
        con.execute(QStringLiteral("INSERT INTO ORCA_DET (NUMORC_IT, CODIGO_IT, QUT_IT, VALOR_IT, TOTAL_IT) "
                                   "VALUES (:NUM, :COD, :QT, :VALOR, :TOTAL)"),
            { { QStringLiteral("NUM"), numero }, { QStringLiteral("COD"), l.codigo },
                { QStringLiteral("QT"), l.quantidade }, { QStringLiteral("VALOR"), QVariant::fromValue(l.valor) },
                { QStringLiteral("TOTAL"), QVariant::fromValue(l.total()) } });
    tx.commit();
    return numero;
}

std::optional<Orcamento> ler(data::Connection& con, qint64 numero)
{
    data::DataSet h(con);
    h.setSql(QStringLiteral("SELECT * FROM ORCAMENTO WHERE NUM_ORC=:NUM"));
    h.setParam(QStringLiteral("NUM"), numero);
    h.open();
    if (h.isEmpty())
        return std::nullopt;
    h.first();
    Orcamento o;
    o.numero = numero;
    o.data = h.asDate(QStringLiteral("DATA_ORC"));
    o.para = h.asString(QStringLiteral("ORCAPARA_ORC"));
    o.prazo = h.asString(QStringLiteral("PRAZO_ORC"));
    o.validade = h.isNull(QStringLiteral("VALIDADE_ORC")) ? QDate() : h.asDate(QStringLiteral("VALIDADE_ORC"));
    o.obs = h.asString(QStringLiteral("OBS_ORC"));
    o.percentual = RegrasOrcamento::formatarPercentual(qRound64(h.asFloat(QStringLiteral("DESC_ORC")) * 1000.0));
    o.desconto = h.asMoney(QStringLiteral("VLR_DESC_ORC"));
    auto linhas = abrirLinhas(con, numero);
    for (linhas->first(); !linhas->eof(); linhas->next()) {
        LinhaOrcamento l;
        l.codigo = linhas->value(QStringLiteral("CODIGO_IT")).toLongLong();
        l.descricao = linhas->asString(QStringLiteral("DESCRICAO"));
        l.quantidade = linhas->asInteger(QStringLiteral("QUT_IT"));
        l.valor = linhas->asMoney(QStringLiteral("VALOR_IT"));
        o.linhas.append(l);
    }
    return o;
}

void excluir(data::Connection& con, qint64 numero)
{
    data::Transaction tx(con);
    const data::Params p { { QStringLiteral("NUM"), numero } };
    con.execute(QStringLiteral("DELETE FROM ORCA_DET WHERE NUMORC_IT=:NUM"), p);
    con.execute(QStringLiteral("DELETE FROM ORCAMENTO WHERE NUM_ORC=:NUM"), p);
    tx.commit();
}

QList<ResumoOrcamento> localizar(data::Connection& con, const QString& prefixo)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT NUM_ORC, ORCAPARA_ORC, TOTALGERAL_ORC, DATA_ORC FROM ORCAMENTO "
                             "WHERE ORCAPARA_ORC LIKE :P ORDER BY NUM_ORC"));
    ds.setParam(QStringLiteral("P"), prefixoLike(prefixo));
    ds.open();
    QList<ResumoOrcamento> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.append({ ds.value(QStringLiteral("NUM_ORC")).toLongLong(), ds.asString(QStringLiteral("ORCAPARA_ORC")),
            ds.asMoney(QStringLiteral("TOTALGERAL_ORC")), ds.asDate(QStringLiteral("DATA_ORC")) });
    return r;
}

std::unique_ptr<data::DataSet> abrirLinhas(data::Connection& con, qint64 numero)
{
    auto ds = std::make_unique<data::DataSet>(con);
    ds->setSql(
        QStringLiteral("SELECT D.CODIGO_IT, I.DESCRICAO, D.QUT_IT, D.VALOR_IT, D.TOTAL_IT FROM ORCA_DET D "
                       "LEFT JOIN ITENS I ON I.CODITEM=D.CODIGO_IT WHERE D.NUMORC_IT=:NUM ORDER BY D.AUTOCOD_IT"));
    ds->setParam(QStringLiteral("NUM"), numero);
    ds->open();
    return ds;
}

} // namespace OrcamentoDb

} // namespace agenda
