/*
 * Turns report values into Brazilian-style display text. display first normalizes a value,
 * collapsing ISO strings and date-times into a date, a time or a date-time, then sends dates and
 * times to the br formatters with default masks, booleans to "True" or "False", numbers (Money
 * included) to number, and anything else to its string form. number accepts masks of up to three
 * semicolon-separated sections, for positive, negative and zero values, built from 0 and #
 * placeholders, a comma for grouping and a point for the decimal position. Its output swaps those
 * roles, with points between thousands and a comma before decimals.
 */
#include "report/DisplayFormat.h"

#include "platform/BrFormat.h"
#include "platform/Money.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace report::format {

namespace {

// Splits a mask into its sections at semicolons outside quotes.
QStringList sections(const QString& mask)
{
    QStringList out;
    QString current;
    QChar quote;
    // quote holds the open quote character, so "'a;b'" stays one section; quotes stay in the text
    // for formatSection, and an unclosed quote runs to the end. "#,##0.00;(#,##0.00)" gives two
    // sections.
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    // A point goes in wherever the count of remaining digits is a multiple of three: "1234567"
    // becomes "1.234.567".
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

QString formatSection(double value, const QString& section, bool minusSign)
{
    QString prefix;
    QString suffix;
    QString pattern;
    bool seenPattern = false;
    bool afterPattern = false;
    // Characters go to the prefix until the pattern starts, then into the pattern, and then to the
    // suffix; a comma or point joins only a started pattern or one directly before 0 or #, so "No.
    // 0" keeps "No. " as prefix, and a quoted literal after the pattern closes it.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString literal = end < 0 ? section.mid(i + 1) : section.mid(i + 1, end - i - 1);
            (seenPattern ? suffix : prefix) += literal;
            if (seenPattern)
                afterPattern = true;
            i = end < 0 ? section.size() : end;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        const bool punctuation = c == QLatin1Char(',') || c == QLatin1Char('.');
        if (!afterPattern
            && (placeholder
                || (punctuation
                    && (seenPattern
                        || (i + 1 < section.size()
                            && (section.at(i + 1) == QLatin1Char('0') || section.at(i + 1) == QLatin1Char('#'))))))) {
            pattern += c;
            seenPattern = true;
        } else if (seenPattern) {
            afterPattern = true;
            suffix += c;
        } else {
            prefix += c;
        }
    }
    // A section without placeholders prints literally and ignores the value.
    if (pattern.isEmpty())
        return prefix + suffix;

    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = intPattern.contains(QLatin1Char(','));
    // For "#,##0.0#" this gives an integer pattern "#,##0" with grouping, minInt 1, maxDec 2 and
    // minDec 1.
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int maxDec = int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    // Digits up to the last forced one are always shown.
    int minDec = int(fracPattern.lastIndexOf(QLatin1Char('0')) + 1);
    minDec = qMin(minDec, maxDec);

    const double magnitude = std::abs(value);
    // Rounding happens on the scaled whole number: 1234.567 becomes 123457, so "#,##0.0#" prints
    // "1.234,57", while 1234.5 becomes 123450, whose trailing zero is chopped down to minDec for
    // "1.234,5".
    const double scaled = std::round(magnitude * std::pow(10.0, maxDec));
    QString digits = QString::number(scaled, 'f', 0);
    // Padding leaves at least one integer digit: 0.05 with two decimals scales to "5", padded to
    // "005", split into "0" and "05".
    while (digits.size() <= maxDec)
        digits.prepend(QLatin1Char('0'));
    QString intDigits = digits.left(digits.size() - maxDec);
    QString fracDigits = digits.right(maxDec);
    while (fracDigits.size() > minDec && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    // A pattern with no forced integer digit, such as "#.##", drops the lone zero, so 0.5 prints
    // ",5".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    QString number = grouping ? group(intDigits) : intDigits;
    if (!fracDigits.isEmpty())
        number += QLatin1Char(',') + fracDigits;
    // The minus only appears when rounding leaves something non-zero, so -0.001 under "0.00"
    // prints "0,00"; it goes before the prefix.
    const bool negative = minusSign && scaled != 0 && value < 0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// Whole values below 1e15 print with no decimals; others get 15 significant digits and a decimal
// comma, so 2.5 prints "2,5"; NaN and infinities keep Qt's text.
QString plainNumber(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    if (v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    QString s = QString::number(v, 'g', 15);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        // The registered Money type counts as a number as well.
        return v.typeId() == qMetaTypeId<platform::Money>();
    }
}

double toDouble(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>().toDouble();
    return v.toDouble();
}

} // namespace

QString number(double value, const QString& mask)
{
    if (mask.isEmpty())
        return plainNumber(value);
    const QStringList parts = sections(mask);
    // The negative section gets the magnitude and no minus, since it spells its own sign; the zero
    // section serves only an exact 0; an empty or absent section falls back to the first, which
    // adds the minus itself.
    if (value < 0 && parts.size() >= 2 && !parts.at(1).isEmpty())
        return formatSection(-value, parts.at(1), false);
    if (value == 0 && parts.size() >= 3 && !parts.at(2).isEmpty())
        return formatSection(0, parts.at(2), false);
    return formatSection(value, parts.at(0), true);
}

QVariant normalized(const QVariant& value)
{
    // A date part on this day marks a time-only value, and midnight marks a date-only one; a value
    // with both becomes the time 00:00.
    static const QDate dayZero(1899, 12, 30);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime t = value.toDateTime();
        if (t.date() == dayZero)
            return t.time();
        if (t.time() == QTime(0, 0))
            return t.date();
        return t;
    }
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString s = value.toString().trimmed();
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const auto m = iso.match(s);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // An impossible date or time, such as month 13 or hour 25, leaves the original string.
        if (!d.isValid())
            return value;
        if (m.captured(4).isEmpty())
            return d;
        const QTime t(
            m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!t.isValid())
            return value;
        // Passing the result through again lets a midnight date-time become a plain date.
        return normalized(QDateTime(d, t));
    }
    return value;
}

QString display(const QVariant& raw, const QString& mask)
{
    const QVariant value = normalized(raw);
    // Null and invalid values both display as empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return br::formatDate(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask, value.toDate());
    case QMetaType::QTime:
        return br::formatTime(mask.isEmpty() ? QStringLiteral("hh:nn:ss") : mask, value.toTime());
    case QMetaType::QDateTime:
        return br::formatDateTime(mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : mask, value.toDateTime());
    case QMetaType::Bool:
        // These two words stay in English, unlike the rest of the output.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isNumber(value))
        return number(toDouble(value), mask);
    // Strings and any other type fall back to toString.
    return value.toString();
}

} // namespace report::format
