// The ".qrp" file type registration in the user's own folders.

#include "viewer/FileRegistration.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Reads the whole file as UTF-8. If the file cannot be opened it returns an empty string, so the
// contains() checks that follow fail instead of the helper stopping the test.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Creates the parent folders first so a fixture can be written into the fresh private home. If the
// open fails, QVERIFY records the failure and leaves this helper before anything is written.
void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and row. It clears the applications folder and mimeapps.list so each
    // test sees no earlier registration. The check on the data path comes before any removal.
    void init()
    {
        m_data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        m_config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Never the real user's folders: the test runner gives a private home.
        QVERIFY(m_data.contains(QLatin1String("test-home")));
        QDir(m_data + "/applications").removeRecursively();
        QFile::remove(m_config + "/mimeapps.list");
    }

    // The second row checks the quoting. The blank stays inside the double quotes, while the
    // dollar sign and the inner double quote each end up preceded by two backslashes in the
    // desktop file.
    void program_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/tarvo/Vispero"
                               << "Exec=\"/opt/tarvo/Vispero\" %f";
        QTest::newRow("blanks and specials") << "/home/ana maria/$bin/Vis\"pero"
                                             << "Exec=\"/home/ana maria/\\\\$bin/Vis\\\\\"pero\" %f";
    }

    // Registers the program, then reads back the MIME package with its *.qrp glob and the desktop
    // entry. The entry's Print action repeats the Exec line with /p appended. It also reads the
    // default association in mimeapps.list.
    void program()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QVERIFY(registerFileType(program));
        const QString mime = readText(m_data + "/mime/packages/vispero-report.xml");
        QVERIFY(mime.contains("<mime-type type=\"" + reportMimeType() + "\">"));
        QVERIFY(mime.contains("<glob pattern=\"*.qrp\"/>"));
        const QString desktop = readText(m_data + "/applications/vispero.desktop");
        // On failure, QVERIFY2 prints the whole desktop entry, showing what was actually written.
        QVERIFY2(desktop.contains(exec + "\n"), qPrintable(desktop));
        QVERIFY(desktop.contains("[Desktop Action Print]\nName=Print\n" + exec + " /p\n"));
        QVERIFY(desktop.contains("MimeType=" + reportMimeType() + ";\n"));
        QVERIFY(readText(m_config + "/mimeapps.list")
                    .contains("[Default Applications]\n" + reportMimeType() + "=vispero.desktop\n"));
    }

    // Other programs' associations stay; ours is overwritten at every start.
    void keepsOtherAssociations()
    {
        // The existing file points our type at another desktop entry and puts foreign lines around
        // it and in another section.
        writeText(m_config + "/mimeapps.list",
            "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
            "text/html=firefox.desktop\n"
                + reportMimeType() + "=other.desktop\nimage/png=eog.desktop\n");
        QVERIFY(registerFileType(QStringLiteral("/usr/bin/Vispero")));
        // The comparison is exact, so only our line may change; the other lines and their order
        // must survive byte for byte.
        QCOMPARE(readText(m_config + "/mimeapps.list"),
            "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
            "text/html=firefox.desktop\n"
                + reportMimeType() + "=vispero.desktop\nimage/png=eog.desktop\n");
        QVERIFY(registerFileType(QStringLiteral("/usr/bin/Vispero")));
        // A second registration must leave the type named once, so registering again replaces the
        // line rather than adding one.
        QCOMPARE(readText(m_config + "/mimeapps.list").count(reportMimeType()), 1);
    }

    // A plain file sits where the applications folder should be created, so registerFileType must
    // return false.
    void failureIsSilent()
    {
        // A file where the folder should be: the registration fails without a word.
        writeText(m_data + "/applications", "x");
        QVERIFY(!registerFileType(QStringLiteral("/usr/bin/Vispero")));
        // The file is removed here because init only clears a folder at this path.
        QFile::remove(m_data + "/applications");
    }

private:
    // The writable generic data and config locations, read again in init before every test.
    QString m_data;
    QString m_config;
};

QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
