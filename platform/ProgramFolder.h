#pragma once

#include <QString>

namespace platform {

// The program folder: the folder of the executable, holding the pictures, the
// sounds, the help and, in a portable folder, the database. Tests point it
// elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);
// A path below the program folder.
QString programPath(const QString& relative);
// The file of the program folder named `fileName` in any capitals ("fones.dat",
// "FONES.DAT", "Fones.Dat"), as a Windows folder would find it; empty when the
// folder holds none.
QString programFileAnyCase(const QString& fileName);

// The folder of what the agenda writes besides its settings: the local
// database, the letters ("Documentos") and the reports handed to the viewer
// ("exportados"). A portable program folder keeps them itself; an installed
// one (marked by kInstalledMarker, or read-only) leaves them in the user's
// data folder.
QString dataFolder();
void setDataFolder(const QString& folder);
// A path below the data folder.
QString dataPath(const QString& relative);
// Where the writable parts go when the program folder is read-only.
QString userDataFolder();
// The file a system package puts in the program folder it installs.
inline constexpr char kInstalledMarker[] = "pasta-instalada.txt";

} // namespace platform
