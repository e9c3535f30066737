/*
 * Tests the payroll rules and storage. RegrasFolha provides pure functions for the totals and for
 * checking a payment. FolhaDb keeps employees, periods (PAGTO_FUNC) and their payments
 * (PAGTO_FUNC_DET) on the fixture's connection, and RelatorioPagamentos builds a report from them.
 * The tests pin these rules: a period is created only together with its first payment through
 * abrirComPagamento, a second open period for the same employee is refused, a closed period
 * refuses new payments, and deleting a period deletes its payments.
 */
#include "agenda/finance/folha/FolhaDb.h"
#include "agenda/finance/folha/RegrasFolha.h"
#include "agenda/finance/folha/reports/RelatorioFolha.h"

#include "report/EmfTestTools.h"
#include "report/PageSet.h"
#include "support/AgendaFixture.h"

#include <QTest>

using agenda::RegrasFolha::Recusa;
using platform::Money;
namespace Db = agenda::FolhaDb;

// Recusa is used as a QTest column type, so it needs a registered metatype.
Q_DECLARE_METATYPE(agenda::RegrasFolha::Recusa)

class TstFolha : public QObject
{
    Q_OBJECT
private slots:
    void totais_data();
    void totais();
    void regrasDoPagamento_data();
    void regrasDoPagamento();
    void umPeriodoAbertoPorFuncionario();
    void periodoSoExisteComPagamento();
    void excluirPeriodoLevaPagamentos();
    void relatorioFechados();
};

void TstFolha::totais_data()
{
    // The rows pin the totals: saldo is the salary minus what was paid, never below zero, and
    // extras is whatever was paid beyond the salary. For example, salary 1000 and paid 1200 give
    // saldo 0 and extras 200; with salary 0 every payment is extra.
    QTest::addColumn<qint64>("salario");
    QTest::addColumn<qint64>("pago");
    QTest::addColumn<qint64>("saldo");
    QTest::addColumn<qint64>("extras");
    QTest::newRow("300 + 200") << qint64(1000) << qint64(500) << qint64(500) << qint64(0);
    QTest::newRow("mais 700") << qint64(1000) << qint64(1200) << qint64(0) << qint64(200);
    QTest::newRow("salário exato") << qint64(1000) << qint64(1000) << qint64(0) << qint64(0);
    QTest::newRow("salário 0") << qint64(0) << qint64(150) << qint64(0) << qint64(150);
    QTest::newRow("sem pagamentos") << qint64(1000) << qint64(0) << qint64(1000) << qint64(0);
}

void TstFolha::totais()
{
    QFETCH(qint64, salario);
    QFETCH(qint64, pago);
    QFETCH(qint64, saldo);
    QFETCH(qint64, extras);
    // fromUnits builds amounts from whole currency units.
    const agenda::TotaisFolha t = agenda::RegrasFolha::totais(Money::fromUnits(salario), Money::fromUnits(pago));
    QCOMPARE(t.pago, Money::fromUnits(pago));
    QCOMPARE(t.saldo, Money::fromUnits(saldo));
    QCOMPARE(t.extras, Money::fromUnits(extras));
}

void TstFolha::regrasDoPagamento_data()
{
    QTest::addColumn<int>("dias"); // from today; 9999: empty date
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("valor");
    QTest::addColumn<Recusa>("esperado");
    // Only a period with status ABERTA accepts payments. A closed period or an empty status (no
    // period) both give SemMovimento.
    const QString a = QStringLiteral("ABERTA");
    // A payment date from today back to three days earlier passes. Four days back, or an empty
    // date, is DataAntiga, and any later day is DataFutura. A value of zero or below is ValorZero.
    // Each row breaks a single rule.
    QTest::newRow("hoje") << 0 << a << qint64(10) << Recusa::Nenhuma;
    QTest::newRow("3 dias antes") << -3 << a << qint64(10) << Recusa::Nenhuma;
    QTest::newRow("4 dias antes") << -4 << a << qint64(10) << Recusa::DataAntiga;
    QTest::newRow("amanhã") << 1 << a << qint64(10) << Recusa::DataFutura;
    QTest::newRow("data vazia") << 9999 << a << qint64(10) << Recusa::DataAntiga;
    QTest::newRow("fechado") << 0 << QStringLiteral("FECHADA") << qint64(10) << Recusa::SemMovimento;
    QTest::newRow("sem período") << 0 << QString() << qint64(10) << Recusa::SemMovimento;
    QTest::newRow("valor zero") << 0 << a << qint64(0) << Recusa::ValorZero;
    QTest::newRow("valor negativo") << 0 << a << qint64(-5) << Recusa::ValorZero;
}

void TstFolha::regrasDoPagamento()
{
    QFETCH(int, dias);
    QFETCH(QString, status);
    QFETCH(qint64, valor);
    QFETCH(Recusa, esperado);
    // A fixed reference day keeps the relative dates independent of when the test runs.
    const QDate hoje(2026, 3, 10);
    const QDate data = dias == 9999 ? QDate() : hoje.addDays(dias);
    QCOMPARE(agenda::RegrasFolha::verificarPagamento(data, hoje, status, Money::fromUnits(valor)), esperado);
}

void TstFolha::umPeriodoAbertoPorFuncionario()
{
    testkit::AgendaFixture fx;
    agenda::Funcionario f;
    f.nome = QStringLiteral("JOAO");
    f.codigo = Db::gravarFuncionario(*fx.connection, {}, f);
    agenda::PagamentoFolha p;
    p.data = QDate(2026, 3, 9);
    p.descricao = QStringLiteral("vale");
    p.valor = Money::fromUnits(300);
    Db::abrirComPagamento(*fx.connection, f.codigo, QDate(2026, 3, 1), p);
    try {
        // The refusal throws DbError, and its text names the start date of the period already
        // open, in dd/MM/yyyy form.
        Db::abrirComPagamento(*fx.connection, f.codigo, QDate(2026, 3, 10), p);
        QFAIL("a second open period was accepted");
    } catch (const data::DbError& e) {
        QVERIFY(e.text().contains(QStringLiteral("01/03/2026")));
    }
    // The refused call left neither a period nor a payment, so both counts stay at one.
    QCOMPARE(Db::periodos(*fx.connection, f.codigo).size(), 1);
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM PAGTO_FUNC_DET")).toInt(), 1);
}

void TstFolha::periodoSoExisteComPagamento()
{
    testkit::AgendaFixture fx;
    agenda::PagamentoFolha p;
    p.data = QDate(2026, 3, 10);
    p.valor = Money::fromUnits(200);
    const agenda::PeriodoFolha per = Db::abrirComPagamento(*fx.connection, 1, QDate(2026, 3, 10), p);
    // incluirPagamento needs the period and the employee filled in on the payment, unlike
    // abrirComPagamento, which takes them as arguments.
    p.periodo = per.codigo;
    p.funcionario = 1;
    Db::incluirPagamento(*fx.connection, p);
    // The first payment written by abrirComPagamento plus the one added here: 200 + 200 = 400.
    QCOMPARE(Db::somaPagamentos(*fx.connection, per.codigo), Money::fromUnits(400));
    Db::fecharPeriodo(*fx.connection, per.codigo, QDate(2026, 3, 11));
    // After fecharPeriodo, adding a payment to that period throws.
    QVERIFY_THROWS_EXCEPTION(data::DbError, Db::incluirPagamento(*fx.connection, p));
    const auto lidos = Db::periodos(*fx.connection, 1);
    QCOMPARE(lidos.at(0).status, QStringLiteral("FECHADA"));
    QCOMPARE(lidos.at(0).fechamento, QDate(2026, 3, 11));
}

void TstFolha::excluirPeriodoLevaPagamentos()
{
    testkit::AgendaFixture fx;
    agenda::PagamentoFolha p;
    p.data = QDate(2026, 3, 10);
    p.valor = Money::fromUnits(1);
    // Two periods, for employees 1 and 2, with one payment each.
    const auto a = Db::abrirComPagamento(*fx.connection, 1, QDate(2026, 3, 10), p);
    Db::abrirComPagamento(*fx.connection, 2, QDate(2026, 3, 10), p);
    Db::excluirPeriodo(*fx.connection, a.codigo);
    // Deleting one period removes its payment too, leaving one row in each table.
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM PAGTO_FUNC")).toInt(), 1);
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM PAGTO_FUNC_DET")).toInt(), 1);
}

void TstFolha::relatorioFechados()
{
    testkit::AgendaFixture fx;
    agenda::Funcionario f;
    f.nome = QStringLiteral("ANA");
    const qint64 ana = Db::gravarFuncionario(*fx.connection, {}, f);
    f.nome = QStringLiteral("BETO");
    const qint64 beto = Db::gravarFuncionario(*fx.connection, {}, f);
    // The helper opens a period 20 days before the given closing day, with one payment the day
    // before it, then closes the period on that day.
    const auto periodo = [&](qint64 func, const QDate& fecha, int valor) {
        agenda::PagamentoFolha p;
        p.data = fecha.addDays(-1);
        p.valor = Money::fromUnits(valor);
        const auto per = Db::abrirComPagamento(*fx.connection, func, fecha.addDays(-20), p);
        Db::fecharPeriodo(*fx.connection, per.codigo, fecha);
    };
    periodo(beto, QDate(2026, 3, 5), 100);
    periodo(ana, QDate(2026, 3, 31), 50);
    // The filter's last day is included and the day after it is not, so only 100 + 50 = 150 is
    // counted.
    periodo(ana, QDate(2026, 4, 1), 999); // outside the range
    agenda::RelatorioPagamentos rel;
    agenda::FiltroRelatorioFolha filtro;
    filtro.fechados = true;
    filtro.de = QDate(2026, 3, 1);
    filtro.ate = QDate(2026, 3, 31);
    // preparar takes the company name and the print date and returns the report it filled;
    // linhas() and total() reflect that run.
    report::Report& r = rel.preparar(*fx.connection, filtro, QStringLiteral("BOA"), QDate(2026, 4, 2));
    QCOMPARE(rel.linhas().rowCount(), 2);
    QCOMPARE(rel.total(), Money::fromUnits(150));
    // Ordered by employee code: ANA first.
    auto& linhas = const_cast<report::TableDataSource&>(rel.linhas());
    QVERIFY(linhas.moveToRow(0));
    QCOMPARE(linhas.value(QStringLiteral("NOME_FUN")).toString(), QStringLiteral("ANA"));
    // prepare renders the pages and returns them, or null when it fails.
    const auto paginas = r.prepare();
    QVERIFY(paginas);
    QCOMPARE(r.pageCount(), 1);
    // Every amount in the currency format: the payments, the sub-totals and the total.
    const QStringList textos = emftest::textList(paginas->page(1));
    // Each period's amount shows up twice, once as its payment and once as the employee's
    // sub-total. The sum 150 is the overall total, and no amount appears without its "R$ " prefix.
    QCOMPARE(textos.count(QStringLiteral("R$ 50,00")), 2);
    QCOMPARE(textos.count(QStringLiteral("R$ 100,00")), 2);
    QVERIFY(textos.contains(QStringLiteral("R$ 150,00")));
    QVERIFY(!textos.contains(QStringLiteral("50,00")));
    // An employee deleted no longer appears.
    Db::excluirFuncionario(*fx.connection, beto);
    // Preparing again rebuilds the rows from the database, and the deleted employee's closed
    // period is no longer included.
    rel.preparar(*fx.connection, filtro, QString(), QDate(2026, 4, 2));
    QCOMPARE(rel.linhas().rowCount(), 1);
}

QTEST_MAIN(TstFolha)
#include "tst_folha.moc"
