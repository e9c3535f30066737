#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
QString g_folder;
}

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

} // namespace platform
