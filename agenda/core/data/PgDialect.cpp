/*
 * Turns statements already written for the file engine into text for the PostgreSQL server, and
 * lists the server objects that text relies on. rewrite() is the entry point. Table DDL goes
 * through columnDefinition() and columnType(), which map the file engine's column definitions onto
 * server types and the domains that supportStatements() creates. Every other statement has its
 * LIKEs turned into jet_like() calls, then gets one walk over tokenize() output that quotes known
 * names in their canonical spelling, numbers named parameters, renames functions, and names
 * computed result columns and unnamed FROM subqueries. The functions that supportStatements()
 * creates must exist on the server before any rewritten statement runs.
 */
#include "PgDialect.h"

#include "SplitDefinitions.h"

#include <QRegularExpression>

#include <vector>

namespace data::pg {

namespace {

// End is always the last token and carries only the trailing whitespace in its lead, so loops that
// stop at k + 1 < size never write it.
enum class T { End, Ident, Quoted, String, Number, Param, Op, LParen, RParen, Comma, Dot };

struct Tok
{
    T type = T::End;
    QString text; // as written (quoted names and strings with their quotes)
    // Writing each token's lead followed by its text, in order, gives back the tokenized input
    // exactly, so rewrites keep the original spacing.
    QString lead; // whitespace before
    QString name; // Ident: the name; Quoted: the name without quotes
};

bool identStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A number runs over letters, digits and dots, so "12.5" and "1e2" are one token but "1e-2" is
// three. An unterminated string takes the rest of the text without error.
std::vector<Tok> tokenize(const QString& s)
{
    std::vector<Tok> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (true) {
        Tok t;
        const qsizetype ws = i;
        while (i < n && s.at(i).isSpace())
            ++i;
        t.lead = s.mid(ws, i - ws);
        if (i >= n) {
            out.push_back(std::move(t));
            return out;
        }
        const qsizetype st = i;
        const QChar c = s.at(i);
        if (identStart(c)) {
            while (i < n && identPart(s.at(i)))
                ++i;
            t.type = T::Ident;
            t.name = s.mid(st, i - st);
        } else if (c.isDigit()) {
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('.')))
                ++i;
            t.type = T::Number;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            QString inner;
            while (i < n) {
                if (s.at(i) == c) {
                    // A doubled quote stands for one quote in name but stays doubled in text.
                    if (i + 1 < n && s.at(i + 1) == c) {
                        inner += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                inner += s.at(i++);
            }
            t.type = c == QLatin1Char('"') ? T::Quoted : T::String;
            t.name = inner;
        } else if (c == QLatin1Char(':') && i + 1 < n && identStart(s.at(i + 1))) {
            ++i;
            while (i < n && identPart(s.at(i)))
                ++i;
            t.type = T::Param;
            t.name = s.mid(st + 1, i - st - 1);
        } else if (c == QLatin1Char('(')) {
            ++i;
            t.type = T::LParen;
        } else if (c == QLatin1Char(')')) {
            ++i;
            t.type = T::RParen;
        } else if (c == QLatin1Char(',')) {
            ++i;
            t.type = T::Comma;
        } else if (c == QLatin1Char('.')) {
            ++i;
            t.type = T::Dot;
        } else {
            // These two-character operators are taken whole; any other character, such as "*", "+"
            // or ";", becomes a one-character Op.
            static const char* two[] = { "<=", ">=", "<>", "!=", "||", "==" };
            qsizetype len = 1;
            for (const char* p : two)
                if (s.mid(i, 2) == QLatin1String(p))
                    len = 2;
            i += len;
            t.type = T::Op;
        }
        t.text = s.mid(st, i - st);
        out.push_back(std::move(t));
    }
}

// Matches only Ident tokens, so a quoted "FROM" or the string 'FROM' never counts as a keyword.
bool kw(const Tok& t, const char* word)
{
    return t.type == T::Ident && t.name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Doubles embedded quotes, e.g. a"b becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The lead of the first token is dropped so the caller chooses what goes before the piece; a to
// past the end is clamped.
QString join(const std::vector<Tok>& toks, size_t from, size_t to)
{
    QString out;
    for (size_t k = from; k < to && k < toks.size(); ++k)
        out += (k == from ? QString() : toks[k].lead) + toks[k].text;
    return out;
}

bool isComparison(const Tok& t)
{
    if (t.type != T::Op)
        return false;
    static const QStringList ops = { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
        QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("!="), QStringLiteral("==") };
    return ops.contains(t.text);
}

// Words that end an operand of LIKE.
bool boundaryWord(const Tok& t)
{
    static const char* words[] = { "AND", "OR", "NOT", "WHERE", "ON", "HAVING", "SELECT", "WHEN", "THEN", "ELSE", "END",
        "SET", "ESCAPE", "ORDER", "GROUP", "UNION", "LIMIT", "FROM", "LIKE", "IS", "IN", "BETWEEN", "CASE" };
    for (const char* w : words)
        if (kw(t, w))
            return true;
    return false;
}

// An operand of LIKE stops at these tokens, but only at parenthesis depth zero.
bool boundary(const Tok& t)
{
    return t.type == T::Comma || t.type == T::End || isComparison(t) || boundaryWord(t);
}

// One LIKE rewritten into jet_like(); false when there is none left.
bool rewriteOneLike(QString& sql)
{
    // Each call tokenizes the whole text again and rewrites only the first LIKE, so the caller
    // loops. Each pass removes one LIKE keyword, and LIKE is itself a boundary, so no operand
    // holds another and the loop ends. Example: "WHERE NOMEAG NOT LIKE 'JO%'" becomes "WHERE NOT
    // jet_like(NOMEAG, 'JO%')".
    std::vector<Tok> toks = tokenize(sql);
    size_t like = 0;
    for (size_t k = 0; k < toks.size(); ++k)
        if (kw(toks[k], "LIKE")) {
            like = k;
            break;
        }
    // like stays 0 when no LIKE is found, so a LIKE as the very first token is also left alone.
    if (like == 0)
        return false;
    const bool negated = like >= 1 && kw(toks[like - 1], "NOT");
    const size_t leftEnd = negated ? like - 1 : like; // exclusive
    size_t leftStart = leftEnd;
    // Walks back over balanced parentheses. An unmatched "(" at depth zero ends the operand, so
    // "(A LIKE 'x')" keeps its parentheses outside the call.
    int depth = 0;
    while (leftStart > 0) {
        const Tok& t = toks[leftStart - 1];
        if (t.type == T::RParen)
            ++depth;
        else if (t.type == T::LParen) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && boundary(t))
            break;
        --leftStart;
    }
    size_t rightStart = like + 1;
    size_t rightEnd = rightStart;
    depth = 0;
    while (rightEnd < toks.size()) {
        const Tok& t = toks[rightEnd];
        if (t.type == T::End)
            break;
        if (t.type == T::LParen)
            ++depth;
        else if (t.type == T::RParen) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && boundary(t))
            break;
        ++rightEnd;
    }
    QString escape;
    size_t end = rightEnd;
    // The escape is the single token after ESCAPE; it becomes the third argument and both tokens
    // leave the tail.
    if (rightEnd < toks.size() && kw(toks[rightEnd], "ESCAPE") && rightEnd + 1 < toks.size()) {
        escape = toks[rightEnd + 1].text;
        end = rightEnd + 2;
    }
    // E.g. "WHERE LIKE 'x'" has no left operand.
    if (leftStart == leftEnd || rightStart == rightEnd)
        throw jet::SyntaxError(QStringLiteral("LIKE sem um dos lados na instrução: %1").arg(sql));
    QString call = (negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("jet_like(")
        + join(toks, leftStart, leftEnd) + QStringLiteral(", ") + join(toks, rightStart, rightEnd)
        + (escape.isEmpty() ? QString() : QStringLiteral(", ") + escape) + QLatin1Char(')');
    // The tokens before the left operand are kept as written; the first operand token's lead goes
    // before the call so the spacing is kept. When negated, the NOT token sits between the
    // operands and is replaced by the prefix.
    QString out = join(toks, 0, leftStart);
    out += (leftStart == 0 ? QString() : toks[leftStart].lead) + call;
    for (size_t k = end; k < toks.size(); ++k)
        out += toks[k].lead + toks[k].text;
    sql = out;
    return true;
}

// The arguments of the call whose "(" is at open: count of top-level commas + 1.
int argumentCount(const std::vector<Tok>& toks, size_t open)
{
    int depth = 0, commas = 0;
    for (size_t k = open; k < toks.size(); ++k) {
        if (toks[k].type == T::LParen)
            ++depth;
        else if (toks[k].type == T::RParen && --depth == 0)
            return commas + 1;
        else if (toks[k].type == T::Comma && depth == 1)
            ++commas;
    }
    return commas + 1;
}

// Group 1 is a leading double-quoted name with its doubled quotes; group 2 is whatever follows the
// whitespace. DotMatchesEverything lets the rest span lines.
const QRegularExpression& quotedName()
{
    static const QRegularExpression re(
        QStringLiteral("^(\"(?:[^\"]|\"\")*\")\\s*(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    return re;
}

} // namespace

// The definition must start with a quoted name, which is not returned: the result is the server
// type followed by the unmatched rest of the definition. Rules are tried in order and the first
// match wins. The patterns are case-sensitive, so only upper-case type words are recognised.
// Example: "OBS" VARCHAR(50) COLLATE JETTEXT CHECK(length("OBS")<=50) NOT NULL gives varchar(50)
// COLLATE jettext NOT NULL.
QString columnType(const QString& def)
{
    const auto m = quotedName().match(def.trimmed());
    if (!m.hasMatch())
        throw jet::SyntaxError(QStringLiteral("Definição de coluna inválida: %1").arg(def));
    // The escaped name goes into the CHECK patterns, so a check is dropped only when it tests this
    // same column. varchar(n) and the jet_byte domain enforce those limits themselves.
    const QString q = QRegularExpression::escape(m.captured(1));
    const QString rest = m.captured(2);
    struct Rule
    {
        QString pattern;
        QString type;
    };
    // The AUTOINCREMENT rule must come before "^INTEGER\b"; otherwise the shorter rule would match
    // and leave PRIMARY KEY AUTOINCREMENT in the rest.
    const Rule rules[] = {
        { QStringLiteral("^INTEGER PRIMARY KEY AUTOINCREMENT"),
            QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY") },
        { QStringLiteral("^VARCHAR\\((\\d+)\\) COLLATE JETTEXT CHECK\\(length\\(%1\\)<=\\d+\\)").arg(q),
            QStringLiteral("varchar(\\1) COLLATE jettext") },
        { QStringLiteral("^LONGTEXT COLLATE JETTEXT"), QStringLiteral("text COLLATE jettext") },
        { QStringLiteral("^TINYINT CHECK\\(%1 BETWEEN 0 AND 255\\)").arg(q), QStringLiteral("jet_byte") },
        { QStringLiteral("^SMALLINT CHECK\\(%1 BETWEEN -32768 AND 32767\\)").arg(q), QStringLiteral("smallint") },
        { QStringLiteral("^INTEGER\\b"), QStringLiteral("integer") },
        { QStringLiteral("^REAL\\b"), QStringLiteral("real") },
        { QStringLiteral("^DOUBLE\\b"), QStringLiteral("double precision") },
        { QStringLiteral("^DECIMAL(\\([0-9, ]*\\))?"), QStringLiteral("numeric\\1") },
        { QStringLiteral("^CURRENCY\\b"), QStringLiteral("jet_currency") },
        { QStringLiteral("^DATETIME\\b"), QStringLiteral("jet_datetime") },
        { QStringLiteral("^BIT\\b"), QStringLiteral("jet_bit") },
        { QStringLiteral("^BLOB\\b"), QStringLiteral("bytea") },
        { QStringLiteral("^GUID\\b"), QStringLiteral("jet_guid") },
    };
    for (const Rule& r : rules) {
        const QRegularExpression re(r.pattern);
        const auto mm = re.match(rest);
        if (!mm.hasMatch())
            continue;
        QString type = r.type;
        // "\1" takes group 1: the VARCHAR size, or DECIMAL's parenthesised precision. When DECIMAL
        // has no precision, group 1 is empty and the type is plain "numeric".
        type.replace(QLatin1String("\\1"), mm.captured(1));
        return type + rest.mid(mm.capturedLength(0));
    }
    // A quoted name with nothing after it gets the text column type.
    if (rest.trimmed().isEmpty())
        return QStringLiteral("text COLLATE jettext");
    throw jet::SyntaxError(QStringLiteral("Tipo de coluna sem equivalente no servidor: %1").arg(def));
}

// A definition that does not start with a quoted name, such as a table constraint, passes through.
// An unknown type throws from columnType().
QString columnDefinition(const QString& def)
{
    const auto m = quotedName().match(def.trimmed());
    if (!m.hasMatch())
        return def; // a table constraint
    return m.captured(1) + QLatin1Char(' ') + columnType(def);
}

// CreateTable, AlterAddColumn and AlterColumn are built from their definitions and return early.
// Every other kind goes through the token rewrite below. A table or column name that names does
// not know is used as written.
Statement rewrite(const jet::Translation& tr, const QString& sqliteSql, const Names& names)
{
    using K = jet::StatementKind;
    Statement st;
    if (tr.kind == K::CreateTable) {
        // The text between the first "(" and the last ")" holds the definitions; the part before
        // "(" is kept as it is.
        const qsizetype open = sqliteSql.indexOf(QLatin1Char('('));
        const qsizetype close = sqliteSql.lastIndexOf(QLatin1Char(')'));
        QStringList defs;
        for (const QString& d :
            data::detail::splitDefinitions(sqliteSql.mid(open + 1, close - open - 1), data::detail::NameQuotes::Sql))
            defs << columnDefinition(d);
        // Every created table also gets the hidden identity column kRowIdColumn, which the ROWID
        // mapping below reads.
        defs << QStringLiteral("%1 bigint GENERATED ALWAYS AS IDENTITY UNIQUE").arg(QLatin1String(kRowIdColumn));
        st.sql = sqliteSql.left(open) + QLatin1Char('(') + defs.join(QStringLiteral(", ")) + QLatin1Char(')');
        return st;
    }
    if (tr.kind == K::AlterAddColumn) {
        st.sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                     .arg(quoteIdent(names.canonical(tr.table).isEmpty() ? tr.table : names.canonical(tr.table)),
                         columnDefinition(tr.columnDef));
        return st;
    }
    if (tr.kind == K::AlterColumn) {
        // Only tr.table, tr.columnName and tr.columnDef are read; sqliteSql is not used here.
        const QString table = names.canonical(tr.table).isEmpty() ? tr.table : names.canonical(tr.table);
        const QString column
            = names.canonical(tr.columnName).isEmpty() ? tr.columnName : names.canonical(tr.columnName);
        st.sql = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                     .arg(quoteIdent(table), quoteIdent(column), columnType(tr.columnDef));
        return st;
    }

    QString sql = sqliteSql;
    // All LIKEs are rewritten before tokenizing, so the token positions below refer to the
    // rewritten text.
    while (rewriteOneLike(sql)) { }

    std::vector<Tok> toks = tokenize(sql);
    // Result columns named as the file engine names them: by their text.
    std::vector<std::pair<size_t, QString>> aliases; // after token k, " AS name"
    // Only the outer select list is scanned: from token 1, past DISTINCT or ALL, with items split
    // at top-level commas and the list ending at FROM or the end.
    if (tr.kind == K::Select) {
        size_t k = 1;
        while (k < toks.size() && (kw(toks[k], "DISTINCT") || kw(toks[k], "ALL")))
            ++k;
        int depth = 0;
        size_t itemStart = k;
        for (; k < toks.size(); ++k) {
            const Tok& t = toks[k];
            if (t.type == T::LParen)
                ++depth;
            else if (t.type == T::RParen)
                --depth;
            const bool ends = t.type == T::End || (depth == 0 && (t.type == T::Comma || kw(t, "FROM")));
            if (!ends)
                continue;
            const size_t a = itemStart, b = k; // [a, b)
            itemStart = k + 1;
            if (b > a) {
                const size_t n = b - a;
                const Tok& last = toks[b - 1];
                const bool plainColumn = (n == 1 && (last.type == T::Ident || last.type == T::Quoted))
                    || (n == 1 && last.text == QLatin1String("*"))
                    || (n == 3 && toks[a + 1].type == T::Dot
                        && (last.type == T::Ident || last.type == T::Quoted || last.text == QLatin1String("*")));
                // Plain columns (A, "A", *, T.A, T.*) keep the name the server gives them. An item
                // ending in a name after AS, ")", a name, a string or a number (e.g. "SUM(X)
                // Total") already has an alias. Any other item, e.g. COUNT(*), gets AS "COUNT(*)".
                // An AS alias turned into Quoted is written in quotes below, or in the canonical
                // spelling when names knows it.
                const bool aliased = n >= 2 && (last.type == T::Ident || last.type == T::Quoted)
                    && (kw(toks[b - 2], "AS") || toks[b - 2].type == T::RParen || toks[b - 2].type == T::Ident
                        || toks[b - 2].type == T::Quoted || toks[b - 2].type == T::String
                        || toks[b - 2].type == T::Number)
                    && !(n == 3 && toks[a + 1].type == T::Dot);
                if (!plainColumn && !aliased)
                    aliases.emplace_back(b - 1, join(toks, a, b));
                // "AS Total" keeps its letter case, as on the file engine.
                if (aliased && kw(toks[b - 2], "AS") && toks[b - 1].type == T::Ident)
                    toks[b - 1].type = T::Quoted;
            }
            if (t.type == T::End || kw(t, "FROM"))
                break;
        }
    }

    if (tr.kind == K::CreateIndex || tr.kind == K::DropIndex) {
        // The index name as written, quoted, as DROP INDEX writes it.
        for (size_t k = 0; k + 1 < toks.size(); ++k) {
            if (!kw(toks[k], "INDEX"))
                continue;
            // IF EXISTS skips two tokens and IF NOT EXISTS three to reach the index name.
            size_t j = k + 1;
            if (kw(toks[j], "IF"))
                j += kw(toks[j + 1], "NOT") ? 3 : 2;
            if (j < toks.size() && toks[j].type == T::Ident)
                toks[j].type = T::Quoted;
            break;
        }
    }

    // A subquery in FROM needs a name on the server.
    std::vector<size_t> unnamed; // the ")" of each
    // A subquery here is a "(" followed by SELECT, right after FROM, JOIN or a comma.
    for (size_t k = 1; k + 1 < toks.size(); ++k) {
        if (toks[k].type != T::LParen || !kw(toks[k + 1], "SELECT")
            || !(kw(toks[k - 1], "FROM") || kw(toks[k - 1], "JOIN") || toks[k - 1].type == T::Comma))
            continue;
        int depth = 0;
        size_t close = k;
        for (size_t j = k; j < toks.size(); ++j) {
            if (toks[j].type == T::LParen)
                ++depth;
            else if (toks[j].type == T::RParen && --depth == 0) {
                close = j;
                break;
            }
        }
        // The subquery counts as named when AS, a quoted name or a non-clause identifier follows
        // its ")". E.g. "FROM (SELECT ...) WHERE" is unnamed and gets " AS jet_sub1"; the numbers
        // follow the order in which the "(" are found.
        const Tok& after = toks[close + 1];
        static const char* clauses[] = { "WHERE", "ORDER", "GROUP", "LEFT", "RIGHT", "INNER", "JOIN", "ON", "UNION",
            "HAVING", "LIMIT", "CROSS", "OUTER" };
        bool named = kw(after, "AS") || after.type == T::Quoted;
        if (after.type == T::Ident && !named) {
            named = true;
            for (const char* c : clauses)
                if (kw(after, c))
                    named = false;
        }
        // close stays at k when no matching ")" exists, and such a subquery is left alone.
        if (!named && close > k)
            unnamed.push_back(close);
    }

    if (tr.kind == K::Insert) {
        for (size_t k = 0; k + 1 < toks.size(); ++k)
            if (kw(toks[k], "INTO") && (toks[k + 1].type == T::Ident || toks[k + 1].type == T::Quoted)) {
                // Empty when names does not know the table after INTO.
                st.insertTable = names.canonical(toks[k + 1].name);
                break;
            }
    }

    QString out;
    // Every token but End is written with its lead, so the trailing whitespace is dropped.
    for (size_t k = 0; k + 1 < toks.size(); ++k) {
        Tok& t = toks[k];
        const bool call = toks[k + 1].type == T::LParen;
        QString piece = t.text;
        switch (t.type) {
        case T::Param: {
            // Parameters are numbered by first appearance, ignoring case: ":A = :b OR :a" becomes
            // "$1 = $2 OR $1", and params becomes [A, b].
            qsizetype at = -1;
            for (qsizetype p = 0; p < st.params.size(); ++p)
                if (st.params[p].compare(t.name, Qt::CaseInsensitive) == 0)
                    at = p;
            if (at < 0) {
                st.params << t.name;
                at = st.params.size() - 1;
            }
            piece = QLatin1Char('$') + QString::number(at + 1);
            break;
        }
        case T::Ident: {
            const QString up = t.name.toUpper();
            // A name followed by "(" is a call. One-argument NZ stays and resolves to the nz()
            // overloads of supportStatements(). A table name before "(", as in INSERT INTO T
            // (...), is quoted in its canonical spelling. Other function names are written
            // unchanged.
            if (call) {
                if (up == QLatin1String("UPPER") || up == QLatin1String("UCASE"))
                    piece = QStringLiteral("jet_upper");
                else if (up == QLatin1String("LOWER") || up == QLatin1String("LCASE"))
                    piece = QStringLiteral("jet_lower");
                else if (up == QLatin1String("NZ") && argumentCount(toks, k + 1) == 2)
                    piece = QStringLiteral("COALESCE");
                else if (names.isTable(t.name))
                    piece = quoteIdent(names.canonical(t.name));
                break;
            }
            // Unknown unquoted names, such as keywords and aliases, are written bare, and the
            // server folds them to lower case.
            const QString canonical = names.canonical(t.name);
            if (!canonical.isEmpty())
                piece = quoteIdent(canonical);
            else if (up == QLatin1String("ROWID"))
                // The file engine's row number: here the hidden identity column,
                // which numbers the rows in the same order.
                piece = QLatin1String(kRowIdColumn);
            break;
        }
        case T::Quoted: {
            const QString canonical = names.canonical(t.name);
            // name holds the unescaped text, and quoteIdent doubles the quotes again.
            piece = quoteIdent(canonical.isEmpty() ? t.name : canonical);
            break;
        }
        default:
            break;
        }
        out += t.lead + piece;
        for (const auto& [after, text] : aliases)
            if (after == k)
                out += QStringLiteral(" AS ") + quoteIdent(text.left(63));
        for (size_t c = 0; c < unnamed.size(); ++c)
            if (unnamed[c] == k)
                out += QStringLiteral(" AS jet_sub%1").arg(c + 1);
    }
    st.sql = out;
    return st;
}

// Each statement can run again on a database that already has these objects: the collation and
// domains are created in DO blocks that ignore duplicate_object, functions use CREATE OR REPLACE,
// and the table uses IF NOT EXISTS.
QStringList supportStatements()
{
    QStringList s;
    // Texts compare as on the file engine: case does not matter, accents do;
    // accented letters sort beside their plain letters.
    s << QStringLiteral("DO $$ BEGIN CREATE COLLATION jettext (provider = icu, locale = 'und-u-ks-level2', "
                        "deterministic = false); EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    // jet_datetime uses the "C" collation so ISO texts compare byte by byte, which is
    // chronological order.
    const char* domains[][2] = {
        { "jet_currency", "bigint" }, // ten-thousandths, exact
        { "jet_byte", "smallint CHECK (VALUE BETWEEN 0 AND 255)" },
        { "jet_bit", "smallint" },
        { "jet_datetime", "varchar(19) COLLATE \"C\"" }, // "YYYY-MM-DD HH:MM:SS", as on the file engine
        { "jet_guid", "varchar(38)" },
    };
    for (const auto& d : domains)
        s << QStringLiteral("DO $$ BEGIN CREATE DOMAIN %1 AS %2; EXCEPTION WHEN duplicate_object THEN NULL; END $$")
                 .arg(QLatin1String(d[0]), QLatin1String(d[1]));
    const auto fn = [&s](const char* signature, const char* returns, const char* body) {
        s << QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS %2 LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ "
                            "SELECT %3 $f$")
                 .arg(QLatin1String(signature), QLatin1String(returns), QLatin1String(body));
    };
    // LIKE of the dialect: "%" or "*" any run, "_" or "?" one character, case ignored.
    fn("jet_like(a text, p text)", "boolean",
        "(upper(a COLLATE \"und-x-icu\") COLLATE \"C\") LIKE (translate(upper(p COLLATE \"und-x-icu\"), '*?', '%_') "
        "COLLATE \"C\") ESCAPE ''");
    // In both jet_like forms, upper() under the ICU root collation also handles accented letters.
    // Both sides then move to "C" because the server's LIKE does not accept the nondeterministic
    // jettext collation. The escape is upper-cased like the pattern so it still matches there. The
    // two-argument form uses ESCAPE '', so a backslash is an ordinary character.
    fn("jet_like(a text, p text, e text)", "boolean",
        "(upper(a COLLATE \"und-x-icu\") COLLATE \"C\") LIKE (translate(upper(p COLLATE \"und-x-icu\"), '*?', '%_') "
        "COLLATE \"C\") ESCAPE (upper(e COLLATE \"und-x-icu\") COLLATE \"C\")");
    fn("jet_upper(a text)", "text", "upper(a COLLATE \"und-x-icu\")");
    fn("jet_lower(a text)", "text", "lower(a COLLATE \"und-x-icu\")");
    // Start and length of each part in "YYYY-MM-DD HH:MM:SS"; e.g. minute starts at 15 and is two
    // long.
    const char* parts[][3] = {
        { "year", "1", "4" },
        { "month", "6", "2" },
        { "day", "9", "2" },
        { "hour", "12", "2" },
        { "minute", "15", "2" },
        { "second", "18", "2" },
    };
    for (const auto& p : parts) {
        const QByteArray sig = QByteArray(p[0]) + "(a text)";
        // For a date-only text like "2026-12-13", substr for hour is empty, nullif makes it NULL
        // and coalesce gives 0. A text that does not start with a date gives NULL, since the CASE
        // has no ELSE.
        const QByteArray body
            = QByteArray("CASE WHEN (a COLLATE \"C\") ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN coalesce(nullif(substr(a, ")
            + p[1] + ", " + p[2] + "), '')::int, 0) END";
        fn(sig.constData(), "integer", body.constData());
    }
    // dow counts Sunday as 0, so the result runs from Sunday 1 to Saturday 7; any time part is
    // ignored.
    fn("weekday(a text)", "integer",
        "CASE WHEN (a COLLATE \"C\") ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN extract(dow FROM substr(a, 1, "
        "10)::date)::int "
        "+ 1 END");
    fn("len(a text)", "integer", "length(a)");
    fn("len(a numeric)", "integer", "length(a::text)");
    // A start below 1 is raised to 1 and a negative length becomes 0: mid('abc', 0, 2) gives 'ab'.
    fn("mid(a text, b integer)", "text", "substr(a, greatest(b, 1))");
    fn("mid(a text, b integer, c integer)", "text", "substr(a, greatest(b, 1), greatest(c, 0))");
    fn("nz(a text)", "text", "coalesce(a, '')");
    fn("nz(a double precision)", "double precision", "coalesce(a, 0)");
    fn("cstr(a text)", "text", "a");
    fn("cstr(a double precision)", "text", "a::text");
    // Reads an optional minus sign, digits and an optional fraction at the start of the trimmed
    // text: "12.5kg" gives 12.5 and "abc" gives 0. A plus sign or an exponent is not read.
    fn("val(a text)", "double precision",
        "coalesce(substring(btrim(a COLLATE \"C\") FROM '^-?[0-9]+(?:\\.[0-9]*)?')::double precision, 0)");
    fn("clng(a double precision)", "bigint", "round(a)::bigint");
    fn("cint(a double precision)", "bigint", "round(a)::bigint");
    fn("cdbl(a double precision)", "double precision", "a");
    fn("ccur(a double precision)", "double precision", "a");
    // The clock of the computer's time zone (set on the session at opening).
    s << QStringLiteral("CREATE OR REPLACE FUNCTION jetnow() RETURNS text LANGUAGE sql STABLE AS $f$ SELECT "
                        "to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS') $f$")
      << QStringLiteral("CREATE OR REPLACE FUNCTION jetdate() RETURNS text LANGUAGE sql STABLE AS $f$ SELECT "
                        "to_char(localtimestamp, 'YYYY-MM-DD') || ' 00:00:00' $f$")
      << QStringLiteral("CREATE OR REPLACE FUNCTION jettime() RETURNS text LANGUAGE sql STABLE AS $f$ SELECT "
                        "'1899-12-30 ' || to_char(localtimestamp, 'HH24:MI:SS') $f$")
      << QStringLiteral("CREATE TABLE IF NOT EXISTS jet_versao (versao integer NOT NULL, aplicacao integer NOT NULL)");
    // s also holds jetnow(), jetdate() and jettime(), declared STABLE because they read the clock.
    // Their text has the jet_datetime shape: today at midnight for jetdate(), and the time on
    // 1899-12-30 for jettime(). The last statement creates the jet_versao table.
    return s;
}

} // namespace data::pg
