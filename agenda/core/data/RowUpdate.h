#pragma once

#include "ColumnInfo.h"
#include "Connection.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace data {

// How a window labels the columns it edits: {"DESCR_REC", "Descrição"}.
// Column names as the schema spells them (compared without regard to case).
using FieldLabels = QHash<QString, QString>;

// A row's columns in the program's form (QString, int, platform::Money,
// QDate, bool...): {"DESCR_REC", "Aluguel"}.
using RowValues = QVariantMap;

// A save refused because another copy changed, after this one read the row,
// a column this save changes. Nothing was written; the caller keeps what the
// user typed on screen.
class ConflictError : public DbError
{
public:
    explicit ConflictError(const QStringList& columns, const FieldLabels& labels = {});
    // The columns another copy changed (schema names), in the order of the save.
    const QStringList& columns() const { return m_columns; }
    // The same message naming the columns by the window's labels.
    QString textWith(const FieldLabels& labels) const;
    static QString message(const QStringList& names);

private:
    QStringList m_columns;
};

// A save refused because the row is gone: another copy deleted it after this
// one read it. Nothing was written.
class RowDeleted : public DbError
{
public:
    RowDeleted();
    explicit RowDeleted(const QString& text);
    static QString defaultText();
};

// One update of a row from what a window read.
struct RowUpdate
{
    QString table;
    // The columns that identify the row and their values: {"AUTOCOD_REC", 12}.
    Params key;
    // The columns as the window read them, and the values to write. Only the
    // columns of `write` whose value differs from `read` are written (a NULL and
    // an empty text, or a NULL and zero in a number, money or yes/no column,
    // are the same value). A column of `write` missing from `read` is written
    // without a check.
    RowValues read;
    RowValues write;
    // Names the columns in the conflict message; a column without a label is named as in the schema.
    FieldLabels labels;
    // The message when the row is gone; empty: RowDeleted::defaultText().
    QString deletedText;
};

// Writes `u.write` over the row, inside one transaction (a savepoint when one
// is open), only while every column it changes still holds what was read:
// another copy's change of other columns is kept. A column another copy
// changed to the very value this save writes is no conflict.
// Throws ConflictError naming only the columns another copy changed,
// RowDeleted when the row is gone (only when something is to be written),
// DbError for any other failure. Returns the columns written (empty: nothing
// changed, nothing was read or written).
QStringList updateRow(Connection& connection, const RowUpdate& u);

// The columns of one row in the program's form, to be kept as `read`.
// Throws RowDeleted (with deletedText when given) when the row is not there.
RowValues readRow(Connection& connection, const QString& table, const Params& key, const QStringList& columns,
    const QString& deletedText = {});

// Child rows (a quotation's lines, a payroll period's details, a task's
// activities) saved with their parent as one unit, checked against the rows
// as read: each row is identified by its auto-number `keyColumn`.
// - a row of `write` whose key is among `read`: updated as updateRow does
//   (a change over another copy's change of the same column is refused);
// - a row of `read` missing from `write`: deleted, unless another copy
//   changed it since (ConflictError); one already deleted is fine;
// - a row of `write` without a key (absent, NULL or 0): inserted, with the
//   columns of `parent` added (the link to the parent row);
// - rows another copy added (in the table, not in `read`): kept as they are.
// Must run inside the caller's transaction with the parent's update.
struct ChildRows
{
    QString table;
    QString keyColumn;
    RowValues parent;
    QList<RowValues> read;
    QList<RowValues> write;
    FieldLabels labels;
    QString deletedText;
};
void updateChildRows(Connection& connection, const ChildRows& rows);

// Whether two values (program form) of a column of this kind hold the same
// thing, as the save compares them: texts exactly (a change of letter case is
// a change), NULL the same as an empty text, and as zero in a number, money or
// yes/no column.
bool sameValue(const QVariant& a, const QVariant& b, ColumnKind kind);

namespace detail {
// The same comparison over values already in storage form (see SqliteSupport.h).
bool sameStored(const QVariant& a, const QVariant& b, ColumnKind kind);
} // namespace detail

} // namespace data
