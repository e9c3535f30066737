// Every list and report query of the finance, contacts and tasks owners, as the
// engine plans it: none reads the whole of a table that grows with the office
// unless its result is the whole table (listed below with the reason), and
// the lists of one thing (a contact's instalments, a user's month) search by
// it, not by a wider key that reads every row of the user.
#include "support/AgendaFixture.h"

#include "agenda/appointments/tasks/TarefasDb.h"
#include "agenda/contacts/AniversariosDb.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/StatementLog.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/caixa/reports/RelatorioCaixa.h"
#include "agenda/finance/folha/FolhaDb.h"
#include "agenda/finance/folha/reports/RelatorioFolha.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "agenda/finance/ledger/reports/RelatorioFinanceiro.h"
#include "agenda/finance/orcamento/OrcamentoDb.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/recibo/ReciboDb.h"

#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

#include <functional>

using namespace agenda;

namespace {

// Tables that grow with the office's use.
const QStringList kLarge = { "COMPROMISSO", "FONES", "RECEBER", "FINANCEIRO", "CAIXA", "ORCAMENTO", "ORCA_DET",
    "PAGTO_FUNC", "PAGTO_FUNC_DET", "RECIBO", "TAREFAS", "TAREFAS_ATIV" };

using Call = std::function<void(data::Connection&)>;

// One row in each table, written by its owner, so that every call runs all
// of its statements (a quotation's lines are read only when it exists).
// The rows are the first of their tables: their codes are 1.
void fill(data::Connection& c)
{
    // The sale is for contact 1 and user 1, the codes every call below asks for, and it asks for
    // two instalments so the contact's lists have rows to read.
    NovaVenda v;
    v.contato = 1;
    v.usuario = 1;
    v.descricao = "VENDA";
    v.valor = platform::Money::fromUnits(10);
    v.parcelas = 2;
    v.primeiroVencimento = QDate(2026, 3, 1);
    ReceberDb::gravarParcelas(c, v);
    finance::Lancamento l;
    l.descricao = "LUZ";
    l.categoria = "CASA";
    l.especie = "DINHEIRO";
    l.valor = platform::Money::fromUnits(100);
    l.data = QDate(2026, 3, 5);
    // User 1's ledger entry; the last argument is the same day as hoje in the data rows, passed
    // beside the entry's own date.
    finance::incluirLancamento(c, 1, l, QDate(2026, 3, 10));
    LancamentoCaixa cx;
    cx.data = QDate(2026, 3, 5);
    cx.descricao = "VENDA";
    cx.valor = platform::Money::fromUnits(10);
    CaixaDb::lancar(c, cx);
    Item item;
    item.descricao = "ITEM";
    item.valor = platform::Money::fromUnits(5);
    Orcamento o;
    o.data = QDate(2026, 3, 5);
    o.para = "CLIENTE";
    // The item is written first so that the key gravarItem returns can begin the quotation's line.
    o.linhas << LinhaOrcamento { OrcamentoDb::gravarItem(c, Item {}, item), {}, 2, item.valor, 0 };
    OrcamentoDb::salvar(c, Orcamento {}, o);
    Funcionario f;
    f.nome = "FULANO";
    // The employee's code returned here ties the payment and its period to that employee, whose
    // code is 1 as the table's first row.
    const qint64 funcionario = FolhaDb::gravarFuncionario(c, Funcionario {}, f);
    PagamentoFolha pg;
    pg.funcionario = funcionario;
    pg.data = QDate(2026, 3, 5);
    pg.descricao = "VALE";
    pg.valor = platform::Money::fromUnits(50);
    FolhaDb::abrirComPagamento(c, funcionario, pg.data, pg);
    Recibo r;
    r.titulo = "RECIBO 1";
    r.data = QDate(2026, 3, 5);
    ReciboDb::gravar(c, r, false);
    // The task's code is passed on so the activity belongs to it, giving listarAtividades and
    // porcentagemDaTarefa a row to read.
    const qint64 tarefa = tarefas::criarTarefa(c, 1, "TAREFA", QDate(2026, 3, 5));
    tarefas::criarAtividade(c, tarefa, "ATIVIDADE");
}

// What planOf finds in one statement's plan: the text that searchedBy is matched against, and the
// large tables that wholeTables must allow.
struct Plan
{
    QString detail; // the engine's lines, one per row of the plan
    QStringList fullScans; // the large tables read whole
};

// A statement as the engine plans it. "SCAN T", with or without an index,
// reads the whole of T (named by the table or its alias).
Plan planOf(sqlite3* db, const QString& statement)
{
    sqlite3_stmt* plan = nullptr;
    const QByteArray sql = ("EXPLAIN QUERY PLAN " + statement).toUtf8();
    // A statement the engine cannot plan comes back with its error in fullScans; that text is
    // never in wholeTables, so the test fails and shows the message, and the empty detail fails
    // any searchedBy too.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &plan, nullptr) != SQLITE_OK)
        return { QString(), { QString("cannot plan: ") + sqlite3_errmsg(db) } };
    Plan out;
    QStringList& scanned = out.fullScans;
    // Only plan rows that begin with SCAN and a plain name count; SEARCH rows reach the table
    // through an index key.
    static const QRegularExpression scan("^SCAN (\\w+)");
    while (sqlite3_step(plan) == SQLITE_ROW) {
        // Column 3 of an EXPLAIN QUERY PLAN row is its detail text; every row is kept for the
        // searchedBy check.
        const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
        out.detail += detail + "\n";
        const auto m = scan.match(detail);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        // A scanned name maps to a large table by being its name or its alias in the statement:
        // for SCAN F, the text FINANCEIRO F or FINANCEIRO AS F maps F to FINANCEIRO.
        for (const QString& table : kLarge) {
            // Table names and captured names are word characters only, so they go into the pattern
            // unescaped; the word bounds keep F from matching the start of a longer alias.
            const QRegularExpression aliased(
                "\\b" + table + "\\s+(AS\\s+)?" + name + "\\b", QRegularExpression::CaseInsensitiveOption);
            if (name.compare(table, Qt::CaseInsensitive) == 0 || aliased.match(statement).hasMatch())
                scanned << table;
        }
    }
    sqlite3_finalize(plan);
    return out;
}

} // namespace

class TestListPlans : public QObject
{
    Q_OBJECT

private slots:
    void noListReadsAWholeLargeTable_data();
    void noListReadsAWholeLargeTable();
};

void TestListPlans::noListReadsAWholeLargeTable_data()
{
    // Each row is one call; every statement that call runs is planned and checked.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QStringList>("wholeTables"); // the result is the whole table
    QTest::addColumn<QString>("searchedBy"); // in every statement's plan, when given

    // hoje is a fixed day inside the month that fill writes, passed wherever a call needs today.
    const QDate hoje(2026, 3, 10);
    using RegrasReceber::Filtro;
    // Each filter of the general list builds its own statement, so all three are run to have each
    // one planned.
    QTest::newRow("receivables: general list") << Call([](data::Connection& c) {
        for (auto f : { RegrasReceber::FiltroGeral::TodaMovimentacao, RegrasReceber::FiltroGeral::Recebidas,
                 RegrasReceber::FiltroGeral::AReceber })
            ReceberDb::geral(c, 1, f, QDate(2026, 1, 1), QDate(2026, 12, 31));
    }) << QStringList() << QString();
    // searchedBy is a regular expression over the plan text, so its question marks are escaped;
    // every statement of this call, abertasDoPedido included, must show both keys.
    QTest::newRow("receivables: a contact's instalments") << Call([hoje](data::Connection& c) {
        for (auto f : { Filtro::AVencerVencidas, Filtro::Recebidas, Filtro::EmAtraso, Filtro::TodaMovimentacao })
            ReceberDb::doContato(c, 1, 1, f, hoje);
        ReceberDb::abertasDoPedido(c, 1, 1, "1");
    }) << QStringList() << "COD_CONTATO=\\? AND COD_USU=\\?";
    QTest::newRow("receivables: one instalment")
        << Call([](data::Connection& c) { ReceberDb::porCodigo(c, 1); }) << QStringList() << QString();
    QTest::newRow("receivables: contact search by the beginning of a name")
        << Call([](data::Connection& c) { ReceberDb::pesquisarContatos(c, 1, "NOMEAG", "AN"); }) << QStringList()
        << QString();
    // A month view and a day view are each opened through a DataSet with the parameters
    // parametrosDaVisao gives, then followed by their balance sums.
    QTest::newRow("ledger: month, day, sums, consultations") << Call([hoje](data::Connection& c) {
        for (const finance::Visao& v : { finance::Visao { 1, finance::nomeDoMes(3), "2026", std::nullopt },
                 finance::Visao { 1, finance::nomeDoMes(3), "2026", QDate(2026, 3, 5) } }) {
            data::DataSet ds(c);
            ds.setSql(finance::sqlDaVisao(v));
            const data::Params p = finance::parametrosDaVisao(v);
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                ds.setParam(it.key(), it.value());
            ds.open();
            finance::calculaSaldos(c, v);
        }
        // The consultations take the same user, month and year, so they too must show all three
        // keys, as this row's searchedBy requires of every statement.
        const finance::FiltroConsulta f { 1, finance::nomeDoMes(3), "2026", finance::Tipo::Despesa, false };
        finance::consultaResumida(c, finance::Agrupamento::Categoria, f);
        finance::consultaDetalhada(c, finance::Agrupamento::Categoria, "CASA", f);
    }) << QStringList() << "COD_USU=\\? AND ANO=\\? AND MES=\\?";
    QTest::newRow("ledger: bills of the day, one entry") << Call([hoje](data::Connection& c) {
        finance::contasAPagar(c, 1, hoje);
        finance::lerLancamento(c, 1);
    }) << QStringList() << QString();
    QTest::newRow("ledger: reports") << Call([hoje](data::Connection& c) {
        // Every report type is requested with mes, dia, de and ate all set, so each type takes the
        // fields it needs and its own statement is planned.
        for (auto tipo : { finance::TipoRelatorio::MesAtual, finance::TipoRelatorio::AteHoje,
                 finance::TipoRelatorio::Dia, finance::TipoRelatorio::Periodo }) {
            finance::PedidoRelatorio p;
            p.tipo = tipo;
            p.codUsu = 1;
            p.mes = finance::nomeDoMes(3);
            p.ano = "2026";
            p.hoje = hoje;
            p.dia = QDate(2026, 3, 5);
            p.de = QDate(2026, 1, 1);
            p.ate = QDate(2026, 3, 31);
            finance::lerDadosRelatorio(c, finance::consultaRelatorio(p));
        }
    }) << QStringList() << QString();
    QTest::newRow("cash book: day, totals, report") << Call([hoje](data::Connection& c) {
        CaixaDb::doDia(c, QDate(2026, 3, 5));
        CaixaDb::totaisDoDia(c, QDate(2026, 3, 5));
        CaixaDb::ultimoDiaAntes(c, hoje);
        CaixaDb::porSeq(c, 1);
        RelatorioCaixa r;
        // The report is prepared once with no species and once with one, so both forms of its
        // statement are planned.
        r.preparar(c, { QDate(2026, 3, 1), QDate(2026, 3, 31), QString() }, "ANA", hoje);
        r.preparar(c, { QDate(2026, 3, 1), QDate(2026, 3, 31), "Dinheiro" }, "ANA", hoje);
    }) << QStringList() << QString();
    QTest::newRow("quotations: one with its lines")
        << Call([](data::Connection& c) { OrcamentoDb::ler(c, 1); }) << QStringList() << QString();
    // Listing every quotation reads the whole table by its nature, so ORCAMENTO is allowed to be
    // read whole.
    QTest::newRow("quotations: the search lists every quotation")
        << Call([](data::Connection& c) { OrcamentoDb::localizar(c); }) << QStringList { "ORCAMENTO" } << QString();
    // The beginning of a name is compared with case and accents folded,
    // which no index of the engine holds.
    QTest::newRow("quotations: search by the beginning of a name")
        << Call([](data::Connection& c) { OrcamentoDb::localizar(c, "CLI"); }) << QStringList { "ORCAMENTO" }
        << QString();
    QTest::newRow("payroll: periods, payments, report") << Call([hoje](data::Connection& c) {
        FolhaDb::periodos(c, 1);
        FolhaDb::periodoAberto(c, 1);
        FolhaDb::pagamentos(c, 1);
        FolhaDb::somaPagamentos(c, 1);
        RelatorioPagamentos r;
        // Three forms of request, without a period, with a period and employee 1, and with a
        // period and 0, so each branch's statement is planned.
        r.preparar(c, { false, {}, {}, 1 }, "EMPRESA", hoje);
        r.preparar(c, { true, QDate(2026, 1, 1), QDate(2026, 3, 31), 1 }, "EMPRESA", hoje);
        r.preparar(c, { true, QDate(2026, 1, 1), QDate(2026, 3, 31), 0 }, "EMPRESA", hoje);
    }) << QStringList() << QString();
    QTest::newRow("receipts: one by its title")
        << Call([](data::Connection& c) { ReciboDb::porTitulo(c, "RECIBO 1"); }) << QStringList() << QString();
    // As with quotations, the whole receipt list is the whole table.
    QTest::newRow("receipts: the search lists every receipt")
        << Call([](data::Connection& c) { ReciboDb::localizar(c); }) << QStringList { "RECIBO" } << QString();
    QTest::newRow("contacts: the user's list, groups, attachments") << Call([](data::Connection& c) {
        data::DataSet ds(c);
        // The user's contacts are opened by the helper, then the list query is opened again by
        // hand with only COD_USU set.
        contacts::db::abrirContatosDoUsuario(ds, 1);
        ds.close();
        ds.setSql(contacts::db::consultaLista());
        ds.setParam("COD_USU", 1);
        ds.open();
        data::DataSet tipos(c);
        contacts::db::abrirTipos(tipos, 1);
        data::DataSet anexos(c);
        contacts::db::abrirAnexos(anexos, 1);
    }) << QStringList() << QString();
    QTest::newRow("contacts: birthdays of a day")
        << Call([](data::Connection& c) { contacts::aniversariantesDoDia(c, 1, QDate(2026, 3, 10)); }) << QStringList()
        << QString();
    // Both values of the last argument of listarTarefas are run so each of its statements is
    // planned.
    QTest::newRow("tasks: the user's tasks and a task's activities") << Call([](data::Connection& c) {
        tarefas::listarTarefas(c, 1, false);
        tarefas::listarTarefas(c, 1, true);
        tarefas::listarAtividades(c, 1);
        tarefas::porcentagemDaTarefa(c, 1);
    }) << QStringList() << QString();
}

void TestListPlans::noListReadsAWholeLargeTable()
{
    QFETCH(Call, call);
    QFETCH(QStringList, wholeTables);
    QFETCH(QString, searchedBy);
    testkit::AgendaFixture f;
    data::Connection& c = *f.connection;
    // planOf needs the engine's own handle; a connection without one cannot be explained this way,
    // so the row is skipped.
    if (!c.handle())
        QSKIP("the plans checked are the file engine's");
    // The rows are written before the log is created, so only the call's own statements are
    // planned.
    fill(c);
    QStringList queries;
    {
        data::StatementLog log(c);
        call(c);
        queries = log.queries();
    }
    // A call that ran no statement would otherwise pass with nothing checked.
    QVERIFY(!queries.isEmpty());
    for (const QString& q : queries) {
        // The engine's own schema lookups are skipped: they carry no user or contact key and would
        // fail a searchedBy check.
        if (q.contains("sqlite_master", Qt::CaseInsensitive) || q.contains("sqlite_schema", Qt::CaseInsensitive))
            continue;
        const Plan plan = planOf(c.handle(), q);
        // Any large table read whole must be one the row allows; the message names the table and
        // the statement.
        for (const QString& table : plan.fullScans)
            QVERIFY2(wholeTables.contains(table), qPrintable(QString("%1 read whole by: %2").arg(table, q)));
        // When searchedBy is set, the pattern must appear somewhere in this statement's plan, so
        // one indexed step suffices for a statement with several.
        if (!searchedBy.isEmpty())
            QVERIFY2(plan.detail.contains(QRegularExpression(searchedBy)),
                qPrintable(QString("%1\nnot searched by %2 in: %3").arg(q, searchedBy, plan.detail)));
    }
}

QTEST_GUILESS_MAIN(TestListPlans)
#include "tst_list_plans.moc"
