/*
 * Tests the platform services. These cover settings stores backed by a file and by memory, with
 * case-insensitive names and optional subkeys; each store is expected to turn a failed read or
 * write into SettingsError. Further tests cover the shell's error texts and the codes open returns
 * for missing paths, scripted message and clock services that record each call, and the check that
 * refuses bad WAV files. Files live in a QTemporaryDir so each test starts empty. Permission-based
 * failures cannot happen for root, so that test skips there.
 */
#include "platform/Services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace platform;

class TstServices : public QObject
{
    Q_OBJECT
private slots:
    void settingsNamesIgnoreCase();
    void settingsSubkeyAndCreate();
    void settingsFailuresAreErrors();
    void memorySettingsFailures();
    void shellErrorTexts_data();
    void shellErrorTexts();
    void shellOpenMissingFiles();
    void scriptedMessages();
    void soundRefusesBadFiles();
};

void TstServices::settingsNamesIgnoreCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DIZ3.ini"));
    {
        FileSettingsStore s(path);
        s.setValue(QStringLiteral("USU_DIA"), QStringLiteral("3"));
        // A second write under another spelling overwrites the same entry; names() keeps the
        // spelling of the first write.
        s.setValue(QStringLiteral("usu_dia"), QStringLiteral("4")); // same value, other spelling
        QCOMPARE(s.value(QStringLiteral("Usu_Dia")).value_or(QString()), QStringLiteral("4"));
        QCOMPARE(s.names(), QStringList { QStringLiteral("USU_DIA") });
    }
    // Persisted across instances, as a new start of the program reads it.
    FileSettingsStore again(path);
    QCOMPARE(again.readString(QStringLiteral("usu_DIA")), QStringLiteral("4"));
    again.remove(QStringLiteral("USU_dia"));
    QVERIFY(!again.value(QStringLiteral("USU_DIA")).has_value());
}

void TstServices::settingsSubkeyAndCreate()
{
    QTemporaryDir dir;
    // The folders on this path do not exist yet; the writes below are expected to succeed, so the
    // store has to create them.
    FileSettingsStore s(dir.filePath(QStringLiteral("sub/dir/DIZ3.ini")));
    // Missing value: default returned and created.
    QCOMPARE(s.readOrCreate(QStringLiteral("BD"), QString()), QString());
    QVERIFY(s.value(QStringLiteral("bd")).has_value());
    QCOMPARE(s.readOrCreate(QStringLiteral("BD"), QStringLiteral("other")), QString());

    // The third argument is a subkey; lookups match both the name and the subkey without regard to
    // case.
    s.setValue(QStringLiteral("img_contatos"), QStringLiteral("120,340"), QStringLiteral("pos_icn"));
    QCOMPARE(s.readString(QStringLiteral("IMG_CONTATOS"), {}, QStringLiteral("POS_ICN")), QStringLiteral("120,340"));
    QVERIFY(!s.value(QStringLiteral("img_contatos")).has_value()); // not in the main key
    QCOMPARE(s.names(QStringLiteral("pos_icn")).size(), 1);

    s.writeBool(QStringLiteral("modoimagem"), true);
    QVERIFY(s.readBool(QStringLiteral("MODOIMAGEM")));
    QVERIFY(!s.readBool(QStringLiteral("absent"), false));
}

void TstServices::settingsFailuresAreErrors()
{
    // Root bypasses file permissions, so neither call below would fail.
    if (geteuid() == 0)
        QSKIP("root reads and writes any file; permissions cannot make the store fail");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DIZ3.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\nUSU_DIA=2\n");
    f.close();
    // A write-only file cannot be read, so value() must throw; then a read-only file makes
    // setValue throw.
    f.setPermissions(QFileDevice::WriteOwner);
    FileSettingsStore s(path);
    QVERIFY_THROWS_EXCEPTION(SettingsError, s.value(QStringLiteral("USU_DIA")));
    f.setPermissions(QFileDevice::ReadOwner);
    QVERIFY_THROWS_EXCEPTION(SettingsError, s.setValue(QStringLiteral("BD"), QStringLiteral("x")));
    // The failed write left the file unchanged, so the old value can still be read.
    QCOMPARE(s.readString(QStringLiteral("USU_DIA")), QStringLiteral("2"));
}

void TstServices::memorySettingsFailures()
{
    // A folder where the file should be: neither readable as settings nor writable, even for root.
    QTemporaryDir dir;
    // The path names a folder, which fails for every user, root included.
    FileSettingsStore onFolder(dir.path());
    QVERIFY_THROWS_EXCEPTION(SettingsError, onFolder.value(QStringLiteral("USU_DIA")));
    QVERIFY_THROWS_EXCEPTION(SettingsError, onFolder.setValue(QStringLiteral("USU_DIA"), QStringLiteral("1")));

    MemorySettingsStore m;
    m.setValue(QStringLiteral("Telaformulario"), QStringLiteral("telaform1"));
    QCOMPARE(m.readString(QStringLiteral("TELAFORMULARIO")), QStringLiteral("telaform1"));
    m.failReads = true;
    QVERIFY_THROWS_EXCEPTION(SettingsError, m.value(QStringLiteral("Telaformulario")));
    m.failReads = false;
    m.failWrites = true;
    // readOrCreate has to write the missing value, so with writes failing it throws.
    QVERIFY_THROWS_EXCEPTION(SettingsError, m.readOrCreate(QStringLiteral("BD")));
    // The failed create added no entry; names() still works while writes fail.
    QCOMPARE(m.names(), QStringList { QStringLiteral("Telaformulario") });
}

void TstServices::shellErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Only codes 2, 3, 5, 26, 31 and 32 have a text; 33 and an unlisted code such as 4 give an
    // empty string.
    QTest::newRow("2") << 2 << "Arquivo Especificado não foi encontrado!";
    QTest::newRow("3") << 3 << "Arquivo Especificado não foi encontrado no Caminho Descrito!";
    QTest::newRow("5") << 5 << "Windows 98/2000/XP only: The operating system denied access to the specified file.";
    QTest::newRow("26") << 26 << "A sharing violation occurred.";
    QTest::newRow("31") << 31 << "There is no application associated with the given filename extension.";
    QTest::newRow("32") << 32 << "Windows 98/2000/XP only: The specified dynamic-link library was not found.";
    QTest::newRow("success shows nothing") << 33 << "";
    QTest::newRow("unknown shows nothing") << 4 << "";
}

void TstServices::shellErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(Shell::errorText(code), text);
}

void TstServices::shellOpenMissingFiles()
{
    QTemporaryDir dir;
    SystemShell shell;
    // A missing file in an existing folder gives 2, and a missing folder gives 3. An empty path
    // counts as a missing file.
    QCOMPARE(shell.open(dir.filePath(QStringLiteral("nao_existe.txt"))), 2);
    QCOMPARE(shell.open(dir.filePath(QStringLiteral("pasta/nao_existe.txt"))), 3);
    QCOMPARE(shell.open(QString()), 2);
}

void TstServices::scriptedMessages()
{
    // The test expects messages() and platform::clock() to reach the objects inside s while s
    // exists.
    ScriptedServices s;
    s.messages.queueAnswer(Answer::No);
    // The recorded text (checked below) has each \r turned into \n.
    QCOMPARE(messages().ask(QStringLiteral("Sair?\r\rTem certeza?"), QStringLiteral("Tarvo")), Answer::No);
    // Script exhausted: the default button answers.
    QVERIFY(!messages().askYesNo(QStringLiteral("De novo?"), {}, MsgIcon::Question, Answer::No));
    messages().error(QStringLiteral("Falha"));
    // All three calls are recorded, in order, including the error, which asks nothing.
    QCOMPARE(s.messages.messages.size(), size_t(3));
    QCOMPARE(s.messages.messages[0].text, QStringLiteral("Sair?\n\nTem certeza?"));
    QCOMPARE(s.messages.messages[0].title, QStringLiteral("Tarvo"));
    QVERIFY(s.messages.messages[1].question);
    QCOMPARE(s.messages.messages[1].defaultButton, Answer::No);
    QCOMPARE(s.messages.messages[2].icon, MsgIcon::Error);

    // 23:59:30 plus 30 seconds crosses midnight; 2026 is not a leap year, so the date becomes 1
    // March.
    s.clock.set(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 30)));
    s.clock.advanceSeconds(30);
    QCOMPARE(platform::clock().today(), QDate(2026, 3, 1));
}

void TstServices::soundRefusesBadFiles()
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("vazio.wav"));
    // A zero-byte file.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath(QStringLiteral("texto.wav"));
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A hundred bytes with no RIFF header.
        f.write(QByteArray(100, 'x'));
    }
    const QString good = dir.filePath(QStringLiteral("bom.wav"));
    {
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The header is "RIFF", a 4-byte size left at zero, then "WAVE", followed by 60 zero
        // bytes, 72 bytes in all; this is enough to pass the check.
        f.write(QByteArray("RIFF") + QByteArray(4, '\0') + QByteArray("WAVE") + QByteArray(60, '\0'));
    }
    QVERIFY(!SoundPlayer::isPlayableWav(dir.filePath(QStringLiteral("nao_existe.wav"))));
    QVERIFY(!SoundPlayer::isPlayableWav(empty));
    QVERIFY(!SoundPlayer::isPlayableWav(text));
    QVERIFY(SoundPlayer::isPlayableWav(good));
    // The real player returns at once on bad files.
    SystemSoundPlayer player;
    // The bad file and the empty path must both return without playing; stop() is called with
    // nothing playing.
    player.play(text);
    player.play(QString());
    player.stop();
}

QTEST_GUILESS_MAIN(TstServices)
#include "tst_services.moc"
