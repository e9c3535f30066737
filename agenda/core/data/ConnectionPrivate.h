#pragma once

// Internal to the data library: the state of a connection, shared by the
// connection and the data sets.

#include "Connection.h"
#include "PgEngine.h"
#include "Presence.h"
#include "RowStore.h"
#include "SqliteSupport.h"
#include "TextFold.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

#include <sqlite3.h>

namespace data {

inline QString foldedName(const QString& s)
{
    return textfold::fold(s);
}

struct SchemaCache : public jet::SchemaHints
{
    int cookie = -1;
    QHash<QString, TableInfo> tables; // folded table name
    QStringList order;
    QHash<QString, QString> names; // folded name -> spelling
    QSet<QString> money; // folded column names

    QString canonicalName(const QString& name) const override { return names.value(foldedName(name)); }
    bool isMoneyColumn(const QString& name) const override { return money.contains(foldedName(name)); }
};

// What a data set learns about the columns of a result, kept per statement
// so that re-opening the same statement does not work it out again.
struct ResultColumn
{
    QString name;
    QString origin; // the column of the base table, empty when not from it
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0;
    bool writable = false;
    bool autoNumber = false;
};

struct ResultMeta
{
    std::vector<ResultColumn> cols;
    QHash<QString, int> exact; // name as returned -> column (the first of equal names)
    QHash<QString, int> folded; // folded name -> column
    QString baseTable;
    bool updatable = false;
    bool withRowId = false;
    QString runSql;
    // Server engine: the statement, and the result column of each column.
    pg::Statement server;
    std::vector<int> serverColumns;
};

struct Connection::Private
{
    QString path;
    QString folder;
    QString connName;
    QSqlDatabase db;
    sqlite3* h = nullptr;
    // Set when the database is on a server; h is then null.
    std::unique_ptr<pg::Engine> pg;
    QHash<QString, pg::Statement> pgStatements; // valid for one schema version
    Options options;
    std::unique_ptr<Presence> presence; // this copy's slot beside the file
    int txDepth = 0;
    qint64 lastId = 0;
    mutable SchemaCache schema;
    mutable QElapsedTimer schemaChecked;
    QHash<QString, sqlite3_stmt*> stmtCache;
    // Translations and result descriptions, valid for one schema version.
    int cacheCookie = -1;
    QHash<QString, jet::Translation> trCache;
    QHash<QString, std::shared_ptr<const ResultMeta>> metaCache;

    // The engine calls this while another copy holds the lock: wait a little
    // and try again until the connection's time limit.
    static int busyWait(void* self, int attempt)
    {
        auto* p = static_cast<Private*>(self);
        if (attempt == 0) {
            p->waitStarted.start();
            p->lastWaitMs = 0;
        }
        const qint64 waited = p->waitStarted.elapsed();
        p->lastWaitMs = int(waited);
        if (waited >= p->options.busyTimeoutMs)
            return 0;
        const int pause = std::min<int>({ 1 << std::min(attempt, 6), 50, int(p->options.busyTimeoutMs - waited) });
        sqlite3_sleep(std::max(pause, 1));
        p->lastWaitMs = int(p->waitStarted.elapsed());
        return 1;
    }

    void checkCaches()
    {
        ensureSchema();
        if (cacheCookie != schema.cookie) {
            trCache.clear();
            metaCache.clear();
            pgStatements.clear();
            cacheCookie = schema.cookie;
        }
    }

    // How long the last statement waited for another copy's lock (see busyWait).
    QElapsedTimer waitStarted;
    int lastWaitMs = 0;

    [[noreturn]] void fail(int rc) const { throw DbError(detail::engineError(h, rc, lastWaitMs)); }

    detail::Statement prepare(const QString& sql, bool cache = true)
    {
        if (cache) {
            if (sqlite3_stmt* st = stmtCache.value(sql))
                return detail::Statement(h, st);
        }
        const QByteArray u = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(h, u.constData(), int(u.size()), &st, nullptr);
        if (rc != SQLITE_OK) {
            const QString err = detail::engineError(h, rc, lastWaitMs);
            sqlite3_finalize(st);
            throw DbError(err);
        }
        if (!st)
            throw DbError(QStringLiteral("Instrução vazia."));
        if (cache) {
            if (stmtCache.size() >= 64)
                clearCache();
            stmtCache.insert(sql, st);
            return detail::Statement(h, st);
        }
        detail::Statement s(h, st);
        s.setOwned(true);
        return s;
    }

    void clearCache()
    {
        for (sqlite3_stmt* st : std::as_const(stmtCache))
            sqlite3_finalize(st);
        stmtCache.clear();
    }

    void exec(const char* sql)
    {
        char* err = nullptr;
        const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            QString text = detail::engineError(h, rc, lastWaitMs);
            sqlite3_free(err);
            throw DbError(text);
        }
    }

    qint64 pragmaInt(const char* sql)
    {
        detail::Statement st = prepare(QString::fromLatin1(sql), false);
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_ROW)
            return sqlite3_column_int64(st.get(), 0);
        if (rc != SQLITE_DONE)
            fail(rc);
        return 0;
    }

    void ensureSchema() const;
    void ensureServerSchema() const;
    // The server's form of a statement of the dialect, kept per text.
    const pg::Statement& serverStatement(const QString& jetSql, const jet::Translation& tr);
    pg::Statement serverRewrite(const jet::Translation& tr, const QString& sqliteSql) const;
    std::vector<pg::Value> serverValues(
        const pg::Statement& st, const jet::Translation& tr, const Params& params) const;
    int serverExecute(const QString& jetSql, const Params& params);
    int serverExecuteOnce(const QString& jetSql, const Params& params);
    QVariant serverScalar(const QString& jetSql, const Params& params);
    QVariant serverScalarOnce(const QString& jetSql, const Params& params);
    // A data set's write of one row: INSERT, or UPDATE while the changed
    // columns still hold what was read (the same refusals as the file engine).
    struct ServerWrite
    {
        QString table;
        bool inserting = false;
        int64_t rowid = 0;
        QStringList columns; // as the table spells them
        QStringList names; // as the data set names them, for the refusal
        std::vector<ColumnKind> kinds;
        std::vector<QVariant> values; // storage form
        std::vector<QVariant> expected; // update: as read
    };
    void serverWrite(const ServerWrite& w, int64_t* rowid, qint64* autoNumber);
    void serverDelete(const QString& table, int64_t rowid);
    // A data set's rows: fills meta (when null), the rows and their row ids.
    void serverRead(const QString& jetSql, const jet::Translation& tr, const Params& params,
        std::shared_ptr<const ResultMeta>& meta, detail::RowStore& store, std::vector<int64_t>& rowids);
    void bindParams(sqlite3_stmt* st, const jet::Translation& tr, const Params& params) const;
    void alterColumn(const jet::Translation& tr);
};

} // namespace data
