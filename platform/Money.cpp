/*
 * Implements rounding, parsing and the text forms of Money, whose value is a count of
 * ten-thousandths. roundDiv supplies half-away-from-zero division to cent rounding, division and
 * format. parse builds the raw count from the digits without going through double.
 */
#include "Money.h"

#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// With divisor 100, 149 gives 1 and 150 gives 2. For -150, q is -1 and the remainder -50, so the
// result is -2.
std::int64_t roundDiv(std::int64_t value, std::int64_t divisor)
{
    // Half away from zero.
    const std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    if (std::llabs(r) * 2 >= divisor)
        return q + (value < 0 ? -1 : 1);
    return q;
}

} // namespace

Money Money::fromDouble(double value)
{
    return fromRaw(static_cast<std::int64_t>(std::llround(value * 10000.0)));
}

Money Money::roundedToCents() const
{
    // Raw 12345 (1,2345) gives 123 cents, stored back as 12300.
    return fromRaw(roundDiv(m_raw, 100) * 100);
}

Money Money::multipliedBy(double factor) const
{
    return fromRaw(static_cast<std::int64_t>(std::llround(static_cast<double>(m_raw) * factor)));
}

Money Money::dividedBy(std::int64_t parts) const
{
    if (parts == 0)
        return {};
    return fromRaw(roundDiv(m_raw, parts));
}

std::optional<Money> Money::parse(const QString& input)
{
    QString t = input.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.isEmpty())
        return std::nullopt;

    // Decide which character is the decimal separator.
    QChar decimal = QLatin1Char(',');
    const int lastComma = t.lastIndexOf(QLatin1Char(','));
    const int lastDot = t.lastIndexOf(QLatin1Char('.'));
    // With no comma, a single dot not followed by exactly three characters is the decimal point.
    // So "1234.5678" keeps it, "1.234" is 1234, and "1.234.567" uses dots as grouping. When both
    // appear, a dot after the last comma is decimal, as in "1,234.56".
    if (lastComma < 0 && lastDot >= 0) {
        const int dots = t.count(QLatin1Char('.'));
        const int after = t.size() - lastDot - 1;
        if (dots == 1 && after != 3)
            decimal = QLatin1Char('.');
    } else if (lastComma >= 0 && lastDot > lastComma) {
        decimal = QLatin1Char('.');
    }
    const QChar group = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');

    std::int64_t units = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool inFraction = false;
    bool anyDigit = false;
    for (const QChar c : t) {
        if (c.isDigit()) {
            anyDigit = true;
            const int d = c.digitValue();
            if (inFraction) {
                // Four digits are kept and the fifth rounds. "0,99995" gives frac 10000, which the
                // sum below turns into one whole unit.
                if (fracDigits < 4) {
                    frac = frac * 10 + d;
                    ++fracDigits;
                } else if (fracDigits == 4) {
                    // Round on the fifth decimal, then ignore the rest.
                    if (d >= 5)
                        ++frac;
                    ++fracDigits;
                }
            } else {
                // Keeps units at most INT64_MAX/10000, so units * 10000 below cannot overflow.
                if (units > (INT64_MAX / 10000 - d) / 10)
                    return std::nullopt;
                units = units * 10 + d;
            }
        } else if (c == decimal && !inFraction) {
            // Only the first decimal separator opens the fraction. A second one, a group separator
            // or a space inside the fraction fails the parse.
            inFraction = true;
        } else if (c == group && !inFraction) {
            continue;
        } else if (c.isSpace() && !inFraction) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (int i = std::min(fracDigits, 4); i < 4; ++i)
        frac *= 10;
    // After padding, "12,5" has frac 5000, so raw is 12 * 10000 + 5000 = 125000.
    std::int64_t raw = units * 10000 + frac;
    return fromRaw(negative ? -raw : raw);
}

QString Money::format() const
{
    const std::int64_t cents = roundDiv(m_raw, 100);
    const bool negative = cents < 0;
    const std::uint64_t abs = static_cast<std::uint64_t>(negative ? -cents : cents);
    QString whole = QString::number(abs / 100);
    // Dots go every three digits from the right: "1234567" becomes "1234.567", then "1.234.567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    const QString fraction = QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + fraction;
}

QString Money::toStorageText() const
{
    const bool negative = m_raw < 0;
    // No rounding here: raw -12345 gives "-1.2345".
    const std::uint64_t abs = static_cast<std::uint64_t>(negative ? -m_raw : m_raw);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(abs / 10000) + QLatin1Char('.')
        + QStringLiteral("%1").arg(abs % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace platform
