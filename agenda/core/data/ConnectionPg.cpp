// The parts of a connection and its data sets that differ on a database
// server (see PgEngine.h); Connection.cpp and DataSet.cpp hand over to them.

#include "ConnectionPrivate.h"
#include "RowUpdate.h"

#include <libpq-fe.h>

namespace data {

// Brings the cached table layout up to date with the server. A cookie of -1 gets past both
// shortcuts and forces a reload. When the server's cookie still equals the cached one, the cache
// is kept. Otherwise the layout is loaded into a separate cache and its parts are moved in.
void Connection::Private::ensureServerSchema() const
{
    // Another copy's change of the tables is noticed within a second, as on the file.
    if (schema.cookie >= 0 && schemaChecked.isValid() && schemaChecked.elapsed() < 1000)
        return;
    // The timer restarts before the server is asked, so the one-second quiet period counts from
    // this check, whether or not it reloads.
    schemaChecked.start();
    // After a change of our own the tables are read at once, without asking first.
    if (schema.cookie >= 0 && pg->schemaCookie() == schema.cookie)
        return;
    SchemaCache fresh;
    pg->loadSchema(fresh);
    // The cookie of the layout just loaded becomes the cached one, so the next comparison is made
    // against it.
    schema.cookie = pg->lastCookie();
    schema.tables = std::move(fresh.tables);
    schema.order = std::move(fresh.order);
    schema.names = std::move(fresh.names);
    schema.money = std::move(fresh.money);
}

// Turns the translated SQLite-form text into the server's statement. The rewriter sees the layout
// only through two callbacks, which read the current cache: a name's stored spelling, and whether
// a name is a known table. Syntax errors become DbError, so callers handle one error type.
pg::Statement Connection::Private::serverRewrite(const jet::Translation& tr, const QString& sqliteSql) const
{
    pg::Names names;
    names.canonical = [this](const QString& n) { return schema.canonicalName(n); };
    names.isTable = [this](const QString& n) { return schema.tables.contains(foldedName(n)); };
    try {
        return pg::rewrite(tr, sqliteSql, names);
    } catch (const jet::SyntaxError& e) {
        throw DbError(e.text());
    }
}

// Cached by the dialect text. checkCaches empties this cache when the layout's cookie changes.
// Once it holds 512 statements it is emptied whole instead of dropping single entries.
const pg::Statement& Connection::Private::serverStatement(const QString& jetSql, const jet::Translation& tr)
{
    auto it = pgStatements.constFind(jetSql);
    if (it != pgStatements.cend())
        return it.value();
    if (pgStatements.size() >= 512)
        pgStatements.clear();
    return pgStatements.insert(jetSql, serverRewrite(tr, tr.sql)).value();
}

// Builds the server's positional values in the order the statement lists its parameters ($1, $2,
// …). Each name is found among the caller's parameters by a case-insensitive search that ignores a
// leading colon, so ":id" satisfies the name "ID". A parameter named more than once is encoded
// each time. Money hints are keyed by the upper-case name.
std::vector<pg::Value> Connection::Private::serverValues(
    const pg::Statement& st, const jet::Translation& tr, const Params& params) const
{
    std::vector<pg::Value> values;
    values.reserve(size_t(st.params.size()));
    for (const QString& name : st.params) {
        auto it = params.cbegin();
        for (; it != params.cend(); ++it) {
            QStringView key = it.key();
            if (key.startsWith(QLatin1Char(':')))
                key = key.mid(1);
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                break;
        }
        if (it == params.cend())
            throw DbError(QStringLiteral("O parâmetro :%1 não recebeu valor.").arg(name));
        const bool money = !tr.moneyParams.isEmpty() && tr.moneyParams.contains(name.toUpper());
        values.push_back(
            pg::encode(detail::toStorage(it.value(), money ? ColumnKind::Money : ColumnKind::Unknown, QString())));
    }
    return values;
}

namespace {

// The kind of a result column: from its table's column when it is one, else
// from the statement's hints, else as the value comes.
ColumnKind resultKind(pg::Engine& engine, const SchemaCache& schema, const pg::Result& r, int col,
    const jet::Translation& tr, QString* origin, const TableInfo** table, int* size)
{
    // For a result column that is a plain column of a table, libpq gives the table's Oid and the
    // column's position; computed columns fall through to the hints.
    const Oid oid = PQftable(r.get(), col);
    const int attnum = PQftablecol(r.get(), col);
    if (oid != InvalidOid && attnum > 0) {
        const QString name = engine.tableOf(unsigned(oid));
        auto it = schema.tables.constFind(foldedName(name));
        if (it != schema.tables.cend()) {
            const QString column = QString::fromUtf8(PQfname(r.get(), col));
            // The column is found by the name the result gives it, so a column renamed with AS is
            // usually not found and also falls through to the hints.
            const int i = it->indexOf(column);
            if (i >= 0) {
                if (origin)
                    *origin = it->columns[i].name;
                if (table)
                    *table = &it.value();
                if (size)
                    *size = it->columns[i].size;
                return it->columns[i].kind;
            }
        }
    }
    const QString name = QString::fromUtf8(PQfname(r.get(), col)).toUpper();
    return kindFromDeclType(tr.columnTypeHints.value(name));
}

// Doubles any embedded quote, so a"b becomes "a""b".
QString quote(const QString& n)
{
    QString q = n;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// Only a failure the engine reports as a missed layout change gets the single retry. Any other
// DbError, and any failure of the retry, reaches the caller.
int Connection::Private::serverExecute(const QString& jetSql, const Params& params)
{
    // A table or column another copy changed since the tables were read: read
    // them again and run the statement once more (it did nothing the first time).
    try {
        return serverExecuteOnce(jetSql, params);
    } catch (const DbError&) {
        if (!pg->missedSchema())
            throw;
        schema.cookie = -1;
        return serverExecuteOnce(jetSql, params);
    }
}

int Connection::Private::serverExecuteOnce(const QString& jetSql, const Params& params)
{
    // Creating a table needs nothing of the tables before it: a schema made of
    // many statements is not read again between them.
    const bool creating = jetSql.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
    if (!creating)
        checkCaches();
    jet::Translation tr;
    // Translations are cached by the dialect text for as long as the layout's cookie stays the
    // same.
    if (auto it = trCache.constFind(jetSql); it != trCache.cend()) {
        tr = it.value();
    } else {
        try {
            tr = jet::translate(jetSql, &schema);
        } catch (const jet::SyntaxError& e) {
            throw DbError(e.text());
        }
        trCache.insert(jetSql, tr);
    }
    // A copy and not a reference, so the RETURNING added below changes only this run and not the
    // cached statement.
    pg::Statement st = serverStatement(jetSql, tr);
    // Makes an INSERT return the new row's id, and its auto-number when the table has one, unless
    // the statement already returns something.
    if (tr.kind == jet::StatementKind::Insert && !st.insertTable.isEmpty()
        && !st.sql.contains(QLatin1String("RETURNING"))) {
        const TableInfo* info
            = schema.tables.contains(foldedName(st.insertTable)) ? &schema.tables[foldedName(st.insertTable)] : nullptr;
        st.sql += QStringLiteral(" RETURNING ") + QLatin1String(pg::kRowIdColumn);
        if (info && !info->autoNumberColumn.isEmpty())
            st.sql += QStringLiteral(", ") + quote(info->autoNumberColumn);
    }
    // The values are built in the order the rewritten statement lists its parameters.
    const pg::Result r = pg->run(st.sql, serverValues(st, tr, params), !tr.isDdl());
    if (tr.isDdl()) {
        // An index changes no table or column: the next periodic check notices it.
        if (tr.kind != jet::StatementKind::CreateIndex && tr.kind != jet::StatementKind::DropIndex)
            schema.cookie = -1;
        return 0;
    }
    // When RETURNING was added above, the last column is the auto-number if the table has one,
    // else the row id. The last row is used for a multi-row insert.
    if (tr.kind == jet::StatementKind::Insert && r.rows() > 0)
        lastId = r.text(r.rows() - 1, r.columns() - 1).toLongLong();
    // Only row-changing statements report a count; every other kind returns 0.
    if (tr.kind == jet::StatementKind::Insert || tr.kind == jet::StatementKind::Update
        || tr.kind == jet::StatementKind::Delete)
        return int(r.changes());
    return 0;
}

// Same single retry as serverExecute, for a statement that yields one value.
QVariant Connection::Private::serverScalar(const QString& jetSql, const Params& params)
{
    try {
        return serverScalarOnce(jetSql, params);
    } catch (const DbError&) {
        if (!pg->missedSchema())
            throw;
        schema.cookie = -1;
        return serverScalarOnce(jetSql, params);
    }
}

QVariant Connection::Private::serverScalarOnce(const QString& jetSql, const Params& params)
{
    checkCaches();
    jet::Translation tr;
    if (auto it = trCache.constFind(jetSql); it != trCache.cend()) {
        tr = it.value();
    } else {
        try {
            tr = jet::translate(jetSql, &schema);
        } catch (const jet::SyntaxError& e) {
            throw DbError(e.text());
        }
        trCache.insert(jetSql, tr);
    }
    const pg::Statement& st = serverStatement(jetSql, tr);
    const pg::Result r = pg->run(st.sql, serverValues(st, tr, params));
    // No rows or no columns gives an invalid QVariant.
    if (r.rows() == 0 || r.columns() == 0)
        return {};
    // Leading row-id columns are skipped, but never past the last column: with the columns [row
    // id, NAME] the value of NAME is returned, and a lone row-id column is still returned.
    int col = 0;
    // The hidden row number is never a result of "SELECT *".
    while (col + 1 < r.columns() && QByteArray(PQfname(r.get(), col)) == pg::kRowIdColumn)
        ++col;
    const ColumnKind kind = resultKind(*pg, schema, r, col, tr, nullptr, nullptr, nullptr);
    return detail::fromStorage(pg::decode(r, 0, col), kind);
}

// With a null meta, describes the result, caches the description by dialect text and hands it back
// through meta. With a cached meta, runs its stored statement, and if the server replanned it,
// reloads the layout and starts again with a null meta. Either way it then fills the store and the
// row ids.
void Connection::Private::serverRead(const QString& jetSql, const jet::Translation& tr, const Params& params,
    std::shared_ptr<const ResultMeta>& meta, detail::RowStore& store, std::vector<int64_t>& rowids)
{
    std::shared_ptr<ResultMeta> fresh;
    if (!meta) {
        fresh = std::make_shared<ResultMeta>();
        const TableInfo* base = nullptr;
        if (tr.updatable) {
            auto it = schema.tables.constFind(foldedName(tr.baseTable));
            if (it != schema.tables.cend())
                base = &it.value();
        }
        QString sql = tr.sql;
        if (base) {
            // The row's identity, first, under a name no table uses.
            const bool plain = !tr.baseAlias.isEmpty()
                && std::all_of(tr.baseAlias.cbegin(), tr.baseAlias.cend(),
                    [](QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_')); });
            // Inserted at the start of the select list, so the row id is always result column 0.
            // The description loop below starts at 1, and the row-id read at the end uses column
            // 0.
            sql.insert(tr.selectListPos,
                QStringLiteral("%1.%2 AS __jet_rowid__, ")
                    .arg(plain ? tr.baseAlias : quote(tr.baseAlias), QLatin1String(pg::kRowIdColumn)));
            fresh->withRowId = true;
            fresh->baseTable = base->name;
            fresh->updatable = true;
        }
        fresh->server = serverRewrite(tr, sql);
        fresh->runSql = fresh->server.sql;
    }
    const ResultMeta& m = fresh ? *fresh : *meta;
    const pg::Result r = pg->run(m.server.sql, serverValues(m.server, tr, params));
    // Only a reused description can go stale. The recursive call passes a null meta, so it takes
    // the describing branch and does not come back here.
    if (!fresh && pg->replanned()) {
        // Another copy changed the columns since the rows were last read here:
        // the result has another shape. Read the tables and describe it anew.
        schema.cookie = -1;
        checkCaches();
        std::shared_ptr<const ResultMeta> anew;
        serverRead(jetSql, tr, params, anew, store, rowids);
        meta = anew;
        return;
    }
    if (fresh) {
        const int n = r.columns();
        const TableInfo* base = fresh->updatable ? &schema.tables[foldedName(fresh->baseTable)] : nullptr;
        // serverColumns keeps the result position of each described column, so the skipped row-id
        // columns never reach the store.
        for (int i = fresh->withRowId ? 1 : 0; i < n; ++i) {
            if (QByteArray(PQfname(r.get(), i)) == pg::kRowIdColumn)
                continue; // the hidden column of "SELECT *"
            ResultColumn col;
            col.name = QString::fromUtf8(PQfname(r.get(), i));
            QString origin;
            const TableInfo* table = nullptr;
            int size = 0;
            col.kind = resultKind(*pg, schema, r, i, tr, &origin, &table, &size);
            col.size = size;
            // Only columns traced to the base table itself get an origin and can be written;
            // auto-number columns stay read-only.
            if (base && table == base) {
                const int bi = base->indexOf(origin);
                col.origin = origin;
                col.autoNumber = base->columns[bi].autoNumber;
                col.writable = !col.autoNumber;
            }
            fresh->cols.push_back(col);
            fresh->serverColumns.push_back(i);
        }
        // Walking backwards means the earlier of two equal names is inserted last and wins: with
        // [ID, NAME, ID], "ID" maps to 0.
        for (int i = int(fresh->cols.size()) - 1; i >= 0; --i) {
            fresh->exact.insert(fresh->cols[size_t(i)].name, i);
            fresh->folded.insert(foldedName(fresh->cols[size_t(i)].name), i);
        }
        // The description cache is emptied whole once it holds 256 entries.
        if (metaCache.size() >= 256)
            metaCache.clear();
        metaCache.insert(jetSql, fresh);
        meta = fresh;
    }
    store.clear(false);
    store.columns = int(meta->cols.size());
    rowids.clear();
    const int rows = r.rows();
    store.reserve(size_t(rows));
    rowids.reserve(size_t(rows));
    const std::vector<int>& map = meta->serverColumns;
    // Each column's server type is read once, not once for every cell.
    std::vector<Oid> types(map.size());
    for (size_t k = 0; k < map.size(); ++k)
        types[k] = PQftype(r.get(), map[k]);
    for (int row = 0; row < rows; ++row) {
        store.begin();
        for (size_t k = 0; k < map.size(); ++k) {
            const int i = map[k];
            if (PQgetisnull(r.get(), row, i)) {
                store.putNull();
                continue;
            }
            const char* p = PQgetvalue(r.get(), row, i);
            // Integers and texts are taken straight from libpq's text form, without building a
            // QVariant. Every other type goes through pg::decode and is stored according to the
            // QVariant type it becomes.
            switch (types[k]) {
            case 20: // int8
            case 21: // int2
            case 23: // int4
                store.putInt(std::strtoll(p, nullptr, 10));
                break;
            case 25: // text
            case 1043: // varchar
                store.putBytes(detail::RowStore::Text, p, uint32_t(PQgetlength(r.get(), row, i)));
                break;
            default: {
                const QVariant v = pg::decode(r, row, i);
                switch (v.userType()) {
                case QMetaType::LongLong:
                    store.putInt(v.toLongLong());
                    break;
                case QMetaType::Double:
                    store.putDouble(v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    store.putBytes(detail::RowStore::Blob, b.constData(), uint32_t(b.size()));
                    break;
                }
                // Any other decoded type is stored as its UTF-8 text.
                default: {
                    const QByteArray u = v.toString().toUtf8();
                    store.putBytes(detail::RowStore::Text, u.constData(), uint32_t(u.size()));
                }
                }
            }
            }
        }
        store.endAppend();
        // Rows of a result without a row-id column get 0.
        rowids.push_back(meta->withRowId ? std::strtoll(PQgetvalue(r.get(), row, 0), nullptr, 10) : 0);
    }
}

} // namespace data

namespace data {

// An insert returns the new row id and auto-number through the out pointers. An update changes the
// row only while its columns still hold the expected values. If it is refused, the current row is
// read to tell a real conflict from a harmless difference.
void Connection::Private::serverWrite(const ServerWrite& w, int64_t* rowid, qint64* autoNumber)
{
    ensureSchema();
    const TableInfo* info = schema.tables.contains(foldedName(w.table)) ? &schema.tables[foldedName(w.table)] : nullptr;
    std::vector<pg::Value> values;
    QString sql;
    if (w.inserting) {
        QStringList cols, marks;
        for (qsizetype i = 0; i < w.columns.size(); ++i) {
            cols << quote(w.columns[i]);
            marks << QLatin1Char('$') + QString::number(i + 1);
            values.push_back(pg::encode(w.values[size_t(i)]));
        }
        // With no columns the row takes every default; RETURNING yields the row id first and the
        // auto-number, when the table has one, last.
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(w.table))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quote(w.table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        sql += QStringLiteral(" RETURNING ") + QLatin1String(pg::kRowIdColumn);
        if (info && !info->autoNumberColumn.isEmpty())
            sql += QStringLiteral(", ") + quote(info->autoNumberColumn);
        const pg::Result r = pg->run(sql, values);
        *rowid = r.text(0, 0).toLongLong();
        *autoNumber = r.text(0, r.columns() - 1).toLongLong();
        return;
    }
    // Parameters are numbered SET values first, then the row id, then the expected values. With
    // columns A and B the statement is SET "A"=$1,"B"=$2 WHERE rowid=$3 AND "A" IS NOT DISTINCT
    // FROM $4 AND "B" IS NOT DISTINCT FROM $5; IS NOT DISTINCT FROM lets NULL match NULL.
    QStringList sets, unchanged, cols;
    int n = 0;
    for (qsizetype i = 0; i < w.columns.size(); ++i) {
        sets << quote(w.columns[i]) + QStringLiteral("=$") + QString::number(++n);
        cols << quote(w.columns[i]);
    }
    const int idMark = ++n;
    for (qsizetype i = 0; i < w.columns.size(); ++i) {
        // Texts exactly: a change of letter case by another copy counts as a change too.
        const ColumnKind k = w.kinds[size_t(i)];
        const bool text = k == ColumnKind::Text || k == ColumnKind::Memo || k == ColumnKind::DateTime;
        unchanged << (text ? QStringLiteral("(%1 COLLATE \"C\")").arg(quote(w.columns[i])) : quote(w.columns[i]))
                + QStringLiteral(" IS NOT DISTINCT FROM $") + QString::number(++n);
    }
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=$%4 AND %5")
              .arg(quote(w.table), sets.join(QLatin1Char(',')), QLatin1String(pg::kRowIdColumn))
              .arg(idMark)
              .arg(unchanged.join(QStringLiteral(" AND ")));
    const QByteArray id = QByteArray::number(qlonglong(w.rowid));
    // What the update expects to find: the row as read, or, after a refusal
    // that was no conflict (a value stored in another form, or the very value
    // this save writes), the row as it is now.
    std::vector<QVariant> expected = w.expected;
    // On the first attempt the row is expected as read. After a refusal with no named conflict,
    // the current values become the expected ones and the update is tried once more. A second
    // refusal names every column.
    for (int attempt = 0;; ++attempt) {
        values.clear();
        for (const QVariant& v : w.values)
            values.push_back(pg::encode(v));
        values.push_back(id);
        for (const QVariant& v : expected)
            values.push_back(pg::encode(v));
        if (pg->run(sql, values).changes() > 0)
            return;
        // Refused: name only the columns another copy changed, as the file engine does.
        const pg::Result probe
            = pg->run(QStringLiteral("SELECT %1 FROM %2 WHERE %3=$1")
                          .arg(cols.join(QLatin1Char(',')), quote(w.table), QLatin1String(pg::kRowIdColumn)),
                { id });
        // No row at that id means another copy deleted it.
        if (probe.rows() == 0)
            throw RowDeleted();
        QStringList conflicts;
        for (qsizetype i = 0; i < w.columns.size(); ++i) {
            const QVariant now = pg::decode(probe, 0, int(i));
            const ColumnKind kind = w.kinds[size_t(i)];
            // A column is a conflict only if its current value differs both from what was read and
            // from what this save writes.
            if (!detail::sameStored(now, w.expected[size_t(i)], kind)
                && !detail::sameStored(now, w.values[size_t(i)], kind))
                conflicts << w.names[i];
            expected[size_t(i)] = now;
        }
        if (!conflicts.isEmpty())
            throw ConflictError(conflicts);
        if (attempt > 0)
            throw ConflictError(w.names);
    }
}

// Deletes by row id. When no row was deleted, a DbError reports the row as not found.
void Connection::Private::serverDelete(const QString& table, int64_t rowid)
{
    const pg::Result r
        = pg->run(QStringLiteral("DELETE FROM %1 WHERE %2=$1").arg(quote(table), QLatin1String(pg::kRowIdColumn)),
            { QByteArray::number(qlonglong(rowid)) });
    if (r.changes() == 0)
        throw DbError(
            QStringLiteral("O registro não foi encontrado para ser excluído; outro usuário pode tê-lo excluído."));
}

} // namespace data
