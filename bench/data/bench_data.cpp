// Measures the data component beside the same statements run through the
// plain SQLite C API on the same file in the same run, and prints a table.
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/RegrasCompromisso.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/data/SqliteSupport.h"
#include "bench/data/OfficeDb.h"
#include "bench/data/Panel.h"
#include "bench/data/ServerBench.h"
#include "bench/support/Timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using bench::check;
using bench::exec;
using bench::fillOffice;
using data::DataSet;

namespace {

using bench::interleaved;
using bench::median;
using bench::nowMs;

// Every report goes through this stream, which is flushed after the build line and at the end.
QTextStream out(stdout);

// Best of n runs, in milliseconds.
double best(int n, const std::function<void()>& f)
{
    // Starting at 1e300 lets the first run set the minimum; `repeat` is at least 1, so this value
    // is never returned.
    double b = 1e300;
    for (int i = 0; i < n; ++i) {
        const double t0 = nowMs();
        f();
        b = std::min(b, nowMs() - t0);
    }
    return b;
}

// Runs a statement through the C API reading every column of every row, as
// a program using SQLite directly would; returns the rows and the bytes read.
struct PlainResult
{
    int rows = 0;
    qint64 bytes = 0;
};

// When `bind` is given, it fills the parameters before the first step. Since the statement is
// prepared and finalized within each call, a timed call includes that preparation.
PlainResult plainQuery(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& bind = {})
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db, sql.constData());
    if (bind)
        bind(st);
    PlainResult r;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++r.rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                // Both branches add 8; the comparison only makes the fetched value part of the
                // computation.
                r.bytes += sqlite3_column_int64(st, i) != 0 ? 8 : 8;
                break;
            case SQLITE_FLOAT:
                r.bytes += sqlite3_column_double(st, i) != 0 ? 8 : 8;
                break;
            case SQLITE_TEXT:
                // The text is fetched before its length, so the byte count is that of the UTF-8
                // form.
                sqlite3_column_text(st, i);
                r.bytes += sqlite3_column_bytes(st, i);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(st, i);
                r.bytes += sqlite3_column_bytes(st, i);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    return r;
}

struct Row
{
    QString step;
    double ours;
    double plain;
    QString note;
};

QString fmt(double ms)
{
    if (ms < 1)
        return QString::number(ms * 1000.0, 'f', 0) + " µs";
    return QString::number(ms, 'f', 1) + " ms";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // A tenth of the large office by default (a run under a minute); --full for all of it.
    int users = 20, contacts = 20000, appointments = 200000, repeat = 5, minuteLoops = 1000;
    QString folder;
    // A PostgreSQL server's address: the panel's steps run there too.
    QString server = qEnvironmentVariable("TARVO_BENCH_PG");
    QStringList args = application.arguments();
    // "--full" is removed first so the remaining arguments line up as name/value pairs; it sets
    // ten times the default contacts and appointments.
    if (args.removeAll(QStringLiteral("--full")) > 0) {
        contacts = 200000;
        appointments = 2000000;
    }
    // Reads pairs starting after the program name. An unknown name just skips its value, and a
    // name left without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--users")
            users = args[i + 1].toInt();
        else if (args[i] == "--contacts")
            contacts = args[i + 1].toInt();
        else if (args[i] == "--appointments")
            appointments = args[i + 1].toInt();
        else if (args[i] == "--repeat")
            repeat = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--minute-loops")
            minuteLoops = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--folder")
            folder = args[i + 1];
        else if (args[i] == "--server")
            server = args[i + 1];
    }
    // The temporary folder is used only when no --folder is given, and it is deleted when `tmp`
    // goes out of scope at the end of main.
    QTemporaryDir tmp;
    if (folder.isEmpty())
        folder = tmp.path();
    const QString file = QDir(folder).filePath(data::Connection::fileName());
    // Removes a file left by an earlier run in the same folder before the schema is created.
    QFile::remove(file);

    double t0 = nowMs();
    // The schema comes first because fillOffice only inserts into tables that already exist.
    data::Schema::create(folder);
    fillOffice(file, users, contacts, appointments);
    out << "Database: " << users << " users, " << contacts << " contacts, " << appointments << " appointments, "
        << QString::number(QFileInfo(file).size() / 1048576.0, 'f', 1) << " MB, built in " << fmt(nowMs() - t0) << "\n";
    out.flush();

    data::Connection conn(folder);
    sqlite3* plain = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so the file must already exist, which the steps above
    // ensure.
    check(sqlite3_open_v2(file.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr), plain, "open");
    data::detail::registerDialect(plain); // the collation of the text columns
    exec(plain, "PRAGMA cache_size=-16384");

    std::vector<Row> rows;
    // User 7, or the last user when there are fewer than seven.
    const int user = std::min(7, users);
    const QString listJet = QStringLiteral("SELECT * From FONES WHERE COD_USU=%1 OR COMPART='S'").arg(user);
    // Translating the component's SQL gives the exact statement the plain side runs, so both sides
    // read the same rows.
    const QByteArray listSql = conn.translate(listJet).sql.toUtf8();

    // 1. Opening the contact list of one user.
    int listRows = 0;
    // A new data set is built on every run, so each run measures a complete opening.
    const double openOurs = best(repeat, [&] {
        DataSet ds(conn);
        ds.setSql(listJet);
        ds.open();
        listRows = ds.recordCount();
    });
    PlainResult listPlain;
    const double openPlain = best(repeat, [&] { listPlain = plainQuery(plain, listSql); });
    rows.push_back({ "open contact list (" + QString::number(listRows) + " rows)", openOurs, openPlain, {} });

    // 2. Filter on and off over it; plain: the same condition as a query.
    DataSet list(conn);
    list.setSql(listJet);
    list.open();
    int filtered = 0;
    // One run turns the filter on, counts the rows and turns it off again, leaving `list`
    // unfiltered for the next run.
    const double filterOurs = best(repeat, [&] {
        list.setFilter("Tipo='Clientes'");
        list.setFiltered(true);
        filtered = list.recordCount();
        list.setFiltered(false);
    });
    // Wraps the original condition in parentheses before adding the type, giving "... WHERE
    // (COD_USU=7 OR COMPART='S') AND TIPO='Clientes'", so the OR cannot bind to the AND.
    const QByteArray filterSql = conn.translate(listJet.left(listJet.indexOf("WHERE") + 6) + "("
                                         + listJet.mid(listJet.indexOf("WHERE") + 6) + ") AND TIPO='Clientes'")
                                     .sql.toUtf8();
    const double filterPlain = best(repeat, [&] { plainQuery(plain, filterSql); });
    rows.push_back({ "filter on and off (" + QString::number(filtered) + " rows)", filterOurs, filterPlain,
        "plain: the condition as a query" });

    // 3. Sorting the list by name.
    const double sortOurs = best(repeat, [&] {
        // Sorting is turned off again within the run, so every run sorts from scratch.
        list.setSort("NOMEAG");
        list.setSort(QString());
    });
    const QByteArray sortSql = listSql + " ORDER BY NOMEAG";
    const double sortPlain = best(repeat, [&] { plainQuery(plain, sortSql); });
    rows.push_back({ "sort by name", sortOurs, sortPlain, "plain: the query with ORDER BY" });

    // 4. The reminder engine's minute query.
    const QString minuteJet
        = "SELECT * FROM COMPROMISSO WHERE COD_USU=:U AND DATAMAR=:D AND HORAMAR=:H AND CUMPRIDO='N'";
    const QByteArray minuteSql = conn.translate(minuteJet).sql.toUtf8();
    const int loops = minuteLoops;
    int found = 0;
    const QDate day(2027, 3, 15);
    const QTime time(10, 15);
    DataSet minute(conn);
    minute.setSql(minuteJet);
    // Every loop closes the set, binds the parameters and opens it again, the way the reminder
    // engine asks each minute.
    const double minuteOurs = best(repeat, [&] {
        for (int i = 0; i < loops; ++i) {
            minute.close();
            minute.setParam("U", user);
            minute.setParam("D", day);
            minute.setParam("H", time);
            minute.open();
            found = minute.recordCount();
        }
    }) / loops;
    sqlite3_stmt* mst = nullptr;
    check(sqlite3_prepare_v2(plain, minuteSql.constData(), -1, &mst, nullptr), plain, "minute");
    const double minutePlain = best(repeat, [&] {
        for (int i = 0; i < loops; ++i) {
            sqlite3_bind_int(mst, 1, user);
            // The literals are the stored forms of `day` and `time`, with dates at midnight and
            // times on 1899-12-30, matching how fillOffice writes them.
            sqlite3_bind_text(mst, 2, "2027-03-15 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(mst, 3, "1899-12-30 10:15:00", -1, SQLITE_STATIC);
            while (sqlite3_step(mst) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(mst); ++c)
                    sqlite3_column_text(mst, c);
            sqlite3_reset(mst);
        }
    }) / loops;
    sqlite3_finalize(mst);
    // The same, preparing the statement each time as an ad-hoc query would.
    const double minutePlainPrepare = best(repeat, [&] {
        for (int i = 0; i < loops; ++i) {
            sqlite3_stmt* s1 = nullptr;
            sqlite3_prepare_v2(plain, minuteSql.constData(), -1, &s1, nullptr);
            sqlite3_bind_int(s1, 1, user);
            sqlite3_bind_text(s1, 2, "2027-03-15 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(s1, 3, "1899-12-30 10:15:00", -1, SQLITE_STATIC);
            while (sqlite3_step(s1) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s1); ++c)
                    sqlite3_column_text(s1, c);
            sqlite3_finalize(s1);
        }
    }) / loops;
    QString plan;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(plain, ("EXPLAIN QUERY PLAN " + minuteSql).constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }
    rows.push_back(
        { "minute query (" + QString::number(found) + " rows), plain prepared once", minuteOurs, minutePlain, plan });
    rows.push_back({ "minute query, plain preparing each time", minuteOurs, minutePlainPrepare, {} });

    // 5. Inserting and posting 10,000 appointments in one transaction.
    const int inserts = std::min(10000, std::max(100, appointments / 10));
    DataSet app(conn);
    // This data set is used only to append rows.
    app.setSql("SELECT * FROM COMPROMISSO WHERE CODIGO_N=0");
    app.open();
    // A single run, because each run adds rows and the next run would find a larger table.
    const double insertOurs = best(1, [&] {
        conn.beginTrans();
        for (int i = 0; i < inserts; ++i) {
            app.append();
            app.setValue("TITULO", "Novo " + QString::number(i));
            app.setValue("DETALHE", "texto");
            app.setValue("DATAMAR", QDate(2027, 1, 1).addDays(i % 365));
            app.setValue("HORAMAR", QTime(8 + i % 10, 0));
            app.setValue("DURACAO", QTime(0, 30));
            app.setValue("CUMPRIDO", "N");
            app.setValue("COD_USU", 1 + i % users);
            app.setValue("TIPO", "LEMBRETE");
            app.setValue("MES", appointments::chaveMes(QDate(2027, 1, 1).addDays(i % 365)));
            app.setValue("REPLICA", "N");
            app.setValue("DESBLOQ", false);
            app.setValue("ENVIO_EMAIL", 0);
            app.post();
        }
        // All the posted rows are committed together, matching the single transaction on the plain
        // side.
        conn.commitTrans();
    });
    const double insertPlain = best(1, [&] {
        // The plain side's rows are written in one transaction taken with BEGIN IMMEDIATE and
        // committed after the loop.
        exec(plain, "BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(plain,
                  "INSERT INTO COMPROMISSO (TITULO, DETALHE, DATAMAR, HORAMAR, DURACAO, CUMPRIDO, COD_USU, TIPO, MES, "
                  "REPLICA, DESBLOQ, ENVIO_EMAIL) "
                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                  -1, &st, nullptr),
            plain, "insert");
        for (int i = 0; i < inserts; ++i) {
            const QByteArray title = "Novo " + QByteArray::number(i);
            sqlite3_bind_text(st, 1, title.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, "texto", -1, SQLITE_STATIC);
            // The values are built in the same text forms fillOffice uses, so both sides store the
            // same data.
            const QByteArray d = QDate(2027, 1, 1).addDays(i % 365).toString("yyyy-MM-dd 00:00:00").toUtf8();
            sqlite3_bind_text(st, 3, d.constData(), -1, SQLITE_TRANSIENT);
            const QByteArray h = "1899-12-30 " + QTime(8 + i % 10, 0).toString("HH:mm:ss").toUtf8();
            sqlite3_bind_text(st, 4, h.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, "1899-12-30 00:30:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 6, "N", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 7, 1 + i % users);
            sqlite3_bind_text(st, 8, "LEMBRETE", -1, SQLITE_STATIC);
            const QByteArray mes = appointments::chaveMes(QDate(2027, 1, 1).addDays(i % 365)).toUtf8();
            sqlite3_bind_text(st, 9, mes.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 10, "N", -1, SQLITE_STATIC);
            // DESBLOQ false and ENVIO_EMAIL 0 are bound as the integer 0.
            sqlite3_bind_int(st, 11, 0);
            sqlite3_bind_int(st, 12, 0);
            check(sqlite3_step(st), plain, "insert");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(plain, "COMMIT");
    });
    rows.push_back(
        { "append+post " + QString::number(inserts) + " appointments, 1 transaction", insertOurs, insertPlain, {} });

    // 6. The whole contact table, for the memory of a large open data set.
    qint64 allBytes = 0;
    int allRows = 0;
    // At most two runs, since each run reads the whole table.
    const double allOurs = best(std::min(repeat, 2), [&] {
        DataSet all(conn);
        all.setTableName("FONES");
        all.open();
        allRows = all.recordCount();
        allBytes = all.memoryBytes();
    });
    PlainResult allPlain;
    const double allPlainMs
        = best(std::min(repeat, 2), [&] { allPlain = plainQuery(plain, "SELECT * FROM \"FONES\""); });
    rows.push_back({ "open table FONES (" + QString::number(allRows) + " rows)", allOurs, allPlainMs, {} });

    // 7. The appointment panel and its counts on one user's years of history,
    // each beside the plain query of the same rows through the index,
    // prepared once and reading every column, run interleaved.
    std::vector<Row> panel;
    {
        // With the default repeat of 5 this gives 15 samples for the steps after the change and at
        // least 3 for the slow ones before it.
        const int reps = std::max(5, repeat * 3);
        const QDate monthStart(2027, 3, 1);
        const QByteArray dayIso = day.toString("yyyy-MM-dd 00:00:00").toUtf8();
        const QByteArray monthIso = monthStart.toString("yyyy-MM-dd 00:00:00").toUtf8();
        const QByteArray nextIso = monthStart.addMonths(1).toString("yyyy-MM-dd 00:00:00").toUtf8();
        const QByteArray mesKey = appointments::chaveMes(monthStart).toUtf8();
        // Prepares its statement once in the constructor, checking the result, and finalizes it in
        // the destructor at the end of this block.
        struct Prepared
        {
            sqlite3* db;
            sqlite3_stmt* st = nullptr;
            Prepared(sqlite3* d, const char* sql)
                : db(d)
            {
                check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
            }
            ~Prepared() { sqlite3_finalize(st); }
            int run(const std::function<void(sqlite3_stmt*)>& bind)
            {
                bind(st);
                int n = 0;
                while (sqlite3_step(st) == SQLITE_ROW) {
                    ++n;
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        sqlite3_column_text(st, c);
                }
                // Resetting keeps the statement ready for the next call to `run`, which binds the
                // parameters again.
                sqlite3_reset(st);
                return n;
            }
        };
        // Rows marked 'PEND' are excluded, and the order is by time and then by code.
        Prepared dayPlain(plain,
            "SELECT * FROM COMPROMISSO WHERE COD_USU=?1 AND DATAMAR=?2 AND CUMPRIDO<>'PEND' ORDER BY HORAMAR, "
            "CODIGO_N");
        Prepared monthPlain(plain,
            "SELECT * FROM COMPROMISSO WHERE COD_USU=?1 AND DATAMAR>=?2 AND DATAMAR<?3 AND MES=?4 AND CUMPRIDO<>'PEND' "
            "ORDER BY "
            "DATAMAR, HORAMAR, CODIGO_N");
        Prepared pendPlain(plain, "SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=?1");
        Prepared reportPlain(plain,
            "SELECT * FROM COMPROMISSO WHERE COD_USU=?1 AND DATAMAR>=?2 AND DATAMAR<?3 ORDER BY DATAMAR, HORAMAR");
        auto bindDay = [&](sqlite3_stmt* st) {
            sqlite3_bind_int(st, 1, user);
            sqlite3_bind_text(st, 2, dayIso.constData(), -1, SQLITE_STATIC);
        };
        auto bindMonth = [&](sqlite3_stmt* st) {
            sqlite3_bind_int(st, 1, user);
            sqlite3_bind_text(st, 2, monthIso.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, nextIso.constData(), -1, SQLITE_STATIC);
            // The panel's month view still asks MES in its filter.
            sqlite3_bind_text(st, 4, mesKey.constData(), -1, SQLITE_STATIC);
        };
        auto bindRange = [&](sqlite3_stmt* st) {
            sqlite3_bind_int(st, 1, user);
            sqlite3_bind_text(st, 2, monthIso.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, nextIso.constData(), -1, SQLITE_STATIC);
        };
        const QString todos = QStringLiteral("Todos");
        int shown = 0;
        int userRows = 0;
        // What the panel did before: every row of the user, then filter and sort in memory.
        auto wholeUser = [&](const QString& filter, const QString& sort) {
            DataSet ds(conn);
            ds.setSql("SELECT * FROM COMPROMISSO WHERE COD_USU=:USU");
            ds.setParam("USU", user);
            ds.open();
            userRows = ds.recordCount();
            ds.setFilter(filter);
            ds.setFiltered(true);
            ds.setSort(sort);
            shown = ds.recordCount();
        };
        // What it does now, on its one data set: the rows of the day or the
        // month read again, then the same filter and sort.
        DataSet tabcomp(conn);
        // Reuses the one `tabcomp` data set for every call, the way the panel does.
        auto onlyShown = [&](const appointments::ConsultaLista& q, const QString& filter, const QString& sort) {
            shown = bench::panelRows(tabcomp, q, filter, sort);
        };
        const QString dayFilter = appointments::filtroCompromissosDoDia(day, user, todos);
        const QString monthFilter = appointments::filtroCompromissosDoMes(day, user, todos);
        int plainRows = 0;
        // The first lambda of each pair is the component and the second the plain query; `r.first`
        // and `r.second` land in the row in that order.
        auto r = interleaved(
            std::max(3, repeat), [&] { wholeUser(dayFilter, "HORAMAR ASC"); },
            [&] { plainRows = dayPlain.run(bindDay); });
        panel.push_back({ "day click, before: open user (" + QString::number(userRows) + ") + filter + sort", r.first,
            r.second, QString::number(shown) + " rows; plain: the day through the index" });
        r = interleaved(
            reps, [&] { onlyShown(appointments::consultaListaDoDia(user, day), dayFilter, "HORAMAR ASC"); },
            [&] { plainRows = dayPlain.run(bindDay); });
        panel.push_back({ "day click, now: the day's rows + filter + sort", r.first, r.second,
            QString::number(shown) + " rows (plain " + QString::number(plainRows) + ")" });
        r = interleaved(
            std::max(3, repeat), [&] { wholeUser(monthFilter, "DATAMAR, HORAMAR"); },
            [&] { plainRows = monthPlain.run(bindMonth); });
        panel.push_back({ "month view, before: open user + filter + sort", r.first, r.second,
            QString::number(shown) + " rows; plain: the month's range through the index" });
        r = interleaved(
            reps, [&] { onlyShown(appointments::consultaListaDoMes(user, day), monthFilter, "DATAMAR, HORAMAR"); },
            [&] { plainRows = monthPlain.run(bindMonth); });
        panel.push_back({ "month view, now: the month's rows + filter + sort", r.first, r.second,
            QString::number(shown) + " rows (plain " + QString::number(plainRows) + ")" });
        int pend = 0;
        r = interleaved(
            reps,
            [&] {
                pend = conn.scalar("SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=:USU",
                               { { "USU", user } })
                           .toInt();
            },
            [&] { pendPlain.run([&](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, user); }); });
        panel.push_back({ "pending count", r.first, r.second, QString::number(pend) + " pending" });
        // Always binds COD_USU and MES; INICIO and FIM, the half-open month range, are bound only
        // for the SQL that uses them.
        auto report = [&](const QString& sql, bool range) {
            DataSet ds(conn);
            ds.setSql(sql);
            ds.setParam("COD_USU", user);
            ds.setParam("MES", appointments::chaveMes(day));
            if (range) {
                ds.setParam("INICIO", monthStart);
                ds.setParam("FIM", monthStart.addMonths(1));
            }
            ds.open();
            shown = ds.recordCount();
        };
        r = interleaved(
            std::max(3, repeat),
            [&] {
                report(
                    "Select * from compromisso where MES=:MES and Cod_usu=:COD_USU order by Datamar, Horamar", false);
            },
            [&] { plainRows = reportPlain.run(bindRange); });
        panel.push_back({ "month report query, before: MES text", r.first, r.second,
            QString::number(shown) + " rows; plain: the month's range through the index" });
        r = interleaved(
            reps,
            [&] {
                report(
                    "Select * from compromisso where Cod_usu=:COD_USU and datamar>=:INICIO and datamar<:FIM order by "
                    "Datamar, Horamar",
                    true);
            },
            [&] { plainRows = reportPlain.run(bindRange); });
        panel.push_back({ "month report query, now: range of dates", r.first, r.second,
            QString::number(shown) + " rows (plain " + QString::number(plainRows) + ")" });
    }

    sqlite3_close(plain);

    out << "\n";
    // Field widths of -52 and 10 left-align the step and right-align the times, so the columns
    // line up with the separator below.
    out << QString("%1 | %2 | %3 | %4 | %5\n")
               .arg("step", -52)
               .arg("component", 10)
               .arg("plain C", 10)
               .arg("ratio", 6)
               .arg("note");
    out << QString(52, '-') << "-|-" << QString(10, '-') << "-|-" << QString(10, '-') << "-|-" << QString(6, '-')
        << "-|-----\n";
    for (const Row& r : rows)
        out << QString("%1 | %2 | %3 | %4 | %5\n")
                   .arg(r.step, -52)
                   .arg(fmt(r.ours), 10)
                   .arg(fmt(r.plain), 10)
                   .arg(QString::number(r.ours / r.plain, 'f', 2) + "x", 6)
                   .arg(r.note);
    out << "\nAppointment panel of user " << user << " (medians of interleaved runs)\n";
    for (const Row& r : panel)
        out << QString("%1 | %2 | %3 | %4 | %5\n")
                   .arg(r.step, -52)
                   .arg(fmt(r.ours), 10)
                   .arg(fmt(r.plain), 10)
                   .arg(QString::number(r.ours / r.plain, 'f', 2) + "x", 6)
                   .arg(r.note);
    // The list's memory is taken after the filter and sort runs, and is set beside the bytes that
    // plainQuery read for the same rows.
    out << "\nMemory held by the contact list data set (" << listRows
        << " rows): " << QString::number(list.memoryBytes() / 1048576.0, 'f', 2)
        << " MB; its data as read through the C API: " << QString::number(listPlain.bytes / 1048576.0, 'f', 2)
        << " MB\n";
    out << "Memory held by the whole FONES table (" << allRows
        << " rows): " << QString::number(allBytes / 1048576.0, 'f', 1) << " MB (" << (allRows ? allBytes / allRows : 0)
        << " bytes a row); its data as read through the C API: " << QString::number(allPlain.bytes / 1048576.0, 'f', 1)
        << " MB\n";
    // Compares the component's time per minute query with one millisecond.
    out << "Minute query under 1 ms: " << (minuteOurs < 1.0 ? "yes" : "NO") << "\n";
    out.flush();
    // The server step runs only when an address was given, either in TARVO_BENCH_PG or with
    // --server, and it copies from the folder built above.
    if (!server.isEmpty())
        bench::benchServer(folder, server, user, day, std::max(5, repeat * 3), out);
    return 0;
}
