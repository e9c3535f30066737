#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
QString g_folder;
QString g_dataFolder;
} // namespace

QString programFolder()
{
    if (g_folder.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return g_folder;
}

void setProgramFolder(const QString& folder)
{
    g_folder = folder;
}

QString programPath(const QString& relative)
{
    return QDir(programFolder()).filePath(relative);
}

QString programFileAnyCase(const QString& fileName)
{
    const QDir folder(programFolder());
    // The exact name first: the usual case, and the only one on a folder that ignores capitals.
    if (QFileInfo(folder.filePath(fileName)).isFile())
        return folder.filePath(fileName);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("TarvoAgenda"));
}

QString dataFolder()
{
    if (!g_dataFolder.isEmpty())
        return g_dataFolder;
    const QString program = programFolder();
    if (program.isEmpty())
        return program;
    // The marker, not the permissions, tells an installed folder: root may
    // write anywhere, and must not keep its agenda in /usr either.
    const QDir dir(program);
    const QFileInfo info(program);
    if (dir.exists(QLatin1String(kInstalledMarker)) || (info.isDir() && !info.isWritable()))
        return userDataFolder();
    return program;
}

void setDataFolder(const QString& folder)
{
    g_dataFolder = folder;
}

QString dataPath(const QString& relative)
{
    return QDir(dataFolder()).filePath(relative);
}

} // namespace platform
