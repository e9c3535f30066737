/*
 * Reads and writes receivable installments (table RECEBER) as Parcela values. All reads share one
 * column list and go through ler and lerLinha, which bind named parameters and map each row.
 * gravarParcelas inserts an installment series under one order number inside a transaction. baixar
 * records a payment and its cash entry together in one transaction. alterar hands the values as
 * read and the new values to data::updateRow. The queries select a contact's installments, a
 * user's installments over a period, or the open installments of one order.
 */
#include "ReceberDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/finance/caixa/CaixaDb.h"

namespace agenda {

namespace {

// Every query selects these columns under alias R, and lerLinha reads them by name, so a column
// added here must also be read there.
const QString kColunas = QStringLiteral("R.AUTOCOD_REC, R.COD_CONTATO, R.COD_USU, R.DESCR_REC, R.VLR_REC, R.NPAR_REC, "
                                        "R.VENC_REC, R.MEIO_REC, R.NUMPED_REC, R.DESC_REC, R.JUROS_REC, "
                                        "R.DATAPAG_REC, R.TOTAL_RECEBIDO");

// When DATAPAG_REC or TOTAL_RECEBIDO is NULL, the Parcela keeps its default. NOMEAG is read only
// when the query joins FONES, as geral does.
Parcela lerLinha(const data::DataSet& ds)
{
    Parcela p;
    p.codigo = ds.value(QStringLiteral("AUTOCOD_REC")).toLongLong();
    p.contato = ds.asInteger(QStringLiteral("COD_CONTATO"));
    p.usuario = ds.asInteger(QStringLiteral("COD_USU"));
    p.descricao = ds.asString(QStringLiteral("DESCR_REC"));
    p.valor = ds.asMoney(QStringLiteral("VLR_REC"));
    p.numero = ds.asString(QStringLiteral("NPAR_REC")).trimmed();
    p.vencimento = ds.asDate(QStringLiteral("VENC_REC"));
    p.meio = ds.asString(QStringLiteral("MEIO_REC"));
    p.pedido = ds.asString(QStringLiteral("NUMPED_REC"));
    p.desconto = ds.asMoney(QStringLiteral("DESC_REC"));
    p.juros = ds.asMoney(QStringLiteral("JUROS_REC"));
    if (!ds.isNull(QStringLiteral("DATAPAG_REC")))
        p.pagamento = ds.asDate(QStringLiteral("DATAPAG_REC"));
    if (!ds.isNull(QStringLiteral("TOTAL_RECEBIDO")))
        p.recebido = ds.asMoney(QStringLiteral("TOTAL_RECEBIDO"));
    if (ds.hasField(QStringLiteral("NOMEAG")))
        p.nomeContato = ds.asString(QStringLiteral("NOMEAG"));
    return p;
}

// Every entry of params is bound by name before the query opens; a query with no rows gives an
// empty list.
QList<Parcela> ler(data::Connection& con, const QString& sql, const data::Params& params)
{
    data::DataSet ds(con);
    ds.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QList<Parcela> linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas.append(lerLinha(ds));
    return linhas;
}

// Trims first, then cuts: "  ABCD " with size 2 gives "AB".
QString cortar(const QString& texto, int tamanho)
{
    return texto.trimmed().left(tamanho);
}

// Description is cut to 200 characters and payment method and order to 20; the installment number
// is written as given. The payment date and amount received are not set here.
void inserir(data::Connection& con, const Parcela& p)
{
    con.execute(
        QStringLiteral("INSERT INTO RECEBER (COD_CONTATO, COD_USU, DESCR_REC, VLR_REC, NPAR_REC, VENC_REC, "
                       "MEIO_REC, NUMPED_REC) VALUES (:CONTATO, :USU, :DESCR, :VLR, :NPAR, :VENC, :MEIO, :PED)"),
        { { QStringLiteral("CONTATO"), p.contato }, { QStringLiteral("USU"), p.usuario },
            { QStringLiteral("DESCR"), cortar(p.descricao, 200) },
            { QStringLiteral("VLR"), QVariant::fromValue(p.valor) }, { QStringLiteral("NPAR"), p.numero },
            { QStringLiteral("VENC"), p.vencimento }, { QStringLiteral("MEIO"), cortar(p.meio, 20) },
            { QStringLiteral("PED"), cortar(p.pedido, 20) } });
}

} // namespace

namespace ReceberDb {

QString gravarParcelas(data::Connection& con, const NovaVenda& v)
{
    // Both checks run before the transaction opens, and each failure is thrown as DbError.
    if (v.parcelas < 1 || v.parcelas > RegrasReceber::kMaxParcelas)
        throw data::DbError(RegrasReceber::textoQuantidadeInvalida.toString());
    if (!v.primeiroVencimento.isValid())
        throw data::DbError(QStringLiteral("Informe o vencimento da primeira parcela."));
    // The number and the rows in one transaction: no other copy can take the
    // same order number before these rows are in.
    data::Transaction tx(con);
    QString pedido = v.pedido.trimmed();
    if (pedido.isEmpty())
        pedido = QString::number(data::proximoNumero(con, QStringLiteral("RECEBER"), QStringLiteral("AUTOCOD_REC")));
    // One row per due date, numbered "1" to "n", each with the full v.valor and the same order
    // number. For example, 3 installments give NPAR_REC "1", "2" and "3".
    const QList<QDate> datas = RegrasReceber::vencimentos(v.primeiroVencimento, v.parcelas);
    for (int i = 0; i < datas.size(); ++i) {
        Parcela p;
        p.contato = v.contato;
        p.usuario = v.usuario;
        p.descricao = v.descricao;
        p.valor = v.valor;
        p.numero = QString::number(i + 1);
        p.vencimento = datas.at(i);
        p.meio = v.meio;
        p.pedido = pedido;
        inserir(con, p);
    }
    // Commit is reached only after every insert has succeeded. The order number used, whether
    // typed or generated, is returned.
    tx.commit();
    return pedido;
}

void alterar(data::Connection& con, const Parcela& lida, const Parcela& p)
{
    // Values from lida are passed uncut, as they were read, while those from p are trimmed and cut
    // to the column sizes before they are written.
    const auto colunas = [](const Parcela& x, bool gravar) {
        const auto texto = [&](const QString& t, int tamanho) { return gravar ? cortar(t, tamanho) : t; };
        return data::RowValues { { QStringLiteral("COD_CONTATO"), x.contato }, { QStringLiteral("COD_USU"), x.usuario },
            { QStringLiteral("DESCR_REC"), texto(x.descricao, 200) },
            { QStringLiteral("VLR_REC"), QVariant::fromValue(x.valor) },
            { QStringLiteral("NPAR_REC"), texto(x.numero, RegrasReceber::kTamanhoNumeroParcela) },
            { QStringLiteral("VENC_REC"), x.vencimento }, { QStringLiteral("MEIO_REC"), texto(x.meio, 20) },
            { QStringLiteral("NUMPED_REC"), texto(x.pedido, 20) } };
    };
    data::updateRow(con,
        { QStringLiteral("RECEBER"), { { QStringLiteral("AUTOCOD_REC"), p.codigo } }, colunas(lida, false),
            colunas(p, true), rotulos(), QStringLiteral("A parcela não existe mais (excluída por outro usuário).") });
}

// Screen names for the columns, keyed by column name, which updateRow receives for its messages.
data::FieldLabels rotulos()
{
    return { { QStringLiteral("COD_CONTATO"), QStringLiteral("Contato") },
        { QStringLiteral("COD_USU"), QStringLiteral("Usuário") },
        { QStringLiteral("DESCR_REC"), QStringLiteral("Descrição do Lançamento") },
        { QStringLiteral("VLR_REC"), QStringLiteral("Valor cada Parcela") },
        { QStringLiteral("NPAR_REC"), QStringLiteral("Nº PARC") },
        { QStringLiteral("VENC_REC"), QStringLiteral("Vencimento") },
        { QStringLiteral("MEIO_REC"), QStringLiteral("MEIO DE PAGTO") },
        { QStringLiteral("NUMPED_REC"), QStringLiteral("Nº PEDIDO") } };
}

void baixar(data::Connection& con, const Baixa& b)
{
    // The installment is reread inside the transaction, so a deletion or payment by another user
    // since the screen loaded is refused before anything is written.
    data::Transaction tx(con);
    const std::optional<Parcela> p = porCodigo(con, b.codigo);
    if (!p)
        throw data::DbError(QStringLiteral("A parcela não existe mais (excluída por outro usuário)."));
    if (p->paga())
        throw data::DbError(QStringLiteral("A parcela já foi baixada por outro usuário."));
    con.execute(QStringLiteral("UPDATE RECEBER SET DESC_REC=:DESC, JUROS_REC=:JUROS, TOTAL_RECEBIDO=:PAGO, "
                               "DATAPAG_REC=:DATA WHERE AUTOCOD_REC=:COD"),
        { { QStringLiteral("DESC"), QVariant::fromValue(b.desconto) },
            { QStringLiteral("JUROS"), QVariant::fromValue(b.juros) },
            { QStringLiteral("PAGO"), QVariant::fromValue(b.pago) }, { QStringLiteral("DATA"), b.dataPagamento },
            { QStringLiteral("COD"), b.codigo } });
    // The cash credit is in the same transaction as the update, so either both are stored or
    // neither is. It is dated b.hoje, which may differ from the payment date written above, and
    // its value is b.pago.
    LancamentoCaixa l;
    l.data = b.hoje;
    l.descricao = RegrasReceber::descricaoCaixa(p->numero, p->pedido, b.nomeContato);
    l.valor = b.pago;
    l.especie = QStringLiteral("Dinheiro");
    l.tipo = QStringLiteral("C");
    l.codOper = b.operador;
    l.docOrig = CaixaDb::docLancamento();
    CaixaDb::lancar(con, l);
    tx.commit();
}

qint64 gravarResto(data::Connection& con, const Parcela& liquidada, const QString& numero, platform::Money valor,
    const QDate& vencimento, int usuario)
{
    // The number must be 1 to kTamanhoNumeroParcela characters long. inserir does not cut
    // NPAR_REC, so this check is the only length limit on it.
    if (numero.isEmpty() || numero.size() > RegrasReceber::kTamanhoNumeroParcela)
        throw data::DbError(RegrasReceber::textoRestoLongo.toString());
    // The new open row copies the contact, payment method and order of the settled installment,
    // takes the given user, and gets a description built from the settled installment's number. No
    // transaction is opened here.
    Parcela p;
    p.contato = liquidada.contato;
    p.usuario = usuario;
    p.descricao = RegrasReceber::descricaoResto(liquidada.numero);
    p.valor = valor;
    p.numero = numero;
    p.vencimento = vencimento;
    p.meio = liquidada.meio;
    p.pedido = liquidada.pedido;
    inserir(con, p);
    return con.lastInsertId();
}

void retirarBaixa(data::Connection& con, qint64 codigo)
{
    // Clears only the payment date and total. DESC_REC, JUROS_REC and any cash entry written by
    // baixar stay as they are.
    con.execute(QStringLiteral("UPDATE RECEBER SET DATAPAG_REC=NULL, TOTAL_RECEBIDO=NULL WHERE AUTOCOD_REC=:COD"),
        { { QStringLiteral("COD"), codigo } });
}

void excluir(data::Connection& con, qint64 codigo)
{
    con.execute(QStringLiteral("DELETE FROM RECEBER WHERE AUTOCOD_REC=:COD"), { { QStringLiteral("COD"), codigo } });
}

std::optional<Parcela> porCodigo(data::Connection& con, qint64 codigo)
{
    const QList<Parcela> l
        = ler(con, QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM RECEBER R WHERE R.AUTOCOD_REC=:COD"),
            { { QStringLiteral("COD"), codigo } });
    // nullopt when no row has this code.
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

QList<Parcela> doContato(
    data::Connection& con, int contato, int usuario, RegrasReceber::Filtro filtro, const QDate& hoje)
{
    QString condicao;
    data::Params p { { QStringLiteral("CONTATO"), contato }, { QStringLiteral("USU"), usuario } };
    switch (filtro) {
    case RegrasReceber::Filtro::AVencerVencidas:
        condicao = QStringLiteral(" AND R.DATAPAG_REC IS NULL");
        break;
    case RegrasReceber::Filtro::Recebidas:
        condicao = QStringLiteral(" AND R.DATAPAG_REC IS NOT NULL");
        break;
    case RegrasReceber::Filtro::EmAtraso:
        // Late means unpaid with a due date strictly before hoje; an installment due today is not
        // included.
        condicao = QStringLiteral(" AND R.DATAPAG_REC IS NULL AND R.VENC_REC<:HOJE");
        p.insert(QStringLiteral("HOJE"), hoje);
        break;
    case RegrasReceber::Filtro::TodaMovimentacao:
        break;
    }
    return ler(con,
        QStringLiteral("SELECT ") + kColunas
            + QStringLiteral(" FROM RECEBER R WHERE R.COD_CONTATO=:CONTATO AND R.COD_USU=:USU") + condicao
            + QStringLiteral(" ORDER BY R.VENC_REC, R.AUTOCOD_REC"),
        p);
}

QList<Parcela> geral(
    data::Connection& con, int usuario, RegrasReceber::FiltroGeral filtro, const QDate& de, const QDate& ate)
{
    QString condicao;
    switch (filtro) {
    case RegrasReceber::FiltroGeral::TodaMovimentacao:
        // Bounds are inclusive. A row counts when either its due date or its payment date falls in
        // the period.
        condicao = QStringLiteral(" AND ((R.VENC_REC>=:DE AND R.VENC_REC<=:ATE) OR (R.DATAPAG_REC>=:DE AND "
                                  "R.DATAPAG_REC<=:ATE))");
        break;
    case RegrasReceber::FiltroGeral::Recebidas:
        // TOTAL_RECEBIDO>0 leaves out installments settled with a zero amount.
        condicao = QStringLiteral(" AND R.DATAPAG_REC>=:DE AND R.DATAPAG_REC<=:ATE AND R.TOTAL_RECEBIDO>0");
        break;
    case RegrasReceber::FiltroGeral::AReceber:
        condicao = QStringLiteral(" AND R.VENC_REC>=:DE AND R.VENC_REC<=:ATE AND R.DATAPAG_REC IS NULL");
        break;
    }
    // The INNER JOIN drops rows whose COD_CONTATO has no row in FONES.
    return ler(con,
        QStringLiteral("SELECT ") + kColunas
            + QStringLiteral(", F.NOMEAG FROM RECEBER R INNER JOIN FONES F ON R.COD_CONTATO=F.AUTOCOD "
                             "WHERE R.COD_USU=:USU")
            + condicao + QStringLiteral(" ORDER BY R.VENC_REC, R.AUTOCOD_REC"),
        { { QStringLiteral("USU"), usuario }, { QStringLiteral("DE"), de }, { QStringLiteral("ATE"), ate } });
}

QList<Parcela> abertasDoPedido(data::Connection& con, int contato, int usuario, const QString& pedido)
{
    return ler(con,
        QStringLiteral("SELECT ") + kColunas
            + QStringLiteral(" FROM RECEBER R WHERE R.DATAPAG_REC IS NULL AND R.COD_CONTATO=:CONTATO AND "
                             "R.COD_USU=:USU AND R.NUMPED_REC=:PED ORDER BY R.VENC_REC, R.AUTOCOD_REC"),
        { { QStringLiteral("CONTATO"), contato }, { QStringLiteral("USU"), usuario },
            { QStringLiteral("PED"), pedido.trimmed() } });
}

QList<ContatoReceber> pesquisarContatos(
    data::Connection& con, int usuario, const QString& coluna, const QString& inicio)
{
    data::DataSet ds(con);
    // Loads every contact of the user plus those with COMPART='S', then filters in code by prefix.
    ds.setSql(QStringLiteral("SELECT AUTOCOD, NOMEAG, COD_USU, CIDADE, UF, FONE1, COMPART FROM FONES "
                             "WHERE COD_USU=:USU OR COMPART='S' ORDER BY NOMEAG"));
    ds.setParam(QStringLiteral("USU"), usuario);
    ds.open();
    // The column name is matched case-insensitively: only "CIDADE" searches by city, and any other
    // value searches by name. An empty inicio keeps all contacts.
    const bool porCidade = coluna.compare(QLatin1String("CIDADE"), Qt::CaseInsensitive) == 0;
    QList<ContatoReceber> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        ContatoReceber c;
        c.codigo = ds.asInteger(QStringLiteral("AUTOCOD"));
        c.nome = ds.asString(QStringLiteral("NOMEAG"));
        c.cidade = ds.asString(QStringLiteral("CIDADE"));
        c.uf = ds.asString(QStringLiteral("UF"));
        c.fone = ds.asString(QStringLiteral("FONE1"));
        // Compared here, not with LIKE, so that "%" or "_" typed stay plain text.
        if (!inicio.isEmpty() && !(porCidade ? c.cidade : c.nome).startsWith(inicio, Qt::CaseInsensitive))
            continue;
        lista.append(c);
    }
    return lista;
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    // Removes every installment of the user, whatever its contact or state.
    con.execute(QStringLiteral("DELETE FROM RECEBER WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace ReceberDb

} // namespace agenda
