/*
 * Translates statements in a dialect with [bracketed] names, #date# literals, & and TOP into the
 * text the database runs, and parses filter expressions that are evaluated row by row. Both paths
 * start from tokenize, which keeps each token's leading whitespace, so translate can rebuild a
 * statement by setting each token's out text: names are quoted, dates become quoted "YYYY-MM-DD
 * HH:MM:SS" text, & becomes ||, TOP n becomes a trailing LIMIT, and with SchemaHints, numbers
 * beside currency columns become integer ten-thousandths. Filter::parse builds a Node tree from
 * the same tokens; bind must resolve its columns before matches evaluates it in three-valued
 * logic, and toSql writes it back in the dialect.
 */
#include "JetDialect.h"
#include "StoredDates.h"

#include "TextFold.h"

#include <QRegularExpression>

#include <cmath>

namespace data::jet {

// ---------------------------------------------------------------- dates

namespace {

// Two-digit years pivot at 30: "29" is 2029 and "30" is 1930. digits is the number of characters
// typed, so "5" and "05" are 2005, while a three- or four-digit year is taken as it is.
int expandYear(int y, int digits)
{
    if (digits <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

} // namespace

// Stored dates and times are wall-clock values, not instants: where the
// local clock skipped that hour (Brazil's summer time began at midnight until
// 2019), the local QDateTime is invalid, and the same value is kept without a
// zone so that its date and time stay what was written.
QDateTime wallClock(const QDate& date, const QTime& time)
{
    QDateTime local(date, time);
    return local.isValid() ? local : QDateTime(date, time, Qt::UTC);
}

// Reads the inside of a #...# literal: a date with an optional time, or a time alone. When the
// first number has four digits, the order is year-month-day; otherwise monthFirst decides, so
// "3/4/2024" is 4 March when monthFirst is true and 3 April when it is false. Any of '/', '-' or
// '.' separates the parts. An impossible date or time, such as 31/02 or 13 PM (hour 25), gives an
// invalid QDateTime.
QDateTime parseDateLiteral(const QString& innerRaw, bool monthFirst)
{
    const QString inner = innerRaw.trimmed();
    static const QRegularExpression reDate(QStringLiteral(
        "^(\\d{1,4})[/\\-.](\\d{1,2})[/\\-.](\\d{1,4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
    static const QRegularExpression reTime(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    int h = 0, mi = 0, s = 0;
    auto takeTime = [&](const QString& hh, const QString& mm, const QString& ss, const QString& ampm) {
        h = hh.toInt();
        mi = mm.toInt();
        s = ss.isEmpty() ? 0 : ss.toInt();
        if (!ampm.isEmpty()) {
            const bool pm = ampm.at(0).toUpper() == QLatin1Char('P');
            // 12 AM is hour 0, 12 PM stays 12, and other PM hours add 12, so 1 PM is 13.
            if (h == 12)
                h = pm ? 12 : 0;
            else if (pm)
                h += 12;
        }
    };
    auto m = reDate.match(inner);
    if (m.hasMatch()) {
        const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
        int y, mo, d;
        if (a.size() == 4) { // ISO order
            y = a.toInt();
            mo = b.toInt();
            d = c.toInt();
        } else {
            y = expandYear(c.toInt(), int(c.size()));
            if (monthFirst) {
                mo = a.toInt();
                d = b.toInt();
            } else {
                d = a.toInt();
                mo = b.toInt();
            }
        }
        if (!m.captured(4).isEmpty())
            takeTime(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
        const QDate date(y, mo, d);
        const QTime time(h, mi, s);
        if (!date.isValid() || !time.isValid())
            return {};
        return wallClock(date, time);
    }
    m = reTime.match(inner);
    if (m.hasMatch()) {
        takeTime(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
        const QTime time(h, mi, s);
        if (!time.isValid())
            return {};
        // A time alone is placed on 1899-12-30, the same day isoText(QTime) writes, so stored
        // times keep one shared date.
        return QDateTime(QDate(1899, 12, 30), time);
    }
    return {};
}

namespace {

// "YYYY-MM-DD HH:MM:SS" without the cost of QString::arg: this runs for
// every date bound to a statement and every date a filter reads.
QString isoFrom(int y, int mo, int d, int h, int mi, int s)
{
    // Each field is written as fixed digits with no range check, so the result is always 19
    // characters and a year keeps only its last four digits.
    char buf[20];
    auto two = [&](int at, int v) {
        buf[at] = char('0' + v / 10 % 10);
        buf[at + 1] = char('0' + v % 10);
    };
    buf[0] = char('0' + y / 1000 % 10);
    buf[1] = char('0' + y / 100 % 10);
    two(2, y % 100);
    buf[4] = '-';
    two(5, mo);
    buf[7] = '-';
    two(8, d);
    buf[10] = ' ';
    two(11, h);
    buf[13] = ':';
    two(14, mi);
    buf[16] = ':';
    two(17, s);
    return QString::fromLatin1(buf, 19);
}

} // namespace

// The date and time fields are written as they are, with no zone conversion, matching how
// wallClock builds them on the way back.
QString isoText(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return isoFrom(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QString isoText(const QDate& d)
{
    return isoFrom(d.year(), d.month(), d.day(), 0, 0, 0);
}

QString isoText(const QTime& t)
{
    return isoFrom(1899, 12, 30, t.hour(), t.minute(), t.second());
}

namespace {

// "yyyy-mm-dd[ hh:mm[:ss]]" in ASCII digits, of any character type.
template <typename Ch> bool parseIso(const Ch* text, qsizetype size, QDate& date, QTime& time)
{
    // Fewer than ten characters cannot hold "yyyy-mm-dd". A time is read only when the text
    // reaches the minutes (16 characters) and the seconds only at 19, so "2024-05-01 10:30" gives
    // 10:30:00. A non-digit in any field that is read, or an impossible date such as 2024-02-30,
    // fails.
    if (size < 10)
        return false;
    bool ok = true;
    auto num = [&](qsizetype pos, qsizetype len) {
        int v = 0;
        for (qsizetype i = pos; i < pos + len; ++i) {
            const auto c = text[i];
            if (c < Ch('0') || c > Ch('9')) {
                ok = false;
                return 0;
            }
            v = v * 10 + int(c - Ch('0'));
        }
        return v;
    };
    if (text[4] != Ch('-') || text[7] != Ch('-'))
        return false;
    const int y = num(0, 4), mo = num(5, 2), d = num(8, 2);
    int h = 0, mi = 0, s = 0;
    if (size >= 16) {
        h = num(11, 2);
        mi = num(14, 2);
        if (size >= 19)
            s = num(17, 2);
    }
    if (!ok)
        return false;
    date = QDate(y, mo, d);
    time = QTime(h, mi, s);
    return date.isValid() && time.isValid();
}

} // namespace

// Turns stored text back into a date-time; text that is not a valid stored date gives an invalid
// QDateTime.
QDateTime fromIsoText(QStringView text)
{
    QDate date;
    QTime time;
    if (!parseIso(text.utf16(), text.size(), date, time))
        return {};
    return wallClock(date, time);
}

// Reads the same layout directly from UTF-8 bytes, without first building a QString.
bool parseIsoText(const char* utf8, qsizetype size, QDate& date, QTime& time)
{
    return parseIso(utf8, size, date, time);
}

// Converts decimal text to ten-thousandths without going through a double, so "0.1" is exactly
// 1000. Traced: "12.345" gives units 12 and fraction 345, padded to 3450, so raw is 123450.
// "1.23456" keeps 2345 and rounds up because the fifth digit is 5 or more, giving 12346; any
// digits after the fifth are ignored. Blank text, a sign alone, a second point or any other
// character fails.
bool decimalToRaw(QStringView t, qint64& raw)
{
    t = t.trimmed();
    if (t.isEmpty())
        return false;
    bool neg = false;
    qsizetype i = 0;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        neg = t.at(0) == QLatin1Char('-');
        ++i;
    }
    qint64 units = 0, frac = 0;
    int fracDigits = 0;
    bool any = false, inFrac = false, roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit()) {
            any = true;
            if (!inFrac) {
                // The whole part is refused once it passes 900 trillion, before it is multiplied
                // by ten again.
                if (units > 900000000000000LL)
                    return false;
                units = units * 10 + c.digitValue();
            } else if (fracDigits < 4) {
                frac = frac * 10 + c.digitValue();
                ++fracDigits;
            } else if (fracDigits == 4) {
                roundUp = c.digitValue() >= 5;
                ++fracDigits;
            }
        } else if (c == QLatin1Char('.') && !inFrac) {
            inFrac = true;
        } else if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
            // Exponent notation is left to the double parser for the whole text, sign included:
            // "1e3" gives 10000000.
            bool ok = false;
            const double v = t.toDouble(&ok);
            if (!ok)
                return false;
            raw = std::llround(v * 10000.0);
            return true;
        } else {
            return false;
        }
    }
    if (!any)
        return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    raw = units * 10000 + std::min<qint64>(frac, 9999) + (roundUp ? 1 : 0);
    // The sign is applied last, so "-0.5" gives -5000.
    if (neg)
        raw = -raw;
    return true;
}

// ---------------------------------------------------------------- tokens

namespace {

enum class T { End, Ident, Quoted, String, Number, Date, Param, Positional, Op, LParen, RParen, Comma, Dot, Semi };

struct Tok
{
    T type = T::End;
    QString text; // identifier/keyword text, string value, number text, date inner, operator
    QString lead; // whitespace before the token
    QString out; // translated text (filled by the translator)
};

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits text into tokens, each carrying the whitespace before it in lead, so translate can
// rebuild the text with its spacing. The list always ends with one End token, which lets later
// code look one token past any real token and lets loops stop at k + 1 < size. filterMode only
// changes how #date# literals are checked: day first in filters, month first in statements. Throws
// SyntaxError on an unclosed string, name or date, or on an invalid date.
std::vector<Tok> tokenize(const QString& s, const SchemaHints* hints, bool filterMode)
{
    std::vector<Tok> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (true) {
        Tok t;
        const qsizetype ws = i;
        while (i < n && s.at(i).isSpace())
            ++i;
        t.lead = s.mid(ws, i - ws);
        if (i >= n) {
            t.type = T::End;
            out.push_back(std::move(t));
            break;
        }
        const QChar c = s.at(i);
        if (isIdentStart(c)) {
            const qsizetype st = i;
            while (i < n && isIdentPart(s.at(i)))
                ++i;
            t.type = T::Ident;
            t.text = s.mid(st, i - st);
            // A name with hyphens ("E-MAIL_EM") when the database knows it.
            if (hints && i < n && s.at(i) == QLatin1Char('-')) {
                qsizetype j = i;
                // Each further "-part" is tried in turn, and the token grows to the longest
                // candidate hints know: for "A-B-C" it takes "A-B-C" if known, else "A-B", else
                // the plain "A", leaving "-" as an operator.
                while (j < n && s.at(j) == QLatin1Char('-') && j + 1 < n && isIdentStart(s.at(j + 1))) {
                    qsizetype k = j + 1;
                    while (k < n && isIdentPart(s.at(k)))
                        ++k;
                    const QString candidate = s.mid(st, k - st);
                    if (!hints->canonicalName(candidate).isEmpty()) {
                        t.type = T::Quoted;
                        t.text = candidate;
                        i = k;
                    }
                    j = k;
                }
            }
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            // A number may start with a point, as in ".5"; an exponent is taken only when digits
            // follow it, so "2e" is the number 2 followed by the name e.
            const qsizetype st = i;
            while (i < n && s.at(i).isDigit())
                ++i;
            if (i < n && s.at(i) == QLatin1Char('.')) {
                ++i;
                while (i < n && s.at(i).isDigit())
                    ++i;
            }
            if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                    ++j;
                if (j < n && s.at(j).isDigit()) {
                    i = j;
                    while (i < n && s.at(i).isDigit())
                        ++i;
                }
            }
            t.type = T::Number;
            t.text = s.mid(st, i - st);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            ++i;
            QString v;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == q) {
                    // A doubled quote inside stands for one, so 'it''s' is it's. Both ' and "
                    // delimit text, so "x" is a string here, not a name.
                    if (i + 1 < n && s.at(i + 1) == q) {
                        v += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                v += s.at(i++);
            }
            if (!closed)
                throw SyntaxError(QStringLiteral("Texto sem as aspas de fechamento na expressão: %1").arg(s));
            t.type = T::String;
            t.text = v;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            // Inside [..] or `..`, everything up to the first closing character is the name,
            // spaces included, with no escape.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0)
                throw SyntaxError(QStringLiteral("Nome sem o fechamento \"%1\" na expressão: %2").arg(close).arg(s));
            t.type = T::Quoted;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                throw SyntaxError(QStringLiteral("Data sem o \"#\" de fechamento na expressão: %1").arg(s));
            t.type = T::Date;
            t.text = s.mid(i + 1, end - i - 1);
            // Dates are checked here, so a bad literal fails before any translation starts.
            if (!parseDateLiteral(t.text, !filterMode).isValid())
                throw SyntaxError(QStringLiteral("Data inválida #%1# na expressão: %2").arg(t.text, s));
            i = end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentStart(s.at(i + 1))) {
            // A colon starts a named parameter only before a letter or underscore; otherwise it
            // becomes a one-character operator.
            const qsizetype st = ++i;
            while (i < n && isIdentPart(s.at(i)))
                ++i;
            t.type = T::Param;
            t.text = s.mid(st, i - st);
        } else if (c == QLatin1Char('?')) {
            ++i;
            t.type = T::Positional;
            t.text = QStringLiteral("?");
        } else if (c == QLatin1Char('(')) {
            ++i;
            t.type = T::LParen;
            t.text = c;
        } else if (c == QLatin1Char(')')) {
            ++i;
            t.type = T::RParen;
            t.text = c;
        } else if (c == QLatin1Char(',')) {
            ++i;
            t.type = T::Comma;
            t.text = c;
        } else if (c == QLatin1Char('.')) {
            ++i;
            t.type = T::Dot;
            t.text = c;
        } else if (c == QLatin1Char(';')) {
            ++i;
            t.type = T::Semi;
            t.text = c;
        } else {
            // Two-character operators are tried first so "<=" is not split into "<" and "="; any
            // other character, such as *, &, - or +, becomes a one-character operator.
            static const char* two[] = { "<=", ">=", "<>", "!=", "||", "==" };
            QString op;
            for (const char* p : two) {
                if (s.mid(i, 2) == QLatin1String(p)) {
                    op = QLatin1String(p);
                    break;
                }
            }
            if (op.isEmpty())
                op = c;
            i += op.size();
            t.type = T::Op;
            t.text = op;
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Keywords are plain identifiers matched without regard to case; a bracketed [SELECT] is a name
// and never matches.
bool kw(const Tok& t, const char* word)
{
    return t.type == T::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isName(const Tok& t)
{
    return t.type == T::Ident || t.type == T::Quoted;
}

// All eight spellings of comparison count, including != and ==, which the filter parser stores as
// <> and =.
bool isComparison(const Tok& t)
{
    if (t.type != T::Op)
        return false;
    return t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<")
        || t.text == QLatin1String(">") || t.text == QLatin1String("<=") || t.text == QLatin1String(">=")
        || t.text == QLatin1String("!=") || t.text == QLatin1String("==");
}

// Wraps a name in double quotes and doubles any quote inside, so a"b becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Wraps text in single quotes and doubles any quote inside, so it's becomes 'it''s'.
QString quoteString(const QString& v)
{
    QString q = v;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool plainAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Currency numbers are written as integer ten-thousandths: "12.5" becomes "125000", or "-125000"
// when negative. Text decimalToRaw cannot read is left unchanged.
QString rawMoneyText(const QString& number, bool negative)
{
    qint64 raw = 0;
    if (!decimalToRaw(number, raw))
        return number;
    return QString::number(negative ? -raw : raw);
}

// Translates a column definition: NAME TYPE[(n)] [constraints].
QString translateColumnDef(const std::vector<Tok>& toks, size_t from, size_t to, QString* nameOut)
{
    // Works on the tokens [from, to) of one column definition: the type word and its size in
    // parentheses are mapped to this database's types, PRIMARY KEY is moved after the type, and
    // every other token, such as NOT NULL or DEFAULT 'x', is copied with its spacing. Example:
    // NOME TEXT(50) NOT NULL becomes "NOME" VARCHAR(50), then COLLATE with kTextCollation, then
    // CHECK(length("NOME")<=50) NOT NULL.
    if (from >= to || !isName(toks[from]))
        throw SyntaxError(QStringLiteral("Definição de coluna inválida."));
    const QString name = toks[from].text;
    if (nameOut)
        *nameOut = name;
    size_t i = from + 1;
    QString type;
    QString size;
    if (i < to && toks[i].type == T::Ident) {
        type = toks[i].text.toUpper();
        ++i;
        // Two-word types ("DOUBLE PRECISION", "CHARACTER VARYING").
        if (i < to && (kw(toks[i], "PRECISION") || kw(toks[i], "VARYING")))
            ++i;
        if (i < to && toks[i].type == T::LParen) {
            ++i;
            while (i < to && toks[i].type != T::RParen) {
                // The size is the token texts joined, so (10,2) gives "10,2" and (50) gives "50".
                size += toks[i].text;
                ++i;
            }
            ++i; // ')'
        }
    }
    QString rest;
    bool primaryKey = false;
    for (size_t k = i; k < to; ++k) {
        if (kw(toks[k], "PRIMARY") && k + 1 < to && kw(toks[k + 1], "KEY")) {
            primaryKey = true;
            ++k;
            continue;
        }
        // Strings and bracketed names in the rest are requoted for the target; other tokens keep
        // their text.
        QString piece = toks[k].type == T::String ? quoteString(toks[k].text)
            : toks[k].type == T::Quoted           ? quoteIdent(toks[k].text)
                                                  : toks[k].text;
        rest += toks[k].lead + piece;
    }
    const QString qname = quoteIdent(name);
    QString def;
    static const QSet<QString> textTypes = { QStringLiteral("TEXT"), QStringLiteral("VARCHAR"), QStringLiteral("CHAR"),
        QStringLiteral("STRING"), QStringLiteral("NVARCHAR"), QStringLiteral("NCHAR"), QStringLiteral("CHARACTER"),
        QStringLiteral("ALPHANUMERIC"), QStringLiteral("VARCHAR2") };
    static const QSet<QString> memoTypes = { QStringLiteral("MEMO"), QStringLiteral("LONGTEXT"),
        QStringLiteral("LONGCHAR"), QStringLiteral("NOTE"), QStringLiteral("NTEXT"), QStringLiteral("CLOB") };
    const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
    if (type == QLatin1String("AUTOINCREMENT") || type == QLatin1String("COUNTER")
        || type == QLatin1String("IDENTITY")) {
        // Counter types already declare the key, so a PRIMARY KEY written with them is dropped
        // rather than added twice.
        def = qname + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        primaryKey = false;
    } else if (textTypes.contains(type)) {
        // Text with no size defaults to 255 characters, and the length is also enforced by a
        // CHECK.
        const int n = size.isEmpty() ? 255 : size.toInt();
        def = QStringLiteral("%1 VARCHAR(%2)%3 CHECK(length(%1)<=%2)").arg(qname).arg(n).arg(collate);
    } else if (memoTypes.contains(type)) {
        def = qname + QStringLiteral(" LONGTEXT") + collate;
    } else if (type == QLatin1String("BYTE") || type == QLatin1String("TINYINT") || type == QLatin1String("INTEGER1")) {
        def = QStringLiteral("%1 TINYINT CHECK(%1 BETWEEN 0 AND 255)").arg(qname);
    } else if (type == QLatin1String("SHORT") || type == QLatin1String("SMALLINT")
        || type == QLatin1String("INTEGER2")) {
        def = QStringLiteral("%1 SMALLINT CHECK(%1 BETWEEN -32768 AND 32767)").arg(qname);
    } else if (type == QLatin1String("LONG") || type == QLatin1String("INT") || type == QLatin1String("INTEGER")
        || type == QLatin1String("INTEGER4")) {
        def = qname + QStringLiteral(" INTEGER");
    } else if (type == QLatin1String("SINGLE") || type == QLatin1String("REAL") || type == QLatin1String("FLOAT4")
        || type == QLatin1String("IEEESINGLE")) {
        def = qname + QStringLiteral(" REAL");
    } else if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT") || type == QLatin1String("FLOAT8")
        || type == QLatin1String("NUMBER") || type == QLatin1String("IEEEDOUBLE")) {
        def = qname + QStringLiteral(" DOUBLE");
    } else if (type == QLatin1String("NUMERIC") || type == QLatin1String("DECIMAL")) {
        def = qname + QStringLiteral(" DECIMAL")
            + (size.isEmpty() ? QString() : QLatin1Char('(') + size + QLatin1Char(')'));
    } else if (type == QLatin1String("CURRENCY") || type == QLatin1String("MONEY")) {
        def = qname + QStringLiteral(" CURRENCY");
    } else if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE") || type == QLatin1String("TIME")
        || type == QLatin1String("TIMESTAMP")) {
        def = qname + QStringLiteral(" DATETIME");
    } else if (type == QLatin1String("BIT") || type == QLatin1String("YESNO") || type == QLatin1String("LOGICAL")
        || type == QLatin1String("LOGICAL1") || type == QLatin1String("BOOLEAN")) {
        def = qname + QStringLiteral(" BIT");
    } else if (type == QLatin1String("BINARY") || type == QLatin1String("VARBINARY")
        || type == QLatin1String("LONGBINARY") || type == QLatin1String("OLEOBJECT") || type == QLatin1String("IMAGE")
        || type == QLatin1String("GENERAL")) {
        def = qname + QStringLiteral(" BLOB");
    } else if (type == QLatin1String("GUID") || type == QLatin1String("UNIQUEIDENTIFIER")) {
        def = qname + QStringLiteral(" GUID");
    } else if (type.isEmpty()) {
        def = qname;
    } else {
        // Any type word not listed above is refused.
        throw SyntaxError(QStringLiteral("Tipo de coluna desconhecido: %1").arg(type));
    }
    if (primaryKey)
        def += QStringLiteral(" PRIMARY KEY");
    return def + rest;
}

// Appends the half-open ranges between commas at nesting depth zero within [from, to), so "a, f(b,
// c), d" gives three parts. An empty tail after a final comma adds nothing.
void splitTopLevel(const std::vector<Tok>& toks, size_t from, size_t to, std::vector<std::pair<size_t, size_t>>& parts)
{
    int depth = 0;
    size_t st = from;
    for (size_t k = from; k < to; ++k) {
        if (toks[k].type == T::LParen)
            ++depth;
        else if (toks[k].type == T::RParen)
            --depth;
        else if (toks[k].type == T::Comma && depth == 0) {
            parts.emplace_back(st, k);
            st = k + 1;
        }
    }
    if (st < to)
        parts.emplace_back(st, to);
}

// A non-ASCII name takes the spelling hints return for it, when they return one. Bracketed names
// and any non-ASCII name are quoted; plain ASCII identifiers stay bare.
QString nameOut(const Tok& t, const SchemaHints* hints)
{
    QString name = t.text;
    if (hints && !plainAscii(name)) {
        const QString c = hints->canonicalName(name);
        if (!c.isEmpty())
            name = c;
    }
    if (t.type == T::Quoted || !plainAscii(name))
        return quoteIdent(name);
    return name;
}

// Handles statements whose shape changes, not just their tokens: CREATE TABLE and the ALTER TABLE
// forms. Each returns a Translation with its kind and table set; any shape it does not know throws
// SyntaxError.
Translation translateDdl(std::vector<Tok>& toks, const SchemaHints* hints)
{
    Translation tr;
    size_t i = 0;
    auto expectName = [&](size_t k) {
        if (k >= toks.size() || !isName(toks[k]))
            throw SyntaxError(QStringLiteral("Nome esperado na instrução."));
        return toks[k].text;
    };
    // CREATE TABLE requires the name at position 2 and '(' at position 3.
    if (kw(toks[0], "CREATE") && kw(toks[1], "TABLE")) {
        tr.kind = StatementKind::CreateTable;
        tr.table = expectName(2);
        if (toks[3].type != T::LParen)
            throw SyntaxError(QStringLiteral("\"(\" esperado depois do nome da tabela."));
        // Find the matching ')'.
        int depth = 0;
        // close stays 3 only when no matching ')' is found, since the '(' at 3 can never be the
        // closing token.
        size_t close = 3;
        for (size_t k = 3; k < toks.size(); ++k) {
            if (toks[k].type == T::LParen)
                ++depth;
            else if (toks[k].type == T::RParen && --depth == 0) {
                close = k;
                break;
            }
        }
        if (close == 3)
            throw SyntaxError(QStringLiteral("\")\" de fechamento faltando na criação da tabela."));
        std::vector<std::pair<size_t, size_t>> parts;
        splitTopLevel(toks, 4, close, parts);
        QStringList defs;
        for (auto [a, b] : parts) {
            // Table constraints are copied token by token, requoting only names and strings; every
            // other part is a column definition.
            if (kw(toks[a], "CONSTRAINT") || kw(toks[a], "PRIMARY") || kw(toks[a], "UNIQUE") || kw(toks[a], "FOREIGN")
                || kw(toks[a], "CHECK")) {
                QString piece;
                for (size_t k = a; k < b; ++k)
                    piece += (k == a ? QString() : toks[k].lead)
                        + (isName(toks[k])                  ? nameOut(toks[k], hints)
                                : toks[k].type == T::String ? quoteString(toks[k].text)
                                                            : toks[k].text);
                defs << piece;
            } else {
                defs << translateColumnDef(toks, a, b, nullptr);
            }
        }
        tr.sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdent(tr.table), defs.join(QStringLiteral(", ")));
        return tr;
    }
    if (kw(toks[0], "ALTER") && kw(toks[1], "TABLE")) {
        tr.table = expectName(2);
        i = 3;
        if (kw(toks[i], "ADD")) {
            ++i;
            if (kw(toks[i], "COLUMN"))
                ++i;
            if (kw(toks[i], "CONSTRAINT") || kw(toks[i], "PRIMARY") || kw(toks[i], "UNIQUE") || kw(toks[i], "FOREIGN"))
                throw SyntaxError(QStringLiteral("ALTER TABLE ... ADD CONSTRAINT não é suportado."));
            size_t end = i;
            // The definition runs to the end of the statement or the first ';'.
            while (toks[end].type != T::End && toks[end].type != T::Semi)
                ++end;
            tr.kind = StatementKind::AlterAddColumn;
            tr.columnDef = translateColumnDef(toks, i, end, &tr.columnName);
            tr.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdent(tr.table), tr.columnDef);
            return tr;
        }
        if (kw(toks[i], "ALTER")) {
            ++i;
            if (kw(toks[i], "COLUMN"))
                ++i;
            size_t end = i;
            while (toks[end].type != T::End && toks[end].type != T::Semi)
                ++end;
            // Changing a column produces no SQL here; only the kind, table, column name and
            // translated definition are returned.
            tr.kind = StatementKind::AlterColumn;
            tr.columnDef = translateColumnDef(toks, i, end, &tr.columnName);
            return tr;
        }
        if (kw(toks[i], "DROP")) {
            ++i;
            if (kw(toks[i], "COLUMN"))
                ++i;
            tr.kind = StatementKind::AlterOther;
            tr.columnName = expectName(i);
            tr.sql
                = QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdent(tr.table), quoteIdent(tr.columnName));
            return tr;
        }
        throw SyntaxError(QStringLiteral("Forma de ALTER TABLE não suportada."));
    }
    if (kw(toks[0], "DROP") && kw(toks[1], "INDEX")) {
        tr.kind = StatementKind::DropIndex;
        tr.sql = QStringLiteral("DROP INDEX %1").arg(quoteIdent(expectName(2)));
        return tr;
    }
    throw SyntaxError(QStringLiteral("Instrução não reconhecida."));
}

const QSet<QString>& aggregateNames()
{
    static const QSet<QString> s = { QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
        QStringLiteral("AVG"), QStringLiteral("FIRST"), QStringLiteral("LAST") };
    return s;
}

} // namespace

// Rewrites one statement token by token: each token's out is set from its text, and the whole is
// reassembled with the original spacing. Along the way it gathers the statement kind, named
// parameters in order of first use, parameters and result columns that hold currency, and for
// SELECT the base table, its alias, whether rows can be updated, and where the select list starts.
// Traced: SELECT TOP 10 * FROM [Clientes] WHERE Nome & 'x' = 'ab' becomes SELECT * FROM "Clientes"
// WHERE Nome || 'x' = 'ab' LIMIT 10.
Translation translate(const QString& jetSql, const SchemaHints* hints)
{
    std::vector<Tok> toks = tokenize(jetSql, hints, false);
    // Drop trailing semicolons.
    while (toks.size() >= 2 && toks[toks.size() - 2].type == T::Semi)
        toks.erase(toks.end() - 2);
    // End is always last, so once the ';'s just before it are dropped, any ';' left separates two
    // statements, which is refused.
    for (const Tok& t : toks)
        if (t.type == T::Semi)
            throw SyntaxError(QStringLiteral("Apenas uma instrução por vez é aceita."));
    // If only End is left, the text was blank or held only semicolons.
    if (toks.size() < 2)
        throw SyntaxError(QStringLiteral("Instrução vazia."));

    Translation tr;
    const Tok& first = toks[0];
    // The first keyword sets the kind; CREATE TABLE and any ALTER go to translateDdl, and the rest
    // share the token pass below.
    if (kw(first, "SELECT"))
        tr.kind = StatementKind::Select;
    else if (kw(first, "INSERT"))
        tr.kind = StatementKind::Insert;
    else if (kw(first, "UPDATE"))
        tr.kind = StatementKind::Update;
    else if (kw(first, "DELETE"))
        tr.kind = StatementKind::Delete;
    else if (kw(first, "CREATE") && kw(toks[1], "TABLE"))
        return translateDdl(toks, hints);
    else if (kw(first, "ALTER"))
        return translateDdl(toks, hints);
    else if (kw(first, "DROP") && kw(toks[1], "INDEX")) {
        // "DROP INDEX i ON t" of the dialect.
        if (toks.size() > 4 && kw(toks[3], "ON")) {
            // Only the index name is written; ON and the table name are left out.
            tr.kind = StatementKind::DropIndex;
            tr.sql = QStringLiteral("DROP INDEX ") + quoteIdent(toks[2].text);
            return tr;
        }
        // Without ON, DROP INDEX takes the generic token pass below, as do DROP TABLE and any
        // CREATE that is not CREATE TABLE, which is marked as index creation.
        tr.kind = StatementKind::DropIndex;
    } else if (kw(first, "DROP") && kw(toks[1], "TABLE"))
        tr.kind = StatementKind::DropTable;
    else if (kw(first, "CREATE"))
        tr.kind = StatementKind::CreateIndex;

    // True when the token at k is a name that hints call a currency column; false without hints or
    // when k is below zero.
    auto moneyIdentAt = [&](qsizetype k) -> bool {
        // a name, or qualifier.name, ending at k
        if (k < 0 || !isName(toks[size_t(k)]) || !hints)
            return false;
        return hints->isMoneyColumn(toks[size_t(k)].text);
    };

    // Positions of interest.
    QString topLimit;
    // Tokens before skipUntil were consumed by TOP n and are blanked along with their spacing.
    size_t skipUntil = 0;
    int depth = 0;
    // The loop stops before End, which has no text to write.
    for (size_t k = 0; k + 1 < toks.size(); ++k) {
        Tok& t = toks[k];
        if (k < skipUntil) {
            t.out.clear();
            t.lead.clear();
            continue;
        }
        switch (t.type) {
        case T::Ident: {
            const QString up = t.text.toUpper();
            // TRUE and FALSE are written as 1 and 0.
            if (up == QLatin1String("TRUE"))
                t.out = QStringLiteral("1");
            else if (up == QLatin1String("FALSE"))
                t.out = QStringLiteral("0");
            else if (up == QLatin1String("DISTINCTROW"))
                t.out = QStringLiteral("DISTINCT");
            else if (up == QLatin1String("TOP") && k >= 1
                && (kw(toks[k - 1], "SELECT") || kw(toks[k - 1], "DISTINCT") || kw(toks[k - 1], "DISTINCTROW"))
                && toks[k + 1].type == T::Number) {
                // TOP n is recognised only right after SELECT, DISTINCT or DISTINCTROW and before
                // a literal number; both tokens vanish, and n is kept for a LIMIT at the end.
                topLimit = toks[k + 1].text;
                t.out.clear();
                t.lead.clear();
                skipUntil = k + 2;
            } else if (k == 1 && tr.kind == StatementKind::Delete && false) {
            } else if ((up == QLatin1String("NOW") || up == QLatin1String("DATE") || up == QLatin1String("TIME"))
                && toks[k + 1].type == T::LParen && toks[k + 2].type == T::RParen) {
                // NOW(), DATE() and TIME() with empty parentheses are renamed JETNOW, JETDATE and
                // JETTIME; with arguments they stay ordinary function names.
                t.out = QStringLiteral("JET") + up;
            } else if (toks[k + 1].type == T::LParen) {
                t.out = t.text; // a function name
            } else {
                t.out = nameOut(t, hints);
            }
            break;
        }
        case T::Quoted:
            t.out = nameOut(t, hints);
            break;
        case T::String:
            t.out = quoteString(t.text);
            break;
        case T::Date:
            // Statement dates are read month first and written as quoted stored text.
            t.out = quoteString(isoText(parseDateLiteral(t.text, true)));
            break;
        case T::Param:
            // Each name is listed once, ignoring case, in order of first use; every occurrence
            // stays in the text.
            if (!tr.params.contains(t.text, Qt::CaseInsensitive))
                tr.params << t.text;
            t.out = QLatin1Char(':') + t.text;
            break;
        case T::Op:
            // & joins text, and it is written as ||.
            if (t.text == QLatin1String("&"))
                t.out = QStringLiteral("||");
            else if (t.text == QLatin1String("*") && tr.kind == StatementKind::Delete && k == 1) {
                t.out.clear(); // DELETE * FROM
                t.lead.clear();
            } else
                t.out = t.text;
            break;
        case T::LParen:
            ++depth;
            t.out = t.text;
            break;
        case T::RParen:
            --depth;
            t.out = t.text;
            break;
        default:
            t.out = t.text;
            break;
        }
    }

    // Currency: numbers and parameters compared with or assigned to a
    // currency column are ten-thousandths.
    if (hints) {
        // A value spans [k, valueEnd]: a number, or a minus and its number. It counts as currency
        // when a currency column sits beside it across a comparison (VALOR > 12.5, 12.5 < VALOR)
        // or when it bounds a BETWEEN on one (VALOR BETWEEN 1 AND 2).
        auto moneyNeighbour = [&](size_t k, size_t valueEnd) -> bool {
            // value occupies [k, valueEnd]; look left "col op" and right "op col".
            if (k >= 2 && isComparison(toks[k - 1]) && moneyIdentAt(qsizetype(k) - 2))
                return true;
            // A name followed by '.' on the right is a qualifier, not the column, so it is not
            // checked.
            if (valueEnd + 2 < toks.size() && isComparison(toks[valueEnd + 1]) && moneyIdentAt(qsizetype(valueEnd) + 2)
                && !(valueEnd + 3 < toks.size() && toks[valueEnd + 3].type == T::Dot))
                return true;
            // col BETWEEN a AND b
            if (k >= 2 && kw(toks[k - 1], "BETWEEN") && moneyIdentAt(qsizetype(k) - 2))
                return true;
            if (k >= 4 && kw(toks[k - 1], "AND") && kw(toks[k - 3], "BETWEEN") && moneyIdentAt(qsizetype(k) - 4))
                return true;
            return false;
        };
        for (size_t k = 0; k + 1 < toks.size(); ++k) {
            Tok& t = toks[k];
            if (t.type == T::Number) {
                // A '-' is taken as the number's sign only right after a comparison, BETWEEN or
                // AND; elsewhere it stays a subtraction. For VALOR = -3, the '-' is blanked and
                // the number is written as -30000.
                const bool neg = k >= 1 && toks[k - 1].type == T::Op && toks[k - 1].text == QLatin1String("-") && k >= 2
                    && (isComparison(toks[k - 2]) || kw(toks[k - 2], "BETWEEN") || kw(toks[k - 2], "AND"));
                const size_t start = neg ? k - 1 : k;
                if (moneyNeighbour(start, k)) {
                    if (neg)
                        toks[k - 1].out.clear();
                    t.out = rawMoneyText(t.text, neg);
                }
            } else if (t.type == T::Param) {
                // Parameters beside a currency column are recorded upper-cased in moneyParams,
                // since their values are not in the text.
                if (moneyNeighbour(k, k))
                    tr.moneyParams.insert(t.text.toUpper());
            }
        }
        // INSERT INTO t (c1, c2) VALUES (v1, v2)
        if (tr.kind == StatementKind::Insert) {
            // The first '(' opens the column list, and names followed by ',' or ')' are its
            // columns, paired in order with the VALUES items: INSERT INTO t (NOME, VALOR) VALUES
            // ('x', 2.5) writes 25000 when VALOR is currency.
            size_t k = 0;
            while (k < toks.size() && toks[k].type != T::LParen)
                ++k;
            std::vector<size_t> cols;
            size_t m = k + 1;
            for (; m < toks.size() && toks[m].type != T::RParen; ++m)
                if (isName(toks[m]) && (toks[m + 1].type == T::Comma || toks[m + 1].type == T::RParen))
                    cols.push_back(m);
            while (m < toks.size() && !kw(toks[m], "VALUES"))
                ++m;
            // Only a VALUES list is handled; INSERT ... SELECT has none and keeps its numbers as
            // written.
            if (m < toks.size() && toks[m + 1].type == T::LParen) {
                std::vector<std::pair<size_t, size_t>> vals;
                size_t close = m + 1;
                int d = 0;
                for (size_t q = m + 1; q < toks.size(); ++q) {
                    if (toks[q].type == T::LParen)
                        ++d;
                    else if (toks[q].type == T::RParen && --d == 0) {
                        close = q;
                        break;
                    }
                }
                splitTopLevel(toks, m + 2, close, vals);
                for (size_t v = 0; v < vals.size() && v < cols.size(); ++v) {
                    if (!hints->isMoneyColumn(toks[cols[v]].text))
                        continue;
                    auto [a, b] = vals[v];
                    // Only a bare number, a minus and a number, or a single parameter is scaled;
                    // any other expression is left as written.
                    if (b - a == 1 && toks[a].type == T::Number)
                        toks[a].out = rawMoneyText(toks[a].text, false);
                    else if (b - a == 2 && toks[a].type == T::Op && toks[a].text == QLatin1String("-")
                        && toks[a + 1].type == T::Number) {
                        toks[a].out.clear();
                        toks[a + 1].out = rawMoneyText(toks[a + 1].text, true);
                    } else if (b - a == 1 && toks[a].type == T::Param)
                        tr.moneyParams.insert(toks[a].text.toUpper());
                }
            }
        }
    }

    // SELECT: the select list, the base table, hints for aggregates of money.
    size_t listStart = 0, listEnd = 0;
    if (tr.kind == StatementKind::Select) {
        bool distinct = false;
        size_t k = 1;
        // DISTINCT, DISTINCTROW, ALL and the blanked TOP n are passed over to find where the
        // select list starts.
        while (k < toks.size()
            && (kw(toks[k], "DISTINCT") || kw(toks[k], "DISTINCTROW") || kw(toks[k], "ALL") || (k < skipUntil))) {
            if (kw(toks[k], "DISTINCT") || kw(toks[k], "DISTINCTROW"))
                distinct = true;
            ++k;
        }
        listStart = k;
        int d = 0;
        size_t from = 0;
        bool aggregate = false, grouped = false, unioned = false;
        // One pass finds the first FROM and any GROUP BY or HAVING at nesting depth zero. UNION is
        // noticed at any depth, and an aggregate or COUNT call is noticed only before FROM.
        for (size_t q = k; q < toks.size(); ++q) {
            if (toks[q].type == T::LParen)
                ++d;
            else if (toks[q].type == T::RParen)
                --d;
            else if (d == 0 && kw(toks[q], "FROM") && from == 0)
                from = q;
            else if (d == 0 && (kw(toks[q], "GROUP") || kw(toks[q], "HAVING")))
                grouped = true;
            else if (kw(toks[q], "UNION"))
                unioned = true;
            if (from == 0 && toks[q].type == T::Ident && toks[q + 1].type == T::LParen
                && (aggregateNames().contains(toks[q].text.toUpper())
                    || toks[q].text.toUpper() == QLatin1String("COUNT")))
                aggregate = true;
        }
        // With no FROM, the list runs to the last real token.
        listEnd = from ? from : toks.size() - 1;
        // Hints.
        if (hints) {
            std::vector<std::pair<size_t, size_t>> items;
            splitTopLevel(toks, listStart, listEnd, items);
            // For SUM(VALOR) AS TOTAL, where VALOR is currency, TOTAL is hinted as CURRENCY;
            // without an alias, the key is the call's translated text, SUM(VALOR). A qualified
            // SUM(t.VALOR) matches too. MIN, MAX, AVG, FIRST and LAST work the same way, while
            // COUNT is never hinted.
            for (auto [a, b] : items) {
                // FUNC ( [q .] col ) [AS] [alias]
                if (b - a >= 4 && toks[a].type == T::Ident && aggregateNames().contains(toks[a].text.toUpper())
                    && toks[a + 1].type == T::LParen) {
                    size_t c = a + 2;
                    if (c + 2 < b && toks[c + 1].type == T::Dot)
                        c += 2;
                    if (c + 1 < b + 1 && toks[c + 1].type == T::RParen && isName(toks[c])
                        && hints->isMoneyColumn(toks[c].text)) {
                        QString alias;
                        size_t e = c + 2;
                        if (e < b && kw(toks[e], "AS"))
                            ++e;
                        if (e < b && isName(toks[e]))
                            alias = toks[e].text;
                        if (alias.isEmpty()) {
                            for (size_t q = a; q <= c + 1; ++q)
                                alias += (q == a ? QString() : toks[q].lead) + toks[q].out;
                        }
                        // Hint keys are upper-cased so lookups can ignore case.
                        tr.columnTypeHints.insert(alias.toUpper(), QStringLiteral("CURRENCY"));
                    }
                }
            }
        }
        if (from) {
            size_t b = from + 1;
            // Opening parentheses around joins are skipped, so the first table named after FROM is
            // the base table.
            while (b < toks.size() && toks[b].type == T::LParen)
                ++b;
            if (b < toks.size() && isName(toks[b])) {
                tr.baseTable = toks[b].text;
                tr.baseAlias = tr.baseTable;
                size_t a = b + 1;
                if (kw(toks[a], "AS"))
                    ++a;
                // The following name is the alias unless it is a clause or join keyword; without
                // one, the alias is the table's own name.
                if (isName(toks[a]) && !kw(toks[a], "WHERE") && !kw(toks[a], "LEFT") && !kw(toks[a], "RIGHT")
                    && !kw(toks[a], "INNER") && !kw(toks[a], "JOIN") && !kw(toks[a], "ORDER") && !kw(toks[a], "GROUP")
                    && !kw(toks[a], "ON") && !kw(toks[a], "OUTER") && !kw(toks[a], "CROSS") && !kw(toks[a], "HAVING")
                    && !kw(toks[a], "UNION"))
                    tr.baseAlias = toks[a].text;
                // Rows are updatable only for a plain select from a found base table, with no
                // DISTINCT, aggregate, GROUP BY, HAVING or UNION.
                tr.updatable = !distinct && !aggregate && !grouped && !unioned;
            }
        }
    }

    // Assemble.
    QString out;
    // Each token's spacing and translated text are joined; End is not written.
    for (size_t k = 0; k + 1 < toks.size(); ++k) {
        // selectListPos is taken from the output length just before the select list: one past it
        // when the list has leading whitespace, and at an inserted space when it has none, as
        // after "SELECT*".
        if (tr.kind == StatementKind::Select && k == listStart)
            tr.selectListPos = out.size() + (toks[k].lead.isEmpty() ? 0 : 1);
        if (tr.kind == StatementKind::Select && k == listStart && toks[k].lead.isEmpty())
            out += QLatin1Char(' ');
        out += toks[k].lead + toks[k].out;
    }
    // TOP n ends up as a LIMIT after every other clause.
    if (!topLimit.isEmpty())
        out += QStringLiteral(" LIMIT ") + topLimit;
    if (tr.selectListPos > out.size())
        tr.selectListPos = out.size();
    tr.sql = out;
    return tr;
}

// ---------------------------------------------------------------- filters

namespace {

bool toNumber(const Value& v, double& d, qint64& raw, bool& isMoneyLike)
{
    isMoneyLike = false;
    switch (v.type) {
    case Value::Int:
    case Value::Bool:
        d = double(v.i);
        raw = v.i * 10000;
        return true;
    case Value::Double:
        d = v.d;
        raw = std::llround(v.d * 10000.0);
        return true;
    case Value::Money:
        d = double(v.i) / 10000.0;
        raw = v.i;
        isMoneyLike = true;
        return true;
    case Value::Text: {
        qint64 r = 0;
        if (!decimalToRaw(v.s, r))
            return false;
        bool ok = false;
        d = v.s.trimmed().toDouble(&ok);
        raw = r;
        return ok;
    }
    default:
        return false;
    }
}

} // namespace

// Orders two values for filters as -1, 0 or 1, setting *ok to false when either is null. When
// either side is numeric and both read as numbers, they compare exactly in ten-thousandths if
// money or text is involved (money 12.5 equals the double 12.5), as integers when neither is a
// double, and otherwise as doubles. A number against non-numeric text, and text against text,
// compare through textfold; dates compare as stored text.
int compareValues(const Value& a, const Value& b, bool* ok)
{
    *ok = true;
    if (a.isNull() || b.isNull()) {
        *ok = false;
        return 0;
    }
    const bool aNum
        = a.type == Value::Int || a.type == Value::Double || a.type == Value::Money || a.type == Value::Bool;
    const bool bNum
        = b.type == Value::Int || b.type == Value::Double || b.type == Value::Money || b.type == Value::Bool;
    if (aNum || bNum) {
        double da = 0, db = 0;
        qint64 ra = 0, rb = 0;
        bool ma = false, mb = false;
        if (toNumber(a, da, ra, ma) && toNumber(b, db, rb, mb)) {
            if (ma || mb || a.type == Value::Text || b.type == Value::Text)
                return ra < rb ? -1 : (ra > rb ? 1 : 0);
            if (a.type != Value::Double && b.type != Value::Double)
                return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
            return da < db ? -1 : (da > db ? 1 : 0);
        }
        // A number against a text that is not one: as texts.
        auto asText = [](const Value& v) {
            switch (v.type) {
            case Value::Int:
            case Value::Bool:
                return QString::number(v.i);
            case Value::Double:
                return QString::number(v.d);
            case Value::Money:
                return QString::number(double(v.i) / 10000.0);
            default:
                return v.s;
            }
        };
        return textfold::compare(asText(a), asText(b));
    }
    // Dates compare as fixed-width "YYYY-MM-DD HH:MM:SS" text, so string order is time order. The
    // other side is read as stored text, then as a day-first literal, and compared as it is if
    // neither reading works.
    if (a.type == Value::DateTime || b.type == Value::DateTime) {
        auto iso = [](const Value& v) {
            if (v.type == Value::DateTime)
                return v.s;
            QDateTime dt = fromIsoText(v.s);
            if (!dt.isValid())
                dt = parseDateLiteral(v.s, false);
            return dt.isValid() ? isoText(dt) : v.s;
        };
        const QString sa = iso(a), sb = iso(b);
        const int c = QString::compare(sa, sb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return textfold::compare(a.s, b.s);
}

// One node of a parsed filter. kids holds the operands: two for And, Or, Cmp and Like; one for
// Not, IsNull and IsNotNull; for In, the tested value and then each list item; for Between, the
// value, the low bound and the high bound. Column nodes name a column and get columnIndex from
// bind; Literal nodes carry literal.
struct Filter::Node
{
    enum Kind { And, Or, Not, Cmp, Like, IsNull, IsNotNull, In, Between, Literal, Column, ConstTrue };
    Kind kind = Literal;
    QString op; // Cmp
    std::vector<std::unique_ptr<Node>> kids;
    Value literal;
    QString column;
    int columnIndex = -1;
    bool negate = false; // NOT LIKE, NOT IN, NOT BETWEEN
};

namespace {

// Recursive-descent parser in which OR binds loosest, then AND, then NOT, then single predicates.
// Each binary operator chains to the left, so a AND b AND c is ((a AND b) AND c). Every column
// name it meets is added once, ignoring case, to the list it was given, which is the filter's
// column list.
class FilterParser
{
public:
    explicit FilterParser(std::vector<Tok> toks, QStringList& cols)
        : m_t(std::move(toks))
        , m_cols(cols)
    {
    }

    using NodeP = std::unique_ptr<Filter::Node>;

    NodeP parseAll()
    {
        NodeP n = orExpr();
        if (peek().type != T::End)
            fail(QStringLiteral("texto inesperado \"%1\"").arg(peek().text));
        return n;
    }

private:
    // Reading past the end keeps returning the final End token, so lookahead never leaves the
    // list.
    const Tok& peek(size_t ahead = 0) const { return m_t[std::min(m_i + ahead, m_t.size() - 1)]; }
    const Tok& take() { return m_t[std::min(m_i++, m_t.size() - 1)]; }
    [[noreturn]] void fail(const QString& why) const
    {
        throw SyntaxError(QStringLiteral("Expressão de filtro inválida: %1").arg(why));
    }

    NodeP make(Filter::Node::Kind k)
    {
        auto n = std::make_unique<Filter::Node>();
        n->kind = k;
        return n;
    }

    NodeP orExpr()
    {
        NodeP left = andExpr();
        while (kw(peek(), "OR")) {
            take();
            NodeP n = make(Filter::Node::Or);
            n->kids.push_back(std::move(left));
            n->kids.push_back(andExpr());
            left = std::move(n);
        }
        return left;
    }

    NodeP andExpr()
    {
        NodeP left = notExpr();
        while (kw(peek(), "AND")) {
            take();
            NodeP n = make(Filter::Node::And);
            n->kids.push_back(std::move(left));
            n->kids.push_back(notExpr());
            left = std::move(n);
        }
        return left;
    }

    NodeP notExpr()
    {
        if (kw(peek(), "NOT")) {
            take();
            NodeP n = make(Filter::Node::Not);
            // NOT applies to the whole following NOT-expression, so NOT NOT a parses.
            n->kids.push_back(notExpr());
            return n;
        }
        return predicate();
    }

    NodeP predicate()
    {
        if (peek().type == T::LParen) {
            // A parenthesised condition (operands are never parenthesised here).
            take();
            NodeP n = orExpr();
            if (take().type != T::RParen)
                fail(QStringLiteral("\")\" esperado"));
            return n;
        }
        NodeP left = operand();
        bool negate = false;
        // A NOT after the operand belongs to LIKE, IN or BETWEEN and is kept as negate; before
        // anything else it is an error.
        if (kw(peek(), "NOT")) {
            take();
            negate = true;
        }
        if (kw(peek(), "LIKE")) {
            take();
            NodeP n = make(Filter::Node::Like);
            n->negate = negate;
            n->kids.push_back(std::move(left));
            n->kids.push_back(operand());
            return n;
        }
        if (kw(peek(), "IN")) {
            take();
            NodeP n = make(Filter::Node::In);
            n->negate = negate;
            n->kids.push_back(std::move(left));
            if (take().type != T::LParen)
                fail(QStringLiteral("\"(\" esperado depois de IN"));
            while (true) {
                n->kids.push_back(operand());
                if (peek().type == T::Comma) {
                    take();
                    continue;
                }
                // Items are separated by commas and closed by ')'; an empty list fails, because
                // ')' is not a value.
                if (take().type != T::RParen)
                    fail(QStringLiteral("\")\" esperado"));
                break;
            }
            return n;
        }
        if (kw(peek(), "BETWEEN")) {
            take();
            NodeP n = make(Filter::Node::Between);
            n->negate = negate;
            n->kids.push_back(std::move(left));
            n->kids.push_back(operand());
            // The AND of BETWEEN is consumed here, so it is not read as a logical AND.
            if (!kw(take(), "AND"))
                fail(QStringLiteral("AND esperado em BETWEEN"));
            n->kids.push_back(operand());
            return n;
        }
        if (negate)
            fail(QStringLiteral("NOT fora de lugar"));
        if (kw(peek(), "IS")) {
            take();
            bool no = false;
            if (kw(peek(), "NOT")) {
                take();
                no = true;
            }
            if (!kw(take(), "NULL"))
                fail(QStringLiteral("NULL esperado depois de IS"));
            NodeP n = make(no ? Filter::Node::IsNotNull : Filter::Node::IsNull);
            n->kids.push_back(std::move(left));
            return n;
        }
        if (isComparison(peek())) {
            NodeP n = make(Filter::Node::Cmp);
            n->op = take().text;
            // != and == are stored as <> and =, the only spellings eval and sqlOf expect.
            if (n->op == QLatin1String("!="))
                n->op = QStringLiteral("<>");
            if (n->op == QLatin1String("=="))
                n->op = QStringLiteral("=");
            n->kids.push_back(std::move(left));
            n->kids.push_back(operand());
            return n;
        }
        fail(QStringLiteral("operador esperado depois de \"%1\"").arg(m_i > 0 ? m_t[m_i - 1].text : QString()));
    }

    NodeP operand()
    {
        const Tok& t = take();
        NodeP n = make(Filter::Node::Literal);
        switch (t.type) {
        case T::String:
            n->literal = Value::ofText(t.text);
            return n;
        case T::Number: {
            // A number with no point or exponent is an integer; 1.0 and 1e2 are doubles.
            bool isInt = !t.text.contains(QLatin1Char('.')) && !t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
            if (isInt)
                n->literal = Value::ofInt(t.text.toLongLong());
            else
                n->literal = Value::ofDouble(t.text.toDouble());
            return n;
        }
        case T::Op:
            // A minus is accepted only before a number and negates the literal, so -5 is the
            // integer -5.
            if (t.text == QLatin1String("-") && peek().type == T::Number) {
                NodeP v = operand();
                if (v->literal.type == Value::Int)
                    v->literal.i = -v->literal.i;
                else
                    v->literal.d = -v->literal.d;
                return v;
            }
            break;
        case T::Date:
            // Filter dates are read day first, so #3/4/2024# is 3 April.
            n->literal = Value::ofDateTime(isoText(parseDateLiteral(t.text, false)));
            return n;
        case T::Ident:
            // NULL keeps the node's default literal.
            if (kw(t, "NULL"))
                return n;
            if (kw(t, "TRUE") || kw(t, "FALSE")) {
                n->literal = Value::ofBool(kw(t, "TRUE"));
                return n;
            }
            [[fallthrough]];
        case T::Quoted:
            // Any other identifier or bracketed name is a column; unknown names are only caught
            // when bind runs.
            n->kind = Filter::Node::Column;
            n->column = t.text;
            if (!m_cols.contains(t.text, Qt::CaseInsensitive))
                m_cols << t.text;
            return n;
        default:
            break;
        }
        fail(QStringLiteral("valor esperado em vez de \"%1\"").arg(t.text));
    }

    std::vector<Tok> m_t;
    size_t m_i = 0;
    QStringList& m_cols;
};

// Column nodes read the row at the index bind gave; other nodes give their literal.
Value evalOperand(const Filter::Node& n, const RowValues& row)
{
    if (n.kind == Filter::Node::Column)
        return row.value(n.columnIndex);
    return n.literal;
}

// Three-valued logic: 1 true, 0 false, -1 unknown.
int eval(const Filter::Node& n, const RowValues& row)
{
    using K = Filter::Node;
    // AND is false as soon as either side is false, and OR is true as soon as either side is true,
    // even when the other is unknown; otherwise unknown spreads, so NULL = 1 is -1 and NOT -1
    // stays -1.
    switch (n.kind) {
    case K::And: {
        const int a = eval(*n.kids[0], row);
        if (a == 0)
            return 0;
        const int b = eval(*n.kids[1], row);
        if (b == 0)
            return 0;
        return (a == 1 && b == 1) ? 1 : -1;
    }
    case K::Or: {
        const int a = eval(*n.kids[0], row);
        if (a == 1)
            return 1;
        const int b = eval(*n.kids[1], row);
        if (b == 1)
            return 1;
        return (a == 0 && b == 0) ? 0 : -1;
    }
    case K::Not: {
        const int a = eval(*n.kids[0], row);
        return a < 0 ? -1 : 1 - a;
    }
    case K::IsNull:
        // IS NULL and IS NOT NULL never give unknown.
        return evalOperand(*n.kids[0], row).isNull() ? 1 : 0;
    case K::IsNotNull:
        return evalOperand(*n.kids[0], row).isNull() ? 0 : 1;
    case K::Cmp: {
        bool ok = false;
        // A comparison with a null on either side is unknown.
        const int c = compareValues(evalOperand(*n.kids[0], row), evalOperand(*n.kids[1], row), &ok);
        if (!ok)
            return -1;
        if (n.op == QLatin1String("="))
            return c == 0;
        if (n.op == QLatin1String("<>"))
            return c != 0;
        if (n.op == QLatin1String("<"))
            return c < 0;
        if (n.op == QLatin1String(">"))
            return c > 0;
        if (n.op == QLatin1String("<="))
            return c <= 0;
        return c >= 0;
    }
    case K::Like: {
        const Value v = evalOperand(*n.kids[0], row);
        const Value p = evalOperand(*n.kids[1], row);
        if (v.isNull() || p.isNull())
            return -1;
        // LIKE matches on text, with numbers written in plain form, so money 12.5 is "12.5".
        auto text = [](const Value& x) {
            switch (x.type) {
            case Value::Int:
            case Value::Bool:
                return QString::number(x.i);
            case Value::Double:
                return QString::number(x.d);
            case Value::Money:
                return QString::number(double(x.i) / 10000.0);
            default:
                return x.s;
            }
        };
        const bool m = textfold::like(text(v), text(p));
        // NOT LIKE flips the match, but a null on either side stays unknown.
        return (m != n.negate) ? 1 : 0;
    }
    case K::In: {
        const Value v = evalOperand(*n.kids[0], row);
        if (v.isNull())
            return -1;
        // Items that compare as unknown are skipped, so x IN (NULL) is false and x NOT IN (NULL)
        // is true, not unknown.
        for (size_t k = 1; k < n.kids.size(); ++k) {
            bool ok = false;
            if (compareValues(v, evalOperand(*n.kids[k], row), &ok) == 0 && ok)
                return n.negate ? 0 : 1;
        }
        return n.negate ? 1 : 0;
    }
    case K::Between: {
        const Value v = evalOperand(*n.kids[0], row);
        bool ok1 = false, ok2 = false;
        const int lo = compareValues(v, evalOperand(*n.kids[1], row), &ok1);
        const int hi = compareValues(v, evalOperand(*n.kids[2], row), &ok2);
        // Both bounds must compare; a null bound makes the result unknown.
        if (!ok1 || !ok2)
            return -1;
        const bool in = lo >= 0 && hi <= 0;
        return (in != n.negate) ? 1 : 0;
    }
    case K::ConstTrue:
        return 1;
    default: {
        // A bare operand: true when not null and not zero/empty.
        const Value v = evalOperand(n, row);
        if (v.isNull())
            return -1;
        if (v.type == Value::Int || v.type == Value::Bool || v.type == Value::Money)
            return v.i != 0;
        if (v.type == Value::Double)
            return v.d != 0;
        return !v.s.isEmpty();
    }
    }
}

// Resolves each column node to an index through the caller's lookup, throwing SyntaxError for any
// name it maps below zero.
void bindNode(Filter::Node& n, const std::function<int(const QString&)>& idx)
{
    if (n.kind == Filter::Node::Column) {
        n.columnIndex = idx(n.column);
        if (n.columnIndex < 0)
            throw SyntaxError(QStringLiteral("Coluna desconhecida no filtro: %1").arg(n.column));
    }
    for (auto& k : n.kids)
        bindNode(*k, idx);
}

// Writes the tree back in the dialect: columns in brackets, dates as #MM/dd/yyyy HH:mm:ss# (month
// first, as translate reads statements), doubles to 17 significant digits so they read back the
// same, and money with four decimals. Every AND and OR is parenthesised, keeping the parsed
// grouping; comparisons are written without spaces, as [A]=1.
QString sqlOf(const Filter::Node& n)
{
    using K = Filter::Node;
    auto operand = [](const K& o) -> QString {
        if (o.kind == K::Column)
            return QLatin1Char('[') + o.column + QLatin1Char(']');
        const Value& v = o.literal;
        switch (v.type) {
        case Value::Null:
            return QStringLiteral("NULL");
        case Value::Int:
        case Value::Bool:
            return QString::number(v.i);
        case Value::Double:
            return QString::number(v.d, 'g', 17);
        case Value::Money:
            return QString::number(double(v.i) / 10000.0, 'f', 4);
        case Value::DateTime: {
            const QDateTime dt = fromIsoText(v.s);
            return QLatin1Char('#') + dt.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + QLatin1Char('#');
        }
        default:
            return quoteString(v.s);
        }
    };
    switch (n.kind) {
    case K::And:
        return QLatin1Char('(') + sqlOf(*n.kids[0]) + QStringLiteral(" AND ") + sqlOf(*n.kids[1]) + QLatin1Char(')');
    case K::Or:
        return QLatin1Char('(') + sqlOf(*n.kids[0]) + QStringLiteral(" OR ") + sqlOf(*n.kids[1]) + QLatin1Char(')');
    case K::Not:
        return QStringLiteral("NOT ") + sqlOf(*n.kids[0]);
    case K::IsNull:
        return operand(*n.kids[0]) + QStringLiteral(" IS NULL");
    case K::IsNotNull:
        return operand(*n.kids[0]) + QStringLiteral(" IS NOT NULL");
    case K::Cmp:
        return operand(*n.kids[0]) + n.op + operand(*n.kids[1]);
    case K::Like:
        return operand(*n.kids[0]) + (n.negate ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
            + operand(*n.kids[1]);
    case K::In: {
        QStringList l;
        for (size_t k = 1; k < n.kids.size(); ++k)
            l << operand(*n.kids[k]);
        return operand(*n.kids[0]) + (n.negate ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
            + l.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case K::Between:
        return operand(*n.kids[0]) + (n.negate ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
            + operand(*n.kids[1]) + QStringLiteral(" AND ") + operand(*n.kids[2]);
    case K::ConstTrue:
        return QStringLiteral("1");
    default:
        return operand(n);
    }
}

} // namespace

// Defaulted here, where Filter::Node is a complete type.
Filter::Filter() = default;
Filter::~Filter() = default;
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;

// A blank expression gives an empty filter that matches every row. Tokens are read without hints,
// so hyphenated names need brackets in filters, and dates are read day first.
Filter Filter::parse(const QString& expression)
{
    Filter f;
    if (expression.trimmed().isEmpty())
        return f;
    FilterParser p(tokenize(expression, nullptr, true), f.m_columns);
    f.m_root = p.parseAll();
    return f;
}

bool Filter::isEmpty() const
{
    return !m_root;
}

QStringList Filter::columns() const
{
    return m_columns;
}

// Must run before matches, once the row layout is known, because matches reads the indexes it
// stores.
void Filter::bind(const std::function<int(const QString&)>& columnIndex)
{
    if (m_root)
        bindNode(*m_root, columnIndex);
}

bool Filter::matches(const RowValues& row) const
{
    // Only rows that are definitely true pass; unknown counts as no.
    return !m_root || eval(*m_root, row) == 1;
}

QString Filter::toSql() const
{
    // An empty filter is written as "1", which is always true.
    return m_root ? sqlOf(*m_root) : QStringLiteral("1");
}

} // namespace data::jet
