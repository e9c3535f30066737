/*
 * Tests the import from an older agenda database: building the older file, listing its users and
 * checking a password, copying every table to a new user, undoing everything when one row fails,
 * enciphering secrets on the way in, the safety copy, and refusing missing or damaged files. Each
 * test gets a fresh fixture and a fresh older file from init; tests that need more rows call
 * criarAntigo again with extra SQL, which replaces that file. The older file is written as SQLite
 * by the sqlite3 command-line tool and read through abrirBanco27. The same open handle is then
 * passed to usuarios27, senhaConfere27 and importar27. cleanup sets the key folder again, drops
 * the fixture and deletes the older file, so no test inherits another's state.
 */
#include "agenda/contacts/email/EmailDb.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/maintenance/importar/BancoJet.h"
#include "agenda/maintenance/importar/Importar27.h"

#include "support/AgendaFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace importar = agenda::importar;

// The fixture's clock reads 10/03/2026; the import keeps appointments from 07/03/2026 on.
class TstImportar27 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void usuariosESenha_data();
    void usuariosESenha();
    void importaTudo();
    void umaFalhaDesfazTudo();
    void segredosCifrados_data();
    void segredosCifrados();
    void copiaDeSeguranca();
    void arquivoInexistente();
    void jetDanificado_data();
    void jetDanificado();

private:
    // Text in extra runs after the base SQL, so a test can add rows to the tables created here.
    void criarAntigo(const QString& extra = {});

    // Held by pointer so cleanup can destroy the fixture before the older file is removed, and
    // init can build a new one for every test.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Lives as long as the test object, across every test; only the files inside it are replaced
    // from test to test.
    QTemporaryDir m_dir;
    QString m_arquivo;
};

void TstImportar27::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    criarAntigo();
}

void TstImportar27::cleanup()
{
    // segredosCifrados points the key folder into m_dir; this call sets it again after every test,
    // whether or not that test changed it.
    agenda::secrets::usarPasta(QString());
    m_fx.reset();
    QFile::remove(m_arquivo);
}

// An older database: FONES without MAE and RENDA and with "Outro Fone", plain passwords.
void TstImportar27::criarAntigo(const QString& extra)
{
    // The name ends in .mdb although sqlite3 writes SQLite content, so abrirBanco27 must accept a
    // non-Jet file under this name; jetDanificado shows pareceJet answering false for a SQLite
    // header.
    m_arquivo = QDir(m_dir.path()).filePath(QStringLiteral("tv_agenda.mdb"));
    // Removal first is required: sqlite3 would open the existing file, and a second CREATE TABLE
    // SENHAS would fail with a nonzero exit code.
    QFile::remove(m_arquivo);
    // CARLOS (code 3) has the password abc'1, written with a doubled quote in the SQL. Each user
    // owns one contact, and user 3 owns two appointments dated 06/03 and 07/03, whose times sit on
    // the 1899-12-30 base date. The expense is stored as the raw value 1234500.
    const QString sql = QStringLiteral(
        "CREATE TABLE SENHAS (COD_USU INTEGER, USUARIO TEXT, SENHA_AG TEXT);"
        "INSERT INTO SENHAS VALUES (3, 'CARLOS', 'abc''1'), (4, 'DORA', 'x');"
        "CREATE TABLE FONES (AUTOCOD INTEGER PRIMARY KEY, NomeAg TEXT, endereco TEXT, Datanasc TEXT, DiaNasc TEXT,"
        " MesNasc TEXT, cidade TEXT, uf TEXT, bairro TEXT, cep TEXT, documento TEXT, fone1 TEXT, fone2 TEXT,"
        " [Outro Fone] TEXT, email TEXT, email2 TEXT, Site TEXT, obs TEXT, TIPO TEXT, TRABALHO TEXT, CARGO TEXT,"
        " CPF_CNPJ TEXT, RG_INSC TEXT, AT TEXT, COD_USU INTEGER, PAI TEXT);"
        "INSERT INTO FONES (NomeAg, Datanasc, DiaNasc, MesNasc, fone1, [Outro Fone], COD_USU, PAI) VALUES"
        " ('JOÃO', '1970-03-05 00:00:00', '05', '03', '111', '333', 3, 'JOSÉ'), ('DA DORA', NULL, '', '', '', '', 4,"
        " '');"
        "CREATE TABLE COMPROMISSO (CODIGO_N INTEGER PRIMARY KEY, CODIGO INTEGER, TITULO TEXT, DETALHE TEXT,"
        " DATAMAR TEXT, HORAMAR TEXT, ITEM INTEGER, CUMPRIDO TEXT, REPLICA TEXT, COD_USU INTEGER, DESBLOQ INTEGER,"
        " GRAMPO TEXT, AT TEXT, MES TEXT);"
        "INSERT INTO COMPROMISSO (CODIGO, TITULO, DATAMAR, HORAMAR, ITEM, COD_USU, DESBLOQ) VALUES"
        " (1, 'QUATRO DIAS ATRÁS', '2026-03-06 00:00:00', '1899-12-30 10:00:00', 1, 3, 0),"
        " (2, 'TRÊS DIAS ATRÁS', '2026-03-07 00:00:00', '1899-12-30 11:30:00', 2, 3, 1);"
        "CREATE TABLE GRUPOS_CONTATO (GRUPO TEXT, COD_USU INTEGER);"
        "INSERT INTO GRUPOS_CONTATO VALUES ('CLIENTES', 3);"
        "CREATE TABLE FINANCEIRO (AUTOCOD_F INTEGER PRIMARY KEY, DATA TEXT, DIA TEXT, MES TEXT, ANO TEXT,"
        " CATEGORIA TEXT, DESCRICAO TEXT, DESPESAS CURRENCY, RECEITAS CURRENCY, OCORRIDO TEXT, ESPECIE TEXT,"
        " COD_USU INTEGER, AT TEXT);"
        "INSERT INTO FINANCEIRO (DATA, DESCRICAO, DESPESAS, RECEITAS, COD_USU) VALUES"
        " ('2025-01-10 00:00:00', 'LUZ', 1234500, 0, 3);"
        "CREATE TABLE SITES (AUTOCOD_S INTEGER PRIMARY KEY, SITE TEXT, SOBRE TEXT, ULT_ACESSO TEXT, LOGIN TEXT,"
        " SENHA TEXT, TIPO TEXT, COD_USU INTEGER, AT TEXT);"
        "CREATE TABLE REG_EMAIL (SMTP_ID TEXT, POP3_ID TEXT, USUARIO_ID TEXT, SENHA_ID TEXT, NOME_EMAIL TEXT,"
        " AUTENTICA INTEGER, ENVIADOPOR TEXT, ASSINATURA TEXT, COD_USU INTEGER);");
    QProcess p;
    // File and SQL go as separate arguments, so the SQL text reaches sqlite3 without shell
    // quoting.
    p.start(QStringLiteral("sqlite3"), { m_arquivo, sql + extra });
    QVERIFY(p.waitForFinished(30000));
    // The tool's error output becomes the failure message, which shows the SQL error when extra
    // text is wrong.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// The password check is case-sensitive and ties the password to its user: DORA (code 4) has the
// password x, so CARLOS's password fails for code 4. Code 9 has no row at all.
void TstImportar27::usuariosESenha_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("confere");
    QTest::newRow("certa, com aspa") << 3 << "abc'1" << true;
    QTest::newRow("capitais diferentes") << 3 << "ABC'1" << false;
    // Quote-laden text that would make a string-built WHERE clause true must still be refused.
    QTest::newRow("injeção") << 3 << "' OR ''='" << false;
    QTest::newRow("de outro usuário") << 4 << "abc'1" << false;
    QTest::newRow("usuário inexistente") << 9 << "abc'1" << false;
}

void TstImportar27::usuariosESenha()
{
    QFETCH(int, codigo);
    QFETCH(QString, senha);
    QFETCH(bool, confere);
    auto antigo = importar::abrirBanco27(m_arquivo);
    const auto usuarios = importar::usuarios27(*antigo);
    QCOMPARE(usuarios.size(), 2);
    // Each entry's text is the code, a dash and the name, in the order of the older table.
    QCOMPARE(usuarios.first().texto(), QStringLiteral("3-CARLOS"));
    QCOMPARE(importar::senhaConfere27(*antigo, codigo, senha), confere);
}

void TstImportar27::importaTudo()
{
    auto antigo = importar::abrirBanco27(m_arquivo);
    QStringList rotulos;
    int passos = 0;
    // Old user 3 is imported as new user 2, with 10/03/2026 as the reference date. The first
    // callback receives a label and a number for each table; the second counts steps.
    const auto r = importar::importar27(*m_fx->connection, *antigo, 3, 2, QDate(2026, 3, 10),
        { [&](const QString& rotulo, int) { rotulos.append(rotulo); }, [&] { ++passos; } });
    QVERIFY2(r.ok, qPrintable(r.falha));
    QCOMPARE(rotulos,
        (QStringList { QStringLiteral("FONES"), QStringLiteral("COMPROMISSOS"), QStringLiteral("GRUPOS DE CONTATOS"),
            QStringLiteral("FINANCEIRO") }));
    // Exactly four labels in this order and four step calls are expected.
    QCOMPARE(passos, 4);

    data::DataSet f(*m_fx->connection);
    f.setSql(QStringLiteral("SELECT * FROM FONES"));
    f.open();
    // DORA's contact belongs to code 4 and is left behind, so only one row exists.
    QCOMPARE(f.recordCount(), 1); // only the old user's contact
    QCOMPARE(f.asString(QStringLiteral("NOMEAG")), QStringLiteral("JOÃO"));
    // The older "Outro Fone" column lands in FONE3.
    QCOMPARE(f.asString(QStringLiteral("FONE3")), QStringLiteral("333"));
    QCOMPARE(f.asString(QStringLiteral("PAI")), QStringLiteral("JOSÉ"));
    QVERIFY(f.isNull(QStringLiteral("MAE")));
    // MAE and RENDA do not exist in the older table, so they arrive NULL and not as empty strings.
    QVERIFY(f.isNull(QStringLiteral("RENDA")));
    // The text '1970-03-05 00:00:00' becomes a date.
    QCOMPARE(f.asDate(QStringLiteral("DATANASC")), QDate(1970, 3, 5));
    QCOMPARE(f.asInteger(QStringLiteral("COD_USU")), 2);

    data::DataSet c(*m_fx->connection);
    c.setSql(QStringLiteral("SELECT * FROM COMPROMISSO"));
    c.open();
    // The appointment dated 06/03 is dropped and the one dated 07/03 is kept, so the cut-off day
    // itself is included.
    QCOMPARE(c.recordCount(), 1);
    QCOMPARE(c.asString(QStringLiteral("TITULO")), QStringLiteral("TRÊS DIAS ATRÁS"));
    // Only the time part of '1899-12-30 11:30:00' survives.
    QCOMPARE(c.asTime(QStringLiteral("HORAMAR")), QTime(11, 30));
    QCOMPARE(c.asInteger(QStringLiteral("ITEM")), 2);
    // A DESBLOQ of 1 reads back as true.
    QVERIFY(c.asBoolean(QStringLiteral("DESBLOQ")));
    QCOMPARE(c.asInteger(QStringLiteral("COD_USU")), 2);

    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT GRUPO FROM GRUPOS_CONTATO WHERE COD_USU=2")).toString(),
        QStringLiteral("CLIENTES"));
    data::DataSet fin(*m_fx->connection);
    fin.setSql(QStringLiteral("SELECT * FROM FINANCEIRO"));
    fin.open();
    // The raw value 1234500 arrives unchanged as a Money raw value.
    QCOMPARE(fin.asMoney(QStringLiteral("DESPESAS")), platform::Money::fromRaw(1234500));
    QCOMPARE(fin.asDate(QStringLiteral("DATA")), QDate(2025, 1, 10));
}

void TstImportar27::umaFalhaDesfazTudo()
{
    // A group name longer than the column: its row fails, and every table before it is undone.
    criarAntigo(QStringLiteral("INSERT INTO GRUPOS_CONTATO VALUES ('%1', 3);").arg(QString(80, QLatin1Char('G'))));
    // The extra group row follows 'CLIENTES', so FONES and COMPROMISSO are already copied when
    // this row fails.
    auto antigo = importar::abrirBanco27(m_arquivo);
    // No callbacks are given here, so the call without progress reporting is exercised.
    const auto r = importar::importar27(*m_fx->connection, *antigo, 3, 2, QDate(2026, 3, 10));
    QVERIFY(!r.ok);
    QVERIFY(!r.falha.isEmpty());
    // The fixture's FONES starts empty (importaTudo finds one row after importing), so zero here
    // means the copied rows were rolled back.
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FONES")).toInt(), 0);
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO")).toInt(), 0);
    // No transaction is left open after the failure, so later work on the connection is not
    // swallowed by it.
    QVERIFY(!m_fx->connection->inTransaction());
}

// Each row names one secret column together with the clear text the test stores there.
void TstImportar27::segredosCifrados_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("claro");
    QTest::newRow("login de site") << "SITES"
                                   << "LOGIN"
                                   << "carlos.login-do-banco";
    QTest::newRow("senha de site") << "SITES"
                                   << "SENHA"
                                   << "senha-do-site-9431";
    QTest::newRow("senha de e-mail") << "REG_EMAIL"
                                     << "SENHA_ID"
                                     << "senha-do-email-5820";
}

// Site logins and passwords and e-mail passwords come in the clear from the
// older file: their owners encipher them on the way in, as they do when typed.
void TstImportar27::segredosCifrados()
{
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QString, claro);
    // Keys are kept in a chaves folder inside m_dir, which goes away with the temporary directory.
    agenda::secrets::usarPasta(QDir(m_dir.path()).filePath(QStringLiteral("chaves")));
    criarAntigo(QStringLiteral("INSERT INTO SITES (SITE, LOGIN, SENHA, COD_USU) VALUES ('banco.com.br', "
                               "'carlos.login-do-banco', 'senha-do-site-9431', 3);"
                               "INSERT INTO REG_EMAIL (SMTP_ID, USUARIO_ID, SENHA_ID, NOME_EMAIL, COD_USU) VALUES "
                               "('smtp.exemplo.com', 'carlos', 'senha-do-email-5820', 'carlos@exemplo.com', 3);"));
    auto antigo = importar::abrirBanco27(m_arquivo);
    const auto r = importar::importar27(*m_fx->connection, *antigo, 3, 2, QDate(2026, 3, 10));
    QVERIFY2(r.ok, qPrintable(r.falha));

    // The column and table names come from the data row, and the row is read under the new user
    // code 2.
    const QString guardado
        = m_fx->connection->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE COD_USU=2").arg(coluna, tabela)).toString();
    // The stored value is put in the failure message, so an unenciphered value shows up in the
    // output.
    QVERIFY2(agenda::secrets::cifrado(guardado), qPrintable(guardado));
    QCOMPARE(agenda::secrets::decifrar(*m_fx->connection, guardado), claro);
    // Nowhere in the database file in the clear.
    QFile arquivo(m_fx->connection->filePath());
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    // The whole database file is scanned as raw bytes for the UTF-8 clear text, not only the
    // column that was checked.
    QVERIFY(!arquivo.readAll().contains(claro.toUtf8()));
    // The account reads back as the e-mail feature reads any account.
    const auto contas = email::EmailDb::contas(*m_fx->connection, 2);
    QCOMPARE(contas.size(), 1);
    QCOMPARE(contas.first().senha, QStringLiteral("senha-do-email-5820"));
}

void TstImportar27::copiaDeSeguranca()
{
    QString erro;
    // The time 14:05:09 gives the name tv_old140509.mdb (hours, minutes and seconds after tv_old).
    // The copy is placed next to the connection's file.
    const QString copia = importar::copiaDeSeguranca(*m_fx->connection, QTime(14, 5, 9), &erro);
    QCOMPARE(QFileInfo(copia).fileName(), QStringLiteral("tv_old140509.mdb"));
    QCOMPARE(QFileInfo(copia).absolutePath(), QFileInfo(m_fx->connection->filePath()).absolutePath());
    data::Connection c(copia);
    // The copy holds the fixture's own SENHAS rows, two of them, so it is a full database and not
    // an empty file.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt(), 2);
}

void TstImportar27::arquivoInexistente()
{
    try {
        importar::abrirBanco27(QDir(m_dir.path()).filePath(QStringLiteral("nada.mdb")));
        QFAIL("opened a missing file");
    } catch (const data::DbError& e) {
        // A missing file is refused with this exact text.
        QCOMPARE(e.text(), QStringLiteral("Arquivo não encontrado!"));
    }
}

// No Jet file can be written on this machine (mdbtools only reads): the Jet
// path is checked here for its detection and for refusing damaged files.
void TstImportar27::jetDanificado_data()
{
    QTest::addColumn<QByteArray>("cabeca");
    QTest::addColumn<bool>("jet");
    // The size is given explicitly because the header holds NUL bytes. 4 leading bytes, a
    // 15-character signature and a closing NUL make 20; without the size, construction would stop
    // at the first NUL.
    QTest::newRow("Jet 4") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) << true;
    QTest::newRow("ACE") << QByteArray("\x00\x01\x00\x00Standard ACE DB\x00", 20) << true;
    // 15 characters plus the NUL make 16.
    QTest::newRow("SQLite") << QByteArray("SQLite format 3\x00", 16) << false;
}

void TstImportar27::jetDanificado()
{
    QFETCH(QByteArray, cabeca);
    QFETCH(bool, jet);
    const QString caminho = QDir(m_dir.path()).filePath(QStringLiteral("velho.mdb"));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The header is padded to 4096 bytes with 0x07 filler, so the file carries a recognisable
    // header and nothing valid after it.
    f.write(cabeca + QByteArray(4096 - cabeca.size(), '\x07'));
    f.close();
    // Detection goes by the header alone; the damaged body does not change the answer.
    QCOMPARE(importar::pareceJet(caminho), jet);
    QTemporaryDir temp;
    try {
        // Every row must throw, the SQLite one included, since its body is filler too.
        importar::abrirBanco27(caminho, &temp);
        QFAIL("opened a damaged file");
    } catch (const data::DbError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    // Removed by hand because m_dir outlives this test.
    QFile::remove(caminho);
}

QTEST_GUILESS_MAIN(TstImportar27)
#include "tst_importar27.moc"
