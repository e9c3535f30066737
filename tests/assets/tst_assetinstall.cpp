// The install rules of the program folder's contents: the portable folder
// is complete, and the desktop entries start the programs at the install
// prefix even when its path holds blanks or characters special to the
// Exec key.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The keys of the [Desktop Entry] group, with the format's string escapes
// (\s \n \t \r \\) undone.
QMap<QString, QString> readDesktopEntry(const QString& path)
{
    // An unreadable file yields an empty map, which makes the Type comparison in install fail.
    QMap<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    bool inMain = false;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every group header switches the state, so keys in any later group are ignored.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=' or an empty key, such as blank lines, are skipped.
        if (!inMain || eq <= 0)
            continue;
        QString value;
        const QString v = line.mid(eq + 1);
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == QLatin1Char('\\') && i + 1 < v.size()) {
                const QChar c = v[++i];
                // An unknown escape keeps the escaped character, so a doubled backslash gives one.
                // A backslash at the very end is kept as it is.
                value += c == QLatin1Char('s') ? QChar(' ')
                    : c == QLatin1Char('n')    ? QChar('\n')
                    : c == QLatin1Char('t')    ? QChar('\t')
                    : c == QLatin1Char('r')    ? QChar('\r')
                                               : c;
            } else {
                value += v[i];
            }
        }
        // A repeated key overwrites the earlier value.
        keys.insert(line.left(eq).trimmed(), value);
    }
    return keys;
}

// Splits an Exec value into arguments as a launcher does: double quotes
// group, a backslash inside quotes escapes the next character, "%%" is "%".
QStringList execArguments(const QString& exec)
{
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // A backslash escapes only inside quotes, so a backslash followed by a quote adds a
            // quote. Outside quotes a backslash stays literal.
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // any records that quotes were seen, so an empty quoted string still becomes an empty
            // argument.
            quoted = any = true;
        } else if (c == QLatin1Char(' ')) {
            // A run of blanks separates arguments without producing empty ones.
            if (any || !current.isEmpty())
                args << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        args << current;
    // The %% escape is undone only after splitting, so field codes such as %f stay as written. For
    // example, a quoted path followed by %f splits into the path and "%f".
    for (QString& a : args)
        a.replace(QLatin1String("%%"), QLatin1String("%"));
    return args;
}

} // namespace

class TestAssetInstall : public QObject
{
    Q_OBJECT

private slots:
    void install_data();
    void install();
};

void TestAssetInstall::install_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << "programa";
    QTest::newRow("blank") << "Tarvo Agenda";
    // $, backquote, double quote and % each need escaping in a quoted Exec argument. The prefix
    // must survive both the key's escapes and the launcher's quoting.
    QTest::newRow("special characters") << "a$b`c\"d%e";
}

void TestAssetInstall::install()
{
    QFETCH(QString, folderName);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString prefix = tmp.filePath(folderName);

    QProcess cmake;
    // TARVO_CMAKE_COMMAND and TARVO_ASSETS_INSTALL_SCRIPT are string literals supplied at build
    // time. The script runs in cmake's script mode (-P) with this row's prefix.
    cmake.start(QStringLiteral(TARVO_CMAKE_COMMAND),
        { QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + prefix, QStringLiteral("-P"),
            QStringLiteral(TARVO_ASSETS_INSTALL_SCRIPT) });
    QVERIFY(cmake.waitForFinished(60000));
    // On failure, cmake's error output becomes the test message.
    QVERIFY2(cmake.exitCode() == 0, cmake.readAllStandardError().constData());

    const QDir root(prefix);
    for (const char* file : { "fundo_ofc.jpg", "cp1.jpg", "cp5_5.jpg", "telaform7.jpg", "HelpTarvoPlus.html",
             "ic/compromissos1.jpg", "ic/receber4.gif", "ic/ETIC/et20.epr", "ALERTA/cumpro.wav", "ALERTA/persist.wav",
             "ALERTA/aviso.wav", "aviso.wav", "share/icons/hicolor/256x256/apps/tarvo-agenda.png",
             "share/icons/hicolor/256x256/apps/vispero.png" })
        QVERIFY2(QFileInfo(root.filePath(QLatin1String(file))).isFile(), file);
    // DISP only needs to hold some sound, since its file names are not fixed here.
    QVERIFY(!QDir(root.filePath(QStringLiteral("DISP"))).entryList({ QStringLiteral("*.wav") }).isEmpty());
    for (const char* dir : { "Documentos", "exportados" })
        QVERIFY2(QFileInfo(root.filePath(QLatin1String(dir))).isDir(), dir);
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("Numora"))).isExecutable());

    // Desktop entries start the programs of this very folder.
    const struct
    {
        const char* entry;
        const char* program;
        // True when the Exec line must be the program followed by exactly %f, false when it must
        // not be.
        bool takesFile;
    } entries[] = {
        { "TarvoAgendaPlus3_5.desktop", "TarvoAgendaPlus3_5", false },
        { "Vispero.desktop", "Vispero", true },
    };
    for (const auto& e : entries) {
        const auto keys
            = readDesktopEntry(root.filePath(QStringLiteral("share/applications/") + QLatin1String(e.entry)));
        QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
        const QStringList args = execArguments(keys.value(QStringLiteral("Exec")));
        QVERIFY(!args.isEmpty());
        // The first argument must equal the program's path in this prefix, character for
        // character, after both layers of escapes are undone.
        QCOMPARE(args.first(), root.filePath(QLatin1String(e.program)));
        QCOMPARE(args.size() == 2 && args.at(1) == QLatin1String("%f"), e.takesFile);
        // The working directory is the prefix itself.
        QCOMPARE(keys.value(QStringLiteral("Path")), prefix);
        QVERIFY(QFileInfo(keys.value(QStringLiteral("Icon"))).isFile());
    }
    const auto viewer = readDesktopEntry(root.filePath(QStringLiteral("share/applications/Vispero.desktop")));
    QVERIFY(
        viewer.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(QStringLiteral("application/x-qrp")));

    // The MIME type of saved reports, with both spellings of the extension.
    QFile xml(root.filePath(QStringLiteral("share/mime/packages/tarvo-qrp.xml")));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    QString type;
    QStringList globs;
    // Every glob element is collected, while type keeps the attribute of the last mime-type
    // element.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("mime-type"))
            type = reader.attributes().value(QLatin1String("type")).toString();
        else if (reader.name() == QLatin1String("glob"))
            globs << reader.attributes().value(QLatin1String("pattern")).toString();
    }
    // A malformed file stops here and does not pass with partial lists.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(type, QStringLiteral("application/x-qrp"));
    QVERIFY(globs.contains(QStringLiteral("*.qrp")));
    QVERIFY(globs.contains(QStringLiteral("*.QRP")));
}

QTEST_GUILESS_MAIN(TestAssetInstall)
#include "tst_assetinstall.moc"
