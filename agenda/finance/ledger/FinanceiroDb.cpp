/*
 * Builds and runs the SQL for the ledger table FINANCEIRO and the two name lists, TIPODESP and
 * TIPOESP, over a data::Connection. Reads go through abrir, which binds a parameter map and opens
 * a DataSet; writes use Connection::execute with bound values. The view functions share
 * condicaoDaVisao, so the listing, the balances and the view deletion cover the same rows.
 * dadosDaLista maps a list kind to its table and column, so only fixed identifiers are spliced
 * into the SQL text. A write of more than one statement runs in a data::Transaction that is
 * committed after the last step.
 */
#include "FinanceiroDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/Transaction.h"

#include <memory>

namespace finance {

namespace {

QString p(const char* name)
{
    return QString::fromLatin1(name);
}

// A missing amount is bound as a null QVariant, so the column is stored as NULL, not zero.
QVariant dinheiro(const std::optional<platform::Money>& m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

std::optional<platform::Money> lerDinheiro(const data::DataSet& ds, const QString& campo)
{
    // NULL reads back as no value, which keeps an entry's empty side apart from a zero amount.
    if (ds.isNull(campo))
        return std::nullopt;
    return ds.asMoney(campo);
}

QString condicaoDaVisao(const Visao& v)
{
    // A view always fixes month, year and user, and a day narrows it to one DATA;
    // parametrosDaVisao must add DIA exactly when :DIA is added here.
    QString c = QStringLiteral("MES=:MES AND ANO=:ANO AND COD_USU=:USU");
    if (v.dia)
        c += QStringLiteral(" AND DATA=:DIA");
    return c;
}

std::unique_ptr<data::DataSet> abrir(data::Connection& con, const QString& sql, const data::Params& params)
{
    // Returned as an owning pointer, so the caller keeps the open DataSet alive while walking it.
    auto ds = std::make_unique<data::DataSet>(con);
    ds->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds->setParam(it.key(), it.value());
    ds->open();
    return ds;
}

platform::Money somaOuZero(const data::DataSet& ds, const QString& campo)
{
    // SUM over no non-null amounts gives NULL, which is read here as zero.
    return ds.isNull(campo) ? platform::Money() : ds.asMoney(campo);
}

struct DadosDaLista
{
    QString tabela;
    QString coluna;
};

DadosDaLista dadosDaLista(Lista l)
{
    // Any value other than Categoria maps to the species list.
    if (l == Lista::Categoria)
        return { QStringLiteral("TIPODESP"), QStringLiteral("TIPODESPESAS") };
    return { QStringLiteral("TIPOESP"), QStringLiteral("ESPECIE") };
}

QString colunaDoValor(Tipo t)
{
    return t == Tipo::Despesa ? QStringLiteral("DESPESAS") : QStringLiteral("RECEITAS");
}

data::Params parametrosDoFiltro(const FiltroConsulta& f)
{
    // The occurred flag is bound as the one-letter text stored in OCORRIDO.
    return { { p("MES"), f.mes }, { p("ANO"), f.ano }, { p("USU"), f.codUsu },
        { p("OC"), f.ocorrido ? QStringLiteral("S") : QStringLiteral("N") } };
}

} // namespace

QString sqlDaVisao(const Visao& v)
{
    return QStringLiteral("SELECT * FROM FINANCEIRO WHERE ") + condicaoDaVisao(v)
        + QStringLiteral(" ORDER BY DATA, CATEGORIA");
}

data::Params parametrosDaVisao(const Visao& v)
{
    data::Params params { { p("MES"), v.mes }, { p("ANO"), v.ano }, { p("USU"), v.codUsu } };
    // Set only when the view has a day, to match the DIA condition.
    if (v.dia)
        params.insert(p("DIA"), *v.dia);
    return params;
}

Saldos calculaSaldos(data::Connection& con, const Visao& v)
{
    // One pass grouped by OCORRIDO gives the three balances: every row counts in
    // the general one, "N" rows in the forecast and "S" rows in the occurred one.
    const auto ds = abrir(con,
        QStringLiteral("SELECT OCORRIDO, SUM(RECEITAS) AS REC, SUM(DESPESAS) AS DESP FROM FINANCEIRO WHERE ")
            + condicaoDaVisao(v) + QStringLiteral(" GROUP BY OCORRIDO"),
        parametrosDaVisao(v));
    Saldos s;
    // Example: "N" rows sum to receitas 100 and despesas 40, and "S" rows to 50 and 0. That gives
    // receitas 150 and despesas 40, previstas 100 and 40, ocorridas 50 and 0. A group whose
    // OCORRIDO is neither letter counts only in the general totals.
    for (ds->first(); !ds->eof(); ds->next()) {
        const QString oc = ds->asString(p("OCORRIDO"));
        const platform::Money rec = somaOuZero(*ds, p("REC"));
        const platform::Money desp = somaOuZero(*ds, p("DESP"));
        s.receitas += rec;
        s.despesas += desp;
        if (oc == QLatin1String("N")) {
            s.receitasPrevistas += rec;
            s.despesasPrevistas += desp;
        } else if (oc == QLatin1String("S")) {
            s.receitasOcorridas += rec;
            s.despesasOcorridas += desp;
        }
    }
    return s;
}

std::optional<RegistroFinanceiro> lerLancamento(data::Connection& con, qint64 id)
{
    const auto dsp = abrir(con, QStringLiteral("SELECT * FROM FINANCEIRO WHERE AUTOCOD_F=:ID"), { { p("ID"), id } });
    const data::DataSet& ds = *dsp;
    // No row with that key gives no value rather than a default entry.
    if (ds.isEmpty())
        return std::nullopt;
    RegistroFinanceiro r;
    // The key is taken from the argument, not read from the row.
    r.id = id;
    r.data = ds.asDate(p("DATA"));
    r.categoria = ds.asString(p("CATEGORIA"));
    r.especie = ds.asString(p("ESPECIE"));
    r.descricao = ds.asString(p("DESCRICAO"));
    r.despesas = lerDinheiro(ds, p("DESPESAS"));
    r.receitas = lerDinheiro(ds, p("RECEITAS"));
    r.ocorrido = ds.asString(p("OCORRIDO"));
    r.codUsu = ds.asInteger(p("COD_USU"));
    return r;
}

QList<qint64> incluirLancamento(data::Connection& con, int codUsu, const Lancamento& lanc, const QDate& hoje)
{
    // linhasDoLancamento expands the entry into its rows; each key is collected right after its
    // insert, so ids follow the row order.
    const QList<LinhaFinanceiro> linhas = linhasDoLancamento(lanc, hoje);
    QList<qint64> ids;
    // A series is written whole or not at all: a failure half-way would leave
    // instalments the user cannot tell apart from a complete series.
    data::Transaction tx(con);
    for (const LinhaFinanceiro& l : linhas) {
        con.execute(QStringLiteral("INSERT INTO FINANCEIRO (DATA, DIA, MES, ANO, CATEGORIA, DESCRICAO, DESPESAS, "
                                   "RECEITAS, OCORRIDO, ESPECIE, COD_USU) VALUES (:DATA, :DIA, :MES, :ANO, :CAT, "
                                   ":DESCR, :DESP, :REC, :OC, :ESP, :USU)"),
            { { p("DATA"), l.data }, { p("DIA"), l.dia }, { p("MES"), l.mes }, { p("ANO"), l.ano },
                { p("CAT"), l.categoria }, { p("DESCR"), l.descricao }, { p("DESP"), dinheiro(l.despesas) },
                { p("REC"), dinheiro(l.receitas) }, { p("OC"), l.ocorrido }, { p("ESP"), l.especie },
                { p("USU"), codUsu } });
        ids << con.lastInsertId();
    }
    // Reached only when every insert has succeeded; an exception from execute leaves before the
    // commit.
    tx.commit();
    return ids;
}

void regravarLancamento(data::Connection& con, qint64 id, const Lancamento& lanc)
{
    Lancamento um = lanc;
    // Forcing one instalment makes linhasDoLancamento give a single row, which first() takes; the
    // SET list leaves OCORRIDO and COD_USU as they are.
    um.parcelas = 1;
    const LinhaFinanceiro l = linhasDoLancamento(um, QDate()).first();
    con.execute(QStringLiteral("UPDATE FINANCEIRO SET DATA=:DATA, DIA=:DIA, MES=:MES, ANO=:ANO, CATEGORIA=:CAT, "
                               "DESCRICAO=:DESCR, DESPESAS=:DESP, RECEITAS=:REC, ESPECIE=:ESP WHERE AUTOCOD_F=:ID"),
        { { p("DATA"), l.data }, { p("DIA"), l.dia }, { p("MES"), l.mes }, { p("ANO"), l.ano },
            { p("CAT"), l.categoria }, { p("DESCR"), l.descricao }, { p("DESP"), dinheiro(l.despesas) },
            { p("REC"), dinheiro(l.receitas) }, { p("ESP"), l.especie }, { p("ID"), id } });
}

void marcarOcorrido(data::Connection& con, qint64 id, const QDate& data)
{
    // DIA, MES and ANO are recomputed from the new date, so the view filters find the row under
    // the month and year in which it occurred.
    con.execute(QStringLiteral("UPDATE FINANCEIRO SET OCORRIDO='S', DATA=:DATA, DIA=:DIA, MES=:MES, ANO=:ANO "
                               "WHERE AUTOCOD_F=:ID"),
        { { p("DATA"), data }, { p("DIA"), diaTexto(data) }, { p("MES"), nomeDoMes(data.month()) },
            { p("ANO"), anoTexto(data) }, { p("ID"), id } });
}

void tornarPrevisao(data::Connection& con, qint64 id)
{
    con.execute(QStringLiteral("UPDATE FINANCEIRO SET OCORRIDO='N' WHERE AUTOCOD_F=:ID"), { { p("ID"), id } });
}

bool trocar(data::Connection& con, qint64 id, Troca troca)
{
    // The IS NOT NULL guard stops a move from an empty side from wiping out the other side. For
    // DESPESAS 30 and RECEITAS NULL, ParaReceita gives RECEITAS 30 and DESPESAS NULL, while
    // ParaDespesa matches no row and returns false.
    const QString sql = troca == Troca::ParaReceita
        ? QStringLiteral("UPDATE FINANCEIRO SET RECEITAS=DESPESAS, DESPESAS=NULL WHERE AUTOCOD_F=:ID AND DESPESAS IS "
                         "NOT NULL")
        : QStringLiteral("UPDATE FINANCEIRO SET DESPESAS=RECEITAS, RECEITAS=NULL WHERE AUTOCOD_F=:ID AND RECEITAS IS "
                         "NOT NULL");
    return con.execute(sql, { { p("ID"), id } }) > 0;
}

void excluirLancamento(data::Connection& con, qint64 id)
{
    con.execute(QStringLiteral("DELETE FROM FINANCEIRO WHERE AUTOCOD_F=:ID"), { { p("ID"), id } });
}

int zerarVisao(data::Connection& con, const Visao& v)
{
    // Returns the count of deleted rows that execute reports.
    return con.execute(QStringLiteral("DELETE FROM FINANCEIRO WHERE ") + condicaoDaVisao(v), parametrosDaVisao(v));
}

int contasAPagar(data::Connection& con, int codUsu, const QDate& hoje)
{
    // DESPESAS>0 leaves out rows whose expense is NULL or zero.
    return con
        .scalar(QStringLiteral("SELECT COUNT(*) FROM FINANCEIRO WHERE COD_USU=:USU AND DATA=:HOJE AND OCORRIDO='N' "
                               "AND DESPESAS>0"),
            { { p("USU"), codUsu }, { p("HOJE"), hoje } })
        .toInt();
}

QStringList nomesDaLista(data::Connection& con, Lista lista)
{
    const DadosDaLista d = dadosDaLista(lista);
    // There is no ORDER BY, so the names come in whatever order the database returns.
    const auto ds = abrir(con, QStringLiteral("SELECT %1 FROM %2").arg(d.coluna, d.tabela), {});
    QStringList nomes;
    for (ds->first(); !ds->eof(); ds->next())
        nomes << ds->asString(d.coluna);
    return nomes;
}

bool existeNaLista(data::Connection& con, Lista lista, const QString& nome)
{
    const DadosDaLista d = dadosDaLista(lista);
    return con.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=:NOME").arg(d.tabela, d.coluna),
                  { { p("NOME"), nome } })
               .toInt()
        > 0;
}

void incluirNaLista(data::Connection& con, Lista lista, const QString& nome)
{
    // Species rows hold only a name, so they need no number and no transaction.
    if (lista == Lista::Especie) {
        con.execute(QStringLiteral("INSERT INTO TIPOESP (ESPECIE) VALUES (:NOME)"), { { p("NOME"), nome } });
        return;
    }
    // The transaction covers reading the next NUMERO and the insert that uses it.
    data::Transaction tx(con);
    // The sequence number was a byte: it stays within 0-255.
    const qint64 numero = std::min<qint64>(data::proximoNumero(con, QStringLiteral("TIPODESP"), p("NUMERO")), 255);
    con.execute(QStringLiteral("INSERT INTO TIPODESP (TIPODESPESAS, NUMERO) VALUES (:NOME, :NUM)"),
        { { p("NOME"), nome }, { p("NUM"), numero } });
    tx.commit();
}

void renomearNaLista(data::Connection& con, Lista lista, const QString& antigo, const QString& novo)
{
    const DadosDaLista d = dadosDaLista(lista);
    // Only the list row is renamed; FINANCEIRO entries keep the old text in their own columns.
    con.execute(QStringLiteral("UPDATE %1 SET %2=:NOVO WHERE %2=:ANTIGO").arg(d.tabela, d.coluna),
        { { p("NOVO"), novo }, { p("ANTIGO"), antigo } });
}

void excluirDaLista(data::Connection& con, Lista lista, const QString& nome)
{
    const DadosDaLista d = dadosDaLista(lista);
    con.execute(QStringLiteral("DELETE FROM %1 WHERE %2=:NOME").arg(d.tabela, d.coluna), { { p("NOME"), nome } });
}

int tamanhoDoNome(data::Connection& con, Lista lista)
{
    const DadosDaLista d = dadosDaLista(lista);
    // Falls back to 50 when the table info is missing, the column is not found or its size is not
    // positive.
    if (const data::TableInfo* info = con.tableInfo(d.tabela)) {
        const int i = info->indexOf(d.coluna);
        if (i >= 0 && info->columns.at(i).size > 0)
            return info->columns.at(i).size;
    }
    return 50;
}

QList<LinhaConsulta> consultaResumida(data::Connection& con, Agrupamento g, const FiltroConsulta& f)
{
    const QString col = colunaDoAgrupamento(g);
    const QString valor = colunaDoValor(f.tipo);
    // %2 appears twice, as the summed column and in the >0 filter, so rows with a NULL or zero
    // amount of that type are left out; groups come sorted by their value.
    const auto ds = abrir(con,
        QStringLiteral("SELECT %1, SUM(%2) AS TOTAL FROM FINANCEIRO WHERE MES=:MES AND ANO=:ANO AND COD_USU=:USU "
                       "AND %2>0 AND OCORRIDO=:OC GROUP BY %1 ORDER BY %1")
            .arg(col, valor),
        parametrosDoFiltro(f));
    QList<LinhaConsulta> linhas;
    for (ds->first(); !ds->eof(); ds->next())
        linhas << LinhaConsulta { ds->asString(col), somaOuZero(*ds, p("TOTAL")) };
    return linhas;
}

QList<LinhaConsulta> consultaDetalhada(
    data::Connection& con, Agrupamento g, const QString& valor, const FiltroConsulta& f)
{
    const QString col = colunaDoAgrupamento(g);
    const QString coluna = colunaDoValor(f.tipo);
    data::Params params = parametrosDoFiltro(f);
    // The text is bound in the form valorDoAgrupamento converts it to for the grouping column.
    params.insert(p("VALOR"), valorDoAgrupamento(g, valor));
    const auto ds = abrir(con,
        QStringLiteral("SELECT * FROM FINANCEIRO WHERE %1=:VALOR AND MES=:MES AND ANO=:ANO AND COD_USU=:USU AND %2>0 "
                       "AND OCORRIDO=:OC ORDER BY DATA, AUTOCOD_F")
            .arg(col, coluna),
        params);
    QList<LinhaConsulta> linhas;
    for (ds->first(); !ds->eof(); ds->next())
        linhas << LinhaConsulta { ds->asString(p("DESCRICAO")), somaOuZero(*ds, coluna) };
    return linhas;
}

void importarLancamento(data::Connection& con, int codUsu, const QVariantMap& colunas)
{
    QVariantMap linha = colunas;
    // COD_USU is set after the copy, so any value for it among the imported columns is replaced by
    // the given user.
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(con, QStringLiteral("INSERT INTO FINANCEIRO"), linha);
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    // Opens no transaction of its own; it runs inside whatever transaction the caller has open.
    con.execute(QStringLiteral("DELETE FROM FINANCEIRO WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace finance
