/*
 * Drives startAgenda end to end against a temporary program folder and scripted platform services.
 * It covers the first run, the wait in the notification area, the login window, the network
 * fallback and reconnection, the second-copy question, the daily damage check, the restore offer
 * and the cleanup of restore leftovers. Each test builds a Folder first, because its constructor
 * points the program folder at the temporary directory, creates the database and fixes the clock
 * that the start reads. Questions are answered from answers queued on the scripted messages
 * beforehand, and file dialogs from queued paths; every message shown is recorded for the
 * assertions. startAgenda returns null when the program should not go on and reports the exit code
 * through its int: 1 where a missing or damaged database ends it, 0 where the user declines a
 * second copy.
 */
#include "agenda/core/PasswordHash.h"
#include "agenda/core/Settings.h"
#include "agenda/core/SingleInstance.h"
#include "agenda/core/Startup.h"
#include "agenda/core/VerificacaoBanco.h"
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Presence.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/AgendaApp.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace agenda;
using platform::Answer;

namespace {

// Sets the program folder on construction and clears it on destruction, so each test works on a
// fresh database in its own temporary directory; the helpers below open their own connections on
// that path.
struct Folder
{
    // Deleted with its contents when the Folder goes, after the destructor body has already
    // cleared the program folder.
    QTemporaryDir dir;
    // Scripted clock, settings, messages and file dialogs; tests queue answers here before calling
    // startAgenda and read the recorded messages afterwards.
    platform::ScriptedServices services;

    // withDatabase false leaves the folder empty, which missingDatabaseEndsTheProgram relies on;
    // version picks the schema, V35 unless a test needs the V30 layout. The clock is fixed to one
    // morning, so appointments from addAppointmentToday and the daily check mark fall on that same
    // day.
    explicit Folder(bool withDatabase = true, data::Schema::Version version = data::Schema::Version::V35)
    {
        platform::setProgramFolder(dir.path());
        if (withDatabase)
            data::Schema::create(dir.path(), version);
        services.clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    }
    // Clears the program folder before QTemporaryDir removes the directory, so the setting is not
    // left pointing at a deleted path.
    ~Folder() { platform::setProgramFolder(QString()); }

    // Inserts an administrator whose password is the hash of "abc", with TIPO 'SEMPRE' and
    // TEMPO_PERS 5; showAtStart fills MOSTRAR_INI and only fullLoginWhenAppointmentsToday sets it
    // true. withPermRec false leaves PERM_REC out for the V30 schema in
    // olderDatabaseWarnsAboutPermRec.
    void addUser(int code, const QString& name, bool showAtStart, bool withPermRec = true)
    {
        data::Connection c(dir.path());
        // Both placeholders take either empty strings or ", PERM_REC" and ", 1" together, so the
        // column and value lists always stay the same length.
        const QString cols = withPermRec ? QStringLiteral(", PERM_REC") : QString();
        const QString vals = withPermRec ? QStringLiteral(", 1") : QString();
        c.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, TIPO, NIVEL, MOSTRAR_INI, "
                                 "TEMPO_PERS%1) VALUES (:C, :U, :S, 'SEMPRE', 'Administrador', :M, 5%2)")
                      .arg(cols, vals),
            { { QStringLiteral("C"), code }, { QStringLiteral("U"), name },
                { QStringLiteral("S"), password::hash(QStringLiteral("abc")) }, { QStringLiteral("M"), showAtStart } });
    }

    // Adds an appointment that is not done (CUMPRIDO 'N') for the given user on the day the
    // constructor puts on the clock, at ten o'clock, so the start counts it as one of today's.
    void addAppointmentToday(int user)
    {
        data::Connection c(dir.path());
        c.execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, COD_USU, CUMPRIDO) "
                                 "VALUES ('Reunião', :D, :H, :U, 'N')"),
            { { QStringLiteral("D"), QDate(2026, 12, 14) }, { QStringLiteral("H"), QTime(10, 0) },
                { QStringLiteral("U"), user } });
    }
};

// Fills the file with contacts, then scribbles over the cell pointers of its
// last page, which holds contacts: the engine's damage check fails on it.
void damage(const QString& folder, bool fillFirst = true)
{
    // With fillFirst false the caller has already filled the file, as
    // damageCheckAtTheFirstStartOfTheDay does before its first clean start.
    if (fillFirst) {
        data::Connection c(folder);
        for (int i = 0; i < 400; ++i)
            c.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, 1)"),
                { { QStringLiteral("N"), QStringLiteral("CONTATO %1 COM UM NOME COMPRIDO").arg(i) } });
    }
    QFile file(QDir(folder).filePath(data::Connection::fileName()));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The offset is taken from the end of the file, so the 64 bytes land inside its last 4096
    // bytes whatever the file's size.
    QVERIFY(file.seek(file.size() - 4096 + 8));
    file.write(QByteArray(64, '\x7f'));
}

// Cuts the file in the middle, as an interrupted copy leaves it.
void truncate(const QString& folder)
{
    {
        // The connection lives only in this block, so it is gone before the file is halved below.
        data::Connection c(folder);
        for (int i = 0; i < 400; ++i)
            c.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, 1)"),
                { { QStringLiteral("N"), QStringLiteral("CONTATO %1 COM UM NOME COMPRIDO").arg(i) } });
    }
    QFile file(QDir(folder).filePath(data::Connection::fileName()));
    // Keeps the first half and drops the rest; damagedDatabaseOffersRestore expects the same
    // refusal and restore offer for this as for a damaged page.
    QVERIFY(file.resize(file.size() / 2));
}

// Whole contents of a file, or an empty array when it cannot be opened, which lets the restore
// test compare the damaged file byte for byte.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each private slot is one test run by QTest in declaration order; each _data slot feeds rows to
// the slot of the same name without that suffix.
class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstRunWithoutUsers();
    void usualStartWaitsInTray();
    void fullLoginWhenAppointmentsToday();
    void rememberedUserMissingFallsBackToFirst();
    void missingDatabaseEndsTheProgram();
    void offlineNetworkFolderFallsBack();
    void olderDatabaseWarnsAboutPermRec();
    void secondCopyAsks();
    void secondCopyBringsTheFirstForward_data();
    void secondCopyBringsTheFirstForward();
    void secondCopyQuestionNamesWhatExists();
    void reconnectingToTheServer();
    void networkFolderWindow();
    void unreadableSettingsGoOnWithDefaults();
    void damageCheckAtTheFirstStartOfTheDay();
    void damagedDatabaseOffersRestore_data();
    void damagedDatabaseOffersRestore();
    void leftoversOfAnInterruptedRestore_data();
    void leftoversOfAnInterruptedRestore();
    void largeFileCheckedAfterTheStart_data();
    void largeFileCheckedAfterTheStart();
};

void TstStartup::firstRunWithoutUsers()
{
    // With the schema but no users the start counts as a first run: the main window is shown at
    // once, the login window stays hidden and user 1 is taken.
    Folder f;
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QVERIFY(s->firstRun);
    QVERIFY(s->main->isVisible());
    QVERIFY(!s->login->isVisible());
    QCOMPARE(s->user.code, 1);
    // The empty value of the primary user is created.
    QVERIFY(f.services.settings.value(QStringLiteral("USU_DIA")).has_value());
    // The start records "3.5" under Atualizado in the settings.
    QCOMPARE(f.services.settings.readString(QStringLiteral("Atualizado")), QStringLiteral("3.5"));
}

void TstStartup::usualStartWaitsInTray()
{
    Folder f;
    // USU_DIA holds the remembered user's code as text; "2" picks BRUNO over ANA.
    f.addUser(1, QStringLiteral("ANA"), false);
    f.addUser(2, QStringLiteral("BRUNO"), false);
    f.services.settings.setValue(QStringLiteral("USU_DIA"), QStringLiteral("2"));
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QVERIFY(!s->firstRun);
    QCOMPARE(s->user.code, 2);
    QCOMPARE(s->user.name, QStringLiteral("BRUNO"));
    // Both users were added with TEMPO_PERS 5; after the start the user carries persistenceReload
    // 300 with persistence on.
    QCOMPARE(s->user.persistenceReload, 300);
    QVERIFY(s->user.persistenceOn);
    // Hidden to the notification area, or minimised where the desktop has none.
    QVERIFY(!s->main->isVisible() || s->main->isMinimized());
    QVERIFY(s->main->inTrayMode());
    // The compact window closes with the desk's hiding; without a notification area it is the
    // way back in, so it stays.
    const bool trayArea = QSystemTrayIcon::isSystemTrayAvailable();
    // The login window is visible exactly when the desktop has no notification area, and then only
    // in its compact form.
    QCOMPARE(s->login->isVisible(), !trayArea);
    if (!trayArea)
        QVERIFY(s->login->isCompact());
    // This bare program folder has no pictures: that is the only thing said.
    QCOMPARE(f.services.messages.messages.size(), size_t(1));
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("FALHA... Não foi possível encontrar a imagem")));
}

void TstStartup::fullLoginWhenAppointmentsToday()
{
    Folder f;
    // MOSTRAR_INI true together with an appointment on the clock's day brings up the full, not the
    // compact, login window with the label about today's appointments, while the main window stays
    // hidden or minimised.
    f.addUser(1, QStringLiteral("ANA"), true);
    f.addAppointmentToday(1);
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QVERIFY(s->login->isVisible());
    QVERIFY(!s->login->isCompact());
    QCOMPARE(s->user.loginWindowUp, QStringLiteral("S"));
    QCOMPARE(s->login->findChild<QLabel*>(QStringLiteral("Lbl_vejacompro"))->text(),
        QStringLiteral("HOJE, VOCÊ TEM COMPROMISSOS"));
    QVERIFY(!s->main->isVisible() || s->main->isMinimized());
}

void TstStartup::rememberedUserMissingFallsBackToFirst()
{
    Folder f;
    f.addUser(3, QStringLiteral("CARLA"), false);
    f.addUser(4, QStringLiteral("DANIEL"), false);
    // Code 9 matches neither user, so the start falls back to CARLA, code 3, the first one added.
    f.services.settings.setValue(QStringLiteral("USU_DIA"), QStringLiteral("9"));
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QCOMPARE(s->user.code, 3);
}

void TstStartup::missingDatabaseEndsTheProgram()
{
    // No database is created, so the start refuses with exit code 1 and an error message instead
    // of returning a session.
    Folder f(false);
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(!s);
    QCOMPARE(code, 1);
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("ERRO!\n\nA Agenda não conseguiu encontrar")));
}

void TstStartup::offlineNetworkFolderFallsBack()
{
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    // A path inside the temporary directory that is never created, so the network folder saved
    // under BD cannot be reached.
    const QString offline = f.dir.filePath(QStringLiteral("servidor_desligado/"));
    f.services.settings.setValue(QStringLiteral("BD"), offline);
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    // The start goes on with the local database: networkFallback is set, databaseFolder is empty,
    // the first message names the unreachable folder and both network menu entries are shown.
    QVERIFY(s->user.networkFallback);
    QVERIFY(s->user.databaseFolder.isEmpty());
    QVERIFY(f.services.messages.messages.front().text.contains(offline));
    QVERIFY(s->main->menuEntry(QStringLiteral("mnuConectarServidor"))->isVisible());
    QVERIFY(s->main->menuEntry(QStringLiteral("mnuReconfigurarRede"))->isVisible());
    // Something stays in reach after the message: the notification area's icon, or else the
    // desk itself with the menu that reconnects.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QVERIFY(s->main->inTrayMode());
    } else {
        QVERIFY(s->main->isVisible());
        QVERIFY(!s->main->isMinimized());
        QVERIFY(!s->login->isVisible());
    }
    // The registry value stays for the next start.
    QCOMPARE(f.services.settings.readString(QStringLiteral("BD")), offline);
}

void TstStartup::olderDatabaseWarnsAboutPermRec()
{
    // V30 schema and a user without PERM_REC: the start warns with a message naming PERM_REC and
    // leaves permRec false.
    Folder f(true, data::Schema::Version::V30);
    f.addUser(1, QStringLiteral("ANA"), false, false);
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QVERIFY(f.services.messages.anyContains(QStringLiteral("Detalhe(PERM_REC)")));
    QVERIFY(!s->user.permRec);
}

void TstStartup::unreadableSettingsGoOnWithDefaults()
{
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    // Every settings read and write fails; the start must still return a session with code 0 and
    // the first user.
    f.services.settings.failReads = true;
    f.services.settings.failWrites = true;
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QCOMPARE(code, 0);
    QCOMPARE(s->user.code, 1);
    // The failure is said once, at the first read; the start goes on.
    QVERIFY(f.services.messages.messages.size() >= 1);
    QVERIFY2(f.services.messages.messages.front().text.startsWith(QStringLiteral("Houve Falha na identificação")),
        qPrintable(f.services.messages.messages.front().text));
    // No message may report a failure to open the database, since the database itself is sound.
    for (const auto& m : f.services.messages.messages)
        QVERIFY2(!m.text.startsWith(QStringLiteral("Houve falha na abertura do banco")), qPrintable(m.text));
}

void TstStartup::reconnectingToTheServer()
{
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    // Typed without the final separator: it works all the same.
    const QString shared = f.dir.filePath(QStringLiteral("servidor"));
    f.services.settings.setValue(QStringLiteral("BD"), shared);
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QVERIFY(s->user.networkFallback);
    // The local file in use after the fallback, compared after each failed reconnection to show
    // that the connection did not move.
    const QString local = s->connection->filePath();

    // Still offline: said with the folder, nothing changes.
    f.services.messages.clear();
    // Both menu entries, mnuConectarServidor here and mnuConectarServidorBandeja below, try the
    // reconnection; while the folder is missing the attempt only repeats the folder in a message.
    s->main->runEntry(QStringLiteral("mnuConectarServidor"));
    QVERIFY(f.services.messages.lastText().contains(shared));
    QVERIFY(s->user.networkFallback);
    QCOMPARE(s->connection->filePath(), local);

    // The server's file is there but is not a database: the local file stays open.
    QVERIFY(QDir().mkpath(shared));
    {
        // A file with the database's name but text content, so the server folder exists yet cannot
        // be opened as a database.
        QFile bad(QDir(shared).filePath(QStringLiteral("TV_AGENDA.MDB")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("isto não é um banco de dados");
    }
    s->main->runEntry(QStringLiteral("mnuConectarServidorBandeja"));
    QVERIFY(f.services.messages.lastText().contains(QStringLiteral("continua usando o banco de dados deste micro")));
    QVERIFY(s->user.networkFallback);
    QCOMPARE(s->connection->filePath(), local);
    // The local file still answers with its one user.
    QCOMPARE(s->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt(), 1);

    // The server comes up: the shared connection switches, the change-user panel opens.
    QFile::remove(QDir(shared).filePath(QStringLiteral("TV_AGENDA.MDB")));
    // A real database holding one user, SERVIDOR with code 7, so a successful switch shows both in
    // the connection's queries and in the login window's user list.
    data::Schema::create(shared);
    {
        data::Connection c(shared);
        c.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, TIPO) VALUES (7, 'SERVIDOR', 'SEMPRE')"));
    }
    s->main->runEntry(QStringLiteral("mnuConectarServidor"));
    QCOMPARE(
        f.services.messages.lastText(), QStringLiteral("Sua agenda acaba de ser integrada à REDE.\n\nBons Trabalhos!"));
    QVERIFY(!s->user.networkFallback);
    // The connection now reads from the shared folder, checked against its absolute path.
    QVERIFY(s->connection->filePath().startsWith(QFileInfo(shared).absoluteFilePath()));
    QCOMPARE(
        s->connection->scalar(QStringLiteral("SELECT USUARIO FROM SENHAS")).toString(), QStringLiteral("SERVIDOR"));
    // Once joined, both network entries are hidden again and the user combo holds only the
    // server's user.
    QVERIFY(!s->main->menuEntry(QStringLiteral("mnuConectarServidor"))->isVisible());
    QVERIFY(!s->main->menuEntry(QStringLiteral("mnuReconfigurarRede"))->isVisible());
    auto* users = s->login->findChild<QComboBox*>(QStringLiteral("cmb_usuario"));
    QCOMPARE(users->count(), 1);
    QCOMPARE(users->itemText(0), QStringLiteral("SERVIDOR"));
}

void TstStartup::networkFolderWindow()
{
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    // Replaces how modal dialogs are run so the network folder window is driven in place: it opens
    // with an empty path, a browse answer is queued for the file dialog, and the confirm button
    // closes it.
    agenda::setModalRunner([&](QDialog& d) {
        d.show();
        auto* path = d.findChild<QLineEdit*>(QStringLiteral("Ed_path"));
        QVERIFY(path);
        QCOMPARE(path->text(), QString());
        // Browsing to the server's database file leaves its folder, with the final separator.
        f.services.fileDialogs.answers.push_back(f.dir.filePath(QStringLiteral("TV_AGENDA.MDB")));
        // The queued answer is a file path; the window keeps only its folder, in native separators
        // and ending in a separator.
        d.findChild<QPushButton*>(QStringLiteral("BTN_PROCURAR"))->click();
        QCOMPARE(path->text(), QDir::toNativeSeparators(f.dir.path()) + QDir::separator());
        d.findChild<QPushButton*>(QStringLiteral("BTN_CONFIRMAR"))->click();
    });
    s->main->runEntry(QStringLiteral("mnuRede"));
    // Restores the usual runner so later modal dialogs are not driven by this lambda.
    agenda::setModalRunner(nullptr);
    // Confirming writes that folder, exactly as shown in the window, to BD.
    QCOMPARE(f.services.settings.readString(QStringLiteral("BD")),
        QDir::toNativeSeparators(f.dir.path()) + QDir::separator());
    // The running agenda keeps its file until the next start.
    QVERIFY(!s->user.networkFallback);
}

void TstStartup::secondCopyAsks()
{
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    // Listening under the main window's caption makes this test look like a copy that is already
    // running.
    SingleInstance running;
    QVERIFY(running.listen(TForm1_plus::caption()));
    // Answering No to the second-copy question makes startAgenda return null with exit code 0, an
    // ordinary ending rather than a failure.
    f.services.messages.queueAnswer(Answer::No);
    int code = -1;
    QVERIFY(!startAgenda({}, code));
    QCOMPARE(code, 0);
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("A Tarvo Agenda já está aberta")));

    // A copy in shared use shows another caption and is not found.
    QVERIFY(running.listen(TForm1_plus::caption() + QStringLiteral(" [Em Rede]")));
    // The question is not asked at all this time, so no answer is queued and the start returns a
    // session.
    f.services.messages.clear();
    auto s = startAgenda({}, code);
    QVERIFY(s);
    QVERIFY(!f.services.messages.anyContains(QStringLiteral("já está aberta")));
}

void TstStartup::secondCopyBringsTheFirstForward_data()
{
    // openAnother is the answer given to the question; callsForward is how many times that start
    // must contact the running copy.
    QTest::addColumn<bool>("openAnother");
    QTest::addColumn<int>("callsForward");
    QTest::newRow("Não: the running copy comes forward") << false << 1;
    QTest::newRow("Sim: a copy of its own, the running one left alone") << true << 0;
}

void TstStartup::secondCopyBringsTheFirstForward()
{
    QFETCH(bool, openAnother);
    QFETCH(int, callsForward);
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    SingleInstance running;
    QVERIFY(running.listen(TForm1_plus::caption()));
    QSignalSpy contacted(&running, &SingleInstance::contacted);

    // Looking for the running copy while the question is open calls nothing forward.
    QVERIFY(SingleInstance::isRunning(TForm1_plus::caption()));
    // Gives any stray contact time to arrive before asserting that none came.
    QTest::qWait(200);
    QCOMPARE(contacted.count(), 0);

    f.services.messages.queueAnswer(openAnother ? Answer::Yes : Answer::No);
    int code = -1;
    auto s = startAgenda({}, code);
    // Yes returns a session of its own; No returns null.
    QCOMPARE(bool(s), openAnother);
    // The question names what this desktop has (no notification area here: the task bar).
    const QString question = SingleInstance::secondCopyQuestion(QSystemTrayIcon::isSystemTrayAvailable());
    // Only the text up to the first carriage return is looked for among the recorded messages.
    QVERIFY(f.services.messages.anyContains(question.section(QLatin1Char('\r'), 0, 0)));
    // QTRY_COMPARE polls until the contact arrives or its timeout ends; the Yes row waits a fixed
    // time instead, since it must show that nothing arrives.
    if (callsForward)
        QTRY_COMPARE(contacted.count(), callsForward);
    else {
        QTest::qWait(300);
        QCOMPARE(contacted.count(), 0);
    }
    // Either way the running copy can still be found by the next start.
    QVERIFY(SingleInstance::isRunning(TForm1_plus::caption()));
    // bringForward contacts the running copy once more, so the count rises by one in both rows.
    QVERIFY(SingleInstance::bringForward(TForm1_plus::caption()));
    QTRY_COMPARE(contacted.count(), callsForward + 1);
}

void TstStartup::secondCopyQuestionNamesWhatExists()
{
    // The question has two forms, with and without a notification area; both keep the same opening
    // and closing text and differ only in where the user is told to look.
    const QString withArea = SingleInstance::secondCopyQuestion(true);
    const QString without = SingleInstance::secondCopyQuestion(false);
    QVERIFY(withArea.contains(QStringLiteral("próximo ao Relógio do Windows")));
    QVERIFY(!without.contains(QStringLiteral("Relógio"), Qt::CaseInsensitive));
    QVERIFY(!without.contains(QStringLiteral("ícone")));
    QVERIFY(without.contains(QStringLiteral("botão dela na barra de tarefas")));
    for (const QString& q : { withArea, without }) {
        QVERIFY(q.startsWith(QStringLiteral("A Tarvo Agenda já está aberta")));
        QVERIFY(q.endsWith(QStringLiteral("deseja assim abrir outra cópia da agenda para uso?")));
    }
}

QTEST_MAIN(TstStartup)
void TstStartup::damageCheckAtTheFirstStartOfTheDay()
{
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    {
        // 400 contacts fill the file so that damage has contact pages to write over; the first
        // start still finds the file sound.
        data::Connection c(f.dir.path());
        for (int i = 0; i < 400; ++i)
            c.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, 1)"),
                { { QStringLiteral("N"), QStringLiteral("CONTATO %1 COM UM NOME COMPRIDO").arg(i) } });
    }
    const QString path = QDir(f.dir.path()).filePath(data::Connection::fileName());
    int code = -1;
    QVERIFY(startAgenda({}, code));
    // The clean check is remembered for the day and the file.
    QCOMPARE(f.services.settings.readString(QStringLiteral("BancoVerificado")),
        QStringLiteral("2026-12-14|") + QFileInfo(path).absoluteFilePath());
    // Damaged only after the clean check has been stored; fillFirst is false because the rows are
    // already there.
    damage(f.dir.path(), false);

    // Later the same day the whole file is not read again; the next day it is, and the file is refused.
    QVERIFY(startAgenda({}, code));
    // Moving the clock to the next morning makes the stored mark stale, so the full check runs and
    // the start refuses with code 1.
    f.services.clock.set(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    f.services.messages.clear();
    QVERIFY(!startAgenda({}, code));
    QCOMPARE(code, 1);
    QVERIFY(f.services.messages.anyContains(QStringLiteral("está danificado")));
}

void TstStartup::damagedDatabaseOffersRestore_data()
{
    // accept answers the restore question; archive and truncated choose the file dialog's answer
    // and the kind of damage; checkDue false stores today's mark beforehand. The last row shows
    // that a truncated file is refused and restored even when the full check is not due.
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("archive"); // "backup", "not a zip" or "" (the dialog cancelled)
    QTest::addColumn<bool>("truncated"); // cut in half instead of a damaged page
    QTest::addColumn<bool>("checkDue"); // the first start of the day (the damage check runs)
    QTest::newRow("restored") << true << "backup" << false << true;
    QTest::newRow("declined") << false << "" << false << true;
    QTest::newRow("dialog cancelled") << true << "" << false << true;
    QTest::newRow("not an archive") << true << "not a zip" << false << true;
    QTest::newRow("truncated, restored") << true << "backup" << true << true;
    QTest::newRow("truncated, declined") << false << "" << true << true;
    QTest::newRow("truncated, checked earlier today") << true << "backup" << true << false;
}

// The restore window cannot be reached without a database: a damaged one is
// offered a backup at start, and nothing changes unless one is put in place.
void TstStartup::damagedDatabaseOffersRestore()
{
    QFETCH(bool, accept);
    QFETCH(QString, archive);
    QFETCH(bool, truncated);
    QFETCH(bool, checkDue);
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    // The backup is made before any damage, so it holds the one user and no contacts; after a
    // restore, an empty FONES shows the backup's data is in use.
    const QString zip = f.dir.filePath(QStringLiteral("guardado/BackupTarvo.zip"));
    QDir().mkpath(QFileInfo(zip).absolutePath());
    {
        data::Connection c(f.dir.path());
        QString error;
        QVERIFY2(backup::criarArquivo(c, zip, &error), qPrintable(error));
    }
    if (truncated)
        truncate(f.dir.path());
    else
        damage(f.dir.path());
    // Writes the mark that a clean check on the clock's day would leave for this file, so the
    // start treats today's full check as already done.
    if (!checkDue)
        cfg::kBancoVerificado.write(startup::integrityCheckMark(
            QDir(f.dir.path()).filePath(data::Connection::fileName()), QDate(2026, 12, 14)));
    const QString path = QDir(f.dir.path()).filePath(data::Connection::fileName());
    const QByteArray damaged = bytesOf(path);

    // The restore question is asked in every row; only its answer changes.
    f.services.messages.queueAnswer(accept ? Answer::Yes : Answer::No);
    if (archive == QLatin1String("backup")) {
        f.services.fileDialogs.answers.push_back(zip);
    } else if (!archive.isEmpty()) {
        const QString bad = f.dir.filePath(QStringLiteral("guardado/outro.zip"));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("isto não é um zip");
        out.close();
        f.services.fileDialogs.answers.push_back(bad);
    } else if (accept) {
        f.services.fileDialogs.answers.push_back(QString());
    }
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(f.services.messages.anyContains(QStringLiteral("está danificado")));
    // The same refusal and offer whatever the damage, in Portuguese only.
    QVERIFY(f.services.messages.anyContains(QStringLiteral("Deseja restaurar agora uma cópia de segurança")));
    QVERIFY(!f.services.messages.anyContains(QStringLiteral("malformed")));
    // Where a restore keeps the damaged file; it must exist only after a restore.
    const QString old = QDir(f.dir.path()).filePath(QStringLiteral("TV_AGENDA_ANTIGO.MDB"));
    if (archive == QLatin1String("backup")) {
        QVERIFY(s);
        QCOMPARE(code, 0);
        QVERIFY(f.services.messages.anyContains(QStringLiteral("Arquivos do Backup foram Restaurados com sucesso!")));
        // The backup's data is in use; the damaged file is kept byte for byte.
        QCOMPARE(s->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt(), 1);
        QCOMPARE(s->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FONES")).toInt(), 0);
        QCOMPARE(bytesOf(old), damaged);
    } else {
        QVERIFY(!s);
        QCOMPARE(code, 1);
        // Without a restore the file is left exactly as damaged and no copy is made; a bad archive
        // also ends on the message about problems with the backup file.
        QCOMPARE(bytesOf(path), damaged);
        QVERIFY(!QFile::exists(old));
        if (!archive.isEmpty())
            QVERIFY2(f.services.messages.lastText().startsWith(QStringLiteral("Problemas no arquivo de backup")),
                qPrintable(f.services.messages.lastText()));
    }
}

// An interrupted restore leaves its stage and its half-made copy beside the
// database: the next start removes them, unless a restore is running now
// (another computer's, whose stage is in use).
void TstStartup::leftoversOfAnInterruptedRestore_data()
{
    // With restoreRunning the test holds the restore lock on the database while the start runs.
    QTest::addColumn<bool>("restoreRunning");
    QTest::newRow("nothing running") << false;
    QTest::newRow("a restore running") << true;
}

void TstStartup::leftoversOfAnInterruptedRestore()
{
    QFETCH(bool, restoreRunning);
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    const QDir dir(f.dir.path());
    // A stage folder holding a staged database, and a partial copy beside the database, as an
    // interrupted restore leaves them.
    QVERIFY(dir.mkpath(QStringLiteral(".restauracao-a1B2c3/.banco")));
    QFile staged(dir.filePath(QStringLiteral(".restauracao-a1B2c3/.banco/TV_AGENDA.MDB")));
    QVERIFY(staged.open(QIODevice::WriteOnly));
    staged.write(QByteArray(1000, 'x'));
    staged.close();
    QFile partial(dir.filePath(QStringLiteral("TV_AGENDA_ANTIGO.MDB.parcial")));
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write("meio");
    partial.close();
    // A folder of the user's that merely looks alike stays.
    QVERIFY(dir.mkpath(QStringLiteral("restauracao-minha")));

    std::unique_ptr<data::Presence::RestoreLock> running;
    if (restoreRunning) {
        // The lock is kept until the test ends, so it covers the whole start; while it is held
        // both leftovers must survive.
        running = std::make_unique<data::Presence::RestoreLock>(dir.filePath(data::Connection::fileName()));
        QVERIFY(running->acquired());
    }
    int code = -1;
    auto s = startAgenda({}, code);
    QVERIFY(s);
    // The leftovers survive exactly when the lock is held; the look-alike folder without the
    // leading dot stays in both rows.
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral(".restauracao-a1B2c3"))), restoreRunning);
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("TV_AGENDA_ANTIGO.MDB.parcial"))), restoreRunning);
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("restauracao-minha"))));
}

// A file too large to be read whole at the first start of the day is checked
// after the start, table by table, with the same refusal when it is damaged.
void TstStartup::largeFileCheckedAfterTheStart_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound") << false;
    QTest::newRow("a damaged page") << true;
}

void TstStartup::largeFileCheckedAfterTheStart()
{
    QFETCH(bool, damaged);
    // emSegundoPlano is false at kLargestCheckedFile and true one above it, so a file of exactly
    // that size is still checked at the start.
    QVERIFY(!startup::VerificacaoBanco::emSegundoPlano(data::Connection::kLargestCheckedFile));
    QVERIFY(startup::VerificacaoBanco::emSegundoPlano(data::Connection::kLargestCheckedFile + 1));
    Folder f;
    f.addUser(1, QStringLiteral("ANA"), false);
    if (damaged)
        damage(f.dir.path());
    const QString file = QDir(f.dir.path()).filePath(data::Connection::fileName());
    // Runs the background check directly on this small file; concluida carries the refusal text,
    // which is empty for a sound file.
    startup::VerificacaoBanco check(file);
    QSignalSpy done(&check, &startup::VerificacaoBanco::concluida);
    check.iniciar();
    // Waits up to 20 seconds for the check to finish.
    QVERIFY(done.wait(20000));
    const QString refusal = done.first().first().toString();
    if (damaged) {
        QVERIFY2(refusal.contains(QStringLiteral("está danificado")), qPrintable(refusal));
        QVERIFY(refusal.contains(QStringLiteral("Restaurar (Via Backup)")));
        // The refusal names FONES, the table whose rows the damage wrote over, and points to the
        // restore menu entry.
        QVERIFY(refusal.contains(QStringLiteral("FONES")));
    } else {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    }
    // A check stopped half-way reports nothing.
    const std::atomic<bool> stop { true };
    QVERIFY(startup::VerificacaoBanco::verificar(file, stop).isEmpty());
}

#include "tst_startup.moc"
