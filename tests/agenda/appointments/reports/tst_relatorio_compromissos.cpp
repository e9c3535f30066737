/*
 * Tests the appointment report: init gives each test a fresh AgendaFixture filled with twelve
 * appointments for users 3 and 1 around March 2026, and cleanup drops it before the next test. The
 * tests check the Sunday that starts a week, which titles consultaCompromissos selects for each
 * period, day and user as read back through ADO_REL_COMP, the header labels and summary total of
 * the prepared report, and that a day without rows gives no pages unless printing when empty is
 * turned on.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/appointments/reports/RelatorioCompromissos.h"
#include "agenda/core/data/DataSet.h"
#include "platform/BrFormat.h"
#include "report/PageSet.h"

#include <QTest>

#include <memory>

using appointments::PeriodoRelatorio;

// Registers PeriodoRelatorio with Qt's metatype system, which QTest::addColumn and QFETCH need in
// order to carry it as a data column.
Q_DECLARE_METATYPE(PeriodoRelatorio)

class TstRelatorioCompromissos : public QObject
{
    Q_OBJECT
private slots:
    // Runs TARVO_SERVER_OR_SKIP once, before any test function.
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    void init();
    void cleanup();
    void inicioDaSemana_data();
    void inicioDaSemana();
    void consultaSeleciona_data();
    void consultaSeleciona();
    void rotulosDoCabecalho_data();
    void rotulosDoCabecalho();
    void diaSemCompromissosNaoTemPaginas();

private:
    void compromisso(const QString& titulo, const QDate& data, const QTime& hora, int usuario);
    QStringList titulos(data::DataSet& ds);

    // The fixture owns the services and connection; the two raw pointers below point into it and
    // are valid only between init and cleanup.
    std::unique_ptr<testkit::AgendaFixture> m_f;
    platform::ScriptedServices* m_services = nullptr;
    data::Connection* m_con = nullptr;
};

void TstRelatorioCompromissos::init()
{
    m_f = std::make_unique<testkit::AgendaFixture>();
    m_services = &m_f->services;
    m_con = m_f->connection.get();

    // mar.addDays(n) is March n+1, so addDays(3) is the 4th and addDays(13) the 14th.
    const QDate mar(2026, 3, 1);
    // User 3 through early March; the 5th has two, out of order of insertion.
    compromisso(QStringLiteral("dia 4"), mar.addDays(3), QTime(9, 0), 3);
    compromisso(QStringLiteral("dia 5 tarde"), mar.addDays(4), QTime(15, 30), 3);
    // Inserted after "dia 5 tarde", so expected lists that put "dia 5 manha" first show the
    // selection is ordered by time, not by insertion.
    compromisso(QStringLiteral("dia 5 manha"), mar.addDays(4), QTime(8, 15), 3);
    compromisso(QStringLiteral("dia 7"), mar.addDays(6), QTime(10, 0), 3);
    compromisso(QStringLiteral("dia 8"), mar.addDays(7), QTime(7, 0), 3);
    compromisso(QStringLiteral("dia 11"), mar.addDays(10), QTime(11, 0), 3);
    compromisso(QStringLiteral("dia 14"), mar.addDays(13), QTime(18, 0), 3);
    compromisso(QStringLiteral("dia 15"), mar.addDays(14), QTime(9, 0), 3);
    // The April and February rows lie just outside March; 28 February is also the Saturday before
    // the week that starts on Sunday 1 March.
    compromisso(QStringLiteral("abril"), QDate(2026, 4, 5), QTime(9, 0), 3);
    compromisso(QStringLiteral("fev"), QDate(2026, 2, 28), QTime(9, 0), 3);
    // Another user on the same days.
    compromisso(QStringLiteral("outro 5"), mar.addDays(4), QTime(9, 0), 1);
    compromisso(QStringLiteral("outro 11"), mar.addDays(10), QTime(9, 0), 1);
}

void TstRelatorioCompromissos::cleanup()
{
    // The pointers are cleared before the fixture is destroyed, so neither outlives what it points
    // at.
    m_con = nullptr;
    m_services = nullptr;
    m_f.reset();
}

void TstRelatorioCompromissos::compromisso(const QString& titulo, const QDate& data, const QTime& hora, int usuario)
{
    // Each detail is "detalhe de " plus the title, and MES comes from br::monthKey of the same
    // date.
    m_con->execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DETALHE, DATAMAR, HORAMAR, COD_USU, MES) "
                                  "VALUES (:T, :DET, :D, :H, :U, :M)"),
        { { QStringLiteral("T"), titulo }, { QStringLiteral("DET"), QStringLiteral("detalhe de ") + titulo },
            { QStringLiteral("D"), data }, { QStringLiteral("H"), hora }, { QStringLiteral("U"), usuario },
            { QStringLiteral("M"), br::monthKey(data) } });
}

// Walks the dataset from its first record to eof and returns the TITULO values in dataset order,
// leaving the cursor at the end.
QStringList TstRelatorioCompromissos::titulos(data::DataSet& ds)
{
    QStringList t;
    for (ds.first(); !ds.eof(); ds.next())
        t << ds.asString(QStringLiteral("TITULO"));
    return t;
}

void TstRelatorioCompromissos::inicioDaSemana_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDate>("domingo");
    // Weeks start on Sunday: Wednesday 11 March and Saturday 14 March both go back to Sunday 8
    // March, and Sunday 8 March maps to itself.
    QTest::newRow("quarta 11/03") << QDate(2026, 3, 11) << QDate(2026, 3, 8);
    QTest::newRow("segunda 09/03") << QDate(2026, 3, 9) << QDate(2026, 3, 8);
    QTest::newRow("sabado 14/03") << QDate(2026, 3, 14) << QDate(2026, 3, 8);
    QTest::newRow("domingo 08/03 abre a semana") << QDate(2026, 3, 8) << QDate(2026, 3, 8);
    // Thursday 1 January 2026 goes back across the year to Sunday 28 December 2025.
    QTest::newRow("virada do ano") << QDate(2026, 1, 1) << QDate(2025, 12, 28);
}

void TstRelatorioCompromissos::inicioDaSemana()
{
    QFETCH(QDate, data);
    QFETCH(QDate, domingo);
    QCOMPARE(appointments::inicioDaSemana(data), domingo);
    // Checking the weekday as well guards each data row itself against a wrong expected date.
    QCOMPARE(appointments::inicioDaSemana(data).dayOfWeek(), Qt::Sunday);
}

void TstRelatorioCompromissos::consultaSeleciona_data()
{
    QTest::addColumn<PeriodoRelatorio>("periodo");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("usuario");
    QTest::addColumn<QStringList>("esperados");
    // Expected titles are in date then time order; on the 5th user 3 has two rows and user 1 one,
    // so only the user filter separates them.
    QTest::newRow("dia 05/03 usuario 3") << PeriodoRelatorio::Dia << QDate(2026, 3, 5) << 3
                                         << QStringList { "dia 5 manha", "dia 5 tarde" };
    QTest::newRow("dia 05/03 usuario 1") << PeriodoRelatorio::Dia << QDate(2026, 3, 5) << 1
                                         << QStringList { "outro 5" };
    // 6 March has no appointments for either user, so the selection is empty.
    QTest::newRow("dia sem nada") << PeriodoRelatorio::Dia << QDate(2026, 3, 6) << 3 << QStringList {};
    // Wednesday 11 and Sunday 8 March share the week of 8 to 14 March, which takes the 8th, 11th
    // and 14th and leaves out "dia 7" on the Saturday before and "dia 15" on the next Sunday.
    QTest::newRow("semana de quarta 11/03")
        << PeriodoRelatorio::Semana << QDate(2026, 3, 11) << 3 << QStringList { "dia 8", "dia 11", "dia 14" };
    QTest::newRow("semana de domingo 08/03")
        << PeriodoRelatorio::Semana << QDate(2026, 3, 8) << 3 << QStringList { "dia 8", "dia 11", "dia 14" };
    // Saturday 7 March closes the week of 1 to 7 March, so "fev" on 28 February stays out though
    // it is only a day earlier.
    QTest::newRow("semana de sabado 07/03") << PeriodoRelatorio::Semana << QDate(2026, 3, 7) << 3
                                            << QStringList { "dia 4", "dia 5 manha", "dia 5 tarde", "dia 7" };
    // Any day of the month selects all eight March rows of user 3, without "fev" or "abril".
    QTest::newRow("mes de marco") << PeriodoRelatorio::Mes << QDate(2026, 3, 20) << 3
                                  << QStringList { "dia 4", "dia 5 manha", "dia 5 tarde", "dia 7", "dia 8", "dia 11",
                                         "dia 14", "dia 15" };
}

void TstRelatorioCompromissos::consultaSeleciona()
{
    QFETCH(PeriodoRelatorio, periodo);
    QFETCH(QDate, data);
    QFETCH(int, usuario);
    QFETCH(QStringList, esperados);
    appointments::RelatorioCompromissos host(*m_con);
    // preparar returns the report, but here only the dataset it filled is read.
    host.preparar(appointments::consultaCompromissos(periodo, data, usuario), QStringLiteral("ZE"));
    QCOMPARE(titulos(host.ADO_REL_COMP()), esperados);
}

void TstRelatorioCompromissos::rotulosDoCabecalho_data()
{
    QTest::addColumn<PeriodoRelatorio>("periodo");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("texto");
    // Captions expected for 5 March 2026, a Thursday: the day form spells weekday, day, month and
    // year, the week form only month and year, the month form a capitalised month abbreviation.
    QTest::newRow("dia") << PeriodoRelatorio::Dia << "MOVIMENTO DO DIA:"
                         << "quinta-feira 05 março/2026";
    QTest::newRow("semana") << PeriodoRelatorio::Semana << "MOVIMENTO SEMANAL:"
                            << "março/2026";
    QTest::newRow("mes") << PeriodoRelatorio::Mes << "MOVIMENTO DO MÊS:"
                         << "MAR/2026";
}

void TstRelatorioCompromissos::rotulosDoCabecalho()
{
    QFETCH(PeriodoRelatorio, periodo);
    QFETCH(QString, rotulo);
    QFETCH(QString, texto);
    appointments::RelatorioCompromissos host(*m_con);
    report::Report& r = host.preparar(
        appointments::consultaCompromissos(periodo, QDate(2026, 3, 5), 3), QStringLiteral("ZE DA SILVA"));
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLabel19"))->caption(), rotulo);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_comp_mes"))->caption(), texto);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_COMP"))->caption(), QStringLiteral("ZE DA SILVA"));
    // The report renders the rows it selected and counts them in its summary.
    QVERIFY(r.prepare()->pageCount() >= 1);
    // The total is read after prepare() has run and must equal the selected record count: two for
    // the day, four for the week of 1 to 7 March, eight for the month.
    QCOMPARE(r.find<report::ExpressionItem>(QStringLiteral("QRExpr_total"))->value().toInt(),
        host.ADO_REL_COMP().recordCount());
    // Any error the report collected fails the test, with the errors joined one per line in the
    // message.
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(u'\n')));
}

void TstRelatorioCompromissos::diaSemCompromissosNaoTemPaginas()
{
    appointments::RelatorioCompromissos host(*m_con);
    report::Report& r = host.preparar(
        appointments::consultaCompromissos(PeriodoRelatorio::Dia, QDate(2026, 3, 6), 3), QStringLiteral("ZE"));
    // On 6 March user 3 has nothing, so by default the prepared report has zero pages and
    // preview() returns false.
    QCOMPARE(r.prepare()->pageCount(), 0);
    QVERIFY(!r.preview());
    // Asked to print when empty, the same report gives its page.
    r.setPrintIfEmpty(true);
    // With printing when empty turned on, the same empty selection yields exactly one page.
    QCOMPARE(r.prepare()->pageCount(), 1);
}

QTEST_MAIN(TstRelatorioCompromissos)
#include "tst_relatorio_compromissos.moc"
