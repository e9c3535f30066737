/*
 * Holds the rows of one SELECT in memory and lets a caller move over them, read cells in typed
 * forms, edit, insert or delete the current row, and locate, filter and sort. open() translates
 * the statement, prepares it on the file engine (or hands it to the server path), learns column
 * metadata and fills a RowStore with one rowid per row; that metadata is cached on the connection
 * by statement text and schema cookie. order holds the live rows in sort order, view is order
 * after the filter, and cur is a position in view. Edits go into a buffer in storage form; post()
 * checks sizes, writes only changed columns on the condition that the row still holds what was
 * read, then puts the row back into the store and the order. aboutToReset and rowsReset bracket
 * the changes that replace or reorder the rows.
 */
#include "DataSet.h"

#include "ConnectionPrivate.h"
#include "RowStore.h"
#include "RowUpdate.h"
#include "StoredDates.h"
#include "platform/BrFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace data {

using detail::RowStore;

namespace {

// Alias under which open() selects the base table's rowid as result column 0; that column never
// enters cols, because reading starts at column 1 when withRowId is set.
const char kRowIdColumn[] = "__jet_rowid__";

// One column of the open data set: a stored column mirrors a ResultColumn, while a calculated one
// has only its name and calc.
struct Col
{
    QString name;
    QString origin; // the base table's column
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0;
    // True only for a column traced back to the base table that is not an auto-number; setValue
    // refuses the others.
    bool writable = false;
    bool autoNumber = false;
    int calc = -1; // index of the calculated field, -1 for a stored column
};

// A stored cell in storage form, the form used by the edit buffer and by the write checks: Int as
// qlonglong, Double as double, Text as QString, Blob as QByteArray, and Null or any other tag as
// an invalid QVariant.
QVariant cellStorage(const RowStore::Cell& c)
{
    switch (c.tag) {
    case RowStore::Int:
        return qlonglong(c.i);
    case RowStore::Double:
        return c.d;
    case RowStore::Text:
        return QString::fromUtf8(c.p, qsizetype(c.len));
    case RowStore::Blob:
        return QByteArray(c.p, qsizetype(c.len));
    default:
        return {};
    }
}

// A stored cell as its column's value: the common pairs of storage and kind
// directly, the rest through the general conversion.
QVariant storedValue(const RowStore::Cell& c, ColumnKind kind)
{
    switch (c.tag) {
    case RowStore::Null:
        return {};
    case RowStore::Int:
        switch (kind) {
        case ColumnKind::Integer:
        case ColumnKind::SmallInt:
        case ColumnKind::Byte:
            // Integers that fit come back as int, so 7 gives int 7 while 3000000000 stays a
            // qlonglong.
            return c.i >= INT_MIN && c.i <= INT_MAX ? QVariant(int(c.i)) : QVariant(qlonglong(c.i));
        case ColumnKind::Money:
            // A Money column holds its raw integer, and fromRaw keeps every digit of it.
            return QVariant::fromValue(platform::Money::fromRaw(c.i));
        case ColumnKind::Bool:
            return QVariant(c.i != 0);
        case ColumnKind::Float:
            return QVariant(double(c.i));
        default:
            break;
        }
        break;
    case RowStore::Double:
        if (kind == ColumnKind::Float)
            return QVariant(c.d);
        break;
    case RowStore::Text:
        if (kind == ColumnKind::Text || kind == ColumnKind::Memo || kind == ColumnKind::Unknown)
            return QVariant(QString::fromUtf8(c.p, qsizetype(c.len)));
        break;
    default:
        break;
    }
    // Every pair not handled above, such as an Int in a DateTime column, a Double in a Money
    // column or any Blob, takes the general conversion.
    return detail::fromStorage(cellStorage(c), kind);
}

// Column j of a statement's current row, in storage form.
QVariant storedColumn(sqlite3_stmt* st, int j)
{
    // The same storage forms that cellStorage gives, so sameStored compares a value read now with
    // a value read at opening like with like.
    switch (sqlite3_column_type(st, j)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(st, j));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, j);
    case SQLITE_TEXT:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st, j)), sqlite3_column_bytes(st, j));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, j)), sqlite3_column_bytes(st, j));
    default:
        return {};
    }
}

// A stored cell as a value for filters and locate(). The column kind picks money, bool or date and
// time, and a Double in a Money column is rounded to the nearest raw unit.
jet::Value cellValue(const RowStore::Cell& c, ColumnKind kind)
{
    switch (c.tag) {
    case RowStore::Null:
        return jet::Value::null();
    case RowStore::Int:
        if (kind == ColumnKind::Money)
            return jet::Value::ofMoney(c.i);
        if (kind == ColumnKind::Bool)
            return jet::Value::ofBool(c.i != 0);
        return jet::Value::ofInt(c.i);
    case RowStore::Double:
        if (kind == ColumnKind::Money)
            return jet::Value::ofMoney(std::llround(c.d));
        return jet::Value::ofDouble(c.d);
    case RowStore::Text:
        if (kind == ColumnKind::DateTime)
            return jet::Value::ofDateTime(QString::fromUtf8(c.p, qsizetype(c.len)));
        return jet::Value::ofText(QString::fromUtf8(c.p, qsizetype(c.len)));
    default:
        // A Blob becomes its hex text, so it can still be compared as text.
        return jet::Value::ofText(QString::fromLatin1(QByteArray(c.p, qsizetype(c.len)).toHex()));
    }
}

// A caller's value for locate(), converted to the same value form cellValue gives stored cells so
// the two can be compared.
jet::Value variantValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return jet::Value::null();
    const int t = v.userType();
    // Money is tested before the switch because it is a user type with no fixed QMetaType case.
    if (t == qMetaTypeId<platform::Money>())
        return jet::Value::ofMoney(v.value<platform::Money>().raw());
    switch (t) {
    case QMetaType::Bool:
        return jet::Value::ofBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return jet::Value::ofInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return jet::Value::ofDouble(v.toDouble());
    case QMetaType::QDate:
        return jet::Value::ofDateTime(jet::isoText(v.toDate()));
    case QMetaType::QTime:
        return jet::Value::ofDateTime(jet::isoText(v.toTime()));
    case QMetaType::QDateTime:
        return jet::Value::ofDateTime(jet::isoText(v.toDateTime()));
    default:
        // Anything else is compared through its text.
        return jet::Value::ofText(v.toString());
    }
}

// Orders two cells of one column for sorting: NULL first, texts folded.
int compareCells(const RowStore::Cell& a, const RowStore::Cell& b, ColumnKind kind)
{
    // With at least one NULL: both NULL gives 0-0 = 0, only a NULL gives 0-1 = -1 and only b NULL
    // gives 1-0 = 1, so NULLs sort first.
    if (a.tag == RowStore::Null || b.tag == RowStore::Null)
        return (a.tag == RowStore::Null ? 0 : 1) - (b.tag == RowStore::Null ? 0 : 1);
    const bool an = a.tag == RowStore::Int || a.tag == RowStore::Double;
    const bool bn = b.tag == RowStore::Int || b.tag == RowStore::Double;
    if (an && bn) {
        if (a.tag == RowStore::Int && b.tag == RowStore::Int)
            return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
        // An Int against a Double compares as doubles, so 2 and 2.0 are equal.
        const double x = a.tag == RowStore::Int ? double(a.i) : a.d;
        const double y = b.tag == RowStore::Int ? double(b.i) : b.d;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (an != bn)
        return an ? -1 : 1; // numbers before texts
    // Date-time texts compare byte by byte, because their ISO form orders by time. Blobs compare
    // the same way, and on an equal prefix the shorter one comes first.
    if (kind == ColumnKind::DateTime || a.tag == RowStore::Blob) {
        const int c = std::memcmp(a.p, b.p, std::min(a.len, b.len));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return a.len < b.len ? -1 : (a.len > b.len ? 1 : 0);
    }
    // Other texts use the folded comparison, so letter case does not decide the order.
    return textfold::compareUtf8(a.p, int(a.len), b.p, int(b.len));
}

// A stored date as text: a time on day zero alone, a date at midnight alone.
QString dateTimeText(const QDate& date, const QTime& time)
{
    // A date on day zero means the value is a time only, so only the time is shown, for example
    // "14:05:00".
    if (date == QDate(1899, 12, 30))
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (time == QTime(0, 0))
        return br::fullDate(date);
    return br::fullDate(date) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

// Money as numberText writes numbers (decimal comma, no grouping, no trailing
// zeros), from its exact value: no amount loses a digit on the way.
QString moneyText(platform::Money m)
{
    const qint64 raw = m.raw();
    // Negated through unsigned arithmetic, so even the most negative raw value has a magnitude.
    const quint64 abs = raw < 0 ? 0 - quint64(raw) : quint64(raw);
    // Whole units are raw divided by 10000. For example, raw 12345000 gives "1234".
    QString s = QString::number(abs / 10000);
    // With no fraction there is no comma, so raw 20000 gives "2". Raw 12345000 has fraction 5000,
    // which pads to "5000" and is trimmed to "5", giving "1234,5"; raw -50 gives "0050", trimmed
    // to "005", and the result is "-0,005".
    if (const int frac = int(abs % 10000)) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char(',') + f;
    }
    return raw < 0 ? QLatin1Char('-') + s : s;
}

// Whole units, halves away from zero.
qint64 roundedUnits(platform::Money m)
{
    const qint64 raw = m.raw();
    // Adding half a unit before the integer division rounds halves away from zero: raw 25000 gives
    // 3, raw -25000 gives -3, and raw 24999 gives 2.
    return raw < 0 ? -((-raw + 5000) / 10000) : (raw + 5000) / 10000;
}

QString numberText(double v)
{
    // Up to 15 significant digits in 'g' form, so 0.1 gives "0,1" and 1e20 gives "1e+20".
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace

struct DataSet::Private
{
    explicit Private(Connection& c)
        : conn(c)
    {
    }

    // A reference, so the data set must not outlive its connection.
    Connection& conn;
    // Only one source is set at a time: setTableName clears sql and setSql clears table.
    QString table;
    QString sql;
    // Keys are kept without a leading colon; setParam matches them case-insensitively.
    Params params;
    bool open = false;
    State state = State::Inactive;

    std::vector<Col> cols;
    int stored = 0; // stored columns come first in cols
    QHash<QString, int> index; // folded name -> column
    QHash<QString, int> exact; // name as returned -> column
    QHash<QByteArray, QString> writeSql; // changed columns -> INSERT/UPDATE text
    QString lastJet; // the statement last opened, and what was learnt of it
    jet::Translation lastTr;
    std::shared_ptr<const ResultMeta> lastMeta;
    // The connection's cacheCookie when lastTr and lastMeta were learnt. If it differs, the schema
    // changed and both are learnt again.
    int lastCookie = -1;
    QString baseTable;
    // True only when open() found a base table and could select its rowid; append, edit and remove
    // require it.
    bool updatable = false;
    QString autoColumn;

    // One record per row read or inserted. A deleted row keeps its record and is only marked in
    // rowids.
    RowStore store;
    std::vector<int64_t> rowids; // per stored row; INT64_MIN when deleted
    std::vector<int> order; // live rows in sort order (filter not applied)
    std::vector<int> view; // visible rows
    // -1 only when view is empty (or the set is closed).
    int cur = -1; // position in view
    bool eof = true;
    bool bof = true;

    QString filterText;
    // Whether filter applies to view. Turning it on parses filterText again against the current
    // columns.
    bool filtered = false;
    jet::Filter filter;
    QString sortText;
    std::vector<std::pair<int, bool>> sortKeys; // column, descending

    // Name and function of each calculated field. The function runs on every read, against the
    // peeked row or else the current row.
    std::vector<std::pair<QString, std::function<QVariant(const DataSet&)>>> calcs;

    std::vector<QVariant> buf; // storage form
    // One flag per column, set to 1 once setValue has written that column.
    std::vector<char> changed;
    mutable int peek = -1; // view position read by valueAt()

    // Names as the callers pass them, by the address of their characters: a
    // row reader passes the same names row after row, and finding an address
    // among a few dozen costs less than hashing the name. Each entry keeps its
    // own copy of the characters, so an address reused for another name misses.
    struct NameHits
    {
        // 64 entries; once all are taken they are replaced in turn.
        static constexpr int kSize = 64;
        // The address of each caller's QString characters.
        std::array<const QChar*, kSize> chars {};
        std::array<int, kSize> columns {};
        std::array<QString, kSize> names {};
        int count = 0;
        int next = 0; // the entry replaced next once all are taken
    };
    mutable std::unique_ptr<NameHits> hits; // made for the first data set of more than one row

    // Must run whenever column indices change (open, close, a new calculated field); otherwise a
    // remembered address would still give an old index.
    void forgetNames()
    {
        if (hits) {
            hits->count = 0;
            hits->next = 0;
        }
    }

    // Looks a name up in order: a remembered address with the same text, then the exact name, then
    // the folded name. Throws DbError when none matches.
    int column(const QString& field) const
    {
        const QChar* chars = field.constData();
        if (hits) {
            for (int k = 0; k < hits->count; ++k)
                if (hits->chars[size_t(k)] == chars && QStringView(hits->names[size_t(k)]) == field)
                    return hits->columns[size_t(k)];
        }
        int col;
        auto ex = exact.constFind(field);
        if (ex != exact.cend()) {
            col = ex.value();
        } else {
            auto it = index.constFind(foldedName(field));
            if (it == index.cend())
                throw DbError(QStringLiteral("Campo \"%1\" não encontrado.").arg(field));
            col = it.value();
        }
        if (store.rowCount() < 2)
            return col; // names read once: nothing to gain from keeping them
        if (!hits)
            hits = std::make_unique<NameHits>();
        NameHits& h = *hits;
        // Free entries are filled first; after that, entry `next` is overwritten and `next`
        // advances modulo 64, for example from 63 to 0.
        const int k = h.count < NameHits::kSize ? h.count++ : std::exchange(h.next, (h.next + 1) % NameHits::kSize);
        h.chars[size_t(k)] = chars;
        h.columns[size_t(k)] = col;
        h.names[size_t(k)] = QString(chars, field.size()); // a copy of its own
        return col;
    }
    // The stored cell column c holds in the row being read; nullptr when the
    // value comes from the edit buffer or a computation, or no row is current.
    const RowStore::Cell* storedCell(int c) const
    {
        // Calculated columns and the row being edited have no stored cell. While peeking,
        // editing() is false, so the stored row is read.
        if (cols[size_t(c)].calc >= 0 || editing())
            return nullptr;
        const int r = storeRow();
        return r < 0 ? nullptr : &store.rowCell(r, c);
    }
    // The date and time column c holds, read straight from its stored ISO
    // text; false when it holds something else (the general path decides).
    bool storedDateTime(int c, QDate& date, QTime& time) const
    {
        const RowStore::Cell* cell = storedCell(c);
        if (!cell)
            return false;
        // NULL gives a null date and time and counts as handled.
        if (cell->tag == RowStore::Null) {
            date = {};
            time = {};
            return true;
        }
        // Only text the ISO parser accepts is taken here; anything else returns false and the
        // caller converts through value().
        return cell->tag == RowStore::Text && jet::parseIsoText(cell->p, qsizetype(cell->len), date, time);
    }
    // The store row being read: peek, set by valueAt and locate, wins over cur. Gives -1 for a
    // position outside view.
    int storeRow() const
    {
        const int pos = peek >= 0 ? peek : cur;
        if (pos < 0 || pos >= int(view.size()))
            return -1;
        return view[size_t(pos)];
    }
    // Peeking at another row is never editing, so valueAt on other rows reads stored data even
    // while an edit is pending.
    bool editing() const { return peek < 0 && (state == State::Edit || state == State::Insert); }
    void rebuildView();
    // The steps of post().
    void checkFits() const;
    std::vector<int> columnsToWrite(bool inserting, const std::vector<QVariant>& original, QByteArray& key);
    const QString& fileWriteSql(const QByteArray& key, bool inserting, const std::vector<int>& columns);
    void writeToFile(const QString& sql, bool inserting, int row, const std::vector<int>& columns,
        const std::vector<QVariant>& original);
    void storeEditedRow();
    bool sortsBefore(int a, int b) const;
    void placeWrittenRow(int r, bool inserting);
    std::vector<std::pair<int, bool>> parseSort(const QString& columns) const;
    void sortRows();
};

namespace {

// Lets a filter read store row `row` column by column without building a row; row is set before
// each matches() call.
class StoreRow : public jet::RowValues
{
public:
    StoreRow(const RowStore& s, const std::vector<Col>& c)
        : m_s(s)
        , m_c(c)
    {
    }
    int row = 0;
    jet::Value value(int column) const override { return cellValue(m_s.cell(row, column), m_c[size_t(column)].kind); }

private:
    const RowStore& m_s;
    const std::vector<Col>& m_c;
};

} // namespace

// Builds view from order and the filter. The current row stays current if it is still visible;
// otherwise the first visible row becomes current.
void DataSet::Private::rebuildView()
{
    // Remembers the store row rather than the position, because positions shift when rows are
    // filtered out.
    const int curRow = cur >= 0 && cur < int(view.size()) ? view[size_t(cur)] : -1;
    view.clear();
    if (filtered && !filter.isEmpty()) {
        StoreRow row(store, cols);
        for (int r : order) {
            row.row = r;
            if (filter.matches(row))
                view.push_back(r);
        }
    } else {
        view = order;
    }
    cur = view.empty() ? -1 : 0;
    if (curRow >= 0) {
        for (size_t i = 0; i < view.size(); ++i)
            if (view[i] == curRow) {
                cur = int(i);
                break;
            }
    }
    // bof is true when the cursor is on the first row or there are no rows.
    bof = cur <= 0;
    // After a rebuild the cursor is on a row unless view is empty, so eof only marks the empty
    // case.
    eof = view.empty();
}

namespace {

// Brackets a change of the whole row set: aboutToReset on construction and rowsReset on
// destruction, including when an exception leaves the scope.
class ResetGuard
{
public:
    explicit ResetGuard(DataSet* ds)
        : m_ds(ds)
    {
        emit m_ds->aboutToReset();
    }
    ~ResetGuard() { emit m_ds->rowsReset(); }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    DataSet* m_ds;
};

} // namespace

DataSet::DataSet(Connection& connection, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(connection))
{
}

DataSet::~DataSet() = default;

Connection& DataSet::connection() const
{
    return d->conn;
}

// Closes an open set first, so the next open() reads the new table.
void DataSet::setTableName(const QString& table)
{
    if (d->open)
        close();
    d->table = table;
    d->sql.clear();
}

void DataSet::setSql(const QString& jetSql)
{
    if (d->open)
        close();
    d->sql = jetSql;
    d->table.clear();
}

QString DataSet::sql() const
{
    return d->sql;
}

// Example: ":Cliente" and "cliente" are the same parameter, so the later call replaces the earlier
// value.
void DataSet::setParam(const QString& name, const QVariant& value)
{
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    // Replace a parameter given before with another spelling.
    for (auto it = d->params.begin(); it != d->params.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    d->params.insert(key, value);
}

void DataSet::clearParams()
{
    d->params.clear();
}

void DataSet::open()
{
    // A second open() while open does nothing; requery() closes first so that it reads again.
    if (d->open)
        return;
    Connection::Private* c = d->conn.d;
    QString jetSql = d->sql;
    if (!d->table.isEmpty()) {
        QString t = d->table;
        // Closing brackets are doubled so the name stays one bracketed identifier: "a]b" becomes
        // "[a]]b]".
        t.replace(QLatin1Char(']'), QLatin1String("]]"));
        jetSql = QStringLiteral("SELECT * FROM [%1]").arg(t);
    }
    if (jetSql.trimmed().isEmpty())
        throw DbError(QStringLiteral("O conjunto de dados não tem tabela nem instrução SQL."));
    // Re-opening the same statement (the minute check does it every minute)
    // reuses what the last opening worked out while the schema is unchanged.
    c->checkCaches();
    // Reuse needs all three: metadata already learnt, the same statement text, and the same
    // cacheCookie after checkCaches().
    const bool same = d->lastMeta && jetSql == d->lastJet && c->cacheCookie == d->lastCookie;
    if (!same)
        d->lastTr = d->conn.translate(jetSql);
    const jet::Translation& tr = d->lastTr;
    if (tr.kind != jet::StatementKind::Select)
        throw DbError(QStringLiteral("Um conjunto de dados só abre uma instrução SELECT."));

    // Without reuse, the connection-wide cache keyed by text is tried. A hit skips the column
    // analysis below but still prepares the statement.
    std::shared_ptr<const ResultMeta> meta = same ? d->lastMeta : c->metaCache.value(jetSql);
    std::optional<detail::Statement> holder;
    // serverRead fills store and rowids itself and leaves holder empty, so st stays null and the
    // file reading below is skipped.
    if (c->pg) {
        // A database server: its rows arrive whole (see ConnectionPg.cpp).
        c->serverRead(jetSql, tr, d->params, meta, d->store, d->rowids);
    } else if (meta) {
        // The cached runSql already includes the rowid column when one was learnt.
        holder.emplace(c->prepare(meta->runSql));
    } else {
        // First sight of this statement: the column metadata is learnt from the prepared
        // statement.
        auto m = std::make_shared<ResultMeta>();
        m->runSql = tr.sql;
        // A rowid is tried only when the translation calls the statement updatable and the
        // connection knows its base table.
        const TableInfo* base = tr.updatable ? d->conn.tableInfo(tr.baseTable) : nullptr;
        if (base) {
            QString alias = tr.baseAlias;
            alias.replace(QLatin1Char('"'), QLatin1String("\"\""));
            QString withId = tr.sql;
            // The rowid goes at the start of the select list, qualified by the quoted base alias,
            // so it is result column 0. An alias T gives "\"T\".rowid AS <alias>, ".
            withId.insert(
                tr.selectListPos, QStringLiteral("\"%1\".rowid AS %2, ").arg(alias, QLatin1String(kRowIdColumn)));
            try {
                holder.emplace(c->prepare(withId));
                m->runSql = withId;
                m->withRowId = true;
            } catch (const DbError&) {
                // The first table is not a plain table after all: read-only.
                base = nullptr;
            }
        }
        if (!holder)
            holder.emplace(c->prepare(tr.sql));
        sqlite3_stmt* st = holder->get();
        const int n = sqlite3_column_count(st);
        // Column 0 is skipped when it is the added rowid.
        for (int i = m->withRowId ? 1 : 0; i < n; ++i) {
            ResultColumn col;
            col.name = QString::fromUtf8(sqlite3_column_name(st, i));
            int size = 0;
            // The declared type gives kind and size. For an expression with no declared type, the
            // translation's hint under the upper-cased name is tried.
            col.kind = kindFromDeclType(QString::fromUtf8(sqlite3_column_decltype(st, i)), &size);
            col.size = size;
            if (col.kind == ColumnKind::Unknown)
                col.kind = kindFromDeclType(tr.columnTypeHints.value(col.name.toUpper()));
            const char* tableName = sqlite3_column_table_name(st, i);
            const char* origin = sqlite3_column_origin_name(st, i);
            // Only a column whose origin table matches the base table (folded) and names one of
            // its columns takes origin, auto-number and writability from it.
            if (base && tableName && origin && textfold::compare(QString::fromUtf8(tableName), base->name) == 0) {
                const int bi = base->indexOf(QString::fromUtf8(origin));
                if (bi >= 0) {
                    col.origin = base->columns[bi].name;
                    col.autoNumber = base->columns[bi].autoNumber;
                    col.writable = !col.autoNumber;
                    // The table's size is used when the declared type gave none.
                    if (col.size == 0)
                        col.size = base->columns[bi].size;
                }
            }
            m->cols.push_back(col);
        }
        // Example: columns "A" and "a" give folded key "a"; index 1 is inserted first and then
        // overwritten by index 0.
        for (int i = int(m->cols.size()) - 1; i >= 0; --i) { // the first of equal names wins
            m->exact.insert(m->cols[size_t(i)].name, i);
            m->folded.insert(foldedName(m->cols[size_t(i)].name), i);
        }
        m->baseTable = base ? base->name : QString();
        m->updatable = base != nullptr;
        // The cache is emptied whole at 256 entries rather than trimmed.
        if (c->metaCache.size() >= 256)
            c->metaCache.clear();
        c->metaCache.insert(jetSql, m);
        meta = m;
    }
    d->lastJet = jetSql;
    d->lastMeta = meta;
    d->lastCookie = c->cacheCookie;
    sqlite3_stmt* st = holder ? holder->get() : nullptr;
    // Parameters are bound at every opening, because their values may change between openings.
    if (st)
        c->bindParams(st, tr, d->params);

    const int n = st ? sqlite3_column_count(st) : 0;
    const bool withRowId = meta->withRowId;
    const int first = withRowId ? 1 : 0;
    std::vector<Col> cols;
    // Room is reserved for the stored columns plus any calculated fields added later.
    cols.reserve(meta->cols.size() + d->calcs.size());
    for (const ResultColumn& rc : meta->cols) {
        Col col;
        col.name = rc.name;
        col.origin = rc.origin;
        col.kind = rc.kind;
        col.size = rc.size;
        col.writable = rc.writable;
        col.autoNumber = rc.autoNumber;
        cols.push_back(col);
    }

    // A filter set before opening must name columns of the result.
    jet::Filter filter;
    if (!d->filterText.isEmpty()) {
        try {
            filter = jet::Filter::parse(d->filterText);
            // Names resolve against meta->folded, that is, stored columns only; an unknown name
            // gets -1.
            filter.bind([&meta](const QString& name) {
                auto it = meta->folded.constFind(foldedName(name));
                return it == meta->folded.cend() ? -1 : it.value();
            });
        } catch (const jet::SyntaxError& e) {
            // A filter switched off may belong to the previous statement; it is
            // checked again when switched on.
            if (d->filtered)
                throw DbError(e.text());
            filter = jet::Filter();
        }
    }

    // Read straight into the data set's storage (it is closed and empty here).
    RowStore& store = d->store;
    std::vector<int64_t>& rowids = d->rowids;
    int rc = SQLITE_DONE;
    if (st) {
        // The store is reset only on the file path; the server path has already filled it.
        store.clear(false);
        store.columns = int(cols.size());
        rowids.clear();
    }
    // Each result row becomes one store record: cells are appended between begin() and
    // endAppend(), and its rowid (0 without one) is pushed in the same step, so rowids[r] belongs
    // to store row r.
    while (st && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        store.begin();
        for (int i = first; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                store.putInt(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                store.putDouble(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT: {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                store.putBytes(RowStore::Text, p, uint32_t(sqlite3_column_bytes(st, i)));
                break;
            }
            case SQLITE_BLOB: {
                const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
                store.putBytes(RowStore::Blob, p, uint32_t(sqlite3_column_bytes(st, i)));
                break;
            }
            default:
                store.putNull();
            }
        }
        store.endAppend();
        rowids.push_back(withRowId ? sqlite3_column_int64(st, 0) : 0);
    }
    // Any stop other than SQLITE_DONE empties what was read before the error is reported through
    // fail(), so no partial set is kept.
    if (rc != SQLITE_DONE) {
        store.clear();
        rowids.clear();
        c->fail(rc);
    }
    // The statement is finalised before the new row set is installed.
    holder.reset();
    store.shrink();

    // The new state is installed under this guard. rowsReset is emitted on return, after afterOpen
    // and afterScroll.
    ResetGuard guard(this);
    d->cols = std::move(cols);
    d->stored = int(d->cols.size());
    d->baseTable = meta->baseTable;
    d->updatable = meta->updatable;
    d->writeSql.clear();
    d->autoColumn.clear();
    for (const Col& col : d->cols)
        if (col.autoNumber)
            d->autoColumn = col.name;
    // Calculated fields registered before opening follow the stored columns, so `stored` counts
    // stored columns only.
    for (size_t k = 0; k < d->calcs.size(); ++k) {
        Col col;
        col.name = d->calcs[k].first;
        col.calc = int(k);
        d->cols.push_back(col);
    }
    d->index = meta->folded;
    d->exact = meta->exact;
    d->forgetNames();
    // A calculated field is added to a lookup only if its name is free there, so it never hides a
    // stored column of the same name.
    for (int i = d->stored; i < int(d->cols.size()); ++i) {
        if (!d->index.contains(foldedName(d->cols[size_t(i)].name)))
            d->index.insert(foldedName(d->cols[size_t(i)].name), i);
        if (!d->exact.contains(d->cols[size_t(i)].name))
            d->exact.insert(d->cols[size_t(i)].name, i);
    }
    d->open = true;
    d->state = State::Browse;
    // order starts as natural order, 0 to n-1.
    d->order.resize(d->rowids.size());
    for (size_t i = 0; i < d->order.size(); ++i)
        d->order[i] = int(i);
    d->filter = std::move(filter);
    d->sortKeys.clear();
    if (!d->sortText.isEmpty()) {
        // A sort naming a column the new statement lacks is dropped, while sortText is kept;
        // sortRows still runs and rebuilds order from the live rows.
        try {
            d->sortKeys = d->parseSort(d->sortText);
        } catch (const DbError&) {
            d->sortKeys.clear();
        }
        d->sortRows();
    }
    // cur is set to -1 first so rebuildView does not try to keep an old row; the first row then
    // becomes current with bof true.
    d->cur = -1;
    d->rebuildView();
    d->cur = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    emit afterOpen();
    emit afterScroll();
}

void DataSet::close()
{
    if (!d->open)
        return;
    {
        ResetGuard guard(this);
        d->open = false;
        d->state = State::Inactive;
        // Large row sets give their memory back; small ones keep it for the next opening.
        const bool large = d->rowids.capacity() > 4096;
        d->store.clear(large);
        d->rowids.clear();
        d->order.clear();
        d->view.clear();
        if (large) {
            d->rowids.shrink_to_fit();
            d->order.shrink_to_fit();
            d->view.shrink_to_fit();
        }
        d->cols.clear();
        d->index.clear();
        d->exact.clear();
        d->forgetNames();
        d->buf.clear();
        d->changed.clear();
        d->cur = -1;
        d->eof = d->bof = true;
    }
    // afterClose follows rowsReset.
    emit afterClose();
}

bool DataSet::isOpen() const
{
    return d->open;
}

void DataSet::requery()
{
    if (!d->open) {
        open();
        return;
    }
    // A pending edit is posted first, so requery can throw just as post() does.
    if (d->state != State::Browse)
        post();
    const int row = d->cur >= 0 ? d->view[size_t(d->cur)] : -1;
    const int64_t rowid = row >= 0 ? d->rowids[size_t(row)] : 0;
    const int pos = d->cur;
    // Read before closing, because open() replaces updatable.
    const bool keyed = d->updatable;
    {
        // Signals are blocked while closing and reopening, so listeners see only the single reset
        // and the afterOpen below.
        const QSignalBlocker block(this);
        close();
        open();
    }
    ResetGuard guard(this);
    // On an updatable set, the row with the same rowid becomes current again even if sorting moved
    // it. Otherwise the old position is kept, clamped to the last row: position 10 with 4 rows
    // gives 3. If the rowid is gone, open()'s first row stays current.
    if (keyed && row >= 0) {
        for (size_t i = 0; i < d->view.size(); ++i) {
            if (d->rowids[size_t(d->view[i])] == rowid) {
                d->cur = int(i);
                d->eof = d->bof = false;
                break;
            }
        }
    } else if (pos >= 0 && !d->view.empty()) {
        d->cur = std::min(pos, int(d->view.size()) - 1);
    }
    emit afterOpen();
    emit afterScroll();
}

// ---------------------------------------------------------------- navigation

namespace {
// Throws DbError when the data set is closed; every navigation and read method calls it first.
void checkOpen(const DataSet& ds, bool open)
{
    Q_UNUSED(ds);
    if (!open)
        throw DbError(QStringLiteral("O conjunto de dados está fechado."));
}
} // namespace

void DataSet::first()
{
    checkOpen(*this, d->open);
    // Each move posts a pending edit first, so moving can throw a write error and leave the cursor
    // where it was.
    if (d->state != State::Browse)
        post();
    d->cur = d->view.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->view.empty();
    emit afterScroll();
}

void DataSet::last()
{
    checkOpen(*this, d->open);
    if (d->state != State::Browse)
        post();
    // On an empty view cur becomes -1, and eof and bof are both true.
    d->cur = int(d->view.size()) - 1;
    d->eof = true;
    d->bof = d->view.empty();
    emit afterScroll();
}

void DataSet::next()
{
    checkOpen(*this, d->open);
    if (d->state != State::Browse)
        post();
    // At the last row the cursor stays and only eof is set: with 3 rows and cur 2, eof becomes
    // true and cur stays 2.
    if (d->cur + 1 < int(d->view.size())) {
        ++d->cur;
        d->bof = false;
        d->eof = false;
    } else {
        d->eof = true;
    }
    emit afterScroll();
}

void DataSet::prior()
{
    checkOpen(*this, d->open);
    if (d->state != State::Browse)
        post();
    // At the first row the cursor stays and only bof is set.
    if (d->cur > 0) {
        --d->cur;
        d->bof = false;
        d->eof = false;
    } else {
        d->bof = true;
    }
    emit afterScroll();
}

bool DataSet::eof() const
{
    return !d->open || d->eof;
}

bool DataSet::bof() const
{
    return !d->open || d->bof;
}

bool DataSet::isEmpty() const
{
    return !d->open || d->view.empty();
}

int DataSet::recordCount() const
{
    return d->open ? int(d->view.size()) : 0;
}

int DataSet::recNo() const
{
    // A 0-based position in view; -1 when closed or empty.
    return d->open ? d->cur : -1;
}

void DataSet::setRecNo(int row)
{
    checkOpen(*this, d->open);
    // The range is checked before posting, so a bad index leaves a pending edit in place.
    if (row < 0 || row >= int(d->view.size()))
        throw DbError(QStringLiteral("Registro %1 fora do intervalo (0 a %2).").arg(row).arg(int(d->view.size()) - 1));
    if (d->state != State::Browse)
        post();
    d->cur = row;
    d->eof = d->bof = false;
    emit afterScroll();
}

// ---------------------------------------------------------------- columns

QStringList DataSet::fieldNames() const
{
    QStringList names;
    // While closed only the calculated fields are known.
    if (d->open) {
        for (const Col& c : d->cols)
            names << c.name;
    } else {
        for (const auto& c : d->calcs)
            names << c.first;
    }
    return names;
}

bool DataSet::hasField(const QString& field) const
{
    // Uses the folded index only, which is empty while closed, so every name gives false then.
    return d->index.contains(foldedName(field));
}

// A calculated field is computed; the current row under edit is read from the buffer; otherwise
// the stored cell is read, and no row gives an invalid value.
QVariant DataSet::value(const QString& field) const
{
    checkOpen(*this, d->open);
    const int c = d->column(field);
    const Col& col = d->cols[size_t(c)];
    if (col.calc >= 0)
        return d->calcs[size_t(col.calc)].second(*this);
    if (d->editing())
        return detail::fromStorage(d->buf[size_t(c)], col.kind);
    const int r = d->storeRow();
    if (r < 0)
        return {};
    return storedValue(d->store.rowCell(r, c), col.kind);
}

// Reads any visible row by setting peek for the duration of the read. peek is restored even when
// the read throws, so a failing calculation cannot leave it pointing at another row.
QVariant DataSet::valueAt(int row, const QString& field) const
{
    checkOpen(*this, d->open);
    if (row < 0 || row >= int(d->view.size()))
        return {};
    // The current row without a peek goes straight to value(), so an edit buffer is seen there.
    if (row == d->cur && d->peek < 0)
        return value(field);
    const int saved = d->peek;
    d->peek = row;
    try {
        QVariant v = value(field);
        d->peek = saved;
        return v;
    } catch (...) {
        d->peek = saved;
        throw;
    }
}

QVariant DataSet::valueAt(int row, int column) const
{
    checkOpen(*this, d->open);
    // A bad column throws DbError, while a bad row gives an invalid value.
    if (column < 0 || column >= int(d->cols.size()))
        throw DbError(QStringLiteral("Coluna %1 fora do intervalo.").arg(column));
    if (row < 0 || row >= int(d->view.size()))
        return {};
    const Col& col = d->cols[size_t(column)];
    // Calculated fields and the current row under edit need value()'s logic, so they go through
    // the name.
    if (col.calc >= 0 || (row == d->cur && d->editing()))
        return valueAt(row, col.name);
    return storedValue(d->store.rowCell(d->view[size_t(row)], column), col.kind);
}

bool DataSet::isNull(const QString& field) const
{
    checkOpen(*this, d->open);
    // A stored cell answers from its tag; anything else is judged by the converted value.
    if (const RowStore::Cell* cell = d->storedCell(d->column(field)))
        return cell->tag == RowStore::Null;
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

QString DataSet::asString(const QString& field) const
{
    // Lists read every cell of many rows: texts and dates go from the stored
    // bytes to the result without the general conversions.
    checkOpen(*this, d->open);
    const int c = d->column(field);
    if (const RowStore::Cell* cell = d->storedCell(c)) {
        const ColumnKind kind = d->cols[size_t(c)].kind;
        // NULL reads as empty text.
        if (cell->tag == RowStore::Null)
            return {};
        if (cell->tag == RowStore::Text
            && (kind == ColumnKind::Text || kind == ColumnKind::Memo || kind == ColumnKind::Unknown))
            return QString::fromUtf8(cell->p, qsizetype(cell->len));
        // Money gives its exact text: raw 12345000 gives "1234,5".
        if (cell->tag == RowStore::Int && kind == ColumnKind::Money)
            return moneyText(platform::Money::fromRaw(cell->i));
        QDate date;
        QTime time;
        if (cell->tag == RowStore::Text && kind == ColumnKind::DateTime
            && jet::parseIsoText(cell->p, qsizetype(cell->len), date, time))
            return dateTimeText(date, time);
    }
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    // The general path gives Money exactly, date-times as on screen, doubles with a decimal comma,
    // and Bool as "True" or "False".
    const int t = v.userType();
    if (t == qMetaTypeId<platform::Money>()) {
        return moneyText(v.value<platform::Money>());
    }
    switch (t) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dateTimeText(dt.date(), dt.time());
    }
    case QMetaType::Double:
        return numberText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// NULL gives 0. Money is rounded to whole units, half away from zero; text is trimmed and parsed,
// so "  42 " gives 42 and "4x" throws; a double is rounded to nearest, so 2.5 gives 3.
int DataSet::asInteger(const QString& field) const
{
    checkOpen(*this, d->open);
    const int c = d->column(field);
    if (const RowStore::Cell* cell = d->storedCell(c)) {
        const ColumnKind kind = d->cols[size_t(c)].kind;
        if (cell->tag == RowStore::Null)
            return 0;
        // An Int cell that is not Money goes straight through, with no conversion.
        if (cell->tag == RowStore::Int && kind != ColumnKind::Money)
            return int(cell->i);
    }
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.userType() == qMetaTypeId<platform::Money>())
        return int(roundedUnits(v.value<platform::Money>()));
    if (v.userType() == QMetaType::QString) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("\"%1\" não é um número inteiro válido (campo %2).").arg(v.toString(), field));
        return n;
    }
    if (v.userType() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    return v.toInt();
}

double DataSet::asFloat(const QString& field) const
{
    checkOpen(*this, d->open);
    const int c = d->column(field);
    if (const RowStore::Cell* cell = d->storedCell(c)) {
        if (cell->tag == RowStore::Null)
            return 0;
        if (cell->tag == RowStore::Double)
            return cell->d;
        if (cell->tag == RowStore::Int && d->cols[size_t(c)].kind != ColumnKind::Money)
            return double(cell->i);
    }
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.userType() == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>().toDouble();
    if (v.userType() == QMetaType::QString) {
        const QVariant s = detail::toStorage(v, ColumnKind::Float, field);
        return s.toDouble();
    }
    return v.toDouble();
}

// An Int cell in a Money column is taken as the raw value. Anything else is converted to Money
// storage and read back as raw.
platform::Money DataSet::asMoney(const QString& field) const
{
    checkOpen(*this, d->open);
    const int c = d->column(field);
    if (const RowStore::Cell* cell = d->storedCell(c)) {
        if (cell->tag == RowStore::Null)
            return {};
        if (cell->tag == RowStore::Int && d->cols[size_t(c)].kind == ColumnKind::Money)
            return platform::Money::fromRaw(cell->i);
    }
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>();
    return platform::Money::fromRaw(detail::toStorage(v, ColumnKind::Money, field).toLongLong());
}

// No checkOpen here: value() makes that check.
QDateTime DataSet::asDateTime(const QString& field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == QMetaType::QDateTime)
        return v.toDateTime();
    // Any other form is converted to date-time storage text and parsed back.
    return jet::fromIsoText(detail::toStorage(v, ColumnKind::DateTime, field).toString());
}

QDate DataSet::asDate(const QString& field) const
{
    checkOpen(*this, d->open);
    QDate date;
    QTime time;
    // The ISO fast path applies to stored cells only; calculated fields and edited rows go through
    // asDateTime().
    if (d->storedDateTime(d->column(field), date, time))
        return date;
    return asDateTime(field).date();
}

QTime DataSet::asTime(const QString& field) const
{
    checkOpen(*this, d->open);
    QDate date;
    QTime time;
    if (d->storedDateTime(d->column(field), date, time))
        return time;
    return asDateTime(field).time();
}

bool DataSet::asBoolean(const QString& field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return false;
    // Text follows the Bool storage rule, where a nonzero result counts as true.
    if (v.userType() == QMetaType::QString)
        return detail::toStorage(v, ColumnKind::Bool, field).toLongLong() != 0;
    return v.toBool();
}

ColumnKind DataSet::fieldKind(const QString& field) const
{
    // column() throws for unknown names, which includes every name while the set is closed.
    return d->cols[size_t(d->column(field))].kind;
}

int DataSet::fieldSize(const QString& field) const
{
    return d->cols[size_t(d->column(field))].size;
}

bool DataSet::isReadOnly(const QString& field) const
{
    return !d->cols[size_t(d->column(field))].writable;
}

bool DataSet::isUpdatable() const
{
    return d->updatable;
}

qint64 DataSet::memoryBytes() const
{
    // Counts capacities rather than sizes, so reserved but unused memory is included.
    return qint64(d->store.bytes() + d->rowids.capacity() * sizeof(int64_t) + d->order.capacity() * sizeof(int)
        + d->view.capacity() * sizeof(int));
}

// ---------------------------------------------------------------- editing

void DataSet::setValue(const QString& field, const QVariant& value)
{
    // The value is converted to storage form at once, so a bad value throws here rather than at
    // post(). changed is set even for an equal value; columnsToWrite drops such columns later.
    checkOpen(*this, d->open);
    if (d->state != State::Edit && d->state != State::Insert)
        throw DbError(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."));
    const int c = d->column(field);
    const Col& col = d->cols[size_t(c)];
    if (!col.writable)
        throw DbError(QStringLiteral("O campo \"%1\" não pode ser alterado.").arg(col.name));
    d->buf[size_t(c)] = detail::toStorage(value, col.kind, col.name);
    d->changed[size_t(c)] = 1;
    // Only an edit signals a row change; the row being inserted is not yet in view.
    if (d->cur >= 0 && d->state == State::Edit)
        emit rowChanged(d->cur);
}

void DataSet::setNull(const QString& field)
{
    setValue(field, QVariant());
}

// Posts any pending edit, then starts with every column invalid and unchanged. Columns never set
// are left out of the INSERT.
void DataSet::append()
{
    checkOpen(*this, d->open);
    if (!d->updatable)
        throw DbError(QStringLiteral("Este conjunto de dados é somente leitura."));
    if (d->state != State::Browse)
        post();
    d->buf.assign(d->cols.size(), QVariant());
    d->changed.assign(d->cols.size(), 0);
    d->state = State::Insert;
    emit afterInsert();
}

// Fills the buffer from the stored row in storage form; calculated columns stay invalid. Calling
// it again while editing or inserting does nothing.
void DataSet::edit()
{
    checkOpen(*this, d->open);
    if (d->state == State::Edit || d->state == State::Insert)
        return;
    if (!d->updatable)
        throw DbError(QStringLiteral("Este conjunto de dados é somente leitura."));
    const int r = d->storeRow();
    if (r < 0)
        throw DbError(QStringLiteral("Não há registro atual para alterar."));
    d->buf.assign(d->cols.size(), QVariant());
    std::vector<RowStore::Cell> cells;
    d->store.cells(r, d->stored, cells);
    for (int c = 0; c < d->stored; ++c)
        d->buf[size_t(c)] = cellStorage(cells[size_t(c)]);
    d->changed.assign(d->cols.size(), 0);
    d->state = State::Edit;
    emit afterEdit();
}

namespace {

QString quotedName(const QString& n)
{
    // Embedded double quotes are doubled: a"b gives "a""b".
    QString q = n;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// Sizes and ranges first: nothing is written when one value does not fit.
void DataSet::Private::checkFits() const
{
    // Checks changed columns only, and a NULL passes every range. Text length is counted in
    // QString units: with size 10, an 11-unit text is refused. A Byte of 256 or a SmallInt of
    // -32769 is refused too.
    for (int c = 0; c < stored; ++c) {
        const Col& col = cols[size_t(c)];
        if (!changed[size_t(c)])
            continue;
        const QVariant& v = buf[size_t(c)];
        if (col.kind == ColumnKind::Text && col.size > 0 && v.userType() == QMetaType::QString
            && v.toString().size() > col.size)
            throw DbError(QStringLiteral("O texto do campo %1 tem %2 caracteres; o máximo é %3. Nada foi gravado.")
                              .arg(col.name)
                              .arg(v.toString().size())
                              .arg(col.size));
        if (col.kind == ColumnKind::Byte && v.isValid() && (v.toLongLong() < 0 || v.toLongLong() > 255))
            throw DbError(QStringLiteral("O valor %1 do campo %2 está fora do intervalo de 0 a 255. Nada foi gravado.")
                              .arg(v.toLongLong())
                              .arg(col.name));
        if (col.kind == ColumnKind::SmallInt && v.isValid() && (v.toLongLong() < -32768 || v.toLongLong() > 32767))
            throw DbError(
                QStringLiteral("O valor %1 do campo %2 está fora do intervalo de -32768 a 32767. Nada foi gravado.")
                    .arg(v.toLongLong())
                    .arg(col.name));
        if (col.kind == ColumnKind::Integer && v.isValid() && (v.toLongLong() < INT_MIN || v.toLongLong() > INT_MAX))
            throw DbError(QStringLiteral("O valor %1 do campo %2 não cabe num inteiro longo. Nada foi gravado.")
                              .arg(v.toLongLong())
                              .arg(col.name));
    }
}

// The columns to write: every one given for an insert; for an update only
// those whose value differs from the row as read (the same value in another
// form, a zero over NULL, keeps what the row holds). The key names the set,
// for the statement cache.
std::vector<int> DataSet::Private::columnsToWrite(
    bool inserting, const std::vector<QVariant>& original, QByteArray& key)
{
    std::vector<int> out;
    // The key is 'I' or 'U' followed by one '0' or '1' per stored column. An update of column 2 of
    // 4 gives "U0010".
    key = QByteArray(stored + 1, '0');
    key[0] = inserting ? 'I' : 'U';
    for (int k = 0; k < stored; ++k) {
        if (!changed[size_t(k)] || !cols[size_t(k)].writable)
            continue;
        if (inserting || !detail::sameStored(buf[size_t(k)], original[size_t(k)], cols[size_t(k)].kind)) {
            out.push_back(k);
            key[k + 1] = '1';
        } else {
            // The buffer takes back the value as read, so the stored row after post keeps the
            // exact form it had.
            buf[size_t(k)] = original[size_t(k)];
        }
    }
    return out;
}

// The file's INSERT or checked UPDATE for a set of columns, made once per set.
const QString& DataSet::Private::fileWriteSql(const QByteArray& key, bool inserting, const std::vector<int>& columns)
{
    // writeSql is cleared at every opening, so cached text always matches the current column list.
    QString& sql = writeSql[key];
    if (!sql.isEmpty())
        return sql;
    const QString table = quotedName(baseTable);
    if (inserting) {
        if (columns.empty()) {
            // An insert with no columns given takes every default of the table.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList names, marks;
            for (int k : columns) {
                names << quotedName(cols[size_t(k)].origin);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
    } else {
        QStringList sets, unchanged;
        for (int k : columns) {
            sets << quotedName(cols[size_t(k)].origin) + QStringLiteral("=?");
            // BINARY: a change of letter case by another copy counts as a change too.
            unchanged << quotedName(cols[size_t(k)].origin) + QStringLiteral(" IS ? COLLATE BINARY");
        }
        // Columns A and B give: UPDATE "T" SET "A"=?,"B"=? WHERE rowid=? AND "A" IS ? COLLATE
        // BINARY AND "B" IS ? COLLATE BINARY. IS makes NULL match NULL.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=? AND %3")
                  .arg(table, sets.join(QLatin1Char(',')), unchanged.join(QStringLiteral(" AND ")));
    }
    return sql;
}

// Writes the row into the file. An update is refused when a column it writes
// no longer holds what was read: the refusal names only the columns another
// copy changed; a value merely stored in another form is tried once more
// against what the row holds now.
void DataSet::Private::writeToFile(
    const QString& sql, bool inserting, int row, const std::vector<int>& columns, const std::vector<QVariant>& original)
{
    Connection::Private* c = conn.d;
    // The expected values start as the row as read; after a mismatch they become what the row
    // holds now.
    std::vector<QVariant> expected = original;
    for (int attempt = 0;; ++attempt) {
        detail::Statement st = c->prepare(sql);
        // Binds new values, then the rowid, then the expected values, in the order of the
        // placeholders fileWriteSql wrote.
        int i = 1;
        for (int k : columns)
            detail::bindValue(st.get(), i++, buf[size_t(k)]);
        if (!inserting) {
            sqlite3_bind_int64(st.get(), i++, rowids[size_t(row)]);
            for (int k : columns)
                detail::bindValue(st.get(), i++, expected[size_t(k)]);
        }
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE)
            c->fail(rc);
        // An update that changed no row means the WHERE failed: either the row is gone or a column
        // differs from what was expected.
        if (inserting || sqlite3_changes(c->h) != 0)
            return;
        QStringList names;
        for (int k : columns)
            names << quotedName(cols[size_t(k)].origin);
        detail::Statement probe = c->prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(names.join(QLatin1Char(',')), quotedName(baseTable)));
        sqlite3_bind_int64(probe.get(), 1, rowids[size_t(row)]);
        // No row with this rowid means another copy deleted it.
        if (sqlite3_step(probe.get()) != SQLITE_ROW)
            throw RowDeleted();
        QStringList conflicts, all;
        for (int j = 0; j < int(columns.size()); ++j) {
            const int k = columns[size_t(j)];
            const QVariant now = storedColumn(probe.get(), j);
            const ColumnKind kind = cols[size_t(k)].kind;
            all << cols[size_t(k)].name;
            // A column conflicts only when its current value matches neither the value read nor
            // the value being written. With 5 read and 6 written, a current 7 conflicts while a
            // current 6 does not.
            if (!detail::sameStored(now, original[size_t(k)], kind) && !detail::sameStored(now, buf[size_t(k)], kind))
                conflicts << cols[size_t(k)].name;
            expected[size_t(k)] = now;
        }
        if (!conflicts.isEmpty())
            throw ConflictError(conflicts);
        // A second failure with no conflicting column names every column written.
        if (attempt > 0)
            throw ConflictError(all);
    }
}

// The row as written, from the edit buffer into the rows held (its record is
// begun; the caller appends or replaces it).
void DataSet::Private::storeEditedRow()
{
    store.begin();
    for (int k = 0; k < stored; ++k) {
        const QVariant& v = buf[size_t(k)];
        if (!v.isValid() || v.isNull()) {
            store.putNull();
            continue;
        }
        // Int and LongLong become Int cells, Double stays Double, bytes become a Blob, and every
        // other type is stored as the UTF-8 of its toString().
        switch (v.userType()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            store.putInt(v.toLongLong());
            break;
        case QMetaType::Double:
            store.putDouble(v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            store.putBytes(RowStore::Blob, b.constData(), uint32_t(b.size()));
            break;
        }
        default: {
            const QByteArray u = v.toString().toUtf8();
            store.putBytes(RowStore::Text, u.constData(), uint32_t(u.size()));
        }
        }
    }
}

// Whether stored row a comes before b in the data set's order.
bool DataSet::Private::sortsBefore(int a, int b) const
{
    // Equal keys give false, so upper_bound places a written row after rows with equal keys.
    for (auto [col, desc] : sortKeys) {
        const int cmp = compareCells(store.cell(a, col), store.cell(b, col), cols[size_t(col)].kind);
        if (cmp != 0)
            return desc ? cmp > 0 : cmp < 0;
    }
    return false;
}

// A written row takes its place in the order and the visible rows (at the end
// when unsorted) and becomes the current one.
void DataSet::Private::placeWrittenRow(int r, bool inserting)
{
    auto less = [this](int a, int b) { return sortsBefore(a, b); };
    if (!inserting) {
        // An updated row first leaves its old places in order and in view; cur must point at it in
        // view.
        order.erase(std::find(order.begin(), order.end(), r));
        view.erase(view.begin() + cur);
    }
    if (sortKeys.empty()) {
        order.push_back(r);
        view.push_back(r);
        cur = int(view.size()) - 1;
    } else {
        // upper_bound requires order and view sorted by sortKeys. The row joins view directly,
        // without the filter being evaluated.
        order.insert(std::upper_bound(order.begin(), order.end(), r, less), r);
        auto it = view.insert(std::upper_bound(view.begin(), view.end(), r, less), r);
        cur = int(it - view.begin());
    }
}

void DataSet::post()
{
    checkOpen(*this, d->open);
    // Outside editing or inserting there is nothing to post.
    if (d->state != State::Edit && d->state != State::Insert)
        return;
    const bool inserting = d->state == State::Insert;
    // Ranges are checked before anything is written.
    d->checkFits();
    const int row = inserting ? -1 : d->storeRow();
    std::vector<QVariant> original; // the row as read, in storage form
    if (!inserting) {
        std::vector<RowStore::Cell> cells;
        d->store.cells(row, d->stored, cells);
        original.reserve(size_t(d->stored));
        for (int k = 0; k < d->stored; ++k)
            original.push_back(cellStorage(cells[size_t(k)]));
    }
    QByteArray key;
    const std::vector<int> columns = d->columnsToWrite(inserting, original, key);
    // An update in which nothing differs returns to browsing without a write.
    if (!inserting && columns.empty()) {
        d->state = State::Browse;
        emit afterPost();
        return;
    }

    Connection::Private* c = d->conn.d;
    int64_t rowid = 0;
    // The server path writes and checks the row itself and returns the row's key and the new
    // auto-number.
    if (c->pg) {
        // A database server writes and checks the row through its own statements (ConnectionPg.cpp).
        Connection::Private::ServerWrite w;
        w.table = d->baseTable;
        w.inserting = inserting;
        w.rowid = inserting ? 0 : d->rowids[size_t(row)];
        for (int k : columns) {
            w.columns << d->cols[size_t(k)].origin;
            w.names << d->cols[size_t(k)].name;
            w.kinds.push_back(d->cols[size_t(k)].kind);
            w.values.push_back(d->buf[size_t(k)]);
            if (!inserting)
                w.expected.push_back(original[size_t(k)]);
        }
        qint64 serverAuto = 0;
        c->serverWrite(w, &rowid, &serverAuto);
        if (inserting)
            c->lastId = serverAuto;
    } else {
        // The statement text comes from the cache by key; on an insert, the rowid of the new row
        // also becomes the connection's lastId.
        d->writeToFile(d->fileWriteSql(key, inserting, columns), inserting, row, columns, original);
        if (inserting)
            c->lastId = rowid = sqlite3_last_insert_rowid(c->h);
    }
    // The new auto-number goes into the buffer so the stored row shows it.
    if (inserting)
        for (int k = 0; k < d->stored; ++k)
            if (d->cols[size_t(k)].autoNumber)
                d->buf[size_t(k)] = qlonglong(c->lastId);

    // The record is begun here and finished by endAppend or endReplace below.
    d->storeEditedRow();
    d->state = State::Browse;
    d->buf.clear();
    d->changed.clear();
    // An insert adds a store record and its rowid, places the row and makes it current, all as one
    // reset.
    if (inserting) {
        ResetGuard guard(this);
        const int r = d->store.endAppend();
        d->rowids.push_back(rowid);
        d->placeWrittenRow(r, true);
        d->eof = d->bof = false;
    } else {
        d->store.endReplace(row);
        // Unsorted, an updated row stays in place and only that row is signalled; sorted, it may
        // move, so the whole set is reset.
        if (d->sortKeys.empty()) {
            emit rowChanged(d->cur);
        } else {
            ResetGuard guard(this);
            d->placeWrittenRow(row, false);
        }
    }
    emit afterPost();
    // An insert moves the cursor to the new row.
    if (inserting)
        emit afterScroll();
}

void DataSet::cancel()
{
    if (d->state != State::Edit && d->state != State::Insert)
        return;
    // Nothing was written yet, so dropping the buffer is the whole undo.
    const bool wasEdit = d->state == State::Edit;
    d->state = State::Browse;
    d->buf.clear();
    d->changed.clear();
    // The row is signalled so views show the stored values again instead of the edits.
    if (wasEdit && d->cur >= 0)
        emit rowChanged(d->cur);
    emit afterCancel();
}

void DataSet::remove()
{
    checkOpen(*this, d->open);
    // Removing the row being inserted only cancels the insert.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (!d->updatable)
        throw DbError(QStringLiteral("Este conjunto de dados é somente leitura."));
    const int row = d->storeRow();
    if (row < 0)
        throw DbError(QStringLiteral("Não há registro atual para excluir."));
    Connection::Private* c = d->conn.d;
    QString q = d->baseTable;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (c->pg) {
        c->serverDelete(d->baseTable, d->rowids[size_t(row)]);
    } else {
        detail::Statement st = c->prepare(QStringLiteral("DELETE FROM \"%1\" WHERE rowid=?").arg(q));
        sqlite3_bind_int64(st.get(), 1, d->rowids[size_t(row)]);
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE)
            c->fail(rc);
        // Zero changes means no row had this rowid, so another copy has deleted it.
        if (sqlite3_changes(c->h) == 0)
            throw DbError(
                QStringLiteral("O registro não foi encontrado para ser excluído; outro usuário pode tê-lo excluído."));
    }
    {
        ResetGuard guard(this);
        d->state = State::Browse;
        d->buf.clear();
        d->changed.clear();
        // The record stays in the store; INT64_MIN marks it deleted, so sortRows leaves it out.
        d->rowids[size_t(row)] = INT64_MIN;
        d->order.erase(std::find(d->order.begin(), d->order.end(), row));
        d->view.erase(d->view.begin() + d->cur);
        // Removing the last visible row makes the previous one current: with 3 rows and cur 2, cur
        // becomes 1. With no rows left it becomes -1.
        if (d->cur >= int(d->view.size()))
            d->cur = int(d->view.size()) - 1;
        d->eof = d->view.empty() || d->eof;
        d->bof = d->view.empty() || d->bof;
    }
    emit afterDelete();
    emit afterScroll();
}

DataSet::State DataSet::state() const
{
    return d->state;
}

// ---------------------------------------------------------------- locate, filter, sort

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    checkOpen(*this, d->open);
    // Field names are separated by ';', as in "Nome;Cidade", and their count must equal the number
    // of values.
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(QStringLiteral("Localizar: %1 campos e %2 valores.").arg(names.size()).arg(values.size()));
    std::vector<int> cols;
    std::vector<jet::Value> wanted;
    for (int i = 0; i < names.size(); ++i) {
        cols.push_back(d->column(names[i].trimmed()));
        wanted.push_back(variantValue(values[i]));
    }
    // Names and values are resolved before posting, so an unknown field throws while any edit is
    // still pending.
    if (d->state != State::Browse)
        post();
    for (size_t pos = 0; pos < d->view.size(); ++pos) {
        const int r = d->view[pos];
        bool all = true;
        for (size_t k = 0; k < cols.size() && all; ++k) {
            const Col& col = d->cols[size_t(cols[k])];
            jet::Value have;
            // A calculated field is computed for this row by peeking at its position.
            if (col.calc >= 0) {
                const int saved = d->peek;
                d->peek = int(pos);
                have = variantValue(d->calcs[size_t(col.calc)].second(*this));
                d->peek = saved;
            } else {
                have = cellValue(d->store.cell(r, cols[k]), col.kind);
            }
            const jet::Value& w = wanted[k];
            // A NULL matches only a NULL.
            if (w.isNull() || have.isNull()) {
                all = w.isNull() && have.isNull();
                continue;
            }
            // Text against text honours the options: partialKey tests a prefix, and
            // caseInsensitive compares folded text.
            if (w.type == jet::Value::Text && (have.type == jet::Value::Text)) {
                if (options.partialKey) {
                    all = options.caseInsensitive ? textfold::fold(have.s).startsWith(textfold::fold(w.s))
                                                  : have.s.startsWith(w.s);
                } else {
                    all = options.caseInsensitive ? textfold::compare(have.s, w.s) == 0 : have.s == w.s;
                }
                continue;
            }
            bool ok = false;
            // Other pairs use compareValues, and values it cannot compare (ok false) do not match.
            all = jet::compareValues(have, w, &ok) == 0 && ok;
        }
        // The first match in view order becomes current. Without a match the cursor stays put and
        // nothing is emitted.
        if (all) {
            d->cur = int(pos);
            d->eof = d->bof = false;
            emit afterScroll();
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(const QString& expression)
{
    jet::Filter f;
    try {
        f = jet::Filter::parse(expression);
        // While open, names bind to stored columns only, and a calculated field gives -1. While
        // closed, the text is only parsed, and open() binds it.
        if (d->open)
            f.bind([this](const QString& name) {
                auto it = d->index.constFind(foldedName(name));
                return it == d->index.cend() || d->cols[size_t(it.value())].calc >= 0 ? -1 : it.value();
            });
    } catch (const jet::SyntaxError& e) {
        // A syntax error becomes a DbError before anything is changed.
        throw DbError(e.text());
    }
    if (d->open && d->state != State::Browse)
        post();
    d->filterText = expression;
    d->filter = std::move(f);
    // view is rebuilt only while filtering is on; otherwise the new text waits for
    // setFiltered(true).
    if (d->open && d->filtered) {
        {
            ResetGuard guard(this);
            d->rebuildView();
        }
        emit afterScroll();
    }
}

QString DataSet::filter() const
{
    return d->filterText;
}

void DataSet::setFiltered(bool on)
{
    if (d->filtered == on)
        return;
    // The text is parsed again against the current columns, so a filter kept from another
    // statement fails here instead of failing silently.
    if (on && d->open && !d->filterText.isEmpty()) {
        try {
            jet::Filter f = jet::Filter::parse(d->filterText);
            f.bind([this](const QString& name) {
                auto it = d->index.constFind(foldedName(name));
                return it == d->index.cend() || d->cols[size_t(it.value())].calc >= 0 ? -1 : it.value();
            });
            d->filter = std::move(f);
        } catch (const jet::SyntaxError& e) {
            throw DbError(e.text());
        }
    }
    // Any pending edit is posted before the rows the cursor can reach change.
    if (d->open && d->state != State::Browse)
        post();
    d->filtered = on;
    if (d->open) {
        {
            ResetGuard guard(this);
            d->rebuildView();
        }
        emit afterScroll();
    }
}

bool DataSet::filtered() const
{
    return d->filtered;
}

std::vector<std::pair<int, bool>> DataSet::Private::parseSort(const QString& columns) const
{
    std::vector<std::pair<int, bool>> keys;
    // Keys are separated by commas, each optionally followed by ASC or DESC: "Nome DESC, [Data]"
    // sorts by Nome descending, then Data ascending.
    const QStringList parts = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        bool desc = false;
        if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            desc = true;
            part.chop(5);
        } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            part.chop(4);
        }
        part = part.trimmed();
        // Surrounding brackets are removed; column() throws for unknown names, and a calculated
        // field is refused.
        if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
            part = part.mid(1, part.size() - 2);
        const int c = column(part);
        if (cols[size_t(c)].calc >= 0)
            throw DbError(QStringLiteral("Não é possível ordenar pelo campo calculado %1.").arg(part));
        keys.emplace_back(c, desc);
    }
    return keys;
}

void DataSet::Private::sortRows()
{
    // Natural order first, then a stable sort on the keys read once.
    std::vector<int> live;
    live.reserve(rowids.size());
    for (size_t r = 0; r < rowids.size(); ++r)
        if (rowids[r] != INT64_MIN)
            live.push_back(int(r));
    if (!sortKeys.empty()) {
        const size_t nk = sortKeys.size();
        // A flat table of the key cells, indexed by row*nk + key and sized for every row, so slots
        // of deleted rows stay unused.
        std::vector<RowStore::Cell> cells(rowids.size() * nk);
        for (int r : live)
            for (size_t k = 0; k < nk; ++k)
                cells[size_t(r) * nk + k] = store.cell(r, sortKeys[k].first);
        // A stable sort, so rows with equal keys keep natural order.
        std::stable_sort(live.begin(), live.end(), [&](int a, int b) {
            for (size_t k = 0; k < nk; ++k) {
                const int cmp = compareCells(
                    cells[size_t(a) * nk + k], cells[size_t(b) * nk + k], cols[size_t(sortKeys[k].first)].kind);
                if (cmp != 0)
                    return sortKeys[k].second ? cmp > 0 : cmp < 0;
            }
            return false;
        });
    }
    order = std::move(live);
}

void DataSet::setSort(const QString& columns)
{
    std::vector<std::pair<int, bool>> keys;
    // Parsed before anything is stored, so a bad sort throws and leaves the old one in place.
    // While closed, only the text is kept, and open() parses it.
    if (d->open)
        keys = d->parseSort(columns);
    if (d->open && d->state != State::Browse)
        post();
    d->sortText = columns;
    d->sortKeys = keys;
    if (!d->open)
        return;
    {
        ResetGuard guard(this);
        // Sorting first and then rebuilding view, which keeps the current row current.
        d->sortRows();
        d->rebuildView();
    }
    emit afterScroll();
}

QString DataSet::sort() const
{
    return d->sortText;
}

void DataSet::addCalculatedField(const QString& name, std::function<QVariant(const DataSet&)> compute)
{
    // Always registered for later openings; while open, the field is also appended as a column.
    d->calcs.emplace_back(name, std::move(compute));
    if (d->open) {
        ResetGuard guard(this);
        Col col;
        col.name = name;
        col.calc = int(d->calcs.size()) - 1;
        d->cols.push_back(col);
        // Here the name is inserted even if it is already taken, so it takes over that name in
        // both lookups.
        d->index.insert(foldedName(name), int(d->cols.size()) - 1);
        d->exact.insert(name, int(d->cols.size()) - 1);
        d->forgetNames();
    }
}

} // namespace data
