#pragma once

#include <QString>

namespace platform {

// The program folder: the folder of the executable, holding the database for
// local use, the pictures, the sounds and the help. Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);
// A path below the program folder.
QString programPath(const QString& relative);

} // namespace platform
