/*
 * Turns organiser-style patterns into Brazilian-Portuguese date and time text, and reads typed
 * dates and times back. formatParts walks the pattern one run of a repeated letter at a time,
 * ignoring case, and writes each run from a separate QDate and QTime. Quoted text is copied and
 * other characters pass through. The three public format functions only choose which date and time
 * reach it. The parsers match an anchored regular expression, leave range checks to QDate and
 * QTime, and return nothing on any failure.
 */
#include "BrFormat.h"

#include <QRegularExpression>

#include <array>

namespace br {

namespace {

const std::array<const char*, 12> kMonths = { "janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
    "agosto", "setembro", "outubro", "novembro", "dezembro" };
const std::array<const char*, 12> kMonthsShort
    = { "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez" };
const std::array<const char*, 7> kWeekdays
    = { "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira", "sábado", "domingo" };
const std::array<const char*, 7> kWeekdaysShort = { "seg", "ter", "qua", "qui", "sex", "sáb", "dom" };

// Digits straight into the text: dates are formatted for every cell of a list.
void appendTwo(QString& out, int v)
{
    if (v < 0) { // the parts of an invalid date or time, written as before
        out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        return;
    }
    // Only the tens and units digits are written, so 7 gives "07" and 123 gives "23".
    out += QChar(u'0' + v / 10 % 10);
    out += QChar(u'0' + v % 10);
}

void appendYear(QString& out, int y)
{
    // Years 0 to 9999 get four digits from two pairs: 987 gives "09" then "87", that is "0987".
    // Other years are written in full.
    if (y < 0 || y > 9999) {
        out += QString::number(y);
        return;
    }
    appendTwo(out, y / 100);
    appendTwo(out, y % 100);
}

// Counts the characters from i that equal p[i] ignoring case, so "dDm" at 0 gives 2; the result is
// at least 1.
int runLength(const QString& p, int i)
{
    int n = 1;
    const QChar c = p.at(i).toLower();
    while (i + n < p.size() && p.at(i + n).toLower() == c)
        ++n;
    return n;
}

} // namespace

QString monthName(int month)
{
    return (month >= 1 && month <= 12) ? QString::fromUtf8(kMonths[month - 1]) : QString();
}
QString monthShortName(int month)
{
    return (month >= 1 && month <= 12) ? QString::fromUtf8(kMonthsShort[month - 1]) : QString();
}
QString weekdayName(int dow)
{
    return (dow >= 1 && dow <= 7) ? QString::fromUtf8(kWeekdays[dow - 1]) : QString();
}
QString weekdayShortName(int dow)
{
    return (dow >= 1 && dow <= 7) ? QString::fromUtf8(kWeekdaysShort[dow - 1]) : QString();
}

namespace {

// The date and time as parts: a QDateTime made only to be formatted would
// cost a local-time conversion for nothing.
QString formatParts(const QString& p, const QDate& d, const QTime& t)
{
    QString out;
    out.reserve(p.size() + 16);
    // Only an h run sets this. Any other letter run clears it, while separators and quoted text
    // leave it as is.
    bool lastWasHour = false;
    for (int i = 0; i < p.size();) {
        const QChar c = p.at(i);
        const QChar lc = c.toLower();
        // A quote runs to the next quote of the same kind. An unclosed quote copies the rest of
        // the pattern and ends formatting.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = p.indexOf(c, i + 1);
            if (end < 0) {
                out += p.mid(i + 1);
                break;
            }
            out += p.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const int n = runLength(p, i);
        if (lc == QLatin1Char('d')) {
            // Four or more d's all give the long weekday name.
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                appendTwo(out, d.day());
            else if (n == 3)
                out += weekdayShortName(d.dayOfWeek());
            else
                out += weekdayName(d.dayOfWeek());
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // m or mm right after an hour run means minutes. mmm and longer stay month names even
            // there, and "dd/mm" gives the month.
            if (lastWasHour && n <= 2) {
                if (n == 1)
                    out += QString::number(t.minute());
                else
                    appendTwo(out, t.minute());
            } else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                appendTwo(out, d.month());
            else if (n == 3)
                out += monthShortName(d.month());
            else
                out += monthName(d.month());
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            // y and yy give the last two digits (2026 gives "26"); three or more give the full
            // year.
            if (n <= 2)
                appendTwo(out, d.year() % 100);
            else
                appendYear(out, d.year());
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            if (n == 1)
                out += QString::number(t.hour());
            else
                appendTwo(out, t.hour());
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            if (n == 1)
                out += QString::number(t.minute());
            else
                appendTwo(out, t.minute());
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            if (n == 1)
                out += QString::number(t.second());
            else
                appendTwo(out, t.second());
            lastWasHour = false;
        } else {
            out += p.mid(i, n);
            i += n;
            continue; // separators keep the hour context ("hh:mm")
        }
        i += n;
    }
    return out;
}

} // namespace

QString formatDateTime(const QString& pattern, const QDateTime& value)
{
    return formatParts(pattern, value.date(), value.time());
}

QString formatDate(const QString& pattern, const QDate& value)
{
    // Time letters in a date pattern print midnight.
    return formatParts(pattern, value, QTime(0, 0));
}

QString formatTime(const QString& pattern, const QTime& value)
{
    // Date letters in a time pattern print 30 December 1899.
    return formatParts(pattern, QDate(1899, 12, 30), value);
}

std::optional<QDate> parseDate(const QString& text, int referenceYear)
{
    // Each separator may be "/", "." or "-" independently, so "1-2/26" matches. The year has
    // exactly two or four digits. The expression is static, so it is compiled once.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Two-digit years: the century that puts the year within 50 years of the reference.
        const int century = referenceYear - referenceYear % 100;
        // With reference 2026 the century is 2000 and the window is 1977..2076: "80" becomes 2080,
        // which is over 2076, so 1980; "77" becomes 1977; "76" stays 2076.
        year += century;
        if (year > referenceYear + 50)
            year -= 100;
        else if (year <= referenceYear - 50)
            year += 100;
    }
    // QDate rejects impossible days such as 31/02, which then give nothing.
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> parseTime(const QString& text)
{
    // The hour has one or two digits, the minutes exactly two, and the seconds are optional.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Missing seconds count as 0. QTime then rejects values like 24:00 or 12:60.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace br
