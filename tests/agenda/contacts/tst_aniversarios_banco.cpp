/*
 * Checks the birthday queries of the contacts against a live database: the day query, the period
 * query and the filter the birthday panel applies to an already open contact list. initTestCase
 * fills FONES once with eight contacts for every data row. Each test builds its query for user 1,
 * opens a DataSet on the shared connection and compares the sorted NOMEAG values. The fixture owns
 * the connection and m_con only borrows it, so cleanupTestCase clears the pointer before releasing
 * the fixture.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/contacts/AniversariosDb.h"
#include "agenda/core/data/DataSet.h"

#include <QTest>

#include <memory>

using namespace contacts;

class TstAniversariosBanco : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void buscaDoDia_data();
    void buscaDoDia();
    void buscaDoPeriodo_data();
    void buscaDoPeriodo();
    void filtroEAvisoSobreALista_data();
    void filtroEAvisoSobreALista();

private:
    QStringList nomes(data::DataSet& ds);
    std::unique_ptr<testkit::AgendaFixture> m_f;
    // Borrowed from m_f; usable only between initTestCase and cleanupTestCase.
    data::Connection* m_con = nullptr;
};

// Runs once for the class, so every data row of every test sees the same eight contacts and
// nothing is removed between rows.
void TstAniversariosBanco::initTestCase()
{
    TARVO_SERVER_OR_SKIP();
    m_f = std::make_unique<testkit::AgendaFixture>();
    m_con = m_f->connection.get();
    struct L
    {
        const char* nome;
        const char* dia;
        const char* mes;
        const char* tipo;
        int usu;
        const char* compart;
    };
    // Day and month are text, with and without a leading zero ("5"/"3" against "05"/"03"). EVA is
    // user 2's but shared, FLOR is user 2's and not shared, and HUGO's type is in small letters.
    const L linhas[] = {
        { "ANA", "13", "12", "Pessoal", 1, "N" },
        { "BIA", "5", "3", "Pessoal", 1, "N" },
        { "CAIO", "05", "03", "Clientes", 1, "N" },
        { "DORA", "13", "12", "D'Ávila", 1, "N" },
        { "EVA", "13", "12", "Pessoal", 2, "S" },
        { "FLOR", "13", "12", "Pessoal", 2, "N" },
        { "GUI", "29", "02", "Pessoal", 1, "N" },
        { "HUGO", "20", "03", "clientes", 1, "N" },
    };
    // Values go in as bound parameters, so the quote in "D'Ávila" needs no escaping here.
    for (const L& l : linhas)
        m_con->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, DIANASC, MESNASC, TIPO, COD_USU, COMPART) "
                                      "VALUES (:N, :D, :M, :T, :U, :C)"),
            { { "N", QString::fromUtf8(l.nome) }, { "D", QString::fromUtf8(l.dia) }, { "M", QString::fromUtf8(l.mes) },
                { "T", QString::fromUtf8(l.tipo) }, { "U", l.usu }, { "C", QString::fromUtf8(l.compart) } });
}

void TstAniversariosBanco::cleanupTestCase()
{
    // Cleared first so nothing keeps pointing at the connection the fixture is about to destroy.
    m_con = nullptr;
    m_f.reset();
}

// Starts at first() so an earlier read position hides no rows, and sorts so the result does not
// depend on the order the query or filter returns.
QStringList TstAniversariosBanco::nomes(data::DataSet& ds)
{
    QStringList s;
    for (ds.first(); !ds.eof(); ds.next())
        s << ds.asString(QStringLiteral("NOMEAG"));
    s.sort();
    return s;
}

void TstAniversariosBanco::buscaDoDia_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("esperados");
    // On 13/12 user 1 sees ANA and DORA as owner and EVA because its COMPART is 'S'; FLOR,
    // unshared and user 2's, must not appear.
    QTest::newRow("own and shared, not another user's private")
        << QDate(2026, 12, 13) << "TODOS" << QStringList { "ANA", "DORA", "EVA" };
    // The group name carries a quote and an accented letter and must still match as one value.
    QTest::newRow("group with a quote") << QDate(2026, 12, 13) << "D'Ávila" << QStringList { "DORA" };
    // BIA is stored as "5"/"3" and CAIO as "05"/"03"; both must match 5 March.
    QTest::newRow("one and two digits") << QDate(2026, 3, 5) << "TODOS" << QStringList { "BIA", "CAIO" };
    // HUGO's type is stored as "clientes" and "CLIENTES" still finds him; CAIO, type "Clientes",
    // is left out only because his birthday is 5 March.
    QTest::newRow("group, other case") << QDate(2026, 3, 20) << "CLIENTES" << QStringList { "HUGO" };
    // GUI's 29/02 is not moved to 28/02 in a year without 29 February.
    QTest::newRow("29/02 in a common year finds nothing") << QDate(2027, 2, 28) << "TODOS" << QStringList {};
}

void TstAniversariosBanco::buscaDoDia()
{
    QFETCH(QDate, data);
    QFETCH(QString, grupo);
    QFETCH(QStringList, esperados);
    data::DataSet ds(*m_con);
    aplicarConsulta(ds, consultaAniversariantesDoDia(data, grupo, 1));
    ds.open();
    QCOMPARE(nomes(ds), esperados);
}

void TstAniversariosBanco::buscaDoPeriodo_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("march") << "01/03"
                           << "31/03"
                           << "TODOS" << QStringList { "BIA", "CAIO", "HUGO" };
    QTest::newRow("march, group") << "01/03"
                                  << "31/03"
                                  << "Clientes" << QStringList { "CAIO", "HUGO" };
    // A start after the end is still a period (the QVERIFY below passes) that finds nothing.
    QTest::newRow("reversed") << "10/03"
                              << "05/03"
                              << "TODOS" << QStringList {};
    QTest::newRow("december") << "10/12"
                              << "20/12"
                              << "TODOS" << QStringList { "ANA", "DORA", "EVA" };
}

void TstAniversariosBanco::buscaDoPeriodo()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, grupo);
    QFETCH(QStringList, esperados);
    const VerificacaoPeriodo v = verificarPeriodo(de, ate, 2026);
    QVERIFY(v.periodo);
    data::DataSet ds(*m_con);
    aplicarConsulta(ds, consultaAniversariantesDoPeriodo(*v.periodo, grupo, 1));
    ds.open();
    QCOMPARE(nomes(ds), esperados);
}

void TstAniversariosBanco::filtroEAvisoSobreALista_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("all") << QDate(2026, 12, 13) << "TODOS" << QStringList { "ANA", "DORA", "EVA" };
    QTest::newRow("quoted group") << QDate(2026, 12, 13) << "D'Ávila" << QStringList { "DORA" };
    QTest::newRow("one-digit texts") << QDate(2026, 3, 5) << "TODOS" << QStringList { "BIA", "CAIO" };
}

void TstAniversariosBanco::filtroEAvisoSobreALista()
{
    QFETCH(QDate, data);
    QFETCH(QString, grupo);
    QFETCH(QStringList, esperados);
    // The contact list the user sees, filtered in place as the birthday panel does.
    data::DataSet lista(*m_con);
    // Same visibility as the queries for user 1: own rows plus shared ones.
    lista.setSql(QStringLiteral("SELECT * FROM FONES WHERE COD_USU=1 OR COMPART='S'"));
    lista.open();
    // The notice is on with zero days ahead, so it reports only the given date; aviso.linhas holds
    // row positions in lista, turned back into names below.
    const ResultadoAviso aviso = verificarAvisoAniversario(true, 0, data, aniversariantesDe(lista));
    QStringList avisados;
    for (int i : aviso.linhas)
        avisados << lista.valueAt(i, QStringLiteral("NOMEAG")).toString();
    // The notice takes no group, so its rows are compared only when the expected names cover all
    // groups.
    if (grupo == grupoTodos.toString()) {
        avisados.sort();
        QCOMPARE(avisados, esperados);
    }
    // The same date and group now narrow the open data set in place, without a new query, and must
    // give the same names as the database query.
    lista.setFilter(filtroAniversariantesDoDia(data, grupo));
    lista.setFiltered(true);
    QCOMPARE(nomes(lista), esperados);
}

QTEST_GUILESS_MAIN(TstAniversariosBanco)
#include "tst_aniversarios_banco.moc"
