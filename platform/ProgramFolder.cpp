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
