#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace report {

// What an expression reads while it is evaluated.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // A field of a data set ("ADO_FINANCE", "VALOR"); the data set may be
    // empty. Sets *found to false when there is no such field.
    virtual QVariant field(const QString& dataSet, const QString& field, bool* found) const = 0;
    virtual int pageNumber() const { return 0; }
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

// The expressions of report items, parsed once and evaluated per row.
//
// Syntax: numbers (1, 2.5), texts ('abc' or "abc"), TRUE, FALSE, fields
// (VALOR or ADO_FINANCE.VALOR), + - * / with brackets, comparisons
// = <> < > <= >=, AND, OR, NOT, and the functions (names in any case)
//   PAGENUMBER, DATE, TIME, NOW,
//   COUNT, SUM(x), AVERAGE(x) (also AVG), MIN(x), MAX(x)  - aggregates,
//   IF(condition, a, b), STR(x), UPPER(s), LOWER(s), COPY(s, from, count),
//   INT(x), FRAC(x), ABS(x), FORMATNUMERIC(mask, x).
// "+" joins texts when either side is a text. Numbers are exact decimals
// (four places) while they can be, so sums of money do not drift; a date plus
// a number is a date that many days later; the difference of two dates is a
// number of days. Evaluating a broken expression gives an invalid value.
//
// Aggregates take one row each time accumulate() is called and start over
// on reset(). COUNT counts rows; SUM, AVERAGE, MIN and MAX skip null values.
class Expression
{
public:
    Expression();
    explicit Expression(const QString& text);
    ~Expression();
    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    bool parse(const QString& text);
    QString text() const { return m_text; }
    bool isValid() const { return m_root != nullptr; }
    QString errorString() const { return m_error; }
    bool hasAggregates() const;

    // The value: double or qlonglong for numbers, QString, bool, QDate,
    // QTime, QDateTime; invalid when the expression is broken or a division
    // by zero occurs.
    QVariant evaluate(const ExpressionContext& context) const;
    void accumulate(const ExpressionContext& context);
    void reset();

    // One-off evaluation of a text.
    static QVariant evaluate(const QString& text, const ExpressionContext& context, QString* error = nullptr);

    struct Node;

private:
    QString m_text;
    QString m_error;
    std::unique_ptr<Node> m_root;
};

} // namespace report
