#pragma once

// Internal to the data library: the engine-specific pieces shared by the
// connection and the data sets.

#include "ColumnInfo.h"
#include "Connection.h"

#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace data::detail {

// Registers the collation and the functions of the dialect on a handle.
void registerDialect(sqlite3* db);

// The engine's text for the last failure on db, with our explanation for a lock.
QString engineError(sqlite3* db, int rc, int waitedMs);

// A prepared statement, reset (and so holding no lock) when it goes out of scope.
class Statement
{
public:
    Statement() = default;
    Statement(sqlite3* db, sqlite3_stmt* st)
        : m_db(db)
        , m_st(st)
    {
    }
    ~Statement();
    Statement(Statement&& o) noexcept
        : m_db(o.m_db)
        , m_st(o.m_st)
        , m_owned(o.m_owned)
    {
        o.m_st = nullptr;
    }
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_st; }
    void setOwned(bool owned) { m_owned = owned; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
    bool m_owned = false; // finalize instead of reset
};

// Binds one value in the storage form of a column kind (Unknown: by the
// value's own type). moneyParam: a plain number is a currency amount.
void bindValue(sqlite3_stmt* st, int index, const QVariant& value, ColumnKind kind = ColumnKind::Unknown);

// A value converted to what a column of that kind stores: null, qlonglong,
// double, QString or QByteArray. Throws DbError with a clear text when the
// value cannot be read as that kind ("'abc' não é um número inteiro válido").
QVariant toStorage(const QVariant& value, ColumnKind kind, const QString& columnName);

// A stored value (storage form) as the program reads it for a column kind.
QVariant fromStorage(const QVariant& stored, ColumnKind kind);

} // namespace data::detail
