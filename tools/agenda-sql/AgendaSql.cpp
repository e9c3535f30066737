/*
 * A command-line tool with three modes chosen by its options: copying an agenda into an empty one,
 * creating a version 3.0 or 3.5 database and filling it with calendar observances, or running one
 * SQL statement. run reads all arguments first, then checks the copy, create and statement modes
 * in that order, so --copy wins over --create. A SELECT is opened as a data set and printed as a
 * tab-separated table through cell; any other statement prints its changed-row count. The exit
 * code is 0 on success, 2 for a usage error and 1 for a refusal or a caught DbError.
 */
#include "AgendaSql.h"

#include "agenda/appointments/ComemoracoesDb.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Copy.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Presence.h"
#include "agenda/core/data/Schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace agendasql {

namespace {

const char kUsage[] = "Usage:\n"
                      "  agenda-sql --db FOLDER_OR_FILE [--param NAME=VALUE]... \"STATEMENT\"\n"
                      "  agenda-sql --create FOLDER_OR_ADDRESS [--version 3.0|3.5]\n"
                      "  agenda-sql --copy FROM TO\n"
                      "A SELECT prints tab-separated rows under a header line (NULL as NULL, dates as\n"
                      "YYYY-MM-DD HH:MM:SS, yes/no as 0 or 1, money with four decimals); any other\n"
                      "statement prints the number of rows it changed. A --param value that reads as a\n"
                      "date (dd/mm/yyyy, dd/mm/yyyy hh:mm[:ss]) or a time (hh:mm[:ss]) is bound as one;\n"
                      "any other value is bound as text.\n"
                      "FOLDER_OR_FILE, FROM and TO may be a PostgreSQL server's address,\n"
                      "postgresql://host:5432/agenda?user=agenda (the password from PGPASSWORD or\n"
                      "~/.pgpass). --copy copies an agenda (file or server) into an empty one (a new\n"
                      "file, or a server database without the agenda's tables): every table, keys and\n"
                      "auto-numbers kept, in one transaction, row counts and a checksum per table\n"
                      "compared before it is committed; it prints one line per table.\n";

// Renders one value as a single cell. Invalid or null gives NULL, and Money uses its storage text.
// Date-times are written as year-month-day and time, bools as 1 or 0, doubles with 15 significant
// digits and byte arrays as hex. Other values become text with escapes.
QString cell(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    const int t = v.userType();
    // Money is tested before the switch because its type id comes from qMetaTypeId at run time,
    // not from a fixed case constant.
    if (t == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>().toStorageText();
    switch (t) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default: {
        QString s = v.toString();
        // One row per line, one cell per tab.
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
        s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        return s;
    }
    }
}

// Command-line values are text; dates and times are recognised so that they
// compare with date/time columns.
QVariant paramValue(const QString& text)
{
    // The patterns only let date- or time-shaped text through to parseDateLiteral. For example,
    // 12:30 reaches the parser, but 12:3 stays text. If the parser returns an invalid date-time,
    // the original text is bound.
    static const QRegularExpression date(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{2,4}( \\d{1,2}:\\d{2}(:\\d{2})?)?$"));
    static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    if (date.match(text).hasMatch() || time.match(text).hasMatch()) {
        const QDateTime dt = data::jet::parseDateLiteral(text, false);
        if (dt.isValid())
            return dt;
    }
    return text;
}

// Only the first word counts, after trimming and without regard to case. Anything else, such as a
// statement starting with WITH, takes the execute path.
bool isSelect(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

} // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString db, create, copyFrom, copyTo, version = QStringLiteral("3.5"), statement;
    data::Params params;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // At the end of the list, next prints the usage and returns an empty string. The callers
        // for --db, --create and --copy then exit with 2. For --param, the empty value fails the =
        // check, and for --version it fails the later version check in create mode.
        auto next = [&]() -> QString {
            if (i + 1 >= args.size()) {
                err << "agenda-sql: " << a << " needs a value\n" << kUsage;
                return QString();
            }
            return args[++i];
        };
        if (a == QLatin1String("--db")) {
            db = next();
            if (db.isEmpty())
                return 2;
        } else if (a == QLatin1String("--create")) {
            create = next();
            if (create.isEmpty())
                return 2;
        } else if (a == QLatin1String("--copy")) {
            copyFrom = next();
            // The second value is only read when FROM was present, and an empty result from either
            // read exits with 2.
            copyTo = copyFrom.isEmpty() ? QString() : next();
            if (copyTo.isEmpty())
                return 2;
        } else if (a == QLatin1String("--version")) {
            version = next();
        } else if (a == QLatin1String("--param")) {
            const QString p = next();
            // An eq of -1 (no =) or 0 (empty name) is rejected. The value is everything after the
            // first =, so it may contain more =. A leading colon is dropped, so :start=x and
            // start=x bind the same name.
            const qsizetype eq = p.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                err << "agenda-sql: --param takes NAME=VALUE\n";
                return 2;
            }
            QString name = p.left(eq);
            if (name.startsWith(QLatin1Char(':')))
                name = name.mid(1);
            params.insert(name, paramValue(p.mid(eq + 1)));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            err << "agenda-sql: unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (statement.isEmpty()) {
            statement = a;
        } else {
            err << "agenda-sql: one statement at a time\n";
            return 2;
        }
    }
    try {
        if (!copyFrom.isEmpty()) {
            data::Connection from(copyFrom);
            // What a copy of the agenda saves into the file while it is copied
            // would stay behind: the office closes them first.
            if (!data::Connection::isServerAddress(copyFrom)) {
                const QList<data::Presence::Copy> others = data::Presence::otherCopies(from.filePath());
                if (!others.isEmpty()) {
                    err << "agenda-sql: " << copyFrom << " is open in " << data::Presence::describe(others)
                        << " of the agenda; close them before copying (what they save meanwhile would not be "
                           "copied)\n";
                    return 1;
                }
            }
            // For a file destination, a folder is checked for the agenda's file name inside it,
            // and any existing file refuses the copy.
            const bool file = !data::Connection::isServerAddress(copyTo);
            if (file
                && QFileInfo::exists(
                    QFileInfo(copyTo).isDir() ? QDir(copyTo).filePath(data::Connection::fileName()) : copyTo)) {
                err << "agenda-sql: O destino " << copyTo
                    << " já tem uma agenda; a cópia só é feita para um banco vazio.\n";
                return 1;
            }
            QString target = copyTo;
            if (file && QFileInfo(copyTo).isDir())
                target = QDir(copyTo).filePath(data::Connection::fileName());
            data::Connection::Options o;
            o.createIfMissing = true;
            // If the copy throws, a file destination is removed together with its -journal file,
            // so no partial agenda stays behind. The exception is then rethrown to the DbError
            // handler below when it is one.
            try {
                data::Connection to(target, o);
                const data::CopyReport report = data::copyAgenda(from, to);
                // Prints one line per table: its name, row count and checksum, separated by tabs.
                for (const auto& t : report.tables)
                    out << t.name << "\t" << t.rows << "\t" << t.checksum << "\n";
            } catch (...) {
                if (file) {
                    QFile::remove(target);
                    QFile::remove(target + QStringLiteral("-journal"));
                }
                throw;
            }
            return 0;
        }
        if (!create.isEmpty()) {
            // The version is only checked in create mode, so a bad --version is ignored by the
            // other modes.
            if (version != QLatin1String("3.5") && version != QLatin1String("3.0")) {
                err << "agenda-sql: --version is 3.0 or 3.5\n";
                return 2;
            }
            data::Schema::create(
                create, version == QLatin1String("3.0") ? data::Schema::Version::V30 : data::Schema::Version::V35);
            // Every new database comes with the holidays and observances of the calendar.
            data::Connection created(create);
            appointments::preencherDataComemora(created);
            return 0;
        }
        if (db.isEmpty() || statement.isEmpty()) {
            err << kUsage;
            return 2;
        }
        data::Connection conn(db);
        if (!isSelect(statement)) {
            // Parameters are passed by name to execute, which returns the number of changed rows
            // printed here.
            out << conn.execute(statement, params) << "\n";
            return 0;
        }
        data::DataSet ds(conn);
        ds.setSql(statement);
        // Each parameter is bound by name onto the data set before it opens.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        const QStringList fields = ds.fieldNames();
        out << fields.join(QLatin1Char('\t')) << "\n";
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            // By position: joins may repeat a name.
            for (int c = 0; c < fields.size(); ++c)
                cells << cell(ds.valueAt(r, c));
            out << cells.join(QLatin1Char('\t')) << "\n";
        }
        return 0;
    } catch (const data::DbError& e) {
        err << e.text() << "\n";
        return 1;
    }
}

} // namespace agendasql
