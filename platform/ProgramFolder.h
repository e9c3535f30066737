#pragma once

#include <QString>

namespace platform {

// The program folder: the folder of the executable, holding the database for
// local use, the pictures, the sounds and the help. Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);
// A path below the program folder.
QString programPath(const QString& relative);
// The file of the program folder named `fileName` in any capitals ("fones.dat",
// "FONES.DAT", "Fones.Dat"), as a Windows folder would find it; empty when the
// folder holds none.
QString programFileAnyCase(const QString& fileName);

} // namespace platform
