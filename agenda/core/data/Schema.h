#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

namespace data {

// The tables of "TV_AGENDA.MDB", written once in the dialect of the
// features and run through the translator, for the current layout (3.5) and
// the older one (3.0: no RECEBER, no REG_EMAIL.PORTA, no SENHAS.PERM_REC,
// FONES.FONE_PAIS and FONE_CONJ of 13 characters).
class Schema
{
public:
    enum class Version { V30, V35 };

    // Creates an empty database at folderOrFile (a folder gets "TV_AGENDA.MDB").
    // Refuses (DbError) when the file exists. The whole creation is one
    // transaction: a failure leaves no file behind.
    static void create(const QString& folderOrFile, Version version = Version::V35);
    // Creates the tables and indexes in an empty database and marks its version.
    static void createTables(Connection& connection, Version version);

    // "3.5" when the database has what 3.5 needs (RECEBER and REG_EMAIL.PORTA),
    // "3.0" otherwise.
    static QString schemaVersion(const Connection& connection);

    // The statements that make the tables, in the dialect of the features.
    static QStringList tableStatements(Version version);
    // The indexes the queries need (IND_CODUSU among them), as CREATE INDEX
    // statements for the tables present; tables missing are skipped.
    static QStringList indexStatements(const Connection& connection);
    // Creates the indexes that are missing.
    static void ensureIndexes(Connection& connection);
    // Brings a 3.5 file written by an earlier build of this program up to the
    // current layout: columns added since, columns widened since (enciphered
    // secrets need more room, a formatted CNPJ 18 characters) and the indexes.
    // Does nothing to a file already current. Throws DbError.
    static void ensureCurrent(Connection& connection);

    // Columns this program added to the 3.5 layout (the login throttle of
    // SENHAS), each an "ALTER TABLE T ADD COLUMN C type"; ensureCurrent adds those missing.
    static QStringList addedColumnStatements();

    // The exact statement that creates RECEBER, shared with the upgrade.
    static QString receberStatement();
};

} // namespace data
