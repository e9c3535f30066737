/*
 * Exercises the user-account rules of the agenda core with Qt Test data-driven slots: each *_data
 * slot builds a table of rows, and the matching slot fetches one row, calls one users:: function
 * and compares the result. Database cases run against a UsersDb fixture whose SENHAS table is
 * filled per test. Settings cases use an in-memory MemorySettingsStore that can be told to fail
 * reads or writes, and file cases use a temporary folder. The cases cover name capitals, save
 * validation with its field focus, password hashing, user code numbering, and the primary user
 * kept in settings. They also cover deletion through feature hooks, loading a saved row into
 * CurrentUser, and the growing wait after failed logins.
 */
#include "UsersFixture.h"

#include "agenda/core/PasswordHash.h"
#include "agenda/core/TentativasLogin.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace agenda;
using fixture::User;
using fixture::UsersDb;

// Each private slot is a test function run by QTEST_GUILESS_MAIN; a slot named X_data feeds rows
// to the slot X, which runs once per row.
class TstUsers : public QObject
{
    Q_OBJECT
private slots:
    void capitals_data();
    void capitals();
    void saveChecks_data();
    void saveChecks();
    void passwordStored();
    void nextCode_data();
    void nextCode();
    void primaryRefusal_data();
    void primaryRefusal();
    void primaryRecording_data();
    void primaryRecording();
    void primarySettingsFailures();
    void mode_data();
    void mode();
    void onlyAdministrator_data();
    void onlyAdministrator();
    void deletion();
    void savedRowIntoState();
    void personalSettings_data();
    void personalSettings();
    void alertSounds();
    void loginWaits_data();
    void loginWaits();
    void loginWaitsKeptInTheRow_data();
    void loginWaitsKeptInTheRow();
};

// Only unaccented letters are raised: lowercase accented letters such as ã and â are expected to
// pass through unchanged, while capital accented letters, digits and signs are kept as they are.
void TstUsers::capitals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("small letters") << "maria silva"
                                   << "MARIA SILVA";
    QTest::newRow("accents stay as typed") << "joão ângela"
                                           << "JOãO âNGELA";
    QTest::newRow("capital accents kept") << "JOÃO"
                                          << "JOÃO";
    QTest::newRow("digits and signs") << "ana-2 b."
                                      << "ANA-2 B.";
}

void TstUsers::capitals()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(users::forceCapitals(typed), expected);
}

void TstUsers::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<bool>("repeatVisible");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("firstUser");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("keepPassword");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("focus");

    const QString adm = QStringLiteral("Administrador");
    const QString comum = QStringLiteral("Usuário Comum");
    // The focus column holds the Field the form should move to after a refusal; None means focus
    // stays where it is.
    const int none = int(users::Field::None), nameF = int(users::Field::Name), pwd = int(users::Field::Password),
              level = int(users::Field::Level);

    // The table holds ANA (1, administrator) and BETO (2, common user).
    QTest::newRow("short password before everything")
        << ""
        << "ab"
        << "" << true << "" << true << true << 0 << false << "Sua senha precisa ter pelo menos 3 caracteres." << pwd;
    // The short password row above has an empty name and level yet still gets the length message,
    // so the length check runs before every other one; each row from here on isolates one later
    // check.
    QTest::newRow("empty name") << ""
                                << "abc"
                                << "" << false << adm << true << false << 0 << false
                                << "Preencha o campo de Nome do Usuário!" << nameF;
    QTest::newRow("blank password") << "CARLA"
                                    << "   "
                                    << "" << false << adm << true << false << 0 << false << "Preencha o campo de Senha!"
                                    << pwd;
    // The repeat box is visible and abd differs from abc, so the save is refused with focus on the
    // password.
    QTest::newRow("repeat differs") << "CARLA"
                                    << "abc"
                                    << "abd" << true << adm << true << false << 0 << false << "Senhas diferentes!"
                                    << pwd;
    // With repeatVisible false the repeat field is ignored even though xyz differs from abc, so
    // only a visible repeat box is compared.
    QTest::newRow("hidden repeat not compared") << "CARLA"
                                                << "abc"
                                                << "xyz" << false << adm << true << false << 0 << false << "" << none;
    // A missing level is refused but with Field::None, so the message shows without moving focus.
    QTest::newRow("no level") << "CARLA"
                              << "abc"
                              << "abc" << true << "" << true << false << 0 << false
                              << "Favor, defina o Nível do usuário que está sendo Criado!" << none;
    // firstUser demands the administrator level; the expected text begins with a space, which
    // belongs to the message.
    QTest::newRow("first user common") << "CARLA"
                                       << "abc"
                                       << "" << false << comum << true << true << 0 << false
                                       << " É Obrigatório que o 1º usuário tenha o Nível ADMINISTRADOR...Favor mude!"
                                       << level;
    QTest::newRow("duplicate name") << "BETO"
                                    << "abc"
                                    << "" << false << comum << true << false << 0 << false
                                    << "Já existe um usuário com esse nome!" << nameF;
    // The name clash is found regardless of case: beto matches the stored BETO.
    QTest::newRow("duplicate other case")
        << "beto"
        << "abc"
        << "" << false << comum << true << false << 0 << false << "Já existe um usuário com esse nome!" << nameF;
    // On an existing row the clash test leaves out the row's own code: giving code 2 the name ANA
    // hits row 1, while keeping BETO on code 2 passes.
    QTest::newRow("rename onto another user")
        << "ANA"
        << ""
        << "" << false << comum << false << false << 2 << true << "Já existe um usuário com esse nome!" << nameF;
    QTest::newRow("existing keeps its name") << "BETO"
                                             << ""
                                             << "" << false << comum << false << false << 2 << true << "" << none;
    // keepPassword with an empty password passes even though the repeat box is visible, so all
    // password checks are skipped.
    QTest::newRow("kept password skips password checks")
        << "BETO"
        << ""
        << "" << true << comum << false << false << 2 << true << "" << none;
    // Without keepPassword an existing row's new password goes through the same three-character
    // minimum, so xy is refused.
    QTest::newRow("new password on existing row checked") << "BETO"
                                                          << "xy"
                                                          << "" << false << comum << false << false << 2 << false
                                                          << "Sua senha precisa ter pelo menos 3 caracteres." << pwd;
    // ANA is the only administrator, so saving her row at the common level is refused with focus
    // on the level field; the message names her in brackets.
    QTest::newRow("demoting the only administrator")
        << "ANA"
        << ""
        << "" << false << comum << false << false << 1 << true
        << "Somente esse usuário (ANA) é o ADMINISTRADOR do Sistema da Agenda, e não é permitido mudar o Nível do "
           "Único Usuário Administrador... assim, terá que Determinar antes para um Outro Usuário o Poder de Nível "
           "Administrador!"
        << level;
    // Raising BETO to administrator passes, so the only-administrator check does not block a
    // promotion.
    QTest::newRow("promoting a common user") << "BETO"
                                             << ""
                                             << "" << false << adm << false << false << 2 << true << "" << none;
    QTest::newRow("new user accepted") << "CARLA"
                                       << "abc"
                                       << "abc" << true << comum << true << false << 0 << false << "" << none;
}

void TstUsers::saveChecks()
{
    // Each run starts from a fresh fixture holding ANA as administrator (code 1) and BETO as
    // common user (code 2).
    UsersDb db;
    db.addUser({ 1, QStringLiteral("ANA") });
    db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum") });

    users::SaveRequest r;
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    r.name = name;
    r.password = password;
    r.repeat = repeat;
    QFETCH(bool, repeatVisible);
    r.repeatVisible = repeatVisible;
    QFETCH(QString, level);
    QFETCH(bool, isNew);
    QFETCH(bool, firstUser);
    QFETCH(int, code);
    QFETCH(bool, keepPassword);
    r.level = level;
    r.isNew = isNew;
    r.firstUser = firstUser;
    r.code = code;
    r.keepPassword = keepPassword;
    // For existing users storedLevel is read from the row itself, so checkSave can tell a level
    // change, such as demoting ANA, from an unchanged level; new users have none.
    r.storedLevel = isNew ? QString() : db.column(code, QStringLiteral("NIVEL")).toString();

    const users::Refusal refusal = users::checkSave(r, db.connection());
    // QTEST compares against the named column of the current data row; an empty text with
    // Field::None means the save is accepted.
    QTEST(refusal.text, "expected");
    QTEST(int(refusal.focus), "focus");
}

// passwordToStore takes the typed password and the value already stored in the row; a typed one is
// hashed, and verification is case-sensitive, so segredo1 fails.
void TstUsers::passwordStored()
{
    const QString typed = users::passwordToStore(QStringLiteral("Segredo1"), QStringLiteral("velha"));
    QVERIFY(password::isHashed(typed));
    QVERIFY(password::verify(typed, QStringLiteral("Segredo1")));
    QVERIFY(!password::verify(typed, QStringLiteral("segredo1")));

    // A plain password of an older database is hashed on the next save.
    const QString upgraded = users::passwordToStore(QString(), QStringLiteral("velha"));
    // The empty typed password leaves the stored plain value in use, and that value comes back
    // hashed.
    QVERIFY(password::isHashed(upgraded));
    QVERIFY(password::verify(upgraded, QStringLiteral("velha")));

    // An empty typed password with an already hashed stored value returns that value unchanged, so
    // it is not hashed twice.
    QCOMPARE(users::passwordToStore(QString(), typed), typed);
}

// nextUserCode starts from the code of the last row in table order, not the highest, so 1,7,3
// gives 4. If that code plus one is taken it keeps going up: with 1,3,2 it tries 3, finds it
// taken, and returns 4.
void TstUsers::nextCode_data()
{
    QTest::addColumn<QList<int>>("codes"); // in table order
    QTest::addColumn<int>("expected");
    QTest::newRow("empty table") << QList<int> {} << 1;
    QTest::newRow("last plus one") << QList<int> { 1, 2, 5 } << 6;
    QTest::newRow("table order, not the highest") << QList<int> { 1, 7, 3 } << 4;
    QTest::newRow("following code taken") << QList<int> { 1, 3, 2 } << 4;
    // Codes 1 to 255 except 9: the last row is 255, and past 255 the search restarts at the
    // smallest free code, giving 9.
    QList<int> upTo255;
    for (int c = 1; c <= 255; ++c)
        if (c != 9)
            upTo255 << c;
    QTest::newRow("after 255 the smallest free") << upTo255 << 9;
    QList<int> all;
    for (int c = 1; c <= 255; ++c)
        all << c;
    // With every code from 1 to 255 in use none is left, and 0 is returned.
    QTest::newRow("all codes taken") << all << 0;
}

void TstUsers::nextCode()
{
    QFETCH(QList<int>, codes);
    UsersDb db;
    // Rows are inserted in list order, which the cases take as table order; the transaction groups
    // the inserts.
    db.connection().beginTrans();
    for (int c : codes)
        db.connection().execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO) VALUES (:C, :N)"),
            { { QStringLiteral("C"), c }, { QStringLiteral("N"), QStringLiteral("U%1").arg(c) } });
    db.connection().commitTrans();
    QTEST(users::nextUserCode(db.connection()), "expected");
}

// USU_DIA holds this machine's primary user code as text. Saving row 2 is refused when another
// code is stored and more than one user remains after the save; an empty value, the same code or a
// single user passes.
void TstUsers::primaryRefusal_data()
{
    QTest::addColumn<QString>("usuDia");
    QTest::addColumn<int>("rowCode");
    QTest::addColumn<int>("usersAfterSave");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another primary user") << "1" << 2 << 2 << true;
    QTest::newRow("already the primary") << "2" << 2 << 2 << false;
    QTest::newRow("no primary yet") << "" << 2 << 2 << false;
    QTest::newRow("only user") << "1" << 2 << 1 << false;
}

void TstUsers::primaryRefusal()
{
    QFETCH(QString, usuDia);
    QFETCH(int, rowCode);
    QFETCH(int, usersAfterSave);
    QFETCH(bool, refused);
    platform::MemorySettingsStore settings;
    settings.setValue(QStringLiteral("USU_DIA"), usuDia);
    const QString text = users::primaryRefusal(settings, rowCode, usersAfterSave);
    QCOMPARE(!text.isEmpty(), refused);
    // The refusal text puts the stored code between brackets and uses \r pairs as line breaks.
    if (refused)
        QCOMPARE(text,
            QStringLiteral("Já existe um usuário nesse Micro sendo o usuário primário para inicialização."
                           "\r\rUsuário Primário:[ ")
                + usuDia + QStringLiteral(" ]\r\rPara você torna-se um usuário primário, o atual terá que ceder."));
}

// Ticking stores the row's code and name; unticking clears both when the row is the recorded
// primary (3 here), otherwise the other user's values stay.
void TstUsers::primaryRecording_data()
{
    QTest::addColumn<QString>("usuDia");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expectedUsuDia");
    QTest::addColumn<QString>("expectedName");
    QTest::newRow("ticked") << "" << true << 3 << "3"
                            << "CARLA";
    QTest::newRow("unticked primary clears") << "3" << false << 3 << ""
                                             << "";
    QTest::newRow("unticked other stays") << "1" << false << 3 << "1"
                                          << "ANA";
}

void TstUsers::primaryRecording()
{
    QFETCH(QString, usuDia);
    QFETCH(bool, ticked);
    QFETCH(int, code);
    platform::MemorySettingsStore settings;
    settings.setValue(QStringLiteral("USU_DIA"), usuDia);
    // NOME_PRIMARIO is seeded so the cleared and kept cases can be told apart: ANA when code 1 is
    // primary, OUTRO otherwise.
    settings.setValue(QStringLiteral("NOME_PRIMARIO"),
        usuDia == QLatin1String("1") ? QStringLiteral("ANA") : QStringLiteral("OUTRO"));
    users::recordPrimary(settings, ticked, code, QStringLiteral("CARLA"));
    QTEST(settings.readString(QStringLiteral("USU_DIA")), "expectedUsuDia");
    QTEST(settings.readString(QStringLiteral("NOME_PRIMARIO")), "expectedName");
}

void TstUsers::primarySettingsFailures()
{
    // Deleting a user forgets him as primary user, and only him.
    platform::MemorySettingsStore kept;
    kept.setValue(QStringLiteral("USU_DIA"), QStringLiteral("1"));
    // forgetPrimary clears USU_DIA only when the deleted code is the stored one: code 2 leaves 1
    // in place, code 1 empties it.
    users::forgetPrimary(kept, 2);
    QCOMPARE(kept.readString(QStringLiteral("USU_DIA")), QStringLiteral("1"));
    users::forgetPrimary(kept, 1);
    QCOMPARE(kept.readString(QStringLiteral("USU_DIA")), QString());

    platform::MemorySettingsStore settings;
    settings.setValue(QStringLiteral("USU_DIA"), QStringLiteral("1"));
    // A read failure surfaces as SettingsError from primaryRefusal instead of being treated as no
    // primary user.
    settings.failReads = true;
    QVERIFY_THROWS_EXCEPTION(platform::SettingsError, users::primaryRefusal(settings, 2, 2));
    settings.failReads = false;
    settings.failWrites = true;
    QVERIFY_THROWS_EXCEPTION(platform::SettingsError, users::recordPrimary(settings, true, 2, QStringLiteral("B")));
    // The failed write threw, and USU_DIA still reads 1 afterwards.
    QCOMPARE(settings.readString(QStringLiteral("USU_DIA")), QStringLiteral("1"));
}

// modeForSave gives REDE when the data folder is a network path or when the table already has a
// stored row; a first user on a local folder gets an empty mode.
void TstUsers::mode_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("storedRows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first user, local") << "" << 0 << "";
    QTest::newRow("first user, network folder") << "//servidor/agenda" << 0 << "REDE";
    QTest::newRow("second user") << "" << 1 << "REDE";
}

void TstUsers::mode()
{
    QFETCH(QString, folder);
    QFETCH(int, storedRows);
    QTEST(users::modeForSave(folder, storedRows), "expected");
}

// The refusal depends on whether another administrator exists; the capitals row shows that the
// level comparison ignores case.
void TstUsers::onlyAdministrator_data()
{
    QTest::addColumn<QString>("otherLevel");
    QTest::addColumn<bool>("refused");
    QTest::newRow("other is common") << "Usuário Comum" << true;
    QTest::newRow("other is administrator") << "Administrador" << false;
    QTest::newRow("other administrator in capitals") << "ADMINISTRADOR" << false;
}

void TstUsers::onlyAdministrator()
{
    QFETCH(QString, otherLevel);
    QFETCH(bool, refused);
    UsersDb db;
    db.addUser({ 1, QStringLiteral("ANA") });
    db.addUser({ 2, QStringLiteral("BETO"), otherLevel });
    // Called for ANA, code 1, keeping the administrator level; it is refused when BETO is common
    // and accepted when BETO is an administrator.
    const QString text
        = users::onlyAdministratorRefusal(db.connection(), 1, QStringLiteral("ANA"), QStringLiteral("Administrador"));
    QCOMPARE(!text.isEmpty(), refused);
    if (refused)
        QVERIFY(text.startsWith(QStringLiteral("Somente esse usuário (ANA) é o ADMINISTRADOR")));
    // A common user is never refused.
    QVERIFY(users::onlyAdministratorRefusal(db.connection(), 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum"))
                .isEmpty());
}

void TstUsers::deletion()
{
    UsersDb db;
    db.addUser({ 1, QStringLiteral("ANA") });
    db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum") });
    // Both rows get MODO REDE first, so the test can see deleteUser clear it once a single user is
    // left.
    db.connection().execute(QStringLiteral("UPDATE SENHAS SET MODO='REDE'"));
    // addOwnedRows gives each user rows in feature tables; the counts below show two FONES rows
    // and one GRUPOS_CONTATO row per user.
    db.addOwnedRows(1);
    db.addOwnedRows(2);

    // Core knows no feature's table: a feature deletes its rows through the hook it gave,
    // inside the deletion's transaction (every installed feature: tst_user_deletion).
    QList<int> called;
    const users::UserRowsDeleter contacts = [&](data::Connection& c, int code) {
        QVERIFY(c.inTransaction());
        called << code;
        c.execute(QStringLiteral("DELETE FROM FONES WHERE COD_USU=:C"), { { QStringLiteral("C"), code } });
    };
    // deleteUser calls each deleter in the list with its connection and the deleted code before
    // the user's row goes.
    users::deleteUser(db.connection(), 2, { contacts });

    QCOMPARE(called, QList<int> { 2 });
    QCOMPARE(db.users(), 1);
    // deleteUser ends its own transaction before returning.
    QVERIFY(!db.connection().inTransaction());
    QCOMPARE(db.count(QStringLiteral("FONES"), 2), 0);
    QCOMPARE(db.count(QStringLiteral("GRUPOS_CONTATO"), 2), 1); // no feature took it in this test
    QCOMPARE(db.count(QStringLiteral("FONES"), 1), 2); // other users untouched
    QCOMPARE(db.count(QStringLiteral("GRUPOS_CONTATO"), 1), 1);
    QCOMPARE(db.column(1, QStringLiteral("MODO")).toString(), QString()); // a single user left
}

void TstUsers::savedRowIntoState()
{
    UsersDb db;
    db.addUser({ 4, QStringLiteral("DORA"), QStringLiteral("Usuário Comum"), QStringLiteral("xyz"),
        QStringLiteral("INICIAL") });
    // PERM_CAIXA 1 turns the cash permission on and TEMPO_PERS 0 leaves persistence off, as the
    // checks below expect.
    db.connection().execute(QStringLiteral("UPDATE SENHAS SET PERM_CAIXA=1, TEMPO_PERS=0, DIAS_ANTES=5"));
    data::DataSet row(db.connection());
    row.setSql(QStringLiteral("SELECT * FROM SENHAS"));
    row.open();

    CurrentUser user;
    // The values set before the call show which fields applySavedRow overwrites: birthdayDaysAhead
    // becomes 0 while birthdayNotice stays true.
    user.birthdayNotice = true;
    user.birthdayDaysAhead = 7;
    users::applySavedRow(row, user);
    QCOMPARE(user.code, 4);
    QCOMPARE(user.name, QStringLiteral("DORA"));
    QCOMPARE(user.lockMode, QStringLiteral("INICIAL"));
    QCOMPARE(user.level, QStringLiteral("Usuário Comum"));
    QVERIFY(user.permCaixa && !user.permFolha);
    // The plain password xyz in the row verifies against user.passwordHash, so the loaded value is
    // usable for login checks.
    QVERIFY(password::verify(user.passwordHash, QStringLiteral("xyz")));
    // The row has no sound, so the default cumpro.wav is used.
    QCOMPARE(user.alertSound, QStringLiteral("cumpro.wav"));
    QVERIFY(!user.persistenceOn);
    QCOMPARE(user.birthdayDaysAhead, 0);
    QVERIFY(user.birthdayNotice);
    QVERIFY(user.settingsChanged);
}

// applyPersonal takes sound, days and notice: notice off forces 0 days, and an empty sound falls
// back to cumpro.wav.
void TstUsers::personalSettings_data()
{
    QTest::addColumn<QString>("sound");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QString>("expectedSound");
    QTest::addColumn<int>("expectedDays");
    QTest::newRow("notice on") << "sino.wav" << 15 << true << "sino.wav" << 15;
    QTest::newRow("notice off gives 0 days") << "sino.wav" << 15 << false << "sino.wav" << 0;
    QTest::newRow("no sound chosen") << "" << 3 << true << "cumpro.wav" << 3;
}

void TstUsers::personalSettings()
{
    QFETCH(QString, sound);
    QFETCH(int, days);
    QFETCH(bool, notice);
    CurrentUser user;
    users::applyPersonal({ sound, days, notice }, user);
    QTEST(user.alertSound, "expectedSound");
    QTEST(user.birthdayDaysAhead, "expectedDays");
    QVERIFY(user.settingsChanged);
    // There are 13 day choices for the birthday notice, and the last one is 30.
    QCOMPARE(users::birthdayDayItems().size(), 13);
    QCOMPARE(users::birthdayDayItems().last(), QStringLiteral("30"));
}

// alertSoundFiles lists the files of the ALERTA folder under the given program path; a missing
// folder gives an empty list.
void TstUsers::alertSounds()
{
    QTemporaryDir program;
    QCOMPARE(users::alertSoundFiles(program.path()), QStringList()); // no "ALERTA" folder
    QVERIFY(QDir(program.path()).mkdir(QStringLiteral("ALERTA")));
    for (const char* name : { "sino.wav", "Apito.WAV", "leia.txt", "cumpro.wav" }) {
        QFile f(program.filePath(QStringLiteral("ALERTA/") + QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Only .wav files count, with the extension matched in any case, and the list is sorted
    // ignoring case, so Apito.WAV comes first and leia.txt is left out.
    QCOMPARE(users::alertSoundFiles(program.path()),
        (QStringList { QStringLiteral("Apito.WAV"), QStringLiteral("cumpro.wav"), QStringLiteral("sino.wav") }));
}

// esperaAposFalhas gives 0 seconds up to two failures, then 2 to the power of failures minus 3, so
// three gives 1 and seven gives 16. Eight would give 32 and is capped at 30, as are larger counts.
void TstUsers::loginWaits_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("two") << 2 << 0;
    QTest::newRow("third: the next waits") << 3 << 1;
    QTest::newRow("fourth doubles") << 4 << 2;
    QTest::newRow("seventh") << 7 << 16;
    QTest::newRow("eighth reaches the limit") << 8 << 30;
    QTest::newRow("many stay at the limit") << 200 << 30;
}

void TstUsers::loginWaits()
{
    QFETCH(int, failures);
    QFETCH(int, seconds);
    QCOMPARE(users::esperaAposFalhas(failures), seconds);
}

// The count lives in the user's row: another copy of the program sees it, the
// other users are not touched, and a database of the older layout (before its
// upgrade) still slows guessing down for the run.
void TstUsers::loginWaitsKeptInTheRow_data()
{
    QTest::addColumn<bool>("olderLayout");
    QTest::newRow("current layout") << false;
    QTest::newRow("older layout, counted in memory") << true;
}

void TstUsers::loginWaitsKeptInTheRow()
{
    QFETCH(bool, olderLayout);
    QTemporaryDir dir;
    // The database is built fresh in a temporary folder with either the current or the older
    // SENHAS layout.
    data::Schema::create(dir.path(), olderLayout ? data::Schema::Version::V30 : data::Schema::Version::V35);
    data::Connection con(dir.path());
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO) VALUES (1, 'ANA')"));
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO) VALUES (2, 'BETO')"));
    const QDateTime t0(QDate(2026, 12, 14), QTime(9, 0));
    users::TentativasLogin a(con);
    // Four failures at t0 give a 2-second wait, which counts down against the time passed in: 1
    // second left at t0+1, none at t0+2.
    for (int i = 0; i < 4; ++i)
        a.registrarFalha(1, t0);
    QCOMPARE(a.esperaRestante(1, t0), 2);
    QCOMPARE(a.esperaRestante(1, t0.addSecs(1)), 1);
    QCOMPARE(a.esperaRestante(1, t0.addSecs(2)), 0);
    // User 2 has no failures and is not slowed.
    QCOMPARE(a.esperaRestante(2, t0), 0);
    // A clock set back never lengthens the wait beyond its step.
    QCOMPARE(a.esperaRestante(1, t0.addSecs(-3600)), 2);
    // A second TentativasLogin on the same connection reads the count from the row in the current
    // layout; in the older one the count is held by the first object only, so the second sees 0.
    users::TentativasLogin outraCopia(con);
    QCOMPARE(outraCopia.falhas(1), olderLayout ? 0 : 4);
    // A success resets the count, and with it the wait.
    a.registrarAcerto(1);
    QCOMPARE(a.falhas(1), 0);
    QCOMPARE(a.esperaRestante(1, t0), 0);
}

QTEST_GUILESS_MAIN(TstUsers)
#include "tst_users.moc"
