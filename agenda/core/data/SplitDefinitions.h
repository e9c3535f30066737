#pragma once

// Internal to the data library: the pieces of a CREATE TABLE body, shared by
// the file engine's column change and the server's table translation.

#include <QString>
#include <QStringList>

namespace data::detail {

// What quotes a name besides the SQL quotes (' and ").
enum class NameQuotes {
    Sql, // the server's statements: only ' and "
    File, // the file engine's stored statements: also [name] and `name`
};

// The top-level pieces of a parenthesised list's body ("a, b(c, d), e" gives
// "a", "b(c, d)", "e"), trimmed: commas inside parentheses or quotes do not
// split, and no empty last piece is returned.
QStringList splitDefinitions(const QString& body, NameQuotes quotes);

} // namespace data::detail
