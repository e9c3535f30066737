// Every list and report query of the finance, contacts and tasks owners on an
// office of some size, read through the owners (the data component, the rows
// turned into the owners' records or, for the grids, every cell as text),
// beside the very statements they ran (recorded with their values) on the
// plain SQLite C API, prepared once, reading every column of every row: the
// integers and reals as numbers, the texts into QString as any Qt program
// holds them. Runs interleaved (A, B, A, B), processor time of this thread,
// medians.
#include "bench/data/OfficeDb.h"
#include "bench/support/Replay.h"
#include "bench/support/Timing.h"

#include "agenda/appointments/tasks/TarefasDb.h"
#include "agenda/contacts/AniversariosDb.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/data/SqliteSupport.h"
#include "agenda/core/data/StatementLog.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/caixa/reports/RelatorioCaixa.h"
#include "agenda/finance/folha/FolhaDb.h"
#include "agenda/finance/folha/reports/RelatorioFolha.h"
#include "agenda/finance/ledger/FinanceiroDb.h"
#include "agenda/finance/ledger/reports/RelatorioFinanceiro.h"
#include "agenda/finance/orcamento/OrcamentoDb.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/recibo/ReciboDb.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Shared stdout stream, flushed after the build summary and after each list's row so the results
// appear while the long runs go on.
QTextStream out(stdout);

int argValue(const QStringList& args, const QString& name, int fallback)
{
    // Position of the option's name among the arguments, or -1 when it is absent.
    const int i = int(args.indexOf(name));
    // The argument after the name, as an int, is returned only when the name is present and not
    // last. So ["--runs", "9"] gives 9, and a trailing "--runs" gives the fallback. A value that
    // is not a number gives toInt's 0.
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

// Row counts of the office at full scale. main divides each one by the --divide value before
// building, so --divide 20 gives 1000 contacts, 2500 receivables and 5000 ledger entries.
struct Sizes
{
    int contacts = 20000;
    int receivables = 50000;
    int ledger = 100000;
    int cash = 20000;
    int quotations = 10000;
    int periods = 5000;
    int receipts = 2000;
    int tasks = 2000;
};

// The office's finance, receipts and tasks, written through their owners in
// one transaction (contacts and users come from the generated office).
void fillFinance(data::Connection& con, const Sizes& n)
{
    using namespace agenda;
    // A fixed seed makes every build produce the same values, so runs on different days time the
    // same data.
    QRandomGenerator rng(20261213);
    const QDate inicio(2017, 1, 1);
    // Days from 2017-01-01 to 2026-12-31 inclusive. daysTo gives 3651 (ten years with two leap
    // days), plus one is 3652. Each loop below spreads its dates over these days.
    const int dias = int(inicio.daysTo(QDate(2026, 12, 31))) + 1;
    const QDate hoje(2026, 12, 13);
    // Every write below shares this one transaction and is committed only at the end of the
    // function.
    data::Transaction tx(con);

    // Receivables of user 1: sales of 1 to 24 instalments to a few hundred contacts.
    for (int feitas = 0, venda = 0; feitas < n.receivables; ++venda) {
        NovaVenda v;
        // Contacts 1 to 400.
        v.contato = 1 + int(rng.bounded(400));
        v.usuario = 1;
        v.descricao = QStringLiteral("VENDA %1 DE MERCADORIAS DIVERSAS").arg(venda);
        v.valor = platform::Money::fromCents(1000 + rng.bounded(90000));
        v.meio = QStringLiteral("Boleto");
        // The last sale is cut short so the total never passes n.receivables. With 49990 written
        // of 50000 and 24 drawn, it gets 10.
        v.parcelas = std::min(1 + int(rng.bounded(24)), n.receivables - feitas);
        // The first due date moves evenly with the instalments written so far; the product is
        // taken in 64 bits. For example, 25000 of 50000 written gives 25000 * 3652 / 50000 = 1826
        // days after the start.
        v.primeiroVencimento = inicio.addDays(qint64(feitas) * dias / n.receivables);
        ReceberDb::gravarParcelas(con, v);
        feitas += v.parcelas;
    }

    for (int i = 0; i < n.ledger; ++i) {
        finance::Lancamento l;
        l.descricao = QStringLiteral("LANÇAMENTO %1").arg(i);
        // About one entry in three is income, the rest expenses.
        l.tipo = rng.bounded(3) == 0 ? finance::Tipo::Receita : finance::Tipo::Despesa;
        // Twelve categories and four kinds are shared by all entries, so the grouped summaries
        // have few groups.
        l.categoria = QStringLiteral("CATEGORIA %1").arg(rng.bounded(12));
        l.especie = QStringLiteral("ESPÉCIE %1").arg(rng.bounded(4));
        // The +1 keeps every value at least one cent, up to 500000 cents.
        l.valor = platform::Money::fromCents(qint64(rng.bounded(500000)) + 1);
        l.data = inicio.addDays(qint64(i) * dias / n.ledger);
        finance::incluirLancamento(con, 1, l, hoje);
    }

    for (int i = 0; i < n.cash; ++i) {
        LancamentoCaixa l;
        l.data = inicio.addDays(qint64(i) * dias / n.cash);
        l.descricao = QStringLiteral("MOVIMENTO DE CAIXA %1").arg(i);
        l.valor = platform::Money::fromCents(100 + rng.bounded(200000));
        l.especie = rng.bounded(2) ? QStringLiteral("Dinheiro") : QStringLiteral("Cheque");
        l.tipo = rng.bounded(2) ? QStringLiteral("C") : QStringLiteral("D");
        l.codOper = 1;
        CaixaDb::lancar(con, l);
    }

    // The codes of the 300 items written here are kept so quotation lines can refer to existing
    // items.
    std::vector<qint64> itens;
    for (int i = 0; i < 300; ++i) {
        Item it;
        it.descricao = QStringLiteral("ITEM %1").arg(i);
        it.valor = platform::Money::fromCents(100 + rng.bounded(100000));
        itens.push_back(OrcamentoDb::gravarItem(con, Item {}, it));
    }
    for (int i = 0; i < n.quotations; ++i) {
        Orcamento o;
        o.data = inicio.addDays(qint64(i) * dias / n.quotations);
        // Client names repeat every 3000 quotations.
        o.para = QStringLiteral("CLIENTE %1 LTDA").arg(i % 3000);
        o.prazo = QStringLiteral("30 dias");
        o.obs = QStringLiteral("Proposta válida conforme condições gerais.");
        // Each quotation gets 1 to 6 lines.
        const int linhas = 1 + int(rng.bounded(6));
        for (int k = 0; k < linhas; ++k) {
            LinhaOrcamento l;
            // Each line refers to a random one of the 300 items.
            l.codigo = itens[rng.bounded(quint32(itens.size()))];
            l.quantidade = 1 + int(rng.bounded(10));
            l.valor = platform::Money::fromCents(100 + rng.bounded(100000));
            o.linhas << l;
        }
        OrcamentoDb::salvar(con, Orcamento {}, o);
    }

    // Fifty employees, each with periods of a payment or two, all but the last closed.
    const int porFuncionario = std::max(1, n.periods / 50);
    for (int f = 0; f < 50; ++f) {
        Funcionario func;
        func.nome = QStringLiteral("FUNCIONÁRIO %1").arg(f);
        func.cargo = QStringLiteral("Auxiliar");
        func.admissao = inicio;
        func.salario = platform::Money::fromUnits(2000);
        const qint64 codigo = FolhaDb::gravarFuncionario(con, Funcionario {}, func);
        for (int p = 0; p < porFuncionario; ++p) {
            PagamentoFolha pg;
            pg.funcionario = codigo;
            // The payment dates of one employee's periods are spread evenly over the whole range.
            pg.data = inicio.addDays(qint64(p) * dias / porFuncionario);
            pg.descricao = QStringLiteral("ADIANTAMENTO");
            pg.valor = platform::Money::fromUnits(500);
            // Each period is opened together with its first payment, and the period returned
            // supplies the code used to close it.
            const PeriodoFolha periodo = FolhaDb::abrirComPagamento(con, codigo, pg.data, pg);
            // Only the last period of each employee stays open. The others close 20 days after
            // their payment.
            if (p + 1 < porFuncionario)
                FolhaDb::fecharPeriodo(con, periodo.codigo, pg.data.addDays(20));
        }
    }

    for (int i = 0; i < n.receipts; ++i) {
        Recibo r;
        // Titles are numbered in five zero-padded digits, e.g. RECIBO 00042.
        r.titulo = QStringLiteral("RECIBO %1").arg(i, 5, 10, QLatin1Char('0'));
        r.valor = platform::Money::fromCents(100 + rng.bounded(100000));
        r.data = inicio.addDays(qint64(i) * dias / n.receipts);
        r.recebiCompl = QStringLiteral("Cliente %1").arg(i);
        r.corresp = QStringLiteral("serviços prestados");
        r.cidade = QStringLiteral("São Paulo/SP");
        ReciboDb::gravar(con, r, false);
    }

    for (int i = 0; i < n.tasks; ++i) {
        // Due dates step one day per task from the start, wrapping after 3652 tasks.
        const qint64 t = tarefas::criarTarefa(con, 1, QStringLiteral("TAREFA %1").arg(i), inicio.addDays(i % dias));
        for (int k = 0; k < 3; ++k)
            tarefas::criarAtividade(con, t, QStringLiteral("ATIVIDADE %1 DA TAREFA %2").arg(k).arg(i));
    }
    // Everything written above becomes visible to the lists only after this commit.
    tx.commit();
}

// Every cell of a data set's rows as the grids show them (text).
qint64 readGrid(data::DataSet& ds)
{
    // Field names are fetched once, outside the row loop.
    const QStringList nomes = ds.fieldNames();
    qint64 n = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        for (const QString& nome : nomes)
            n += ds.asString(nome).size() > 0 ? 1 : 0;
        // The result is rows plus non-empty cells. For example, 10 rows of 5 filled fields give
        // 60.
        ++n;
    }
    return n;
}

// A list to time: its printed name and the call that reads it through the owners.
struct Lista
{
    QString nome;
    std::function<qint64()> ler; // rows (or cells) read, for the check
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Sizes n;
    // One divisor scales every table down.
    const int escala = argValue(args, QStringLiteral("--divide"), 1); // --divide 20 for a quick run
    n.contacts /= escala;
    n.receivables /= escala;
    n.ledger /= escala;
    n.cash /= escala;
    n.quotations /= escala;
    n.periods /= escala;
    n.receipts /= escala;
    n.tasks /= escala;
    const int runs = argValue(args, QStringLiteral("--runs"), 7);
    // Index of --only, or -1; when it is absent somente stays empty and every list runs.
    const int only = int(args.indexOf(QStringLiteral("--only"))); // --only TEXT: the lists whose name holds it
    const QString somente = only >= 0 && only + 1 < args.size() ? args.at(only + 1) : QString();
    platform::ScriptedServices services;

    // The temporary directory holds the schema and the office file, and is removed when dir goes
    // out of scope.
    QTemporaryDir dir;
    data::Schema::create(dir.path());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("TV_AGENDA.MDB"));
    double t0 = bench::nowMs();
    bench::fillOffice(file, 20, n.contacts, 1000);
    auto con = std::make_unique<data::Connection>(dir.path());
    fillFinance(*con, n);
    // The build time, covering the generated office and the finance data, is printed in whole
    // seconds.
    out << "office built in " << qRound((bench::nowMs() - t0) / 1000) << " s: " << n.contacts << " contacts, "
        << n.receivables << " receivables, " << n.ledger << " ledger entries, " << n.cash << " cash rows, "
        << n.quotations << " quotations with lines, " << n.periods << " payroll periods, " << n.receipts
        << " receipts, " << n.tasks << " tasks\n";
    out.flush();

    using namespace agenda;
    // The same "today" the data was written with, so due and open states match the build.
    const QDate hoje(2026, 12, 13);
    // One month view, built once and shared by the grid and the summary lists.
    const finance::Visao mes { 1, finance::nomeDoMes(3), QStringLiteral("2021"), std::nullopt };
    // The request and query for the 2021 report are built here, outside the timings, so only
    // reading the data is measured.
    finance::PedidoRelatorio pedidoAno;
    pedidoAno.tipo = finance::TipoRelatorio::Periodo;
    pedidoAno.codUsu = 1;
    pedidoAno.hoje = hoje;
    pedidoAno.de = QDate(2021, 1, 1);
    pedidoAno.ate = QDate(2021, 12, 31);
    pedidoAno.deTexto = pedidoAno.de.toString(QStringLiteral("dd/MM/yyyy"));
    pedidoAno.ateTexto = pedidoAno.ate.toString(QStringLiteral("dd/MM/yyyy"));
    const finance::ConsultaRelatorio consultaAno = finance::consultaRelatorio(pedidoAno);
    // Keys for the single-record lists are picked once from the built data: the lowest employee
    // code, that employee's lowest period, the highest quotation number and the lowest task code.
    const qint64 umaFuncionaria = con->scalar(QStringLiteral("SELECT MIN(CODIGO_FUN) FROM FUNCIONARIOS")).toLongLong();
    const qint64 umPeriodo = con->scalar(QStringLiteral("SELECT MIN(AUTCOD_PG) FROM PAGTO_FUNC WHERE CODFUNC=:F"),
                                    { { QStringLiteral("F"), umaFuncionaria } })
                                 .toLongLong();
    const qint64 umOrcamento = con->scalar(QStringLiteral("SELECT MAX(NUM_ORC) FROM ORCAMENTO")).toLongLong();
    const qint64 umaTarefa = con->scalar(QStringLiteral("SELECT MIN(CODIGO) FROM TAREFAS")).toLongLong();
    // The report objects live outside the lambdas; each timed call prepares the same object again.
    RelatorioCaixa relatorioCaixa;
    RelatorioPagamentos relatorioFolha;

    data::Connection& c = *con;
    // Each entry's call returns how many rows (or, for the grids, rows plus cells) it read; that
    // count is printed beside the timings.
    const std::vector<Lista> listas = {
        { QStringLiteral("receivables: general list, all of the user"),
            [&] {
                return qint64(ReceberDb::geral(
                    c, 1, RegrasReceber::FiltroGeral::TodaMovimentacao, QDate(2000, 1, 1), QDate(2030, 12, 31))
                                  .size());
            } },
        { QStringLiteral("receivables: general list, one year"),
            [&] {
                return qint64(ReceberDb::geral(
                    c, 1, RegrasReceber::FiltroGeral::TodaMovimentacao, QDate(2021, 1, 1), QDate(2021, 12, 31))
                                  .size());
            } },
        { QStringLiteral("receivables: one contact's instalments"),
            [&] {
                // One contact's instalments: contact 7 of user 1, over all movements.
                return qint64(ReceberDb::doContato(c, 7, 1, RegrasReceber::Filtro::TodaMovimentacao, hoje).size());
            } },
        { QStringLiteral("receivables: contact search, all"),
            [&] { return qint64(ReceberDb::pesquisarContatos(c, 1, QStringLiteral("NOMEAG"), QString()).size()); } },
        { QStringLiteral("ledger: month list (grid) and balances"),
            [&] {
                data::DataSet ds(c);
                ds.setSql(finance::sqlDaVisao(mes));
                const data::Params p = finance::parametrosDaVisao(mes);
                for (auto it = p.cbegin(); it != p.cend(); ++it)
                    ds.setParam(it.key(), it.value());
                ds.open();
                // The balances are computed so their statements are timed and recorded too. The
                // conditional adds 0 either way, so the count is the grid's alone.
                return readGrid(ds) + (finance::calculaSaldos(c, mes).saldo().raw() != 0 ? 0 : 0);
            } },
        { QStringLiteral("ledger: summary by category of a month"),
            [&] {
                finance::FiltroConsulta f;
                f.codUsu = 1;
                f.mes = mes.mes;
                f.ano = mes.ano;
                return qint64(finance::consultaResumida(c, finance::Agrupamento::Categoria, f).size());
            } },
        { QStringLiteral("ledger: report of a year"),
            [&] { return qint64(finance::lerDadosRelatorio(c, consultaAno).fonte->rowCount()); } },
        { QStringLiteral("ledger: bills to pay"), [&] { return qint64(finance::contasAPagar(c, 1, hoje)); } },
        { QStringLiteral("cash book: report of a year"),
            [&] {
                relatorioCaixa.preparar(
                    c, { QDate(2021, 1, 1), QDate(2021, 12, 31), QString() }, QStringLiteral("Usuário 1"), hoje);
                return qint64(relatorioCaixa.linhas().rowCount());
            } },
        { QStringLiteral("cash book: a day"), [&] { return qint64(CaixaDb::doDia(c, QDate(2021, 3, 3)).size()); } },
        { QStringLiteral("quotations: search, all"), [&] { return qint64(OrcamentoDb::localizar(c).size()); } },
        { QStringLiteral("quotations: one with its lines"),
            [&] { return qint64(OrcamentoDb::ler(c, umOrcamento)->linhas.size()); } },
        { QStringLiteral("quotations: items"), [&] { return qint64(OrcamentoDb::itens(c).size()); } },
        { QStringLiteral("payroll: employees"), [&] { return qint64(FolhaDb::funcionarios(c).size()); } },
        { QStringLiteral("payroll: an employee's periods"),
            [&] { return qint64(FolhaDb::periodos(c, umaFuncionaria).size()); } },
        { QStringLiteral("payroll: a period's payments"),
            [&] { return qint64(FolhaDb::pagamentos(c, umPeriodo).size()); } },
        { QStringLiteral("payroll: report of closed periods, ten years"),
            [&] {
                // Closed periods over the whole ten years of the data.
                relatorioFolha.preparar(
                    c, { true, QDate(2017, 1, 1), QDate(2026, 12, 31), 0 }, QStringLiteral("Empresa"), hoje);
                return qint64(relatorioFolha.linhas().rowCount());
            } },
        { QStringLiteral("receipts: search, all"), [&] { return qint64(ReciboDb::localizar(c).size()); } },
        { QStringLiteral("contacts: the user's list (grid)"),
            [&] {
                data::DataSet ds(c);
                contacts::db::abrirContatosDoUsuario(ds, 1);
                return readGrid(ds);
            } },
        { QStringLiteral("contacts: birthdays of a day"),
            [&] { return qint64(contacts::aniversariantesDoDia(c, 1, QDate(2026, 5, 17)).size()); } },
        { QStringLiteral("tasks: the user's tasks"),
            [&] { return qint64(tarefas::listarTarefas(c, 1, false).size()); } },
        { QStringLiteral("tasks: a task's activities"),
            [&] { return qint64(tarefas::listarAtividades(c, umaTarefa).size()); } },
    };

    // A second, read-only handle on the same file runs the recorded statements through the plain C
    // API.
    sqlite3* plain = nullptr;
    bench::check(sqlite3_open_v2(file.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr), plain, "open");
    // The registration is done before any statement is prepared on the plain handle.
    data::detail::registerDialect(plain);

    out << runs << " interleaved runs each, median processor time of this thread\n";
    // The column widths match the result rows below; -46 pads the name on the right.
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("list"), -46)
               .arg(QStringLiteral("rows"), 8)
               .arg(QStringLiteral("ours ms"), 9)
               .arg(QStringLiteral("C API ms"), 9)
               .arg(QStringLiteral("ratio"), 6);
    // The highest ratio of ours to the C API over the lists that run.
    double pior = 0;
    for (const Lista& l : listas) {
        // With --only, lists whose name does not contain its text are skipped.
        if (!somente.isEmpty() && !l.nome.contains(somente))
            continue;
        QStringList queries;
        qint64 linhas = 0;
        {
            // The log's scope covers only this first, untimed call, whose statements, with their
            // values, are what the C API side replays.
            data::StatementLog log(c);
            linhas = l.ler();
            queries = log.queries();
        }
        // With --plans, SQLite's query plan of every recorded statement is printed before timing.
        if (args.contains(QStringLiteral("--plans"))) {
            for (const QString& q : queries) {
                sqlite3_stmt* plan = nullptr;
                bench::check(
                    sqlite3_prepare_v2(plain, ("EXPLAIN QUERY PLAN " + q).toUtf8().constData(), -1, &plan, nullptr),
                    plain, "plan");
                out << "  plan of " << l.nome << ":";
                while (sqlite3_step(plan) == SQLITE_ROW)
                    out << " [" << reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)) << "]";
                out << "\n";
                sqlite3_finalize(plan);
            }
        }
        // The replay is built once from the recorded statements. Its first run, untimed, gives the
        // row count the engine returns.
        const bench::Replay replay(plain, queries);
        const qint64 linhasPlano = replay.run();
        std::vector<double> nosso, plano;
        for (int r = 0; r < runs; ++r) {
            // Alternate which goes first, so that neither always meets a warmer cache.
            for (int k = 0; k < 2; ++k) {
                // The order alternates by run: when r is 0 ours goes first, when r is 1 the C API
                // goes first, and so on.
                const bool ours = (r + k) % 2 == 0;
                // Processor time of this thread only, read just before and after each call.
                const double t = bench::threadCpuMs();
                if (ours)
                    l.ler();
                else
                    replay.run();
                (ours ? nosso : plano).push_back(bench::threadCpuMs() - t);
            }
        }
        const double a = bench::median(nosso), b = bench::median(plano);
        // A zero C API median gives ratio 0 instead of a division by zero, so that list cannot
        // raise the highest ratio.
        const double ratio = b > 0 ? a / b : 0;
        pior = std::max(pior, ratio);
        // Besides the timings, the row also shows the statements replayed and the rows the engine
        // returned, to compare with the owners' count.
        out << QStringLiteral("%1 %2 %3 %4 %5  (%6 statements, %7 rows on the engine)\n")
                   .arg(l.nome, -46)
                   .arg(linhas, 8)
                   .arg(a, 9, 'f', 3)
                   .arg(b, 9, 'f', 3)
                   .arg(ratio, 6, 'f', 2)
                   .arg(replay.count())
                   .arg(linhasPlano);
        out.flush();
    }
    sqlite3_close(plain);
    // The largest ratio over every list that ran, as the run's summary.
    out << "highest ratio: " << QString::number(pior, 'f', 2) << "\n";
    return 0;
}
