#pragma once

#include "ColumnInfo.h"
#include "JetDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

struct sqlite3;

namespace data {

class DataSet;

// Every failing database operation throws this, carrying the engine's text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The file failed the engine's damage check at opening; nothing was written into it.
class DamagedDatabase : public DbError
{
public:
    using DbError::DbError;
};

// Named parameters of a statement, without the leading colon: {"DATA", QDate(...)}.
using Params = QVariantMap;

// One connection to "TV_AGENDA.MDB". Several copies of the program may hold
// the file at once; writes wait briefly for another copy's lock.
class Connection
{
public:
    static QString fileName() { return QStringLiteral("TV_AGENDA.MDB"); }
    static constexpr qint64 kLargestCheckedFile = 256LL * 1024 * 1024;

    struct Options
    {
        // The database password of the connection settings. Kept as a setting
        // for the day a server engine takes over; the SQLite file itself is
        // NOT encrypted and the password is not checked.
        QString password = QStringLiteral("QWF 975");
        // How long a statement waits for another copy's lock before failing.
        int busyTimeoutMs = 5000;
        // Create an empty file when there is none (the schema code only).
        bool createIfMissing = false;
        // Refuse a damaged file at opening (the engine's quick check, about half a
        // second for 30 MB; files above kLargestCheckedFile skip it and meet the
        // damage when they read the damaged page).
        bool checkIntegrity = true;
        // Refuse folders whose file locks do not reach other computers (see FileSystems.h).
        bool refuseUnsafeFolders = true;
    };

    // folderOrFile: a folder holding "TV_AGENDA.MDB", or the file itself.
    // Throws DbError when the file is missing, not a database, or of a newer version.
    explicit Connection(const QString& folderOrFile, const Options& options);
    explicit Connection(const QString& folderOrFile);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Closes this connection's file and opens another one in its place, for
    // every data set and window that holds this connection. On any failure the
    // current file stays open and DbError says why. Not inside a transaction.
    void switchTo(const QString& folderOrFile);

    QString filePath() const;
    QString folder() const;
    QSqlDatabase database() const;

    // Runs one statement of the Jet dialect without a result; returns the rows changed.
    int execute(const QString& jetSql, const Params& params = {});
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& jetSql, const Params& params = {});
    // The auto-number of the last row inserted through this connection.
    qint64 lastInsertId() const;

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;

    // The columns of a table as the database declares them, or nullptr.
    // The pointer stays valid until the next change of the schema.
    const TableInfo* tableInfo(const QString& table) const;
    QStringList tableNames() const;
    // Whether some table has a currency column of this name.
    bool isMoneyColumn(const QString& column) const;

    // The statement as the engine runs it (see JetDialect.h). Throws DbError.
    jet::Translation translate(const QString& jetSql) const;

    // The version marker kept in the file: 30 or 35 (0 for a file made by other means).
    int fileVersion() const;
    void setFileVersion(int version);
    Options options() const;

    // The engine's handle, for the data sets and for tools that measure.
    sqlite3* handle() const;

private:
    friend class DataSet;
    struct Private;
    Private* d;
};

} // namespace data
