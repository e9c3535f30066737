#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <stdexcept>

namespace data {

// Every failing database operation throws this, carrying the engine's text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Named parameters of a statement, without the leading colon: {"DATA", QDate(...)}.
using Params = QVariantMap;

// One connection to "TV_AGENDA.MDB". Several copies of the program may hold
// the file at once; writes wait briefly for another copy's lock.
class Connection
{
public:
    static QString fileName() { return QStringLiteral("TV_AGENDA.MDB"); }

    struct Options
    {
        // The database password of the connection settings.
        QString password = QStringLiteral("QWF 975");
        // How long a statement waits for another copy's lock before failing.
        int busyTimeoutMs = 5000;
    };

    // folderOrFile: a folder holding "TV_AGENDA.MDB", or the file itself.
    // Throws DbError when the file is missing, not a database, or of a newer version.
    explicit Connection(const QString& folderOrFile, const Options& options);
    explicit Connection(const QString& folderOrFile);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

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

private:
    struct Private;
    Private* d;
};

} // namespace data
