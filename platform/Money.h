#pragma once

#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

namespace platform {

// Fixed-point money in ten-thousandths of the unit, the precision of the
// database's currency columns. Arithmetic is exact; nothing goes through double
// unless a caller asks for it explicitly.
class Money
{
public:
    constexpr Money() = default;

    static constexpr Money fromRaw(std::int64_t tenThousandths)
    {
        Money m;
        m.m_raw = tenThousandths;
        return m;
    }
    static constexpr Money fromCents(std::int64_t cents) { return fromRaw(cents * 100); }
    static constexpr Money fromUnits(std::int64_t units) { return fromRaw(units * 10000); }
    // Rounds half away from zero to the nearest ten-thousandth.
    static Money fromDouble(double value);

    // Accepts what a Brazilian user types or the database stores:
    // "1.234,56", "1234,56", "-12,5", "R$ 10,00", "1234.5678" (a lone dot
    // followed by other than three digits is read as the decimal point).
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }
    bool isZero() const { return m_raw == 0; }

    // Rounded to whole cents, half away from zero.
    Money roundedToCents() const;

    // "#,##0.00" with Brazilian separators: "1.234,56", "-0,50".
    QString format() const;
    // Plain text with four decimals and a dot, as stored: "1234.5600".
    QString toStorageText() const;

    constexpr Money operator-() const { return fromRaw(-m_raw); }
    constexpr Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money& operator+=(Money o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Money& operator-=(Money o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    constexpr Money operator*(std::int64_t n) const { return fromRaw(m_raw * n); }
    // Multiplies by a rate or quantity, rounding the result to ten-thousandths.
    Money multipliedBy(double factor) const;
    // Divides into parts, rounding to ten-thousandths (half away from zero).
    Money dividedBy(std::int64_t parts) const;

    constexpr auto operator<=>(const Money&) const = default;

private:
    std::int64_t m_raw = 0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Money)
