#pragma once

#include "agenda/core/data/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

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
    bool server = false; // filePath is a database server's address
};

// configuredFolder may also be a database server's address
// ("postgresql://host:5432/agenda?user=agenda"): it is chosen as it stands,
// and openServer() tells whether it can be reached.
DatabaseChoice chooseDatabase(const QString& configuredFolder, const QString& programFolder);

// Opens the server of "BD" with the password kept enciphered in the settings.
// When the server wants a password it did not get (or refuses the one kept),
// ask is called with the server's refusal and returns the typed password, or
// an empty text when the user gives up; the password that worked is kept,
// enciphered. Throws DbError (the server down, the password refused).
std::unique_ptr<data::Connection> openServer(const QString& address, data::Connection::Options options,
    platform::SettingsStore& settings, const std::function<QString(const QString&)>& ask);

// The start's choice when the server of "BD" could not be reached: the file of
// the program folder and the network message (the network fall-back), with
// the server's error after it.
DatabaseChoice serverFallback(const QString& address, const QString& error, const QString& programFolder);

// The detail of an engine's error for a message that says the rest itself:
// the engine's own "Detalhe: " part when it has one, else the whole text.
QString errorDetail(const QString& engineText);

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
