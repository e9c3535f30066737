/*
 * Reads and writes the catalogue items (ITENS) and the quotations with their lines (ORCAMENTO,
 * ORCA_DET) through data::DataSet queries and parameterised statements. gravarItem and salvar
 * write a change against the row as first read, through data::updateRow and data::updateChildRows,
 * so only the fields and lines the window changed are written. Each write of a quotation runs
 * inside one data::Transaction and commits only after its last statement; an exception leaves
 * before commit(). The same column labels from rotulos() name the fields in conflict messages.
 */
#include "OrcamentoDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/data/Transaction.h"

namespace agenda {

namespace {

// Column widths used to cut texts with left() before they are written.
constexpr int kTamanhoDescricao = 100;
constexpr int kTamanhoPara = 120;
constexpr int kTamanhoPrazo = 255;

// Removes '%' and '_' so typed text cannot act as a LIKE wildcard, then appends '%'; for example
// "50%_a" becomes "50a%", and an empty prefix becomes "%", which matches every non-null value.
QString prefixoLike(const QString& prefixo)
{
    QString p = prefixo;
    p.replace(QLatin1Char('%'), QString()).replace(QLatin1Char('_'), QString());
    return p + QLatin1Char('%');
}

QVariant dataOuNulo(const QDate& d)
{
    // An invalid date becomes a null of type QDate, so the column is written as NULL and not as an
    // empty date.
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

qint64 gravarItem(data::Connection& con, const Item& lido, const Item& i)
{
    const data::Params p { { QStringLiteral("D"), i.descricao.left(kTamanhoDescricao) },
        { QStringLiteral("V"), QVariant::fromValue(i.valor) }, { QStringLiteral("C"), i.codigo } };
    // Code 0 means a new item: the database assigns CODITEM, and lastInsertId returns it.
    if (i.codigo == 0) {
        con.execute(QStringLiteral("INSERT INTO ITENS (DESCRICAO, VALOR) VALUES (:D, :V)"), p);
        return con.lastInsertId();
    }
    // The arguments are the table, the key, the values as read, the new values, the labels (here
    // the column names themselves) and the message used when the row is gone.
    data::updateRow(con,
        { QStringLiteral("ITENS"), { { QStringLiteral("CODITEM"), i.codigo } },
            { { QStringLiteral("DESCRICAO"), lido.descricao },
                { QStringLiteral("VALOR"), QVariant::fromValue(lido.valor) } },
            { { QStringLiteral("DESCRICAO"), i.descricao.left(kTamanhoDescricao) },
                { QStringLiteral("VALOR"), QVariant::fromValue(i.valor) } },
            { { QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO") },
                { QStringLiteral("VALOR"), QStringLiteral("VALOR") } },
            QStringLiteral("O item não existe mais (excluído por outro usuário).") });
    return i.codigo;
}

void excluirItem(data::Connection& con, qint64 codigo)
{
    con.execute(QStringLiteral("DELETE FROM ITENS WHERE CODITEM=:C"), { { QStringLiteral("C"), codigo } });
}

qint64 salvar(data::Connection& con, const Orcamento& lido, const Orcamento& o)
{
    const auto cabecalho = [](const Orcamento& x) {
        // A percentage that cannot be read counts as 0; a value of 12500 thousandths is stored as
        // 12.5, and ler multiplies by 1000 and rounds to get 12500 back.
        const auto pct = RegrasOrcamento::percentualMilesimos(x.percentual).value_or(0);
        return data::RowValues { { QStringLiteral("DATA_ORC"), dataOuNulo(x.data) },
            { QStringLiteral("ORCAPARA_ORC"), x.para.left(kTamanhoPara) },
            { QStringLiteral("DESC_ORC"), double(pct) / 1000.0 },
            { QStringLiteral("VLR_DESC_ORC"), QVariant::fromValue(x.desconto) },
            { QStringLiteral("PRAZO_ORC"), x.prazo.left(kTamanhoPrazo) },
            { QStringLiteral("VALIDADE_ORC"), dataOuNulo(x.validade) }, { QStringLiteral("OBS_ORC"), x.obs } };
    };
    const auto linhas = [](const Orcamento& x) {
        QList<data::RowValues> l;
        for (const LinhaOrcamento& li : x.linhas) {
            data::RowValues r { { QStringLiteral("CODIGO_IT"), li.codigo }, { QStringLiteral("QUT_IT"), li.quantidade },
                { QStringLiteral("VALOR_IT"), QVariant::fromValue(li.valor) },
                { QStringLiteral("TOTAL_IT"), QVariant::fromValue(li.total()) } };
            // Only a line already stored (chave not 0) carries its AUTOCOD_IT, so a line without
            // one does not match any stored line.
            if (li.chave != 0)
                r.insert(QStringLiteral("AUTOCOD_IT"), li.chave);
            l << r;
        }
        return l;
    };
    const QString excluido = QStringLiteral("O orçamento não existe mais (excluído por outro usuário).");
    data::Transaction tx(con);
    qint64 numero = o.numero;
    if (numero == 0) {
        // The number is taken inside the transaction just before the insert.
        numero = data::proximoNumero(con, QStringLiteral("ORCAMENTO"), QStringLiteral("NUM_ORC"));
        data::Params p { { QStringLiteral("NUM"), numero },
            { QStringLiteral("TOTAL"), QVariant::fromValue(o.total()) } };
        QStringList nomes { QStringLiteral("NUM_ORC"), QStringLiteral("TOTALGERAL_ORC") };
        QStringList marcas { QStringLiteral(":NUM"), QStringLiteral(":TOTAL") };
        const data::RowValues c = cabecalho(o);
        int i = 0;
        // Each header column is paired with a numbered placeholder in the header map's iteration
        // order, so names and values stay aligned whatever that order is.
        for (auto it = c.cbegin(); it != c.cend(); ++it, ++i) {
            nomes << it.key();
            marcas << QStringLiteral(":C%1").arg(i);
            p.insert(QStringLiteral("C%1").arg(i), it.value());
        }
        con.execute(QStringLiteral("INSERT INTO ORCAMENTO (%1) VALUES (%2)")
                        .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            p);
        // With an empty "as read" list, every line of the new quotation is written as a new row
        // under its number.
        data::updateChildRows(con,
            { QStringLiteral("ORCA_DET"), QStringLiteral("AUTOCOD_IT"), { { QStringLiteral("NUMORC_IT"), numero } }, {},
                linhas(o), rotulos(), {} });
        tx.commit();
        return numero;
    }
    // The header's fields and the lines, each against the quotation as this
    // window read it: the lines another copy added or changed stay.
    const data::Params chave { { QStringLiteral("NUM_ORC"), numero } };
    // Checks first that the quotation still exists, so a deleted one is refused with the deletion
    // message before any update.
    data::readRow(con, QStringLiteral("ORCAMENTO"), chave, { QStringLiteral("NUM_ORC") }, excluido);
    // Old and new headers go through the same cabecalho lambda, so both sides are compared in the
    // same stored form, including the cut texts and the percentage as a fraction.
    data::updateRow(con, { QStringLiteral("ORCAMENTO"), chave, cabecalho(lido), cabecalho(o), rotulos(), excluido });
    data::updateChildRows(con,
        { QStringLiteral("ORCA_DET"), QStringLiteral("AUTOCOD_IT"), { { QStringLiteral("NUMORC_IT"), numero } },
            linhas(lido), linhas(o), rotulos(), {} });
    // The total follows the lines now stored, whoever added them.
    const data::Params num { { QStringLiteral("NUM"), numero } };
    const QVariant soma = con.scalar(QStringLiteral("SELECT SUM(TOTAL_IT) FROM ORCA_DET WHERE NUMORC_IT=:NUM"), num);
    const QVariant desconto = con.scalar(QStringLiteral("SELECT VLR_DESC_ORC FROM ORCAMENTO WHERE NUM_ORC=:NUM"), num);
    const platform::Money total = (soma.isNull() ? platform::Money() : soma.value<platform::Money>())
        - (desconto.isNull() ? platform::Money() : desconto.value<platform::Money>());
    con.execute(QStringLiteral("UPDATE ORCAMENTO SET TOTALGERAL_ORC=:TOTAL WHERE NUM_ORC=:NUM"),
        { { QStringLiteral("TOTAL"), QVariant::fromValue(total) }, { QStringLiteral("NUM"), numero } });
    tx.commit();
    return numero;
}

// One label map covers the header and the line columns, so a conflict in either one is named in
// the window's words.
data::FieldLabels rotulos()
{
    return { { QStringLiteral("DATA_ORC"), QStringLiteral("Data") },
        { QStringLiteral("ORCAPARA_ORC"), QStringLiteral("ORÇAMENTO PARA") },
        { QStringLiteral("DESC_ORC"), QStringLiteral("% Desconto") },
        { QStringLiteral("VLR_DESC_ORC"), QStringLiteral("Vlr.Desconto") },
        { QStringLiteral("PRAZO_ORC"), QStringLiteral("Prazo de Entrega") },
        { QStringLiteral("VALIDADE_ORC"), QStringLiteral("Orç. Válido Até") },
        { QStringLiteral("OBS_ORC"), QStringLiteral("Observação") },
        { QStringLiteral("CODIGO_IT"), QStringLiteral("CÓDIGO do item") },
        { QStringLiteral("QUT_IT"), QStringLiteral("QTE do item") },
        { QStringLiteral("VALOR_IT"), QStringLiteral("VALOR do item") },
        { QStringLiteral("TOTAL_IT"), QStringLiteral("TOTAL do item") } };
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
    // A NULL validity becomes an invalid QDate, which dataOuNulo writes back as NULL.
    o.validade = h.isNull(QStringLiteral("VALIDADE_ORC")) ? QDate() : h.asDate(QStringLiteral("VALIDADE_ORC"));
    o.obs = h.asString(QStringLiteral("OBS_ORC"));
    o.percentual = RegrasOrcamento::formatarPercentual(qRound64(h.asFloat(QStringLiteral("DESC_ORC")) * 1000.0));
    o.desconto = h.asMoney(QStringLiteral("VLR_DESC_ORC"));
    data::DataSet linhas(con);
    // The LEFT JOIN keeps a line whose item is no longer in ITENS, with an empty description;
    // ordering by AUTOCOD_IT keeps the lines in the order they were stored.
    linhas.setSql(
        QStringLiteral("SELECT D.AUTOCOD_IT, D.CODIGO_IT, I.DESCRICAO, D.QUT_IT, D.VALOR_IT FROM ORCA_DET D "
                       "LEFT JOIN ITENS I ON I.CODITEM=D.CODIGO_IT WHERE D.NUMORC_IT=:NUM ORDER BY D.AUTOCOD_IT"));
    linhas.setParam(QStringLiteral("NUM"), numero);
    linhas.open();
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        LinhaOrcamento l;
        l.chave = linhas.value(QStringLiteral("AUTOCOD_IT")).toLongLong();
        l.codigo = linhas.value(QStringLiteral("CODIGO_IT")).toLongLong();
        l.descricao = linhas.asString(QStringLiteral("DESCRICAO"));
        l.quantidade = linhas.asInteger(QStringLiteral("QUT_IT"));
        l.valor = linhas.asMoney(QStringLiteral("VALOR_IT"));
        o.linhas.append(l);
    }
    return o;
}

void excluir(data::Connection& con, qint64 numero)
{
    data::Transaction tx(con);
    const data::Params p { { QStringLiteral("NUM"), numero } };
    // The lines are deleted before their header, and both deletes commit together.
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
    // The caller owns the open data set; unlike ler, it includes the stored TOTAL_IT instead of
    // recomputing it.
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
