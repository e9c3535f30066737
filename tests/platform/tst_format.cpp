/*
 * Runs data-driven checks of the Brazilian date helpers in br (pattern formatting, month keys and
 * parsing with two-digit years) and of Money, a fixed-point amount with four decimal places. The
 * money rows show the scale: 1,00 is raw 10000. Parsing accepts the Brazilian form, which uses dot
 * grouping and a decimal comma, as well as the stored form with a decimal dot. Display rounds to
 * cents, with halves rounding away from zero.
 */
#include "platform/BrFormat.h"
#include "platform/Money.h"

#include <QTest>

using platform::Money;

class TstFormat : public QObject
{
    Q_OBJECT
private slots:
    void dateTimePatterns_data();
    void dateTimePatterns();
    void monthKeyEveryMonth_data();
    void monthKeyEveryMonth();
    void parseDate_data();
    void parseDate();
    void moneyParse_data();
    void moneyParse();
    void moneyFormatAndArithmetic();
};

void TstFormat::dateTimePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    // 13 December 2026 is a Sunday, and 5 March 2024 is a Tuesday.
    const QDateTime sun(QDate(2026, 12, 13), QTime(9, 5, 7));
    const QDateTime tue(QDate(2024, 3, 5), QTime(23, 59, 0));
    // In these patterns "mm" after a day is the month (12), while after "hh" it is the minutes
    // ("09:05" below).
    QTest::newRow("short date") << "dd/mm/yy" << sun << "13/12/26";
    QTest::newRow("full date") << "dd/mm/yyyy" << tue << "05/03/2024";
    QTest::newRow("time hh:mm") << "hh:mm" << sun << "09:05";
    QTest::newRow("time with seconds") << "hh:mm:ss" << tue << "23:59:00";
    QTest::newRow("hh:nn") << "hh:nn" << sun << "09:05";
    // Text in single quotes is copied as literal text; the names of days and months come out in
    // Portuguese and in lowercase.
    QTest::newRow("long date sunday") << "dddd, dd' de 'mmmm' de 'yyyy" << sun << "domingo, 13 de dezembro de 2026";
    QTest::newRow("long date tuesday") << "dddd, dd' de 'mmmm' de 'yyyy" << tue << "terça-feira, 05 de março de 2024";
    QTest::newRow("short names") << "ddd d/m" << tue << "ter 5/3";
    QTest::newRow("saturday short") << "ddd" << QDateTime(QDate(2026, 12, 12), QTime()) << "sáb";
    QTest::newRow("date and time") << "dd/mm/yyyy hh:mm" << tue << "05/03/2024 23:59";
    // Double quotes also mark literal text.
    QTest::newRow("double-quoted literal") << "\"dia\" d" << sun << "dia 13";
}

void TstFormat::dateTimePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(br::formatDateTime(pattern, value), expected);
}

void TstFormat::monthKeyEveryMonth_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");
    // These are the expected Portuguese three-letter month keys, in month order; each row's name
    // is also its key.
    const char* keys[] = { "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez" };
    for (int m = 1; m <= 12; ++m)
        QTest::newRow(keys[m - 1]) << m << QString::fromLatin1(keys[m - 1]) + QStringLiteral("/2027");
}

void TstFormat::monthKeyEveryMonth()
{
    QFETCH(int, month);
    QFETCH(QString, expected);
    // Day 28 exists in every month, so the date is always valid. The key must match formatting
    // with "mmm/yyyy".
    QCOMPARE(br::monthKey(QDate(2027, month, 28)), expected);
    QCOMPARE(br::formatDate(QStringLiteral("mmm/yyyy"), QDate(2027, month, 1)), expected);
}

void TstFormat::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("full") << "29/02/2024" << QDate(2024, 2, 29);
    QTest::newRow("two-digit year") << "01/01/26" << QDate(2026, 1, 1);
    QTest::newRow("two-digit past century") << "15/06/80" << QDate(1980, 6, 15);
    QTest::newRow("one-digit fields") << "1/2/27" << QDate(2027, 2, 1);
    QTest::newRow("not a leap year") << "29/02/2025" << QDate();
    QTest::newRow("month 13") << "01/13/2025" << QDate();
    QTest::newRow("garbage") << "amanhã" << QDate();
    QTest::newRow("empty mask") << "  /  /  " << QDate();
}

void TstFormat::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The rows show how the second argument resolves two-digit years: "26" becomes 2026, "27"
    // becomes 2027 and "80" becomes 1980. An invalid date gives no value, which the check treats
    // as a null QDate.
    const auto d = br::parseDate(text, 2026);
    QCOMPARE(d.value_or(QDate()), expected);
}

void TstFormat::moneyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qlonglong>("raw");
    // 1.234,56 is 1234.56 × 10000 = 12345600. "1234.5678" has four decimals after its dot and is
    // read as stored text, whereas "1.000" is read as dot grouping, so 1000 × 10000.
    QTest::newRow("brazilian") << "1.234,56" << true << 12345600LL;
    QTest::newRow("no grouping") << "1234,5" << true << 12345000LL;
    QTest::newRow("currency sign") << "R$ 10,00" << true << 100000LL;
    QTest::newRow("negative") << "-0,75" << true << -7500LL;
    QTest::newRow("stored text") << "1234.5678" << true << 12345678LL;
    QTest::newRow("dot grouping only") << "1.000" << true << 10000000LL;
    // 0,00005 is half a raw unit and rounds up to 1.
    QTest::newRow("five decimals round") << "0,00005" << true << 1LL;
    QTest::newRow("letters") << "12a" << false << 0LL;
    QTest::newRow("empty") << "" << false << 0LL;
    QTest::newRow("sign only") << "-" << false << 0LL;
}

void TstFormat::moneyParse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qlonglong, raw);
    const auto m = Money::parse(text);
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(m->raw(), raw);
}

void TstFormat::moneyFormatAndArithmetic()
{
    // 123456789 cents is 1234567.89, shown with dot grouping and a decimal comma.
    QCOMPARE(Money::fromCents(123456789).format(), QStringLiteral("1.234.567,89"));
    QCOMPARE(Money::fromCents(-50).format(), QStringLiteral("-0,50"));
    QCOMPARE(Money().format(), QStringLiteral("0,00"));
    // Raw 5 is 0,0005, below half a cent, so it shows as 0,00.
    QCOMPARE(Money::fromRaw(5).format(), QStringLiteral("0,00"));
    QCOMPARE(Money::fromRaw(50).format(), QStringLiteral("0,01")); // half a cent rounds away from zero
    QCOMPARE(Money::fromRaw(-50).format(), QStringLiteral("-0,01"));
    // Storage text uses a decimal dot and all four decimals.
    QCOMPARE(Money::fromCents(100).toStorageText(), QStringLiteral("1.0000"));

    // Ten times 0,10 is exactly 1,00: what a double would get wrong.
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += *Money::parse(QStringLiteral("0,10"));
    QCOMPARE(sum, Money::fromUnits(1));

    // 100 / 3 = 33,3333…, which rounds to 33,33, that is 3333 cents.
    QCOMPARE(Money::fromUnits(100).dividedBy(3).roundedToCents(), Money::fromCents(3333));
    // 19,99 × 1,5 = 29,985, which is kept at raw precision and not rounded to cents.
    QCOMPARE(Money::fromCents(1999).multipliedBy(1.5), Money::fromRaw(299850));
    // Raw 12345 is 1,2345, which rounds down to 1,23; raw 12350 is 1,235, a half, which rounds up
    // to 1,24.
    QCOMPARE(Money::fromRaw(12345).roundedToCents(), Money::fromRaw(12300));
    QCOMPARE(Money::fromRaw(12350).roundedToCents(), Money::fromRaw(12400));
    QVERIFY(Money::fromCents(1) > Money());
}

QTEST_GUILESS_MAIN(TstFormat)
#include "tst_format.moc"
