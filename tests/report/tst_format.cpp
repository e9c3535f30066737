/*
 * Tests the report module's value formatting and expression language. The areas covered are number
 * masks, display of variants, expression evaluation, rejected syntax, and aggregate accumulation.
 * Each _data slot fills a table of inputs and expected results, and the matching slot fetches one
 * row and compares a single call's output. The Row context answers field lookups
 * case-insensitively, reports a fixed page number and a fixed clock, so DATE and PAGENUMBER give
 * stable results. Expected strings use a comma for decimals and a dot for grouping.
 */
#include "report/DisplayFormat.h"
#include "report/Expression.h"

#include "platform/Money.h"

#include <QTest>

using report::Expression;
using report::ExpressionContext;

namespace {

// Fields of one row, looked up without regard to case.
class Row : public ExpressionContext
{
public:
    // Field names mapped to values; the lookup below ignores case, so "valor" in an expression
    // finds "VALOR".
    QVariantMap values;
    // Returned as PAGENUMBER; the rows "page" and "text and number" expect 3.
    int page = 3;
    // The data set name is ignored, so "ADO_FINANCE.VALOR" resolves exactly like "VALOR". On no
    // match it clears *found when given a pointer and returns an invalid QVariant; on a match
    // *found is left untouched.
    QVariant field(const QString& dataSet, const QString& name, bool* found) const override
    {
        Q_UNUSED(dataSet);
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        if (found)
            *found = false;
        return {};
    }
    int pageNumber() const override { return page; }
    // A fixed moment, so "DATE", "DATE + 30" and "DATE - DATA" give the same results whenever the
    // test runs.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)); }
};

} // namespace

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void numberMasks_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        // The mask's comma and dot are written out as dot grouping and comma decimals: 1234.5
        // becomes "R$ 1.234,50".
        QTest::newRow("money") << 1234.5 << "R$ #,##0.00"
                               << "R$ 1.234,50";
        // "#,##" requires no integer digit, so 0.5 prints nothing before the decimal comma.
        QTest::newRow("money no leading zero") << 0.5 << "R$ #,##.00"
                                               << "R$ ,50";
        QTest::newRow("money big") << 1234567.891 << "R$ #,##.00"
                                   << "R$ 1.234.567,89";
        QTest::newRow("zero #,##.00") << 0.0 << "#,##.00"
                                      << ",00";
        // The minus sign goes before the literal prefix, not between prefix and digits.
        QTest::newRow("negative") << -1680.35 << "R$ #,##0.00"
                                  << "-R$ 1.680,35";
        QTest::newRow("grouping") << 1234.5 << "#,##0.00"
                                  << "1.234,50";
        // Four zeros force four digits: 7 becomes "0007".
        QTest::newRow("code padded") << 7.0 << "#0000"
                                     << "0007";
        // 2.675 as a double lies just below 2.675, yet the expected result is "2,68", so rounding
        // must not follow the raw binary value.
        QTest::newRow("rounded half up") << 2.675 << "0.00"
                                         << "2,68";
        QTest::newRow("optional decimals") << 5.0 << "0.##"
                                           << "5";
        QTest::newRow("some decimals") << 5.5 << "0.##"
                                       << "5,5";
        // Sections split by ';' are positive;negative;zero; the negative section drops the sign,
        // so -3 becomes "(3,00)".
        QTest::newRow("sections negative") << -3.0 << "0.00;(0.00)"
                                           << "(3,00)";
        // A third section is used for zero, and its quoted text is printed literally.
        QTest::newRow("sections zero") << 0.0 << "0.00;(0.00);'zero'"
                                       << "zero";
        QTest::newRow("quoted text") << 12.0 << "0 'dias'"
                                     << "12 dias";
        // With no mask, whole numbers print without decimals and fractions keep a decimal comma.
        QTest::newRow("no mask integer") << 42.0 << ""
                                         << "42";
        QTest::newRow("no mask decimal") << 3.25 << ""
                                         << "3,25";
    }
    void numberMasks()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(report::format::number(value, mask), expected);
    }

    void displayValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << ""
                              << "05/03/2026";
        QTest::newRow("short date") << QVariant(QDate(2026, 3, 5)) << "DD/MM/YY"
                                    << "05/03/26";
        // "DDD" gives the short weekday name in lower case.
        QTest::newRow("weekday") << QVariant(QDate(2026, 3, 5)) << "DDD"
                                 << "qui";
        // Text in ISO date-time form is parsed before the mask is applied.
        QTest::newRow("iso date text") << QVariant(QStringLiteral("2026-03-05 00:00:00")) << "DDD"
                                       << "qui";
        QTest::newRow("iso time text") << QVariant(QStringLiteral("1899-12-30 09:15:00")) << "HH:MM"
                                       << "09:15";
        QTest::newRow("time default") << QVariant(QTime(9, 5, 7)) << ""
                                      << "09:05:07";
        QTest::newRow("datetime default") << QVariant(QDateTime(QDate(2026, 3, 5), QTime(9, 5))) << ""
                                          << "05/03/2026 09:05:00";
        // Lower-case tokens work too: dddd is the full weekday, mmmm the full month name.
        QTest::newRow("long date") << QVariant(QDate(2026, 3, 5)) << "dddd dd mmmm/yyyy"
                                   << "quinta-feira 05 março/2026";
        // Money is built from cents: 123456 cents formats as "1.234,56".
        QTest::newRow("money type") << QVariant::fromValue(platform::Money::fromCents(123456)) << "#,##0.00"
                                    << "1.234,56";
        // Text is not numeric, so a number mask leaves it as it is.
        QTest::newRow("text untouched") << QVariant(QStringLiteral("abc")) << "#0000"
                                        << "abc";
        // A null value displays as an empty string whatever the mask.
        QTest::newRow("null") << QVariant() << "#0.00"
                              << "";
        QTest::newRow("bool") << QVariant(true) << ""
                              << "True";
    }
    void displayValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(QString, expected);
        QCOMPARE(report::format::display(value, mask), expected);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        // Integer-only arithmetic yields qlonglong; * binds tighter than +, so the result is 7,
        // not 9.
        QTest::newRow("arithmetic") << "1 + 2 * 3" << QVariant(qlonglong(7));
        QTest::newRow("brackets") << "(1 + 2) * 3" << QVariant(qlonglong(9));
        // Division yields a double even between integers.
        QTest::newRow("division") << "7 / 2" << QVariant(3.5);
        QTest::newRow("exact decimals") << "0.1 + 0.2" << QVariant(0.3);
        // Unary minus applies to the field alone: -10.25 + 1 = -9.25.
        QTest::newRow("negative") << "-VALOR + 1" << QVariant(-9.25);
        QTest::newRow("field with set") << "ADO_FINANCE.VALOR" << QVariant(10.25);
        QTest::newRow("page") << "PAGENUMBER" << QVariant(qlonglong(3));
        QTest::newRow("date") << "DATE" << QVariant(QDate(2026, 3, 5));
        // Adding a number to a date moves it that many days forward and keeps the result a QDate.
        QTest::newRow("date plus days") << "DATE + 30" << QVariant(QDate(2026, 4, 4));
        QTest::newRow("if true") << "IF(VALOR > 10, 'alto', 'baixo')" << QVariant(QStringLiteral("alto"));
        QTest::newRow("if false") << "if(valor < 10, 'alto', 'baixo')" << QVariant(QStringLiteral("baixo"));
        QTest::newRow("and or not") << "NOT (1 = 2) AND (1 < 2 OR 1 > 2)" << QVariant(true);
        QTest::newRow("text join") << "NOME + ' - ' + UF" << QVariant(QStringLiteral("Ana - SP"));
        // STR turns the number into text, so + concatenates.
        QTest::newRow("text and number") << "'Página ' + STR(PAGENUMBER)" << QVariant(QStringLiteral("Página 3"));
        // Both fields are text, so "07" + "/" + "09" concatenates instead of adding.
        QTest::newRow("fields joined") << "DiaNasc + '/' + MesNasc" << QVariant(QStringLiteral("07/09"));
        QTest::newRow("upper") << "UPPER(NOME)" << QVariant(QStringLiteral("ANA"));
        // COPY counts from 1: start 2 and length 3 of "abcdef" give "bcd".
        QTest::newRow("copy") << "COPY('abcdef', 2, 3)" << QVariant(QStringLiteral("bcd"));
        // INT gives 10 and FRAC gives 0.25; together they restore 10.25.
        QTest::newRow("int frac") << "INT(VALOR) + FRAC(VALOR)" << QVariant(10.25);
        QTest::newRow("quotes doubled") << "'d''água'" << QVariant(QStringLiteral("d'água"));
        // Division by zero gives an invalid value without setting an error; the check on error
        // below must still pass.
        QTest::newRow("division by zero") << "1 / 0" << QVariant();
        QTest::newRow("missing field") << "NADA" << QVariant();
        // VALOR * 100 = 1025, formatted by the mask as "1.025,00".
        QTest::newRow("format numeric") << "FORMATNUMERIC('#,##0.00', VALOR * 100)"
                                        << QVariant(QStringLiteral("1.025,00"));
        // TOTAL is 123450 cents, that is 1234.50; doubled it is 2469.
        QTest::newRow("money field") << "TOTAL * 2" << QVariant(2469.0);
        // A date minus a date gives the whole days between them as qlonglong.
        QTest::newRow("dates differ") << "DATE - DATA" << QVariant(qlonglong(4));
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        Row row;
        row.values = { { QStringLiteral("VALOR"), 10.25 }, { QStringLiteral("NOME"), QStringLiteral("Ana") },
            { QStringLiteral("UF"), QStringLiteral("SP") }, { QStringLiteral("DiaNasc"), QStringLiteral("07") },
            { QStringLiteral("MesNasc"), QStringLiteral("09") }, { QStringLiteral("DATA"), QDate(2026, 3, 1) },
            { QStringLiteral("TOTAL"), QVariant::fromValue(platform::Money::fromCents(123450)) } };
        QString error;
        const QVariant value = Expression::evaluate(text, row, &error);
        // Every row here must parse and evaluate without an error; the error text is shown on
        // failure.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(value.toDouble(), expected.toDouble());
        else
            QCOMPARE(value, expected);
    }

    void syntaxErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unclosed bracket") << "(1 + 2";
        QTest::newRow("unclosed text") << "'abc";
        QTest::newRow("dangling operator") << "1 +";
        // IF takes three arguments; two is a parse error.
        QTest::newRow("wrong arity") << "IF(1, 2)";
        QTest::newRow("junk") << "1 $ 2";
        QTest::newRow("missing field name") << "ADO.";
        // A very deep chain of unary operators or brackets must be rejected as an error instead of
        // being parsed.
        QTest::newRow("too deep") << QString(500, QLatin1Char('-')) + QStringLiteral("1");
        QTest::newRow("too many NOTs") << QStringLiteral("NOT ").repeated(5000) + QStringLiteral("1");
        QTest::newRow("too many brackets") << QString(5000, QLatin1Char('(')) + QStringLiteral("1");
    }
    void syntaxErrors()
    {
        QFETCH(QString, text);
        // Parsing happens at construction. An invalid expression must carry a message, and
        // evaluating it must give an invalid value.
        Expression e(text);
        QVERIFY(!e.isValid());
        QVERIFY(!e.errorString().isEmpty());
        Row row;
        QVERIFY(!e.evaluate(row).isValid());
    }

    void aggregates()
    {
        Row row;
        // Aggregate expressions keep running state across accumulate() calls; evaluate() reads the
        // current totals.
        Expression count(QStringLiteral("COUNT"));
        Expression sum(QStringLiteral("SUM(ADO_FINANCE.VALOR)"));
        Expression avg(QStringLiteral("AVERAGE(VALOR)"));
        Expression min(QStringLiteral("MIN(VALOR)"));
        Expression max(QStringLiteral("MAX(VALOR)"));
        Expression balance(QStringLiteral("SUM(VALOR) - SUM(CUSTO)"));
        QVERIFY(count.hasAggregates());
        QVERIFY(!Expression(QStringLiteral("1 + VALOR")).hasAggregates());
        // Ten cents summed a hundred times is exactly ten.
        for (int i = 0; i < 100; ++i) {
            // CUSTO is 0.05 on the 50 odd rows and null on the even ones. Nulls are skipped, so
            // SUM(CUSTO) is 2.5 and the balance is 10 - 2.5 = 7.5.
            row.values = { { QStringLiteral("VALOR"), 0.1 },
                { QStringLiteral("CUSTO"), i % 2 ? QVariant(0.05) : QVariant() } };
            for (Expression* e : { &count, &sum, &avg, &min, &max, &balance })
                e->accumulate(row);
        }
        QCOMPARE(count.evaluate(row), QVariant(qlonglong(100)));
        // The exact total has no fraction, so it comes back as qlonglong 10, not as a double.
        QCOMPARE(sum.evaluate(row), QVariant(qlonglong(10)));
        // The average is 10 / 100 = 0.1.
        QCOMPARE(avg.evaluate(row).toDouble(), 0.1);
        QCOMPARE(min.evaluate(row).toDouble(), 0.1);
        QCOMPARE(max.evaluate(row).toDouble(), 0.1);
        QCOMPARE(balance.evaluate(row).toDouble(), 7.5);
        // reset() clears the accumulated state; a sum over nothing is qlonglong 0, not an invalid
        // value.
        sum.reset();
        QCOMPARE(sum.evaluate(row), QVariant(qlonglong(0)));
    }
};

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
