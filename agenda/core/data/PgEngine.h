#pragma once

// Internal to the data library: the PostgreSQL server behind a connection
// whose address is "postgresql://host:port/database?user=name". Qt's QPSQL
// driver opens the session; statements then go through its libpq handle,
// prepared once per text, as the file engine's go through its SQLite handle.

#include "ColumnInfo.h"
#include "Connection.h"
#include "PgDialect.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace data {
struct SchemaCache;
}

namespace data::pg {

// A server address, read from the text of the setting "BD".
struct Address
{
    QString host; // a name, an IP, or a folder of a Unix socket
    int port = 5432;
    QString database = QStringLiteral("agenda");
    QString user = QStringLiteral("agenda");
    QString schema; // empty: the server's default (public)
    QString sslmode;
    // The address as shown (never a password).
    QString display() const;
};

// Whether the text is a server address rather than a folder.
bool isAddress(const QString& text);
// Throws DbError for an address that cannot be read or that carries a password.
Address parseAddress(const QString& text);

// A result, freed with its scope.
class Result
{
public:
    Result() = default;
    explicit Result(pg_result* r)
        : m_r(r)
    {
    }
    ~Result();
    Result(Result&& o) noexcept
        : m_r(o.m_r)
    {
        o.m_r = nullptr;
    }
    Result& operator=(Result&& o) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    pg_result* get() const { return m_r; }
    int rows() const;
    int columns() const;
    bool isNull(int row, int col) const;
    QByteArray bytes(int row, int col) const;
    QString text(int row, int col) const;
    qint64 changes() const;

private:
    pg_result* m_r = nullptr;
};

// One parameter value as the server reads it (text form), or NULL.
using Value = std::optional<QByteArray>;

// A value in storage form (see SqliteSupport.h) in the server's text form.
Value encode(const QVariant& stored);
// A result cell as the data sets keep it: qlonglong, double, QString, QByteArray or null.
QVariant decode(const Result& r, int row, int col);

class Engine
{
public:
    // Opens the session; throws DbError (PasswordRequired when the server asks
    // for a password it did not get or refused the one given).
    Engine(const Address& address, const Connection::Options& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const Address& address() const { return m_address; }
    QSqlDatabase database() const { return m_db; }

    // Runs one statement of the server's SQL with its parameters ($1...).
    // Inside a transaction a failing statement is undone alone, as on the
    // file engine. keep: prepared once and kept for the next run of the same
    // text (false for statements that run once, such as DDL). Throws DbError.
    Result run(const QString& sql, const std::vector<Value>& values = {}, bool keep = true);
    // Statements without parameters (session settings, transaction control).
    void exec(const QString& sql);

    void begin();
    void commit();
    void rollback();
    int depth() const { return m_depth; }
    // Whether the last failure named a table or column the server does not
    // have (another copy changed the tables since they were read).
    bool missedSchema() const { return m_missedSchema; }
    // Whether the last run() had to prepare its statement again because the
    // shape of its result changed (another copy added or removed columns).
    bool replanned() const { return m_replanned; }

    // The schema's version marker, changed by any change of tables or columns.
    int schemaCookie();
    // Reads the tables and renews the cookie in the same trip.
    void loadSchema(SchemaCache& into);
    int lastCookie() const { return m_cookie; }
    // The table and column of a result column, from the last loadSchema().
    QString tableOf(unsigned oid) const { return m_tableByOid.value(oid); }

    // Creates the collation, domains and functions (Schema::create).
    void createSupport();
    bool hasAgendaTables();

private:
    void checkConnection();
    [[noreturn]] void fail(const Result& r, qint64 waitedMs);
    void setupSession();

    Address m_address;
    Connection::Options m_options;
    QString m_connName;
    QSqlDatabase m_db;
    pg_conn* m_conn = nullptr;
    int m_depth = 0;
    bool m_lost = false; // the connection dropped inside a transaction
    bool m_missedSchema = false;
    bool m_replanned = false;
    QHash<QString, QByteArray> m_prepared; // SQL -> statement name
    int m_nextStatement = 0;
    QHash<unsigned, QString> m_tableByOid;
    QString m_schemaPrint;
    int m_cookie = 0;
};

// The text of a lost connection, shared by every operation that meets one.
QString lostConnectionText(const QString& detail);

} // namespace data::pg
