/*
 * Unit tests of rules used at start-up and across the agenda: permission guards, password hashing
 * and checking, reading the start settings, choosing between the local file, a network folder and
 * a database server, asking for and keeping a server password, preparing the data folder, and
 * resolving appearance settings and icon paths. Settings come from an in-memory store and files
 * from temporary folders. The server password test needs a PostgreSQL server named by an
 * environment variable and skips without one.
 */
#include "agenda/core/Appearance.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/Settings.h"
#include "agenda/core/Startup.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/secrets/Secrets.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace agenda;

namespace {

// Creates the parent folders and a one-byte file, so the code under test finds the path existing.
// Open and write errors are ignored.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

} // namespace

class TstCoreLogic : public QObject
{
    Q_OBJECT
private slots:
    void permissions_data();
    void permissions();
    void passwords();
    void startSettings();
    void databaseChoice();
    void databaseServer();
    void serverPasswordAskedOnceAndKeptEnciphered();
    void installedProgramFolder();
    void appearanceDefaultsAndFallbacks();
    void iconPaths();
};

// Guards are stored as int in the data table and cast back in the test. title is the expected
// title of the single refusal message, and it is empty when access is allowed because no message
// is shown then.
void TstCoreLogic::permissions_data()
{
    QTest::addColumn<int>("guard");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("title");
    // The user below has only the cash book and is a common user.
    QTest::newRow("payroll refused") << int(Guard::Folha) << false << "TARVO AGENDA";
    QTest::newRow("cash book allowed") << int(Guard::Caixa) << true << "";
    QTest::newRow("quotations refused") << int(Guard::Orca) << false << "TARVO AGENDA";
    QTest::newRow("receivables refused") << int(Guard::Rec) << false << "TARVO AGENDA";
    QTest::newRow("users maintenance refused") << int(Guard::UsersMaintenance) << false << "Tarvo Agenda 3.5";
    QTest::newRow("administration refused") << int(Guard::Administracao) << false << "Tarvo Agenda 3.5";
}

void TstCoreLogic::permissions()
{
    QFETCH(int, guard);
    QFETCH(bool, allowed);
    QFETCH(QString, title);
    // A common user with only the cash book permission, so of the guards listed only Guard::Caixa
    // passes.
    CurrentUser u;
    u.permCaixa = true;
    u.level = QStringLiteral("Usuário Comum");
    platform::ScriptedMessageService messages;
    // checkPermission reports a refusal through the message service; hasPermission below takes no
    // service and only answers.
    QCOMPARE(checkPermission(Guard(guard), u, messages), allowed);
    // One message for a refusal, none when allowed.
    QCOMPARE(messages.messages.size(), size_t(allowed ? 0 : 1));
    if (!allowed)
        QCOMPARE(messages.messages.front().title, title);

    // The level must be exactly "Administrador".
    u.level = QStringLiteral("ADMINISTRADOR");
    QVERIFY(!hasPermission(Guard::UsersMaintenance, u));
    QVERIFY(!hasPermission(Guard::Administracao, u));
    u.level = QStringLiteral("Administrador");
    QVERIFY(hasPermission(Guard::UsersMaintenance, u));
    QVERIFY(hasPermission(Guard::Administracao, u));
}

void TstCoreLogic::passwords()
{
    // The stored form is checked for its hashed mark, its length and a round trip with the same
    // password.
    const QString stored = password::hash(QStringLiteral("Segredo1"));
    QVERIFY(password::isHashed(stored));
    QVERIFY(stored.size() <= 50); // the width of the password column
    QVERIFY(password::verify(stored, QStringLiteral("Segredo1")));
    QVERIFY(!password::verify(stored, QStringLiteral("segredo1"))); // capitals are distinct
    QVERIFY(!password::verify(stored, QString()));
    QVERIFY(password::hash(QStringLiteral("Segredo1")) != stored); // salted
    // A plain password of an older database is compared as typed.
    QVERIFY(password::verify(QStringLiteral("abc"), QStringLiteral("abc")));
    QVERIFY(!password::verify(QStringLiteral("abc"), QStringLiteral("ABC")));
    // An empty stored password matches nothing, not even an empty one.
    QVERIFY(!password::verify(QString(), QString()));
    // A damaged hash never matches, not even the text it holds.
    QVERIFY(!password::verify(QStringLiteral("$A2$") + QString(44, QLatin1Char('!')), QStringLiteral("x")));
    // Three hashed-looking strings: one too short, the stored hash cut to 47 characters, and the
    // stored hash with one extra character. Each is checked against its own text, so a value that
    // looks hashed is never compared as a plain password.
    for (const QString& damaged : { QStringLiteral("$A2$abc"), stored.left(47), stored + QLatin1Char('A') })
        QVERIFY2(!password::verify(damaged, damaged), qPrintable(damaged));
}

void TstCoreLogic::startSettings()
{
    platform::MemorySettingsStore s;
    // An empty store gives user 1 and no error, and leaves the usu_dia key created.
    auto r = startup::readStartSettings(s);
    QCOMPARE(r.rememberedUser, 1);
    QVERIFY(s.value(QStringLiteral("usu_dia")).has_value()); // created empty
    QVERIFY(r.error.isEmpty());

    // The key is written in capitals after the read created it in lower case, yet 7 is read back,
    // so the key lookup does not depend on case.
    s.setValue(QStringLiteral("USU_DIA"), QStringLiteral("7"));
    // The bd value comes back as the database folder, trailing slash included.
    s.setValue(QStringLiteral("bd"), QStringLiteral("/mnt/servidor/"));
    r = startup::readStartSettings(s);
    QCOMPARE(r.rememberedUser, 7);
    QCOMPARE(r.databaseFolder, QStringLiteral("/mnt/servidor/"));

    // When the store fails every read, the error text is filled and the remembered user falls back
    // to 1.
    s.failReads = true;
    r = startup::readStartSettings(s);
    QVERIFY(r.error.startsWith(QStringLiteral("Houve Falha na identificação do caminho do banco de dados. Falha: ")));
    QCOMPARE(r.rememberedUser, 1);
}

void TstCoreLogic::databaseChoice()
{
    QTemporaryDir program;
    QTemporaryDir server;
    // Local database missing: fatal.
    auto c = startup::chooseDatabase(QString(), program.path());
    QVERIFY(c.fatal);
    QVERIFY(c.message.startsWith(QStringLiteral("ERRO!\r\rA Agenda não conseguiu encontrar")));

    // With the file in the program folder and no network folder, the choice is the local file,
    // with no message and no folder.
    touch(program.filePath(QStringLiteral("TV_AGENDA.MDB")));
    c = startup::chooseDatabase(QString(), program.path());
    QVERIFY(!c.fatal && !c.networkFallback && c.message.isEmpty());
    QCOMPARE(c.filePath, program.filePath(QStringLiteral("TV_AGENDA.MDB")));
    QVERIFY(c.folder.isEmpty());

    // Network folder offline: message naming it, then local use.
    c = startup::chooseDatabase(server.filePath(QStringLiteral("offline/")), program.path());
    QVERIFY(c.networkFallback);
    QVERIFY(c.message.contains(server.filePath(QStringLiteral("offline/"))));
    QVERIFY(c.message.endsWith(QStringLiteral("No momento, a agenda funcionará fora da Rede.")));
    QVERIFY(c.folder.isEmpty());
    QCOMPARE(c.filePath, program.filePath(QStringLiteral("TV_AGENDA.MDB")));

    touch(server.filePath(QStringLiteral("TV_AGENDA.MDB")));
    // The folder is given with a trailing slash, and the result is compared by folder, so the
    // separator written does not matter.
    c = startup::chooseDatabase(server.path() + QLatin1Char('/'), program.path());
    QVERIFY(!c.networkFallback);
    QCOMPARE(QFileInfo(c.filePath).absolutePath(),
        QFileInfo(server.filePath(QStringLiteral("TV_AGENDA.MDB"))).absolutePath());
}

// "BD" holding a database server's address: chosen as it stands; a server
// that cannot be reached leaves the agenda on this computer's file with the
// network message, the address and the server's reason.
void TstCoreLogic::databaseServer()
{
    QTemporaryDir program;
    // A local file exists, so the fallback after the failed server has something to choose.
    touch(program.filePath(QStringLiteral("TV_AGENDA.MDB")));
    QTemporaryDir nobody; // a socket folder where no server listens
    // The socket folder is percent-encoded into the host part, so the slashes of its path do not
    // break the address.
    const QString address = QStringLiteral("postgresql://")
        + QString::fromLatin1(QUrl::toPercentEncoding(nobody.path())) + QStringLiteral(":5432/agenda?user=agenda");
    // Choosing does not connect: a server address is taken as it stands and returned as filePath
    // with the server flag set.
    auto c = startup::chooseDatabase(address, program.path());
    QVERIFY(c.server && !c.networkFallback && !c.fatal && c.message.isEmpty());
    QCOMPARE(c.filePath, address);

    platform::MemorySettingsStore settings;
    int asked = 0;
    QString reason;
    // openServer must throw DbError for the unreachable server. Its text is kept as the reason
    // passed to the fallback.
    try {
        startup::openServer(address, {}, settings, [&](const QString&) {
            ++asked;
            return QString();
        });
        QFAIL("a server that is not there was opened");
    } catch (const data::DbError& e) {
        reason = e.text();
    }
    QCOMPARE(asked, 0); // down is not a password question
    // Builds the local-file choice from that reason.
    c = startup::serverFallback(address, reason, program.path());
    QVERIFY(c.networkFallback && !c.server && !c.fatal);
    QCOMPARE(c.filePath, program.filePath(QStringLiteral("TV_AGENDA.MDB")));
    QVERIFY(c.folder.isEmpty());
    QVERIFY(c.message.startsWith(QStringLiteral("Sua Tarvo Agenda Foi configurado para funcionar em REDE")));
    QVERIFY(c.message.contains(address));
    QVERIFY(c.message.contains(QStringLiteral("No momento, a agenda funcionará fora da Rede.\r\rDetalhe: ")));
    QCOMPARE(c.message.count(QStringLiteral("Detalhe:")), 1); // the engine's own detail, not its whole message again
    // The message ends with the detail errorDetail takes from the reason, and that detail is not
    // empty.
    QVERIFY(c.message.endsWith(startup::errorDetail(reason)));
    QVERIFY(!startup::errorDetail(reason).isEmpty());
}

// The server asks for a password: asked once, wrong answers asked again, the
// one that worked kept enciphered and used at the next start without asking.
void TstCoreLogic::serverPasswordAskedOnceAndKeptEnciphered()
{
    // Address of a PostgreSQL test server; the test adds its own schema and user to it.
    const QString base = qEnvironmentVariable("TARVO_TEST_PG");
    if (base.isEmpty())
        QSKIP("no PostgreSQL test server: TARVO_TEST_PG is not set (scripts/test.sh starts one)");
    QTemporaryDir dir;
    // Secrets are kept in a folder inside the temporary directory. The path is reset to empty
    // before the skip below and at the end.
    secrets::usarPasta(dir.filePath(QStringLiteral("config")));
    // Schema and role names carry the process id, so runs in parallel against the same server do
    // not clash.
    const QString schema = QStringLiteral("senha_%1").arg(QCoreApplication::applicationPid());
    const QString role = QStringLiteral("agenda_%1").arg(QCoreApplication::applicationPid());
    const QString own = base + QStringLiteral("&schema=") + schema;
    data::Schema::create(own);
    {
        // The admin connection is scoped, so it closes before the test logs in as the new role.
        data::Connection admin(own);
        // The role gets a password and read access to the schema's tables.
        admin.execute(QStringLiteral("CREATE USER %1 PASSWORD 'segredo certo'").arg(role));
        admin.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role));
        admin.execute(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema, role));
    }
    QString address = own;
    // The same address with the user replaced by the new role.
    address.replace(QRegularExpression(QStringLiteral("user=[^&]*")), QStringLiteral("user=") + role);
    // A connection without a password must throw PasswordRequired. If it succeeds, the server does
    // not enforce passwords and the test skips, resetting the secrets folder first because QSKIP
    // returns from the function.
    try {
        data::Connection trusted(address);
        secrets::usarPasta(QString());
        QSKIP("the test server lets every user in without a password");
    } catch (const data::PasswordRequired&) {
    }
    platform::MemorySettingsStore settings;
    QStringList answers { QStringLiteral("errada"), QStringLiteral("segredo certo") };
    int asked = 0;
    QStringList whys;
    // Records why each question is asked and returns the next answer: first a wrong password, then
    // the right one. Past the end, QStringList::value gives an empty string.
    const auto ask = [&](const QString& why) {
        whys << why;
        return answers.value(asked++);
    };
    {
        // Scoped, so the connection closes before the next open.
        const auto c = startup::openServer(address, {}, settings, ask);
        QVERIFY(c);
    }
    QCOMPARE(asked, 2);
    // The first question asks; the second says the password typed was refused.
    QVERIFY2(whys[0].contains(role) && whys[0].contains(QStringLiteral("pede a senha")), qPrintable(whys[0]));
    QVERIFY2(whys[1].contains(role) && whys[1].contains(QStringLiteral("recusou a senha")), qPrintable(whys[1]));
    // The accepted password is kept in the settings under kSenhaServidor in enciphered form, not
    // as typed.
    const QString kept = cfg::kSenhaServidor.read(settings);
    QVERIFY(secrets::cifrado(kept));
    QVERIFY(!kept.contains(QStringLiteral("segredo")));
    // The next start: no question.
    const auto again = startup::openServer(address, {}, settings, [&](const QString&) {
        ++asked;
        return QString();
    });
    QVERIFY(again);
    QCOMPARE(asked, 2);
    // Giving up ends in the server's refusal.
    platform::MemorySettingsStore empty;
    QVERIFY_THROWS_EXCEPTION(
        data::PasswordRequired, startup::openServer(address, {}, empty, [](const QString&) { return QString(); }));
    secrets::usarPasta(QString());
}

void TstCoreLogic::installedProgramFolder()
{
    QTemporaryDir program;
    QTemporaryDir home;
    const QString model = program.filePath(QStringLiteral("TV_AGENDA.MDB"));
    {
        // The model file holds a known text, so its copy can be recognised.
        QFile f(model);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("modelo");
    }
    // A portable folder keeps its own data; the package's marker sends it to the user's folder.
    platform::setProgramFolder(program.path());
    // Without the marker the data folder is the program folder; with it, the user's data folder.
    QCOMPARE(platform::dataFolder(), program.path());
    touch(program.filePath(QLatin1String(platform::kInstalledMarker)));
    QCOMPARE(platform::dataFolder(), platform::userDataFolder());
    platform::setProgramFolder(QString());

    // The first start copies the empty database and makes the folders; it says where.
    const QString data = home.filePath(QStringLiteral("dados/TarvoAgenda"));
    auto r = startup::prepareDataFolder(program.path(), data);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(r.message.contains(QDir::toNativeSeparators(data)));
    QVERIFY(r.message.contains(QStringLiteral("Configurar a agenda em Rede")));
    QFile copied(QDir(data).filePath(QStringLiteral("TV_AGENDA.MDB")));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("modelo"));
    copied.close();
    QVERIFY(QFileInfo(QDir(data).filePath(QStringLiteral("Documentos"))).isDir());
    QVERIFY(QFileInfo(QDir(data).filePath(QStringLiteral("exportados"))).isDir());
    // The new data folder must give no read permission to group or others.
    QCOMPARE(QFile::permissions(data) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // Later starts keep the user's database as it is, without a word.
    QVERIFY(copied.open(QIODevice::WriteOnly));
    copied.write("agenda do usuário");
    copied.close();
    // Run again after the user changed the file: no message, no error, and the file keeps the
    // user's text.
    r = startup::prepareDataFolder(program.path(), data);
    QVERIFY(r.message.isEmpty() && r.error.isEmpty());
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("agenda do usuário"));
    copied.close();

    // A portable folder is its own data folder: nothing is made.
    r = startup::prepareDataFolder(program.path(), program.path());
    QVERIFY(r.message.isEmpty() && r.error.isEmpty());

    // No model to copy: the start cannot go on, and no half database is left.
    QTemporaryDir empty;
    const QString other = home.filePath(QStringLiteral("outra"));
    // The empty folder has no model to copy.
    r = startup::prepareDataFolder(empty.path(), other);
    QVERIFY(r.error.contains(QStringLiteral("Instale a agenda novamente")));
    QVERIFY(!QFileInfo::exists(QDir(other).filePath(QStringLiteral("TV_AGENDA.MDB"))));
}

void TstCoreLogic::appearanceDefaultsAndFallbacks()
{
    QTemporaryDir program;
    platform::MemorySettingsStore s;
    // Nothing stored and no pictures: the background failure is reported, defaults apply.
    auto r = appearance::resolve(s, program.path());
    QVERIFY(r.stretchBackground);
    QCOMPARE(r.panelPictureName, QStringLiteral("telaform2"));
    QVERIFY(r.roundedCorners);
    // The background is the only message, although the program folder holds no cover or panel
    // picture either.
    QCOMPARE(r.messages, QStringList { appearance::backgroundMissingText() });

    // An existing background and cover, a panel picture name whose file is missing, image mode off
    // and icon set 4.
    touch(program.filePath(QStringLiteral("fundo_ofc.jpg")));
    touch(program.filePath(QStringLiteral("cp2.jpg")));
    s.setValue(QStringLiteral("Telaformulario"), QStringLiteral("telaform9"));
    s.setValue(QStringLiteral("capa"), program.filePath(QStringLiteral("cp2.jpg")));
    s.setValue(QStringLiteral("MODOIMAGEM"), QStringLiteral("false"));
    s.setValue(QStringLiteral("FundoIcone"), QStringLiteral("padrao4"));
    r = appearance::resolve(s, program.path());
    QVERIFY(r.messages.isEmpty());
    // The background found is the one in the program folder.
    QCOMPARE(r.backgroundPath, program.filePath(QStringLiteral("fundo_ofc.jpg")));
    QCOMPARE(r.panelPictureName, QStringLiteral("telaform1")); // named file missing
    // MODOIMAGEM set to false turns stretching off, and a chosen cover that exists turns rounded
    // corners off.
    QVERIFY(!r.stretchBackground);
    QVERIFY(!r.roundedCorners);
    QCOMPARE(r.iconSet, 4);

    // A deleted cover falls back to the rounded built-in one without a message.
    s.setValue(QStringLiteral("capa"), program.filePath(QStringLiteral("cp1.jpg")));
    r = appearance::resolve(s, program.path());
    QVERIFY(r.coverPath.isEmpty());
    QVERIFY(r.roundedCorners);
    QVERIFY(r.messages.isEmpty());
}

void TstCoreLogic::iconPaths()
{
    // Fifteen icons in the table.
    QCOMPARE(appearance::icons().size(), size_t(15));
    // The path is the program folder, then "ic", then the icon name with the set number appended
    // and the extension that icon has: jpg for compromissos, gif for pagto.
    QCOMPARE(appearance::iconPath(QStringLiteral("/p"), QStringLiteral("compromissos"), 1),
        QStringLiteral("/p/ic/compromissos1.jpg"));
    QCOMPARE(
        appearance::iconPath(QStringLiteral("/p"), QStringLiteral("pagto"), 4), QStringLiteral("/p/ic/pagto4.gif"));
    // The set name is read without regard to case, and "padrao5" gives 0.
    QCOMPARE(appearance::iconSetNumber(QStringLiteral("PADRAO3")), 3);
    QCOMPARE(appearance::iconSetNumber(QStringLiteral("padrao5")), 0);
    // covers().at(4) is the fifth cover, and the text numbers it 5.
    QCOMPARE(appearance::coverMissingText(appearance::covers().at(4)),
        QStringLiteral("Arquivo de Capa Modelo 5 \"Azul\" não foi encontrado!"));
}

// Runs the tests with only a core application, no widgets.
QTEST_GUILESS_MAIN(TstCoreLogic)
#include "tst_core_logic.moc"
