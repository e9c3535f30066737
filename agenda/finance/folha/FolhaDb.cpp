/*
 * Reads and writes employees, payment periods and their payments through a data::Connection,
 * mapping rows of FUNCIONARIOS, PAGTO_FUNC and PAGTO_FUNC_DET to Funcionario, PeriodoFolha and
 * PagamentoFolha. Anonymous helpers convert rows and nullable dates and do the raw period and
 * payment inserts. The public FolhaDb functions call those helpers, and they wrap multi-step
 * writes in a data::Transaction whose commit is reached only after every step succeeds. Every new
 * period goes through inserirPeriodo, which first asks periodoAberto and refuses a second open
 * period. Adding a payment rechecks inside its transaction that the period's STATUSMOV is still
 * ABERTA.
 */
#include "FolhaDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"
#include "platform/BrFormat.h"

namespace agenda {

namespace {

// An invalid date becomes a null QVariant that still has the QDate type, so optional date columns
// such as birth, admission or payment date are bound as null rather than as an invalid date.
QVariant dataOuNulo(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// A NULL column yields an invalid QDate, the same value that dataOuNulo turns back into a null on
// write. The isNull check comes first, so asDate is never asked to read a NULL field.
QDate lerData(const data::DataSet& ds, const QString& campo)
{
    return ds.isNull(campo) ? QDate() : ds.asDate(campo);
}

// Maps the current row of an already opened DataSet, so the caller must position it first with
// first or next. Nullable dates go through lerData and come back invalid when empty.
Funcionario lerFuncionario(const data::DataSet& ds)
{
    Funcionario f;
    f.codigo = ds.value(QStringLiteral("CODIGO_FUN")).toLongLong();
    f.nome = ds.asString(QStringLiteral("NOME_FUN"));
    f.endereco = ds.asString(QStringLiteral("END_FUN"));
    f.bairro = ds.asString(QStringLiteral("BAIRRO_FUN"));
    f.complemento = ds.asString(QStringLiteral("COMPL_FUN"));
    f.cidade = ds.asString(QStringLiteral("CIDADE_FUN"));
    f.uf = ds.asString(QStringLiteral("ESTADO_FUN"));
    f.estadoCivil = ds.asString(QStringLiteral("EST_CIVIL_FUN"));
    f.nascimento = lerData(ds, QStringLiteral("DATANAS_FUN"));
    f.cep = ds.asString(QStringLiteral("CEP_FUN"));
    f.cpf = ds.asString(QStringLiteral("CPF_FUN"));
    f.rg = ds.asString(QStringLiteral("RG_FUN"));
    f.carteira = ds.asString(QStringLiteral("N_CART_TRAB_FUN"));
    f.fone1 = ds.asString(QStringLiteral("FONE1_FUN"));
    f.fone2 = ds.asString(QStringLiteral("FONE2_FUN"));
    f.admissao = lerData(ds, QStringLiteral("DATA_ADM_FUN"));
    f.demissao = lerData(ds, QStringLiteral("DATA_DEM_FUN"));
    f.cargo = ds.asString(QStringLiteral("CARGO_FUN"));
    f.salario = ds.asMoney(QStringLiteral("SALARIO_FUN"));
    f.email = ds.asString(QStringLiteral("E_MAIL_FUN"));
    return f;
}

// STATUSMOV is trimmed because callers compare it with RegrasFolha::aberta() and fechada().
// Trailing padding in the column would otherwise make a value like "ABERTA  " fail the comparison.
PeriodoFolha lerPeriodo(const data::DataSet& ds)
{
    PeriodoFolha p;
    p.codigo = ds.value(QStringLiteral("AUTCOD_PG")).toLongLong();
    p.funcionario = ds.value(QStringLiteral("CODFUNC")).toLongLong();
    p.status = ds.asString(QStringLiteral("STATUSMOV")).trimmed();
    p.inicio = lerData(ds, QStringLiteral("DATAINICIO"));
    p.fechamento = lerData(ds, QStringLiteral("DATAFECHA"));
    return p;
}

// Inserts a new ABERTA period starting on hoje and returns its generated AUTCOD_PG. When
// periodoAberto finds an open period, it throws DbError, and the message ends with that period's
// start date. Callers run this inside their own transaction, so the check and the insert commit
// together.
qint64 inserirPeriodo(data::Connection& con, qint64 funcionario, const QDate& hoje)
{
    if (auto aberto = FolhaDb::periodoAberto(con, funcionario))
        throw data::DbError(
            RegrasFolha::textoJaAberto() + br::formatDate(QStringLiteral("dd/mm/yyyy"), aberto->inicio));
    con.execute(QStringLiteral("INSERT INTO PAGTO_FUNC (CODFUNC, STATUSMOV, DATAINICIO) VALUES (:F, :S, :D)"),
        { { QStringLiteral("F"), funcionario }, { QStringLiteral("S"), RegrasFolha::aberta() },
            { QStringLiteral("D"), hoje } });
    // The id is read right after the insert on the same connection, before any other statement
    // runs.
    return con.lastInsertId();
}

// The description is cut to 60 characters before binding. Period and employee codes are taken from
// p as given, so callers must set both before calling.
qint64 inserirPagamento(data::Connection& con, const PagamentoFolha& p)
{
    con.execute(QStringLiteral("INSERT INTO PAGTO_FUNC_DET (CODPG_PGD, CODFUNC_PGD, DATAMOV, DESCRICAO, VALOR) "
                               "VALUES (:P, :F, :D, :DESCR, :V)"),
        { { QStringLiteral("P"), p.periodo }, { QStringLiteral("F"), p.funcionario },
            { QStringLiteral("D"), dataOuNulo(p.data) }, { QStringLiteral("DESCR"), p.descricao.left(60) },
            { QStringLiteral("V"), QVariant::fromValue(p.valor) } });
    return con.lastInsertId();
}

} // namespace

namespace FolhaDb {

QList<Funcionario> funcionarios(data::Connection& con, const QString& prefixo)
{
    // LIKE wildcards are stripped from the prefix so that it matches literally as the start of a
    // name. For example, "Ana_%" becomes "Ana", which is then bound as "Ana%". An empty prefix
    // becomes "%" and lists every employee, ordered by code.
    QString p = prefixo;
    p.remove(QLatin1Char('%')).remove(QLatin1Char('_'));
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT * FROM FUNCIONARIOS WHERE NOME_FUN LIKE :P ORDER BY CODIGO_FUN"));
    ds.setParam(QStringLiteral("P"), p + QLatin1Char('%'));
    ds.open();
    QList<Funcionario> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.append(lerFuncionario(ds));
    return r;
}

std::optional<Funcionario> funcionario(data::Connection& con, qint64 codigo)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT * FROM FUNCIONARIOS WHERE CODIGO_FUN=:C"));
    ds.setParam(QStringLiteral("C"), codigo);
    ds.open();
    // No row means that code does not exist, for example because it was deleted elsewhere, and the
    // caller gets nullopt instead of an exception.
    if (ds.isEmpty())
        return std::nullopt;
    ds.first();
    return lerFuncionario(ds);
}

// Inserts when f.codigo is 0 and returns the new code. Otherwise it updates that row and returns
// f.codigo unchanged.
qint64 gravarFuncionario(data::Connection& con, const Funcionario& f, bool comSalario)
{
    // One parameter map serves both statements, with every text cut to its column width; the
    // insert does not use C. With comSalario false, SAL holds a default Money, so a new employee
    // is inserted with no salary.
    data::Params p { { QStringLiteral("C"), f.codigo }, { QStringLiteral("NOME"), f.nome.left(50) },
        { QStringLiteral("END"), f.endereco.left(50) }, { QStringLiteral("BAIRRO"), f.bairro.left(50) },
        { QStringLiteral("COMPL"), f.complemento.left(50) }, { QStringLiteral("CIDADE"), f.cidade.left(50) },
        { QStringLiteral("UF"), f.uf.left(50) }, { QStringLiteral("CIVIL"), f.estadoCivil.left(25) },
        { QStringLiteral("NASC"), dataOuNulo(f.nascimento) }, { QStringLiteral("CEP"), f.cep.left(12) },
        { QStringLiteral("CPF"), f.cpf.left(15) }, { QStringLiteral("RG"), f.rg.left(20) },
        { QStringLiteral("CART"), f.carteira.left(25) }, { QStringLiteral("F1"), f.fone1.left(15) },
        { QStringLiteral("F2"), f.fone2.left(15) }, { QStringLiteral("ADM"), dataOuNulo(f.admissao) },
        { QStringLiteral("DEM"), dataOuNulo(f.demissao) }, { QStringLiteral("CARGO"), f.cargo.left(255) },
        { QStringLiteral("SAL"), QVariant::fromValue(comSalario ? f.salario : platform::Money {}) },
        { QStringLiteral("EMAIL"), f.email.left(150) } };
    if (f.codigo == 0) {
        con.execute(QStringLiteral("INSERT INTO FUNCIONARIOS (NOME_FUN, END_FUN, BAIRRO_FUN, COMPL_FUN, CIDADE_FUN, "
                                   "ESTADO_FUN, EST_CIVIL_FUN, DATANAS_FUN, CEP_FUN, CPF_FUN, RG_FUN, N_CART_TRAB_FUN, "
                                   "FONE1_FUN, FONE2_FUN, DATA_ADM_FUN, DATA_DEM_FUN, CARGO_FUN, SALARIO_FUN, "
                                   "E_MAIL_FUN) VALUES (:NOME, :END, :BAIRRO, :COMPL, :CIDADE, :UF, :CIVIL, :NASC, "
                                   ":CEP, :CPF, :RG, :CART, :F1, :F2, :ADM, :DEM, :CARGO, :SAL, :EMAIL)"),
            p);
        return con.lastInsertId();
    }
    // Without comSalario, both the SAL parameter and the SALARIO_FUN assignment (the %1 below) are
    // dropped, so the update leaves the stored salary as it was.
    if (!comSalario)
        p.remove(QStringLiteral("SAL"));
    const int n = con.execute(
        QStringLiteral("UPDATE FUNCIONARIOS SET NOME_FUN=:NOME, END_FUN=:END, BAIRRO_FUN=:BAIRRO, COMPL_FUN=:COMPL, "
                       "CIDADE_FUN=:CIDADE, ESTADO_FUN=:UF, EST_CIVIL_FUN=:CIVIL, DATANAS_FUN=:NASC, CEP_FUN=:CEP, "
                       "CPF_FUN=:CPF, RG_FUN=:RG, N_CART_TRAB_FUN=:CART, FONE1_FUN=:F1, FONE2_FUN=:F2, "
                       "DATA_ADM_FUN=:ADM, DATA_DEM_FUN=:DEM, CARGO_FUN=:CARGO, E_MAIL_FUN=:EMAIL%1 "
                       "WHERE CODIGO_FUN=:C")
            .arg(comSalario ? QStringLiteral(", SALARIO_FUN=:SAL") : QString()),
        p);
    // An update that touches zero rows means the row vanished after it was read. Throwing here
    // keeps the caller from reporting a save that never happened.
    if (n == 0)
        throw data::DbError(QStringLiteral("O funcionário não existe mais (excluído por outro usuário)."));
    return f.codigo;
}

void excluirFuncionario(data::Connection& con, qint64 codigo)
{
    con.execute(QStringLiteral("DELETE FROM FUNCIONARIOS WHERE CODIGO_FUN=:C"), { { QStringLiteral("C"), codigo } });
}

QList<PeriodoFolha> periodos(data::Connection& con, qint64 funcionario)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT * FROM PAGTO_FUNC WHERE CODFUNC=:F ORDER BY AUTCOD_PG"));
    ds.setParam(QStringLiteral("F"), funcionario);
    ds.open();
    QList<PeriodoFolha> r;
    for (ds.first(); !ds.eof(); ds.next())
        r.append(lerPeriodo(ds));
    return r;
}

// The rows are ordered by AUTCOD_PG, so if more than one ABERTA period existed for the employee,
// the oldest one is returned.
std::optional<PeriodoFolha> periodoAberto(data::Connection& con, qint64 funcionario)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT * FROM PAGTO_FUNC WHERE STATUSMOV=:S AND CODFUNC=:F ORDER BY AUTCOD_PG"));
    ds.setParam(QStringLiteral("S"), RegrasFolha::aberta());
    ds.setParam(QStringLiteral("F"), funcionario);
    ds.open();
    if (ds.isEmpty())
        return std::nullopt;
    ds.first();
    return lerPeriodo(ds);
}

// pagamento is taken by value so that its periodo and funcionario can be overwritten with the new
// period's code. If either insert throws, tx.commit is never reached.
PeriodoFolha abrirComPagamento(data::Connection& con, qint64 funcionario, const QDate& hoje, PagamentoFolha pagamento)
{
    data::Transaction tx(con);
    PeriodoFolha p;
    p.codigo = inserirPeriodo(con, funcionario, hoje);
    p.funcionario = funcionario;
    p.status = RegrasFolha::aberta();
    p.inicio = hoje;
    pagamento.periodo = p.codigo;
    pagamento.funcionario = funcionario;
    inserirPagamento(con, pagamento);
    tx.commit();
    return p;
}

// The status is read in the same transaction as the insert, so a period closed elsewhere is
// refused with the SemMovimento text. A period code that does not exist reads as an empty string,
// which differs from ABERTA and is refused the same way.
qint64 incluirPagamento(data::Connection& con, const PagamentoFolha& pagamento)
{
    data::Transaction tx(con);
    const QVariant status = con.scalar(QStringLiteral("SELECT STATUSMOV FROM PAGTO_FUNC WHERE AUTCOD_PG=:P"),
        { { QStringLiteral("P"), pagamento.periodo } });
    if (status.toString().trimmed() != RegrasFolha::aberta())
        throw data::DbError(RegrasFolha::texto(RegrasFolha::Recusa::SemMovimento));
    const qint64 n = inserirPagamento(con, pagamento);
    tx.commit();
    return n;
}

// COALESCE keeps a closing date that is already stored, so closing twice does not move DATAFECHA;
// only an empty one becomes hoje. This function opens no transaction of its own, which lets
// abrirEFechar call it inside its transaction.
void fecharPeriodo(data::Connection& con, qint64 periodo, const QDate& hoje)
{
    con.execute(QStringLiteral("UPDATE PAGTO_FUNC SET STATUSMOV=:S, DATAFECHA=COALESCE(DATAFECHA, :HOJE) "
                               "WHERE AUTCOD_PG=:P"),
        { { QStringLiteral("S"), RegrasFolha::fechada() }, { QStringLiteral("HOJE"), hoje },
            { QStringLiteral("P"), periodo } });
}

// The insert and the close share one transaction, so no ABERTA period remains if the close fails.
// The returned struct is filled in only after the commit.
PeriodoFolha abrirEFechar(data::Connection& con, qint64 funcionario, const QDate& hoje)
{
    data::Transaction tx(con);
    PeriodoFolha p;
    p.codigo = inserirPeriodo(con, funcionario, hoje);
    fecharPeriodo(con, p.codigo, hoje);
    tx.commit();
    p.funcionario = funcionario;
    p.status = RegrasFolha::fechada();
    p.inicio = hoje;
    p.fechamento = hoje;
    return p;
}

// Payments are deleted before their period, in one transaction, so no PAGTO_FUNC_DET row is left
// pointing at a removed AUTCOD_PG.
void excluirPeriodo(data::Connection& con, qint64 periodo)
{
    data::Transaction tx(con);
    const data::Params p { { QStringLiteral("P"), periodo } };
    con.execute(QStringLiteral("DELETE FROM PAGTO_FUNC_DET WHERE CODPG_PGD=:P"), p);
    con.execute(QStringLiteral("DELETE FROM PAGTO_FUNC WHERE AUTCOD_PG=:P"), p);
    tx.commit();
}

// Reuses abrirPagamentos, so the filter and the AUTCOD_PGD ordering are the same as those of the
// open DataSet given to other callers.
QList<PagamentoFolha> pagamentos(data::Connection& con, qint64 periodo)
{
    auto ds = abrirPagamentos(con, periodo);
    QList<PagamentoFolha> r;
    for (ds->first(); !ds->eof(); ds->next()) {
        PagamentoFolha p;
        p.codigo = ds->value(QStringLiteral("AUTCOD_PGD")).toLongLong();
        p.periodo = ds->value(QStringLiteral("CODPG_PGD")).toLongLong();
        p.funcionario = ds->value(QStringLiteral("CODFUNC_PGD")).toLongLong();
        p.data = lerData(*ds, QStringLiteral("DATAMOV"));
        p.descricao = ds->asString(QStringLiteral("DESCRICAO"));
        p.valor = ds->asMoney(QStringLiteral("VALOR"));
        r.append(p);
    }
    return r;
}

// Returns the DataSet already opened on the period's payments, and the caller owns it through the
// unique_ptr.
std::unique_ptr<data::DataSet> abrirPagamentos(data::Connection& con, qint64 periodo)
{
    auto ds = std::make_unique<data::DataSet>(con);
    ds->setSql(QStringLiteral("SELECT * FROM PAGTO_FUNC_DET WHERE CODPG_PGD=:AUTCOD_PG ORDER BY AUTCOD_PGD"));
    ds->setParam(QStringLiteral("AUTCOD_PG"), periodo);
    ds->open();
    return ds;
}

// A delete that touches zero rows means the payment was already gone, and this is reported as an
// error rather than ignored.
void excluirPagamento(data::Connection& con, qint64 pagamento)
{
    if (con.execute(
            QStringLiteral("DELETE FROM PAGTO_FUNC_DET WHERE AUTCOD_PGD=:P"), { { QStringLiteral("P"), pagamento } })
        == 0)
        throw data::DbError(QStringLiteral("O pagamento não existe mais."));
}

// Adds up the values returned by pagamentos for the period. A period with no payments yields the
// default Money, which totais also uses as zero.
platform::Money somaPagamentos(data::Connection& con, qint64 periodo)
{
    platform::Money s;
    for (const PagamentoFolha& p : pagamentos(con, periodo))
        s += p.valor;
    return s;
}

} // namespace FolhaDb

} // namespace agenda
