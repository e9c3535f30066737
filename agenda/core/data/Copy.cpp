/*
 * Copies an agenda from one connection to another and checks the result, or copies one into a new
 * file. copyAgenda creates the layout's tables on the destination and inserts each source table's
 * rows one at a time, all inside one destination transaction. After each table it reads the
 * destination back and compares the row count and an order-independent hash sum of canonical cell
 * text; any mismatch or error rolls the whole copy back. copyToFile uses SQLite's online backup
 * when the source is a file, and copyAgenda into a newly created file when it is a server,
 * removing that file on failure.
 */
#include "Copy.h"

#include "DataSet.h"
#include "Schema.h"
#include "platform/Money.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace data {

namespace {

QString bracket(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// A value as text that both engines give alike.
QString canonical(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\\N");
    const int t = v.userType();
    if (t == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>().toStorageText();
    switch (t) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

// Count and an order-independent sum of the rows' hashes.
struct Sum
{
    qint64 rows = 0;
    quint64 total = 0;
    // The cells are joined with the 0x1f separator so that ["ab","c"] and ["a","bc"] hash
    // differently. The first 8 bytes of the SHA-256 are read big-endian into a 64-bit number, and
    // the totals add with unsigned wraparound. Since addition does not depend on order, the two
    // engines may return rows in different orders and still give equal sums.
    void add(const QStringList& cells)
    {
        const QByteArray h = QCryptographicHash::hash(cells.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha256);
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | quint8(h[i]);
        total += v;
        ++rows;
    }
    // Zero-padded hexadecimal of the total, always 16 digits, for the report.
    QString text() const { return QString::number(total, 16).rightJustified(16, QLatin1Char('0')); }
};

// Re-reads a table from the connection with the same column list and canonical form that
// copyAgenda used for the source, so the two sums can be compared.
Sum sumOf(Connection& c, const QString& table, const QStringList& columns)
{
    DataSet ds(c);
    QStringList cols;
    for (const QString& col : columns)
        cols << bracket(col);
    ds.setSql(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), bracket(table)));
    ds.open();
    Sum s;
    for (; !ds.eof(); ds.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells << canonical(ds.valueAt(ds.recNo(), i));
        s.add(cells);
    }
    return s;
}

} // namespace

CopyReport copyAgenda(Connection& from, Connection& to, bool replace)
{
    // Without replace, a destination that already has the SENHAS table or a file version above
    // zero is refused before anything is written.
    if (!replace && (to.hasTable(QStringLiteral("SENHAS")) || to.fileVersion() > 0))
        throw DbError(QStringLiteral("O destino %1 já tem uma agenda; a cópia só é feita para um banco vazio.")
                          .arg(to.filePath()));
    // Any schema version text other than "3.5" is treated as V30.
    const Schema::Version version
        = Schema::schemaVersion(from) == QLatin1String("3.5") ? Schema::Version::V35 : Schema::Version::V30;
    CopyReport report;
    // Dropping the old tables, creating the new ones and inserting the rows all share this
    // transaction; the catch below rolls back all of it on any exception and rethrows.
    to.beginTrans();
    try {
        if (replace)
            for (const QString& table : to.tableNames())
                to.execute(QStringLiteral("DROP TABLE ") + bracket(table));
        Schema::createTables(to, version);
        for (const QString& table : from.tableNames()) {
            const TableInfo* src = from.tableInfo(table);
            const TableInfo* dst = to.tableInfo(table);
            // Tables the source cannot describe are skipped.
            if (!src)
                continue;
            if (!dst) {
                // A table the layout does not know (made by hand): copied with its definition.
                throw DbError(QStringLiteral("A tabela %1 não faz parte do banco da agenda e não foi copiada; nada "
                                             "foi copiado.")
                                  .arg(table));
            }
            QStringList columns, marks;
            // Every source column must exist in the destination table. Destination-only columns
            // are left to their defaults, because the INSERT names only the source's columns.
            for (const ColumnInfo& c : src->columns) {
                if (dst->indexOf(c.name) < 0)
                    throw DbError(QStringLiteral("A coluna %1 da tabela %2 não existe no destino; nada foi copiado.")
                                      .arg(c.name, table));
                columns << c.name;
            }
            // Parameters are named P0, P1, … in column order, and the values below are bound under
            // the same names without the colon.
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral(":P%1").arg(i);
            QStringList names;
            for (const QString& c : columns)
                names << bracket(c);
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(bracket(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            DataSet ds(from);
            ds.setSql(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), bracket(table)));
            ds.open();
            Sum source;
            for (; !ds.eof(); ds.next()) {
                Params p;
                QStringList cells;
                for (int i = 0; i < columns.size(); ++i) {
                    const QVariant v = ds.valueAt(ds.recNo(), i);
                    p.insert(QStringLiteral("P%1").arg(i), v);
                    cells << canonical(v);
                }
                to.execute(insert, p);
                source.add(cells);
            }
            // Carries the auto-number counter over, so numbers issued after the copy continue from
            // where the source had reached.
            if (!src->autoNumberColumn.isEmpty())
                to.setLastAutoNumber(table, from.lastAutoNumber(table));
            const Sum copied = sumOf(to, table, columns);
            // Both the count and the hash sum must match. A count that matches with a sum that
            // does not still fails, and the message shows the two counts.
            if (copied.rows != source.rows || copied.total != source.total)
                throw DbError(QStringLiteral("A cópia da tabela %1 não confere (%2 linhas na origem, %3 no destino); "
                                             "nada foi copiado.")
                                  .arg(table)
                                  .arg(source.rows)
                                  .arg(copied.rows));
            report.tables.append({ table, source.rows, source.text() });
        }
        to.commitTrans();
    } catch (...) {
        to.rollbackTrans();
        throw;
    }
    return report;
}

void copyToFile(Connection& from, const QString& file)
{
    if (QFile::exists(file))
        throw DbError(QStringLiteral("O arquivo %1 já existe.").arg(QDir::toNativeSeparators(file)));
    // A connection with no SQLite handle is a server, so it cannot use the page-level backup
    // below.
    if (!from.handle()) {
        // A server: its tables, copied row by row into a new file.
        try {
            Connection::Options o;
            o.createIfMissing = true;
            // The new file may sit in any folder the caller chose.
            o.refuseUnsafeFolders = false;
            Connection to(file, o);
            copyAgenda(from, to);
        } catch (...) {
            // The journal is removed too, so a failed copy leaves neither file behind.
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
            throw;
        }
        return;
    }
    sqlite3* dst = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // The error text is taken before the handle is closed, since it belongs to that handle.
        const QString motivo = QString::fromUtf8(sqlite3_errmsg(dst));
        sqlite3_close(dst);
        QFile::remove(file);
        throw DbError(motivo);
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", from.handle(), "main");
    int rc = SQLITE_ERROR;
    if (b) {
        // Another copy of the program may hold the write lock for a moment.
        for (int attempt = 0; attempt < 50; ++attempt) {
            // A step of -1 copies every page at once. On busy or locked it waits 100 ms and tries
            // again, giving up after 50 tries, about five seconds.
            rc = sqlite3_backup_step(b, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            sqlite3_sleep(100);
        }
        sqlite3_backup_finish(b);
    }
    // Taken after finish, which can report an error through the destination handle. Anything other
    // than DONE removes the partial file.
    const QString motivo = QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_close(dst);
    if (rc != SQLITE_DONE) {
        QFile::remove(file);
        throw DbError(motivo);
    }
}

} // namespace data
