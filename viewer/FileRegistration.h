#pragma once

#include <QString>

// Makes the viewer the program that opens ".qrp" files, at every start,
// overwriting what is there. Windows: the HKEY_CLASSES_ROOT keys ".qrp",
// "Vispero\DefaultIcon", "Vispero\shell\open\command" and
// "Vispero\shell\print\command". Elsewhere: a freedesktop MIME type for
// "*.qrp", a desktop entry "vispero.desktop" (with a print action passing
// "/p") and the default application for that type, all in the user's own
// data and configuration folders. Failures are silent: false is returned.
bool registerFileType(const QString& programPath);

// The MIME type given to saved report files.
QString reportMimeType();
