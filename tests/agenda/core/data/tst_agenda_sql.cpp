// The agenda-sql support tool, run as a program.
#include "Fixture.h"
#include "support/TestServer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Drives the agenda-sql executable through QProcess and checks its exit code, standard output and
// standard error. Each slot starts the program afresh, so runs share nothing but the files on
// disk.
class TestAgendaSql : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void output_data();
    void output();
    void createsBothVersions();
    void errorsGoToStandardError();
    void copiesThroughTheServerAndBack();
    void refusesToCopyAnAgendaInUse();

private:
    // One finished run of the tool. code starts at -1, but run always replaces it with
    // QProcess::exitCode().
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    // Starts the tool with the given arguments, waits up to 30 seconds, and decodes both output
    // streams as UTF-8. The accented names and messages compared below depend on that decoding.
    Run run(const QStringList& args);
    // Full path of the tool, set once by initTestCase. Every later slot assumes it names an
    // existing file.
    QString m_tool;
};

void TestAgendaSql::initTestCase()
{
    // The tool is looked for only in the folder named by TARVO_PROGRAM_DIR. When the variable is
    // unset, the empty QDir path stands for the current directory.
    m_tool = QDir(qEnvironmentVariable("TARVO_PROGRAM_DIR")).filePath("agenda-sql");
    // Skipping inside initTestCase skips every slot of the class, so a build without the tool
    // reports skips rather than failures.
    if (!QFile::exists(m_tool))
        QSKIP("agenda-sql is not built next to the tests");
}

TestAgendaSql::Run TestAgendaSql::run(const QStringList& args)
{
    QProcess p;
    p.start(m_tool, args);
    p.waitForFinished(30000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

// Each row holds the arguments that follow --db FOLDER and the exact standard output expected.
// That output is a tab-separated header line and one line per row, with NULL for missing values,
// money at four decimals and date-times as yyyy-MM-dd HH:mm:ss.
void TestAgendaSql::output_data()
{
    QTest::addColumn<QStringList>("args"); // after --db FOLDER
    QTest::addColumn<QString>("expected");
    QTest::newRow("types") << QStringList { "SELECT AUTOCOD, NOMEAG, RENDA, DATANASC, ENDERECO FROM FONES WHERE "
                                            "AUTOCOD<=2 ORDER BY AUTOCOD" }
                           << "AUTOCOD\tNOMEAG\tRENDA\tDATANASC\tENDERECO\n"
                              "1\tAna Souza\t1500.5000\t1980-03-05 00:00:00\tNULL\n"
                              "2\tjoão pereira\t3000.0000\t1975-03-10 00:00:00\tNULL\n";
    QTest::newRow("boolean and time") << QStringList {
        "SELECT USUARIO, PRIMARIO FROM SENHAS WHERE COD_USU<3 ORDER BY COD_USU"
    } << "USUARIO\tPRIMARIO\nAna\t1\nJoão\t0\n";
    // A time-only column prints with the fixed date 1899-12-30 in front of the stored time.
    QTest::newRow("time") << QStringList { "SELECT HORAMAR FROM COMPROMISSO WHERE CODIGO_N=1" }
                          << "HORAMAR\n1899-12-30 10:00:00\n";
    QTest::newRow("sum") << QStringList { "SELECT SUM(VALOR) AS T FROM CAIXA WHERE DT_CAIXA=#12/13/2026# AND TIPO='C'" }
                         << "T\n150.5500\n";
    // --param accepts a name with or without a leading colon. DATA is given day/month/year, so
    // 13/12/2026 must match the appointment on 13 December 2026.
    QTest::newRow("param") << QStringList { "--param", "DATA=13/12/2026", "--param", ":U=1",
        "SELECT TITULO FROM COMPROMISSO WHERE DATAMAR=:DATA AND COD_USU=:U AND CUMPRIDO='N'" }
                           << "TITULO\nReunião\n";
    // A value containing a single quote is bound as a parameter. It matches no contact, so the
    // count is 0 instead of a syntax error.
    QTest::newRow("param with quote") << QStringList { "--param", "N=it's",
        "SELECT COUNT(*) AS N FROM FONES WHERE NOMEAG=:N" }
                                      << "N\n0\n";
    // An empty result still prints its header line.
    QTest::newRow("empty result") << QStringList { "SELECT GRUPO FROM GRUPOS_CONTATO WHERE COD_USU=9" } << "GRUPO\n";
    // For a command, the tool prints only the number of changed rows: here, the four fixture
    // contacts whose UF is 'SP'.
    QTest::newRow("command") << QStringList { "UPDATE FONES SET UF='sp' WHERE UF='SP'" } << "4\n";
    // The text with a semicolon and DROP is bound as one value. The insert therefore reports one
    // row, and ITENS stays in place.
    QTest::newRow("insert") << QStringList { "--param", "D=Parafuso; DROP TABLE ITENS",
        "INSERT INTO ITENS (DESCRICAO, VALOR) VALUES (:D, 1.5)" }
                            << "1\n";
}

// Every row gets a fresh fixture, so the UPDATE and INSERT rows cannot change what the other rows
// read.
void TestAgendaSql::output()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    DbFixture f;
    const Run r = run(QStringList { "--db", f.folder() } + args);
    // Standard error is compared first so that a failing run shows the tool's own message.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, expected);
    // The file works as a folder or as the file itself.
    const Run r2 = run(QStringList { "--db", f.file(), "SELECT COUNT(*) AS N FROM ITENS" });
    // Only the exit code is checked here: the point is that --db also accepts the database file
    // itself.
    QCOMPARE(r2.code, 0);
}

// --create writes a new agenda at version 3.5 by default or 3.0 on request. The files are then
// opened in-process to read the recorded version.
void TestAgendaSql::createsBothVersions()
{
    QTemporaryDir dir;
    const QString v35 = dir.filePath("a");
    const QString v30 = dir.filePath("b");
    QCOMPARE(run({ "--create", v35 }).code, 0);
    QCOMPARE(run({ "--create", v30, "--version", "3.0" }).code, 0);
    data::Connection a(v35), b(v30);
    QCOMPARE(data::Schema::schemaVersion(a), QString("3.5"));
    QCOMPARE(data::Schema::schemaVersion(b), QString("3.0"));
    // Creating over an existing agenda fails with code 1 and a message on standard error. An
    // unknown version such as 2.7 is rejected with code 2.
    const Run again = run({ "--create", v35 });
    QCOMPARE(again.code, 1);
    QVERIFY(again.err.contains("já existe"));
    QCOMPARE(run({ "--create", v35, "--version", "2.7" }).code, 2);
}

// Failures must leave standard output empty and put the engine's or the tool's message on standard
// error.
void TestAgendaSql::errorsGoToStandardError()
{
    DbFixture f;
    Run r = run({ "--db", f.folder(), "SELECT * FROM NAO_EXISTE" });
    QVERIFY(r.code != 0);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains("no such table: NAO_EXISTE"), qPrintable(r.err));
    // A 51-character user name is refused by a CHECK constraint in the schema, and the engine's
    // message reaches standard error.
    r = run({ "--db", f.folder(), "INSERT INTO SENHAS (USUARIO) VALUES (:U)", "--param", "U=" + QString(51, 'x') });
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains("CHECK constraint failed"), qPrintable(r.err));
    // A folder that holds no agenda file is reported as not found.
    r = run({ "--db", QDir(f.folder()).filePath("nada"), "SELECT 1" });
    QVERIFY(r.code != 0);
    QVERIFY(r.err.contains("não foi encontrado"));
    // Without --db, the tool exits with 2, the same code the unknown-version case gets.
    r = run({ "SELECT 1" });
    QCOMPARE(r.code, 2);
}

// An agenda copied to the PostgreSQL test server (or, without one, to another
// file) and back keeps every row, checksum and auto-number.
void TestAgendaSql::copiesThroughTheServerAndBack()
{
    // source is a folder holding only a copied agenda file, so no connection to it is open while
    // the tool reads it.
    QTemporaryDir closed;
    const QString source = closed.path();
    qint64 lastKey = 0;
    {
        // An agenda nobody has open any more: the file engine's fixture, closed.
        DbFixture f;
        // Deleting the highest contact leaves the auto-number counter above MAX(AUTOCOD). The end
        // of the test checks that this gap survives the round trip.
        f.conn().execute("DELETE FROM FONES WHERE AUTOCOD=(SELECT MAX(AUTOCOD) FROM FONES)");
        lastKey = f.conn().lastAutoNumber("FONES");
        // The fixture, and with it its connection, ends with this block. The copy in source is
        // what every later run reads.
        QVERIFY(QFile::copy(f.file(), QDir(source).filePath(data::Connection::fileName())));
    }
    QVERIFY(lastKey > 0);
    QTemporaryDir back;
    QTemporaryDir middleDir;
    // Without a configured test server, the middle stop is another temporary folder. Otherwise the
    // server address gets a schema named after this process id, so that concurrent runs use
    // different schemas.
    const QString middle = testkit::testServer().isEmpty()
        ? middleDir.path()
        : testkit::testServer() + "&schema=copia_" + QString::number(QCoreApplication::applicationPid());
    const Run there = run({ "--copy", source, middle });
    QCOMPARE(there.err, QString());
    QCOMPARE(there.code, 0);
    // The tool prints one line per table with a row count and a 16-digit hexadecimal checksum. The
    // pattern only requires the FONES line.
    QVERIFY(
        there.out.contains(QRegularExpression("^FONES\\t\\d+\\t[0-9a-f]{16}$", QRegularExpression::MultilineOption)));
    const Run again = run({ "--copy", middle, back.path() });
    QCOMPARE(again.code, 0);
    // The same counts and checksums on the way there and back.
    QCOMPARE(again.out, there.out);
    const QString all = "SELECT * FROM FONES ORDER BY AUTOCOD";
    QCOMPARE(run({ "--db", back.path(), all }).out, run({ "--db", source, all }).out);
    // Numbers are not given twice: the deleted contact's number stays used.
    QCOMPARE(run({ "--db", back.path(), "INSERT INTO FONES (NOMEAG) VALUES ('Novo')" }).code, 0);
    // With the seven fixture contacts, deleting number 7 leaves lastKey at 7. The new contact must
    // then get 8, not reuse 7.
    QCOMPARE(
        run({ "--db", back.path(), "SELECT MAX(AUTOCOD) AS M FROM FONES" }).out, QString("M\n%1\n").arg(lastKey + 1));
    // Never over an agenda that is there; the one there stays as it was.
    const Run refused = run({ "--copy", source, middle });
    QCOMPARE(refused.code, 1);
    QVERIFY(refused.err.contains("já tem uma agenda"));
    // Copying middle into a fresh folder again gives the first listing, which shows the refused
    // copy left middle unchanged.
    QTemporaryDir check;
    QCOMPARE(run({ "--copy", middle, check.path() }).out, there.out);
}

// A copy of the agenda still has the file open (here, this test): its saves
// during the copy would be left behind, so nothing is copied.
void TestAgendaSql::refusesToCopyAnAgendaInUse()
{
    QTemporaryDir dir;
    data::Schema::create(dir.path());
    // inUse stays open until the test returns, so the tool finds one other open connection to the
    // file.
    data::Connection inUse(dir.path());
    QTemporaryDir target;
    const Run refused = run({ "--copy", dir.path(), target.path() });
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains("is open in 1 cópia"), qPrintable(refused.err));
    // A refused copy must leave the target folder without files.
    QVERIFY(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestAgendaSql)
#include "tst_agenda_sql.moc"
