/*
 * Parses and evaluates report expressions. A recursive-descent Parser turns the text into a tree
 * of Expression::Node, and Expression keeps its root. evaluateNode walks that tree against an
 * ExpressionContext. Field variants are turned into the internal Value with fromVariant, and
 * results go back out with toVariant. Aggregate calls (COUNT, SUM, AVERAGE/AVG, MIN, MAX) keep
 * running totals in their own node: accumulate feeds one row at a time, evaluate reads the totals,
 * and reset clears them before a new group.
 */
#include "report/Expression.h"

#include "report/DisplayFormat.h"

#include "platform/Money.h"

#include <cmath>
#include <limits>
#include <vector>

namespace report {

namespace {

// A value while an expression is worked out. Numbers stay exact decimals of
// four places (as money is kept) until an operation needs more.
struct Value
{
    enum Type { Null, Number, Text, Bool, Date, Time, DateTime };
    Type type = Null;
    // When set, raw holds the value and real only mirrors it; arithmetic and comparison prefer
    // raw.
    bool exact = false;
    qint64 raw = 0; // ten-thousandths, when exact
    double real = 0;
    QString text;
    bool flag = false;
    QDate date;
    QTime time;
    QDateTime dateTime;

    static Value null() { return {}; }
    // Keeps the value exact only when it has at most four decimals. For example, 1.25 scales to
    // 12500 and stays exact, while 1/3 scales to 3333.33… and stays a double. The 9e17 bound keeps
    // llround within qint64.
    static Value number(double d)
    {
        Value v;
        v.type = Number;
        v.real = d;
        const double scaled = d * 10000.0;
        if (std::isfinite(scaled) && std::abs(scaled) < 9.0e17 && std::abs(scaled - std::round(scaled)) < 1e-6) {
            v.exact = true;
            v.raw = qint64(std::llround(scaled));
        }
        return v;
    }
    // Takes ten-thousandths directly, so fixed(25000) is 2.5; real is filled in for code that
    // reads it.
    static Value fixed(qint64 raw)
    {
        Value v;
        v.type = Number;
        v.exact = true;
        v.raw = raw;
        v.real = double(raw) / 10000.0;
        return v;
    }
    static Value string(const QString& s)
    {
        Value v;
        v.type = Text;
        v.text = s;
        return v;
    }
    static Value boolean(bool b)
    {
        Value v;
        v.type = Bool;
        v.flag = b;
        return v;
    }

    // Text that does not parse as a number gives 0, as do Null and the date and time types.
    double toReal() const
    {
        switch (type) {
        case Number:
            return exact ? double(raw) / 10000.0 : real;
        case Bool:
            return flag ? 1 : 0;
        case Text:
            return text.toDouble();
        default:
            return 0;
        }
    }
    // Dates and times count as true whatever they hold; only Null, false, zero and empty text are
    // false.
    bool truth() const
    {
        switch (type) {
        case Bool:
            return flag;
        case Number:
            return exact ? raw != 0 : real != 0;
        case Text:
            return !text.isEmpty();
        case Null:
            return false;
        default:
            return true;
        }
    }
};

// Money keeps its ten-thousandths unchanged, so sums of money stay exact.
Value fromVariant(const QVariant& raw)
{
    const QVariant v = format::normalized(raw);
    if (!v.isValid() || v.isNull())
        return Value::null();
    if (v.typeId() == qMetaTypeId<platform::Money>())
        return Value::fixed(v.value<platform::Money>().raw());
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value::boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const qint64 n = v.toLongLong();
        // Below 9e14, multiplying by 10000 stays under 9e18 and fits qint64; larger integers go
        // through a double.
        if (std::abs(n) < 900000000000000LL)
            return Value::fixed(n * 10000);
        return Value::number(double(n));
    }
    // Unsigned 64-bit values may not fit qint64, so they go through a double and its exactness
    // test.
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::number(v.toDouble());
    case QMetaType::QDate: {
        Value out;
        out.type = Value::Date;
        out.date = v.toDate();
        return out;
    }
    case QMetaType::QTime: {
        Value out;
        out.type = Value::Time;
        out.time = v.toTime();
        return out;
    }
    case QMetaType::QDateTime: {
        Value out;
        out.type = Value::DateTime;
        out.dateTime = v.toDateTime();
        return out;
    }
    // Every other type becomes text through its own string conversion.
    default:
        return Value::string(v.toString());
    }
}

// Exact whole numbers come back as integers: raw 30000 gives 3, while raw 25000 gives the double
// 2.5.
QVariant toVariant(const Value& v)
{
    switch (v.type) {
    case Value::Null:
        return QVariant();
    case Value::Number:
        if (v.exact)
            return v.raw % 10000 == 0 ? QVariant(qlonglong(v.raw / 10000)) : QVariant(double(v.raw) / 10000.0);
        return QVariant(v.real);
    case Value::Text:
        return v.text;
    case Value::Bool:
        return v.flag;
    case Value::Date:
        return v.date;
    case Value::Time:
        return v.time;
    case Value::DateTime:
        return v.dateTime;
    }
    return QVariant();
}

// Text for concatenation, STR, UPPER and LOWER, and for comparing mixed types, uses the report's
// display formatting.
QString asText(const Value& v)
{
    return format::display(toVariant(v));
}

bool isTemporal(const Value& v)
{
    return v.type == Value::Date || v.type == Value::DateTime || v.type == Value::Time;
}

// A date becomes midnight of that day, and a time is set on one fixed date. Two times then compare
// and subtract by clock alone.
QDateTime asDateTime(const Value& v)
{
    if (v.type == Value::Date)
        return QDateTime(v.date, QTime(0, 0));
    if (v.type == Value::Time)
        return QDateTime(QDate(1899, 12, 30), v.time);
    return v.dateTime;
}

// -1, 0, 1; or 2 when the values cannot be ordered.
int compare(const Value& a, const Value& b)
{
    // Null sorts below every other value, and two nulls are equal.
    if (a.type == Value::Null || b.type == Value::Null)
        return a.type == b.type ? 0 : (a.type == Value::Null ? -1 : 1);
    if (a.type == Value::Number && b.type == Value::Number) {
        if (a.exact && b.exact)
            return a.raw < b.raw ? -1 : a.raw > b.raw ? 1 : 0;
        const double x = a.toReal(), y = b.toReal();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (isTemporal(a) && isTemporal(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // false sorts before true, so the difference is -1, 0 or 1.
    if (a.type == Value::Bool && b.type == Value::Bool)
        return int(a.flag) - int(b.flag);
    // Mixed types compare by their displayed text. For example, the number 10 against the text "9"
    // compares "10" with "9" and gives -1.
    const int c = asText(a).compare(asText(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

// ---- Syntax tree ---------------------------------------------------------------

struct Expression::Node
{
    // Literal uses literal; Field uses dataSet and name; Negate and Not take one argument; Binary
    // takes two, with the operator in name; Call holds the function arguments.
    enum Kind { Literal, Field, Negate, Not, Binary, Call };
    Kind kind = Literal;
    Value literal;
    // The part before the dot in "set.field"; empty for a bare field name.
    QString dataSet;
    QString name; // field name, operator or function name (upper case)
    std::vector<std::unique_ptr<Node>> args;

    // Aggregate state.
    qint64 count = 0;
    // count rises for every accumulated row, while valueCount rises only for rows whose argument
    // is not null; SUM and AVERAGE use valueCount.
    qint64 valueCount = 0;
    // Stays true while every added value was exact and no add overflowed; sumReal is kept
    // alongside as the fallback.
    bool sumExact = true;
    qint64 sumRaw = 0;
    double sumReal = 0;
    // The current MIN or MAX value, meaningful only once hasExtreme is set.
    Value extreme;
    bool hasExtreme = false;

    // Matching on upper-case names works because the parser upper-cases every function name it
    // stores.
    bool isAggregate() const
    {
        return kind == Call
            && (name == QLatin1String("COUNT") || name == QLatin1String("SUM") || name == QLatin1String("AVERAGE")
                || name == QLatin1String("AVG") || name == QLatin1String("MIN") || name == QLatin1String("MAX"));
    }
};

namespace {

using Node = Expression::Node;

// Depth-first search; stops at the first aggregate found.
bool anyAggregate(const Node* n)
{
    if (!n)
        return false;
    if (n->isAggregate())
        return true;
    for (const auto& a : n->args) {
        if (anyAggregate(a.get()))
            return true;
    }
    return false;
}

// Precedence from loosest to tightest: OR, AND, NOT, comparison, + and -, * and /, unary sign,
// then primary. m_i is the read position, and m_error keeps the first failure.
class Parser
{
public:
    explicit Parser(const QString& text)
        : m_s(text)
    {
    }

    // The error pointer is written to without a check, so callers must pass one. Leftover text is
    // rejected: "1 2" reports unexpected "2" at position 3.
    std::unique_ptr<Node> parse(QString* error)
    {
        auto root = orExpr();
        skipSpace();
        if (!m_error.isEmpty() || !root) {
            *error = m_error.isEmpty() ? QStringLiteral("empty expression") : m_error;
            return nullptr;
        }
        if (m_i < m_s.size()) {
            *error = QStringLiteral("unexpected \"%1\" at position %2").arg(m_s.mid(m_i, 10)).arg(m_i + 1);
            return nullptr;
        }
        return root;
    }

private:
    void skipSpace()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }
    // Case-insensitive and does not advance; it skips spaces first, so the position may move past
    // whitespace.
    bool peek(const QString& token)
    {
        skipSpace();
        return m_s.mid(m_i, token.size()).compare(token, Qt::CaseInsensitive) == 0;
    }
    bool eat(const QString& token)
    {
        if (!peek(token))
            return false;
        m_i += token.size();
        return true;
    }
    // A keyword is a whole word.
    bool eatWord(const QString& word)
    {
        skipSpace();
        if (m_s.mid(m_i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_i + word.size();
        // A letter, digit or underscore after the word means it is part of a longer name. For
        // example, "ORDERS" does not yield the keyword OR.
        if (after < m_s.size() && (m_s.at(after).isLetterOrNumber() || m_s.at(after) == QLatin1Char('_')))
            return false;
        m_i = after;
        return true;
    }
    // Only the first message is kept, so later failures while unwinding do not hide the real
    // cause.
    void fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }
    static std::unique_ptr<Node> binary(const QString& op, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Binary;
        n->name = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Left-associative: a OR b OR c becomes (a OR b) OR c.
    std::unique_ptr<Node> orExpr()
    {
        auto left = andExpr();
        while (left && eatWord(QStringLiteral("OR")))
            left = binary(QStringLiteral("OR"), std::move(left), andExpr());
        return left;
    }
    std::unique_ptr<Node> andExpr()
    {
        auto left = notExpr();
        while (left && eatWord(QStringLiteral("AND")))
            left = binary(QStringLiteral("AND"), std::move(left), notExpr());
        return left;
    }
    // NOT binds looser than comparison, so NOT a = b means NOT (a = b). The depth count stops
    // runaway recursion on long chains of NOT.
    std::unique_ptr<Node> notExpr()
    {
        if (eatWord(QStringLiteral("NOT"))) {
            if (++m_depth > 200) {
                fail(QStringLiteral("expression nested too deeply"));
                return nullptr;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            auto operand = notExpr();
            --m_depth;
            if (!operand)
                return nullptr;
            n->args.push_back(std::move(operand));
            return n;
        }
        return comparison();
    }
    // At most one comparison per level, so "a = b = c" leaves "= c" unread and parse reports it.
    std::unique_ptr<Node> comparison()
    {
        auto left = additive();
        if (!left)
            return nullptr;
        // Two-character operators come first so that "<=" is not read as "<" followed by a stray
        // "=".
        static const char* ops[] = { "<>", "<=", ">=", "=", "<", ">" };
        for (const char* op : ops) {
            if (eat(QLatin1String(op))) {
                auto right = additive();
                if (!right)
                    return nullptr;
                return binary(QLatin1String(op), std::move(left), std::move(right));
            }
        }
        return left;
    }
    // Left-associative: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
    std::unique_ptr<Node> additive()
    {
        auto left = term();
        while (left) {
            QString op;
            if (eat(QStringLiteral("+")))
                op = QStringLiteral("+");
            else if (eat(QStringLiteral("-")))
                op = QStringLiteral("-");
            else
                break;
            auto right = term();
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }
    std::unique_ptr<Node> term()
    {
        auto left = unary();
        while (left) {
            QString op;
            if (eat(QStringLiteral("*")))
                op = QStringLiteral("*");
            else if (eat(QStringLiteral("/")))
                op = QStringLiteral("/");
            else
                break;
            auto right = unary();
            if (!right)
                return nullptr;
            left = binary(op, std::move(left), std::move(right));
        }
        return left;
    }
    // Every unary level, and every bracket through primary, counts toward the limit of 200, so
    // deeply nested input fails with a message instead of exhausting the stack. "--5" builds
    // Negate(Negate(5)), and a leading + returns the operand itself.
    std::unique_ptr<Node> unary()
    {
        if (++m_depth > 200) {
            fail(QStringLiteral("expression nested too deeply"));
            return nullptr;
        }
        std::unique_ptr<Node> result;
        if (eat(QStringLiteral("-"))) {
            auto operand = unary();
            if (operand) {
                result = std::make_unique<Node>();
                result->kind = Node::Negate;
                result->args.push_back(std::move(operand));
            }
        } else if (eat(QStringLiteral("+"))) {
            result = unary();
        } else {
            result = primary();
        }
        --m_depth;
        return result;
    }
    std::unique_ptr<Node> primary()
    {
        skipSpace();
        if (m_i >= m_s.size()) {
            fail(QStringLiteral("the expression ends too soon"));
            return nullptr;
        }
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            // The bracketed expression restarts at OR level; no node is made for the brackets.
            ++m_i;
            auto inner = orExpr();
            if (!eat(QStringLiteral(")"))) {
                fail(QStringLiteral("a closing bracket is missing"));
                return nullptr;
            }
            return inner;
        }
        // Either quote opens a text, and the same quote doubled inside stands for itself: 'it''s'
        // reads as it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString text;
            ++m_i;
            while (true) {
                if (m_i >= m_s.size()) {
                    fail(QStringLiteral("a text is not closed"));
                    return nullptr;
                }
                if (m_s.at(m_i) == c) {
                    if (m_i + 1 < m_s.size() && m_s.at(m_i + 1) == c) {
                        text += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                text += m_s.at(m_i++);
            }
            auto n = std::make_unique<Node>();
            n->literal = Value::string(text);
            return n;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit())) {
            const qsizetype start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == QLatin1Char('.')))
                ++m_i;
            bool ok = false;
            const double d = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok) {
                fail(QStringLiteral("\"%1\" is not a number").arg(m_s.mid(start, m_i - start)));
                return nullptr;
            }
            auto n = std::make_unique<Node>();
            n->literal = Value::number(d);
            return n;
        }
        // TRUE and FALSE are literals in any case. A word followed directly by a dot names a field
        // in a data set, and spaces after the dot are skipped by identifier.
        if (c.isLetter() || c == QLatin1Char('_')) {
            QString word = identifier();
            if (word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                || word.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                auto n = std::make_unique<Node>();
                n->literal = Value::boolean(word.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
                return n;
            }
            if (m_i < m_s.size() && m_s.at(m_i) == QLatin1Char('.')) {
                ++m_i;
                const QString field = identifier();
                if (field.isEmpty()) {
                    fail(QStringLiteral("a field name is missing after \"%1.\"").arg(word));
                    return nullptr;
                }
                auto n = std::make_unique<Node>();
                n->kind = Node::Field;
                n->dataSet = word;
                n->name = field;
                return n;
            }
            // Known function names are calls even without brackets. So NOW and PAGENUMBER work
            // bare, while a bare SUM fails the argument check. Any other word is a field.
            const QString upper = word.toUpper();
            static const QStringList functions
                = { QStringLiteral("PAGENUMBER"), QStringLiteral("DATE"), QStringLiteral("TIME"), QStringLiteral("NOW"),
                      QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVERAGE"), QStringLiteral("AVG"),
                      QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("IF"), QStringLiteral("STR"),
                      QStringLiteral("UPPER"), QStringLiteral("LOWER"), QStringLiteral("COPY"), QStringLiteral("INT"),
                      QStringLiteral("FRAC"), QStringLiteral("ABS"), QStringLiteral("FORMATNUMERIC") };
            if (functions.contains(upper)) {
                auto n = std::make_unique<Node>();
                n->kind = Node::Call;
                n->name = upper;
                if (eat(QStringLiteral("("))) {
                    if (!eat(QStringLiteral(")"))) {
                        do {
                            auto arg = orExpr();
                            if (!arg)
                                return nullptr;
                            n->args.push_back(std::move(arg));
                        } while (eat(QStringLiteral(",")));
                        if (!eat(QStringLiteral(")"))) {
                            fail(QStringLiteral("a closing bracket is missing after %1").arg(upper));
                            return nullptr;
                        }
                    }
                }
                if (!checkArity(*n))
                    return nullptr;
                return n;
            }
            auto n = std::make_unique<Node>();
            n->kind = Node::Field;
            n->name = word;
            return n;
        }
        fail(QStringLiteral("unexpected \"%1\" at position %2").arg(c).arg(m_i + 1));
        return nullptr;
    }
    // IF and COPY take three arguments, FORMATNUMERIC two, COUNT none or one, and PAGENUMBER,
    // DATE, TIME and NOW none; the rest take exactly one. A bad COUNT reports "COUNT takes 0 to 1
    // argument(s)".
    bool checkArity(const Node& n)
    {
        const qsizetype argc = qsizetype(n.args.size());
        qsizetype min = 0, max = 0;
        if (n.name == QLatin1String("IF") || n.name == QLatin1String("COPY"))
            min = max = 3;
        else if (n.name == QLatin1String("FORMATNUMERIC"))
            min = max = 2;
        else if (n.name == QLatin1String("COUNT"))
            min = 0, max = 1;
        else if (n.name == QLatin1String("PAGENUMBER") || n.name == QLatin1String("DATE")
            || n.name == QLatin1String("TIME") || n.name == QLatin1String("NOW"))
            min = max = 0;
        else
            min = max = 1;
        if (argc < min || argc > max) {
            fail(QStringLiteral("%1 takes %2 argument(s)")
                     .arg(n.name)
                     .arg(min == max ? QString::number(min) : QStringLiteral("%1 to %2").arg(min).arg(max)));
            return false;
        }
        return true;
    }
    // May return empty when no letter, digit or underscore follows; callers check for that.
    QString identifier()
    {
        skipSpace();
        const qsizetype start = m_i;
        while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == QLatin1Char('_')))
            ++m_i;
        return m_s.mid(start, m_i - start);
    }

    QString m_s;
    qsizetype m_i = 0;
    // Shared by notExpr and unary; each increment is matched by a decrement on return.
    int m_depth = 0;
    QString m_error;
};

Value evaluateNode(const Node* n, const ExpressionContext& ctx);

// The order of the checks matters. A + with any text concatenates, so "a" + 1 gives "a1" even when
// the other side is null. Otherwise null gives null. Dates take days, and remaining text or dates
// give null. Only then does the code do number arithmetic.
Value arithmetic(const QString& op, const Value& a, const Value& b)
{
    if (op == QLatin1String("+") && (a.type == Value::Text || b.type == Value::Text))
        return Value::string(asText(a) + asText(b));
    if (a.type == Value::Null || b.type == Value::Null)
        return Value::null();
    // Dates and days.
    if (isTemporal(a) && b.type == Value::Number && (op == QLatin1String("+") || op == QLatin1String("-"))) {
        const double days = op == QLatin1String("+") ? b.toReal() : -b.toReal();
        // Whole days keep a Date a Date. Otherwise the result becomes a DateTime: Date + 0.5 is
        // noon on that day.
        if (a.type == Value::Date && days == std::trunc(days)) {
            Value out = a;
            out.date = a.date.addDays(qint64(days));
            return out;
        }
        Value out;
        out.type = Value::DateTime;
        out.dateTime = asDateTime(a).addMSecs(qint64(std::llround(days * 86400000.0)));
        return out;
    }
    // The difference of two dates or times is in days, so 36 hours gives 1.5.
    if (isTemporal(a) && isTemporal(b) && op == QLatin1String("-"))
        return Value::number(asDateTime(b).msecsTo(asDateTime(a)) / 86400000.0);
    if (a.type == Value::Text || b.type == Value::Text || isTemporal(a) || isTemporal(b))
        return Value::null();
    // Exact operands stay exact unless the operation overflows. A product of raws is exact only if
    // it divides by 10000: 1.5 * 2 gives 15000 * 20000 = 3e8, so raw 30000, which is 3. A product
    // like 0.0001 * 0.0001 falls through to doubles.
    if (a.exact && b.exact) {
        qint64 r = 0;
        if (op == QLatin1String("+") && !__builtin_add_overflow(a.raw, b.raw, &r))
            return Value::fixed(r);
        if (op == QLatin1String("-") && !__builtin_sub_overflow(a.raw, b.raw, &r))
            return Value::fixed(r);
        if (op == QLatin1String("*") && !__builtin_mul_overflow(a.raw, b.raw, &r) && r % 10000 == 0)
            return Value::fixed(r / 10000);
    }
    const double x = a.toReal(), y = b.toReal();
    if (op == QLatin1String("+"))
        return Value::number(x + y);
    if (op == QLatin1String("-"))
        return Value::number(x - y);
    if (op == QLatin1String("*"))
        return Value::number(x * y);
    // Division always goes through doubles, and dividing by zero gives null rather than infinity.
    if (y == 0)
        return Value::null();
    return Value::number(x / y);
}

// Aggregates read the totals stored by accumulateNode and do not evaluate their argument here. The
// other functions evaluate their arguments on demand through arg.
Value callFunction(const Node* n, const ExpressionContext& ctx)
{
    const QString& f = n->name;
    auto arg = [&](size_t i) { return evaluateNode(n->args[i].get(), ctx); };
    if (f == QLatin1String("PAGENUMBER"))
        return Value::fixed(qint64(ctx.pageNumber()) * 10000);
    if (f == QLatin1String("DATE")) {
        Value v;
        v.type = Value::Date;
        v.date = ctx.now().date();
        return v;
    }
    if (f == QLatin1String("TIME")) {
        Value v;
        v.type = Value::Time;
        v.time = ctx.now().time();
        return v;
    }
    if (f == QLatin1String("NOW")) {
        Value v;
        v.type = Value::DateTime;
        v.dateTime = ctx.now();
        return v;
    }
    if (f == QLatin1String("COUNT"))
        return Value::fixed(n->count * 10000);
    if (f == QLatin1String("SUM")) {
        // With no non-null values, SUM and AVERAGE give 0, not null.
        if (n->valueCount == 0)
            return Value::fixed(0);
        return n->sumExact ? Value::fixed(n->sumRaw) : Value::number(n->sumReal);
    }
    if (f == QLatin1String("AVERAGE") || f == QLatin1String("AVG")) {
        if (n->valueCount == 0)
            return Value::fixed(0);
        const double total = n->sumExact ? double(n->sumRaw) / 10000.0 : n->sumReal;
        return Value::number(total / double(n->valueCount));
    }
    if (f == QLatin1String("MIN") || f == QLatin1String("MAX"))
        return n->hasExtreme ? n->extreme : Value::null();
    // Only the chosen branch is evaluated.
    if (f == QLatin1String("IF"))
        return arg(0).truth() ? arg(1) : arg(2);
    if (f == QLatin1String("STR"))
        return Value::string(asText(arg(0)));
    if (f == QLatin1String("UPPER"))
        return Value::string(asText(arg(0)).toUpper());
    if (f == QLatin1String("LOWER"))
        return Value::string(asText(arg(0)).toLower());
    // The start is 1-based and clamped to the range from 1 to one past the end. For example,
    // COPY('abcdef', 2, 3) starts at index 1 and gives "bcd". A non-positive count gives empty
    // text.
    if (f == QLatin1String("COPY")) {
        const QString s = asText(arg(0));
        const double from = arg(1).toReal();
        const double count = arg(2).toReal();
        if (!std::isfinite(from) || !std::isfinite(count) || count <= 0)
            return Value::string(QString());
        const qsizetype start = qsizetype(qBound(1.0, from, double(s.size()) + 1.0)) - 1;
        return Value::string(s.mid(start, qsizetype(qMin(count, double(s.size())))));
    }
    if (f == QLatin1String("INT") || f == QLatin1String("FRAC") || f == QLatin1String("ABS")) {
        const Value v = arg(0);
        if (v.type != Value::Number)
            return Value::null();
        // Integer division truncates toward zero, so -2.5 (raw -25000) gives INT -2 and FRAC -0.5,
        // matching the std::trunc path below.
        if (v.exact) {
            const qint64 whole = (v.raw / 10000) * 10000;
            if (f == QLatin1String("INT"))
                return Value::fixed(whole);
            if (f == QLatin1String("FRAC"))
                return Value::fixed(v.raw - whole);
            return Value::fixed(v.raw < 0 ? -v.raw : v.raw);
        }
        if (f == QLatin1String("INT"))
            return Value::number(std::trunc(v.real));
        if (f == QLatin1String("FRAC"))
            return Value::number(v.real - std::trunc(v.real));
        return Value::number(std::abs(v.real));
    }
    // The first argument is the format text and the second the value.
    if (f == QLatin1String("FORMATNUMERIC"))
        return Value::string(format::number(arg(1).toReal(), asText(arg(0))));
    return Value::null();
}

Value evaluateNode(const Node* n, const ExpressionContext& ctx)
{
    if (!n)
        return Value::null();
    switch (n->kind) {
    case Node::Literal:
        return n->literal;
    case Node::Field: {
        bool found = true;
        // Whatever the context returns is converted, so a field the context cannot supply becomes
        // whatever variant it gives back.
        return fromVariant(ctx.field(n->dataSet, n->name, &found));
    }
    case Node::Negate: {
        const Value v = evaluateNode(n->args[0].get(), ctx);
        if (v.type != Value::Number)
            return Value::null();
        return v.exact ? Value::fixed(-v.raw) : Value::number(-v.real);
    }
    case Node::Not:
        return Value::boolean(!evaluateNode(n->args[0].get(), ctx).truth());
    case Node::Binary: {
        const QString& op = n->name;
        // && and || short-circuit, so the right side is not evaluated when the left decides.
        if (op == QLatin1String("AND")) {
            return Value::boolean(
                evaluateNode(n->args[0].get(), ctx).truth() && evaluateNode(n->args[1].get(), ctx).truth());
        }
        if (op == QLatin1String("OR")) {
            return Value::boolean(
                evaluateNode(n->args[0].get(), ctx).truth() || evaluateNode(n->args[1].get(), ctx).truth());
        }
        const Value a = evaluateNode(n->args[0].get(), ctx);
        const Value b = evaluateNode(n->args[1].get(), ctx);
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<")
            || op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            const int c = compare(a, b);
            if (op == QLatin1String("="))
                return Value::boolean(c == 0);
            if (op == QLatin1String("<>"))
                return Value::boolean(c != 0);
            if (op == QLatin1String("<"))
                return Value::boolean(c < 0);
            if (op == QLatin1String(">"))
                return Value::boolean(c > 0);
            if (op == QLatin1String("<="))
                return Value::boolean(c <= 0);
            return Value::boolean(c >= 0);
        }
        return arithmetic(op, a, b);
    }
    case Node::Call:
        return callFunction(n, ctx);
    }
    return Value::null();
}

// Descends only until it meets an aggregate, whose argument is evaluated once per call. An
// aggregate nested inside another's argument is not accumulated itself. Call once per data row.
void accumulateNode(Node* n, const ExpressionContext& ctx)
{
    if (!n)
        return;
    if (!n->isAggregate()) {
        for (auto& a : n->args)
            accumulateNode(a.get(), ctx);
        return;
    }
    // count rises before the null check, so COUNT(x) counts every row, including those where x is
    // null.
    ++n->count;
    if (n->args.empty())
        return;
    const Value v = evaluateNode(n->args[0].get(), ctx);
    if (v.type == Value::Null)
        return;
    // valueCount rises for any non-null value. That includes dates, which the type check below
    // leaves out of the sum, so they still enlarge the AVERAGE divisor.
    ++n->valueCount;
    // MIN and MAX accept any type and order values with compare; the first value seeds the
    // extreme.
    if (n->name == QLatin1String("MIN") || n->name == QLatin1String("MAX")) {
        if (!n->hasExtreme) {
            n->extreme = v;
            n->hasExtreme = true;
        } else {
            const int c = compare(v, n->extreme);
            if ((n->name == QLatin1String("MIN") && c < 0) || (n->name == QLatin1String("MAX") && c > 0 && c != 2))
                n->extreme = v;
        }
        return;
    }
    if (v.type != Value::Number && v.type != Value::Bool && v.type != Value::Text)
        return;
    // Bool and text are added as numbers: true is 1, "12.5" is 12.5, and unparseable text adds 0.
    const Value number = v.type == Value::Number ? v : Value::number(v.toReal());
    // sumReal is always updated, so it holds the full total once exactness is lost.
    n->sumReal += number.toReal();
    if (n->sumExact) {
        qint64 r = 0;
        if (number.exact && !__builtin_add_overflow(n->sumRaw, number.raw, &r))
            n->sumRaw = r;
        else
            n->sumExact = false;
    }
}

// Clears the state on every node, aggregate or not, down the whole tree.
void resetNode(Node* n)
{
    if (!n)
        return;
    n->count = 0;
    n->valueCount = 0;
    n->sumExact = true;
    n->sumRaw = 0;
    n->sumReal = 0;
    n->extreme = Value();
    n->hasExtreme = false;
    for (auto& a : n->args)
        resetNode(a.get());
}

} // namespace

Expression::Expression() = default;

Expression::Expression(const QString& text)
{
    parse(text);
}

Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

// Replaces the tree, so any accumulated totals are lost. On failure the root is null and m_error
// holds the message.
bool Expression::parse(const QString& text)
{
    m_text = text;
    m_error.clear();
    Parser parser(text);
    m_root = parser.parse(&m_error);
    return m_root != nullptr;
}

bool Expression::hasAggregates() const
{
    return anyAggregate(m_root.get());
}

// Gives an invalid QVariant when the text did not parse.
QVariant Expression::evaluate(const ExpressionContext& context) const
{
    if (!m_root)
        return QVariant();
    return toVariant(evaluateNode(m_root.get(), context));
}

// Changes aggregate state inside the tree; reset clears it before a new group.
void Expression::accumulate(const ExpressionContext& context)
{
    accumulateNode(m_root.get(), context);
}

void Expression::reset()
{
    resetNode(m_root.get());
}

// A one-off expression never accumulates, so in it COUNT and SUM give 0 and MIN and MAX give null.
// The error is written only when a pointer is given.
QVariant Expression::evaluate(const QString& text, const ExpressionContext& context, QString* error)
{
    Expression e(text);
    if (error)
        *error = e.errorString();
    return e.evaluate(context);
}

} // namespace report
