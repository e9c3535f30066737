#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The SQL dialect that the features write (the one of the original desktop
// database engine) and its translation for the engine we run on. This unit
// knows no engine: it turns text into text and evaluates filter expressions
// over values a caller supplies, so a server engine can reuse it later.
//
// What is translated:
//   #mm/dd/yyyy#, #mm/dd/yy# (statements), #dd/mm/yyyy# (filters)
//                          -> 'YYYY-MM-DD HH:MM:SS' (two-digit years: 00-29 are
//                             20xx, 30-99 are 19xx, as the original engine)
//   "text" (double quotes) -> 'text'
//   [Name], `Name`         -> "Name"
//   E-MAIL_EM (a name with a hyphen the schema knows) -> "E-MAIL_EM"
//   &                      -> ||
//   TRUE / FALSE           -> 1 / 0
//   SELECT TOP n ...       -> SELECT ... LIMIT n
//   DISTINCTROW            -> DISTINCT
//   DELETE * FROM          -> DELETE FROM
//   NOW(), DATE(), TIME()  -> JETNOW(), JETDATE(), JETTIME()
//   DROP INDEX i ON t      -> DROP INDEX i
//   DDL types (AUTOINCREMENT, COUNTER, CURRENCY, STRING(n), TEXT(n), BIT,
//   BYTE, LONG, MEMO, ...) -> the storage types of our schema, text columns
//   with the case- and accent-insensitive collation and their size as a check
//   ALTER TABLE t ALTER COLUMN c type -> a request the caller carries out
//   numbers compared with or assigned to currency columns -> ten-thousandths
namespace data::jet {

class SyntaxError : public std::runtime_error
{
public:
    explicit SyntaxError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Name of the collation every text column carries.
inline constexpr const char* kTextCollation = "JETTEXT";

// What the translator may ask about the database. All optional.
class SchemaHints
{
public:
    virtual ~SchemaHints() = default;
    // The spelling the database uses for a table or column name, or an empty
    // string when the name is unknown. Compared without regard to case and accents.
    virtual QString canonicalName(const QString& name) const = 0;
    // Whether some table has a column of this name of the currency type.
    virtual bool isMoneyColumn(const QString& name) const = 0;
};

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    AlterAddColumn,
    AlterColumn, // the caller rebuilds the table with the new column definition
    AlterOther,
    DropTable,
    CreateIndex,
    DropIndex,
    Other
};

struct Translation
{
    StatementKind kind = StatementKind::Other;
    QString sql; // empty for AlterColumn
    QStringList params; // named parameters in order of first appearance, without colon
    QSet<QString> moneyParams; // upper-case names of parameters used as currency values
    QHash<QString, QString> columnTypeHints; // upper-case result column name -> declared type
    // SELECT: the first table of FROM, its alias as written (or the table
    // name), and whether rows can be written back to that table.
    QString baseTable;
    QString baseAlias;
    bool updatable = false;
    qsizetype selectListPos = -1; // offset in sql right after "SELECT [DISTINCT]"
    // DDL
    QString table;
    QString columnName;
    QString columnDef; // translated column definition (ADD / ALTER COLUMN)
    bool isDdl() const
    {
        return kind == StatementKind::CreateTable || kind == StatementKind::AlterAddColumn
            || kind == StatementKind::AlterColumn || kind == StatementKind::AlterOther
            || kind == StatementKind::DropTable || kind == StatementKind::CreateIndex
            || kind == StatementKind::DropIndex;
    }
};

// Translates one statement. Throws SyntaxError on text it cannot read
// (an unterminated string, a malformed date literal).
Translation translate(const QString& jetSql, const SchemaHints* hints = nullptr);

// Date literal text between "#" signs; monthFirst for statements, day first
// for filters. Returns an invalid QDateTime when the text is not a date.
QDateTime parseDateLiteral(const QString& inner, bool monthFirst);
// "YYYY-MM-DD HH:MM:SS"
QString isoText(const QDateTime& dt);
QString isoText(const QDate& d);
QString isoText(const QTime& t); // on 1899-12-30
// Reads "YYYY-MM-DD[ HH:MM[:SS]]" or "YYYY-MM-DDTHH:MM:SS".
QDateTime fromIsoText(QStringView text);
// Exact decimal text ("12.5", "-3", "1e2") to ten-thousandths; false when not a number.
bool decimalToRaw(QStringView text, qint64& raw);

// ---------------------------------------------------------------- filters

// A value as filters see it.
struct Value
{
    enum Type { Null, Int, Double, Money, Text, DateTime, Bool };
    Type type = Null;
    qint64 i = 0; // Int, Bool, Money (ten-thousandths)
    double d = 0;
    QString s; // Text, DateTime (ISO text)

    static Value null() { return {}; }
    static Value ofInt(qint64 v)
    {
        Value x;
        x.type = Int;
        x.i = v;
        return x;
    }
    static Value ofDouble(double v)
    {
        Value x;
        x.type = Double;
        x.d = v;
        return x;
    }
    static Value ofMoney(qint64 raw)
    {
        Value x;
        x.type = Money;
        x.i = raw;
        return x;
    }
    static Value ofText(QString v)
    {
        Value x;
        x.type = Text;
        x.s = std::move(v);
        return x;
    }
    static Value ofDateTime(QString iso)
    {
        Value x;
        x.type = DateTime;
        x.s = std::move(iso);
        return x;
    }
    static Value ofBool(bool v)
    {
        Value x;
        x.type = Bool;
        x.i = v ? 1 : 0;
        return x;
    }
    bool isNull() const { return type == Null; }
};

// Compares two values as the filters and locates do: numbers as numbers,
// a text against a number as a number when it reads as one, dates as dates,
// texts folded. ok is false when either side is NULL.
int compareValues(const Value& a, const Value& b, bool* ok);

// Gives the value of a bound column of the row being tested.
class RowValues
{
public:
    virtual ~RowValues() = default;
    virtual Value value(int column) const = 0;
};

// A filter expression of the dialect ("DATAMAR=#13/12/2026# AND COD_USU='1'",
// "NOMEAG LIKE 'JO%'", "(A=1 OR B<>'x') AND C IS NULL").
class Filter
{
public:
    Filter();
    ~Filter();
    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;

    // Throws SyntaxError.
    static Filter parse(const QString& expression);
    bool isEmpty() const;
    // The column names the expression reads, as written.
    QStringList columns() const;
    // Binds column names to indexes; throws SyntaxError for an unknown column.
    void bind(const std::function<int(const QString&)>& columnIndex);
    bool matches(const RowValues& row) const;
    // The same condition as the body of a WHERE clause in the statement
    // dialect (names in brackets, dates month first), for translate().
    QString toSql() const;

    struct Node; // the parsed expression, private to the implementation

private:
    std::unique_ptr<Node> m_root;
    QStringList m_columns;
};

} // namespace data::jet
