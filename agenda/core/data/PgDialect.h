#pragma once

// Internal to the data library: the statements of the dialect, as the
// translator writes them for the file engine, rewritten for a PostgreSQL
// server. The translator (JetDialect) does the dialect's work once (dates,
// currency, TOP, "&", names in brackets); this pass only changes what the
// server spells differently.
//
//   :NAME                 -> $n (one number per name, case-insensitive)
//   names the schema knows -> "Spelling" (the server folds unquoted names to lower case)
//   a LIKE b [ESCAPE e]   -> jet_like(a, b[, e]) (case-insensitive, "*" and "?" too)
//   UPPER/UCASE, LOWER/LCASE -> jet_upper, jet_lower (Unicode case whatever the server's locale)
//   NZ(a, b)              -> COALESCE(a, b)
//   an unnamed result column -> named by its text, as the file engine names it
//   column types of CREATE/ALTER TABLE -> the server's types and the domains of
//   PgSchemaSql() (counters become identity columns, money stays ten-thousandths
//   in a BIGINT, texts carry the case- and accent-insensitive collation)
//   CREATE TABLE          -> plus the hidden row number jet_rowid

#include "JetDialect.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace data::pg {

// The hidden column every table gets: the row's identity for data sets.
inline constexpr const char* kRowIdColumn = "jet_rowid";

struct Statement
{
    QString sql;
    QStringList params; // $1, $2... in order, names without colon
    QString insertTable; // INSERT: the table, as the schema spells it
};

// What the rewrite needs to know of the schema.
struct Names
{
    // The spelling of a known table or column, empty when unknown.
    std::function<QString(const QString&)> canonical;
    // Whether the name is a table.
    std::function<bool(const QString&)> isTable;
};

// Throws jet::SyntaxError.
Statement rewrite(const jet::Translation& tr, const QString& sqliteSql, const Names& names);

// A column definition of the file engine's translation ("\"X\" VARCHAR(50)
// COLLATE JETTEXT CHECK(...)") as the server declares it.
QString columnDefinition(const QString& sqliteDef);
// Only the type part of the same ("varchar(50) COLLATE jettext"), for ALTER COLUMN ... TYPE.
QString columnType(const QString& sqliteDef);

// The collation, domains and functions a schema needs before its tables,
// created in the schema of the agenda (each statement can run again).
QStringList supportStatements();

} // namespace data::pg
