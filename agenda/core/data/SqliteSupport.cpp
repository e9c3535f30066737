/*
 * Adapts the SQLite engine to the program's dialect and values. It maps declared column types to
 * ColumnKind and registers a text collation and scalar functions on each handle: like, date parts,
 * string slicing, Nz and conversions. It also turns engine error codes into Portuguese messages.
 * toStorage converts program values into what each kind keeps in the file, bindValue passes that
 * form to a prepared statement, and fromStorage turns read values back into program values.
 * Statement finalizes or resets a prepared statement when it leaves scope.
 */
#include "SqliteSupport.h"

#include "JetDialect.h"
#include "TextFold.h"
#include "platform/BrFormat.h"
#include "platform/Money.h"

#include <QDateTime>
#include <QLocale>

#include <sqlite3.h>

#include <cmath>

namespace data {

// Only the type name before any parenthesis, upper-cased and trimmed, is matched. size receives
// the number in parentheses only for text types: "varchar(50)" gives Text with *size 50, while
// "DECIMAL(10,2)" gives Float and leaves size 0. GUID counts as Text, and an empty or unmatched
// name gives Unknown.
ColumnKind kindFromDeclType(QStringView decl, int* size)
{
    if (size)
        *size = 0;
    if (decl.isEmpty())
        return ColumnKind::Unknown;
    const QString up = decl.toString().toUpper();
    const qsizetype paren = up.indexOf(QLatin1Char('('));
    const QString base = (paren < 0 ? up : up.left(paren)).trimmed();
    if (base == QLatin1String("VARCHAR") || base == QLatin1String("TEXT") || base == QLatin1String("CHAR")
        || base == QLatin1String("NVARCHAR") || base == QLatin1String("STRING")) {
        if (size && paren >= 0)
            *size = up.mid(paren + 1, up.indexOf(QLatin1Char(')')) - paren - 1).toInt();
        return ColumnKind::Text;
    }
    if (base == QLatin1String("LONGTEXT") || base == QLatin1String("MEMO") || base == QLatin1String("CLOB"))
        return ColumnKind::Memo;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("LONG")
        || base == QLatin1String("BIGINT"))
        return ColumnKind::Integer;
    if (base == QLatin1String("SMALLINT"))
        return ColumnKind::SmallInt;
    if (base == QLatin1String("TINYINT") || base == QLatin1String("BYTE"))
        return ColumnKind::Byte;
    if (base == QLatin1String("DOUBLE") || base == QLatin1String("REAL") || base == QLatin1String("FLOAT")
        || base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC"))
        return ColumnKind::Float;
    if (base == QLatin1String("CURRENCY") || base == QLatin1String("MONEY"))
        return ColumnKind::Money;
    if (base == QLatin1String("DATETIME") || base == QLatin1String("DATE") || base == QLatin1String("TIME"))
        return ColumnKind::DateTime;
    if (base == QLatin1String("BIT") || base == QLatin1String("BOOLEAN") || base == QLatin1String("YESNO"))
        return ColumnKind::Bool;
    if (base == QLatin1String("BLOB"))
        return ColumnKind::Blob;
    if (base == QLatin1String("GUID"))
        return ColumnKind::Text;
    return ColumnKind::Unknown;
}

// Linear search with textfold::compare, which returns 0 only when the names differ at most in
// letter case. Accents still make names differ, and the first match wins, or -1 when there is
// none.
int TableInfo::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (textfold::compare(columns[i].name, column) == 0)
            return i;
    return -1;
}

namespace detail {

namespace {

// sqlite3_value_bytes is called after sqlite3_value_text, so the byte count is that of the UTF-8
// text just produced, even for a number argument.
QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes the engine copy the bytes before u is destroyed on return.
void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Collation callback: both UTF-8 runs go to textfold::compareUtf8. Order therefore ignores case
// and accents first, uses accents only to break ties, and never uses letter case.
int collate(void*, int la, const void* a, int lb, const void* b)
{
    return textfold::compareUtf8(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
}

// argv[0] is the pattern and argv[1] the text, so they are swapped for textfold::like. NULL on
// either side gives NULL. An ESCAPE argument must be exactly one UTF-16 unit, otherwise the call
// fails with an error; a NULL escape means none.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    char16_t esc = 0;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e.at(0).unicode();
    }
    // like(pattern, text)
    sqlite3_result_int(ctx, textfold::like(argText(argv[1]), argText(argv[0]), esc) ? 1 : 0);
}

// Upper-cases through QString::toUpper, so accented letters change too; NULL stays NULL. The same
// applies to fnLower with lower case.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

// Text is tried as stored ISO text, then as a date literal. A number is a day count whose fraction
// is the time of day: 2.25 gives 2 days, 1900-01-01, plus llround(0.25 * 86400) = 21600 s, so
// 06:00. NULL and blobs give an invalid QDateTime.
QDateTime argDateTime(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT: {
        const QString s = argText(v);
        QDateTime dt = jet::fromIsoText(s);
        if (!dt.isValid())
            dt = jet::parseDateLiteral(s, false);
        return dt;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // A day number of the original engine: days since 1899-12-30.
        const double d = sqlite3_value_double(v);
        const qint64 days = qint64(std::floor(d));
        const qint64 secs = std::llround((d - double(days)) * 86400.0);
        return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(secs);
    }
    default:
        return {};
    }
}

// Part selects the field at compile time, one instantiation per SQL name. An argument that does
// not read as a date gives NULL.
template <int Part> void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QDateTime dt = argDateTime(argv[0]);
    if (!dt.isValid())
        return sqlite3_result_null(ctx);
    int v = 0;
    switch (Part) {
    case 0:
        v = dt.date().day();
        break;
    case 1:
        v = dt.date().month();
        break;
    case 2:
        v = dt.date().year();
        break;
    case 3:
        v = dt.time().hour();
        break;
    case 4:
        v = dt.time().minute();
        break;
    case 5:
        v = dt.time().second();
        break;
    case 6:
        // Qt numbers Monday 1 to Sunday 7. The modulo shifts this to Sunday 1 through Saturday 7:
        // Sunday gives 7 % 7 + 1 = 1 and Monday gives 1 % 7 + 1 = 2.
        v = dt.date().dayOfWeek() % 7 + 1;
        break; // Sunday = 1
    }
    sqlite3_result_int(ctx, v);
}

// Counts UTF-16 units of the text form, not bytes: "ação" gives 4, and a number argument is
// measured as its text.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// The count comes through sqlite3_value_int. QString::left returns the whole string for a count
// that is negative or beyond its length. fnRight behaves the same from the end.
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).left(sqlite3_value_int(argv[1])));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).right(sqlite3_value_int(argv[1])));
}

// The start is 1-based, as in the dialect, and clamped to at least 1 before conversion to
// QString's 0-based index. mid("abcdef", 2, 3) gives "bcd", and a start of 0 acts as 1. Without a
// length the rest of the string is returned.
void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]);
    const int start = std::max(1, sqlite3_value_int(argv[1])) - 1;
    resultText(ctx, argc == 3 ? s.mid(start, sqlite3_value_int(argv[2])) : s.mid(start));
}

// Returns the first argument unchanged when it is not NULL. Otherwise it returns the second
// argument, or integer 0 when only one was given.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        return sqlite3_result_value(ctx, argv[0]);
    if (argc == 2)
        return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_int(ctx, 0);
}

// The current local clock as stored date text. fnDate and fnTime do the same for the date or time
// alone. All three are registered without SQLITE_DETERMINISTIC.
void fnNow(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, jet::isoText(QDateTime::currentDateTime()));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, jet::isoText(QDate::currentDate()));
}

void fnTime(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, jet::isoText(QTime::currentTime()));
}

// Returns the argument's text form; a number comes back as the engine's text rendering of it.
void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]));
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = argText(argv[0]).trimmed();
    // Leading number, as the original: "12abc" -> 12.
    qsizetype i = 0;
    // Takes the longest prefix of digits and dots, with a minus sign allowed only first. " -3.5kg"
    // trims to "-3.5kg", whose prefix "-3.5" gives -3.5. Text with no leading number gives an
    // empty prefix and so 0.
    while (
        i < s.size() && (s.at(i).isDigit() || s.at(i) == QLatin1Char('.') || (i == 0 && s.at(i) == QLatin1Char('-'))))
        ++i;
    sqlite3_result_double(ctx, s.left(i).toDouble());
}

// Rounds half away from zero through llround, so 2.5 gives 3 and -2.5 gives -3. Text that the
// engine cannot read as a number becomes 0.0 first. The function is also registered as cint.
void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, std::llround(sqlite3_value_double(argv[0])));
}

// Passes the numeric value on as a double. It is also registered as ccur, so currency conversions
// yield a plain double here.
void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

// One registration row: the SQL name, the exact argument count, and the callback.
struct Fn
{
    const char* name;
    int args;
    void (*f)(sqlite3_context*, int, sqlite3_value**);
};

} // namespace

// Installs the collation under jet::kTextCollation and each table row on db. Every argument count
// is a separate registration, so like with 2 or 3 arguments, and mid or nz with either count,
// reach one callback. Names such as like, upper and lower replace the engine's built-ins on this
// handle.
void registerDialect(sqlite3* db)
{
    sqlite3_create_collation(db, jet::kTextCollation, SQLITE_UTF8, nullptr, collate);
    // SQLITE_DETERMINISTIC lets the engine treat equal calls as giving equal results and allows
    // these functions in indexes and constraints.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    static const Fn fns[] = {
        { "like", 2, fnLike },
        { "like", 3, fnLike },
        { "ucase", 1, fnUpper },
        { "lcase", 1, fnLower },
        { "upper", 1, fnUpper },
        { "lower", 1, fnLower },
        { "day", 1, fnDatePart<0> },
        { "month", 1, fnDatePart<1> },
        { "year", 1, fnDatePart<2> },
        { "hour", 1, fnDatePart<3> },
        { "minute", 1, fnDatePart<4> },
        { "second", 1, fnDatePart<5> },
        { "weekday", 1, fnDatePart<6> },
        { "len", 1, fnLen },
        { "left", 2, fnLeft },
        { "right", 2, fnRight },
        { "mid", 2, fnMid },
        { "mid", 3, fnMid },
        { "nz", 1, fnNz },
        { "nz", 2, fnNz },
        { "cstr", 1, fnCStr },
        { "val", 1, fnVal },
        { "clng", 1, fnCLng },
        { "cint", 1, fnCLng },
        { "cdbl", 1, fnCDbl },
        { "ccur", 1, fnCDbl },
    };
    for (const Fn& f : fns)
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.f, nullptr, nullptr, nullptr);
    // The clock functions change between calls.
    sqlite3_create_function_v2(db, "jetnow", 0, SQLITE_UTF8, nullptr, fnNow, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jetdate", 0, SQLITE_UTF8, nullptr, fnDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jettime", 0, SQLITE_UTF8, nullptr, fnTime, nullptr, nullptr, nullptr);
}

// rc's low byte is the primary code, and it picks a Portuguese message for conditions a user can
// act on. Other codes return the engine's own text, taken from db when given, else the generic
// text for rc. For a lock, waitedMs is shown in seconds with one decimal and a comma: 2500 gives
// "2,5".
QString engineError(sqlite3* db, int rc, int waitedMs)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral(
            "O banco de dados está em uso por outra cópia do programa e continuou bloqueado por %1 s. "
            "Tente novamente. (%2)")
            .arg(QString::number(waitedMs / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
            .arg(text);
    if (primary == SQLITE_NOTADB)
        return QStringLiteral("O arquivo não é um banco de dados. (%1)").arg(text);
    // The engine's own texts are English: what a user can act on is said here.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // READONLY_DBMOVED has READONLY as its primary code, so it must be tested before the plain
    // READONLY case to get its own message. Without a handle, rc itself is taken as the extended
    // code.
    if (extended == SQLITE_READONLY_DBMOVED)
        return QStringLiteral("O banco de dados foi restaurado ou substituído (em outro computador ou por outra cópia "
                              "da agenda) depois que esta cópia o abriu. Nada foi gravado. Feche a agenda e abra-a "
                              "novamente para trabalhar com o banco de dados restaurado.");
    if (primary == SQLITE_READONLY)
        return QStringLiteral("O banco de dados só pode ser lido: falta permissão de gravação no arquivo "
                              "TV_AGENDA.MDB ou na pasta dele. Nada foi gravado.");
    if (primary == SQLITE_CORRUPT)
        return QStringLiteral("O banco de dados está danificado. Restaure a cópia de segurança mais recente (menu "
                              "Opções, Manutenção, \"Restaurar (Via Backup)\").");
    if (primary == SQLITE_FULL)
        return QStringLiteral("O disco do banco de dados está cheio. Nada foi gravado.");
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
        return QStringLiteral("Falha de leitura ou gravação no disco do banco de dados (o disco ou a pasta de rede "
                              "pode ter ficado indisponível). Nada foi gravado.");
    return text;
}

// An owned statement is finalized. A borrowed one is reset, which releases the locks it holds, and
// its bindings are cleared for the next user. A moved-from Statement has a null m_st and does
// nothing.
Statement::~Statement()
{
    if (!m_st)
        return;
    if (m_owned)
        sqlite3_finalize(m_st);
    else {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
}

// With a known kind, the value first goes through toStorage, which may throw DbError. Each storage
// type then gets one bind call: Money as its raw integer, integers and bools as int64, floating
// point as double, dates as stored text, byte arrays as blobs, and anything else as UTF-8 text. An
// invalid or null value binds SQL NULL.
void bindValue(sqlite3_stmt* st, int index, const QVariant& value, ColumnKind kind)
{
    QVariant v = value;
    if (kind != ColumnKind::Unknown)
        v = toStorage(value, kind, QString());
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    const int type = v.userType();
    if (type == qMetaTypeId<platform::Money>()) {
        sqlite3_bind_int64(st, index, v.value<platform::Money>().raw());
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(st, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        const QByteArray u = toStorage(v, ColumnKind::DateTime, QString()).toString().toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

namespace {

// Throws DbError quoting the value and the kind expected, adding the column name only when one is
// given.
[[noreturn]] void badValue(const QVariant& v, const QString& column, const QString& what)
{
    throw DbError(
        QStringLiteral("\"%1\" não é %2 válido%3.")
            .arg(v.toString(), what, column.isEmpty() ? QString() : QStringLiteral(" para o campo %1").arg(column)));
}

bool isIntegerType(int t)
{
    return t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong || t == QMetaType::ULongLong
        || t == QMetaType::Long || t == QMetaType::ULong || t == QMetaType::Short || t == QMetaType::UShort
        || t == QMetaType::Char || t == QMetaType::SChar || t == QMetaType::UChar;
}

// First tries the trimmed text as a C-locale number, then as Brazilian notation by dropping dots
// and turning the comma into the decimal point. "1.234,56" fails the first try and gives 1234.56,
// while "1.5" passes the first try as 1.5.
std::optional<double> readDouble(const QString& s)
{
    bool ok = false;
    double d = s.trimmed().toDouble(&ok);
    if (ok)
        return d;
    QString t = s.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    d = t.toDouble(&ok);
    if (ok)
        return d;
    return std::nullopt;
}

} // namespace

// Switches on the target kind and, inside it, on the value's own type. Text input is parsed, and
// text that cannot be read throws through badValue. An invalid or null value gives an invalid
// QVariant, which bindValue writes as NULL.
QVariant toStorage(const QVariant& value, ColumnKind kind, const QString& column)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.userType();
    const bool isMoney = type == qMetaTypeId<platform::Money>();
    const bool isString = type == QMetaType::QString;
    if (isString && kind != ColumnKind::Text && kind != ColumnKind::Memo && kind != ColumnKind::Unknown
        && value.toString().trimmed().isEmpty())
        return {}; // an empty text writes NULL into a column that is not text
    switch (kind) {
    // Non-text values take a display form: money by its format, dates through the br formatters,
    // times as HH:mm:ss, and booleans as True or False.
    case ColumnKind::Text:
    case ColumnKind::Memo:
        if (isMoney)
            return value.value<platform::Money>().format();
        if (type == QMetaType::QDate)
            return br::fullDate(value.toDate());
        if (type == QMetaType::QDateTime)
            return br::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), value.toDateTime());
        if (type == QMetaType::QTime)
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        if (type == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    // Fractions round half away from zero. Text is tried as an integer, then through readDouble:
    // "1.234,6" fails toLongLong, reads as 1234.6 and is stored as 1235.
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
    case ColumnKind::Byte: {
        if (isMoney)
            return qlonglong(std::llround(value.value<platform::Money>().toDouble()));
        if (type == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        if (isIntegerType(type))
            return value.toLongLong();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return qlonglong(std::llround(value.toDouble()));
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        if (const auto d = readDouble(value.toString()))
            return qlonglong(std::llround(*d));
        badValue(value, column, QStringLiteral("um número inteiro"));
    }
    case ColumnKind::Float: {
        if (isMoney)
            return value.value<platform::Money>().toDouble();
        if (type == QMetaType::Bool || isIntegerType(type) || type == QMetaType::Double || type == QMetaType::Float)
            return value.toDouble();
        if (const auto d = readDouble(value.toString()))
            return *d;
        badValue(value, column, QStringLiteral("um número"));
    }
    // Stored as the Money raw integer. Integers and bools are whole amounts multiplied by 10000,
    // so 5 is stored as 50000. Doubles go through Money::fromDouble and text through Money::parse.
    case ColumnKind::Money: {
        if (isMoney)
            return qlonglong(value.value<platform::Money>().raw());
        if (isIntegerType(type) || type == QMetaType::Bool)
            return qlonglong(value.toLongLong() * 10000);
        if (type == QMetaType::Double || type == QMetaType::Float)
            return qlonglong(platform::Money::fromDouble(value.toDouble()).raw());
        if (const auto m = platform::Money::parse(value.toString()))
            return qlonglong(m->raw());
        badValue(value, column, QStringLiteral("um valor monetário"));
    }
    // Each accepted form ends as jet::isoText, and an invalid QDate, QTime or QDateTime becomes
    // NULL. Numbers are day counts from 1899-12-30, as in argDateTime. Text is tried as ISO text,
    // then as a date literal, then as a bare time placed on 1899-12-30.
    case ColumnKind::DateTime: {
        if (type == QMetaType::QDate) {
            if (!value.toDate().isValid())
                return {};
            return jet::isoText(value.toDate());
        }
        if (type == QMetaType::QTime) {
            if (!value.toTime().isValid())
                return {};
            return jet::isoText(value.toTime());
        }
        if (type == QMetaType::QDateTime) {
            if (!value.toDateTime().isValid())
                return {};
            return jet::isoText(value.toDateTime());
        }
        if (type == QMetaType::Double || isIntegerType(type)) {
            const double d = value.toDouble();
            const qint64 days = qint64(std::floor(d));
            const qint64 secs = std::llround((d - double(days)) * 86400.0);
            return jet::isoText(QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0)).addSecs(secs));
        }
        const QString s = value.toString().trimmed();
        QDateTime dt = jet::fromIsoText(s);
        if (!dt.isValid())
            dt = jet::parseDateLiteral(s, false); // day first, as typed in Brazil
        if (!dt.isValid()) {
            if (const auto t = br::parseTime(s))
                dt = QDateTime(QDate(1899, 12, 30), *t);
        }
        if (!dt.isValid())
            badValue(value, column, QStringLiteral("uma data ou hora"));
        return jet::isoText(dt);
    }
    // Numbers are true when nonzero. Text is upper-cased and matched against English and
    // Portuguese words and digits, with -1 counting as true. Other text throws.
    case ColumnKind::Bool: {
        if (type == QMetaType::Bool || isIntegerType(type) || type == QMetaType::Double)
            return qlonglong(value.toDouble() != 0 ? 1 : 0);
        const QString s = value.toString().trimmed().toUpper();
        if (s == QLatin1String("TRUE") || s == QLatin1String("S") || s == QLatin1String("SIM")
            || s == QLatin1String("1") || s == QLatin1String("-1") || s == QLatin1String("YES")
            || s == QLatin1String("VERDADEIRO"))
            return qlonglong(1);
        if (s == QLatin1String("FALSE") || s == QLatin1String("N") || s == QLatin1String("NAO")
            || s == QStringLiteral("NÃO") || s == QLatin1String("0") || s == QLatin1String("NO")
            || s == QLatin1String("FALSO"))
            return qlonglong(0);
        badValue(value, column, QStringLiteral("um valor sim/não"));
    }
    case ColumnKind::Blob:
        return value.toByteArray();
    // Without a column kind, the value keeps its own nature in the nearest storage type; dates are
    // still written as stored text.
    case ColumnKind::Unknown:
        if (isMoney)
            return qlonglong(value.value<platform::Money>().raw());
        if (type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime)
            return toStorage(value, ColumnKind::DateTime, column);
        if (type == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        if (isIntegerType(type))
            return value.toLongLong();
        if (type == QMetaType::Double || type == QMetaType::Float)
            return value.toDouble();
        if (type == QMetaType::QByteArray)
            return value;
        return value.toString();
    }
    return {};
}

// Reverses toStorage for a value read from the engine. Text kinds give QString, money gives
// platform::Money from its raw integer, and dates give QDateTime from stored text. Text that does
// not parse for its kind is returned unchanged instead of failing.
QVariant fromStorage(const QVariant& stored, ColumnKind kind)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    const int type = stored.userType();
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
        return stored.toString();
    case ColumnKind::Integer:
    case ColumnKind::SmallInt:
    case ColumnKind::Byte: {
        if (type == QMetaType::QString) {
            bool ok = false;
            const qlonglong n = stored.toString().toLongLong(&ok);
            if (!ok)
                return stored;
            // Values within the 32-bit range come back as int, larger ones as qlonglong.
            return n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(n);
        }
        const qlonglong n = type == QMetaType::Double ? std::llround(stored.toDouble()) : stored.toLongLong();
        return n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(n);
    }
    case ColumnKind::Float:
        return stored.toDouble();
    case ColumnKind::Money:
        if (type == QMetaType::QString) {
            if (const auto m = platform::Money::parse(stored.toString()))
                return QVariant::fromValue(*m);
            return stored;
        }
        if (type == QMetaType::Double)
            return QVariant::fromValue(platform::Money::fromRaw(std::llround(stored.toDouble())));
        return QVariant::fromValue(platform::Money::fromRaw(stored.toLongLong()));
    case ColumnKind::DateTime: {
        if (type == QMetaType::QString) {
            const QDateTime dt = jet::fromIsoText(stored.toString());
            return dt.isValid() ? QVariant(dt) : stored;
        }
        // A non-text stored date, such as a day number, is turned into stored text by toStorage
        // and parsed back into a QDateTime. A value toStorage leaves invalid gives an invalid
        // QVariant.
        return toStorage(stored, ColumnKind::DateTime, QString()).isValid()
            ? QVariant(jet::fromIsoText(toStorage(stored, ColumnKind::DateTime, QString()).toString()))
            : QVariant();
    }
    // Text is true unless it is "0" or empty; numbers are true when nonzero.
    case ColumnKind::Bool:
        if (type == QMetaType::QString)
            return stored.toString() != QLatin1String("0") && !stored.toString().isEmpty();
        return stored.toDouble() != 0;
    case ColumnKind::Blob:
        return stored.toByteArray();
    case ColumnKind::Unknown:
        return stored;
    }
    return stored;
}

} // namespace detail
} // namespace data
