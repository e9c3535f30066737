/*
 * Opens an agenda database and runs Jet-dialect SQL against it. The target is either a file run by
 * SQLite or a server address handed to pg::Engine. A file is checked before the engine touches it,
 * and refused if it is foreign, cut short, newer than this program or damaged. Each statement is
 * translated (cached by its text), prepared, bound by parameter name and stepped, and its values
 * are converted by column kind. Private keeps a schema cache keyed by folded names; it is rebuilt
 * when the engine's schema cookie changes, and DDL, column rebuilds and rollbacks force a rebuild
 * by setting the cookie to -1. Transactions nest as BEGIN IMMEDIATE followed by numbered
 * savepoints, counted in txDepth.
 */
#include "Connection.h"

#include "ConnectionPrivate.h"
#include "Damage.h"
#include "FileSystems.h"
#include "SplitDefinitions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <sqlite3.h>

namespace data {

namespace {

// The marker of files made by this program ("TARV").
constexpr int kApplicationId = 0x54415256;
// The newest file version this program reads.
constexpr int kNewestVersion = 35;

// Every key of the schema cache goes through this one fold, so a lookup matches any spelling that
// folds alike; lookups must fold with the same function.
QString folded(const QString& s)
{
    return textfold::fold(s);
}

// A file shorter than its header says was cut (a copy or a disk that
// stopped half-way): the engine would read the missing pages as zeros.
// Only when the header's page count is valid (bytes 92..95 equal the change
// counter at 24..27, as every writer since 2010 leaves them).
bool truncatedFile(const QByteArray& head, qint64 fileSize)
{
    // Reads `bytes` bytes big-endian starting at `at`. The caller has already made sure head holds
    // the full 100-byte header.
    auto be = [&](int at, int bytes) {
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | quint8(head[at + i]);
        return v;
    };
    // The header stores a 65536-byte page as 1 because that size does not fit in two bytes; bytes
    // 0x10 0x00 give 4096.
    const quint32 pageSize = be(16, 2) == 1 ? 65536 : be(16, 2);
    const quint32 pages = be(28, 4);
    // With no page count, or with counters that disagree, the count cannot be trusted, so the file
    // is not called cut rather than refusing a file that may be good.
    if (pages == 0 || be(92, 4) != be(24, 4))
        return false;
    // The product is taken in 64 bits. Example: 4096-byte pages × 250 pages need 1,024,000 bytes,
    // so a file of 1,000,000 bytes is reported as cut.
    return fileSize < qint64(pageSize) * qint64(pages);
}

} // namespace

// Server connections keep their schema elsewhere. This method is const so that const lookups such
// as tableInfo can fill the cache, hence the const_cast.
void Connection::Private::ensureSchema() const
{
    if (pg)
        return ensureServerSchema();
    auto* self = const_cast<Private*>(this);
    // Our own schema changes reset the cookie; another copy's (only the
    // upgrade makes any) are noticed within a second. Reading the cookie
    // takes a file lock, which would double the cost of a small query.
    if (schema.cookie >= 0 && schemaChecked.isValid() && schemaChecked.elapsed() < 1000)
        return;
    // The timer restarts before the read, so the next second's calls skip the check even if this
    // read stops with an error.
    schemaChecked.start();
    int cookie = 0;
    {
        detail::Statement st = self->prepare(QStringLiteral("PRAGMA schema_version"));
        const int rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW)
            fail(rc);
        cookie = sqlite3_column_int(st.get(), 0);
    }
    // Same cookie: the cache stays as it is, and only the check time has moved.
    if (cookie == schema.cookie)
        return;
    // The new cache is built apart and moved into place only at the end, once every table has been
    // read.
    SchemaCache fresh;
    fresh.cookie = cookie;
    {
        detail::Statement st = self->prepare(
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"),
            false);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            fresh.order << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        if (rc != SQLITE_DONE)
            fail(rc);
    }
    for (const QString& table : std::as_const(fresh.order)) {
        TableInfo info;
        info.name = table;
        QString quoted = table;
        // Embedded double quotes are doubled so a table name containing one still forms a valid
        // quoted identifier.
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        detail::Statement st = self->prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted), false);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            ColumnInfo c;
            // table_info columns: 1 name, 2 declared type, 3 notnull flag, 5 position in the
            // primary key (0 when not in it).
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
            c.declType = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)));
            c.notNull = sqlite3_column_int(st.get(), 3) != 0;
            c.primaryKey = sqlite3_column_int(st.get(), 5) != 0;
            c.kind = kindFromDeclType(c.declType, &c.size);
            // Only a key column declared exactly "INTEGER" (any case) counts as auto-number; "INT"
            // or "LONG" does not. If several columns qualify, autoNumberColumn keeps the last one.
            if (c.primaryKey && c.declType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                c.autoNumber = true;
                info.autoNumberColumn = c.name;
            }
            // The money set holds folded column names from every table, so a money check needs
            // only the column's name.
            if (c.kind == ColumnKind::Money)
                fresh.money.insert(folded(c.name));
            // Tables and columns share this one folded-to-spelled map; a later entry with the same
            // folded name replaces an earlier one.
            fresh.names.insert(folded(c.name), c.name);
            info.columns << c;
        }
        if (rc != SQLITE_DONE)
            fail(rc);
        fresh.names.insert(folded(table), table);
        fresh.tables.insert(folded(table), info);
    }
    schema.cookie = fresh.cookie;
    schema.tables = std::move(fresh.tables);
    schema.order = std::move(fresh.order);
    schema.names = std::move(fresh.names);
    schema.money = std::move(fresh.money);
}

// Every parameter of the statement must be named and must have a value in params; params that the
// statement does not use are ignored.
void Connection::Private::bindParams(sqlite3_stmt* st, const jet::Translation& tr, const Params& params) const
{
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        // raw starts with the parameter's prefix character, which raw + 1 skips.
        const char* raw = sqlite3_bind_parameter_name(st, i);
        if (!raw)
            throw DbError(QStringLiteral("Parâmetros \"?\" sem nome não são aceitos; use \":NOME\"."));
        // Names are compared without regard to case, with or without the colon;
        // the translation writes them in ASCII.
        const QLatin1StringView name(raw + 1);
        auto it = params.cbegin();
        for (; it != params.cend(); ++it) {
            QStringView key = it.key();
            // A key written ":DATA" or "data" both match the parameter :DATA.
            if (key.startsWith(QLatin1Char(':')))
                key = key.mid(1);
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                break;
        }
        // A missing value throws before anything is stepped, so no statement runs with a parameter
        // left unbound.
        if (it == params.cend())
            throw DbError(QStringLiteral("O parâmetro :%1 não recebeu valor.").arg(QString::fromUtf8(raw + 1)));
        // The translation lists money parameters in upper case. Listed ones are bound as Money,
        // which the schema stores as integer ten-thousandths; all others keep the type of their
        // value.
        const bool money = !tr.moneyParams.isEmpty() && tr.moneyParams.contains(QString(name).toUpper());
        detail::bindValue(st, i, it.value(), money ? ColumnKind::Money : ColumnKind::Unknown);
    }
}

namespace {

// Returns the name a column definition starts with. A name quoted with ", [ or ` runs to its
// closing mark, otherwise the name runs to the first space. "[Valor Total] currency" gives "Valor
// Total"; "NOME text(50)" gives "NOME".
QString firstName(const QString& def)
{
    if (def.isEmpty())
        return {};
    const QChar q = def.at(0);
    if (q == QLatin1Char('"') || q == QLatin1Char('[') || q == QLatin1Char('`')) {
        const QChar close = q == QLatin1Char('[') ? QLatin1Char(']') : q;
        const qsizetype end = def.indexOf(close, 1);
        return def.mid(1, end - 1);
    }
    qsizetype i = 0;
    while (i < def.size() && !def.at(i).isSpace())
        ++i;
    return def.left(i);
}

// Example: a"b becomes "a""b".
QString quoteIdent(const QString& n)
{
    QString q = n;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// The engine cannot change a column's type in place: the table is rebuilt
// with the new definition, every row copied, the indexes and the next
// auto-number kept. All of it or nothing, inside a savepoint.
void Connection::Private::alterColumn(const jet::Translation& tr)
{
    // The cache is refreshed first so that info describes the table as it stands now.
    ensureSchema();
    const TableInfo* info = schema.tables.contains(folded(tr.table)) ? &schema.tables[folded(tr.table)] : nullptr;
    if (!info)
        throw DbError(QStringLiteral("A tabela %1 não existe.").arg(tr.table));
    const QString table = info->name;
    if (info->indexOf(tr.columnName) < 0)
        throw DbError(QStringLiteral("A coluna %1 não existe na tabela %2.").arg(tr.columnName, table));

    QString createSql;
    QStringList indexSql;
    {
        // Gathers the table's CREATE statement and its indexes. Indexes the engine makes for
        // UNIQUE or PRIMARY KEY constraints have no sql, so they are not copied; the engine
        // recreates them from the new definition.
        detail::Statement st = prepare(
            QStringLiteral("SELECT type, sql FROM sqlite_master WHERE tbl_name=?1 AND sql IS NOT NULL"), false);
        const QByteArray u = table.toUtf8();
        sqlite3_bind_text(st.get(), 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
            if (type == QLatin1String("table"))
                createSql = sql;
            else if (type == QLatin1String("index"))
                indexSql << sql;
        }
        if (rc != SQLITE_DONE)
            fail(rc);
    }
    // The column list lies between the first "(" and the last ")": "CREATE TABLE t (A text(10), B
    // long)" gives "A text(10), B long".
    const qsizetype open = createSql.indexOf(QLatin1Char('('));
    const qsizetype close = createSql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        throw DbError(QStringLiteral("Definição da tabela %1 ilegível.").arg(table));
    QStringList defs = detail::splitDefinitions(createSql.mid(open + 1, close - open - 1), detail::NameQuotes::File);
    bool replaced = false;
    for (QString& def : defs) {
        // Only the first definition whose leading name folds equal to the column is replaced;
        // every other definition stays as it was, in the same order.
        if (textfold::compare(firstName(def), tr.columnName) == 0) {
            // Keep the column's spelling as it was.
            QString newDef = tr.columnDef;
            const QString oldName = info->columns[info->indexOf(tr.columnName)].name;
            // The translation quotes the column as the statement spelled it. Swapping in the
            // stored spelling means ALTER ... "valor" keeps the column named "VALOR".
            newDef.replace(quoteIdent(tr.columnName), quoteIdent(oldName));
            def = newDef;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        throw DbError(
            QStringLiteral("A coluna %1 não foi encontrada na definição da tabela %2.").arg(tr.columnName, table));

    const QString temp = QStringLiteral("__jet_alter_") + table;
    // -1 means the table has no counter row, so no counter is restored afterwards.
    qint64 seq = -1;
    {
        detail::Statement st
            = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE name='sqlite_sequence'"), false);
        // sqlite_sequence exists only once some AUTOINCREMENT table was made; querying it
        // otherwise would fail.
        if (sqlite3_step(st.get()) == SQLITE_ROW) {
            detail::Statement s2 = prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1"), false);
            const QByteArray u = table.toUtf8();
            sqlite3_bind_text(s2.get(), 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s2.get()) == SQLITE_ROW)
                seq = sqlite3_column_int64(s2.get(), 0);
        }
    }
    clearCache();
    // A savepoint works both inside and outside an outer transaction, and undoing it touches only
    // the rebuild.
    exec("SAVEPOINT jet_alter_column");
    try {
        auto run = [&](const QString& sql) {
            const QByteArray u = sql.toUtf8();
            exec(u.constData());
        };
        run(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(temp), defs.join(QStringLiteral(", "))));
        // SELECT * copies by position, which holds because the new definition keeps every column
        // in its place.
        run(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoteIdent(temp), quoteIdent(table)));
        run(QStringLiteral("DROP TABLE %1").arg(quoteIdent(table)));
        // Dropping the old table removed its indexes, so they are recreated from their saved SQL
        // after the rename.
        run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdent(temp), quoteIdent(table)));
        for (const QString& idx : std::as_const(indexSql))
            run(idx);
        // max keeps the counter from going back. Example: the old counter stood at 120 but the
        // highest kept row is 95; the copy leaves 95, and 120 is put back so numbers 96..120 are
        // not issued again.
        if (seq >= 0)
            run(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq,%1) WHERE name=%2")
                    .arg(seq)
                    .arg(QLatin1Char('\'') + QString(table).replace(QLatin1Char('\''), QLatin1String("''"))
                        + QLatin1Char('\'')));
        exec("RELEASE jet_alter_column");
    } catch (...) {
        // Errors from the rollback itself are ignored, so the exception that is rethrown is the
        // one that stopped the rebuild.
        sqlite3_exec(h, "ROLLBACK TO jet_alter_column; RELEASE jet_alter_column", nullptr, nullptr, nullptr);
        throw;
    }
}

// The message carried by DamagedDatabase, with the path in the platform's separators and the
// engine's or the check's detail at the end.
QString damagedDatabaseText(const QString& path, const QString& detail)
{
    return QStringLiteral("O banco de dados %1 está danificado e não foi aberto; nada foi alterado "
                          "nele. Restaure a cópia de segurança mais recente (menu Opções, "
                          "Manutenção, \"Restaurar (Via Backup)\").\r\rDetalhe: %2")
        .arg(QDir::toNativeSeparators(path), detail);
}

Connection::Connection(const QString& folderOrFile)
    : Connection(folderOrFile, Options {})
{
}

// d is a raw pointer. A constructor that throws never runs the destructor, so every failure path
// below deletes d itself before throwing.
Connection::Connection(const QString& folderOrFile, const Options& options)
    : d(new Private)
{
    d->options = options;
    if (pg::isAddress(folderOrFile)) {
        // A database server instead of a file: see PgEngine.h.
        try {
            const pg::Address address = pg::parseAddress(folderOrFile);
            d->path = address.display();
            d->folder = d->path;
            d->pg = std::make_unique<pg::Engine>(address, options);
            // With createIfMissing the server's support is created; otherwise a server without the
            // agenda tables is refused.
            if (options.createIfMissing)
                d->pg->createSupport();
            else if (!d->pg->hasAgendaTables())
                throw DbError(QStringLiteral("O banco de dados da agenda não foi encontrado no servidor %1: o "
                                             "banco existe, mas não tem as tabelas da agenda. Crie-as com "
                                             "\"agenda-sql --create\" (veja o manual).")
                                  .arg(d->path));
            // Versions count in tenths: 35 shows as "3.5", and 36 as "3.6".
            const int version = fileVersion();
            if (version > kNewestVersion)
                throw DbError(
                    QStringLiteral("O banco de dados %1 é de uma versão mais nova (%2.%3) do que este programa "
                                   "(3.5). Atualize o programa para abri-lo.")
                        .arg(d->path)
                        .arg(version / 10)
                        .arg(version % 10));
        } catch (...) {
            delete d;
            throw;
        }
        return;
    }
    QFileInfo fi(folderOrFile);
    // A folder means the database file inside it. When the exact name is absent, a
    // case-insensitive match is taken, and if several files match, the last one listed wins.
    if (fi.isDir()) {
        QDir dir(fi.absoluteFilePath());
        QString path = dir.filePath(fileName());
        if (!QFileInfo::exists(path)) {
            // The name as another system may have written it ("tv_agenda.mdb").
            const QStringList entries = dir.entryList(QDir::Files);
            for (const QString& e : entries)
                if (e.compare(fileName(), Qt::CaseInsensitive) == 0)
                    path = dir.filePath(e);
        }
        fi = QFileInfo(path);
    }
    d->path = fi.absoluteFilePath();
    d->folder = fi.absolutePath();

    // Checked before existence or opening, so nothing in such a folder is touched.
    if (options.refuseUnsafeFolders) {
        QString where;
        const QString type = fs::unsafeFileSystemOf(d->path, &where);
        if (!type.isEmpty()) {
            delete d;
            throw DbError(fs::unsafeFolderText(where, type));
        }
    }

    const bool exists = fi.exists();
    if (!exists && !options.createIfMissing) {
        delete d;
        throw DbError(QStringLiteral("O banco de dados não foi encontrado: %1")
                          .arg(QDir::toNativeSeparators(fi.absoluteFilePath())));
    }
    if (exists) {
        // Look at the file before the engine touches it, so that a file that
        // is not ours is refused and left as it was.
        QFile f(d->path);
        if (!f.open(QIODevice::ReadOnly)) {
            const QString path = d->path;
            delete d;
            throw DbError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()));
        }
        // The first 100 bytes are the engine's file header, which every check below reads.
        const QByteArray head = f.read(100);
        f.close();
        // Both the magic string and a full header are required; a shorter file cannot be judged.
        if (!head.startsWith(QByteArrayLiteral("SQLite format 3\0")) || head.size() < 100) {
            const QString path = d->path;
            // A Jet or ACE signature at offset 4 gets the conversion message instead of the
            // generic refusal.
            const bool jet = head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")
                || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB");
            delete d;
            if (jet)
                throw DbError(QStringLiteral("O arquivo %1 é um banco de dados do formato antigo (Access/Jet) e "
                                             "precisa ser convertido antes de ser usado.")
                                  .arg(QDir::toNativeSeparators(path)));
            throw DbError(
                QStringLiteral("O arquivo %1 não é um banco de dados da agenda.").arg(QDir::toNativeSeparators(path)));
        }
        // Header bytes 60..63: user_version (big-endian); 68..71: application id.
        auto be32 = [&](int at) {
            return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16)
                | (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
        };
        // Checked before the engine opens the file, because the engine would read the missing
        // pages as zeros instead of failing.
        if (truncatedFile(head, fi.size())) {
            const QString path = d->path;
            delete d;
            throw DamagedDatabase(damagedDatabaseText(path, QStringLiteral("o arquivo está incompleto (cortado).")));
        }
        const int version = int(be32(60));
        const int appId = int(be32(68));
        // 0 means no id was ever set, as in a file made by another tool; any other id that is not
        // ours is refused.
        if (appId != 0 && appId != kApplicationId) {
            const QString path = d->path;
            delete d;
            throw DbError(
                QStringLiteral("O arquivo %1 não é um banco de dados da agenda.").arg(QDir::toNativeSeparators(path)));
        }
        if (version > kNewestVersion) {
            const QString path = d->path;
            delete d;
            throw DbError(
                QStringLiteral("O banco de dados %1 é de uma versão mais nova (%2.%3) do que este programa (3.5). "
                               "Atualize o programa para abri-lo.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(version / 10)
                    .arg(version % 10));
        }
    }

    // Announced before the file is opened, so that a restore that does not
    // see this copy has already taken the file's lock and this copy finds
    // the replaced file when it writes (see Presence.h).
    d->presence = std::make_unique<Presence>(d->path);

    // A unique name per Connection lets several stay registered with QSqlDatabase at once and be
    // removed one by one.
    d->connName = QStringLiteral("tarvo-data-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connName);
    d->db.setDatabaseName(d->path);
    // Setting a busy handler in the engine drops any timeout set before it, so the
    // sqlite3_busy_handler call below takes over this wait.
    d->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs));
    if (!d->db.open()) {
        const QString err = d->db.lastError().text();
        d->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connName);
        delete d;
        throw DbError(QStringLiteral("Não foi possível abrir o banco de dados: %1").arg(err));
    }
    // The driver hands out its handle as a QVariant; it is used only when the type name shows it
    // really is an SQLite handle.
    const QVariant hv = d->db.driver()->handle();
    if (hv.isValid() && qstrcmp(hv.typeName(), "sqlite3*") == 0)
        d->h = *static_cast<sqlite3* const*>(hv.constData());
    if (!d->h) {
        d->db.close();
        d->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connName);
        delete d;
        throw DbError(QStringLiteral("O driver de banco de dados não expõe o SQLite."));
    }
    // Our own wait for another copy's lock instead of the engine's timeout, so a
    // refusal can say how long it really waited.
    sqlite3_busy_handler(d->h, &Connection::Private::busyWait, d);
    detail::registerDialect(d->h);
    try {
        // The first read: fails on a damaged file before anything is written.
        try {
            // The first read that touches the file's pages.
            d->pragmaInt("SELECT count(*) FROM sqlite_master");
        } catch (const DbError&) {
            // The extended code is masked to its primary code, so every CORRUPT variant counts.
            // Only an existing file is reported as damaged; a new file's failure is rethrown as it
            // is.
            const int code = sqlite3_errcode(d->h) & 0xff;
            if (exists && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB))
                throw DamagedDatabase(
                    damagedDatabaseText(d->path, QStringLiteral("a lista de tabelas do arquivo não pôde ser lida.")));
            throw;
        }
        // quick_check(1) reports at most one problem, and returns "ok" when it finds none. Larger
        // files skip the check.
        if (exists && options.checkIntegrity && fi.size() <= kLargestCheckedFile) {
            // A damaged file is refused before anything is written into it.
            detail::Statement st = d->prepare(QStringLiteral("PRAGMA quick_check(1)"), false);
            const int rc = sqlite3_step(st.get());
            const QString result = rc == SQLITE_ROW
                ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)))
                : detail::engineError(d->h, rc, 0);
            if (result != QLatin1String("ok"))
                throw DamagedDatabase(damagedDatabaseText(d->path, result));
        }
        // A new file gets the rollback journal and the program's id; its version is left to
        // setFileVersion.
        if (!exists) {
            d->exec("PRAGMA journal_mode=DELETE");
            d->exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId).toUtf8().constData());
        } else {
            // A file left in WAL mode by another tool goes back to the
            // rollback journal, which network shares need; when another copy
            // holds it open this fails harmlessly and is tried next time.
            detail::Statement st = d->prepare(QStringLiteral("PRAGMA journal_mode"), false);
            if (sqlite3_step(st.get()) == SQLITE_ROW
                && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)), "wal") == 0) {
                // The reading statement is reset first so it is no longer active while the journal
                // mode changes.
                sqlite3_reset(st.get());
                sqlite3_exec(d->h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            }
        }
        // A negative cache size is in KiB: 16384 KiB, or 16 MiB, for this connection.
        d->exec("PRAGMA cache_size=-16384");
        d->exec("PRAGMA temp_store=MEMORY");
    } catch (...) {
        d->clearCache();
        d->db.close();
        d->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(d->connName);
        delete d;
        throw;
    }
}

// An open transaction is rolled back explicitly before the connection is closed.
Connection::~Connection()
{
    d->pg.reset();
    if (d->txDepth > 0 && d->h)
        sqlite3_exec(d->h, "ROLLBACK", nullptr, nullptr, nullptr);
    d->clearCache();
    d->db.close();
    d->db = QSqlDatabase();
    if (!d->connName.isEmpty())
        QSqlDatabase::removeDatabase(d->connName);
    delete d;
}

void Connection::switchTo(const QString& folderOrFile)
{
    switchTo(folderOrFile, d->options);
}

// The new connection is opened fully first, so a failure leaves this one untouched; the old state
// then dies with `other`.
void Connection::switchTo(const QString& folderOrFile, const Options& options)
{
    if (d->txDepth > 0)
        throw DbError(QStringLiteral("O banco de dados não pode ser trocado durante uma transação."));
    Connection other(folderOrFile, options);
    std::swap(d, other.d);
}

QString Connection::filePath() const
{
    return d->path;
}

QString Connection::folder() const
{
    return d->folder;
}

bool Connection::isServerAddress(const QString& text)
{
    return pg::isAddress(text);
}

QSqlDatabase Connection::database() const
{
    if (d->pg)
        return d->pg->database();
    return d->db;
}

sqlite3* Connection::handle() const
{
    return d->h;
}

Connection::Options Connection::options() const
{
    return d->options;
}

jet::Translation Connection::translate(const QString& jetSql) const
{
    // Translations depend on the schema passed in. The cache is capped at 512 entries and emptied
    // whole when it reaches the cap.
    d->checkCaches();
    auto it = d->trCache.constFind(jetSql);
    if (it != d->trCache.cend())
        return it.value();
    try {
        jet::Translation tr = jet::translate(jetSql, &d->schema);
        if (d->trCache.size() >= 512)
            d->trCache.clear();
        d->trCache.insert(jetSql, tr);
        return tr;
    } catch (const jet::SyntaxError& e) {
        throw DbError(e.text());
    }
}

// Returns the rows changed for INSERT, UPDATE and DELETE, and 0 for everything else.
int Connection::execute(const QString& jetSql, const Params& params)
{
    if (d->pg)
        return d->serverExecute(jetSql, params);
    const jet::Translation tr = translate(jetSql);
    // A column type change cannot be run as one statement; it is done as a table rebuild, and then
    // the schema is re-read.
    if (tr.kind == jet::StatementKind::AlterColumn) {
        d->alterColumn(tr);
        d->schema.cookie = -1;
        return 0;
    }
    if (tr.isDdl())
        d->clearCache();
    detail::Statement st = d->prepare(tr.sql, !tr.isDdl());
    d->bindParams(st.get(), tr, params);
    int rc;
    // Any rows the statement returns are stepped through and dropped.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) { }
    if (rc != SQLITE_DONE)
        d->fail(rc);
    if (tr.isDdl()) {
        d->schema.cookie = -1;
        return 0;
    }
    // lastId changes only on INSERT and keeps its old value otherwise.
    if (tr.kind == jet::StatementKind::Insert)
        d->lastId = sqlite3_last_insert_rowid(d->h);
    if (tr.kind == jet::StatementKind::Insert || tr.kind == jet::StatementKind::Update
        || tr.kind == jet::StatementKind::Delete)
        return sqlite3_changes(d->h);
    return 0;
}

// Returns the first column of the first row; with no row or no column it returns an invalid
// QVariant.
QVariant Connection::scalar(const QString& jetSql, const Params& params)
{
    if (d->pg)
        return d->serverScalar(jetSql, params);
    const jet::Translation tr = translate(jetSql);
    detail::Statement st = d->prepare(tr.sql);
    d->bindParams(st.get(), tr, params);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        d->fail(rc);
    if (sqlite3_column_count(st.get()) == 0)
        return {};
    QVariant stored;
    switch (sqlite3_column_type(st.get(), 0)) {
    case SQLITE_INTEGER:
        stored = qlonglong(sqlite3_column_int64(st.get(), 0));
        break;
    case SQLITE_FLOAT:
        stored = sqlite3_column_double(st.get(), 0);
        break;
    case SQLITE_TEXT:
        stored = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)), sqlite3_column_bytes(st.get(), 0));
        break;
    case SQLITE_BLOB:
        stored
            = QByteArray(static_cast<const char*>(sqlite3_column_blob(st.get(), 0)), sqlite3_column_bytes(st.get(), 0));
        break;
    default:
        return {};
    }
    // Expressions have no declared type, so the translation's hint for the upper-cased result name
    // decides the kind that fromStorage converts to.
    ColumnKind kind = kindFromDeclType(QString::fromUtf8(sqlite3_column_decltype(st.get(), 0)));
    if (kind == ColumnKind::Unknown) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st.get(), 0)).toUpper();
        kind = kindFromDeclType(tr.columnTypeHints.value(name));
    }
    return detail::fromStorage(stored, kind);
}

qint64 Connection::lastInsertId() const
{
    return d->lastId;
}

void Connection::beginTrans()
{
    if (d->pg) {
        d->pg->begin();
        d->txDepth = d->pg->depth();
        return;
    }
    // BEGIN IMMEDIATE takes the write lock at the start, so a conflict shows at begin rather than
    // partway through. Nested levels use savepoints named after the depth before the increment:
    // depth 1 opens jet_tx_1.
    if (d->txDepth == 0)
        d->exec("BEGIN IMMEDIATE");
    else
        d->exec(QStringLiteral("SAVEPOINT jet_tx_%1").arg(d->txDepth).toUtf8().constData());
    ++d->txDepth;
}

void Connection::commitTrans()
{
    if (d->pg) {
        try {
            d->pg->commit();
        } catch (...) {
            // The depth is re-read from the server even on failure, so it follows what the server
            // really holds.
            d->txDepth = d->pg->depth();
            throw;
        }
        d->txDepth = d->pg->depth();
        return;
    }
    if (d->txDepth == 0)
        throw DbError(QStringLiteral("Não há transação aberta para confirmar."));
    // Depth 1 commits; depth 2 releases jet_tx_1. The depth drops only after exec succeeds.
    if (d->txDepth == 1)
        d->exec("COMMIT");
    else
        d->exec(QStringLiteral("RELEASE jet_tx_%1").arg(d->txDepth - 1).toUtf8().constData());
    --d->txDepth;
}

void Connection::rollbackTrans()
{
    if (d->pg) {
        try {
            d->pg->rollback();
        } catch (...) {
            d->txDepth = d->pg->depth();
            throw;
        }
        d->txDepth = d->pg->depth();
        // A rollback may undo schema changes, so the cache is re-read.
        d->schema.cookie = -1;
        return;
    }
    if (d->txDepth == 0)
        throw DbError(QStringLiteral("Não há transação aberta para desfazer."));
    if (d->txDepth == 1) {
        // Statements of the data sets are always reset, so this cannot be refused as busy.
        if (sqlite3_get_autocommit(d->h) == 0)
            d->exec("ROLLBACK");
    } else {
        const QByteArray n = QByteArray::number(d->txDepth - 1);
        // ROLLBACK TO keeps the savepoint open; RELEASE then removes it, which matches one level
        // closed.
        d->exec(("ROLLBACK TO jet_tx_" + n + "; RELEASE jet_tx_" + n).constData());
    }
    --d->txDepth;
    d->schema.cookie = -1;
}

bool Connection::inTransaction() const
{
    return d->txDepth > 0;
}

bool Connection::hasTable(const QString& table) const
{
    return tableInfo(table) != nullptr;
}

bool Connection::hasColumn(const QString& table, const QString& column) const
{
    const TableInfo* t = tableInfo(table);
    return t && t->indexOf(column) >= 0;
}

// The pointer leads into the cache and stays valid only until the cache is next rebuilt.
const TableInfo* Connection::tableInfo(const QString& table) const
{
    d->ensureSchema();
    auto it = d->schema.tables.constFind(folded(table));
    return it == d->schema.tables.cend() ? nullptr : &it.value();
}

QStringList Connection::tableNames() const
{
    d->ensureSchema();
    return d->schema.order;
}

bool Connection::isMoneyColumn(const QString& column) const
{
    d->ensureSchema();
    return d->schema.isMoneyColumn(column);
}

// A server keeps the version as the highest row of jet_versao, and 0 when there are none; a file
// keeps it in user_version.
int Connection::fileVersion() const
{
    if (d->pg) {
        if (!d->pg->hasAgendaTables())
            return 0;
        const pg::Result r = d->pg->run(QStringLiteral("SELECT max(versao) FROM jet_versao"));
        return r.rows() && !r.isNull(0, 0) ? r.text(0, 0).toInt() : 0;
    }
    return int(d->pragmaInt("PRAGMA user_version"));
}

void Connection::setFileVersion(int version)
{
    if (d->pg) {
        // The server table is emptied and given a single row holding the version and the program's
        // id.
        d->pg->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS jet_versao (versao integer NOT NULL, aplicacao "
                                   "integer NOT NULL)"));
        d->pg->exec(QStringLiteral("DELETE FROM jet_versao"));
        d->pg->exec(QStringLiteral("INSERT INTO jet_versao VALUES (%1, %2)").arg(version).arg(kApplicationId));
        return;
    }
    d->exec(QStringLiteral("PRAGMA user_version=%1").arg(version).toUtf8().constData());
    d->exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId).toUtf8().constData());
}

} // namespace data

namespace data {

// Returns 0 for an unknown table, a table with no auto-number column, or a counter never used.
qint64 Connection::lastAutoNumber(const QString& table)
{
    const TableInfo* info = tableInfo(table);
    if (!info || info->autoNumberColumn.isEmpty())
        return 0;
    if (d->pg) {
        const pg::Result seq = d->pg->run(QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"),
            { quoteIdent(info->name).toUtf8(), info->autoNumberColumn.toUtf8() });
        if (!seq.rows() || seq.isNull(0, 0))
            return 0;
        const pg::Result r = d->pg->run(
            QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %1").arg(seq.text(0, 0)));
        return r.rows() ? r.text(0, 0).toLongLong() : 0;
    }
    detail::Statement st = d->prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1"), false);
    const QByteArray u = info->name.toUtf8();
    sqlite3_bind_text(st.get(), 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.get()) == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
}

void Connection::setLastAutoNumber(const QString& table, qint64 value)
{
    const TableInfo* info = tableInfo(table);
    if (!info || info->autoNumberColumn.isEmpty())
        return;
    if (d->pg) {
        const pg::Result seq = d->pg->run(QStringLiteral("SELECT pg_get_serial_sequence($1, $2)"),
            { quoteIdent(info->name).toUtf8(), info->autoNumberColumn.toUtf8() });
        if (!seq.rows() || seq.isNull(0, 0))
            return;
        // Value 0 gives setval(seq, 1, false), so the next number is 1; value 50 gives (50, true),
        // so the next number is 51.
        d->pg->run(QStringLiteral("SELECT setval($1::regclass, $2, $3)"),
            { seq.bytes(0, 0), QByteArray::number(std::max<qint64>(value, 1)), QByteArray(value > 0 ? "t" : "f") });
        return;
    }
    const QByteArray u = info->name.toUtf8();
    {
        detail::Statement st = d->prepare(QStringLiteral("UPDATE sqlite_sequence SET seq=?1 WHERE name=?2"), false);
        sqlite3_bind_int64(st.get(), 1, value);
        sqlite3_bind_text(st.get(), 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st.get()) != SQLITE_DONE)
            d->fail(SQLITE_ERROR);
    }
    // No row was updated because the table has no counter row yet, so one is inserted.
    if (sqlite3_changes(d->h) == 0) {
        detail::Statement st
            = d->prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), false);
        sqlite3_bind_text(st.get(), 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st.get(), 2, value);
        if (sqlite3_step(st.get()) != SQLITE_DONE)
            d->fail(SQLITE_ERROR);
    }
}

} // namespace data
