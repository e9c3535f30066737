// Data sets over the database: opening, navigation, typed access, editing,
// filters, order, locate, computed columns, notifications, transactions.
#include "Fixture.h"
#include "support/TestServer.h"

#include "agenda/core/data/DataSet.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using data::DataSet;
using data::DbError;
using platform::Money;

// Exercises DataSet against a live database through a DbFixture that each test function builds
// anew, and every test relies on the same seeded rows. Each private slot is a Qt Test function,
// and each slot ending in _data feeds rows through QFETCH to the slot with the same stem. Most
// tests use a DataSet the way a window would: setSql or setTableName, optional setParam, then
// open. They then navigate, read typed values, edit or append, call setValue, and finish with post
// or cancel. Each result is checked through the DataSet and again through raw statements on the
// connection, and connections from another() act as a second running copy.
class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs initTestCase once before the first test function, so the server check placed here
    // guards every test in the class.
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    void openQueryWithNamedParameters();
    void navigation();
    void typedAccessors_data();
    void typedAccessors();
    void appendPostReadsAutoNumber();
    void twoCopiesSavingOneRow();
    void editPostCancelDelete();
    void textLongerThanColumnIsRefused();
    void failedPostKeepsState();
    void userTextIsBoundNotExecuted_data();
    void userTextIsBoundNotExecuted();
    void transactionRollsBackEveryWrite();
    void nestedTransactions();
    void filterOnAndOff_data();
    void filterOnAndOff();
    void badFilterKeepsOldOne();
    void sortByNamedColumns_data();
    void sortByNamedColumns();
    void locateByColumnValues_data();
    void locateByColumnValues();
    void calculatedFields();
    void notifications();
    void reopenAfterChangingSql();
    void requeryKeepsCurrentRow();
    void tableByName();
    void readOnlyQueries();
    void moneyIsExact();
    void dateAndTimeColumns();
    void storedDatesNeedNoLocalTime_data();
    void storedDatesNeedNoLocalTime();
    void namesFollowTheStatementAndTheRows();
    void errorsCarryEngineText();
    void readAfterAnotherCopyAddsAColumn_data();
    void readAfterAnotherCopyAddsAColumn();
};

// Shows that parameter names bind whatever form they take. The same name works written bare, with
// a leading colon, or in another letter case. :DATA appears twice in the statement but is set only
// once.
void TestDataSet::openQueryWithNamedParameters()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT CODIGO_N, DATAMAR, HORAMAR, TITULO, TIPO FROM COMPROMISSO WHERE CUMPRIDO='N' AND "
              "((DATAMAR<:DATA) or ( DATAMAR<=:DATA AND HORAMAR<:HORA) ) AND COD_USU=:USUARIO");
    ds.setParam("DATA", QDate(2026, 12, 13));
    ds.setParam(":HORA", QTime(11, 0));
    ds.setParam("usuario", 1);
    ds.open();
    QCOMPARE(ds.recordCount(), 2); // "Pagar luz" of the 10th and "Reunião" at 10:00
    QStringList titles;
    for (ds.first(); !ds.eof(); ds.next())
        titles << ds.asString("TITULO");
    titles.sort();
    QCOMPARE(titles, QStringList({ "Pagar luz", "Reunião" }));
}

// Two copies of the program hold the same contact; each saves its own change.
void TestDataSet::twoCopiesSavingOneRow()
{
    // Each test opens its own fixture, which is why counts such as the four rows of user 1 can be
    // written as constants.
    DbFixture f;
    auto other = f.another();
    // The helper gives a fresh, opened DataSet positioned on the single row with AUTOCOD 1. It can
    // be built on either connection.
    auto open = [](data::Connection& c) {
        auto ds = std::make_unique<DataSet>(c);
        ds->setSql("SELECT * FROM FONES WHERE AUTOCOD=1");
        ds->open();
        return ds;
    };
    auto a = open(f.conn());
    auto b = open(*other);
    const QString phone = a->asString("FONE1");

    // A changes the phone; B, still holding the old row, writes every field back
    // (as a window does) with only the city changed: both changes are kept.
    a->edit();
    a->setValue("FONE1", "(11) 5555-0001");
    a->post();
    b->edit();
    b->setValue("FONE1", phone);
    b->setValue("CIDADE", "CAMPINAS");
    b->post();
    auto check = open(f.conn());
    QCOMPARE(check->asString("FONE1"), QStringLiteral("(11) 5555-0001"));
    QCOMPARE(check->asString("CIDADE"), QStringLiteral("CAMPINAS"));

    // B changes the phone it read before A's save: refused, B keeps what was typed.
    b->edit();
    b->setValue("FONE1", "(11) 5555-0002");
    try {
        b->post();
        QFAIL("a save over another copy's change was accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("Outro usuário alterou este registro"), qPrintable(e.text()));
        QVERIFY(e.text().contains("FONE1"));
    }
    QCOMPARE(b->state(), DataSet::State::Edit);
    QCOMPARE(b->asString("FONE1"), QStringLiteral("(11) 5555-0002"));
    QCOMPARE(open(f.conn())->asString("FONE1"), QStringLiteral("(11) 5555-0001"));
    b->cancel();

    // A change of letter case alone is another copy's change too.
    auto c = open(*other);
    a->edit();
    a->setValue("NOMEAG", a->asString("NOMEAG").toLower());
    a->post();
    c->edit();
    c->setValue("NOMEAG", "OUTRO NOME");
    QVERIFY_THROWS_EXCEPTION(DbError, c->post());
    c->cancel();

    // A row deleted meanwhile says so.
    auto d = open(*other);
    // The row is removed with a raw statement on the first connection while d still holds it in
    // its buffer.
    f.conn().execute("DELETE FROM FONES WHERE AUTOCOD=1");
    d->edit();
    d->setValue("CIDADE", "SANTOS");
    try {
        d->post();
        QFAIL("a save of a deleted row was accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("outro usuário pode tê-lo excluído"), qPrintable(e.text()));
    }
}

// This test pins down the cursor rules. Before opening, eof is true. After opening, the cursor
// sits on row 0 with bof set. last() sets eof while staying on the last row, and prior() on row 0
// sets bof.
void TestDataSet::navigation()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES WHERE COD_USU=1 ORDER BY AUTOCOD");
    QVERIFY(!ds.isOpen());
    QVERIFY(ds.eof());
    ds.open();
    QCOMPARE(ds.recordCount(), 4);
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    QCOMPARE(ds.recNo(), 0);
    QCOMPARE(ds.asInteger("AUTOCOD"), 1);
    ds.next();
    QCOMPARE(ds.asInteger("autocod"), 2);
    ds.last();
    QVERIFY(ds.eof());
    QCOMPARE(ds.asInteger("AUTOCOD"), 4);
    ds.prior();
    QCOMPARE(ds.asInteger("AUTOCOD"), 3);
    // Moving back from row 0 cannot leave the data set, so prior() only raises bof.
    ds.setRecNo(0);
    ds.prior();
    QVERIFY(ds.bof());
    // The usual for(first; !eof; next) loop visits all four rows exactly once. Calling next() on
    // the last row sets eof without moving the cursor.
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++n;
    QCOMPARE(n, 4);
    QCOMPARE(ds.asInteger("AUTOCOD"), 4); // next() at the end stays on the last row

    // An open but empty result reports both eof and bof, recNo -1 and a count of 0. Reads of a
    // known column then give null or an empty string instead of throwing.
    DataSet empty(f.conn());
    empty.setSql("SELECT * FROM FONES WHERE COD_USU=99");
    empty.open();
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.eof());
    QVERIFY(empty.bof());
    QCOMPARE(empty.recordCount(), 0);
    QCOMPARE(empty.recNo(), -1);
    QVERIFY(empty.isNull("NOMEAG"));
    QCOMPARE(empty.asString("NOMEAG"), QString());
}

// Each row names a FONES column of the seeded contact 1 and lists what each typed reader must
// return for it. asInteger and asFloat are skipped for the date and the name column.
void TestDataSet::typedAccessors_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<int>("asInteger");
    QTest::addColumn<double>("asFloat");
    QTest::addColumn<bool>("isNull");

    QTest::newRow("text") << "NOMEAG"
                          << "Ana Souza" << 0 << 0.0 << false;
    QTest::newRow("byte") << "COD_USU"
                          << "1" << 1 << 1.0 << false;
    // Money reads as text with a comma as the decimal mark. asInteger rounds half away from zero,
    // so 1500.5 becomes 1501.
    QTest::newRow("money") << "RENDA"
                           << "1500,5" << 1501 << 1500.5 << false;
    QTest::newRow("date") << "DATANASC"
                          << "05/03/1980" << 0 << 0.0 << false;
    QTest::newRow("null text") << "ENDERECO"
                               << "" << 0 << 0.0 << true;
    QTest::newRow("null money") << "FONE4"
                                << "" << 0 << 0.0 << true;
    // DIANASC is a text column, and its digits still convert: "05" reads as integer 5 and float
    // 5.0.
    QTest::newRow("text digits") << "DIANASC"
                                 << "05" << 5 << 5.0 << false;
}

void TestDataSet::typedAccessors()
{
    QFETCH(QString, field);
    QFETCH(QString, asString);
    QFETCH(int, asInteger);
    QFETCH(double, asFloat);
    QFETCH(bool, isNull);
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES WHERE AUTOCOD=1");
    ds.open();
    QCOMPARE(ds.asString(field), asString);
    QCOMPARE(ds.isNull(field), isNull);
    if (field != "DATANASC" && field != "NOMEAG") {
        QCOMPARE(ds.asInteger(field), asInteger);
        QCOMPARE(ds.asFloat(field), asFloat);
    }
    // Money is held in ten-thousandths of a unit. fromRaw(15005000) equals 1500.5, because 1500.5
    // × 10000 = 15005000.
    QCOMPARE(ds.asMoney("RENDA"), Money::fromRaw(15005000));
    QCOMPARE(ds.asDate("DATANASC"), QDate(1980, 3, 5));
    // A date column read as a date-time has midnight as its time part.
    QCOMPARE(ds.asDateTime("DATANASC"), QDateTime(QDate(1980, 3, 5), QTime(0, 0)));
    QCOMPARE(ds.fieldKind("RENDA"), data::ColumnKind::Money);
    QCOMPARE(ds.fieldSize("NOMEAG"), 80);
    // Asking for a column the result does not have is an error. No default value is returned.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.value("NAO_EXISTE"));

    DataSet u(f.conn());
    u.setSql("Select * from senhas where cod_usu=1");
    u.open();
    QCOMPARE(u.asBoolean("PRIMARIO"), true);
    // A boolean column holding NULL reads as false from asBoolean, while a stored true reads back
    // as QVariant(true).
    QCOMPARE(u.asBoolean("BLOQ_LOGIN"), false); // NULL reads false
    QCOMPARE(u.value("PRIMARIO"), QVariant(true));
    QCOMPARE(u.asInteger("TEMPO_PERS"), 5);
}

// The filter joins the user's own rows with shared ones, so the appended row (COD_USU 1) is part
// of the result after post.
void TestDataSet::appendPostReadsAutoNumber()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'");
    ds.open();
    const int before = ds.recordCount();
    ds.append();
    QCOMPARE(ds.state(), DataSet::State::Insert);
    ds.setValue("NOMEAG", "Novo Contato");
    ds.setValue("COD_USU", 1);
    ds.setValue("RENDA", Money::fromCents(12345));
    // Text is parsed day first, and the two-digit year lands in the 2000s, as the raw date-time
    // read below confirms.
    ds.setValue("DATANASC", "13/12/26"); // typed text, day first
    ds.post();
    QCOMPARE(ds.state(), DataSet::State::Browse);
    QCOMPARE(ds.recordCount(), before + 1);
    // After post the data set holds the new auto-number, which is the same value as the
    // connection's lastInsertId. It is above 7 because the table starts with seven rows.
    const int code = ds.asInteger("AUTOCOD");
    QVERIFY(code > 7);
    QCOMPARE(f.conn().lastInsertId(), qint64(code));
    QCOMPARE(f.conn().scalar("SELECT NOMEAG FROM FONES WHERE AUTOCOD=:C", { { "C", code } }).toString(),
        QString("Novo Contato"));
    QCOMPARE(f.conn().scalar("SELECT RENDA FROM FONES WHERE AUTOCOD=:C", { { "C", code } }).value<Money>(),
        Money::fromCents(12345));
    QCOMPARE(f.conn().scalar("SELECT DATANASC FROM FONES WHERE AUTOCOD=:C", { { "C", code } }).toDateTime(),
        QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    // The auto-number is read-only.
    ds.edit();
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue("AUTOCOD", 5));
    ds.cancel();
    // An accented column name.
    DataSet a(f.conn());
    a.setTableName("ANEXOS");
    a.open();
    a.append();
    a.setValue("COD_CONTATO", 2);
    a.setValue("CAMINHO", "/tmp/x");
    a.post();
    // Column lookup ignores letter case for accented letters too, so "Código" and "CÓDIGO" both
    // find the same column.
    QCOMPARE(a.asInteger("Código"), 2);
    QCOMPARE(a.asInteger("CÓDIGO"), 2);
}

// cancel must restore both the buffer and the stored row. post writes the change, and setNull
// stores a true NULL.
void TestDataSet::editPostCancelDelete()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES WHERE COD_USU=1");
    ds.open();
    QVERIFY(ds.locate("NOMEAG", { "Carla Dias" }));
    ds.edit();
    ds.setValue("CIDADE", "Londrina");
    QCOMPARE(ds.asString("CIDADE"), QString("Londrina"));
    ds.cancel();
    QCOMPARE(ds.asString("CIDADE"), QString("Curitiba"));
    QCOMPARE(f.conn().scalar("SELECT CIDADE FROM FONES WHERE NOMEAG='Carla Dias'").toString(), QString("Curitiba"));

    ds.edit();
    ds.setValue("CIDADE", "Londrina");
    ds.setNull("UF");
    ds.post();
    QCOMPARE(ds.asString("CIDADE"), QString("Londrina"));
    QCOMPARE(f.conn().scalar("SELECT CIDADE FROM FONES WHERE NOMEAG='Carla Dias'").toString(), QString("Londrina"));
    // Depending on the engine, a NULL column comes back from scalar as either an invalid or a null
    // QVariant. Both are accepted.
    QVERIFY(!f.conn().scalar("SELECT UF FROM FONES WHERE NOMEAG='Carla Dias'").isValid()
        || f.conn().scalar("SELECT UF FROM FONES WHERE NOMEAG='Carla Dias'").isNull());

    const int before = f.count("FONES");
    const int pos = ds.recNo();
    // remove deletes the current row from the table and from the result. The four rows of user 1
    // become three, and the cursor stays at or before the removed position.
    ds.remove();
    QCOMPARE(f.count("FONES"), before - 1);
    QCOMPARE(ds.recordCount(), 3);
    QVERIFY(ds.recNo() <= pos);
    QVERIFY(!ds.locate("NOMEAG", { "Carla Dias" }));

    // Moving while editing posts, as the original component did.
    ds.first();
    ds.edit();
    ds.setValue("BAIRRO", "Novo");
    ds.next();
    QCOMPARE(ds.state(), DataSet::State::Browse);
    QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM FONES WHERE BAIRRO='Novo'").toInt(), 1);
}

// The DataSet checks column sizes before it writes. A refused post leaves the row count as it was
// and keeps the insert buffer, so the same append can be retried.
void TestDataSet::textLongerThanColumnIsRefused()
{
    DbFixture f;
    const int before = f.count("FONES");
    DataSet ds(f.conn());
    ds.setTableName("FONES");
    ds.open();
    ds.append();
    ds.setValue("NOMEAG", QString(81, QLatin1Char('x')));
    try {
        ds.post();
        QFAIL("a text of 81 characters was accepted in text(80)");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("NOMEAG") && e.text().contains("80"), qPrintable(e.text()));
    }
    QCOMPARE(f.count("FONES"), before);
    // Exactly the size is fine, accented letters count as one character.
    ds.setValue("NOMEAG", QString(80, QChar(0xE3)));
    ds.post();
    QCOMPARE(f.count("FONES"), before + 1);
    // The engine refuses it too, for statements.
    QVERIFY_THROWS_EXCEPTION(
        DbError, f.conn().execute("INSERT INTO FONES (UF) VALUES (:U)", { { "U", QString(51, 'u') } }));
    QCOMPARE(f.count("FONES"), before + 1);
    // Byte range.
    ds.append();
    // 300 is beyond the range of a byte column (0 to 255), so post throws.
    ds.setValue("COD_USU", 300);
    QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
    ds.cancel();
    QCOMPARE(f.count("FONES"), before + 1);
}

// A post that fails keeps the data set in Edit on the same row, and cancel then brings back the
// stored values.
void TestDataSet::failedPostKeepsState()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM SENHAS ORDER BY COD_USU");
    ds.open();
    ds.setRecNo(1);
    ds.edit();
    ds.setValue("MODO", "LONGO DEMAIS");
    QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
    // Still editing, the row as it was before the change is kept in the database.
    QCOMPARE(ds.state(), DataSet::State::Edit);
    QCOMPARE(ds.recNo(), 1);
    ds.cancel();
    QCOMPARE(ds.asString("MODO"), QString("REDE"));
    QCOMPARE(ds.asString("USUARIO"), QString("João"));
    // A value of the wrong type is refused when set.
    ds.edit();
    // Type checks happen at setValue time, before post: text that is not a number is refused for a
    // numeric column.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue("DIAS_ANTES", "abc"));
    ds.cancel();
    // Editing a closed or empty data set fails clearly.
    DataSet e(f.conn());
    // edit on a data set that was never opened throws. So do edit and remove on an open result
    // with no rows.
    QVERIFY_THROWS_EXCEPTION(DbError, e.edit());
    e.setSql("SELECT * FROM SENHAS WHERE COD_USU=77");
    e.open();
    QVERIFY_THROWS_EXCEPTION(DbError, e.edit());
    QVERIFY_THROWS_EXCEPTION(DbError, e.remove());
}

// Each text carries something a statement could misread if it were pasted into SQL: quotes, a
// statement separator, wildcards, date literal marks, parameter names, accents, or the full column
// length.
void TestDataSet::userTextIsBoundNotExecuted_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << "O'Brien";
    QTest::newRow("semicolon") << "x'; DELETE FROM FONES; --";
    QTest::newRow("percent") << "100% certo";
    QTest::newRow("hash date") << "#12/13/2026#";
    QTest::newRow("colon param") << ":DATA e :HORA";
    QTest::newRow("accents") << "ÁÉÍÓÚ çãõ";
    QTest::newRow("long") << QString(80, QLatin1Char('y'));
}

// The text is bound as a parameter, so the first open finds no row and a matching row is appended.
// requery then finds exactly that row, and the raw UPDATE reports one affected row.
void TestDataSet::userTextIsBoundNotExecuted()
{
    QFETCH(QString, text);
    DbFixture f;
    const int before = f.count("FONES");
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES WHERE NOMEAG=:NOME");
    ds.setParam("NOME", text);
    ds.open();
    QCOMPARE(ds.recordCount(), 0);
    ds.append();
    ds.setValue("NOMEAG", text);
    ds.post();
    QCOMPARE(f.count("FONES"), before + 1);
    ds.requery();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString("NOMEAG"), text);
    // CIDADE receives only the first 50 characters, so every row fits the column.
    QCOMPARE(
        f.conn().execute("UPDATE FONES SET CIDADE=:C WHERE NOMEAG=:N", { { "C", text.left(50) }, { "N", text } }), 1);
    QCOMPARE(f.conn().scalar("SELECT CIDADE FROM FONES WHERE NOMEAG=:N", { { "N", text } }).toString(), text.left(50));
}

// Posts made through the DataSet run inside the connection's transaction. rollbackTrans undoes the
// posted CAIXA row and the raw DELETE, even after a post that failed and was cancelled in between.
void TestDataSet::transactionRollsBackEveryWrite()
{
    DbFixture f;
    const int fones = f.count("FONES");
    const int caixa = f.count("CAIXA");
    DataSet ds(f.conn());
    ds.setTableName("CAIXA");
    ds.open();
    f.conn().beginTrans();
    QVERIFY(f.conn().inTransaction());
    ds.append();
    ds.setValue("DESCRICAO", "dentro");
    ds.setValue("VALOR", Money::fromUnits(10));
    ds.post();
    f.conn().execute("DELETE FROM FONES WHERE COD_USU=1");
    ds.append();
    // A text of 101 characters is over DESCRICAO's limit, so this post fails inside the open
    // transaction.
    ds.setValue("DESCRICAO", QString(101, 'z'));
    QVERIFY_THROWS_EXCEPTION(DbError, ds.post());
    ds.cancel();
    f.conn().rollbackTrans();
    QVERIFY(!f.conn().inTransaction());
    QCOMPARE(f.count("FONES"), fones);
    QCOMPARE(f.count("CAIXA"), caixa);

    f.conn().beginTrans();
    // The committed delete removes exactly one row, the only CAIXA row of type 'D'.
    f.conn().execute("DELETE FROM CAIXA WHERE TIPO='D'");
    f.conn().commitTrans();
    QCOMPARE(f.count("CAIXA"), caixa - 1);
    // With no transaction open, commitTrans throws instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(DbError, f.conn().commitTrans());
}

// Transactions nest. The inner rollback undoes only row 'b', and the outer commit keeps row 'a',
// so ITENS grows by one.
void TestDataSet::nestedTransactions()
{
    DbFixture f;
    const int n = f.count("ITENS");
    f.conn().beginTrans();
    f.conn().execute("INSERT INTO ITENS (DESCRICAO, VALOR) VALUES ('a', 1)");
    f.conn().beginTrans();
    f.conn().execute("INSERT INTO ITENS (DESCRICAO, VALOR) VALUES ('b', 1)");
    f.conn().rollbackTrans();
    f.conn().commitTrans();
    QCOMPARE(f.count("ITENS"), n + 1);
}

// Each row holds a query, a filter, and the values of the result's first column expected in order.
// For COMPROMISSO the TITULO column is compared instead. Filter literals in #...# are read day
// first, and a two-digit year works too.
void TestDataSet::filterOnAndOff_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected"); // first column values, in order
    const QString comp = "SELECT * FROM COMPROMISSO ORDER BY CODIGO_N";
    const QString fones = "SELECT * From FONES WHERE COD_USU=1 OR COMPART='S' ORDER BY AUTOCOD";
    QTest::newRow("day view") << comp << "DATAMAR=#13/12/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND' and CUMPRIDO<>'S'"
                              << QStringList { "Reunião" };
    QTest::newRow("day view with type")
        << comp << "DATAMAR=#13/12/2026# AND COD_USU='1' AND CUMPRIDO<>'PEND' AND TIPO='reunião'"
        << QStringList { "Reunião" };
    QTest::newRow("month view") << comp << "MES='dez/2026' AND COD_USU='1' AND CUMPRIDO<>'PEND'"
                                << QStringList { "Reunião", "Dentista", "Pagar luz" };
    QTest::newRow("two-digit year") << comp << "DATAMAR=#13/12/26# AND COD_USU=2" << QStringList { "Visita" };
    QTest::newRow("persistence double click")
        << comp << "DATAMAR=#10/12/2026# AND COD_USU='1' AND CUMPRIDO='N'" << QStringList { "Pagar luz" };
    QTest::newRow("shared notice") << "SELECT * FROM SENHAS ORDER BY COD_USU"
                                   << "COD_USU='2' AND MSG='SIM'" << QStringList { "2" };
    QTest::newRow("type") << fones << "Tipo='Pessoal'" << QStringList { "1" };
    QTest::newRow("other type") << fones << "Tipo='Amigos'and COD_USU='1'" << QStringList { "4" };
    // LIKE ignores case, so 'jo%' matches the lowercase name starting with the accented letter. In
    // contrast, the two rows below show that 'SAO' does not match 'SÃO'.
    QTest::newRow("initials") << fones << "NOMEAG LIKE 'jo%'" << QStringList { "2" };
    QTest::newRow("contains accent") << fones << "CIDADE LIKE '%SÃO%'" << QStringList { "1", "6" };
    QTest::newRow("accent matters") << fones << "CIDADE LIKE '%SAO%'" << QStringList {};
    // '*' is accepted as a wildcard in the same way as '%'.
    QTest::newRow("star wildcard") << fones << "NOMEAG LIKE 'b*'" << QStringList { "3" };
    QTest::newRow("birthday") << fones << "DiaNasc='13' AND MesNasc='12'" << QStringList { "4" };
    QTest::newRow("seq") << "SELECT * FROM NOTAS"
                         << "SEQ=1" << QStringList { "1" };
    QTest::newRow("is null") << fones << "DATANASC IS NULL AND RENDA IS NULL" << QStringList { "4", "6" };
    QTest::newRow("or and parens") << fones << "(UF='PR' OR UF='sp') AND NOT CIDADE='Santos'"
                                   << QStringList { "1", "2", "4", "6" };
    // A money column compares against plain numbers, including a decimal bound written in the
    // filter.
    QTest::newRow("money") << fones << "RENDA>=1000 AND RENDA<=2000.5" << QStringList { "1" };
    QTest::newRow("in") << fones << "UF IN ('PR','SP') AND RENDA > 1000" << QStringList { "1", "2" };
    QTest::newRow("none") << fones << "UF='XX'" << QStringList {};
    // A column name in square brackets is accepted, and the text comparison ignores case.
    QTest::newRow("bracketed") << fones << "[NOMEAG]='ANA SOUZA'" << QStringList { "1" };
}

void TestDataSet::filterOnAndOff()
{
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql(sql);
    ds.open();
    const int all = ds.recordCount();
    // COMPROMISSO's first column is the numeric code, so TITULO is compared instead. For the other
    // queries the first field name is used.
    const QString first = ds.fieldNames().first() == "CODIGO_N" ? "TITULO" : ds.fieldNames().first();
    ds.setFilter(filter);
    // setFilter alone changes nothing. Rows are hidden only while setFiltered(true) is on.
    QCOMPARE(ds.recordCount(), all); // not yet switched on
    ds.setFiltered(true);
    QStringList got;
    for (ds.first(); !ds.eof(); ds.next())
        got << ds.asString(first);
    QCOMPARE(got, expected);
    QCOMPARE(ds.recordCount(), expected.size());
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), all);
    ds.setFiltered(true);
    QCOMPARE(ds.recordCount(), expected.size());
    // Clearing the filter text shows every row again, even though the filtered flag is still set.
    ds.setFilter(QString());
    QCOMPARE(ds.recordCount(), all);
}

// A filter that fails to parse throws and leaves the previous filter and its visible rows in
// place. Three cases are checked: an unclosed quote, an unknown column, and an impossible date.
void TestDataSet::badFilterKeepsOldOne()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES");
    ds.open();
    ds.setFilter("UF='SP'");
    ds.setFiltered(true);
    const int n = ds.recordCount();
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setFilter("UF='SP"));
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setFilter("NAO_EXISTE=1"));
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setFilter("DATANASC=#32/13/2026#"));
    QCOMPARE(ds.filter(), QString("UF='SP'"));
    QCOMPARE(ds.recordCount(), n);
    // A filter set before opening that names no column of the result fails the opening.
    DataSet other(f.conn());
    other.setSql("SELECT NOMEAG FROM FONES");
    other.setFilter("UF='SP'");
    other.setFiltered(true);
    QVERIFY_THROWS_EXCEPTION(DbError, other.open());
    QVERIFY(!other.isOpen());
    other.setSql("SELECT NOMEAG, UF FROM FONES");
    other.open();
    // With UF selected, the filter gives the same count as on the full table before.
    QCOMPARE(other.recordCount(), n);
}

// Sort expressions take column names in any letter case, with optional ASC or DESC, and list
// several columns separated by commas. Text order ignores case, so the lowercase name sorts after
// the F name.
void TestDataSet::sortByNamedColumns_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name") << "NomeAg ASC"
                          << QStringList { "Ana Souza", "Bruno Álvares", "Carla Dias", "Davi Lima", "Eva Rocha",
                                 "Fábio Nunes", "joão pereira" };
    QTest::newRow("desc") << "NOMEAG DESC"
                          << QStringList { "joão pereira", "Fábio Nunes", "Eva Rocha", "Davi Lima", "Carla Dias",
                                 "Bruno Álvares", "Ana Souza" };
    // Sorting by month, then day, then name gives birthday order.
    QTest::newRow("birthday") << "MesNasc,DiaNasc,NomeAg"
                              << QStringList { "Eva Rocha", "Fábio Nunes", "Ana Souza", "joão pereira", "Carla Dias",
                                     "Davi Lima", "Bruno Álvares" };
    QTest::newRow("money then name") << "RENDA DESC, NOMEAG"
                                     << QStringList { "joão pereira", "Ana Souza", "Bruno Álvares", "Carla Dias",
                                            "Davi Lima", "Eva Rocha", "Fábio Nunes" };
}

void TestDataSet::sortByNamedColumns()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, expected);
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES");
    ds.open();
    ds.setSort(sort);
    QStringList got;
    for (ds.first(); !ds.eof(); ds.next())
        got << ds.asString("NOMEAG");
    QCOMPARE(got, expected);
    // The order survives a re-query and applies to an appended row.
    ds.requery();
    ds.first();
    QCOMPARE(ds.asString("NOMEAG"), expected.first());
    QCOMPARE(ds.sort(), sort);
}

// Fields are separated by semicolons and matched to the values by position. A text value can match
// a number column, and the name match ignores case but not accents. partialKey turns on prefix
// matching, and an invalid QVariant matches a NULL column.
void TestDataSet::locateByColumnValues_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QString>("found"); // NOMEAG, empty when not found
    QTest::newRow("code") << "AUTOCOD" << QVariantList { 3 } << false << "Bruno Álvares";
    QTest::newRow("code as text") << "AUTOCOD" << QVariantList { "3" } << false << "Bruno Álvares";
    QTest::newRow("name, case of accented letters")
        << "NOMEAG" << QVariantList { "JOÃO PEREIRA" } << false << "joão pereira";
    QTest::newRow("accent matters") << "NOMEAG" << QVariantList { "JOAO PEREIRA" } << false << "";
    QTest::newRow("two columns") << "COD_USU;CIDADE" << QVariantList { 2, "SÃO paulo" } << false << "Eva Rocha";
    QTest::newRow("prefix") << "NOMEAG" << QVariantList { "FÁB" } << true << "Fábio Nunes";
    QTest::newRow("prefix off") << "NOMEAG" << QVariantList { "FÁB" } << false << "";
    QTest::newRow("missing") << "NOMEAG" << QVariantList { "Zeca" } << false << "";
    QTest::newRow("date") << "DATANASC" << QVariantList { QDate(1975, 3, 10) } << false << "joão pereira";
    QTest::newRow("money") << "RENDA" << QVariantList { QVariant::fromValue(Money::fromCents(99999)) } << false
                           << "Bruno Álvares";
    QTest::newRow("null") << "RENDA;COD_USU" << QVariantList { QVariant(), 3 } << false << "Fábio Nunes";
}

void TestDataSet::locateByColumnValues()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, partial);
    QFETCH(QString, found);
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES ORDER BY AUTOCOD");
    ds.open();
    // Starting from row 1 lets the test detect that a failed locate leaves the cursor where it
    // was.
    ds.setRecNo(1);
    DataSet::LocateOptions o;
    o.partialKey = partial;
    const bool ok = ds.locate(fields, values, o);
    QCOMPARE(ok, !found.isEmpty());
    if (ok)
        QCOMPARE(ds.asString("NOMEAG"), found);
    else
        QCOMPARE(ds.recNo(), 1); // not moved
}

// A calculated field is a function of the current row. Here it shows one asterisk per character of
// SITE, so nine asterisks means the first SITE has nine characters.
void TestDataSet::calculatedFields()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.addCalculatedField(
        "LOGIN_HIDE", [](const DataSet& s) { return QVariant(QString(s.asString("SITE").size(), '*')); });
    ds.setSql("SELECT * FROM SITES");
    ds.open();
    QVERIFY(ds.fieldNames().contains("LOGIN_HIDE"));
    QCOMPARE(ds.asString("LOGIN_HIDE"), QString("*********"));
    QCOMPARE(ds.valueAt(0, "LOGIN_HIDE").toString(), QString("*********"));
    // Calculated fields cannot be sort keys or be written, and both attempts throw.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setSort("LOGIN_HIDE"));
    ds.edit();
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue("LOGIN_HIDE", "x"));
    // The calculated value follows the edit buffer before post: "ab" gives "**".
    ds.setValue("SITE", "ab");
    QCOMPARE(ds.asString("LOGIN_HIDE"), QString("**"));
    ds.post();
    // Added after opening.
    ds.addCalculatedField("SENHA_HIDE", [](const DataSet&) { return QVariant(QString("***")); });
    QCOMPARE(ds.asString("SENHA_HIDE"), QString("***"));
}

// Each signal is counted with a QSignalSpy. open fires afterOpen once and also afterScroll once,
// for landing on the first row. next fires another afterScroll.
void TestDataSet::notifications()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM ITENS");
    QSignalSpy open(&ds, &DataSet::afterOpen);
    QSignalSpy scroll(&ds, &DataSet::afterScroll);
    QSignalSpy insert(&ds, &DataSet::afterInsert);
    QSignalSpy edit(&ds, &DataSet::afterEdit);
    QSignalSpy post(&ds, &DataSet::afterPost);
    QSignalSpy cancel(&ds, &DataSet::afterCancel);
    QSignalSpy del(&ds, &DataSet::afterDelete);
    QSignalSpy reset(&ds, &DataSet::rowsReset);
    QSignalSpy about(&ds, &DataSet::aboutToReset);
    QSignalSpy close(&ds, &DataSet::afterClose);
    ds.open();
    QCOMPARE(open.count(), 1);
    QCOMPARE(scroll.count(), 1);
    ds.next();
    QCOMPARE(scroll.count(), 2);
    ds.append();
    QCOMPARE(insert.count(), 1);
    ds.setValue("DESCRICAO", "Arruela");
    ds.post();
    QCOMPARE(post.count(), 1);
    ds.edit();
    QCOMPARE(edit.count(), 1);
    ds.cancel();
    QCOMPARE(cancel.count(), 1);
    ds.remove();
    QCOMPARE(del.count(), 1);
    ds.close();
    QCOMPARE(close.count(), 1);
    // aboutToReset and rowsReset always come in pairs, and the operations above cause at least
    // three resets.
    QCOMPARE(about.count(), reset.count());
    QVERIFY(reset.count() >= 3);
}

// setSql closes an open data set, so the new statement needs open. '100%' inside the statement is
// a plain literal compared with <>, not a wildcard.
void TestDataSet::reopenAfterChangingSql()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM TAREFAS WHERE COD_USU=1");
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    ds.setSql("SELECT * FROM TAREFAS WHERE COD_USU=1 AND PORC_CONCLUSAO<>'100%'");
    QVERIFY(!ds.isOpen());
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString("TAREFA"), QString("Mudar"));
    // A failed open throws and leaves the data set closed.
    ds.setSql("SELECT * FROM NAO_EXISTE");
    QVERIFY_THROWS_EXCEPTION(DbError, ds.open());
    QVERIFY(!ds.isOpen());
}

// requery keeps the current row by its key, not by its position. After the insert and the delete
// of AUTOCOD 1, the old fifth row sits at another position, but the cursor still holds the same
// code. The count stays 7, since one row was added and one removed.
void TestDataSet::requeryKeepsCurrentRow()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM FONES ORDER BY AUTOCOD");
    ds.open();
    ds.setRecNo(4);
    const int code = ds.asInteger("AUTOCOD");
    f.conn().execute("INSERT INTO FONES (NOMEAG) VALUES ('Aaa')");
    f.conn().execute("DELETE FROM FONES WHERE AUTOCOD=1");
    ds.requery();
    QCOMPARE(ds.asInteger("AUTOCOD"), code);
    QCOMPARE(ds.recordCount(), 7);
}

// Opening by table name accepts any letter case and gives an updatable data set. The engine's
// hidden row id is not listed among the fields.
void TestDataSet::tableByName()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setTableName("compromisso");
    ds.open();
    QCOMPARE(ds.recordCount(), f.count("COMPROMISSO"));
    QVERIFY(ds.isUpdatable());
    QVERIFY(ds.fieldNames().contains("CODIGO_N"));
    QVERIFY(!ds.fieldNames().contains("__jet_rowid__"));
    ds.setSort("CODIGO_N ASC");
    ds.append();
    ds.setValue("TITULO", "Novo");
    ds.setValue("DATAMAR", QDate(2026, 12, 14));
    // Time text such as "08:30" is accepted. It is stored as a date-time on the engine's zero day
    // and reads back as time text with seconds.
    ds.setValue("HORAMAR", "08:30");
    ds.setValue("DURACAO", QTime(0, 45));
    ds.post();
    // With the sort on the ascending code, the new row has the highest auto-number and post leaves
    // the cursor on the last row.
    QCOMPARE(ds.recNo(), ds.recordCount() - 1);
    QCOMPARE(ds.asTime("HORAMAR"), QTime(8, 30));
    QCOMPARE(ds.asString("HORAMAR"), QString("08:30:00"));
    QCOMPARE(f.conn().scalar("SELECT HORAMAR FROM COMPROMISSO WHERE TITULO='Novo'").toDateTime(),
        QDateTime(QDate(1899, 12, 30), QTime(8, 30)));
}

// A grouped aggregate cannot be updated, so edit and append throw.
void TestDataSet::readOnlyQueries()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT Categoria, SUM(despesas) as Total from financeiro WHERE cod_usu=1 GROUP BY Categoria");
    ds.open();
    QVERIFY(!ds.isUpdatable());
    QVERIFY_THROWS_EXCEPTION(DbError, ds.edit());
    QVERIFY_THROWS_EXCEPTION(DbError, ds.append());
    // A join writes to its first table only.
    DataSet j(f.conn());
    // In a join only the first table's columns can be written. The joined DESCRICAO column is
    // read-only, while the ORCA_DET quantity can be posted.
    j.setSql("SELECT OD.*, I.DESCRICAO FROM ORCA_DET OD LEFT JOIN  ITENS I ON OD.CODIGO_IT=I.CODITEM where "
             "OD.NUMORC_IT=:NUM_ORC");
    j.setParam("NUM_ORC", 1);
    j.open();
    // valueAt also takes a column index, taken here from fieldNames.
    QCOMPARE(j.valueAt(0, int(j.fieldNames().indexOf("DESCRICAO"))).toString(), QString("Parafuso"));
    QVERIFY(j.isUpdatable());
    QVERIFY(j.isReadOnly("DESCRICAO"));
    j.edit();
    j.setValue("QUT_IT", 20);
    j.post();
    QCOMPARE(f.conn().scalar("SELECT QUT_IT FROM ORCA_DET WHERE AUTOCOD_IT=1").toInt(), 20);
}

// Money is an exact fixed-point number of ten-thousandths. fromRaw(3000) equals 0.3, and one
// thousand posts of 0.1 sum to exactly 100.
void TestDataSet::moneyIsExact()
{
    DbFixture f;
    // 0.1 + 0.2 and a third are exact in ten-thousandths.
    QCOMPARE(f.conn()
                 .scalar("SELECT SUM(VALOR) AS TOTAL_CRED FROM CAIXA WHERE DT_CAIXA=#12/13/2026# AND TIPO='C' AND "
                         "ESPECIE<>'Permuta' AND DOC_ORIG<>'SLD_ANT'")
                 .value<Money>(),
        Money::fromRaw(3000));
    DataSet ds(f.conn());
    ds.setTableName("CAIXA");
    ds.open();
    f.conn().beginTrans();
    for (int i = 0; i < 1000; ++i) {
        ds.append();
        ds.setValue("DT_CAIXA", QDate(2030, 1, 1));
        ds.setValue("VALOR", 0.1);
        ds.post();
    }
    f.conn().commitTrans();
    QCOMPARE(f.conn().scalar("SELECT SUM(VALOR) AS T FROM CAIXA WHERE DT_CAIXA=#01/01/2030#").value<Money>(),
        Money::fromUnits(100));
    // fromRaw(1002500) equals 100.25, the largest VALOR in the table.
    QCOMPARE(f.conn().scalar("SELECT MAX(VALOR) FROM CAIXA").value<Money>(), Money::fromRaw(1002500));
    // A money value compared with a number written in the statement.
    QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM CAIXA WHERE VALOR=0.1").toInt(), 1001);
    QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM CAIXA WHERE VALOR BETWEEN 30 AND 30.3333").toInt(), 1);
    // A double parameter and a Money parameter give the same comparison.
    QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM CAIXA WHERE VALOR>:V", { { "V", 50.0 } }).toInt(), 2);
    QCOMPARE(
        f.conn()
            .scalar("SELECT COUNT(*) FROM CAIXA WHERE VALOR>:V", { { "V", QVariant::fromValue(Money::fromUnits(50)) } })
            .toInt(),
        2);
    // Amounts as text and as whole units, to the last digit, of every size.
    f.conn().execute("DELETE FROM CAIXA");
    const qint64 raws[] = { 1234567890123456, -1234567890123456, 25000, -25000, 5, -15000, 0 };
    for (const qint64 raw : raws)
        f.conn().execute("INSERT INTO CAIXA (DT_CAIXA, VALOR) VALUES (#01/01/2030#, :V)",
            { { "V", QVariant::fromValue(Money::fromRaw(raw)) } });
    ds.close();
    ds.setSql("SELECT VALOR FROM CAIXA ORDER BY SEQ");
    ds.open();
    const QStringList texts = { "123456789012,3456", "-123456789012,3456", "2,5", "-2,5", "0,0005", "-1,5", "0" };
    // asInteger rounds half away from zero: 2.5 gives 3, -2.5 gives -3, and -1.5 gives -2.
    const int units[] = { 0, 0, 3, -3, 0, -2, 0 }; // the first two do not fit an int
    for (int i = 0; i < int(texts.size()); ++i, ds.next()) {
        QCOMPARE(ds.asMoney("VALOR"), Money::fromRaw(raws[i]));
        QCOMPARE(ds.asString("VALOR"), texts.at(i));
        if (i >= 2)
            QCOMPARE(ds.asInteger("VALOR"), units[i]);
    }
}

// Date and time parameters bind into the statement. Dates read back as day-first text, and a
// time-only column reads through asTime.
void TestDataSet::dateAndTimeColumns()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM COMPROMISSO WHERE COD_USU=:U AND DATAMAR=:D AND HORAMAR=:H AND CUMPRIDO='N'");
    ds.setParam("U", 1);
    ds.setParam("D", QDate(2026, 12, 13));
    ds.setParam("H", QTime(10, 0));
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.asString("TITULO"), QString("Reunião"));
    QCOMPARE(ds.asDate("DATAMAR"), QDate(2026, 12, 13));
    QCOMPARE(ds.asString("DATAMAR"), QString("13/12/2026"));
    QCOMPARE(ds.asTime("DURACAO"), QTime(1, 0));
    ds.edit();
    // setValue accepts a full QDateTime for a date column and for a time column.
    ds.setValue("DATAMAR", QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    ds.setValue("HORAMAR", QDateTime(QDate(1899, 12, 30), QTime(11, 15)));
    // An impossible day is refused at setValue, while an empty text sets the date to NULL.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue("DATAMAR", "32/12/2026"));
    ds.setValue("DATAMAR", ""); // an empty text clears a date
    QVERIFY(ds.isNull("DATAMAR"));
    ds.setValue("DATAMAR", "14/12/2026");
    ds.post();
    // Literals in raw statements put the month first, unlike the day-first text used by setValue
    // and by filters.
    QCOMPARE(
        f.conn().scalar("SELECT COUNT(*) FROM COMPROMISSO WHERE DATAMAR=#12/14/2026# AND HORAMAR=#11:15:00#").toInt(),
        1);
}

// Each row gives a literal as the engine writes it (month first) and the date, time and text the
// DataSet must return for it. The time of a date-only value is midnight, even where that local
// midnight did not exist.
void TestDataSet::storedDatesNeedNoLocalTime_data()
{
    QTest::addColumn<QString>("stored"); // a literal of the dialect
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");

    // Brazil's clocks jumped from 00:00 to 01:00 on 4 November 2018: that
    // midnight never happened there, but a stored date is a date, not an instant.
    QTest::newRow("date of a skipped midnight") << "#11/04/2018#" << QDate(2018, 11, 4) << QTime(0, 0) << "04/11/2018";
    QTest::newRow("time in the skipped hour")
        << "#11/04/2018 00:30:00#" << QDate(2018, 11, 4) << QTime(0, 30) << "04/11/2018 00:30:00";
    QTest::newRow("time of day zero") << "#10:15:00#" << QDate(1899, 12, 30) << QTime(10, 15) << "10:15:00";
    QTest::newRow("null") << "NULL" << QDate() << QTime() << "";
}

void TestDataSet::storedDatesNeedNoLocalTime()
{
    QFETCH(QString, stored);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    const QByteArray zone = qgetenv("TZ");
    // The time zone is switched to one whose clocks skipped midnight. The scope guard restores the
    // previous value, or removes the variable, even when a QCOMPARE returns early.
    qputenv("TZ", "America/Sao_Paulo");
    auto restore = qScopeGuard([&] {
        if (zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    });
    DbFixture f;
    // Two rows, so that the reads go the way of a list.
    f.conn().execute("UPDATE FONES SET DATANASC=" + stored + " WHERE AUTOCOD<=2");
    DataSet ds(f.conn());
    ds.setSql("SELECT AUTOCOD, DATANASC FROM FONES WHERE AUTOCOD<=2 ORDER BY AUTOCOD");
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    for (ds.first(); !ds.eof(); ds.next()) {
        QCOMPARE(ds.asDate("DATANASC"), date);
        QCOMPARE(ds.asTime("DATANASC"), time);
        QCOMPARE(ds.asString("DATANASC"), text);
        QCOMPARE(ds.isNull("DATANASC"), stored == "NULL");
        // value() must give the stored wall-clock date and time unchanged. For NULL both the date
        // and the time are invalid.
        QCOMPARE(ds.value("DATANASC").toDateTime().date(), date);
        QCOMPARE(ds.value("DATANASC").toDateTime().time(), date.isValid() ? time : QTime());
    }
    if (stored != "NULL") {
        QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM FONES WHERE DATANASC=" + stored).toInt(), 2);
        // The filter is built from asString's day-first text, so the displayed value must select
        // the same two rows as the month-first raw literal.
        ds.setFilter("DATANASC=#" + text + "#");
        ds.setFiltered(true);
        QCOMPARE(ds.recordCount(), 2);
    }
}

// Columns are looked up by name, whatever their position in the statement and whichever row is
// current. Each expected value comes from a freshly opened data set over all columns.
void TestDataSet::namesFollowTheStatementAndTheRows()
{
    DbFixture f;
    DataSet ds(f.conn());
    const QString nome = QStringLiteral("NOMEAG");
    const QString cidade = QStringLiteral("CIDADE");
    const auto expected = [&](int row, const QString& column) {
        DataSet fresh(f.conn());
        fresh.setSql("SELECT * FROM FONES ORDER BY AUTOCOD");
        fresh.open();
        fresh.setRecNo(row);
        return fresh.asString(column);
    };
    // The same names, read row after row, then against a statement whose
    // columns come in another order.
    for (const QString sql : { "SELECT NOMEAG, CIDADE FROM FONES ORDER BY AUTOCOD",
             "SELECT CIDADE, AUTOCOD, NOMEAG FROM FONES ORDER BY AUTOCOD" }) {
        ds.setSql(sql);
        ds.open();
        QVERIFY(ds.recordCount() > 2);
        for (int row = 0; row < ds.recordCount(); ++row) {
            ds.setRecNo(row);
            QCOMPARE(ds.asString(nome), expected(row, "NOMEAG"));
            QCOMPARE(ds.asString(cidade), expected(row, "CIDADE"));
        }
    }
    // Names built at run time, each freed before the next is made (the
    // allocator may give the second the first one's address).
    for (const char* column : { "NOMEAG", "CIDADE", "AUTOCOD" }) {
        // Each name is a separate heap string, freed at the end of its loop pass, so a lookup
        // cached by the string's address would give a wrong answer.
        const auto name = std::make_unique<QString>(QString::fromLatin1(column));
        QCOMPARE(ds.asString(*name), expected(ds.recNo(), column));
    }
    // A row read, changed and read again; a row removed and the next one read.
    ds.setSql("SELECT * FROM FONES ORDER BY AUTOCOD");
    ds.open();
    ds.setRecNo(1);
    QCOMPARE(ds.asString(nome), expected(1, "NOMEAG"));
    ds.edit();
    ds.setValue(nome, "Outro Nome");
    ds.post();
    QCOMPARE(ds.asString(nome), QString("Outro Nome"));
    const QString next = expected(2, "NOMEAG");
    // After remove, the following row becomes current, so the name read is the one that was at
    // position 2.
    ds.remove();
    QCOMPARE(ds.asString(nome), next);
}

// Errors from the engine keep its own message, and an unbound parameter is named in the error
// text.
void TestDataSet::errorsCarryEngineText()
{
    DbFixture f;
    try {
        f.conn().execute("SELEC * FROM FONES");
        QFAIL("accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains("syntax error"), qPrintable(e.text()));
    }
    try {
        f.conn().execute("SELECT * FROM FONES WHERE NOMEAG=:P");
        QFAIL("accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.text().contains(":P"), qPrintable(e.text()));
    }
}

// Each row gives a query, where empty means opening FONES by name, and the number of rows it must
// return. The join checks that a result built from two tables also survives the change.
void TestDataSet::readAfterAnotherCopyAddsAColumn_data()
{
    QTest::addColumn<QString>("sql"); // empty: the table by its name
    QTest::addColumn<int>("rows");
    QTest::newRow("query") << "SELECT * FROM FONES WHERE COD_USU=1 ORDER BY AUTOCOD" << 4;
    QTest::newRow("table") << QString() << 7;
    QTest::newRow("join") << "SELECT F.*, S.USUARIO FROM FONES F INNER JOIN SENHAS S ON S.COD_USU=F.COD_USU "
                             "WHERE F.COD_USU=1 ORDER BY F.AUTOCOD"
                          << 4;
}

// Copy B lists contacts; copy A runs the upgrade, which adds a column; B's
// next reading must neither fail nor lose rows, and soon shows the column.
void TestDataSet::readAfterAnotherCopyAddsAColumn()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    DbFixture f;
    // b is a second connection, and the data set reads only through it while the fixture's
    // connection changes the table.
    auto b = f.another();
    DataSet ds(*b);
    if (sql.isEmpty())
        ds.setTableName("FONES");
    else
        ds.setSql(sql);
    // Every reread closes and opens, and then checks the count and the first contact.
    auto reread = [&] {
        ds.close();
        ds.open();
        QCOMPARE(ds.recordCount(), rows);
        QVERIFY(ds.locate("AUTOCOD", { 1 }));
        QCOMPARE(ds.asString("NOMEAG"), QString("Ana Souza"));
    };
    reread();
    // scalar takes the first column of the first row, here AUTOCOD, which is 1.
    QCOMPARE(b->scalar("SELECT * FROM FONES WHERE AUTOCOD=1").toInt(), 1);

    f.conn().execute("ALTER TABLE FONES ADD COLUMN APELIDO TEXT(20)");
    f.conn().execute("UPDATE FONES SET APELIDO='Aninha' WHERE AUTOCOD=1");

    reread();
    QCOMPARE(b->scalar("SELECT * FROM FONES WHERE AUTOCOD=1").toInt(), 1);
    // The column shows up once the change is noticed (within a second).
    QElapsedTimer t;
    t.start();
    // The loop polls every 100 ms for up to 3 s, reopening each time, until the new column appears
    // among the fields.
    while (!ds.fieldNames().contains("APELIDO") && t.elapsed() < 3000) {
        QTest::qWait(100);
        reread();
    }
    QCOMPARE(ds.asString("APELIDO"), QString("Aninha"));
    // And B saves through it.
    ds.edit();
    ds.setValue("CIDADE", "Recife");
    ds.post();
    QCOMPARE(f.conn().scalar("SELECT CIDADE FROM FONES WHERE AUTOCOD=1").toString(), QString("Recife"));
}

// Builds a main function that runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
