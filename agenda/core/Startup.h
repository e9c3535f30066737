#pragma once

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace platform {
class SettingsStore;
}

namespace agenda::startup {

// The start-up settings read from the settings key.
struct StartSettings
{
    int rememberedUser = 1; // "USU_DIA"; missing or empty means 1
    QString databaseFolder; // "BD"
    QString error; // message to show when the key could not be read
};

StartSettings readStartSettings(platform::SettingsStore& settings);

// Where the database is, or why the program cannot start.
struct DatabaseChoice
{
    QString folder; // the database folder of the run: empty for local use
    QString filePath; // the file to open, empty when there is none
    bool networkFallback = false;
    QString message; // shown before going on (fallback) or before ending (fatal)
    bool fatal = false;
};

DatabaseChoice chooseDatabase(const QString& configuredFolder, const QString& programFolder);

// An installed program folder is read-only, so the writable parts live in a
// data folder of the user's. Its first start copies there the empty database
// the program folder delivers (and makes "Documentos" and "exportados"); a
// data folder that already has a database is left as it is. message says
// what was made and how an office that shares one database goes on; error,
// when set, says why the folder could not be made (the start cannot go on).
struct DataFolderSetup
{
    QString message;
    QString error;
};
DataFolderSetup prepareDataFolder(const QString& programFolder, const QString& dataFolder);

// The damage check of the database file reads all of it (half a second for
// 60 MB here, seconds over a network share): it runs at the first start of
// each day on each computer, and whenever another file is opened. lastCheck
// is the mark the last clean check left.
bool integrityCheckDue(const QString& lastCheck, const QString& filePath, const QDate& today);
QString integrityCheckMark(const QString& filePath, const QDate& today);

// The messages of the start-up, also used by tests.
// Whether the user has open appointments today (the full login window then shows). Throws data::DbError.
bool todayHasOpenAppointments(data::Connection& connection, int userCode);

QString settingsFailureText(const QString& error);
// The offer, after a damaged database, to restore a backup over it.
QString restoreOfferText();
QString startFailureText(const QString& error);

} // namespace agenda::startup
