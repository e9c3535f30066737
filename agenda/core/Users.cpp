/*
 * Free functions behind the users window and the login, none keeping state between calls: each
 * reads or writes the SENHAS table through a data::Connection or a DataSet, or the primary-user
 * values through a SettingsStore. A save runs checkSave on the panel's SaveRequest, gets SENHA_AG
 * from passwordToStore and then posts with saveUserRow. loadIntoState, applySavedRow and
 * applyPersonal copy a row or settings into CurrentUser. deleteUser runs the feature deleters and
 * the SENHAS deletion inside one Transaction that is committed only after every step.
 */
#include "Users.h"
#include "agenda/core/Settings.h"

#include "PasswordHash.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QSet>

namespace agenda::users {

QString forceCapitals(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

bool loadIntoState(const data::DataSet& row, CurrentUser& user)
{
    user.code = row.asInteger(QStringLiteral("COD_USU"));
    user.name = row.asString(QStringLiteral("USUARIO"));
    user.passwordHash = row.asString(QStringLiteral("SENHA_AG"));
    user.lockMode = row.asString(QStringLiteral("TIPO"));
    const QString sound = row.asString(QStringLiteral("ALERTA"));
    // An empty ALERTA falls back to cumpro.wav, the same default applyPersonal uses.
    user.alertSound = sound.isEmpty() ? QStringLiteral("cumpro.wav") : sound;
    user.birthdayDaysAhead = row.asInteger(QStringLiteral("DIAS_ANTES"));
    user.birthdayNotice = row.asBoolean(QStringLiteral("AVISAR_ANIV"));
    user.level = row.asString(QStringLiteral("NIVEL"));
    user.permFolha = row.asBoolean(QStringLiteral("PERM_FOLHA"));
    user.permCaixa = row.asBoolean(QStringLiteral("PERM_CAIXA"));
    user.permOrca = row.asBoolean(QStringLiteral("PERM_ORCA"));
    // PERM_REC is read only when the field exists; otherwise permRec is false and the false return
    // tells the caller.
    bool hasPermRec = row.hasField(QStringLiteral("PERM_REC"));
    user.permRec = hasPermRec && row.asBoolean(QStringLiteral("PERM_REC"));
    user.setPersistenceMinutes(row.asInteger(QStringLiteral("TEMPO_PERS")));
    return hasPermRec;
}

Refusal checkSave(const SaveRequest& r, data::Connection& connection)
{
    // The length check comes before the name check, so a new user with both fields empty is
    // refused on the password first; with keepPassword every password check is skipped.
    if (!r.keepPassword) {
        if (r.password.size() < 3)
            return { QStringLiteral("Sua senha precisa ter pelo menos 3 caracteres."), Field::Password };
    }
    if (r.name.isEmpty())
        return { QStringLiteral("Preencha o campo de Nome do Usuário!"), Field::Name };
    if (!r.keepPassword) {
        // Three or more spaces pass the length check above and are refused here as blank.
        if (r.password.trimmed().isEmpty())
            return { QStringLiteral("Preencha o campo de Senha!"), Field::Password };
        // The repeat field is compared only when it is shown.
        if (r.repeatVisible && r.repeat != r.password)
            return { QStringLiteral("Senhas diferentes!"), Field::Password };
    }
    if (r.level.isEmpty())
        return { QStringLiteral("Favor, defina o Nível do usuário que está sendo Criado!"), Field::None };
    if (r.firstUser && r.level == QStringLiteral("Usuário Comum"))
        return { QStringLiteral(" É Obrigatório que o 1º usuário tenha o Nível ADMINISTRADOR...Favor mude!"),
            Field::Level };
    // For a new row any row with that name counts; an existing row excludes its own code, so
    // saving it unchanged is not a duplicate. A valid result is taken as a match.
    const QVariant found = r.isNew
        ? connection.scalar(
            QStringLiteral("SELECT COD_USU FROM SENHAS WHERE USUARIO=:NOME"), { { QStringLiteral("NOME"), r.name } })
        : connection.scalar(QStringLiteral("SELECT COD_USU FROM SENHAS WHERE USUARIO=:NOME AND COD_USU<>:COD"),
            { { QStringLiteral("NOME"), r.name }, { QStringLiteral("COD"), r.code } });
    if (found.isValid())
        return { QStringLiteral("Já existe um usuário com esse nome!"), Field::Name };
    // Demoting the only administrator would leave nobody able to open the users maintenance.
    if (!r.isNew && r.level.compare(QLatin1String("Administrador"), Qt::CaseInsensitive) != 0
        && !onlyAdministratorRefusal(connection, r.code, r.name, r.storedLevel).isEmpty())
        return { demoteOnlyAdministratorText(r.name), Field::Level };
    // An empty text means the save may go ahead: refused() is false.
    return {};
}

QString demoteOnlyAdministratorText(const QString& name)
{
    return QStringLiteral("Somente esse usuário (") + name
        + QStringLiteral(") é o ADMINISTRADOR do Sistema da Agenda, e não é permitido mudar o Nível do Único Usuário "
                         "Administrador... assim, terá que Determinar antes para um Outro Usuário o Poder de Nível "
                         "Administrador!");
}

QString passwordToStore(const QString& typed, const QString& stored)
{
    // Typed text always wins and is hashed. With nothing typed, a stored plain password is hashed
    // so an older row is upgraded on its next save, while an empty value or a hash is returned
    // unchanged, so a hash is never hashed twice.
    if (!typed.isEmpty())
        return password::hash(typed);
    if (!stored.isEmpty() && !password::isHashed(stored))
        return password::hash(stored);
    return stored;
}

QString upgradePlainPassword(data::Connection& connection, int code, const QString& stored, const QString& typed)
{
    if (password::isHashed(stored))
        return stored;
    // The hash is taken from the typed text, not from stored; this relies on the login having
    // already matched the two.
    const QString hashed = password::hash(typed);
    connection.execute(QStringLiteral("UPDATE SENHAS SET SENHA_AG=:S WHERE COD_USU=:C"),
        { { QStringLiteral("S"), hashed }, { QStringLiteral("C"), code } });
    return hashed;
}

void gravarFalhasLogin(data::Connection& connection, int code, int falhas, const QDateTime& ultima)
{
    // An invalid ultima is bound as a null QVariant, so ULT_FALHA_LOGIN becomes NULL.
    connection.execute(QStringLiteral("UPDATE SENHAS SET FALHAS_LOGIN=:F, ULT_FALHA_LOGIN=:U WHERE COD_USU=:C"),
        { { QStringLiteral("F"), falhas }, { QStringLiteral("U"), ultima.isValid() ? QVariant(ultima) : QVariant() },
            { QStringLiteral("C"), code } });
}

int contarUsuarios(data::Connection& connection)
{
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt();
}

bool algumEmRede(data::Connection& connection)
{
    // In SQL a NULL MODO does not satisfy MODO<>'', so only rows with a non-empty marker count.
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS WHERE MODO<>''")).toInt() > 0;
}

void abrirUsuarios(data::DataSet& ds, std::optional<int> soEsteUsuario)
{
    if (soEsteUsuario) {
        ds.setSql(QStringLiteral("SELECT * FROM SENHAS WHERE COD_USU=:COD"));
        ds.setParam(QStringLiteral("COD"), *soEsteUsuario);
    } else {
        ds.setSql(QStringLiteral("SELECT * FROM SENHAS"));
    }
    ds.open();
}

QList<QPair<int, QString>> outrosUsuarios(data::Connection& connection, int code)
{
    data::DataSet ds(connection);
    ds.setSql(QStringLiteral("SELECT COD_USU, USUARIO FROM SENHAS WHERE COD_USU<>:USU ORDER BY COD_USU"));
    ds.setParam(QStringLiteral("USU"), code);
    ds.open();
    QList<QPair<int, QString>> out;
    // The list is empty when code is the only user.
    for (ds.first(); !ds.eof(); ds.next())
        out.append({ ds.asInteger(QStringLiteral("COD_USU")), ds.asString(QStringLiteral("USUARIO")) });
    return out;
}

void limparAvisoDeCopia(data::Connection& connection, int code)
{
    // Only a 'SIM' mark is cleared; any other MSG value is left as it is.
    connection.execute(QStringLiteral("UPDATE SENHAS SET MSG='' WHERE COD_USU=:USU AND MSG='SIM'"),
        { { QStringLiteral("USU"), code } });
}

void avisarCopiaCompartilhada(data::Connection& connection, int code)
{
    // A NULL or empty MSG becomes 'SIM'; any other value already stored stays.
    connection.execute(QStringLiteral("UPDATE SENHAS SET MSG='SIM' WHERE COD_USU=:COD_USU AND (MSG IS NULL OR MSG='')"),
        { { QStringLiteral("COD_USU"), code } });
}

void gravarTempoPersistencia(data::Connection& connection, int code, int minutes)
{
    connection.execute(QStringLiteral("UPDATE SENHAS SET TEMPO_PERS=:M WHERE COD_USU=:USU"),
        { { QStringLiteral("M"), minutes }, { QStringLiteral("USU"), code } });
}

QString nomeDoUsuario(data::Connection& connection, int code)
{
    return connection
        .scalar(QStringLiteral("SELECT USUARIO FROM SENHAS WHERE COD_USU=:C"), { { QStringLiteral("C"), code } })
        .toString();
}

int nextUserCode(data::Connection& connection)
{
    data::DataSet users(connection);
    users.setTableName(QStringLiteral("SENHAS"));
    users.open();
    if (users.isEmpty())
        return 1;
    QSet<int> taken;
    // Every code is collected first, so the scan below checks each candidate against the set.
    for (int row = 0; row < users.recordCount(); ++row)
        taken.insert(users.valueAt(row, QStringLiteral("COD_USU")).toInt());
    // last() is the table's last row in table order, not the highest code: with rows 1, 5, 3 the
    // candidate is 3 + 1 = 4, free, so 4 is returned.
    users.last();
    const int following = users.asInteger(QStringLiteral("COD_USU")) + 1;
    if (following <= 255 && !taken.contains(following))
        return following;
    // Reached when the candidate is taken or past the byte range: with rows 1 and 255 the
    // candidate 256 is too big, and the scan returns 2.
    for (int code = 1; code <= 255; ++code)
        if (!taken.contains(code))
            return code;
    return 0;
}

QString primaryRefusal(platform::SettingsStore& settings, int rowCode, int usersAfterSave)
{
    // With at most one user after the save there is no other user to be primary, so ticking is
    // allowed.
    if (usersAfterSave <= 1)
        return {};
    const QString stored = cfg::kUsuDia.read(settings).trimmed();
    // An empty USU_DIA, or one already naming this row, also allows it; surrounding spaces are
    // ignored, so ' 7 ' matches row 7.
    if (stored.isEmpty() || stored == QString::number(rowCode))
        return {};
    return QStringLiteral("Já existe um usuário nesse Micro sendo o usuário primário para inicialização.\r\r"
                          "Usuário Primário:[ ")
        + stored + QStringLiteral(" ]") + QStringLiteral("\r\r")
        + QStringLiteral("Para você torna-se um usuário primário, o atual terá que ceder.");
}

void recordPrimary(platform::SettingsStore& settings, bool ticked, int code, const QString& name)
{
    // Ticking writes both values whatever they held; unticking clears them only when USU_DIA names
    // this code, so another user's record is left alone.
    if (ticked) {
        cfg::kUsuDia.write(settings, QString::number(code));
        cfg::kNomePrimario.write(settings, name);
        return;
    }
    if (cfg::kUsuDia.read(settings).trimmed() == QString::number(code)) {
        cfg::kUsuDia.write(settings, QString());
        cfg::kNomePrimario.write(settings, QString());
    }
}

void forgetPrimary(platform::SettingsStore& settings, int code)
{
    // USU_DIA is cleared only when it names the deleted code.
    if (cfg::kUsuDia.read(settings).trimmed() == QString::number(code))
        cfg::kUsuDia.write(settings, QString());
}

QString modeForSave(const QString& databaseFolder, int storedRows)
{
    // Example: no folder and storedRows 0, the first user, gives empty; the second user, with
    // storedRows 1, gets REDE.
    return (!databaseFolder.isEmpty() || storedRows > 0) ? QStringLiteral("REDE") : QString();
}

void applySavedRow(const data::DataSet& row, CurrentUser& user)
{
    // loadIntoState overwrites birthdayNotice from the row, so the in-memory value is kept first
    // and put back after.
    const bool notice = user.birthdayNotice;
    loadIntoState(row, user);
    user.birthdayNotice = notice;
    user.birthdayDaysAhead = 0;
    user.settingsChanged = true;
}

QStringList birthdayDayItems()
{
    // Thirteen choices: every day count from 0 to 10, then 15 and 30.
    return { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
        QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
        QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("30") };
}

QStringList alertSoundFiles(const QString& programFolder)
{
    QDir dir(QDir(programFolder).filePath(QStringLiteral("ALERTA")));
    // A missing ALERTA folder gives an empty list, not an error.
    if (!dir.exists())
        return {};
    // Only readable files whose names match *.wav are listed, sorted by name without regard to
    // case.
    return dir.entryList({ QStringLiteral("*.wav") }, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

void applyPersonal(const PersonalSettings& settings, CurrentUser& user)
{
    user.settingsChanged = true;
    // With the notice off the days ahead become 0 whatever was chosen: notice false with 15 days
    // gives 0.
    user.birthdayDaysAhead = settings.notice ? settings.daysAhead : 0;
    user.alertSound = settings.alertSound.isEmpty() ? QStringLiteral("cumpro.wav") : settings.alertSound;
}

QString onlyAdministratorRefusal(data::Connection& connection, int code, const QString& name, const QString& level)
{
    // Any level other than Administrador, compared without case, is never refused.
    if (level.compare(QLatin1String("Administrador"), Qt::CaseInsensitive) != 0)
        return {};
    // A valid result means another row with NIVEL='ADMINISTRADOR' exists, so this one may go.
    const QVariant other
        = connection.scalar(QStringLiteral("SELECT COD_USU FROM SENHAS WHERE NIVEL='ADMINISTRADOR' AND COD_USU<>:COD"),
            { { QStringLiteral("COD"), code } });
    if (other.isValid())
        return {};
    return QStringLiteral("Somente esse usuário (") + name
        + QStringLiteral(") é o ADMINISTRADOR do Sistema da Agenda, e não é permitido excluir um Único Usuário "
                         "Administrador... assim, terá que Determinar para um Outro Usuário o Poder de Nível "
                         "Administrador ou criar um novo Usuário com Esse nível!");
}

void saveUserRow(data::DataSet& users, const UserRow& row, bool isNew)
{
    users.setValue(QStringLiteral("USUARIO"), row.name);
    users.setValue(QStringLiteral("SENHA_AG"), row.storedPassword);
    users.setValue(QStringLiteral("PRIMARIO"), row.primary);
    users.setValue(QStringLiteral("BLOQ_LOGIN"), row.blockLogins);
    users.setValue(QStringLiteral("MOSTRAR_INI"), row.showAtStart);
    users.setValue(QStringLiteral("PERM_FOLHA"), row.permFolha);
    users.setValue(QStringLiteral("PERM_CAIXA"), row.permCaixa);
    users.setValue(QStringLiteral("PERM_ORCA"), row.permOrca);
    // PERM_REC is written only where the table has the column, so a table of the older layout
    // saves without it.
    if (users.hasField(QStringLiteral("PERM_REC")))
        users.setValue(QStringLiteral("PERM_REC"), row.permRec);
    users.setValue(QStringLiteral("NIVEL"), row.level);
    users.setValue(QStringLiteral("TIPO"), row.lockMode);
    users.setValue(QStringLiteral("MODO"), row.mode);
    // Only a new row gets TEMPO_PERS 10 and its code; an edited row keeps the code and interval it
    // has.
    if (isNew) {
        users.setValue(QStringLiteral("TEMPO_PERS"), 10);
        users.setValue(QStringLiteral("COD_USU"), row.code);
    }
    users.post();
}

void savePersonal(data::DataSet& users, const PersonalSettings& settings)
{
    try {
        users.edit();
        users.setValue(QStringLiteral("ALERTA"), settings.alertSound);
        users.setValue(QStringLiteral("DIAS_ANTES"), settings.daysAhead);
        users.setValue(QStringLiteral("AVISAR_ANIV"), settings.notice);
        users.post();
    } catch (const data::DbError&) {
        // On a DbError the edit is cancelled so the data set goes back to the stored row; a
        // failure of the cancel itself is dropped and the first error is rethrown.
        try {
            users.cancel();
        } catch (const data::DbError&) {
        }
        throw;
    }
}

void deleteUser(data::Connection& connection, int code, const std::vector<UserRowsDeleter>& features)
{
    const data::Params p { { QStringLiteral("COD"), code } };
    // Every step below runs inside tx, and only the commit at the end keeps it: a throw from a
    // deleter or from the DELETE skips the commit.
    data::Transaction tx(connection);
    // Feature rows go first, in vector order, and the user's SENHAS row last.
    for (const UserRowsDeleter& deleteRows : features)
        deleteRows(connection, code);
    connection.execute(QStringLiteral("DELETE FROM SENHAS WHERE COD_USU=:COD"), p);
    try {
        // Counted after the DELETE in the same transaction, so the deleted user is excluded:
        // deleting one of two users leaves 1 and empties MODO on the one left.
        const int remaining = connection.scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt();
        if (remaining <= 1)
            connection.execute(QStringLiteral("UPDATE SENHAS SET MODO=''"));
    } catch (const data::DbError&) {
        // The marker is only a hint for the next start; it never undoes the deletion.
    }
    tx.commit();
}

} // namespace agenda::users
