// Each table is written only by its owner: the agenda's sources are scanned for
// statements that write a table and for data sets that are posted or deleted,
// and each one is checked against agenda/core/data/Owners.txt.
#include "agenda/core/data/Schema.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Returns the folder that the owners list and the scanned paths are read from. A non-empty
// TARVO_TEST_SOURCE_DIR overrides the TARVO_SOURCE_DIR constant fixed at build time; an empty or
// unset variable falls back to that constant.
QString sourceRoot()
{
    const QString dir = qEnvironmentVariable("TARVO_TEST_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(TARVO_SOURCE_DIR) : dir;
}

// Returns an empty string when the file cannot be opened. A missing Owners.txt therefore yields an
// empty ownerOf, which initTestCase reports.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The parsed owners list. ownerOf maps an upper-cased table name to a file path relative to the
// source root, and files holds every path that owns at least one table. problems gathers malformed
// and duplicate lines so that initTestCase can fail with all of them at once.
struct Owners
{
    QHash<QString, QString> ownerOf; // table -> file
    QSet<QString> files;
    QSet<QString> otherDatabases; // files whose statements write another file ("-")
    QStringList problems;
};

// Reads one entry per line and skips blank lines and '#' lines. For example, "fones
// agenda/contacts/ContatosDb.cpp" stores FONES -> that path. When a table appears twice, a problem
// is recorded and the later file replaces the earlier one in ownerOf, but both files stay in
// files.
Owners readOwners(const QString& text)
{
    Owners o;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line is already trimmed, so splitting on runs of whitespace gives no empty first or
        // last part.
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (parts.size() != 2) {
            o.problems << QStringLiteral("a line that is not \"TABLE file\": ") + line;
            continue;
        }
        const QString table = parts.at(0).toUpper();
        if (table == QLatin1String("-")) {
            o.otherDatabases.insert(parts.at(1));
            continue;
        }
        if (o.ownerOf.contains(table))
            o.problems << QStringLiteral("%1 has two owners").arg(table);
        o.ownerOf.insert(table, parts.at(1));
        o.files.insert(parts.at(1));
    }
    return o;
}

// A source split into its string literals (adjacent ones joined, as the
// compiler joins them) and its code without comments and literals.
struct Split
{
    QStringList literals;
    QString code;
};

// Works in one pass, keeping the literal being built in current. After a literal closes, joining
// stays set until some other non-blank character of code appears, so "A" "B" on separate lines
// become "AB". Comments and character literals between two string literals do not end the join.
Split split(const QString& s)
{
    Split out;
    QString current;
    bool joining = false; // a literal ended and only blanks followed so far
    const qsizetype n = s.size();
    auto finish = [&] {
        if (joining) {
            out.literals << current;
            current.clear();
            joining = false;
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        // Stops on the newline itself, and the loop's ++i steps past it. The newline is kept in
        // code so that line structure survives.
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            out.code += QLatin1Char('\n');
            continue;
        }
        // Leaves i on the closing '/', which the loop then steps past; an unclosed comment runs to
        // the end of the text. The space keeps the tokens on either side from merging.
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(s.at(i) == QLatin1Char('*') && s.at(i + 1) == QLatin1Char('/')))
                ++i;
            ++i;
            out.code += QLatin1Char(' ');
            continue;
        }
        // Skips a backslash escape so that '\'' does not end early. The character literal never
        // joins the literals, and code keeps a neutral placeholder.
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n && s.at(i) != QLatin1Char('\'')) {
                if (s.at(i) == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            out.code += QStringLiteral("' '");
            continue;
        }
        // The delimiter is the text between the quote and '('. For R"x(ab)x", open is the '(' and
        // delimiter is )x", so "ab" is taken verbatim with no escape handling, and i lands on the
        // final quote.
        if (c == QLatin1Char('R') && next == QLatin1Char('"')) {
            const qsizetype open = s.indexOf(QLatin1Char('('), i + 2);
            const QString delimiter = QLatin1Char(')') + s.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype close = s.indexOf(delimiter, open);
            current += s.mid(open + 1, close - open - 1);
            joining = true;
            i = close + delimiter.size() - 1;
            out.code += QStringLiteral("\"\"");
            continue;
        }
        // Of the escapes, only \n becomes a newline; any other keeps just the escaped character,
        // so \" adds a quote. Code gets an empty "" so that later searches of code never see
        // literal text.
        if (c == QLatin1Char('"')) {
            ++i;
            while (i < n && s.at(i) != QLatin1Char('"')) {
                if (s.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    current += s.at(i + 1) == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : s.at(i + 1);
                    i += 2;
                    continue;
                }
                current += s.at(i);
                ++i;
            }
            joining = true;
            out.code += QStringLiteral("\"\"");
            continue;
        }
        // Only non-blank code closes a pending literal group; whitespace between two literals
        // keeps them joined.
        if (!c.isSpace())
            finish();
        out.code += c;
    }
    finish();
    return out;
}

// "UPDATE X", "INSERT INTO X", "DELETE FROM X", "DELETE * FROM X" in a literal:
// the table named, or the text "?" when the table is spliced in (end of the
// literal, or a %1 placeholder).
QStringList writtenTables(const QString& literal, const QHash<QString, QString>& tables)
{
    // Case-insensitive. After the verb it tries, in order, a name (capture 1, optionally in
    // brackets), a %digit placeholder, or the end of the literal. "delete * from [compromisso]
    // where x=1" captures compromisso. "DELETE FROM %1 WHERE" fails the name branch on '%' and
    // takes the placeholder branch. "INSERT INTO " at the literal's end takes the last branch.
    static const QRegularExpression write(
        QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE|DELETE(?:\\s+\\*)?\\s+FROM)"
                       "(?:\\s+\\[?([A-Za-z_]\\w*)\\]?|\\s*(%\\d)|\\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = write.globalMatch(literal); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty capture means a placeholder or the end of the literal. A captured word that is
        // not a listed table, such as THE in "UPDATE the list", is dropped silently.
        const QString table = m.captured(1).toUpper();
        if (table.isEmpty())
            out << QStringLiteral("?");
        else if (tables.contains(table))
            out << table;
    }
    return out;
}

// What a file writes outside its ownership.
QStringList violations(const QString& file, const QString& source, const Owners& owners)
{
    // Returns one message per offending write, plus at most one message for data-set posting.
    QStringList out;
    // Files marked "-" in the owners list are exempt from both checks.
    if (owners.otherDatabases.contains(file))
        return out;
    const Split parts = split(source);
    const bool isOwner = owners.files.contains(file);
    for (const QString& literal : parts.literals) {
        for (const QString& table : writtenTables(literal, owners.ownerOf)) {
            // A spliced-in table cannot be checked by name, so it is allowed only in a file that
            // owns some table.
            if (table == QLatin1String("?")) {
                if (!isOwner)
                    out << QStringLiteral("%1 writes a table it splices in: \"%2\"").arg(file, literal.simplified());
            } else if (owners.ownerOf.value(table) != file) {
                out << QStringLiteral("%1 writes %2, owned by %3: \"%4\"")
                           .arg(file, table, owners.ownerOf.value(table), literal.simplified());
            }
        }
    }
    // Matches .post() or ->remove() with empty parentheses in code with literals and comments
    // removed. It counts only when the text DataSet also appears in the code, so "f.remove()" on a
    // QFile passes.
    static const QRegularExpression posts(QStringLiteral("(?:\\.|->)\\s*(post|remove)\\s*\\(\\s*\\)"));
    if (!isOwner && parts.code.contains(QLatin1String("DataSet")) && parts.code.contains(posts))
        out << QStringLiteral("%1 posts or deletes through a data set; only an owner does").arg(file);
    return out;
}

} // namespace

class TstTableOwners : public QObject
{
    Q_OBJECT

private:
    // Filled once by initTestCase, which QtTest runs before the other slots; every later slot
    // reads it.
    Owners m_owners;

private slots:
    void initTestCase()
    {
        m_owners = readOwners(readText(sourceRoot() + QStringLiteral("/agenda/core/data/Owners.txt")));
        QVERIFY2(!m_owners.ownerOf.isEmpty(), "agenda/core/data/Owners.txt is missing or empty");
        QVERIFY2(m_owners.problems.isEmpty(), qPrintable(m_owners.problems.join(QLatin1Char('\n'))));
    }

    // Every table of the schema has one owner, and every owner file exists.
    void everyTableHasAnOwner()
    {
        // Anchored and case-sensitive: only statements that begin exactly with "CREATE TABLE name"
        // count.
        static const QRegularExpression create(QStringLiteral("^CREATE TABLE (\\w+)"));
        QSet<QString> schema;
        for (const QString& statement : data::Schema::tableStatements(data::Schema::Version::V35)) {
            const QRegularExpressionMatch m = create.match(statement);
            if (m.hasMatch())
                schema.insert(m.captured(1).toUpper());
        }
        // Fails if the schema statements were not parsed at all, rather than passing with nothing
        // to compare.
        QVERIFY(schema.size() > 20);
        QStringList problems;
        for (const QString& table : schema)
            if (!m_owners.ownerOf.contains(table))
                problems << table + QStringLiteral(" has no owner");
        // Checks the reverse direction too: each listed table must exist in the schema, and each
        // owner file must exist under the source root.
        for (auto it = m_owners.ownerOf.cbegin(); it != m_owners.ownerOf.cend(); ++it) {
            if (!schema.contains(it.key()))
                problems << it.key() + QStringLiteral(" is not a table of the schema");
            if (!QFile::exists(sourceRoot() + QLatin1Char('/') + it.value()))
                problems << it.value() + QStringLiteral(" does not exist");
        }
        for (const QString& file : std::as_const(m_owners.otherDatabases))
            if (!QFile::exists(sourceRoot() + QLatin1Char('/') + file))
                problems << file + QStringLiteral(" does not exist");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The scanner itself: what it must catch and what it must let pass.
    void scanner_data()
    {
        // found is the exact number of messages that violations must return for that source,
        // judged against the real Owners.txt loaded in initTestCase.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("found");

        const QString users = QStringLiteral("agenda/core/Users.cpp");
        const QString contatos = QStringLiteral("agenda/contacts/ContatosDb.cpp");
        const QString lembretes = QStringLiteral("agenda/appointments/reminders/LembretesDb.cpp");
        const QString painel = QStringLiteral("agenda/appointments/ui/TPanel_compromissos.cpp");
        QTest::newRow("another owner's table")
            << users << QStringLiteral("c.execute(QStringLiteral(\"DELETE FROM FONES WHERE COD_USU=:C\"), p);") << 1;
        QTest::newRow("the owner's own table")
            << contatos << QStringLiteral("c.execute(QStringLiteral(\"DELETE FROM FONES WHERE COD_USU=:C\"), p);") << 0;
        // The two literals join across the newline into "UPDATE COMPROMISSO SET ...", so the split
        // statement is still caught.
        QTest::newRow("statement split over literals")
            << lembretes << QStringLiteral("QStringLiteral(\"UPDATE \"\n    \"COMPROMISSO SET CUMPRIDO='S'\")") << 1;
        QTest::newRow("dialect in small letters, bracketed")
            << lembretes << QStringLiteral("\"delete * from [compromisso] where x=1\"") << 1;
        // Two literals, each a write to a table users does not own, give two messages.
        QTest::newRow("insert and update of two tables")
            << users << QStringLiteral("\"INSERT INTO COMPROMISSO (A) VALUES (1)\"; \"UPDATE SITES SET A=1\"") << 2;
        QTest::newRow("table spliced in outside owners")
            << QStringLiteral("agenda/maintenance/importar/Importar27.cpp")
            << QStringLiteral("QStringLiteral(\"INSERT INTO \") + nome + QStringLiteral(\" (A)\")") << 1;
        QTest::newRow("placeholder table outside owners")
            << painel << QStringLiteral("QStringLiteral(\"DELETE FROM %1 WHERE A=1\").arg(t)") << 1;
        QTest::newRow("comments are not statements")
            << painel << QStringLiteral("// UPDATE COMPROMISSO SET A=1\n/* DELETE FROM FONES */ int a;") << 0;
        QTest::newRow("reads are free") << painel << QStringLiteral("\"SELECT * FROM COMPROMISSO WHERE A=1\"") << 0;
        QTest::newRow("words that are not tables")
            << painel << QStringLiteral("\"UPDATE the list, then delete from it\"") << 0;
        // The DataSet text and post() are both present, so one message is returned even though two
        // data sets appear.
        QTest::newRow("data set posted outside owners")
            << painel << QStringLiteral("data::DataSet& ds = lista();\nds.edit();\nm_ds->post();") << 1;
        QTest::newRow("data set deleted outside owners")
            << painel << QStringLiteral("data::DataSet ds(con);\nds . remove ( );") << 1;
        QTest::newRow("data set posted by an owner")
            << users << QStringLiteral("void f(data::DataSet& ds) { ds.post(); }") << 0;
        QTest::newRow("a file removed is no data set") << painel << QStringLiteral("QFile f(p);\nf.remove();") << 0;
    }

    void scanner()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        QFETCH(int, found);
        // On a mismatch, the failure text lists every message that was found.
        const QStringList v = violations(file, source, m_owners);
        QVERIFY2(v.size() == found, qPrintable(v.join(QLatin1Char('\n'))));
    }

    // The agenda's own sources: every write is in its owner's file.
    void sourcesKeepOwnership()
    {
        const QString root = sourceRoot();
        QStringList problems;
        int scanned = 0;
        QDirIterator it(root + QStringLiteral("/agenda"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Makes the path relative to the root with forward slashes, the same form as the
            // entries in Owners.txt.
            const QString file = path.mid(root.size() + 1);
            // The data component is below every owner: its schema, upgrade and data sets serve them all.
            if (file.startsWith(QLatin1String("agenda/core/data/")))
                continue;
            ++scanned;
            problems << violations(file, readText(path), m_owners);
        }
        // Guards against a wrong root that finds no files and would make the check pass vacuously.
        QVERIFY(scanned > 100);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TstTableOwners)
#include "tst_table_owners.moc"
