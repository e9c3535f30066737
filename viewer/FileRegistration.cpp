/*
 * Registers the .qrp report type with the desktop so that opening a report starts the program, and
 * a print action passes /p. On Windows it writes the extension, icon, open and print commands
 * under HKEY_CLASSES_ROOT and reports whether the registry accepted them. Elsewhere it writes a
 * MIME-info package, a hidden desktop entry and the default-application line of mimeapps.list
 * under the user's data and config folders, each only when its content differs. It starts the MIME
 * database updater only when the package text changed, and returns true only when every file step
 * succeeded.
 */
#include "FileRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

QString reportMimeType()
{
    return QStringLiteral("application/x-qrp");
}

#ifdef Q_OS_WIN

bool registerFileType(const QString& programPath)
{
    QSettings root(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    const QString path = QDir::toNativeSeparators(programPath);
    // A key ending in "/." sets that key's default value; the shell fills %1 in the commands with
    // the opened file's path.
    root.setValue(QStringLiteral(".qrp/."), QStringLiteral("Vispero"));
    root.setValue(QStringLiteral("Vispero/DefaultIcon/."), QStringLiteral("shell32.dll,55"));
    root.setValue(QStringLiteral("Vispero/shell/open/command/."), path + QStringLiteral(" \"%1\""));
    root.setValue(QStringLiteral("Vispero/shell/print/command/."), path + QStringLiteral(" \"%1\" /p"));
    root.sync();
    return root.status() == QSettings::NoError;
}

#else

namespace {

// Writes only when the content changed, so a normal start touches nothing.
bool writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile current(path);
    // A file that opens and matches exactly counts as done; a missing or unreadable file falls
    // through to a write.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    current.close();
    // The folder may not exist on a first run. QSaveFile writes to a temporary file and replaces
    // the target only on commit, so a failed write leaves the old file whole.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// Quoting of an argument in a desktop entry's Exec key: the quoting rule
// puts a backslash before " ` $ and \, then the string rule doubles every
// backslash; "%" is doubled as field codes use it.
QString execQuoted(const QString& arg)
{
    QString q;
    // Example: a"b\c becomes a\"b\\c in this loop, then a\\"b\\\\c after the doubling below, and
    // is wrapped in quotes; 50% becomes "50%%".
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Sets the default application of our type in mimeapps.list, keeping every
// other line of the file as it is.
bool setDefaultApplication(const QString& path, const QString& mime, const QString& desktopFile)
{
    QStringList lines;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    // Splitting text that ends in a newline leaves an empty last element; dropping the trailing
    // blanks makes the join below end in exactly one newline.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = mime + QLatin1Char('=') + desktopFile;
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == QLatin1String("[Default Applications]")) {
            section = i;
            break;
        }
    }
    if (section < 0) {
        lines << QStringLiteral("[Default Applications]") << entry;
    } else {
        qsizetype i = section + 1;
        bool done = false;
        // The scan stops at the next "[" header, so a new entry inserted at i lands at the end of
        // this section, or at the end of the file. Only the first matching line is replaced.
        for (; i < lines.size() && !lines[i].trimmed().startsWith(QLatin1Char('[')); ++i) {
            if (lines[i].trimmed().startsWith(mime + QLatin1Char('='))) {
                lines[i] = entry;
                done = true;
                break;
            }
        }
        if (!done)
            lines.insert(i, entry);
    }
    // Writing through writeIfChanged leaves the file untouched when this type's entry was already
    // as wanted.
    return writeIfChanged(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace

bool registerFileType(const QString& programPath)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (data.isEmpty() || config.isEmpty())
        return false;
    const QString mime = reportMimeType();

    const QByteArray mimeXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                               "  <mime-type type=\""
        + mime.toUtf8()
        + "\">\n"
          "    <comment>QuickReport file</comment>\n"
          "    <glob pattern=\"*.qrp\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n";
    const QString exec = execQuoted(programPath);
    // %f passes a single file; the print action adds /p after it. NoDisplay keeps the entry out of
    // menus while file managers still offer it for the type.
    const QByteArray desktop = QStringLiteral("[Desktop Entry]\n"
                                              "Type=Application\n"
                                              "Name=Vispero\n"
                                              "Comment=Report viewer\n"
                                              "Exec=%1 %f\n"
                                              "MimeType=%2;\n"
                                              "NoDisplay=true\n"
                                              "Terminal=false\n"
                                              "Actions=Print;\n"
                                              "\n"
                                              "[Desktop Action Print]\n"
                                              "Name=Print\n"
                                              "Exec=%1 %f /p\n")
                                   .arg(exec, mime)
                                   .toUtf8();

    const QString mimeFile = data + QStringLiteral("/mime/packages/vispero-report.xml");
    QFile oldXml(mimeFile);
    // This is read before writing because writeIfChanged does not say whether it wrote; a missing
    // or unreadable file counts as changed.
    const bool xmlChanged = !oldXml.open(QIODevice::ReadOnly) || oldXml.readAll() != mimeXml;
    oldXml.close();
    bool ok = writeIfChanged(mimeFile, mimeXml);
    // The desktop reads globs from the compiled database, rebuilt here when our type changed.
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    // The updater runs detached and is not awaited, so its outcome does not affect the result.
    if (ok && xmlChanged && !updater.isEmpty())
        QProcess::startDetached(updater, { data + QStringLiteral("/mime") });
    // The "&& ok" comes after the call so each step still runs after an earlier one failed.
    ok = writeIfChanged(data + QStringLiteral("/applications/vispero.desktop"), desktop) && ok;
    ok = setDefaultApplication(config + QStringLiteral("/mimeapps.list"), mime, QStringLiteral("vispero.desktop"))
        && ok;
    return ok;
}

#endif
