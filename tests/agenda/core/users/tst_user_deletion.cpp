// Deleting a user, with every feature of the program installed on the desk:
// each feature's owner deletes the user's rows through the desk's user-deleted
// hook, inside the deletion's one transaction, so the user goes with all of
// his rows or nothing changes at all.
#include "agenda/core/Users.h"
#include "agenda/core/data/Connection.h"
#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace agenda {
// Installs every feature on the stub desk. The test then expects at least nine user-deleted hooks.
void installFeatures(AgendaShell& desk);
}

namespace {

// One table and the SQL that counts the rows of user :U in it.
struct Tabela
{
    const char* nome;
    // Some queries also bind :CAMINHO, the marker text, for rows tied to the user only by that
    // text.
    const char* contagem; // the rows of user :U
};

// Every table that holds rows of one user.
const Tabela kDoUsuario[] = {
    { "FONES", "SELECT COUNT(*) FROM FONES WHERE COD_USU=:U" },
    { "ANEXOS",
        "SELECT COUNT(*) FROM ANEXOS WHERE COD_CONTATO IN (SELECT AUTOCOD FROM FONES WHERE COD_USU=:U) "
        "OR CAMINHO=:CAMINHO" },
    { "GRUPOS_CONTATO", "SELECT COUNT(*) FROM GRUPOS_CONTATO WHERE COD_USU=:U" },
    { "COMPROMISSO", "SELECT COUNT(*) FROM COMPROMISSO WHERE COD_USU=:U" },
    { "TAREFAS", "SELECT COUNT(*) FROM TAREFAS WHERE COD_USU=:U" },
    { "TAREFAS_ATIV", "SELECT COUNT(*) FROM TAREFAS_ATIV WHERE ATIVIDADE=:CAMINHO" },
    { "DESPERTADOR", "SELECT COUNT(*) FROM DESPERTADOR WHERE COD_USU=:U" },
    { "NOTAS", "SELECT COUNT(*) FROM NOTAS WHERE COD_USU=:U" },
    { "SITES", "SELECT COUNT(*) FROM SITES WHERE COD_USU=:U" },
    { "REG_EMAIL", "SELECT COUNT(*) FROM REG_EMAIL WHERE COD_USU=:U" },
    { "EMAIL_ENVIADOS", "SELECT COUNT(*) FROM EMAIL_ENVIADOS WHERE COD_USU=:U" },
    { "FINANCEIRO", "SELECT COUNT(*) FROM FINANCEIRO WHERE COD_USU=:U" },
    { "RECEBER", "SELECT COUNT(*) FROM RECEBER WHERE COD_USU=:U" },
    { "SENHAS", "SELECT COUNT(*) FROM SENHAS WHERE COD_USU=:U" },
};

// One row of the user in every table (the attachment and the activity named after him).
void preencher(data::Connection& c, int u)
{
    // Marker text, e.g. usuario2 for user 2. It names each row and serves as the path and activity
    // that tie ANEXOS and TAREFAS_ATIV rows to the user.
    const QString marca = QStringLiteral("usuario%1").arg(u);
    const data::Params p { { QStringLiteral("U"), u }, { QStringLiteral("M"), marca } };
    c.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, TIPO, COD_USU) VALUES (:M, 'Pessoal', :U)"), p);
    // lastInsertId is the FONES row just inserted, so the attachment belongs to this user's
    // contact.
    c.execute(QStringLiteral("INSERT INTO ANEXOS (COD_CONTATO, CAMINHO) VALUES (:C, :M)"),
        { { QStringLiteral("C"), c.lastInsertId() }, { QStringLiteral("M"), marca } });
    c.execute(QStringLiteral("INSERT INTO GRUPOS_CONTATO (GRUPO, COD_USU) VALUES (:M, :U)"), p);
    c.execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DATAMAR, CUMPRIDO, COD_USU) VALUES (:M, #03/10/2026#, "
                             "'N', :U)"),
        p);
    c.execute(QStringLiteral("INSERT INTO TAREFAS (TAREFA, COD_USU) VALUES (:M, :U)"), p);
    // Here lastInsertId is the task just inserted, so the activity hangs from this user's task.
    c.execute(QStringLiteral("INSERT INTO TAREFAS_ATIV (COD_TAREFA, ATIVIDADE) VALUES (:T, :M)"),
        { { QStringLiteral("T"), c.lastInsertId() }, { QStringLiteral("M"), marca } });
    c.execute(QStringLiteral("INSERT INTO DESPERTADOR (COD_USU, PROGRAMACAO) VALUES (:U, :M)"), p);
    c.execute(QStringLiteral("INSERT INTO NOTAS (SEQ, ANOTA, COD_USU) VALUES (1, :M, :U)"), p);
    c.execute(QStringLiteral("INSERT INTO SITES (SITE, COD_USU) VALUES (:M, :U)"), p);
    c.execute(QStringLiteral("INSERT INTO REG_EMAIL (NOME_EMAIL, COD_USU) VALUES (:M, :U)"), p);
    c.execute(QStringLiteral("INSERT INTO EMAIL_ENVIADOS (SEQ, EMAIL, COD_USU) VALUES (1, :M, :U)"), p);
    c.execute(QStringLiteral("INSERT INTO FINANCEIRO (DESCRICAO, DESPESAS, COD_USU) VALUES (:M, 10, :U)"), p);
    c.execute(QStringLiteral("INSERT INTO RECEBER (DESCR_REC, VLR_REC, COD_USU) VALUES (:M, 10, :U)"), p);
}

// One count per kDoUsuario entry, in the same order, so two lists compare table by table.
QList<int> contar(data::Connection& c, int u)
{
    QList<int> n;
    for (const Tabela& t : kDoUsuario)
        n << c.scalar(QString::fromLatin1(t.contagem),
                  { { QStringLiteral("U"), u }, { QStringLiteral("CAMINHO"), QStringLiteral("usuario%1").arg(u) } })
                 .toInt();
    return n;
}

} // namespace

class TstUserDeletion : public QObject
{
    Q_OBJECT

private slots:
    void deletion_data()
    {
        QTest::addColumn<QString>("falhaEm"); // the table whose delete fails; empty: none
        QTest::addColumn<QString>("mensagem"); // how the failure's text begins

        QTest::newRow("every feature's rows go with the user") << QString() << QString();
        // A trigger aborts deletes on FONES. The expected text is the message the deletion raises
        // for that table.
        QTest::newRow("contacts fail first: nothing changes") << QStringLiteral(
            "FONES") << QStringLiteral("Houve falha na exclusão dos registros de contatos da tabela FONES.");
        QTest::newRow("contact types fail: nothing changes") << QStringLiteral(
            "GRUPOS_CONTATO") << QStringLiteral("Houve falha na exclusão dos contatos da tabela Grupos_Contato.");
        // These fail after contacts were already deleted, so they check that the earlier deletes
        // roll back.
        QTest::newRow("a later feature fails: the contacts come back")
            << QStringLiteral("REG_EMAIL") << QStringLiteral("recusado");
        QTest::newRow("the user's row fails after every feature: all come back")
            << QStringLiteral("SENHAS") << QStringLiteral("recusado");
    }

    void deletion()
    {
        QFETCH(QString, falhaEm);
        QFETCH(QString, mensagem);
        // Two users, ANA and BRUNO, whose rows the test reaches with codes 1 and 2.
        testkit::AgendaFixture fx({ QStringLiteral("ANA"), QStringLiteral("BRUNO") });
        data::Connection& c = *fx.connection;
        testkit::ShellStub desk(c);
        // The current user is 1, so deleting 2 removes another user.
        desk.current.code = 1;
        agenda::installFeatures(desk);
        QVERIFY(desk.userDeletedHooks().size() >= 9);

        preencher(c, 1);
        preencher(c, 2);
        const QList<int> ana = contar(c, 1);
        const QList<int> bruno = contar(c, 2);
        // Each table starts with exactly one row of user 2, so a failed deletion must leave all
        // ones.
        QCOMPARE(bruno, QList<int>(std::size(kDoUsuario), 1));
        if (!falhaEm.isEmpty()) {
            QSqlQuery q(c.database());
            // A BEFORE DELETE trigger with RAISE(ABORT) makes every delete on that table fail with
            // the text recusado.
            QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER falha BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                                           "'recusado'); END")
                                .arg(falhaEm)),
                qPrintable(q.lastError().text()));
        }

        QString erro;
        try {
            // Runs the desk's hooks together with the deletion of the user's own rows. Any failure
            // arrives here as a DbError.
            agenda::users::deleteUser(c, 2, desk.userDeletedHooks());
        } catch (const data::DbError& e) {
            erro = e.text();
        }
        // No transaction may be left open, whether it committed or rolled back.
        QCOMPARE(c.inTransaction(), false);
        if (falhaEm.isEmpty()) {
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            QCOMPARE(contar(c, 2), QList<int>(std::size(kDoUsuario), 0));
        } else {
            // The deletion's own messages are matched as prefixes, while the trigger's text can
            // sit anywhere inside the engine's message.
            QVERIFY2(erro.startsWith(mensagem) || erro.contains(mensagem), qPrintable(erro));
            // Rolled back: every count is one again.
            QCOMPARE(contar(c, 2), bruno);
        }
        // The other user keeps everything either way.
        QCOMPARE(contar(c, 1), ana);
    }
};

// QTEST_MAIN supplies the application object and runs the slots.
QTEST_MAIN(TstUserDeletion)
#include "tst_user_deletion.moc"
