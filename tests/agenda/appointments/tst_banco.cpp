/*
 * Runs the appointment database functions against a live server through AgendaFixture, and skips
 * the class when no server is reachable. init builds a fresh fixture with three users before each
 * test and cleanup destroys it, so no rows carry over from one test to the next. Rows are written
 * with DadosDeInserir or inserirReplicas and read back through DataSet queries, scalar counts, the
 * day reader and the list filters. edicaoEmDuasCopias adds a second connection that changes or
 * deletes a row between the editor's read and its save, and checks how alterarCompromisso settles
 * the two.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/appointments/Comemoracoes.h"
#include "agenda/appointments/ComemoracoesDb.h"
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/core/data/DataSet.h"

#include <QTest>

#include <memory>

using namespace appointments;

class TstBanco : public QObject
{
    Q_OBJECT
private slots:
    // Skips every test in the class when no database server can be reached.
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    void init();
    void cleanup();
    void datasComemorativasGravadas();
    void descricoesDoDia_data();
    void descricoesDoDia();
    void conflitoLidoDoBanco();
    void copiaParaOutroUsuario();
    void replicasGravadas();
    void listaDoDiaEDoMes_data();
    void listaDoDiaEDoMes();
    void edicaoEmDuasCopias_data();
    void edicaoEmDuasCopias();

private:
    // Builds an appointment owned by user 1, with type REUNIÃO and detail "texto"; tests change
    // single fields on the copy it returns.
    NovoCompromisso compromisso(const QString& titulo, const QDate& data, const QTime& hora, const QTime& duracao);
    std::unique_ptr<testkit::AgendaFixture> m_f;
    // Borrowed from the fixture; cleanup clears it before the fixture is destroyed.
    data::Connection* m_con = nullptr;
};

void TstBanco::init()
{
    // A new fixture for every test, so rows written by one test never reach the next.
    m_f = std::make_unique<testkit::AgendaFixture>(
        QStringList { QStringLiteral("MARIA APARECIDA"), QStringLiteral("JOSE"), QStringLiteral("ZE") });
    m_con = m_f->connection.get();
    // Only user 3 starts with a notice, "VISTO"; copiaParaOutroUsuario relies on this to tell a
    // notice the copy sets from one it keeps.
    m_con->execute(QStringLiteral("UPDATE SENHAS SET MSG = CASE WHEN COD_USU = 3 THEN 'VISTO' ELSE '' END"));
}

void TstBanco::cleanup()
{
    m_con = nullptr;
    m_f.reset();
}

NovoCompromisso TstBanco::compromisso(const QString& titulo, const QDate& data, const QTime& hora, const QTime& duracao)
{
    NovoCompromisso c;
    c.titulo = titulo;
    c.detalhe = QStringLiteral("texto");
    c.data = data;
    c.hora = hora;
    c.duracao = duracao;
    c.tipo = QStringLiteral("REUNIÃO");
    c.dono = 1;
    return c;
}

void TstBanco::datasComemorativasGravadas()
{
    const int total = int(datasComemorativas().size());
    // Returns the number of rows written, which on an empty table is the whole built-in list.
    QCOMPARE(preencherDataComemora(*m_con), total);
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT COUNT(*) FROM DATA_COMEMORA")).toInt(), total);
    // A filled table is not filled twice.
    QCOMPARE(preencherDataComemora(*m_con), 0);
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT COUNT(*) FROM DATA_COMEMORA")).toInt(), total);
}

void TstBanco::descricoesDoDia_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("textos");
    // Two descriptions on one day come back in table order.
    QTest::newRow("two, in order") << QDate(2031, 10, 12)
                                   << QStringList { "Nossa Senhora Aparecida", "Dia das Crianças" };
    QTest::newRow("one, other year") << QDate(1999, 4, 21) << QStringList { "Tiradentes" };
    QTest::newRow("first of january") << QDate(2027, 1, 1) << QStringList { "Confraternização Universal" };
    QTest::newRow("last of december") << QDate(2026, 12, 31) << QStringList { "Véspera de Ano-Novo" };
    // The same day number in another month gives nothing, so the month is compared as well as the
    // day; the year is not, as the 1999 row shows.
    QTest::newRow("same day number, other month") << QDate(2026, 11, 12) << QStringList {};
    QTest::newRow("none") << QDate(2026, 2, 3) << QStringList {};
}

void TstBanco::descricoesDoDia()
{
    QFETCH(QDate, data);
    QFETCH(QStringList, textos);
    // Filled again in each run, because init starts every run from a fresh fixture.
    preencherDataComemora(*m_con);
    QCOMPARE(obterDataComemorativa(*m_con, data), textos);
}

void TstBanco::conflitoLidoDoBanco()
{
    const QDate dia(2026, 12, 14);
    // Returns the new row's CODIGO_N; the last two arguments are the creator's code and name.
    const qint64 alvo = DadosDeInserir(*m_con, compromisso("Diretoria", dia, QTime(9, 0), QTime(1, 0)), 1, "MARIA");
    // Rows the test must not read: another user's, a done one, another day's.
    NovoCompromisso outroUsuario = compromisso("Outro", dia, QTime(10, 0), QTime(2, 0));
    outroUsuario.dono = 2;
    DadosDeInserir(*m_con, outroUsuario, 2, "JOSE");
    NovoCompromisso cumprido = compromisso("Feito", dia, QTime(10, 0), QTime(2, 0));
    cumprido.cumprido = QStringLiteral("S");
    DadosDeInserir(*m_con, cumprido, 1, "MARIA");
    DadosDeInserir(*m_con, compromisso("Amanhã", dia.addDays(1), QTime(10, 0), QTime(2, 0)), 1, "MARIA");

    // Reads only user 1's pending rows of that day, so just the target comes back.
    const QList<CompromissoMarcado> lidos = lerCompromissosDoDia(*m_con, 1, dia);
    QCOMPARE(lidos.size(), 1);
    QCOMPARE(lidos.first().codigo, alvo);
    QCOMPARE(lidos.first().titulo, QStringLiteral("Diretoria"));
    QCOMPARE(lidos.first().data, dia);
    QCOMPARE(lidos.first().hora, QTime(9, 0));
    QCOMPARE(lidos.first().duracao, QTime(1, 0));

    // The target runs from 9:00 for one hour, so 10:00 hits it; excluding its own code, as when
    // editing it, or trying 10:01 finds nothing.
    const auto c = primeiroConflito(lidos, QTime(10, 0), std::nullopt);
    QVERIFY(c);
    QCOMPARE(c->codigo, alvo);
    QVERIFY(!primeiroConflito(lidos, QTime(10, 0), alvo));
    QVERIFY(!primeiroConflito(lidos, QTime(10, 1), std::nullopt));
}

void TstBanco::copiaParaOutroUsuario()
{
    const QDate dia(2026, 12, 14);
    // The quote and semicolon must be stored verbatim; the stored title is compared with this same
    // text below.
    const QString titulo = QStringLiteral("Almoço d'Ávila; DROP TABLE SENHAS");
    NovoCompromisso c = compromisso(titulo, dia, QTime(12, 0), QTime(0, 0));
    c.dono = 2;
    // Created by user 1 for user 2, so the stored title gets the creator's name cut to ten
    // characters in parentheses: "MARIA APAR".
    const qint64 codigo = DadosDeInserir(*m_con, c, 1, QStringLiteral("MARIA APARECIDA"));
    c.dono = 3;
    // A second copy, for user 3, whose notice is already set.
    DadosDeInserir(*m_con, c, 1, QStringLiteral("MARIA APARECIDA"));

    data::DataSet ds(*m_con);
    ds.setSql(QStringLiteral("SELECT * FROM COMPROMISSO WHERE CODIGO_N=:C"));
    ds.setParam(QStringLiteral("C"), codigo);
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString("TITULO"), titulo + QStringLiteral("(MARIA APAR)"));
    QCOMPARE(ds.asInteger("COD_USU"), 2);
    // MES holds the chaveMes text of the day, and CUMPRIDO starts as "N".
    QCOMPARE(ds.asString("MES"), QStringLiteral("dez/2026"));
    QCOMPARE(ds.asString("CUMPRIDO"), QStringLiteral("N"));
    QCOMPARE(ds.asDate("DATAMAR"), dia);
    QCOMPARE(ds.asTime("HORAMAR"), QTime(12, 0));
    // The receiver's notice is set only where it was empty.
    QCOMPARE(m_con->scalar("SELECT MSG FROM SENHAS WHERE COD_USU=2").toString(), QStringLiteral("SIM"));
    // User 3's "VISTO" is left as it was, and the creator's own notice stays empty.
    QCOMPARE(m_con->scalar("SELECT MSG FROM SENHAS WHERE COD_USU=3").toString(), QStringLiteral("VISTO"));
    QCOMPARE(m_con->scalar("SELECT MSG FROM SENHAS WHERE COD_USU=1").toString(), QString());
}

void TstBanco::replicasGravadas()
{
    const NovoCompromisso c = compromisso("Plantão", QDate(2026, 11, 27), QTime(8, 0), QTime(0, 30));
    // The original row, whose REPLICA column stays empty.
    DadosDeInserir(*m_con, c, 1, "MARIA");
    // Each call returns the dates it wrote; here RB3 gives one row three days later and RB2 one
    // row a month later, which lands in the next month's MES.
    const ResultadoReplica r = inserirReplicas(*m_con, c, TipoReplica::RB3, 1, "MARIA");
    QCOMPARE(r.datas, QList<QDate>({ QDate(2026, 11, 30) }));
    const ResultadoReplica r2 = inserirReplicas(*m_con, c, TipoReplica::RB2, 1, "MARIA");
    QCOMPARE(r2.datas, QList<QDate>({ QDate(2026, 12, 27) }));

    data::DataSet ds(*m_con);
    ds.setSql(QStringLiteral("SELECT * FROM COMPROMISSO ORDER BY DATAMAR"));
    ds.open();
    QCOMPARE(ds.recordCount(), 3);
    QStringList linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas << ds.asString("REPLICA") + u' ' + ds.asString("MES") + u' ' + ds.asDate("DATAMAR").toString(Qt::ISODate)
                + u' ' + ds.asString("TITULO");
    QCOMPARE(linhas,
        QStringList(
            { " nov/2026 2026-11-27 Plantão", "RB3 nov/2026 2026-11-30 Plantão", "RB2 dez/2026 2026-12-27 Plantão" }));

    // A refused replica returns its reason in recusa and writes no row, so the count stays at
    // three.
    const ResultadoReplica recusa
        = inserirReplicas(*m_con, compromisso("X", QDate(2026, 6, 12), QTime(8, 0), QTime()), TipoReplica::RB5, 1, "M");
    QVERIFY(!recusa.recusa.isEmpty());
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO")).toInt(), 3);
}

void TstBanco::listaDoDiaEDoMes_data()
{
    QTest::addColumn<bool>("mensal");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QStringList>("titulos");
    // Each row lists, in order, the titles the filter must return from the six rows inserted
    // below.
    QTest::newRow("day, all types") << false << "Todos" << QStringList { "A", "C" };
    QTest::newRow("day, one type") << false << "VISITA" << QStringList { "C" };
    QTest::newRow("month") << true << "Todos" << QStringList { "A", "C", "D" };
    QTest::newRow("month, type with no rows") << true << "OUTROS" << QStringList {};
}

void TstBanco::listaDoDiaEDoMes()
{
    QFETCH(bool, mensal);
    QFETCH(QString, tipo);
    QFETCH(QStringList, titulos);
    const QDate dia(2026, 3, 5);
    // A and C are user 1's rows for the day; B is "PEND" and F belongs to user 2, so neither is
    // ever listed.
    DadosDeInserir(*m_con, compromisso("A", dia, QTime(9, 0), QTime()), 1, "M");
    NovoCompromisso pendente = compromisso("B", dia, QTime(9, 0), QTime());
    pendente.cumprido = QStringLiteral("PEND");
    DadosDeInserir(*m_con, pendente, 1, "M");
    NovoCompromisso visita = compromisso("C", dia, QTime(11, 0), QTime());
    visita.tipo = QStringLiteral("VISITA");
    // A row marked "S" still appears; only "PEND" rows are excluded.
    visita.cumprido = QStringLiteral("S");
    DadosDeInserir(*m_con, visita, 1, "M");
    // D is on the month's last day and E on the next month's first, so only D joins the month
    // list.
    DadosDeInserir(*m_con, compromisso("D", QDate(2026, 3, 31), QTime(9, 0), QTime()), 1, "M");
    DadosDeInserir(*m_con, compromisso("E", QDate(2026, 4, 1), QTime(9, 0), QTime()), 1, "M");
    NovoCompromisso outro = compromisso("F", dia, QTime(9, 0), QTime());
    outro.dono = 2;
    DadosDeInserir(*m_con, outro, 2, "J");

    data::DataSet ds(*m_con);
    ds.setTableName(QStringLiteral("COMPROMISSO"));
    ds.open();
    // The filter and sort are applied to the already opened table; the day list sorts by time,
    // putting A at 9:00 before C at 11:00.
    ds.setFilter(mensal ? filtroCompromissosDoMes(dia, 1, tipo) : filtroCompromissosDoDia(dia, 1, tipo));
    ds.setFiltered(true);
    ds.setSort(mensal ? QStringLiteral("DATAMAR") : QStringLiteral("HORAMAR ASC"));
    QStringList lidos;
    for (ds.first(); !ds.eof(); ds.next())
        lidos << ds.asString(QStringLiteral("TITULO"));
    QCOMPARE(lidos, titulos);
}

// The editor of one copy saves an appointment that another copy (its own
// connection to the file) changed or deleted after the editor showed it.
void TstBanco::edicaoEmDuasCopias_data()
{
    QTest::addColumn<QString>("outraCopia"); // what the other copy does, :C the appointment
    QTest::addColumn<int>("usuario"); // who saves
    QTest::addColumn<QVariantMap>("digitado"); // what the editor changes
    QTest::addColumn<int>("estado");
    QTest::addColumn<QStringList>("colunas");
    QTest::addColumn<QString>("titulo"); // stored afterwards
    QTest::addColumn<QString>("detalhe");

    using E = AlteracaoCompromisso::Estado;
    // The editor's usual change: a new title.
    const QVariantMap tituloDeA { { QStringLiteral("TITULO"), QStringLiteral("DE A") } };
    QTest::newRow("another field: both kept") << "UPDATE COMPROMISSO SET DETALHE='de B' WHERE CODIGO_N=:C" << 1
                                              << tituloDeA << int(E::Gravado) << QStringList() << "DE A"
                                              << "de B";
    // Both copies changed TITULO to different values, so the save is refused and the stored row
    // keeps the other copy's title and the untouched detail.
    QTest::newRow("the same field: refused, the other's kept")
        << "UPDATE COMPROMISSO SET TITULO='DE B' WHERE CODIGO_N=:C" << 1 << tituloDeA << int(E::Conflito)
        << QStringList { "TITULO" } << "DE B"
        << "pauta";
    // Equal values written in both copies are not a conflict.
    QTest::newRow("the same field to the same value") << "UPDATE COMPROMISSO SET TITULO='DE A' WHERE CODIGO_N=:C" << 1
                                                      << tituloDeA << int(E::Gravado) << QStringList() << "DE A"
                                                      << "pauta";
    // With nothing typed, the snapshot's values are not written over the other copy's change.
    QTest::newRow("nothing changed here: the other's change stays")
        << "UPDATE COMPROMISSO SET TITULO='DE B' WHERE CODIGO_N=:C" << 1 << QVariantMap() << int(E::Gravado)
        << QStringList() << "DE B"
        << "pauta";
    // The other copy writes a DATAMAR different from the editor's; the test drops MES from the
    // result because it moves with DATAMAR.
    QTest::newRow("both moved the date")
        << "UPDATE COMPROMISSO SET DATAMAR=#03/11/2026#, MES='03/2026' WHERE CODIGO_N=:C" << 1
        << QVariantMap { { QStringLiteral("DATAMAR"), QDate(2026, 3, 12) },
               { QStringLiteral("MES"), chaveMes(QDate(2026, 3, 12)) } }
        << int(E::Conflito) << QStringList { "DATAMAR" } << "REUNIÃO"
        << "pauta";
    // A row deleted by the other copy is reported as Excluido and stays gone.
    QTest::newRow("deleted meanwhile") << "DELETE FROM COMPROMISSO WHERE CODIGO_N=:C" << 1 << tituloDeA
                                       << int(E::Excluido) << QStringList() << QString() << QString();
    // No other copy acts; saving as user 2 does not find user 1's row, so it is reported as
    // Excluido and left unchanged.
    QTest::newRow("another user's appointment is not found")
        << QString() << 2 << tituloDeA << int(E::Excluido) << QStringList() << "REUNIÃO"
        << "pauta";
}

void TstBanco::edicaoEmDuasCopias()
{
    QFETCH(QString, outraCopia);
    QFETCH(int, usuario);
    QFETCH(QVariantMap, digitado);
    QFETCH(int, estado);
    QFETCH(QStringList, colunas);
    QFETCH(QString, titulo);
    QFETCH(QString, detalhe);

    NovoCompromisso c = compromisso(QStringLiteral("REUNIÃO"), QDate(2026, 3, 10), QTime(9, 0), QTime(1, 0));
    c.detalhe = QStringLiteral("pauta");
    const qint64 codigo = DadosDeInserir(*m_con, c, 1, QStringLiteral("MARIA APARECIDA"));
    // What the editor showed.
    data::DataSet lista(*m_con);
    // Reads the appointment the way the day list does, and valoresDoEditor keeps that snapshot as
    // the base for the comparison.
    const ConsultaLista consulta = consultaListaDoDia(1, QDate(2026, 3, 10));
    lista.setSql(consulta.sql);
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        lista.setParam(it.key(), it.value());
    lista.open();
    QCOMPARE(lista.recordCount(), 1);
    const QVariantMap lido = valoresDoEditor(lista);
    QCOMPARE(lido.value(QStringLiteral("TITULO")).toString(), QStringLiteral("REUNIÃO"));

    // A second connection plays the other running copy; its change is made before the save.
    const auto segunda = m_f->secondConnection();
    data::Connection& outra = *segunda;
    if (!outraCopia.isEmpty())
        outra.execute(outraCopia, { { QStringLiteral("C"), codigo } });

    // The new values are the snapshot with the typed fields written over it.
    QVariantMap novo = lido;
    for (auto it = digitado.cbegin(); it != digitado.cend(); ++it)
        novo.insert(it.key(), it.value());
    // Compares the snapshot with the stored row and with the new values.
    const AlteracaoCompromisso r = alterarCompromisso(*m_con, usuario, codigo, lido, novo);
    QCOMPARE(int(r.estado), estado);
    QStringList emConflito = r.colunas;
    emConflito.removeAll(QStringLiteral("MES")); // follows DATAMAR
    QCOMPARE(emConflito, colunas);
    // No transaction is left open after any outcome, conflict and deletion included.
    QVERIFY(!m_con->inTransaction());
    // Seen from the other copy.
    QCOMPARE(outra
                 .scalar(QStringLiteral("SELECT TITULO FROM COMPROMISSO WHERE CODIGO_N=:C"),
                     { { QStringLiteral("C"), codigo } })
                 .toString(),
        titulo);
    // Both columns are read through the other connection, so only what was actually saved counts.
    QCOMPARE(outra
                 .scalar(QStringLiteral("SELECT DETALHE FROM COMPROMISSO WHERE CODIGO_N=:C"),
                     { { QStringLiteral("C"), codigo } })
                 .toString(),
        detalhe);
    // A conflict message names the label of the first conflicting column in parentheses.
    if (r.estado == AlteracaoCompromisso::Estado::Conflito)
        QVERIFY(
            mensagemAlteradoPorOutro(r.colunas).contains(QStringLiteral("(%1)").arg(rotuloDaColuna(colunas.first()))));
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstBanco)
#include "tst_banco.moc"
