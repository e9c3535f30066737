#pragma once

#include "CurrentUser.h"
#include "agenda/core/TextosUsuarios.h"

#include <QDateTime>
#include <QString>

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace platform {
class SettingsStore;
}

namespace agenda::users {

// Turns "a" to "z" into capitals while typing; accented letters stay as typed.
QString forceCapitals(const QString& text);

// Copies a SENHAS row into the current-user state. Returns false when the
// row lacks PERM_REC (a database of the older layout); the permission then stays off.
bool loadIntoState(const data::DataSet& row, CurrentUser& user);

// What the maintenance panel holds when "&SALVAR" is pressed.
struct SaveRequest
{
    QString name;
    QString password;
    QString repeat;
    bool repeatVisible = false;
    QString level; // "Administrador", "Usuário Comum" or empty
    QString storedLevel; // NIVEL as stored, for an existing row
    bool isNew = false;
    bool firstUser = false; // the table was empty when the window opened
    int code = 0; // COD_USU of the row being saved
    // An existing row whose password fields were left blank keeps its stored
    // password: the stored form is a hash, so it cannot be shown for editing.
    bool keepPassword = false;
};

enum class Field { None, Name, Password, Level };

struct Refusal
{
    QString text;
    Field focus = Field::None;
    bool refused() const { return !text.isEmpty(); }
};

// The seven checks of a save, in order, then the only-administrator check of
// an existing row; the first that fails is returned.
// The duplicate-name check reads the table through the connection; it also
// covers renaming an existing user to another user's name, since the login
// window picks users by name.
Refusal checkSave(const SaveRequest& request, data::Connection& connection);

// Refusal of a save that would take the level Administrador from the only administrator.
QString demoteOnlyAdministratorText(const QString& name);

// The value to write into SENHA_AG: the hash of a typed password; with nothing
// typed, the stored value, hashed first when it is a plain password of an older database.
QString passwordToStore(const QString& typed, const QString& stored);

// After a login with a password that an older database kept as typed: stores
// its hash in the user's row and returns it. A stored hash is returned as it
// is. Throws data::DbError when the row cannot be written.
QString upgradePlainPassword(data::Connection& connection, int code, const QString& stored, const QString& typed);

// The login throttle's count in the user's row: wrong passwords in a row and
// when the last came (an invalid time for none). Throws data::DbError.
void gravarFalhasLogin(data::Connection& connection, int code, int falhas, const QDateTime& ultima);

// How many users the table holds. Throws data::DbError.
int contarUsuarios(data::Connection& connection);
// Whether some user row is marked for network use (the multi-user marker). Throws data::DbError.
bool algumEmRede(data::Connection& connection);
// The users' table for the user window: every row, or the row of one user. Throws data::DbError.
void abrirUsuarios(data::DataSet& ds, std::optional<int> soEsteUsuario = std::nullopt);

// The other users (code, name) in code order, for the appointment's sharing list.
QList<QPair<int, QString>> outrosUsuarios(data::Connection& connection, int code);
// The user noticed the appointment another user shared: the notice mark is cleared.
void limparAvisoDeCopia(data::Connection& connection, int code);
// Another user shared an appointment with this one: MSG becomes "SIM" unless it holds a mark already.
void avisarCopiaCompartilhada(data::Connection& connection, int code);
// The persistence interval (TEMPO_PERS), in minutes.
void gravarTempoPersistencia(data::Connection& connection, int code, int minutes);

// The name of a user, or empty when there is none with that code. Throws data::DbError.
QString nomeDoUsuario(data::Connection& connection, int code);

// COD_USU of the table's last row (table order) plus 1; 1 for an empty table.
// Codes are one byte: when that code is above 255 or already taken, the
// smallest free code; 0 when all 255 codes are taken.
int nextUserCode(data::Connection& connection);

// The primary user of this computer lives in the settings values "USU_DIA"
// (code) and "NOME_PRIMARIO" (name). Setting errors are thrown as platform::SettingsError.
//
// Refusal text when ticking PRIMARIO on the row rowCode while another user is
// the primary one; empty when allowed. usersAfterSave counts the row being inserted.
QString primaryRefusal(platform::SettingsStore& settings, int rowCode, int usersAfterSave);
// After a save: records the row as primary, or forgets it when it was the primary and is no longer ticked.
void recordPrimary(platform::SettingsStore& settings, bool ticked, int code, const QString& name);
// Before a deletion: the deleted user stops being the primary one.
void forgetPrimary(platform::SettingsStore& settings, int code);

// MODO of a saved row: "REDE" when a database folder is configured or the
// table already holds rows (storedRows, without the row being inserted); else empty.
QString modeForSave(const QString& databaseFolder, int storedRows);

// The saved row is the current user's (or the first user's): copy it into the
// state. The birthday days ahead become 0 until the next login; the
// settings-changed flag makes the main window refresh its per-user displays.
void applySavedRow(const data::DataSet& row, CurrentUser& user);

// Personal settings.
QStringList birthdayDayItems();
// Names of the ".wav" files of the folder "ALERTA" of the program folder, sorted.
QStringList alertSoundFiles(const QString& programFolder);
struct PersonalSettings
{
    QString alertSound; // file name in "ALERTA"; empty means "cumpro.wav"
    int daysAhead = 0;
    bool notice = false;
};
void applyPersonal(const PersonalSettings& settings, CurrentUser& user);

// Refusal text when the user is the only administrator, else empty.
QString onlyAdministratorRefusal(data::Connection& connection, int code, const QString& name, const QString& level);

// The users window's row (a data set over SENHAS opened by abrirUsuarios, in
// the inserting or editing state) as the maintenance panel saves it; code and
// TEMPO_PERS are written for a new row only. The window never posts SENHAS itself.
struct UserRow
{
    QString name;
    QString storedPassword; // SENHA_AG as it is to be stored (see passwordToStore)
    bool primary = false;
    bool blockLogins = false;
    bool showAtStart = false;
    bool permFolha = false;
    bool permCaixa = false;
    bool permOrca = false;
    bool permRec = false; // written only where the table has PERM_REC
    QString level;
    QString lockMode; // TIPO
    QString mode; // MODO
    int code = 0; // a new row's COD_USU
};
void saveUserRow(data::DataSet& users, const UserRow& row, bool isNew);
// The personal settings of the data set's current row. On failure the row is left as stored.
void savePersonal(data::DataSet& users, const PersonalSettings& settings);

// What a feature does when a user is deleted: deletes that user's rows of its
// tables through their owner, on the connection given and inside the
// deletion's one transaction. Throwing data::DbError undoes the whole deletion.
using UserRowsDeleter = std::function<void(data::Connection& connection, int code)>;

// Deletes a user and every feature's rows of his in one transaction: the
// features' deleters in their order, then his row; MODO is emptied when at
// most one user remains. Nothing is deleted when any step fails: the
// data::DbError of the failing step (with its message as text) is thrown.
void deleteUser(data::Connection& connection, int code, const std::vector<UserRowsDeleter>& features);

} // namespace agenda::users
