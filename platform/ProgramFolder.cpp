#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace platform
