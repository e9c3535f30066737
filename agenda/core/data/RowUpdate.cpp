/*
 * Saves an edited row, or a list of child rows, with checks against changes made by other copies.
 * updateRow drops the columns the user left as read. Inside a Transaction it reads the row again,
 * turns columns another copy changed into a ConflictError, and writes the rest with an UPDATE
 * guarded by the values just read. updateChildRows builds on updateRow to update, delete and
 * insert child rows. Values are compared in storage form through sameValue, so a difference only
 * of type or of emptiness is no change.
 */
#include "RowUpdate.h"

#include "DataSet.h"
#include "SqliteSupport.h"
#include "Transaction.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace data {

namespace {

// A column or table name in a statement: plain names as they are (so "rowid" stays the engine's row number).
QString bracket(const QString& name)
{
    // Only plain ASCII letters, digits and underscores pass bare: "NOME" stays NOME, while "DATA
    // NASC" becomes [DATA NASC].
    for (const QChar ch : name)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 128) && ch != QLatin1Char('_'))
            return QLatin1Char('[') + name + QLatin1Char(']');
    return name;
}

QString labelOf(const QString& column, const FieldLabels& labels)
{
    // Looks up the exact name first, then its upper case; a missing or empty label falls back to
    // the column name.
    auto it = labels.constFind(column);
    if (it == labels.cend())
        it = labels.constFind(column.toUpper());
    return it == labels.cend() || it->isEmpty() ? column : *it;
}

QStringList labelled(const QStringList& columns, const FieldLabels& labels)
{
    QStringList names;
    for (const QString& c : columns)
        names << labelOf(c, labels);
    names.removeDuplicates(); // several columns of one field (a date and its day, month and year)
    return names;
}

bool isNumberKind(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
    case ColumnKind::Byte:
    case ColumnKind::Float:
    case ColumnKind::Money:
    case ColumnKind::Bool:
        return true;
    default:
        return false;
    }
}

const ColumnInfo& columnOf(const TableInfo& info, const QString& column)
{
    const int i = info.indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("A coluna %1 não existe na tabela %2.").arg(column, info.name));
    return info.columns.at(i);
}

const TableInfo& tableOf(Connection& con, const QString& table)
{
    const TableInfo* info = con.tableInfo(table);
    if (!info)
        throw DbError(QStringLiteral("A tabela %1 não existe.").arg(table));
    return *info;
}

// " WHERE [K1]=:K0 AND [K2]=:K1", with the key's values added to params.
QString keyCondition(const Params& key, Params& params)
{
    if (key.isEmpty())
        throw DbError(QStringLiteral("Gravação sem a chave do registro."));
    QStringList parts;
    int i = 0;
    // The names K0, K1 and so on follow the key's iteration order: key {ID: 7} gives " WHERE
    // ID=:K0" and adds K0 = 7 to params.
    for (auto it = key.cbegin(); it != key.cend(); ++it, ++i) {
        const QString p = QStringLiteral("K%1").arg(i);
        parts << bracket(it.key()) + QStringLiteral("=:") + p;
        params.insert(p, it.value());
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The listed columns of the row, or nothing when it is gone.
std::optional<RowValues> currentRow(Connection& con, const QString& table, const Params& key, const QStringList& cols)
{
    Params params;
    QStringList list;
    for (const QString& c : cols)
        list << bracket(c);
    // With no columns to compare, the first key column is still selected, so the query still tells
    // whether the row exists; the row returned is then empty.
    if (list.isEmpty())
        list << bracket(key.firstKey());
    DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT ") + list.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + bracket(table)
        + keyCondition(key, params));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    if (ds.isEmpty())
        return std::nullopt;
    RowValues row;
    for (const QString& c : cols)
        row.insert(c, ds.value(c));
    return row;
}

struct Change
{
    QString column;
    ColumnKind kind = ColumnKind::Unknown;
    int position = 0; // in the table, for the order of the message
    QVariant write;
    bool checked = false; // the window read it: written only while it still holds that
    QVariant read;
};

} // namespace

// ---------------------------------------------------------------- errors

ConflictError::ConflictError(const QStringList& columns, const FieldLabels& labels)
    : DbError(message(labelled(columns, labels)))
    , m_columns(columns)
{
}

QString ConflictError::textWith(const FieldLabels& labels) const
{
    return message(labelled(m_columns, labels));
}

QString ConflictError::message(const QStringList& names)
{
    return QStringLiteral("Outro usuário alterou este registro (%1) depois que você o abriu. Nada foi gravado: o que "
                          "você digitou continua na tela. Recarregue o registro e refaça a alteração.")
        .arg(names.join(QStringLiteral(", ")));
}

RowDeleted::RowDeleted()
    : DbError(defaultText())
{
}

RowDeleted::RowDeleted(const QString& text)
    : DbError(text.isEmpty() ? defaultText() : text)
{
}

QString RowDeleted::defaultText()
{
    return QStringLiteral("O registro não foi encontrado para ser alterado; outro usuário pode tê-lo excluído.");
}

// ---------------------------------------------------------------- comparison

namespace detail {

// Empty values equal each other and nothing else. Integers compare as 64-bit values, a double
// against any number numerically, and blobs only against blobs; a number never equals text. For a
// Money column, 5 and 5.0 match and null matches 0. For a Text column, 0 is not empty, so it
// differs from null.
bool sameStored(const QVariant& a, const QVariant& b, ColumnKind kind)
{
    const auto isInt = [](int t) { return t == QMetaType::LongLong || t == QMetaType::Int; };
    // What a window shows as an empty box or a zero over a column that holds nothing is no change.
    const auto empty = [&](const QVariant& v) {
        if (!v.isValid() || v.isNull())
            return true;
        const int t = v.userType();
        if (t == QMetaType::QString)
            return v.toString().isEmpty();
        if (isNumberKind(kind) && (isInt(t) || t == QMetaType::Double))
            return v.toDouble() == 0;
        return false;
    };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    const int ta = a.userType();
    const int tb = b.userType();
    if (isInt(ta) && isInt(tb))
        return a.toLongLong() == b.toLongLong();
    if (ta == QMetaType::Double || tb == QMetaType::Double)
        return (ta == QMetaType::Double || isInt(ta)) && (tb == QMetaType::Double || isInt(tb))
            && a.toDouble() == b.toDouble();
    if (ta == QMetaType::QByteArray || tb == QMetaType::QByteArray)
        return ta == tb && a.toByteArray() == b.toByteArray();
    return !isInt(ta) && !isInt(tb) && a.toString() == b.toString();
}

} // namespace detail

bool sameValue(const QVariant& a, const QVariant& b, ColumnKind kind)
{
    // Both sides go through detail::toStorage for the column's kind before they are compared.
    return detail::sameStored(detail::toStorage(a, kind, QString()), detail::toStorage(b, kind, QString()), kind);
}

// ---------------------------------------------------------------- one row

RowValues readRow(
    Connection& con, const QString& table, const Params& key, const QStringList& columns, const QString& deletedText)
{
    std::optional<RowValues> row = currentRow(con, table, key, columns);
    if (!row)
        throw RowDeleted(deletedText);
    return *row;
}

// Returns the columns written, in table order, or an empty list when nothing needed writing.
// Throws DbError for an unknown table or column, RowDeleted when the row is gone, and
// ConflictError naming every conflicting column.
QStringList updateRow(Connection& con, const RowUpdate& u)
{
    const TableInfo& info = tableOf(con, u.table);
    std::vector<Change> changes;
    for (auto it = u.write.cbegin(); it != u.write.cend(); ++it) {
        const ColumnInfo& col = columnOf(info, it.key());
        Change c;
        c.column = it.key();
        c.kind = col.kind;
        c.position = info.indexOf(it.key());
        c.write = it.value();
        const auto r = u.read.constFind(it.key());
        // A column the window did not read is unchecked: it is written whatever the row holds now.
        c.checked = r != u.read.cend();
        if (c.checked) {
            c.read = r.value();
            // Writing back what was read is no edit, so the column is dropped before any trip to
            // the database.
            if (sameValue(c.write, c.read, c.kind))
                continue;
        }
        changes.push_back(c);
    }
    if (changes.empty())
        return {};
    // Sorting by table position sets the order of the SET list and of the columns named in a
    // ConflictError.
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.position < b.position; });
    QStringList checkedColumns;
    for (const Change& c : changes)
        if (c.checked)
            checkedColumns << c.column;

    // The transaction takes the write lock at its start: what is read below
    // cannot change before the update.
    Transaction tx(con);
    // Only the checked columns are read back; when there are none, the key column is read just to
    // learn whether the row still exists.
    std::optional<RowValues> now = currentRow(con, u.table, u.key, checkedColumns);
    if (!now)
        throw RowDeleted(u.deletedText);
    QStringList conflicts;
    std::vector<Change> writes;
    for (const Change& c : changes) {
        if (c.checked) {
            const QVariant current = now->value(c.column);
            // Another copy wrote the very value this save writes: nothing is lost, nothing to write.
            if (sameValue(current, c.write, c.kind))
                continue;
            // The current value differs from both the write and what the window read, so another
            // copy changed it and this save would overwrite that change.
            if (!sameValue(current, c.read, c.kind)) {
                conflicts << c.column;
                continue;
            }
        }
        writes.push_back(c);
    }
    // Every conflict is gathered before the throw, so the message names them all; nothing has been
    // written at this point.
    if (!conflicts.isEmpty())
        throw ConflictError(conflicts, u.labels);
    // Every change was already made by another copy, so the transaction is committed with nothing
    // written and no column is reported.
    if (writes.empty()) {
        tx.commit();
        return {};
    }

    // The columns are written only while they hold what was just read, which
    // also holds on an engine whose transaction does not lock at its start.
    // The guard compares as the engine does; should it miss a value only
    // written in another form, the row is read again to tell a conflict from it.
    const auto run = [&](bool guarded) {
        // With key {ID: 7}, NOME checked and now "ANA", and FONE unchecked, the guarded run builds
        // "UPDATE CLIENTES SET NOME=:W0,FONE=:W1 WHERE ID=:K0 AND NOME=:G0" with G0 = "ANA". The
        // unguarded run drops the guard.
        Params params;
        QStringList sets, guards;
        for (size_t i = 0; i < writes.size(); ++i) {
            const Change& c = writes[i];
            const QString w = QStringLiteral("W%1").arg(i);
            sets << bracket(c.column) + QStringLiteral("=:") + w;
            params.insert(w, c.write);
            if (!guarded || !c.checked)
                continue;
            const QVariant current = now->value(c.column);
            // A null current value is guarded with IS NULL, because = never matches NULL in SQL.
            if (!current.isValid() || current.isNull()) {
                guards << bracket(c.column) + QStringLiteral(" IS NULL");
            } else {
                const QString g = QStringLiteral("G%1").arg(i);
                guards << bracket(c.column) + QStringLiteral("=:") + g;
                params.insert(g, current);
            }
        }
        QString sql = QStringLiteral("UPDATE ") + bracket(u.table) + QStringLiteral(" SET ")
            + sets.join(QLatin1Char(',')) + keyCondition(u.key, params);
        if (!guards.isEmpty())
            sql += QStringLiteral(" AND ") + guards.join(QStringLiteral(" AND "));
        return con.execute(sql, params);
    };
    // No row changed, so either the row is gone or a guard missed. Reading again tells which: if
    // every checked column still matches the earlier read by sameValue, the row is written
    // unguarded.
    if (run(true) == 0) {
        const std::optional<RowValues> again = currentRow(con, u.table, u.key, checkedColumns);
        if (!again)
            throw RowDeleted(u.deletedText);
        QStringList changed;
        for (const Change& c : writes)
            if (c.checked && !sameValue(again->value(c.column), now->value(c.column), c.kind))
                changed << c.column;
        if (!changed.isEmpty())
            throw ConflictError(changed, u.labels);
        if (run(false) == 0)
            throw RowDeleted(u.deletedText);
    }
    tx.commit();
    QStringList written;
    for (const Change& c : writes)
        written << c.column;
    return written;
}

// ---------------------------------------------------------------- child rows

void updateChildRows(Connection& con, const ChildRows& rows)
{
    // Three passes: keyed rows are updated through updateRow, read rows whose key is missing from
    // the write are deleted, and rows without a key are inserted with rows.parent's columns. A
    // null or absent key counts as 0, meaning a new row.
    const TableInfo& info = tableOf(con, rows.table);
    // The key column's name as the table has it; the lookup throws early when the table lacks the
    // column.
    const QString keyName = columnOf(info, rows.keyColumn).name;
    const auto keyOf = [&](const RowValues& r) -> qint64 {
        const QVariant k = r.value(rows.keyColumn);
        return k.isValid() && !k.isNull() ? k.toLongLong() : 0;
    };
    const auto without = [&](RowValues r) {
        r.remove(rows.keyColumn);
        return r;
    };
    // Holds pointers into rows.read, valid while rows is; when two read rows share a key, the
    // later one wins.
    QHash<qint64, const RowValues*> readByKey;
    for (const RowValues& r : rows.read)
        if (keyOf(r) != 0)
            readByKey.insert(keyOf(r), &r);

    // Opened before any row is touched and committed only after the last insert, so an exception
    // in any pass leaves commit() uncalled.
    Transaction tx(con);
    QSet<qint64> kept;
    for (const RowValues& w : rows.write) {
        const qint64 k = keyOf(w);
        if (k == 0)
            continue;
        kept.insert(k);
        RowUpdate u;
        u.table = rows.table;
        u.key = { { keyName, k } };
        // A kept row that was not read has no read values, so all its columns go unchecked and are
        // written as given.
        if (const RowValues* r = readByKey.value(k))
            u.read = without(*r);
        u.write = without(w);
        u.labels = rows.labels;
        u.deletedText = rows.deletedText;
        updateRow(con, u);
    }
    // The rows this copy removed, unless another copy changed them meanwhile.
    for (const RowValues& r : rows.read) {
        const qint64 k = keyOf(r);
        if (k == 0 || kept.contains(k))
            continue;
        const RowValues cols = without(r);
        const Params key { { keyName, k } };
        const std::optional<RowValues> now = currentRow(con, rows.table, key, cols.keys());
        if (!now)
            continue; // already deleted by another copy
        QStringList conflicts;
        // Every column must still hold what this copy read; any difference is reported as a
        // conflict before this row is deleted.
        for (auto it = cols.cbegin(); it != cols.cend(); ++it)
            if (!sameValue(now->value(it.key()), it.value(), columnOf(info, it.key()).kind))
                conflicts << it.key();
        if (!conflicts.isEmpty())
            throw ConflictError(conflicts, rows.labels);
        Params params;
        con.execute(QStringLiteral("DELETE FROM ") + bracket(rows.table) + keyCondition(key, params), params);
    }
    for (const RowValues& w : rows.write) {
        if (keyOf(w) != 0)
            continue;
        RowValues values = without(w);
        for (auto it = rows.parent.cbegin(); it != rows.parent.cend(); ++it)
            values.insert(it.key(), it.value());
        QStringList names, marks;
        Params params;
        int i = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
            // Called only for its check: an unknown column throws DbError before the INSERT runs.
            columnOf(info, it.key());
            names << bracket(it.key());
            marks << QStringLiteral(":V%1").arg(i);
            params.insert(QStringLiteral("V%1").arg(i), it.value());
        }
        con.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(bracket(rows.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params);
    }
    tx.commit();
}

} // namespace data
