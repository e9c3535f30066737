/*
 * Quotation rules without database or widgets: text parsing of codes, quantities and percentages,
 * conversion between a discount percentage and its value, and the delivery-time choices.
 * Percentages travel as whole thousandths of a percent and money as platform::Money raw units, so
 * all arithmetic stays in qint64. dividirArredondado is the single rounding step shared by both
 * discount conversions.
 */
#include "RegrasOrcamento.h"

#include <QRegularExpression>

namespace agenda {

platform::Money Orcamento::subTotal() const
{
    // Starts at zero, so a quotation with no lines has a zero sub-total.
    platform::Money s;
    for (const LinhaOrcamento& l : linhas)
        s += l.total();
    return s;
}

namespace RegrasOrcamento {

namespace {

// a / b rounded half away from zero (b > 0).
qint64 dividirArredondado(qint64 a, qint64 b)
{
    // C++ division truncates toward zero, so q is already the rounded-down magnitude; the
    // remainder decides the step away from zero. Example: 7/2 gives q 3, r 1, 2·1 ≥ 2, so 4; −7/2
    // gives q −3, r −1, so −4.
    const qint64 q = a / b;
    const qint64 r = a % b;
    if (2 * (r < 0 ? -r : r) >= b)
        return a < 0 ? q - 1 : q + 1;
    return q;
}

} // namespace

std::optional<qint64> numeroInteiro(const QString& texto)
{
    // One to nine digits only, so the value always fits and no sign, comma or point passes;
    // leading zeros such as "007" are accepted.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    if (!digitos.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

std::optional<int> quantidade(const QString& texto)
{
    const auto n = numeroInteiro(texto);
    // Zero is refused here although numeroInteiro accepts it; nine digits stay below the int
    // range.
    if (!n || *n < 1)
        return std::nullopt;
    return int(*n);
}

std::optional<qint64> percentualMilesimos(const QString& texto)
{
    // Groups: optional minus, up to nine whole digits, then an optional comma or point with any
    // number of decimals.
    static const QRegularExpression forma(QStringLiteral("^(-?)([0-9]{0,9})(?:[,.]([0-9]*))?$"));
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    const auto m = forma.match(t);
    // A lone "," or "-" matches the pattern with both digit groups empty, so it is refused here;
    // "5," and ",5" are accepted.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    qint64 v = m.captured(2).toLongLong() * 1000;
    const QString dec = m.captured(3);
    // Three decimals kept; a fourth rounds half away from zero.
    for (int i = 0; i < 3; ++i)
        v += (i < dec.size() ? dec.at(i).digitValue() : 0) * (i == 0 ? 100 : i == 1 ? 10 : 1);
    // Only the fourth decimal is looked at; any digits after it are ignored, so "33,3335" gives
    // 33334.
    if (dec.size() > 3 && dec.at(3).digitValue() >= 5)
        ++v;
    return m.captured(1).isEmpty() ? v : -v;
}

QString formatarPercentual(qint64 milesimos)
{
    const qint64 a = milesimos < 0 ? -milesimos : milesimos;
    QString s = QString::number(a / 1000);
    // The thousandths are padded to three digits and trailing zeros dropped: 12500 gives "12" and
    // "500", cut to "5", so "12,5"; 20000 gives "20" with no comma.
    QString dec = QStringLiteral("%1").arg(a % 1000, 3, 10, QLatin1Char('0'));
    while (dec.endsWith(QLatin1Char('0')))
        dec.chop(1);
    if (!dec.isEmpty())
        s += QLatin1Char(',') + dec;
    return milesimos < 0 ? QLatin1Char('-') + s : s;
}

platform::Money descontoDoPercentual(platform::Money subTotal, qint64 milesimos)
{
    // raw (ten-thousandths) × p/100000, then to cents (100 raw).
    const qint64 centavos = dividirArredondado(subTotal.raw() * milesimos, qint64(100000) * 100);
    return platform::Money::fromCents(centavos);
}

qint64 percentualDoDesconto(platform::Money subTotal, platform::Money desconto)
{
    if (subTotal.isZero())
        return 0;
    // Example: discount R$ 20,00 (raw 200 000) on R$ 150,00 (raw 1 500 000) gives 20 000 000 000 /
    // 1 500 000 = 13333.3, rounded to 13333, shown as "13,333".
    qint64 num = desconto.raw() * 100000;
    qint64 den = subTotal.raw();
    // dividirArredondado needs a positive divisor, so a negative sub-total moves its sign onto the
    // numerator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return dividirArredondado(num, den);
}

QStringList prazos()
{
    // The empty first entry lets the combo start with no delivery time chosen.
    return { QString(), QStringLiteral("1 dia útil"), QStringLiteral("2 dias úteis"), QStringLiteral("4 dias úteis"),
        QStringLiteral("5 dias úteis"), QStringLiteral("7 dias úteis"), QStringLiteral("10 dias úteis"),
        QStringLiteral("15 dias úteis"), QStringLiteral("20 dias úteis"), QStringLiteral("25 dias úteis"),
        QStringLiteral("30 dias úteis"), QStringLiteral("45 dias úteis"), QStringLiteral("60 dias úteis") };
}

QString prazoImpresso(const QString& prazo)
{
    // The empty text is itself in the list, so it is tested apart and prints as "Não Definido".
    if (!prazo.isEmpty() && prazos().contains(prazo))
        return prazo;
    return QStringLiteral("Não Definido");
}

} // namespace RegrasOrcamento

} // namespace agenda
