// The dialect translator, the filter expressions and the text comparison,
// without a database: this unit knows no engine.
#include "agenda/core/data/JetDialect.h"
#include "agenda/core/data/SplitDefinitions.h"
#include "agenda/core/data/TextFold.h"

#include <QRegularExpression>
#include <QTest>

using namespace data::jet;
namespace tf = data::textfold;

namespace {

// Fixed schema knowledge for these tests: a short list of column names the translator can restore
// to their stored spelling, two of which also count as money columns.
class Hints : public SchemaHints
{
public:
    // Returns the stored spelling of the first listed name that tf::compare finds equal, so a name
    // in other case, such as CÓDIGO for Código, still matches. A name not in the list yields an
    // empty QString.
    QString canonicalName(const QString& name) const override
    {
        // The hyphenated and accented entries back the "hyphen name known" and "accented name"
        // rows of translation_data.
        static const QStringList known = { "E-MAIL_EM", "Código", "FONES", "VALOR", "RENDA" };
        for (const QString& k : known)
            if (tf::compare(k, name) == 0)
                return k;
        return {};
    }
    // Only VALOR and RENDA, in any case, are money. The money rows of translation_data expect
    // their numeric literals scaled by 10000, while SEQ in "not money" stays as written.
    bool isMoneyColumn(const QString& name) const override
    {
        return tf::compare(name, u"VALOR") == 0 || tf::compare(name, u"RENDA") == 0;
    }
};

// Holds one row of values addressed by column index, which is how a bound Filter reads a row.
class Row : public RowValues
{
public:
    explicit Row(std::vector<Value> v)
        : m_v(std::move(v))
    {
    }
    // The caller must pass an index below the vector size. In filterEvaluation, the six-value row
    // lines up with the six names its bind lambda can resolve.
    Value value(int c) const override { return m_v[size_t(c)]; }

private:
    std::vector<Value> m_v;
};

} // namespace

// Qt Test fixture. Each *_data slot fills a table, and Qt Test runs the matching slot once per
// row, with QFETCH reading that row's columns.
class TestDialect : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void selectShape_data();
    void selectShape();
    void ddl_data();
    void ddl();
    void refused_data();
    void refused();
    void dateLiterals_data();
    void dateLiterals();
    void decimals_data();
    void decimals();
    void filterEvaluation_data();
    void filterEvaluation();
    void filterErrors_data();
    void filterErrors();
    void textComparison_data();
    void textComparison();
    void likePatterns_data();
    void likePatterns();
    void splitDefinitions_data();
    void splitDefinitions();
};

// Each row pairs a Jet-dialect statement with the exact SQL that translate must produce when given
// the Hints above.
void TestDialect::translation_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sql");
    QTest::newRow("plain") << "SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'"
                           << "SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'";
    // Statements read dates month first, so 03/05 is March 5. It becomes quoted ISO text with a
    // zero time, and the missing space before "and" is kept.
    QTest::newRow("date month first") << "select * from compromisso where datamar=#03/05/2026#and Cod_usu=3"
                                      << "select * from compromisso where datamar='2026-03-05 00:00:00'and Cod_usu=3";
    // The two-digit year 26 becomes 2026; dateLiterals_data shows where the century changes.
    QTest::newRow("two-digit year") << "SELECT * FROM CAIXA WHERE DT_CAIXA=#12/13/26#"
                                    << "SELECT * FROM CAIXA WHERE DT_CAIXA='2026-12-13 00:00:00'";
    QTest::newRow("date and time") << "SELECT 1 FROM T WHERE D<#12/13/2026 10:30:15#"
                                   << "SELECT 1 FROM T WHERE D<'2026-12-13 10:30:15'";
    // A time without a date is anchored on 1899-12-30, and missing seconds become :00.
    QTest::newRow("time") << "SELECT 1 FROM T WHERE H=#10:30#"
                          << "SELECT 1 FROM T WHERE H='1899-12-30 10:30:00'";
    // Single-quoted strings pass through untouched, doubled quotes included. A double-quoted
    // string becomes single-quoted, and each doubled double quote inside it becomes one.
    QTest::newRow("quotes kept") << "SELECT * FROM T WHERE A='it''s' AND B=\"say \"\"hi\"\"\""
                                 << "SELECT * FROM T WHERE A='it''s' AND B='say \"hi\"'";
    // Bracketed names become double-quoted identifiers, with inner spaces kept.
    QTest::newRow("brackets") << "SELECT [E-MAIL_EM], [Nome Completo] FROM [EMITENTE]"
                              << "SELECT \"E-MAIL_EM\", \"Nome Completo\" FROM \"EMITENTE\"";
    // Without brackets, E-MAIL_EM is read as one name only because canonicalName knows it. The
    // next row, with the unknown A-B, stays a subtraction.
    QTest::newRow("hyphen name known") << "SELECT E-MAIL_EM FROM EMITENTE"
                                       << "SELECT \"E-MAIL_EM\" FROM EMITENTE";
    QTest::newRow("minus kept") << "SELECT A-B FROM T"
                                << "SELECT A-B FROM T";
    // canonicalName restores the stored spelling Código, and the restored name is then quoted.
    QTest::newRow("accented name") << "SELECT CÓDIGO FROM ANEXOS"
                                   << "SELECT \"Código\" FROM ANEXOS";
    // The & concatenation operator becomes ||, and True and False in the next row become 1 and 0.
    QTest::newRow("ampersand") << "SELECT A & 'x' FROM T"
                               << "SELECT A || 'x' FROM T";
    QTest::newRow("true false") << "SELECT * FROM T WHERE A=True AND B=false"
                                << "SELECT * FROM T WHERE A=1 AND B=0";
    // TOP n is removed from the select list and reappears as LIMIT n after ORDER BY.
    QTest::newRow("top") << "SELECT TOP 5 * FROM T ORDER BY A"
                         << "SELECT * FROM T ORDER BY A LIMIT 5";
    QTest::newRow("distinctrow") << "SELECT DISTINCTROW A FROM T"
                                 << "SELECT DISTINCT A FROM T";
    QTest::newRow("delete star") << "DELETE * FROM T WHERE A=1"
                                 << "DELETE FROM T WHERE A=1";
    QTest::newRow("now") << "SELECT * FROM T WHERE D<Now() AND E=Date()"
                         << "SELECT * FROM T WHERE D<JETNOW() AND E=JETDATE()";
    // Named parameters such as :DATA pass through unchanged, even when the same name repeats.
    QTest::newRow("params") << "SELECT * FROM T WHERE A<:DATA OR (A<=:DATA AND B<:HORA)"
                            << "SELECT * FROM T WHERE A<:DATA OR (A<=:DATA AND B<:HORA)";
    // One trailing semicolon is dropped, but a second statement after it is refused, as
    // refused_data checks.
    QTest::newRow("semicolon") << "SELECT 1 FROM T;"
                               << "SELECT 1 FROM T";
    // Money literals compared with RENDA are scaled by 10000 into raw integers: 1000.5 becomes
    // 10005000 and 2000 becomes 20000000.
    QTest::newRow("money literal") << "Select * from fones where RENDA>=1000.5 AND RENDA<=2000"
                                   << "Select * from fones where RENDA>=10005000 AND RENDA<=20000000";
    // The literal is scaled even when it stands left of the money column: 10 becomes 100000.
    QTest::newRow("money reversed") << "SELECT * FROM CAIXA WHERE 10 < VALOR"
                                    << "SELECT * FROM CAIXA WHERE 100000 < VALOR";
    // The sign is kept in an assignment: -2.5 becomes -25000.
    QTest::newRow("money negative") << "UPDATE CAIXA SET VALOR=-2.5 WHERE SEQ=1"
                                    << "UPDATE CAIXA SET VALOR=-25000 WHERE SEQ=1";
    // Both BETWEEN bounds are scaled: 1 becomes 10000 and 2.25 becomes 22500.
    QTest::newRow("money between") << "SELECT * FROM CAIXA WHERE VALOR BETWEEN 1 AND 2.25"
                                   << "SELECT * FROM CAIXA WHERE VALOR BETWEEN 10000 AND 22500";
    // The alias prefix C. still leads to the money column VALOR, so 0.01 becomes 100.
    QTest::newRow("money qualified") << "SELECT * FROM CAIXA C WHERE C.VALOR>0.01"
                                     << "SELECT * FROM CAIXA C WHERE C.VALOR>100";
    // The value in the VALOR position, 1.5, becomes 15000, while the text 'a' for DESCRICAO is
    // left alone.
    QTest::newRow("money insert") << "INSERT INTO CAIXA (DESCRICAO, VALOR) VALUES ('a', 1.5)"
                                  << "INSERT INTO CAIXA (DESCRICAO, VALOR) VALUES ('a', 15000)";
    QTest::newRow("not money") << "SELECT * FROM T WHERE SEQ>1.5"
                               << "SELECT * FROM T WHERE SEQ>1.5";
    // The ON table part of DROP INDEX is removed and the index name is quoted.
    QTest::newRow("drop index on") << "DROP INDEX IND_CODUSU ON COMPROMISSO"
                                   << "DROP INDEX \"IND_CODUSU\"";
}

// translate takes the hints by pointer, and only the sql field of the returned Translation is
// compared, as exact text.
void TestDialect::translation()
{
    QFETCH(QString, jet);
    QFETCH(QString, sql);
    Hints hints;
    QCOMPARE(translate(jet, &hints).sql, sql);
}

// Rows state how translate describes a SELECT. They give the first FROM table, its alias (the
// table name itself when there is none), whether the result is updatable, and optionally one
// output column's type hint.
void TestDialect::selectShape_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("updatable");
    QTest::addColumn<QString>("hint"); // "NAME=TYPE" or empty
    QTest::newRow("table") << "SELECT * FROM FONES"
                           << "FONES"
                           << "FONES" << true << "";
    // The alias OD follows the base table. The extra space before ITENS does no harm, and a LEFT
    // JOIN still leaves the result updatable.
    QTest::newRow("join alias")
        << "SELECT OD.*, I.DESCRICAO FROM ORCA_DET OD LEFT JOIN  ITENS I ON OD.CODIGO_IT=I.CODITEM"
        << "ORCA_DET"
        << "OD" << true << "";
    // In a comma join, the first table listed is the base.
    QTest::newRow("comma join") << "SELECT PD.* FROM PAGTO_FUNC_DET PD, PAGTO_FUNC PM WHERE PD.CODPG_PGD=PM.AUTCOD_PG"
                                << "PAGTO_FUNC_DET"
                                << "PD" << true << "";
    // An aggregate makes the result not updatable. SUM over the money column VALOR gives a
    // CURRENCY hint keyed by the AS alias.
    QTest::newRow("aggregate") << "SELECT SUM(VALOR) AS TOTAL_CRED FROM CAIXA"
                               << "CAIXA"
                               << "CAIXA" << false << "TOTAL_CRED=CURRENCY";
    // Without AS, the hint key is the expression text MAX(VALOR) as written.
    QTest::newRow("aggregate no alias") << "SELECT MAX(VALOR) FROM CAIXA"
                                        << "CAIXA"
                                        << "CAIXA" << false << "MAX(VALOR)=CURRENCY";
    // GROUP BY also turns updatable off. The empty hint field skips the hint check for this row.
    QTest::newRow("group") << "Select Categoria, SUM(despesas) as Total from financeiro GROUP BY Categoria"
                           << "financeiro"
                           << "financeiro" << false << "";
    // DISTINCT alone is enough to make the result not updatable.
    QTest::newRow("distinct") << "SELECT DISTINCT UF FROM FONES"
                              << "FONES"
                              << "FONES" << false << "";
    QTest::newRow("where first") << "SELECT * FROM FONES WHERE A=1"
                                 << "FONES"
                                 << "FONES" << true << "";
}

// Every SELECT row must report a positive selectListPos. The hint text is split at '=' into the
// column key and the expected type name.
void TestDialect::selectShape()
{
    QFETCH(QString, jet);
    QFETCH(QString, base);
    QFETCH(QString, alias);
    QFETCH(bool, updatable);
    QFETCH(QString, hint);
    Hints hints;
    const Translation t = translate(jet, &hints);
    QCOMPARE(t.kind, StatementKind::Select);
    QCOMPARE(t.baseTable, base);
    QCOMPARE(t.baseAlias, alias);
    QCOMPARE(t.updatable, updatable);
    QVERIFY(t.selectListPos > 0);
    // Rows with an empty hint check no column type at all.
    if (!hint.isEmpty())
        QCOMPARE(t.columnTypeHints.value(hint.section('=', 0, 0)), hint.section('=', 1));
}

// Rows give a DDL statement, its expected StatementKind stored as int so it fits a test column,
// and fragments the translated SQL must contain, rather than its full text.
void TestDialect::ddl_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("contains");
    // AUTOINCREMENT PRIMARY KEY becomes INTEGER PRIMARY KEY AUTOINCREMENT. Sized VARCHAR and
    // STRING get COLLATE JETTEXT, and VARCHAR(200) also gets a length CHECK. The fragment ending
    // in a comma checks that COD_CONTATO keeps its separator.
    QTest::newRow("receber") << "CREATE TABLE RECEBER ( AUTOCOD_REC AUTOINCREMENT PRIMARY KEY,COD_CONTATO INTEGER, "
                                "COD_USU INTEGER, DESCR_REC VARCHAR(200), "
                                "VLR_REC CURRENCY,NPAR_REC VARCHAR(3),VENC_REC DATETIME,MEIO_REC "
                                "VARCHAR(20),NUMPED_REC STRING(20),DESC_REC CURRENCY,"
                                "JUROS_REC CURRENCY,DATAPAG_REC DATETIME, TOTAL_RECEBIDO CURRENCY)"
                             << int(StatementKind::CreateTable)
                             << QStringList { "\"AUTOCOD_REC\" INTEGER PRIMARY KEY AUTOINCREMENT",
                                    "\"COD_CONTATO\" INTEGER,",
                                    "\"DESCR_REC\" VARCHAR(200) COLLATE JETTEXT CHECK(length(\"DESCR_REC\")<=200)",
                                    "\"VLR_REC\" CURRENCY", "\"VENC_REC\" DATETIME",
                                    "\"NUMPED_REC\" VARCHAR(20) COLLATE JETTEXT" };
    // COUNTER acts like AUTOINCREMENT, BYTE gets a 0 to 255 CHECK, LONG becomes INTEGER, MEMO
    // becomes LONGTEXT and YESNO becomes BIT. A bare TEXT becomes VARCHAR(255), and NOT NULL on
    // the bracketed I-J comes after its CHECK.
    QTest::newRow("all types") << "CREATE TABLE T (A COUNTER, B BYTE, C LONG, D MEMO, E BIT, F DOUBLE, G TEXT, H "
                                  "YESNO, [I-J] TEXT(5) NOT NULL)"
                               << int(StatementKind::CreateTable)
                               << QStringList { "\"A\" INTEGER PRIMARY KEY AUTOINCREMENT",
                                      "\"B\" TINYINT CHECK(\"B\" BETWEEN 0 AND 255)", "\"C\" INTEGER",
                                      "\"D\" LONGTEXT COLLATE JETTEXT", "\"E\" BIT", "\"F\" DOUBLE",
                                      "\"G\" VARCHAR(255)", "\"H\" BIT",
                                      "\"I-J\" VARCHAR(5) COLLATE JETTEXT CHECK(length(\"I-J\")<=5) NOT NULL" };
    // ADD COLUMN has its own kind, and both the table name and the column name are quoted.
    QTest::newRow("add column") << "ALTER TABLE REG_EMAIL ADD COLUMN PORTA INTEGER NULL"
                                << int(StatementKind::AlterAddColumn)
                                << QStringList { "ALTER TABLE \"REG_EMAIL\" ADD COLUMN \"PORTA\" INTEGER NULL" };
    QTest::newRow("add bit") << "ALTER TABLE SENHAS ADD COLUMN PERM_REC BIT" << int(StatementKind::AlterAddColumn)
                             << QStringList { "ADD COLUMN \"PERM_REC\" BIT" };
    // ADD without the COLUMN keyword gains it in the output.
    QTest::newRow("add without column") << "ALTER TABLE SENHAS ADD X TEXT(3)" << int(StatementKind::AlterAddColumn)
                                        << QStringList { "ADD COLUMN \"X\" VARCHAR(3)" };
    // DROP COLUMN falls under AlterOther, yet isDdl must still hold for it.
    QTest::newRow("drop column") << "ALTER TABLE SENHAS DROP COLUMN X" << int(StatementKind::AlterOther)
                                 << QStringList { "ALTER TABLE \"SENHAS\" DROP COLUMN \"X\"" };
}

// Called without the hints argument. The failure message shows the whole translated SQL next to
// the fragment it lacks.
void TestDialect::ddl()
{
    QFETCH(QString, jet);
    QFETCH(int, kind);
    QFETCH(QStringList, contains);
    const Translation t = translate(jet);
    QCOMPARE(int(t.kind), kind);
    QVERIFY(t.isDdl());
    for (const QString& c : contains)
        QVERIFY2(t.sql.contains(c), qPrintable(t.sql + "\n  lacks: " + c));
}

// Each statement must make translate throw SyntaxError. The cases are an unterminated string, date
// or bracket, an impossible month, more than one statement, blank input and an unknown column
// type.
void TestDialect::refused_data()
{
    QTest::addColumn<QString>("jet");
    QTest::newRow("open string") << "SELECT * FROM T WHERE A='x";
    QTest::newRow("open date") << "SELECT * FROM T WHERE A=#12/13/2026";
    // Statements read the first number as the month, so 13 fails even though 13/13 could not be
    // read either way.
    QTest::newRow("bad date") << "SELECT * FROM T WHERE A=#13/13/2026#";
    QTest::newRow("two statements") << "SELECT 1 FROM T; DELETE FROM T";
    QTest::newRow("empty") << "   ";
    QTest::newRow("open bracket") << "SELECT [A FROM T";
    QTest::newRow("unknown type") << "CREATE TABLE T (A WHATEVER)";
}

void TestDialect::refused()
{
    QFETCH(QString, jet);
    QVERIFY_THROWS_EXCEPTION(SyntaxError, translate(jet));
}

// monthFirst chooses the reading: true as in statements, false as in filters, where the first
// number is the day. An empty iso value marks text that parseDateLiteral must reject.
void TestDialect::dateLiterals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("monthFirst");
    QTest::addColumn<QString>("iso"); // empty: invalid
    QTest::newRow("statement") << "03/05/2026" << true << "2026-03-05 00:00:00";
    QTest::newRow("filter") << "03/05/2026" << false << "2026-05-03 00:00:00";
    QTest::newRow("filter day 13") << "13/12/2026" << false << "2026-12-13 00:00:00";
    QTest::newRow("statement day 13 refused") << "13/12/2026" << true << "";
    // Two-digit years change century at 30: 29 gives 2029 and 30 gives 1930.
    QTest::newRow("yy 29") << "01/01/29" << true << "2029-01-01 00:00:00";
    QTest::newRow("yy 30") << "01/01/30" << true << "1930-01-01 00:00:00";
    QTest::newRow("single digits") << "1/2/2026" << true << "2026-01-02 00:00:00";
    // ISO text is accepted whatever monthFirst says.
    QTest::newRow("iso") << "2026-12-13" << true << "2026-12-13 00:00:00";
    QTest::newRow("with time") << "12/13/2026 23:59:59" << true << "2026-12-13 23:59:59";
    // PM adds twelve hours to a 12-hour time: 1:05 PM becomes 13:05:00.
    QTest::newRow("pm") << "12/13/2026 1:05 PM" << true << "2026-12-13 13:05:00";
    QTest::newRow("time only") << "07:30" << false << "1899-12-30 07:30:00";
    // Read day first, 29/02 is valid in the leap year 2028 and refused in 2027.
    QTest::newRow("leap day") << "29/02/2028" << false << "2028-02-29 00:00:00";
    QTest::newRow("no leap day") << "29/02/2027" << false << "";
    QTest::newRow("words") << "hoje" << false << "";
}

// Validity must match the iso column. A valid result must print as that text through isoText and
// read back through fromIsoText to the same QDateTime.
void TestDialect::dateLiterals()
{
    QFETCH(QString, text);
    QFETCH(bool, monthFirst);
    QFETCH(QString, iso);
    const QDateTime dt = parseDateLiteral(text, monthFirst);
    QCOMPARE(dt.isValid(), !iso.isEmpty());
    if (dt.isValid()) {
        QCOMPARE(isoText(dt), iso);
        QCOMPARE(fromIsoText(iso), dt);
    }
}

// decimalToRaw scales decimal text by 10000 into a 64-bit integer: 30.3333 gives 303333 and
// 0.00005 rounds to 1. The exponent form 1e2 gives 1000000, while a decimal comma is refused.
void TestDialect::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("raw");
    QTest::newRow("int") << "12" << true << qint64(120000);
    QTest::newRow("frac") << "0.1" << true << qint64(1000);
    QTest::newRow("four") << "30.3333" << true << qint64(303333);
    QTest::newRow("round") << "0.00005" << true << qint64(1);
    QTest::newRow("negative") << "-2.5" << true << qint64(-25000);
    QTest::newRow("exp") << "1e2" << true << qint64(1000000);
    QTest::newRow("text") << "abc" << false << qint64(0);
    QTest::newRow("comma") << "1,5" << false << qint64(0);
}

// r is compared only when the conversion succeeds, and its value after a failure is not checked.
void TestDialect::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, raw);
    qint64 r = 0;
    QCOMPARE(decimalToRaw(text, r), ok);
    if (ok)
        QCOMPARE(r, raw);
}

void TestDialect::filterEvaluation_data()
{
    // Columns: 0 COD_USU (int), 1 DATAMAR (date), 2 CUMPRIDO (text), 3 RENDA (money), 4 NOME (text), 5 OBS (null)
    QTest::addColumn<QString>("filter");
    // Every filter runs against the one fixed row built in filterEvaluation, and matches is the
    // expected result.
    QTest::addColumn<bool>("matches");
    // A quoted '1' still equals the integer column value 1.
    QTest::newRow("number against quoted text") << "COD_USU='1'" << true;
    QTest::newRow("number") << "COD_USU=1" << true;
    // Filters read dates day first, unlike statements: #13/12/2026# is December 13, the row's
    // DATAMAR.
    QTest::newRow("date day first") << "DATAMAR=#13/12/2026#" << true;
    QTest::newRow("date other day") << "DATAMAR=#12/12/2026#" << false;
    QTest::newRow("date range") << "DATAMAR>=#01/12/2026# AND DATAMAR<#01/01/2027#" << true;
    QTest::newRow("the login filter") << "DATAMAR=#13/12/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND' and CUMPRIDO<>'S'"
                                      << true;
    // Text equality ignores case, so 'n' matches the stored N.
    QTest::newRow("case") << "CUMPRIDO='n'" << true;
    // JOÃO matches the stored João but JOAO does not: case is folded, accents are not.
    QTest::newRow("accents keep their case rule") << "NOME='JOÃO'" << true;
    QTest::newRow("accents matter") << "NOME='JOAO'" << false;
    QTest::newRow("like percent") << "NOME LIKE 'jo%'" << true;
    // LIKE accepts * as well as %, and the next row uses _ for a single character.
    QTest::newRow("like star") << "NOME LIKE '*ÃO'" << true;
    QTest::newRow("like underscore") << "NOME LIKE 'J_ÃO'" << true;
    QTest::newRow("not like") << "NOME NOT LIKE 'x%'" << true;
    // 1500.5 scales to 15005000, the row's raw RENDA. The text '1000' in the next row is also
    // compared as a money amount.
    QTest::newRow("money") << "RENDA=1500.5" << true;
    QTest::newRow("money text") << "RENDA>'1000'" << true;
    // A null OBS makes both = and <> false against any value, and only IS NULL is true.
    QTest::newRow("null equals nothing") << "OBS=''" << false;
    QTest::newRow("null not equal either") << "OBS<>''" << false;
    QTest::newRow("is null") << "OBS IS NULL" << true;
    QTest::newRow("is not null") << "OBS IS NOT NULL" << false;
    QTest::newRow("not") << "NOT COD_USU=2" << true;
    QTest::newRow("or") << "COD_USU=2 OR CUMPRIDO='N'" << true;
    // The parentheses group the OR, which is true, and the AND with a false LIKE makes the whole
    // filter false.
    QTest::newRow("parens") << "(COD_USU=2 OR CUMPRIDO='N') AND NOME LIKE 'x%'" << false;
    QTest::newRow("in") << "COD_USU IN (3, 2, 1)" << true;
    QTest::newRow("between") << "RENDA BETWEEN 1000 AND 2000" << true;
    QTest::newRow("bracketed") << "[COD_USU]=1" << true;
    // An empty filter matches the row.
    QTest::newRow("empty filter") << "" << true;
}

// parse builds the filter, and bind resolves each column name to an index through the callback.
// Names are uppercased before lookup, so bracketed or mixed-case names find their slot, and
// unknown names give -1 from indexOf.
void TestDialect::filterEvaluation()
{
    QFETCH(QString, filter);
    QFETCH(bool, matches);
    Filter f = Filter::parse(filter);
    const QStringList names = { "COD_USU", "DATAMAR", "CUMPRIDO", "RENDA", "NOME", "OBS" };
    f.bind([&](const QString& n) { return int(names.indexOf(n.toUpper())); });
    // Money is passed raw, 15005000 being 1500.5 scaled by 10000, and the date is passed as ISO
    // text.
    const Row row({ Value::ofInt(1), Value::ofDateTime("2026-12-13 00:00:00"), Value::ofText("N"),
        Value::ofMoney(15005000), Value::ofText("João"), Value::null() });
    QCOMPARE(f.matches(row), matches);
    // The translated condition reads back as the same filter.
    if (!filter.isEmpty()) {
        // toSql renders the bound condition back as text with month-first dates and a time part.
        // The regex swaps month and day and drops the time, giving the day-first form parse
        // expects, and the reparsed filter must give the same answer.
        Filter again = Filter::parse(
            f.toSql().replace(QRegularExpression("#(\\d\\d)/(\\d\\d)/(\\d{4}) [^#]*#"), "#\\2/\\1/\\3#"));
        again.bind([&](const QString& n) { return int(names.indexOf(n.toUpper())); });
        QCOMPARE(again.matches(row), matches);
    }
}

// Each filter must throw SyntaxError at parse or at bind. Only column A exists, so NADA fails, and
// 31/02 is no valid day-first date.
void TestDialect::filterErrors_data()
{
    QTest::addColumn<QString>("filter");
    QTest::newRow("open quote") << "A='x";
    QTest::newRow("no operator") << "A 'x'";
    QTest::newRow("dangling and") << "A=1 AND";
    QTest::newRow("bad date") << "A=#31/02/2026#";
    QTest::newRow("unknown column") << "NADA=1";
    QTest::newRow("open paren") << "(A=1";
}

void TestDialect::filterErrors()
{
    QFETCH(QString, filter);
    // parse and bind share one block, so an error from either step satisfies the check.
    QVERIFY_THROWS_EXCEPTION(SyntaxError, {
        Filter f = Filter::parse(filter);
        f.bind([](const QString& n) { return n == "A" ? 0 : -1; });
    });
}

// sign is the expected sign of tf::compare(a, b). Case is ignored but accents are not: an accented
// letter sorts right after its plain form and before the next letter, so Álvares falls between
// Alvares and Amanda.
void TestDialect::textComparison_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("case") << "joão"
                          << "JOÃO" << 0;
    QTest::newRow("cedilla case") << "ação"
                                  << "AÇÃO" << 0;
    QTest::newRow("accent differs") << "joao"
                                    << "joão" << -1;
    QTest::newRow("accent after plain") << "Álvares"
                                        << "Alvares" << 1;
    QTest::newRow("accent before next letter") << "Álvares"
                                               << "Amanda" << -1;
    QTest::newRow("plain order") << "abc"
                                 << "abd" << -1;
    // A proper prefix sorts first, digits compare as characters so 10 precedes 9, and the empty
    // string precedes any text.
    QTest::newRow("prefix") << "Ana"
                            << "Ana Souza" << -1;
    QTest::newRow("digits") << "10"
                            << "9" << -1;
    QTest::newRow("empty") << ""
                           << "a" << -1;
}

// Besides the direct order, checks that swapping the arguments flips the sign and that compareUtf8
// gives the same order on UTF-8 bytes with explicit lengths. It also checks that fold yields equal
// keys exactly when the sign is zero.
void TestDialect::textComparison()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    auto sgn = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    QCOMPARE(sgn(tf::compare(a, b)), sign);
    QCOMPARE(sgn(tf::compare(b, a)), -sign);
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    QCOMPARE(sgn(tf::compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))), sign);
    QCOMPARE(tf::fold(a) == tf::fold(b), sign == 0);
}

// tf::like takes % or * for any run and _ or ? for one character. It folds case but not accents
// and must cover the whole text, so abc fails against abcd.
void TestDialect::likePatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("prefix") << "São Paulo"
                            << "são%" << true;
    QTest::newRow("accent needed") << "São Paulo"
                                   << "sao%" << false;
    QTest::newRow("contains") << "São Paulo"
                              << "%PAUL%" << true;
    // S*o matches all of São Paulo only because the text ends in o.
    QTest::newRow("star") << "São Paulo"
                          << "S*o" << true;
    QTest::newRow("question") << "abc"
                              << "a?c" << true;
    QTest::newRow("underscore") << "abc"
                                << "a_c" << true;
    QTest::newRow("exact") << "abc"
                           << "ABC" << true;
    QTest::newRow("longer") << "abc"
                            << "abcd" << false;
    // A lone % matches even empty text.
    QTest::newRow("percent only") << ""
                                  << "%" << true;
    // Matching %X%c against aXbXc needs the matcher to try more than one split for a %, since a
    // first choice can leave no final c.
    QTest::newRow("backtrack") << "aXbXc"
                               << "%X%c" << true;
}

void TestDialect::likePatterns()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(tf::like(text, pattern), matches);
}

// The pieces of a CREATE TABLE body: the file engine's stored statements
// also quote names in brackets and backticks, the server's do not.
void TestDialect::splitDefinitions_data()
{
    // Bodies split only at top-level commas. Commas inside parentheses or single-quoted strings
    // never split, doubled quotes stay inside their string, and surrounding blanks and an empty
    // last piece are dropped.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("server");
    const QStringList two { "A TEXT(50)", "B INTEGER" };
    QTest::newRow("plain") << "A TEXT(50), B INTEGER" << two << two;
    QTest::newRow("commas inside parentheses") << "A NUMERIC(10, 2), B TEXT CHECK(B IN ('x', 'y'))"
                                               << QStringList { "A NUMERIC(10, 2)", "B TEXT CHECK(B IN ('x', 'y'))" }
                                               << QStringList { "A NUMERIC(10, 2)", "B TEXT CHECK(B IN ('x', 'y'))" };
    const QStringList comDefault { "A TEXT DEFAULT 'a, b'", "B INTEGER" };
    QTest::newRow("comma in a string") << "A TEXT DEFAULT 'a, b', B INTEGER" << comDefault << comDefault;
    const QStringList ponto { "A TEXT DEFAULT 'x; y'", "B INTEGER" };
    QTest::newRow("semicolon in a string") << "A TEXT DEFAULT 'x; y', B INTEGER" << ponto << ponto;
    const QStringList parentese { "A TEXT DEFAULT 'a)'", "B INTEGER" };
    QTest::newRow("parenthesis in a string") << "A TEXT DEFAULT 'a)', B INTEGER" << parentese << parentese;
    const QStringList dobrada { "A TEXT DEFAULT 'it''s, ok'", "B INTEGER" };
    QTest::newRow("doubled quote") << "A TEXT DEFAULT 'it''s, ok', B INTEGER" << dobrada << dobrada;
    const QStringList aspas { "\"A,B\" TEXT", "C INTEGER" };
    // Double-quoted names protect their commas under both quoting modes.
    QTest::newRow("comma in a quoted name") << "\"A,B\" TEXT, C INTEGER" << aspas << aspas;
    // Sql quoting treats brackets as plain characters, so the comma inside [A,B] splits.
    QTest::newRow("comma in a bracket name") << "[A,B] TEXT, C INTEGER" << QStringList { "[A,B] TEXT", "C INTEGER" }
                                             << QStringList { "[A", "B] TEXT", "C INTEGER" };
    // Under Sql quoting, the apostrophe in O'NEIL opens a string that never closes, so everything
    // after it stays in one piece.
    QTest::newRow("quote in a bracket name")
        << "[O'NEIL] TEXT, C INTEGER" << QStringList { "[O'NEIL] TEXT", "C INTEGER" }
        << QStringList { "[O'NEIL] TEXT, C INTEGER" };
    // Backticks behave like brackets: they quote only under File quoting.
    QTest::newRow("comma in a backtick name") << "`A,B` TEXT, C INTEGER" << QStringList { "`A,B` TEXT", "C INTEGER" }
                                              << QStringList { "`A", "B` TEXT", "C INTEGER" };
    QTest::newRow("blanks and a last comma") << "  A TEXT ,  " << QStringList { "A TEXT" } << QStringList { "A TEXT" };
    QTest::newRow("empty") << "" << QStringList() << QStringList();
}

// Each body is split under both NameQuotes modes, and each result is compared with its own column.
void TestDialect::splitDefinitions()
{
    QFETCH(QString, body);
    QFETCH(QStringList, file);
    QFETCH(QStringList, server);
    QCOMPARE(data::detail::splitDefinitions(body, data::detail::NameQuotes::File), file);
    QCOMPARE(data::detail::splitDefinitions(body, data::detail::NameQuotes::Sql), server);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
