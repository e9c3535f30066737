/*
 * Exercises the email account storage against a live database connection from the test fixture. It
 * covers password encryption in SENHA_ID, reads, updates and deletes limited to the owning user,
 * and two connections saving the same account. It also covers the sent-mail log and the contact
 * search over FONES. Each test gets a fresh fixture in init, and the secrets folder is pointed
 * inside that fixture's directory, so every test starts with its own key store; cleanup undoes
 * both in reverse order.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/contacts/email/EmailDb.h"
#include "agenda/contacts/email/PesquisaContatos.h"
#include "agenda/core/data/RowUpdate.h"
#include "agenda/core/secrets/Secrets.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace email;

class TstEmailDb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void senhaCifradaNoBanco_data();
    void senhaCifradaNoBanco();
    void senhaAntigaEmClaro();
    void contasDoUsuarioEmOrdem();
    void contaPorEnderecoSoDoUsuario();
    void alterarEExcluirSoDoUsuario();
    void duasCopias_data();
    void duasCopias();
    void registroDeEnviados();
    void pesquisaDeContatos_data();
    void pesquisaDeContatos();

private:
    // Builds a complete account with fixed values for the given user and address; tests change
    // only the field they exercise, and port 587 is what senhaCifradaNoBanco expects back.
    Conta conta(int codUsu, const QString& email) const;
    std::unique_ptr<testkit::AgendaFixture> m_f;
    data::Connection* m_con = nullptr;
};

void TstEmailDb::initTestCase()
{
    TARVO_SERVER_OR_SKIP();
}

void TstEmailDb::init()
{
    m_f = std::make_unique<testkit::AgendaFixture>();
    // The key store lives under the fixture's directory, so a key made by one test is never seen
    // by the next; senhaAntigaEmClaro later switches folders to act as another computer.
    agenda::secrets::usarPasta(m_f->dir.filePath(QStringLiteral("config")));
    m_con = m_f->connection.get();
}

void TstEmailDb::cleanup()
{
    m_con = nullptr;
    // The secrets folder is cleared before the fixture is released, so nothing points into that
    // fixture's directory any more.
    agenda::secrets::usarPasta(QString());
    m_f.reset();
}

Conta TstEmailDb::conta(int codUsu, const QString& email) const
{
    Conta c;
    c.codUsu = codUsu;
    c.pop3 = QStringLiteral("pop.x.com");
    c.smtp = QStringLiteral("smtp.x.com");
    c.usuario = email;
    c.senha = QStringLiteral("segredo");
    c.email = email;
    c.enviadoPor = QStringLiteral("Ana");
    c.autentica = true;
    c.porta = 587;
    return c;
}

void TstEmailDb::senhaCifradaNoBanco_data()
{
    QTest::addColumn<QString>("senha");
    QTest::newRow("curta") << QStringLiteral("segredo");
    QTest::newRow("acentos") << QStringLiteral("pão de açúcar 123");
    // The longest plaintext that maxClaro(255) allows, to check that the enciphered form still
    // fits the column.
    QTest::newRow("a mais longa") << QString(agenda::secrets::maxClaro(255), QLatin1Char('x'));
}

void TstEmailDb::senhaCifradaNoBanco()
{
    QFETCH(QString, senha);
    // The SENHA_ID column must hold at least 100 characters, or enciphered passwords could not be
    // stored.
    QVERIFY(EmailDb::senhaMaxima(*m_con) >= 100);
    Conta c = conta(1, QStringLiteral("ana@x.com"));
    c.senha = senha;
    const qint64 id = EmailDb::criar(*m_con, c);
    const QString guardada = m_con->scalar(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL")).toString();
    QVERIFY(agenda::secrets::cifrado(guardada));
    // The stored text must not reveal the password, even as a substring.
    QVERIFY(!guardada.contains(senha));
    const QList<ContaLida> l = EmailDb::contas(*m_con, 1);
    QCOMPARE(l.size(), 1);
    QCOMPARE(l.first().id, id);
    QCOMPARE(l.first().senha, senha);
    QCOMPARE(l.first().porta, 587);
    QVERIFY(l.first().erroSenha.isEmpty());
}

void TstEmailDb::senhaAntigaEmClaro()
{
    // A row written by an older version: read as it stands, enciphered on the next save.
    m_con->execute(QStringLiteral("INSERT INTO REG_EMAIL (SMTP_ID, SENHA_ID, NOME_EMAIL, COD_USU) VALUES "
                                  "('smtp.x.com', 'antiga', 'ana@x.com', 1)"));
    ContaLida c = EmailDb::contas(*m_con, 1).first();
    QCOMPARE(c.senha, QStringLiteral("antiga"));
    QCOMPARE(c.porta, 0);
    // Saving with unchanged read and new values is enough to rewrite the old plain password in
    // enciphered form.
    EmailDb::alterar(*m_con, c, c);
    QVERIFY(agenda::secrets::cifrado(m_con->scalar(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL")).toString()));
    QCOMPARE(EmailDb::contas(*m_con, 1).first().senha, QStringLiteral("antiga"));
    // Another computer without the office key cannot read it: the account says
    // so instead of showing garbage, and a save there is refused, not given a key of its own.
    agenda::secrets::usarPasta(m_f->dir.filePath(QStringLiteral("outro-computador")));
    // A different, empty key folder stands in for a computer that lacks the key used to encipher
    // the row.
    const ContaLida outra = EmailDb::contas(*m_con, 1).first();
    QVERIFY(outra.senha.isEmpty());
    QVERIFY(!outra.erroSenha.isEmpty());
    const QString antes = m_con->scalar(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL")).toString();
    ContaLida nova = outra;
    nova.senha = QStringLiteral("digitada no outro");
    // The save must throw data::DbError, and the next line checks that the stored ciphertext was
    // left untouched.
    QVERIFY_THROWS_EXCEPTION(data::DbError, EmailDb::alterar(*m_con, outra, nova));
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL")).toString(), antes);
    // Reading and the refused save must not create a key folder in that other location.
    QVERIFY(!QDir(m_f->dir.filePath(QStringLiteral("outro-computador"))).exists());
}

void TstEmailDb::contasDoUsuarioEmOrdem()
{
    EmailDb::criar(*m_con, conta(1, QStringLiteral("primeira@x.com")));
    EmailDb::criar(*m_con, conta(2, QStringLiteral("bruno@x.com")));
    EmailDb::criar(*m_con, conta(1, QStringLiteral("segunda@x.com")));
    const QList<ContaLida> l = EmailDb::contas(*m_con, 1);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[0].email, QStringLiteral("primeira@x.com"));
    QCOMPARE(l[1].email, QStringLiteral("segunda@x.com"));
    // Only user 1's two rows count; user 3 owns nothing, so the count is 0 rather than an error.
    QCOMPARE(EmailDb::quantasContas(*m_con, 1), 2);
    QCOMPARE(EmailDb::quantasContas(*m_con, 3), 0);
}

void TstEmailDb::contaPorEnderecoSoDoUsuario()
{
    // The same address under two users: each reads his own account.
    Conta deBruno = conta(2, QStringLiteral("escritorio@x.com"));
    deBruno.smtp = QStringLiteral("smtp.bruno.com");
    // Bruno's row is inserted first, so a lookup that ignored the user could return
    // smtp.bruno.com.
    EmailDb::criar(*m_con, deBruno);
    EmailDb::criar(*m_con, conta(1, QStringLiteral("escritorio@x.com")));
    const auto c = EmailDb::contaPorEndereco(*m_con, 1, QStringLiteral("escritorio@x.com"));
    QVERIFY(c.has_value());
    QCOMPARE(c->smtp, QStringLiteral("smtp.x.com"));
    QVERIFY(!EmailDb::contaPorEndereco(*m_con, 3, QStringLiteral("escritorio@x.com")).has_value());
}

void TstEmailDb::alterarEExcluirSoDoUsuario()
{
    const qint64 id = EmailDb::criar(*m_con, conta(1, QStringLiteral("ana@x.com")));
    // The copy carries user 1's row id but user 2, so no row matches both the id and the user.
    Conta lida = conta(2, QStringLiteral("ana@x.com"));
    lida.id = id;
    Conta c = lida;
    c.smtp = QStringLiteral("novo.x.com");
    // An update that matches no row for this user reports data::RowDeleted instead of touching
    // user 1's row.
    QVERIFY_THROWS_EXCEPTION(data::RowDeleted, EmailDb::alterar(*m_con, lida, c));
    // Deleting with the wrong user leaves the row in place, so the count stays 1.
    EmailDb::excluir(*m_con, id, 2);
    QCOMPARE(EmailDb::quantasContas(*m_con, 1), 1);
    lida.codUsu = 1;
    c.codUsu = 1;
    EmailDb::alterar(*m_con, lida, c);
    QCOMPARE(EmailDb::contas(*m_con, 1).first().smtp, QStringLiteral("novo.x.com"));
    EmailDb::excluir(*m_con, id, 1);
    QCOMPARE(EmailDb::quantasContas(*m_con, 1), 0);
}

void TstEmailDb::duasCopias_data()
{
    // A's change (field, value), then B's over the account B read before A saved.
    QTest::addColumn<QString>("campoA");
    QTest::addColumn<QString>("campoB");
    QTest::addColumn<QString>("recusado"); // the label in B's refusal; empty: B saved
    // Changes to different fields merge: both A's smtp and B's signature end up saved.
    QTest::newRow("another field is kept") << "smtp"
                                           << "assinatura" << QString();
    QTest::newRow("the same field is refused") << "smtp"
                                               << "smtp"
                                               << "SMTP de seu provedor";
    QTest::newRow("the password changed by both is refused") << "senha"
                                                             << "senha"
                                                             << "Senha";
    // A's new password and B's new SMTP host touch different fields, so both are kept.
    QTest::newRow("the password and another field") << "senha"
                                                    << "smtp" << QString();
    QTest::newRow("deleted meanwhile") << "excluir"
                                       << "smtp"
                                       << "não existe mais";
}

void TstEmailDb::duasCopias()
{
    QFETCH(QString, campoA);
    QFETCH(QString, campoB);
    QFETCH(QString, recusado);
    const qint64 id = EmailDb::criar(*m_con, conta(1, QStringLiteral("ana@x.com")));
    const auto segunda = m_f->secondConnection();
    data::Connection& outra = *segunda;
    // B reads through the second connection before A saves, so B's copy is stale once A commits.
    const ContaLida lidaB = EmailDb::contas(outra, 1).first();
    const auto mudar = [](Conta c, const QString& campo, const QString& valor) {
        if (campo == QLatin1String("smtp"))
            c.smtp = valor;
        else if (campo == QLatin1String("senha"))
            c.senha = valor;
        else
            c.assinatura = valor;
        return c;
    };
    const ContaLida lidaA = EmailDb::contas(*m_con, 1).first();
    if (campoA == QLatin1String("excluir"))
        EmailDb::excluir(*m_con, id, 1);
    else
        EmailDb::alterar(*m_con, lidaA, mudar(lidaA, campoA, QStringLiteral("deA")));
    try {
        // B's save compares its stale read with the current row; a conflict surfaces as
        // data::DbError with a field label.
        EmailDb::alterar(outra, lidaB, mudar(lidaB, campoB, QStringLiteral("deB")));
        QVERIFY2(recusado.isEmpty(), "B's save was accepted");
    } catch (const data::DbError& e) {
        QVERIFY2(!recusado.isEmpty() && e.text().contains(recusado), qPrintable(e.text()));
        // The refusal names the field by its label, never by a column name such as SENHA_ID.
        QVERIFY(!e.text().contains(QStringLiteral("_ID")));
    }
    // After a deletion there is no row left to inspect.
    if (campoA == QLatin1String("excluir"))
        return;
    // A's change is never undone; B's is there when B was not refused.
    const ContaLida agora = EmailDb::contas(*m_con, 1).first();
    const auto valor = [&](const QString& campo) {
        return campo == QLatin1String("smtp") ? agora.smtp
            : campo == QLatin1String("senha") ? agora.senha
                                              : agora.assinatura;
    };
    QCOMPARE(valor(campoA), QStringLiteral("deA"));
    if (recusado.isEmpty())
        QCOMPARE(valor(campoB), QStringLiteral("deB"));
}

void TstEmailDb::registroDeEnviados()
{
    const QDateTime quando(QDate(2026, 3, 10), QTime(9, 5, 7));
    EmailDb::registrarEnvio(*m_con, 1, QStringLiteral("a@x.com"), QStringLiteral("Oi"), quando, QString());
    EmailDb::registrarEnvio(*m_con, 2, QStringLiteral("b@x.com"), QStringLiteral("Oi"), quando, QString());
    EmailDb::registrarEnvio(
        *m_con, 1, QStringLiteral("c@x.com"), QStringLiteral("Oi"), quando, QStringLiteral("/t/a.pdf"));
    // SEQ runs across all users, so three inserts for users 1 and 2 give 1, 2 and 3.
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT MAX(SEQ) FROM EMAIL_ENVIADOS")).toInt(), 3);
    // The date is stored as dd/MM/yy text: 10 March 2026 becomes "10/03/26".
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT DATAENVIO FROM EMAIL_ENVIADOS WHERE SEQ=3")).toString(),
        QStringLiteral("10/03/26"));
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT HORA FROM EMAIL_ENVIADOS WHERE SEQ=3")).toString(),
        QStringLiteral("09:05:07"));
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT ANEXO FROM EMAIL_ENVIADOS WHERE SEQ=3")).toString(),
        QStringLiteral("/t/a.pdf"));
    // Only user 1's two rows are removed and counted; user 2's row remains, as the next line
    // checks.
    QCOMPARE(EmailDb::excluirEnviados(*m_con, 1), 2);
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT COUNT(*) FROM EMAIL_ENVIADOS")).toInt(), 1);
}

void TstEmailDb::pesquisaDeContatos_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QStringList>("nomes");
    // Day and month bounds are inclusive: ANA (05/03) and CARLA (20/03) match, DAVI (21/03) falls
    // outside, and BRUNO belongs to user 2.
    QTest::newRow("aniversario de 05/03 a 20/03") << "Aniversário"
                                                  << ""
                                                  << "05/03"
                                                  << "20/03" << QStringList { "ANA SILVA", "CARLA SOUZA" };
    // A full-date range: ANA, born in 1982, matches; BRUNO, also born in 1982, belongs to another
    // user and is not shared.
    QTest::newRow("nascimento") << "Data Nascimento"
                                << ""
                                << "01/01/1980"
                                << "31/12/1985" << QStringList { "ANA SILVA" };
    // The text is matched at the start of the city: SAO PAULO and SAO CARLOS match, and BRUNO
    // again belongs to user 2.
    QTest::newRow("cidade pelo inicio") << "Cidade"
                                        << "SAO"
                                        << ""
                                        << "" << QStringList { "ANA SILVA", "CARLA SOUZA" };
    // Lists user 1's three contacts plus EVA, who belongs to user 2 but is marked COMPART 'S'.
    QTest::newRow("todos os que o usuario ve")
        << "Mostrar todos..."
        << ""
        << ""
        << "" << QStringList { "ANA SILVA", "CARLA SOUZA", "DAVI LIMA", "EVA COMPARTILHADA" };
    // A quote in the search text must not break the query; no name starts with O', so the result
    // is empty.
    QTest::newRow("texto com aspas nao quebra") << "Nome"
                                                << "O'"
                                                << ""
                                                << "" << QStringList {};
}

void TstEmailDb::pesquisaDeContatos()
{
    QFETCH(QString, item);
    QFETCH(QString, texto);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QStringList, nomes);
    struct Linha
    {
        const char* nome;
        const char* cidade;
        QDate nasc;
        int codUsu;
        const char* compart;
    };
    const Linha linhas[] = {
        { "ANA SILVA", "SAO PAULO", QDate(1982, 3, 5), 1, "N" },
        { "CARLA SOUZA", "SAO CARLOS", QDate(1990, 3, 20), 1, "N" },
        { "DAVI LIMA", "RECIFE", QDate(1975, 3, 21), 1, "N" },
        { "BRUNO DE OUTRO", "SAO PAULO", QDate(1982, 3, 10), 2, "N" },
        { "EVA COMPARTILHADA", "NATAL", QDate(1970, 4, 10), 2, "S" },
    };
    for (const Linha& l : linhas)
        m_con->execute(
            QStringLiteral("INSERT INTO FONES (NOMEAG, CIDADE, DATANASC, DIANASC, MESNASC, COD_USU, COMPART, "
                           "EMAIL) VALUES (:N, :C, :D, :DIA, :MES, :U, :S, :E)"),
            { { "N", QString::fromLatin1(l.nome) }, { "C", QString::fromLatin1(l.cidade) }, { "D", l.nasc },
                { "DIA", l.nasc.toString("dd") }, { "MES", l.nasc.toString("MM") }, { "U", l.codUsu },
                { "S", QString::fromLatin1(l.compart) }, { "E", QStringLiteral("x@y.com") } });
    QStringList achados;
    for (const ContatoEncontrado& c : pesquisarContatos(*m_con, item, texto, de, ate, 1))
        achados << c.nome;
    // Sorted so the check does not depend on the order the search returns.
    achados.sort();
    QCOMPARE(achados, nomes);
}

QTEST_GUILESS_MAIN(TstEmailDb)
#include "tst_email_db.moc"
