/*
 * Checks the birthday logic of contacts in two ways: pure functions on an in-memory list, and the
 * SQL those functions build, run against an SQLite FONES table filled from the same kContatos
 * rows. visiveisDoUsuario1 and nomeVisivel apply one filter (the user's own rows plus rows with
 * COMPART S), so an index in a function's result maps back to a name by counting visible rows.
 * executar refuses any query whose :NAME placeholders and bound keys differ, and otherwise returns
 * the NOMEAG values read or the error text, so a bad query shows up as a failed comparison.
 */
#include "agenda/contacts/Aniversarios.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "tests/common/SqlParams.h"

using namespace contacts;

namespace {

// One contact as typed: day and month are texts, so one-digit and empty values occur, and tipo may
// hold a quote.
struct Linha
{
    const char* nome;
    const char* dia;
    const char* mes;
    const char* tipo;
    int codUsu;
    const char* compart;
};

// Contacts of user 1 unless stated; user 2's private contact must never show.
const Linha kContatos[] = {
    { "ANA", "01", "01", "Pessoal", 1, "N" },
    { "BRUNO", "29", "02", "Clientes", 1, "N" },
    { "CARLA", "01", "03", "Pessoal", 1, "N" },
    { "DAVI", "13", "12", "Comercial", 1, "N" },
    { "EDU", "5", "3", "Pessoal", 1, "N" }, // typed with one digit
    { "FABI", "", "", "Pessoal", 1, "N" }, // no birthday
    { "GIL", "15", "12", "D'Ávila", 1, "N" },
    { "HELO", "14", "12", "Clientes", 2, "S" }, // shared by user 2
    { "IVO", "13", "12", "Pessoal", 2, "N" }, // user 2's own
    { "JOCA", "10", "03", "clientes", 1, "N" },
};

// Keeps own rows and shared rows in table order. An index into this list is what aviso's result
// carries and what nomeVisivel translates.
QList<Aniversariante> visiveisDoUsuario1()
{
    QList<Aniversariante> l;
    for (const Linha& c : kContatos)
        if (c.codUsu == 1 || QLatin1String(c.compart) == QLatin1String("S"))
            l.append({ QString::fromUtf8(c.dia), QString::fromUtf8(c.mes), QString::fromUtf8(c.tipo) });
    return l;
}

// Walks the same filter as visiveisDoUsuario1, counting visible rows. An index past the end gives
// an empty name.
QString nomeVisivel(int i)
{
    int n = 0;
    for (const Linha& c : kContatos)
        if (c.codUsu == 1 || QLatin1String(c.compart) == QLatin1String("S")) {
            if (n == i)
                return QString::fromUtf8(c.nome);
            ++n;
        }
    return {};
}

using testtools::nomesDeParametros;

} // namespace

class TstAniversarios : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aviso_data();
    void aviso();
    void normalizar_data();
    void normalizar();
    void periodo_data();
    void periodo();
    void buscaDoDia_data();
    void buscaDoDia();
    void buscaDoPeriodo_data();
    void buscaDoPeriodo();
    void filtroDoDia();

private:
    QStringList executar(const ConsultaSql& c);
    QSqlDatabase m_db;
};

void TstAniversarios::initTestCase()
{
    // A named connection keeps this database apart from the default one. :memory: gives a fresh
    // table on every run.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("aniv"));
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    // TIPO is COLLATE NOCASE, so group comparisons in the generated SQL ignore case, as the "group
    // in other case" rows expect.
    QVERIFY(q.exec("CREATE TABLE FONES (AUTOCOD INTEGER PRIMARY KEY AUTOINCREMENT, NOMEAG TEXT, DIANASC TEXT, "
                   "MESNASC TEXT, TIPO TEXT COLLATE NOCASE, COD_USU INTEGER, COMPART TEXT)"));
    for (const Linha& c : kContatos) {
        QVERIFY(q.prepare("INSERT INTO FONES (NOMEAG, DIANASC, MESNASC, TIPO, COD_USU, COMPART) VALUES (?,?,?,?,?,?)"));
        q.addBindValue(QString::fromUtf8(c.nome));
        q.addBindValue(QString::fromUtf8(c.dia));
        q.addBindValue(QString::fromUtf8(c.mes));
        q.addBindValue(QString::fromUtf8(c.tipo));
        q.addBindValue(c.codUsu);
        q.addBindValue(QString::fromUtf8(c.compart));
        // Values are bound, so the apostrophe in a group name needs no escaping here.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
}

QStringList TstAniversarios::executar(const ConsultaSql& c)
{
    // Every ":NAME" of the text has its value, and no value is left unused.
    const QSet<QString> nomes = nomesDeParametros(c.sql);
    const QStringList chaves = c.parametros.keys();
    // Set comparison ignores repeats: a placeholder used twice in the text needs only one key.
    if (nomes != QSet<QString>(chaves.begin(), chaves.end()))
        return { QStringLiteral("parameters do not match the text") };
    QSqlQuery q(m_db);
    if (!q.prepare(c.sql))
        return { q.lastError().text() };
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bindValue(u':' + it.key(), it.value());
    if (!q.exec())
        return { q.lastError().text() };
    QStringList nomesLidos;
    while (q.next())
        nomesLidos << q.value(QStringLiteral("NOMEAG")).toString();
    return nomesLidos;
}

void TstAniversarios::aviso_data()
{
    QTest::addColumn<bool>("avisar");
    QTest::addColumn<int>("diasAntes");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QDate>("alvo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nomes");

    // With notices off, no date is computed: alvo stays a null QDate and the state prints as an
    // empty text.
    QTest::newRow("notices off") << false << 0 << QDate(2026, 12, 13) << "" << QDate() << "" << QStringList {};
    QTest::newRow("today") << true << 0 << QDate(2026, 12, 13) << "SIM" << QDate(2026, 12, 13)
                           << "Tem Aniversariante hoje" << QStringList { "DAVI" };
    // diasAntes counts days from hoje to the target: 0 gives hoje, 1 gives Amanhã, and more gives
    // the target as dd/MM/yy in the text.
    QTest::newRow("tomorrow, a contact shared by another user")
        << true << 1 << QDate(2026, 12, 13) << "SIM" << QDate(2026, 12, 14) << "Tem Aniversariante Amanhã"
        << QStringList { "HELO" };
    QTest::newRow("two days ahead") << true << 2 << QDate(2026, 12, 13) << "SIM" << QDate(2026, 12, 15)
                                    << "Tem Aniversariante em:15/12/26" << QStringList { "GIL" };
    // 30/12 plus 2 days lands on 01/01 of the next year; matching uses only day and month.
    QTest::newRow("across the year end") << true << 2 << QDate(2026, 12, 30) << "SIM" << QDate(2027, 1, 1)
                                         << "Tem Aniversariante em:01/01/27" << QStringList { "ANA" };
    QTest::newRow("across february, common year") << true << 2 << QDate(2027, 2, 27) << "SIM" << QDate(2027, 3, 1)
                                                  << "Tem Aniversariante em:01/03/27" << QStringList { "CARLA" };
    // 27/02 plus 2 is 29/02 in a leap year and 01/03 otherwise. In a common year, a 29/02 birthday
    // is not moved to 28/02.
    QTest::newRow("across february, leap year: 29th") << true << 2 << QDate(2028, 2, 27) << "SIM" << QDate(2028, 2, 29)
                                                      << "Tem Aniversariante em:29/02/28" << QStringList { "BRUNO" };
    QTest::newRow("29/02 not moved to 28/02 in common years")
        << true << 0 << QDate(2027, 2, 28) << "NÃO" << QDate(2027, 2, 28) << "" << QStringList {};
    // 30/01 plus 30 days: 1 reaches 31/01, 29 reaches 28/02, and 30 reaches 01/03 in a common
    // year.
    QTest::newRow("month end, a month ahead") << true << 30 << QDate(2026, 1, 30) << "SIM" << QDate(2026, 3, 1)
                                              << "Tem Aniversariante em:01/03/26" << QStringList { "CARLA" };
    QTest::newRow("one-digit day and month") << true << 0 << QDate(2026, 3, 5) << "SIM" << QDate(2026, 3, 5)
                                             << "Tem Aniversariante hoje" << QStringList { "EDU" };
    QTest::newRow("nobody") << true << 1 << QDate(2026, 6, 1) << "NÃO" << QDate(2026, 6, 2) << "" << QStringList {};
    // On 13/12, user 2's private contact with that date is absent from the visible list, so only
    // the user's own one is found.
    QTest::newRow("user 2's private contact unseen") << true << 0 << QDate(2027, 12, 13) << "SIM" << QDate(2027, 12, 13)
                                                     << "Tem Aniversariante hoje" << QStringList { "DAVI" };
}

void TstAniversarios::aviso()
{
    QFETCH(bool, avisar);
    QFETCH(int, diasAntes);
    QFETCH(QDate, hoje);
    QFETCH(QString, estado);
    QFETCH(QDate, alvo);
    QFETCH(QString, texto);
    QFETCH(QStringList, nomes);
    const ResultadoAviso r = verificarAvisoAniversario(avisar, diasAntes, hoje, visiveisDoUsuario1());
    // r.linhas holds indexes into the visible list; they are turned back into names for the
    // comparison.
    QCOMPARE(textoEstadoAviso(r.estado), estado);
    QCOMPARE(r.alvo, alvo);
    QCOMPARE(r.texto, texto);
    QStringList achados;
    for (int i : r.linhas)
        achados << nomeVisivel(i);
    QCOMPARE(achados, nomes);
}

void TstAniversarios::normalizar_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    // Blanks are trimmed and a single digit gains a leading zero. Empty text stays empty, and text
    // that is not a number comes back unchanged.
    QTest::newRow("one digit") << "5"
                               << "05";
    QTest::newRow("two digits") << "12"
                                << "12";
    QTest::newRow("blanks") << " 7 "
                            << "07";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not a number") << "x1"
                                  << "x1";
}

void TstAniversarios::normalizar()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    QCOMPARE(normalizarDiaMes(digitado), gravado);
}

void TstAniversarios::periodo_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<int>("ano");
    QTest::addColumn<QString>("mensagem");
    // Three refusal messages: missing period, different months, or an invalid day or month. An
    // empty message means a period was built.
    const QString vazio = QStringLiteral("Informe o período...");
    const QString meses = QStringLiteral("MESES DIFERENTES...\r\rNão é permitido fazer pesquisas de meses diferentes, "
                                         "mas, a pesquisa pode ser feita em qualquer mês, desde que os dias da "
                                         "pesquisa sejam do mesmo mês.");
    const QString falha = QStringLiteral("Falha na pesquisa, confira os dados informados.");
    QTest::newRow("first empty") << ""
                                 << "05/03" << 2026 << vazio;
    // The untouched input mask "  /  " counts as missing, not as invalid.
    QTest::newRow("second an untouched mask") << "01/03"
                                              << "  /  " << 2026 << vazio;
    QTest::newRow("two months") << "25/02"
                                << "05/03" << 2026 << meses;
    // The year passed in decides whether 29/02 is a valid day.
    QTest::newRow("29/02 in a common year") << "01/02"
                                            << "29/02" << 2027 << falha;
    QTest::newRow("29/02 in a leap year") << "01/02"
                                          << "29/02" << 2028 << "";
    QTest::newRow("day 32") << "32/03"
                            << "05/03" << 2026 << falha;
    QTest::newRow("half typed") << "1_/03"
                                << "05/03" << 2026 << falha;
    // Reversed days in one month pass the check, and the period search then finds nothing (see
    // buscaDoPeriodo).
    QTest::newRow("reversed days are accepted") << "10/03"
                                                << "05/03" << 2026 << "";
    QTest::newRow("one month") << "01/03"
                               << "31/03" << 2026 << "";
}

void TstAniversarios::periodo()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(int, ano);
    QFETCH(QString, mensagem);
    const VerificacaoPeriodo r = verificarPeriodo(de, ate, ano);
    QCOMPARE(r.mensagem, mensagem);
    // A period exists exactly when there is no message.
    QCOMPARE(r.periodo.has_value(), mensagem.isEmpty());
}

void TstAniversarios::buscaDoDia_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("nomes");
    // Each row is checked twice: the SQL built for user 1, and aniversariaNoDia over the visible
    // list, must give the same names.
    QTest::newRow("own contact, not user 2's private one") << QDate(2026, 12, 13) << "TODOS" << QStringList { "DAVI" };
    QTest::newRow("shared by user 2") << QDate(2026, 12, 14) << "TODOS" << QStringList { "HELO" };
    QTest::newRow("one-digit texts") << QDate(2026, 3, 5) << "TODOS" << QStringList { "EDU" };
    QTest::newRow("group matches") << QDate(2026, 3, 1) << "Pessoal" << QStringList { "CARLA" };
    QTest::newRow("group does not match") << QDate(2026, 3, 1) << "Clientes" << QStringList {};
    // The quote in the group must survive both the SQL and the in-memory comparison.
    QTest::newRow("group with a quote") << QDate(2026, 12, 15) << "D'Ávila" << QStringList { "GIL" };
    // The contact's group is stored as lower-case "clientes" and still matches "Clientes".
    QTest::newRow("group in other case") << QDate(2026, 3, 10) << "Clientes" << QStringList { "JOCA" };
    QTest::newRow("29/02 in a leap year") << QDate(2028, 2, 29) << "TODOS" << QStringList { "BRUNO" };
    QTest::newRow("28/02 in a common year") << QDate(2027, 2, 28) << "TODOS" << QStringList {};
}

void TstAniversarios::buscaDoDia()
{
    QFETCH(QDate, data);
    QFETCH(QString, grupo);
    QFETCH(QStringList, nomes);
    QCOMPARE(executar(consultaAniversariantesDoDia(data, grupo, 1)), nomes);
    const QList<Aniversariante> linhas = visiveisDoUsuario1();
    QStringList filtrados;
    for (int i = 0; i < linhas.size(); ++i)
        if (aniversariaNoDia(linhas.at(i), data, grupo))
            filtrados << nomeVisivel(i);
    QCOMPARE(filtrados, nomes);
}

void TstAniversarios::buscaDoPeriodo_data()
{
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<bool>("emOrdem"); // stored two-digit texts come in day order; "5" sorts as text
    // Day 5 is stored as the text "5". These rows are compared sorted, since the text ordering
    // does not put such days in day order.
    QTest::newRow("first days of march, one-digit day included") << "01/03"
                                                                 << "05/03"
                                                                 << "TODOS" << QStringList { "CARLA", "EDU" } << false;
    QTest::newRow("whole march") << "01/03"
                                 << "31/03"
                                 << "TODOS" << QStringList { "CARLA", "EDU", "JOCA" } << false;
    QTest::newRow("reversed range finds nothing") << "10/03"
                                                  << "05/03"
                                                  << "TODOS" << QStringList {} << true;
    QTest::newRow("group") << "01/03"
                           << "31/03"
                           << "Clientes" << QStringList { "JOCA" } << true;
    QTest::newRow("december: shared yes, private of another user no")
        << "10/12"
        << "20/12"
        << "TODOS" << QStringList { "DAVI", "HELO", "GIL" } << true;
    QTest::newRow("single day") << "29/02"
                                << "29/02"
                                << "TODOS" << QStringList { "BRUNO" } << true;
}

void TstAniversarios::buscaDoPeriodo()
{
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, grupo);
    QFETCH(QStringList, nomes);
    // 2028 is a leap year, so 29/02 builds a valid period.
    const VerificacaoPeriodo v = verificarPeriodo(de, ate, 2028);
    QVERIFY(v.periodo);
    QFETCH(bool, emOrdem);
    QStringList lidos = executar(consultaAniversariantesDoPeriodo(*v.periodo, grupo, 1));
    QStringList esperados = nomes;
    // Only rows marked emOrdem check the order the SQL returns. The in-memory filter is always
    // compared sorted.
    if (!emOrdem) {
        lidos.sort();
        esperados.sort();
    }
    QCOMPARE(lidos, esperados);
    const QList<Aniversariante> linhas = visiveisDoUsuario1();
    QStringList filtrados;
    for (int i = 0; i < linhas.size(); ++i)
        if (aniversariaNoPeriodo(linhas.at(i), *v.periodo, grupo))
            filtrados << nomeVisivel(i);
    filtrados.sort();
    esperados = nomes;
    esperados.sort();
    QCOMPARE(filtrados, esperados);
}

void TstAniversarios::filtroDoDia()
{
    QCOMPARE(filtroAniversariantesDoDia(QDate(2026, 3, 5), QStringLiteral("TODOS")),
        QStringLiteral("(DIANASC='05' OR DIANASC='5') AND (MESNASC='03' OR MESNASC='3')"));
    // For two-digit values both alternatives are the same text. The group's apostrophe is doubled
    // inside the quoted literal.
    QCOMPARE(filtroAniversariantesDoDia(QDate(2026, 12, 15), QStringLiteral("D'Ávila")),
        QStringLiteral("(DIANASC='15' OR DIANASC='15') AND (MESNASC='12' OR MESNASC='12') AND TIPO='D''Ávila'"));
}

QTEST_GUILESS_MAIN(TstAniversarios)
#include "tst_aniversarios.moc"
