/*
 * Times the appointment panel's steps on a PostgreSQL server. `benchServer` first copies the
 * SQLite office into a fresh schema named after the process. Each step then runs through the data
 * component and, interleaved with it, through a plain libpq session that reads the same rows with
 * statements prepared once. `Plain` wraps one such statement and reads every cell of its result;
 * `prepare` creates the statement or ends the program. The timings are gathered as lines and
 * printed only after the schema has been dropped, followed by the file engine's time for the
 * minute check and the index lines of the server's plan.
 */
#include "ServerBench.h"

#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/RegrasCompromisso.h"
#include "agenda/appointments/reminders/LembretesDb.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Copy.h"
#include "agenda/core/data/DataSet.h"
#include "bench/data/Panel.h"
#include "bench/support/Timing.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

namespace {

QString fmt(double ms)
{
    // Below one millisecond the value is shown in whole microseconds, so 0.25 prints "250 µs";
    // otherwise one decimal is kept, so 12.34 prints "12.3 ms".
    if (ms < 1)
        return QString::number(ms * 1000.0, 'f', 0) + " µs";
    return QString::number(ms, 'f', 1) + " ms";
}

// A statement prepared once on a plain libpq session, run reading every cell.
struct Plain
{
    // The session is not closed here; benchServer calls PQfinish on it.
    PGconn* c;
    // The name given to PQprepare, reused by every call to `run`.
    QByteArray name;
    int run(const std::vector<QByteArray>& values)
    {
        std::vector<const char*> p;
        for (const QByteArray& v : values)
            p.push_back(v.constData());
        // Parameters are sent as text strings, and the final 0 asks for text results.
        PGresult* r = PQexecPrepared(c, name.constData(), int(p.size()), p.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
            std::exit(1);
        }
        const int rows = PQntuples(r), cols = PQnfields(r);
        // Every cell read, as a program using libpq would.
        qint64 bytes = 0;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                bytes += PQgetlength(r, i, j) + (PQgetisnull(r, i, j) ? 0 : int(PQgetvalue(r, i, j)[0] == 0));
        PQclear(r);
        // The sum is never negative, so this always returns the row count, but it makes the summed
        // reads part of the result.
        return bytes >= 0 ? rows : 0;
    }
};

Plain prepare(PGconn* c, const char* name, const char* sql)
{
    // With no parameter types given, the server infers them from how $1, $2 and $3 are used in the
    // statement.
    PGresult* r = PQprepare(c, name, sql, 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
        std::exit(1);
    }
    PQclear(r);
    return { c, name };
}

} // namespace

void benchServer(const QString& folder, const QString& address, int user, const QDate& day, int reps, QTextStream& out)
{
    // The process id makes the schema name unique, so two runs against one server do not collide.
    const QString schema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
    // Appends the schema as a query item, using '&' when the address already has a query and '?'
    // otherwise.
    const QString target = address + (address.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"))
        + QStringLiteral("schema=") + schema;
    double t0 = nowMs();
    {
        data::Connection from(folder);
        data::Connection::Options o;
        // Lets the target connection create the schema that the copy writes into.
        o.createIfMissing = true;
        data::Connection to(target, o);
        data::copyAgenda(from, to);
    }
    out << "\nPostgreSQL server " << address << ": office copied into schema " << schema << " in " << fmt(nowMs() - t0)
        << "\n";
    data::Connection conn(target);

    // Plain libpq on the same server and schema.
    const QString raw = address.mid(address.indexOf(QLatin1String("://")) + 3);
    // The host is the text after "://" up to the first ':', '/' or '?', so "h:5432/agenda?user=u"
    // gives "h".
    const QString host
        = QUrl::fromPercentEncoding(raw.left(raw.indexOf(QRegularExpression(QStringLiteral("[:/?]")))).toUtf8());
    const QUrlQuery q(address.mid(address.indexOf(QLatin1Char('?')) + 1));
    // The database is the path between the first '/' and the '?', which is "agenda" in the example
    // above; when the path is empty, "agenda" is used.
    const QString db = raw.section(QLatin1Char('/'), 1).section(QLatin1Char('?'), 0, 0);
    // Setting search_path to the copied schema lets the quoted table names in the plain statements
    // resolve there.
    const QByteArray conninfo
        = QStringLiteral("host='%1' dbname='%2' user='%3' options='-csearch_path=%4'")
              .arg(host, db.isEmpty() ? QStringLiteral("agenda") : db, q.queryItemValue(QStringLiteral("user")), schema)
              .toUtf8();
    PGconn* pc = PQconnectdb(conninfo.constData());
    // If the plain session cannot connect, libpq's message is printed and the function returns
    // before any timing.
    if (PQstatus(pc) != CONNECTION_OK) {
        out << "libpq: " << PQerrorMessage(pc) << "\n";
        PQfinish(pc);
        return;
    }
    // The rows and columns the component reads: every column and the row's
    // identity, the day's (or month's) rows whatever their state; the panel's
    // filter and order then work in memory, on the component's side only.
    Plain dayPlain = prepare(pc, "day",
        "SELECT jet_rowid, * FROM \"COMPROMISSO\" WHERE \"COD_USU\"=$1 AND \"DATAMAR\"=$2 ORDER BY \"HORAMAR\", "
        "\"CODIGO_N\"");
    Plain monthPlain = prepare(pc, "month",
        "SELECT jet_rowid, * FROM \"COMPROMISSO\" WHERE \"COD_USU\"=$1 AND \"DATAMAR\">=$2 AND \"DATAMAR\"<$3 "
        "ORDER BY \"DATAMAR\", \"HORAMAR\", \"CODIGO_N\"");
    Plain pendPlain
        = prepare(pc, "pend", "SELECT COUNT(*) FROM \"COMPROMISSO\" WHERE \"CUMPRIDO\"='PEND' AND \"COD_USU\"=$1");
    // The month is the half-open range [first day, first day of the next month), so 2027-03-15
    // gives 2027-03-01 up to 2027-04-01.
    const QDate monthStart(day.year(), day.month(), 1);
    const QByteArray u = QByteArray::number(user);
    const QByteArray dayIso = day.toString("yyyy-MM-dd 00:00:00").toUtf8();
    const QByteArray monthIso = monthStart.toString("yyyy-MM-dd 00:00:00").toUtf8();
    const QByteArray nextIso = monthStart.addMonths(1).toString("yyyy-MM-dd 00:00:00").toUtf8();

    data::DataSet tabcomp(conn);
    int shown = 0;
    // Stores the count of rows the panel shows, which is printed in each step's note.
    auto onlyShown = [&](const appointments::ConsultaLista& c, const QString& filter, const QString& sort) {
        shown = bench::panelRows(tabcomp, c, filter, sort);
    };
    const QString todos = QStringLiteral("Todos");
    const QString dayFilter = appointments::filtroCompromissosDoDia(day, user, todos);
    const QString monthFilter = appointments::filtroCompromissosDoMes(day, user, todos);
    double minuteFile = 0;
    QString minutePlan;
    struct Line
    {
        QString step;
        double ours, plain;
        QString note;
    };
    std::vector<Line> lines;
    int plainRows = 0;
    // Each side once first (statements prepared, caches filled), then n of
    // each per sample, A and B in turn: a step of tens of microseconds is
    // otherwise lost in the clock's and the machine's noise.
    auto perStep = [&](int n, const std::function<void()>& a, const std::function<void()>& b) {
        a();
        b();
        const auto t = interleaved(
            reps,
            [&] {
                for (int i = 0; i < n; ++i)
                    a();
            },
            [&] {
                for (int i = 0; i < n; ++i)
                    b();
            });
        // The totals are divided by n, so a 4 ms sample of 20 day clicks becomes 0.2 ms per click.
        return std::make_pair(t.first / n, t.second / n);
    };
    auto r = perStep(
        20, [&] { onlyShown(appointments::consultaListaDoDia(user, day), dayFilter, "HORAMAR ASC"); },
        [&] {
            plainRows = dayPlain.run({ u, dayIso });
        });
    lines.push_back({ "day click: the day's rows + filter + sort", r.first, r.second,
        QString::number(shown) + " rows (plain " + QString::number(plainRows) + ")" });
    r = perStep(
        5, [&] { onlyShown(appointments::consultaListaDoMes(user, day), monthFilter, "DATAMAR, HORAMAR"); },
        [&] {
            plainRows = monthPlain.run({ u, monthIso, nextIso });
        });
    lines.push_back({ "month view: the month's rows + filter + sort", r.first, r.second,
        QString::number(shown) + " rows (plain " + QString::number(plainRows) + ")" });
    int pend = 0;
    r = perStep(
        20,
        [&] {
            // The component takes the named parameter :USU, while the plain statement takes $1.
            pend = conn.scalar("SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=:USU",
                           { { "USU", user } })
                       .toInt();
        },
        [&] { pendPlain.run({ u }); });
    lines.push_back({ "pending count", r.first, r.second, QString::number(pend) + " pending" });

    // The reminder engine's minute check: the user's open appointments of the
    // minute's day, read through the index on (COD_USU, CUMPRIDO, DATAMAR).
    Plain minutePlain = prepare(pc, "minute",
        "SELECT \"CODIGO_N\", \"DATAMAR\", \"HORAMAR\", \"TIPO\", \"TITULO\", \"DETALHE\", \"GRAMPO\", "
        "\"DESBLOQ\", \"ENVIO_EMAIL\" FROM \"COMPROMISSO\" WHERE \"COD_USU\"=$1 AND \"CUMPRIDO\"='N' AND "
        "\"DATAMAR\">=$2 AND \"DATAMAR\"<=$3 ORDER BY \"DATAMAR\", \"HORAMAR\", \"CODIGO_N\"");
    // The reminder window is the single minute from 10:15:00 to 10:15:59 of the chosen day.
    const QDateTime minuteFrom(day, QTime(10, 15)), minuteTo(day, QTime(10, 15, 59));
    constexpr int kMinuteLoops = 50;
    int due = 0;
    r = perStep(
        kMinuteLoops, [&] { due = int(lembretes::compromissosDevidos(conn, user, minuteFrom, minuteTo).size()); },
        [&] {
            // Both bounds are the day's midnight value, so the plain side reads every open row
            // stored with that date.
            plainRows = minutePlain.run({ u, dayIso, dayIso });
        });
    lines.push_back({ "minute check (reminders)", r.first, r.second,
        QString::number(plainRows) + " open rows of the day read, " + QString::number(due) + " due" });
    // The same check on the file the office was copied from, and both plans.
    {
        // Opens the SQLite folder the office was copied from and runs the same check against it.
        data::Connection file(folder);
        std::vector<double> times;
        for (int k = 0; k < reps; ++k) {
            const double t = nowMs();
            for (int i = 0; i < kMinuteLoops; ++i)
                lembretes::compromissosDevidos(file, user, minuteFrom, minuteTo);
            // Each sample's total is divided by the loop count, and the median of the samples is
            // reported.
            times.push_back((nowMs() - t) / kMinuteLoops);
        }
        minuteFile = median(times);
    }
    {
        // Runs EXPLAIN on the prepared statement with literal arguments and keeps only the plan
        // lines that mention "Index", joined with "; ".
        PGresult* plan = PQexec(pc,
            QStringLiteral("EXPLAIN EXECUTE minute(%1, '%2', '%2')").arg(user).arg(QString::fromUtf8(dayIso)).toUtf8());
        for (int i = 0; i < PQntuples(plan); ++i)
            if (QByteArray(PQgetvalue(plan, i, 0)).contains("Index"))
                minutePlan += QString::fromUtf8(PQgetvalue(plan, i, 0)).trimmed() + QStringLiteral("; ");
        PQclear(plan);
    }
    // The plain session is closed before the schema is dropped.
    PQfinish(pc);
    // CASCADE also removes the copied tables inside the schema.
    conn.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));

    out << "Appointment panel of user " << user << " on the server (medians of interleaved runs; target within 3x)\n";
    for (const Line& l : lines)
        out << QString("%1 | %2 | %3 | %4 | %5\n")
                   .arg(l.step, -52)
                   .arg(fmt(l.ours), 10)
                   .arg(fmt(l.plain), 10)
                   .arg(QString::number(l.ours / l.plain, 'f', 2) + "x", 6)
                   .arg(l.note);
    out << "minute check on the file engine, same office: " << fmt(minuteFile) << "; server plan: " << minutePlan
        << "\n";
    out.flush();
}

} // namespace bench
