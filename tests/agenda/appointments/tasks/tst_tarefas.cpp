/*
 * Tests the task rules and task tables. porcentagem and concluida are checked as pure functions
 * over done and total counts, textoCumprido over a fixed date and time. The remaining tests build
 * tasks and activities in a fresh AgendaFixture each and read them back through listarTarefas,
 * listarAtividades and porcentagemDaTarefa, covering the recount after marking and deleting
 * activities, unmarking, refused over-long text, and deletion of a task with its activities by its
 * owner only.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/appointments/tasks/RegrasTarefas.h"
#include "agenda/appointments/tasks/TarefasDb.h"

#include <QTest>

using namespace tarefas;

class TestTarefas : public QObject
{
    Q_OBJECT

private slots:
    // Runs TARVO_SERVER_OR_SKIP once, before any test function.
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }

    void porcentagem_data()
    {
        QTest::addColumn<int>("feitas");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("texto");
        // The text uses a comma as decimal separator and at most two decimals: 1 of 3 is
        // 33.333...% and gives "33,33%".
        QTest::newRow("1 of 3") << 1 << 3 << QStringLiteral("33,33%");
        QTest::newRow("2 of 3") << 2 << 3 << QStringLiteral("66,67%");
        // Trailing zeros are dropped, so 1 of 2 gives "50%" with no decimals and 1 of 8, 12.5%,
        // keeps one.
        QTest::newRow("1 of 2") << 1 << 2 << QStringLiteral("50%");
        QTest::newRow("1 of 8") << 1 << 8 << QStringLiteral("12,5%");
        QTest::newRow("1 of 6") << 1 << 6 << QStringLiteral("16,67%");
        // 1 of 32 is exactly 3.125% and 3 of 32 is 9.375%; both ties go to the even hundredth,
        // giving 3,12 and 9,38.
        QTest::newRow("tie to the even hundredth, down") << 1 << 32 << QStringLiteral("3,12%");
        QTest::newRow("tie to the even hundredth, up") << 3 << 32 << QStringLiteral("9,38%");
        QTest::newRow("0 done") << 0 << 3 << QStringLiteral("0%");
        // No activities at all gives "0%" rather than a division by zero.
        QTest::newRow("no activities") << 0 << 0 << QStringLiteral("0%");
        QTest::newRow("all done") << 3 << 3 << QStringLiteral("100%");
        QTest::newRow("1 of 7") << 1 << 7 << QStringLiteral("14,29%");
    }

    void porcentagem()
    {
        QFETCH(int, feitas);
        QFETCH(int, total);
        QFETCH(QString, texto);
        QCOMPARE(tarefas::porcentagem(feitas, total), texto);
        // concluida reads the text back: it must hold for 3 of 3 and fail for 0 of 0, although
        // both counts match there.
        QCOMPARE(concluida(texto), feitas == total && total > 0);
    }

    void textoCumprido()
    {
        // Formats as day/month/two-digit year, the word "as", then hours, minutes and seconds, all
        // zero-padded.
        QCOMPARE(tarefas::textoCumprido(QDateTime(QDate(2026, 3, 6), QTime(8, 5, 9))),
            QStringLiteral("06/03/26 as 08:05:09"));
    }

    // The recount through the table, after each kind of change.
    void recontagem_data()
    {
        QTest::addColumn<int>("atividades");
        QTest::addColumn<int>("feitas");
        QTest::addColumn<bool>("excluirUltimaFeita");
        QTest::addColumn<QString>("texto");
        QTest::newRow("1 of 3") << 3 << 1 << false << QStringLiteral("33,33%");
        QTest::newRow("2 of 3") << 3 << 2 << false << QStringLiteral("66,67%");
        QTest::newRow("1 of 8") << 8 << 1 << false << QStringLiteral("12,5%");
        QTest::newRow("0 done") << 4 << 0 << false << QStringLiteral("0%");
        QTest::newRow("all done") << 2 << 2 << false << QStringLiteral("100%");
        // Rows that delete have feitas of at least 1, since codigos[feitas - 1] is the last
        // activity marked done; deleting it leaves 0 of 2 done here, and 1 of 2, "50%", in the
        // next row.
        QTest::newRow("the last done one deleted") << 3 << 1 << true << QStringLiteral("0%");
        QTest::newRow("a done one of two deleted") << 3 << 2 << true << QStringLiteral("50%");
    }

    void recontagem()
    {
        QFETCH(int, atividades);
        QFETCH(int, feitas);
        QFETCH(bool, excluirUltimaFeita);
        QFETCH(QString, texto);
        testkit::AgendaFixture f;
        data::Connection& con = *f.connection;
        const qint64 tarefa = criarTarefa(con, 1, QStringLiteral("mudança"), QDate(2026, 3, 10));
        QList<qint64> codigos;
        for (int i = 0; i < atividades; ++i)
            codigos << criarAtividade(con, tarefa, QStringLiteral("passo %1").arg(i));
        // The first feitas activities are marked done, in creation order.
        for (int i = 0; i < feitas; ++i)
            marcarAtividade(con, codigos[i], true, QStringLiteral("10/03/26 as 09:00:00"));
        if (excluirUltimaFeita)
            excluirAtividade(con, codigos[feitas - 1]);
        QCOMPARE(porcentagemDaTarefa(con, tarefa), texto);
        // The stored percentage listed for user 1 must match the recount, and the task name comes
        // back in capitals.
        const auto lista = listarTarefas(con, 1, false);
        QCOMPARE(lista.size(), size_t(1));
        QCOMPARE(lista[0].porcentagem, texto);
        QCOMPARE(lista[0].tarefa, QStringLiteral("MUDANÇA"));
        // Only tasks below 100% when asked.
        QCOMPARE(listarTarefas(con, 1, true).size(), size_t(texto == QLatin1String("100%") ? 0 : 1));
    }

    void atividades()
    {
        testkit::AgendaFixture f;
        data::Connection& con = *f.connection;
        const qint64 tarefa = criarTarefa(con, 1, QStringLiteral("a"), QDate(2026, 3, 10));
        const qint64 a = criarAtividade(con, tarefa, QStringLiteral("ligar para o cliente"));
        criarAtividade(con, tarefa, QStringLiteral("enviar proposta"));
        marcarAtividade(con, a, true, QStringLiteral("10/03/26 as 09:00:00"));
        auto lista = listarAtividades(con, tarefa);
        QCOMPARE(lista.size(), size_t(2));
        // The first activity created comes first, its text in capitals, and the done one carries
        // the date string given when it was marked.
        QCOMPARE(lista[0].atividade, QStringLiteral("LIGAR PARA O CLIENTE"));
        QVERIFY(lista[0].feita);
        QCOMPARE(lista[0].dataCumprido, QStringLiteral("10/03/26 as 09:00:00"));
        QVERIFY(!lista[1].feita);
        // Unmarking clears the stored date and ignores the string passed with it.
        marcarAtividade(con, a, false, QStringLiteral("ignored"));
        lista = listarAtividades(con, tarefa);
        QVERIFY(!lista[0].feita);
        QVERIFY(lista[0].dataCumprido.isEmpty());
        QCOMPARE(porcentagemDaTarefa(con, tarefa), QStringLiteral("0%"));

        // A text longer than its column is refused whole.
        QVERIFY_THROWS_EXCEPTION(data::DbError, criarAtividade(con, tarefa, QString(151, QLatin1Char('x'))));
        // The refused insert leaves the two existing activities as they were.
        QCOMPARE(listarAtividades(con, tarefa).size(), size_t(2));
        // Likewise a 76-character task name throws and leaves user 1 with one task.
        QVERIFY_THROWS_EXCEPTION(data::DbError, criarTarefa(con, 1, QString(76, QLatin1Char('x')), QDate()));
        QCOMPARE(listarTarefas(con, 1, false).size(), size_t(1));
    }

    void excluirTarefaLevaAtividades()
    {
        testkit::AgendaFixture f;
        data::Connection& con = *f.connection;
        const qint64 velha = criarTarefa(con, 1, QStringLiteral("velha"), QDate(2026, 3, 10));
        criarAtividade(con, velha, QStringLiteral("um"));
        criarAtividade(con, velha, QStringLiteral("dois"));
        const qint64 outra = criarTarefa(con, 1, QStringLiteral("outra"), QDate(2026, 3, 10));
        criarAtividade(con, outra, QStringLiteral("fica"));

        excluirTarefa(con, 2, velha); // another user's: nothing happens
        QCOMPARE(listarAtividades(con, velha).size(), size_t(2));
        excluirTarefa(con, 1, velha);
        // The activity rows are counted straight from TAREFAS_ATIV, so the check does not depend
        // on listarAtividades.
        QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS_ATIV WHERE COD_TAREFA=:C"), { { "C", velha } })
                     .toInt(),
            0);
        // The same user's other task keeps its activity and is then the only task listed.
        QCOMPARE(listarAtividades(con, outra).size(), size_t(1));
        QCOMPARE(listarTarefas(con, 1, false).size(), size_t(1));

        // A task given the deleted one's key by hand inherits nothing.
        con.execute(QStringLiteral("INSERT INTO TAREFAS (CODIGO, TAREFA, COD_USU, PORC_CONCLUSAO) "
                                   "VALUES (:C, 'NOVA', 1, '0%')"),
            { { "C", velha } });
        // Reusing the key shows the old activity rows were removed rather than only hidden behind
        // the deleted task.
        QVERIFY(listarAtividades(con, velha).empty());
    }
};

QTEST_GUILESS_MAIN(TestTarefas)
#include "tst_tarefas.moc"
