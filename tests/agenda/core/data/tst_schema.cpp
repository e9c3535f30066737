// The schema of both layouts, the upgrade from 3.0 to 3.5, and the refusal
// of files that are not ours.
#include "Fixture.h"
#include "support/TestServer.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Upgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <sqlite3.h>

using data::Connection;
using data::DataSet;
using data::DbError;
using data::Schema;
using data::Upgrade;

namespace {

// Rows of a statement of the server's own SQL (its catalogue), on the
// connection's session, each row's columns joined by spaces.
QStringList serverRows(Connection& c, const QString& sql)
{
    // Runs any statement on the connection's own session, so SET, BEGIN, DROP and ROLLBACK also go
    // through here and return an empty list. A failed statement throws DbError with the driver's
    // text, so a bad catalogue query fails the test instead of comparing empty results.
    QSqlQuery q(c.database());
    if (!q.exec(sql))
        throw DbError(q.lastError().text());
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        // A row ("IND_X", "CREATE INDEX IND_X ...") becomes the single string "IND_X CREATE INDEX
        // IND_X ...".
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// How the engine stores a table's definition (columns, types, checks,
// collations), to tell whether anything of it changed.
QString storedDefinition(Connection& c, const QString& table)
{
    // On the file engine the answer is the CREATE text the engine keeps. On the server it is one
    // line per column: name, formatted type, collation and the xmin of the catalogue row. xmin
    // changes whenever that row is rewritten, so an ALTER that ends at the same type still shows
    // as a change.
    if (!testkit::onServer())
        return c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(table)).toString();
    // The table name is put in double quotes before the regclass cast, so upper-case names resolve
    // exactly as created rather than being folded to lower case.
    return serverRows(c,
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attcollation, a.xmin::text "
                       "FROM pg_attribute a WHERE a.attrelid = '\"%1\"'::regclass AND a.attnum > 0 ORDER BY a.attnum")
            .arg(table))
        .join(QLatin1Char('\n'));
}

// Everything the engine knows about the tables: columns with their types,
// sizes and keys, and the indexes with their columns.
QStringList describe(Connection& c)
{
    QStringList out;
    // Sorting fixes the order of the column lines, so two databases compare line by line whatever
    // order tableNames returns.
    QStringList tables = c.tableNames();
    tables.sort();
    for (const QString& t : tables) {
        const data::TableInfo* info = c.tableInfo(t);
        for (const data::ColumnInfo& col : info->columns)
            out << QStringLiteral("%1.%2 %3 size=%4 kind=%5 pk=%6 auto=%7")
                       .arg(t, col.name, col.declType)
                       .arg(col.size)
                       .arg(int(col.kind))
                       .arg(col.primaryKey)
                       .arg(col.autoNumber);
    }
    // The server part lists indexes, then columns, then constraints from the catalogue, and
    // returns before the file-engine part.
    if (testkit::onServer()) {
        // Each fixture has a schema of its own: definitions without its name.
        for (const QString& ix : serverRows(c,
                 "SELECT indexname, replace(indexdef, quote_ident(schemaname) || '.', '') FROM pg_indexes "
                 "WHERE schemaname = current_schema() ORDER BY indexname"))
            out << "index " + ix;
        // coalesce keeps a row for columns whose collation join finds nothing. Dropped columns are
        // left out, so a column removed by an ALTER doesn't make an upgraded database differ from
        // a fresh one. relkind 'r' limits the list to ordinary tables.
        for (const QString& col : serverRows(c,
                 "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), coalesce(co.collname, ''), "
                 "a.attnotnull, a.attidentity FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                 "JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN pg_collation co ON co.oid = a.attcollation "
                 "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped "
                 "ORDER BY c.relname, a.attnum"))
            out << "column " + col;
        // Ordered by table and then by definition text, so equal sets of constraints give equal
        // lists.
        for (const QString& check : serverRows(c,
                 "SELECT c.relname, pg_get_constraintdef(k.oid) FROM pg_constraint k JOIN pg_class c ON c.oid = "
                 "k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
                 "ORDER BY 1, 2"))
            out << "constraint " + check;
        return out;
    }
    DataSet ix(c);
    // sql IS NOT NULL leaves out the indexes the engine makes for keys and unique constraints,
    // which store no CREATE text. simplified() below collapses line breaks and runs of spaces.
    ix.setSql("SELECT name, tbl_name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name");
    ix.open();
    for (; !ix.eof(); ix.next())
        out << "index " + ix.asString("name") + " " + ix.asString("sql").simplified();
    // Column definitions as the engine stores them (checks and collations).
    DataSet tb(c);
    tb.setSql("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name");
    tb.open();
    for (; !tb.eof(); tb.next()) {
        QString sql = tb.asString("sql").simplified();
        // Evens out spacing that differs between a created and a rebuilt table: "(\n  A INTEGER,\n
        // B TEXT\n)" simplifies to "( A INTEGER, B TEXT )" and then becomes "(A INTEGER,B TEXT)".
        sql.replace("( ", "(").replace(" )", ")").replace(", ", ",");
        out << "table " + tb.asString("name") + " " + sql;
    }
    return out;
}

// SHA-256 of the whole file. The tests compare it before and after an open that must fail, to
// prove not one byte was written.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows, and QFETCH reads
// them in the slot of the same name.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    void damagedFileIsRefusedUntouched();
    void earlierFileIsBroughtCurrent_data();
    void earlierFileIsBroughtCurrent();
    void freshDatabaseHasEveryTable_data();
    void freshDatabaseHasEveryTable();
    void olderLayout();
    void autoNumbersAndKeys();
    void indexesServeTheQueries_data();
    void indexesServeTheQueries();
    void upgradeKeepsEveryRowAndMatchesFresh();
    void upgradeIsSafeToRunAgain();
    void upgradeWithReceberButNoPort();
    void upgradeReportsAFailedStep();
    void createRefusesAnExistingFile();
    void refusesFilesThatAreNotOurs_data();
    void refusesFilesThatAreNotOurs();
    void refusesANewerVersion();
    void buildTimeDatabaseIs35WithTheCalendar();
};

// Each row names a column of a fresh 3.5 database with its expected kind and size. Size is 0 for
// every kind except Text, where it is the column's width.
void TestSchema::freshDatabaseHasEveryTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    using K = data::ColumnKind;
    QTest::newRow("SENHAS.COD_USU") << "SENHAS"
                                    << "COD_USU" << int(K::Byte) << 0;
    QTest::newRow("SENHAS.ALERTA") << "SENHAS"
                                   << "ALERTA" << int(K::Text) << 255;
    QTest::newRow("SENHAS.PERM_REC") << "SENHAS"
                                     << "PERM_REC" << int(K::Bool) << 0;
    QTest::newRow("SENHAS.FALHAS_LOGIN") << "SENHAS"
                                         << "FALHAS_LOGIN" << int(K::Integer) << 0;
    QTest::newRow("SENHAS.ULT_FALHA_LOGIN") << "SENHAS"
                                            << "ULT_FALHA_LOGIN" << int(K::DateTime) << 0;
    QTest::newRow("COMPROMISSO.CODIGO_N") << "COMPROMISSO"
                                          << "CODIGO_N" << int(K::Integer) << 0;
    QTest::newRow("COMPROMISSO.DETALHE") << "COMPROMISSO"
                                         << "DETALHE" << int(K::Memo) << 0;
    QTest::newRow("COMPROMISSO.HORAMAR") << "COMPROMISSO"
                                         << "HORAMAR" << int(K::DateTime) << 0;
    QTest::newRow("FONES.NOMEAG") << "FONES"
                                  << "NOMEAG" << int(K::Text) << 80;
    QTest::newRow("FONES.FONE_PAIS") << "FONES"
                                     << "FONE_PAIS" << int(K::Text) << 50;
    QTest::newRow("FONES.RENDA") << "FONES"
                                 << "RENDA" << int(K::Money) << 0;
    // The accented column name is looked up exactly as written.
    QTest::newRow("ANEXOS.Código") << "ANEXOS"
                                   << "Código" << int(K::Integer) << 0;
    QTest::newRow("FINANCEIRO.DESPESAS") << "FINANCEIRO"
                                         << "DESPESAS" << int(K::Money) << 0;
    QTest::newRow("REG_EMAIL.PORTA") << "REG_EMAIL"
                                     << "PORTA" << int(K::Integer) << 0;
    QTest::newRow("CHAVE_SEGREDOS.VERIFICA") << "CHAVE_SEGREDOS"
                                             << "VERIFICA" << int(K::Text) << 50;
    QTest::newRow("RECEBER.NUMPED_REC") << "RECEBER"
                                        << "NUMPED_REC" << int(K::Text) << 20;
    QTest::newRow("RECEBER.DESCR_REC") << "RECEBER"
                                       << "DESCR_REC" << int(K::Text) << 200;
    QTest::newRow("EMITENTE.E-MAIL_EM") << "EMITENTE"
                                        << "E-MAIL_EM" << int(K::Text) << 100;
    QTest::newRow("ORCAMENTO.DESC_ORC") << "ORCAMENTO"
                                        << "DESC_ORC" << int(K::Float) << 0;
    QTest::newRow("TAREFAS_ATIV.DATA_CUMPRIDO") << "TAREFAS_ATIV"
                                                << "DATA_CUMPRIDO" << int(K::Text) << 20;
    QTest::newRow("BKP.STATUS") << "BKP"
                                << "STATUS" << int(K::Text) << 30;
}

void TestSchema::freshDatabaseHasEveryTable()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, kind);
    QFETCH(int, size);
    // Every row builds its own 3.5 fixture, so these checks repeat for every row: version string
    // "3.5", file version 35 and 28 tables.
    DbFixture f(Schema::Version::V35, false);
    QCOMPARE(Schema::schemaVersion(f.conn()), QString("3.5"));
    QCOMPARE(f.conn().fileVersion(), 35);
    QCOMPARE(f.conn().tableNames().size(), 28);
    const data::TableInfo* t = f.conn().tableInfo(table);
    QVERIFY(t);
    const int i = t->indexOf(column);
    // On failure the message names the column that was not found.
    QVERIFY2(i >= 0, qPrintable(column));
    QCOMPARE(int(t->columns[i].kind), kind);
    QCOMPARE(t->columns[i].size, size);
}

void TestSchema::olderLayout()
{
    // The 3.0 fixture comes with rows: five contacts belong to user 1 or are shared.
    DbFixture f(Schema::Version::V30);
    QCOMPARE(Schema::schemaVersion(f.conn()), QString("3.0"));
    QCOMPARE(f.conn().fileVersion(), 30);
    QVERIFY(!f.conn().hasTable("RECEBER"));
    QVERIFY(!f.conn().hasColumn("REG_EMAIL", "PORTA"));
    QVERIFY(!f.conn().hasColumn("SENHAS", "PERM_REC"));
    // The old layout's FONE_PAIS holds 13 characters, against 50 in 3.5.
    QCOMPARE(f.conn().tableInfo("FONES")->columns[f.conn().tableInfo("FONES")->indexOf("FONE_PAIS")].size, 13);
    // The program works with it, except for what reads the new columns.
    DataSet ds(f.conn());
    ds.setSql("SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'");
    ds.open();
    QCOMPARE(ds.recordCount(), 5);
    ds.edit();
    ds.setValue("FONE_PAIS", "(81) 3333-4444"); // 14 characters
    // 14 characters exceed the width of 13, so post() must throw.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
    // Drops the rejected edit before the next query.
    ds.cancel();
    DataSet r(f.conn());
    r.setSql("SELECT PERM_REC FROM SENHAS");
    // Reading a column that only 3.5 has fails when the query opens, not later.
    QVERIFY_THROWS_EXCEPTION(DbError, r.open());
}

void TestSchema::autoNumbersAndKeys()
{
    DbFixture f(Schema::Version::V35, false);
    const QStringList keyed = { "COMPROMISSO.CODIGO_N", "FONES.AUTOCOD", "ANEXOS.Código", "FINANCEIRO.AUTOCOD_F",
        "SITES.AUTOCOD_S", "CAIXA.SEQ", "RECIBO.AUTOCOD", "EMITENTE.COD_EM", "ITENS.CODITEM", "ORCA_DET.AUTOCOD_IT",
        "FUNCIONARIOS.CODIGO_FUN", "PAGTO_FUNC.AUTCOD_PG", "PAGTO_FUNC_DET.AUTCOD_PGD", "TAREFAS.CODIGO",
        "TAREFAS_ATIV.CODIGO_ATIV", "BKP.COD_BKP", "RECEBER.AUTOCOD_REC" };
    for (const QString& k : keyed) {
        // section() splits at the first dot: "ANEXOS.Código" gives table "ANEXOS" and column
        // "Código".
        const QString table = k.section('.', 0, 0);
        QCOMPARE(f.conn().tableInfo(table)->autoNumberColumn, k.section('.', 1));
    }
    // Numbers are not reused after the last row is deleted.
    f.conn().execute("INSERT INTO ITENS (DESCRICAO) VALUES ('a')");
    f.conn().execute("INSERT INTO ITENS (DESCRICAO) VALUES ('b')");
    // ITENS starts empty in this fixture, so 'a' and 'b' take numbers 1 and 2.
    QCOMPARE(f.conn().lastInsertId(), qint64(2));
    f.conn().execute("DELETE FROM ITENS WHERE CODITEM=2");
    f.conn().execute("INSERT INTO ITENS (DESCRICAO) VALUES ('c')");
    // After row 2 is deleted the next insert gets 3, not 2: the counter keeps its highest value
    // even when the row holding it is gone.
    QCOMPARE(f.conn().lastInsertId(), qint64(3));
}

void TestSchema::indexesServeTheQueries_data()
{
    // Each row pairs a query the program runs with the index its plan must use. Several names
    // joined by "+" must all show in the plan. The literal values only shape the conditions, since
    // the tables are empty.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("index");
    QTest::newRow("minute check") << "SELECT * FROM COMPROMISSO WHERE COD_USU=1 AND DATAMAR='2026-12-13 00:00:00' AND "
                                     "HORAMAR='1899-12-30 10:00:00' AND CUMPRIDO='N'"
                                  << "IND_COMP_USU_ESTADO";
    QTest::newRow("persistence") << "SELECT CODIGO_N FROM COMPROMISSO WHERE CUMPRIDO='N' AND ((DATAMAR<'2026') OR "
                                    "(DATAMAR<='2026' AND HORAMAR<'x')) AND COD_USU=1"
                                 << "IND_COMP_USU_ESTADO";
    QTest::newRow("pending count") << "SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=1"
                                   << "IND_COMP_USU_ESTADO";
    QTest::newRow("day list") << "SELECT * FROM COMPROMISSO WHERE COD_USU=1 AND DATAMAR='2026-12-13 00:00:00' ORDER BY "
                                 "HORAMAR, CODIGO_N"
                              << "IND_COMP_USU_DATA";
    QTest::newRow("month list") << "SELECT * FROM COMPROMISSO WHERE COD_USU=1 AND DATAMAR>='2026-12-01 00:00:00' AND "
                                   "DATAMAR<'2027-01-01 00:00:00' ORDER BY DATAMAR, HORAMAR, "
                                   "CODIGO_N"
                                << "IND_COMP_USU_DATA";
    // Either side of the OR through its own index.
    QTest::newRow("contact list") << "SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'"
                                  << "IND_FONES_CODUSU+IND_FONES_COMPART";
    QTest::newRow("contacts of a user") << "SELECT * FROM FONES WHERE COD_USU=1"
                                        << "IND_FONES_CODUSU";
    QTest::newRow("cash day") << "SELECT * FROM CAIXA WHERE DT_CAIXA='2026-12-13 00:00:00'"
                              << "IND_CAIXA_DATA";
    QTest::newRow("quotation lines") << "SELECT * FROM ORCA_DET WHERE NUMORC_IT=1"
                                     << "IND_ORCADET_NUM";
    QTest::newRow("instalments") << "SELECT * FROM RECEBER WHERE COD_CONTATO=1 AND COD_USU=1 ORDER BY VENC_REC"
                                 << "IND_RECEBER_CONTATO_VENC";
    QTest::newRow("ledger month") << "SELECT * FROM FINANCEIRO WHERE MES='MARÇO' AND ANO='2026' AND COD_USU=1 "
                                     "ORDER BY DATA, CATEGORIA"
                                  << "IND_FIN_USU_MES";
    QTest::newRow("bills due") << "SELECT * FROM FINANCEIRO WHERE COD_USU=1 AND DATA='2026-12-13 00:00:00'"
                               << "IND_FIN_USU_DATA";
}

void TestSchema::indexesServeTheQueries()
{
    QFETCH(QString, sql);
    QFETCH(QString, index);
    // "IND_FONES_CODUSU+IND_FONES_COMPART" gives two names, and each is checked below.
    const QStringList indexes = index.split('+');
    DbFixture f(Schema::Version::V35, false);
    QString detail;
    if (testkit::onServer()) {
        // The empty tables make a full scan cheapest: forbid it to see which index serves.
        serverRows(f.conn(), "SET enable_seqscan = off");
        // The tables were created with quoted upper-case names, which the server would not find if
        // the names were left bare. Every known column name gets double quotes, e.g. COD_USU=1
        // becomes "COD_USU"=1.
        QString server = sql;
        QSet<QString> columns;
        for (const QString& t : f.conn().tableNames())
            for (const data::ColumnInfo& col : f.conn().tableInfo(t)->columns)
                columns.insert(col.name);
        // The set's order is not fixed, and the lookarounds skip a name already next to a quote.
        // That keeps a name from being quoted twice, and whole-word matching leaves DATA inside
        // DATAMAR alone.
        for (const QString& name : std::as_const(columns))
            server.replace(QRegularExpression("(?<!['\"])\\b" + name + "\\b(?!['\"])"), '"' + name + '"');
        for (const QString& t : f.conn().tableNames())
            server.replace(QRegularExpression("\\bfrom " + t + "\\b", QRegularExpression::CaseInsensitiveOption),
                "FROM \"" + t + '"');
        // With the table's other indexes gone (undone below): this one must serve the condition.
        const QString table
            = sql.section(QRegularExpression("\\bfrom\\s+", QRegularExpression::CaseInsensitiveOption), 1)
                  .section(' ', 0, 0);
        // Index drops on the server are transactional, so the ROLLBACK below brings every dropped
        // index back.
        serverRows(f.conn(), "BEGIN");
        // Lists the table's indexes whose upper-cased name is not among the expected ones and that
        // don't back a constraint such as the primary key. Those are dropped, leaving the expected
        // index as the only way into the table.
        for (const QString& other : serverRows(f.conn(),
                 QStringLiteral("SELECT quote_ident(c.relname) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                "WHERE i.indrelid = '\"%1\"'::regclass AND upper(c.relname) <> ALL('{%2}') AND NOT "
                                "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid)")
                     .arg(table, indexes.join(','))))
            serverRows(f.conn(), "DROP INDEX " + other);
        // "Cond:" shows up in Index Cond or Recheck Cond lines, i.e. the index is searched with
        // the condition, not merely walked for order.
        detail = serverRows(f.conn(), "EXPLAIN " + server).join('\n');
        // Restores the indexes and the planner setting before the assertion, because a failed
        // QVERIFY2 returns from the test at once.
        serverRows(f.conn(), "ROLLBACK");
        serverRows(f.conn(), "SET enable_seqscan = on");
        QVERIFY2(detail.contains("Cond:"), qPrintable(server + "\n" + detail));
    } else {
        sqlite3_stmt* st = nullptr;
        const QByteArray q = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
        // Goes to the raw engine handle because EXPLAIN QUERY PLAN rows come back as id, parent,
        // an unused column and detail. Length -1 reads up to the terminating zero byte.
        QCOMPARE(sqlite3_prepare_v2(f.conn().handle(), q.constData(), -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
        sqlite3_finalize(st);
    }
    // Names are matched ignoring case, so a server that reports them in lower case still passes.
    for (const QString& ix : indexes)
        QVERIFY2(detail.contains(ix, Qt::CaseInsensitive), qPrintable(detail));
}

void TestSchema::upgradeKeepsEveryRowAndMatchesFresh()
{
    // Fingerprints every table of a 3.0 database, upgrades it, checks that the fingerprints
    // survive, then checks that its layout reads line for line like a fresh 3.5 one.
    DbFixture old(Schema::Version::V30);
    // A parent's phone of 13 characters, the most the old layout holds.
    old.conn().execute("UPDATE FONES SET FONE_PAIS='(81)3333-4444', FONE_CONJ='1234567890123' WHERE AUTOCOD=1");
    QMap<QString, int> counts;
    QMap<QString, QString> contents;
    for (const QString& t : old.conn().tableNames()) {
        // The engine's counter table is left out of the fingerprint. The counter is checked on its
        // own through lastAutoNumber.
        if (t == "sqlite_sequence")
            continue;
        counts[t] = old.count(t);
        DataSet ds(old.conn());
        ds.setTableName(t);
        ds.open();
        QString all;
        for (; !ds.eof(); ds.next())
            for (const QString& fld : ds.fieldNames())
                all += ds.asString(fld) + "|";
        // A table's fingerprint is every value of every row joined with "|", in the order the data
        // set returns them.
        contents[t] = all;
    }
    // The FONES counter before the upgrade must be the same afterwards, so new contacts don't
    // reuse old numbers after the table is rebuilt.
    const qint64 nextFone = old.conn().lastAutoNumber("FONES");
    QVERIFY(nextFone > 0);

    const Upgrade::Result r = Upgrade::run(old.conn());
    QCOMPARE(r.errorText, QString());
    // Only the done message appears, with no word about RECEBER, since the 3.0 file had no such
    // table.
    QCOMPARE(r.messages, QStringList { Upgrade::doneMessage() });
    QVERIFY(r.changed);
    QCOMPARE(Schema::schemaVersion(old.conn()), QString("3.5"));
    QCOMPARE(old.conn().fileVersion(), 35);

    // Only tables that existed before are compared, so the new RECEBER is not part of this check.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        QCOMPARE(old.count(it.key()), it.value());
        DataSet ds(old.conn());
        ds.setTableName(it.key());
        ds.open();
        QString all;
        for (; !ds.eof(); ds.next())
            for (const QString& fld : ds.fieldNames())
                if (!(it.key() == "SENHAS" && (fld == "PERM_REC" || fld == "FALHAS_LOGIN" || fld == "ULT_FALHA_LOGIN"))
                    && !(it.key() == "REG_EMAIL" && fld == "PORTA") && !(it.key() == "COMPROMISSO" && fld == "UID_ICS"))
                    all += ds.asString(fld) + "|";
        QCOMPARE(all, contents[it.key()]);
    }
    QCOMPARE(old.conn().lastAutoNumber("FONES"), nextFone);
    // The longer columns take 50 characters now.
    old.conn().execute("UPDATE FONES SET FONE_PAIS=:P WHERE AUTOCOD=1", { { "P", QString(50, '9') } });

    DbFixture fresh(Schema::Version::V35, false);
    const QStringList a = describe(old.conn());
    const QStringList b = describe(fresh.conn());
    // Comparing line by line first makes a failure show the first differing line rather than just
    // two sizes.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        QCOMPARE(a[i], b[i]);
    QCOMPARE(a.size(), b.size());
}

void TestSchema::upgradeIsSafeToRunAgain()
{
    DbFixture old(Schema::Version::V30);
    QCOMPARE(Upgrade::run(old.conn()).messages, QStringList { Upgrade::doneMessage() });
    const int fones = old.count("FONES");
    // The second run finds RECEBER and reports only that, changes nothing and adds or removes no
    // contact.
    const Upgrade::Result again = Upgrade::run(old.conn());
    QCOMPARE(again.messages, QStringList { Upgrade::receberOkMessage() });
    QCOMPARE(again.errorText, QString());
    QVERIFY(!again.changed);
    QCOMPARE(old.count("FONES"), fones);
    // An up-to-date database says only that.
    DbFixture fresh;
    QCOMPARE(Upgrade::run(fresh.conn()).messages, QStringList { Upgrade::receberOkMessage() });
}

void TestSchema::upgradeWithReceberButNoPort()
{
    DbFixture old(Schema::Version::V30);
    // Creates RECEBER with the 3.5 statement before the upgrade, so only the other steps are
    // missing.
    old.conn().execute(Schema::receberStatement());
    const Upgrade::Result r = Upgrade::run(old.conn());
    // The list sits in parentheses because the comma inside the braces would otherwise split the
    // macro's arguments. The run reports that RECEBER is fine and still goes on to finish the
    // upgrade.
    QCOMPARE(r.messages, (QStringList { Upgrade::receberOkMessage(), Upgrade::doneMessage() }));
    QCOMPARE(Schema::schemaVersion(old.conn()), QString("3.5"));
}

void TestSchema::upgradeReportsAFailedStep()
{
    DbFixture old(Schema::Version::V30);
    // A database where SENHAS already has the permission: the second
    // statement fails, the first stays applied, the rest are not run.
    old.conn().execute("ALTER TABLE SENHAS ADD COLUMN PERM_REC BIT");
    const Upgrade::Result r = Upgrade::run(old.conn());
    // The error text names the column whose step failed.
    QVERIFY2(r.errorText.contains("PERM_REC"), qPrintable(r.errorText));
    QCOMPARE(r.messages, QStringList {}); // RECEBER was created silently
    QVERIFY(old.conn().hasTable("RECEBER"));
    QVERIFY(old.conn().hasColumn("REG_EMAIL", "PORTA"));
    // RECEBER and PORTA are in place while FONE_PAIS keeps its width of 13: the work done before
    // the failure stays, and the steps after it never run.
    QCOMPARE(old.conn().tableInfo("FONES")->columns[old.conn().tableInfo("FONES")->indexOf("FONE_PAIS")].size, 13);
    // The next run finds PORTA and does not retry the others.
    QCOMPARE(Upgrade::run(old.conn()).messages, QStringList { Upgrade::receberOkMessage() });
}

void TestSchema::createRefusesAnExistingFile()
{
    DbFixture f;
    // The server has no file to hash, so there only the contacts and the layout are compared.
    const QByteArray before = testkit::onServer() ? QByteArray() : hashOf(f.file());
    const int contacts = f.count("FONES");
    QVERIFY(contacts > 0);
    const QStringList tables = describe(f.conn());
    // Creating a database where one already exists must throw. The checks after it show the file's
    // bytes, its contacts and its layout untouched.
    QVERIFY_THROWS_EXCEPTION(DbError, Schema::create(f.folder()));
    if (!testkit::onServer())
        QCOMPARE(hashOf(f.file()), before);
    QCOMPARE(f.count("FONES"), contacts);
    QCOMPARE(describe(f.conn()), tables);
}

void TestSchema::refusesFilesThatAreNotOurs_data()
{
    // Each row is a file's bytes and words the refusal message must contain. An empty string
    // matches any text, so the damaged row only requires that the file is refused.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("words");
    QTest::newRow("text") << QByteArray("isto não é um banco de dados\n") << "não é um banco de dados";
    QTest::newRow("empty") << QByteArray() << "não é um banco de dados";
    QByteArray jet(4096, '\0');
    // A 4096-byte file of zeros with "Standard Jet DB" at offset 4, the marking of an Access/Jet
    // file.
    jet.replace(4, 15, "Standard Jet DB");
    QTest::newRow("old access file") << jet << "Access/Jet";
    QByteArray damaged(4096, '\x5a');
    // The explicit length of 16 keeps the zero byte that ends the engine's header marking; the
    // rest of the file is filler.
    damaged.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    QTest::newRow("damaged") << damaged << "";
}

void TestSchema::refusesFilesThatAreNotOurs()
{
    if (testkit::onServer())
        QSKIP("a file's content: the file engine only");
    QFETCH(QByteArray, content);
    QFETCH(QString, words);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("TV_AGENDA.MDB");
    {
        QFile f(path);
        // The QFile closes at the end of the block, so the bytes are on disk before they are
        // hashed and opened.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray before = hashOf(path);
    try {
        Connection c(dir.path());
        QFAIL("opened");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(words), qPrintable(e.text()));
    }
    // A refused file is neither changed nor joined by any other file, such as a journal beside it.
    QCOMPARE(hashOf(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "TV_AGENDA.MDB" });
    // A missing file is not created.
    QTemporaryDir empty;
    // An empty folder is refused too, and no database file appears in it.
    QVERIFY_THROWS_EXCEPTION(DbError, Connection(empty.path()));
    QVERIFY(QDir(empty.path()).entryList(QDir::Files).isEmpty());
}

void TestSchema::refusesANewerVersion()
{
    if (testkit::onServer()) {
        DbFixture f;
        // On the server the version is stored in the fixture's database, and a new Connection to
        // the same folder must reject it.
        f.conn().setFileVersion(40);
        try {
            Connection c(f.folder());
            QFAIL("opened");
        } catch (const DbError& e) {
            // The stored 40 shows as 4.0 in the message.
            QVERIFY2(e.text().contains("versão mais nova (4.0)"), qPrintable(e.text()));
        }
        // The refusal leaves the stored version as it was.
        QCOMPARE(f.conn().fileVersion(), 40);
        return;
    }
    QTemporaryDir dir;
    Schema::create(dir.path());
    {
        // The connection that wrote the version closes before the file is hashed, so its writes
        // are on disk.
        Connection c(dir.path());
        c.setFileVersion(40);
    }
    const QString path = QDir(dir.path()).filePath("TV_AGENDA.MDB");
    const QByteArray before = hashOf(path);
    try {
        Connection c(dir.path());
        QFAIL("opened");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("versão mais nova (4.0)"), qPrintable(e.text()));
    }
    QCOMPARE(hashOf(path), before);
}

void TestSchema::buildTimeDatabaseIs35WithTheCalendar()
{
    // The folder comes from the environment. Without it the test is skipped.
    const QString folder = qEnvironmentVariable("TARVO_PROGRAM_DIR");
    if (testkit::onServer())
        QSKIP("the file shipped with the program: the file engine only");
    if (folder.isEmpty())
        QSKIP("run through CTest");
    QVERIFY(QFile::exists(QDir(folder).filePath("TV_AGENDA.MDB")));
    QTemporaryDir copy;
    // Works on a copy in a temporary folder, so opening it cannot change the shipped file.
    QVERIFY(QFile::copy(QDir(folder).filePath("TV_AGENDA.MDB"), QDir(copy.path()).filePath("TV_AGENDA.MDB")));
    Connection c(copy.path());
    QCOMPARE(Schema::schemaVersion(c), QString("3.5"));
    // Only the calendar's commemorative dates come filled.
    for (const QString& t : c.tableNames())
        if (t != "sqlite_sequence" && t.compare("DATA_COMEMORA", Qt::CaseInsensitive) != 0)
            QCOMPARE(c.scalar("SELECT COUNT(*) FROM [" + t + "]").toInt(), 0);
    QVERIFY(c.scalar("SELECT COUNT(*) FROM DATA_COMEMORA").toInt() >= 40);
    // The calendar's dates are checked by day and month: 21 April must be Tiradentes.
    QCOMPARE(c.scalar("SELECT DESCRICAO FROM DATA_COMEMORA WHERE day(DATA)=21 AND month(DATA)=4").toString(),
        QString("Tiradentes"));
}

// Generates the test program's main without a GUI. The members defined below are declared in the
// class above, so their place in the file does not matter.
QTEST_GUILESS_MAIN(TestSchema)
void TestSchema::earlierFileIsBroughtCurrent_data()
{
    // Each row narrows one column to its old width, stores a value that fits it, and expects
    // ensureCurrent to restore today's width.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("insert"); // a row kept across the change; :V is the column's value
    QTest::addColumn<QString>("value");
    QTest::newRow("e-mail password") << "REG_EMAIL"
                                     << "SENHA_ID" << 50 << 255
                                     << "INSERT INTO REG_EMAIL (SMTP_ID, SENHA_ID, COD_USU) VALUES ('smtp', :V, 1)"
                                     << "segredo";
    QTest::newRow("site login") << "SITES"
                                << "LOGIN" << 150 << 255 << "INSERT INTO SITES (LOGIN, COD_USU) VALUES (:V, 1)"
                                << "ana.silva";
    // A CNPJ typed with its punctuation no longer loses its last digits.
    QTest::newRow("issuer CNPJ") << "EMITENTE"
                                 << "CNPJ_EM" << 15 << 18
                                 << "INSERT INTO EMITENTE (NOMEFAN_EM, CNPJ_EM) VALUES ('LOJA', :V)"
                                 << "12.345.678/0001";
}

void TestSchema::earlierFileIsBroughtCurrent()
{
    // A 3.5 file written by an earlier build: columns narrower than today's.
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, insert);
    QFETCH(QString, value);
    DbFixture f;
    // Finds the column ignoring case. A missing column gives -1, so the comparisons below fail
    // instead of reading past the list.
    auto width = [&] {
        for (const data::ColumnInfo& c : f.conn().tableInfo(table)->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.size;
        return -1;
    };
    // Recreates the earlier build's narrower column, then stores a row that must survive the
    // widening.
    f.conn().execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 VARCHAR(%3)").arg(table, column).arg(before));
    f.conn().execute(insert, { { QStringLiteral("V"), value } });
    QCOMPARE(width(), before);
    data::Schema::ensureCurrent(f.conn());
    QCOMPARE(width(), after);
    // Exactly one row holds the value after the change: it was kept whole, not cut short or
    // copied.
    QCOMPARE(f.conn()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1=:V").arg(column, table),
                     { { QStringLiteral("V"), value } })
                 .toInt(),
        1);
    // The whole width is accepted now.
    f.conn().execute(
        QStringLiteral("UPDATE %1 SET %2=:V").arg(table, column), { { QStringLiteral("V"), QString(after, u'9') } });
    // Already current: nothing changes.
    const QString current = storedDefinition(f.conn(), table);
    QVERIFY(!current.isEmpty());
    data::Schema::ensureCurrent(f.conn());
    QCOMPARE(storedDefinition(f.conn(), table), current);
}

void TestSchema::damagedFileIsRefusedUntouched()
{
    if (testkit::onServer())
        QSKIP("a damaged file: the file engine only");
    QTemporaryDir dir;
    data::Schema::create(dir.path());
    {
        // The connection closes at the end of the block, so every insert is on disk before the raw
        // bytes are edited.
        data::Connection c(dir.path());
        // 400 contacts with long names make the file span several pages, with FONES rows on the
        // last one.
        for (int i = 0; i < 400; ++i)
            c.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, 1)"),
                { { QStringLiteral("N"), QStringLiteral("CONTATO %1 COM UM NOME COMPRIDO").arg(i) } });
    }
    const QString path = QDir(dir.path()).filePath(data::Connection::fileName());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Assumes pages of 4096 bytes, which gives pages as a whole number of them.
    const qint64 pageSize = 4096;
    const qint64 pages = f.size() / pageSize;
    QVERIFY(pages > 4);
    // The last page holds contacts: scribble over its cell pointers.
    f.seek((pages - 1) * pageSize + 8);
    f.write(QByteArray(64, '\x7f'));
    f.close();
    QFile read(path);
    QVERIFY(read.open(QIODevice::ReadOnly));
    // The whole damaged file is read once the writer is closed, to compare it byte for byte after
    // the refused open.
    const QByteArray before = read.readAll();
    read.close();

    try {
        data::Connection c(dir.path());
        QFAIL("a damaged file was opened");
    } catch (const data::DbError& e) {
        // The message must say the file is damaged and point the user to restoring from a backup.
        QVERIFY2(e.text().contains(QStringLiteral("está danificado")), qPrintable(e.text()));
        QVERIFY(e.text().contains(QStringLiteral("Restaurar (Via Backup)")));
    }
    QVERIFY(read.open(QIODevice::ReadOnly));
    // The failed open changed no byte of the file.
    QCOMPARE(read.readAll(), before);
}

#include "tst_schema.moc"
