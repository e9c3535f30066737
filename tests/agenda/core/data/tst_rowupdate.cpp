// The save of a row from what a window read, over two connections to one
// file: through data::updateRow (the owners' path) and through a data set's
// post(), which share one comparison and one conflict report; and child rows
// saved against the rows as read.
#include "Fixture.h"
#include "support/TestServer.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/RowUpdate.h"

#include <QTest>

using data::ConflictError;
using data::DataSet;
using data::DbError;
using data::RowDeleted;
using data::RowValues;
using platform::Money;

namespace {

const QStringList kColumns { "NOMEAG", "CIDADE", "FONE1", "RENDA" };
const data::FieldLabels kLabels { { "NOMEAG", "Nome" }, { "CIDADE", "Cidade" }, { "FONE1", "Telefone 1" },
    { "RENDA", "Renda" } };
// Carla Dias: no phone, no income (RENDA is NULL), as rows of older files are.
const qint64 kContact = 4;

RowValues current(data::Connection& c)
{
    return data::readRow(c, "FONES", { { "AUTOCOD", kContact } }, kColumns);
}

} // namespace

class TestRowUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    void secondCopySaves_data();
    void secondCopySaves();
    void childRowsAgainstRowsAsRead();
    void nothingChangedWritesNothing();
    void rowNumberKeysATableWithoutCounter();
};

void TestRowUpdate::secondCopySaves_data()
{
    QTest::addColumn<bool>("dataSet"); // B saves through a data set instead of updateRow
    QTest::addColumn<QString>("first"); // what copy A writes meanwhile (a statement)
    QTest::addColumn<RowValues>("typed"); // what B's user typed over the row B read
    QTest::addColumn<QStringList>("conflicts"); // refused naming these; empty: saved
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<RowValues>("expected"); // the row afterwards

    const RowValues untouched { { "NOMEAG", "Carla Dias" }, { "CIDADE", "Curitiba" }, { "FONE1", QVariant() },
        { "RENDA", QVariant() } };
    auto with = [&](RowValues r, const RowValues& over) {
        for (auto it = over.cbegin(); it != over.cend(); ++it)
            r.insert(it.key(), it.value());
        return r;
    };
    for (const bool ds : { false, true }) {
        const char* path = ds ? "data set: " : "updateRow: ";
        const QString phoneA = "UPDATE FONES SET FONE1='1111' WHERE AUTOCOD=4";
        QTest::addRow("%sanother field is kept", path)
            << ds << phoneA << RowValues { { "CIDADE", "Londrina" } } << QStringList() << false
            << with(untouched, { { "FONE1", "1111" }, { "CIDADE", "Londrina" } });
        QTest::addRow("%sthe same field is refused, nothing written", path)
            << ds << phoneA << RowValues { { "FONE1", "2222" }, { "CIDADE", "Londrina" } } << QStringList { "FONE1" }
            << false << with(untouched, { { "FONE1", "1111" } });
        QTest::addRow("%sthe same value written by both", path)
            << ds << phoneA << RowValues { { "FONE1", "1111" }, { "CIDADE", "Londrina" } } << QStringList() << false
            << with(untouched, { { "FONE1", "1111" }, { "CIDADE", "Londrina" } });
        // Of two fields A changed, only the one A set to another value than B's is named.
        QTest::addRow("%sonly the fields changed otherwise are named", path)
            << ds << "UPDATE FONES SET FONE1='1111', CIDADE='Maringá' WHERE AUTOCOD=4"
            << RowValues { { "NOMEAG", "Carla D." }, { "FONE1", "1111" }, { "CIDADE", "Londrina" } }
            << QStringList { "CIDADE" } << false << with(untouched, { { "FONE1", "1111" }, { "CIDADE", "Maringá" } });
        QTest::addRow("%sa change of letter case is a change", path)
            << ds << "UPDATE FONES SET NOMEAG='carla dias' WHERE AUTOCOD=4" << RowValues { { "NOMEAG", "Carla D." } }
            << QStringList { "NOMEAG" } << false << with(untouched, { { "NOMEAG", "carla dias" } });
        // The contact window writes 0 where RENDA holds nothing; an older copy stored that 0.
        QTest::addRow("%szero over a NULL income is no conflict", path)
            << ds << "UPDATE FONES SET RENDA=0 WHERE AUTOCOD=4"
            << RowValues { { "RENDA", QVariant::fromValue(Money()) }, { "CIDADE", "Londrina" } } << QStringList()
            << false << with(untouched, { { "RENDA", QVariant::fromValue(Money()) }, { "CIDADE", "Londrina" } });
        QTest::addRow("%san income typed over an older copy's zero", path)
            << ds << "UPDATE FONES SET RENDA=0 WHERE AUTOCOD=4"
            << RowValues { { "RENDA", QVariant::fromValue(Money::fromUnits(5)) } } << QStringList() << false
            << with(untouched, { { "RENDA", QVariant::fromValue(Money::fromUnits(5)) } });
        // B's window shows the NULL it read as 0 and writes it back: A's income stays.
        QTest::addRow("%san income set meanwhile is kept", path)
            << ds << "UPDATE FONES SET RENDA=10 WHERE AUTOCOD=4"
            << RowValues { { "RENDA", QVariant::fromValue(Money()) }, { "CIDADE", "Londrina" } } << QStringList()
            << false
            << with(untouched, { { "RENDA", QVariant::fromValue(Money::fromUnits(10)) }, { "CIDADE", "Londrina" } });
        QTest::addRow("%san income changed by both", path)
            << ds << "UPDATE FONES SET RENDA=10 WHERE AUTOCOD=4"
            << RowValues { { "RENDA", QVariant::fromValue(Money::fromUnits(7)) } } << QStringList { "RENDA" } << false
            << with(untouched, { { "RENDA", QVariant::fromValue(Money::fromUnits(10)) } });
        QTest::addRow("%sa row deleted meanwhile", path)
            << ds << "DELETE FROM FONES WHERE AUTOCOD=4" << RowValues { { "CIDADE", "Londrina" } } << QStringList()
            << true << RowValues();
    }
}

// Copy B reads the contact, copy A saves, then B saves every field back (as a
// window does) with what its user typed.
void TestRowUpdate::secondCopySaves()
{
    QFETCH(bool, dataSet);
    QFETCH(QString, first);
    QFETCH(RowValues, typed);
    QFETCH(QStringList, conflicts);
    QFETCH(bool, deleted);
    QFETCH(RowValues, expected);

    DbFixture f;
    auto b = f.another();
    const RowValues read = current(*b);
    DataSet ds(*b);
    ds.setSql("SELECT * FROM FONES WHERE AUTOCOD=4");
    ds.open();

    f.conn().execute(first);

    RowValues write = read;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        write.insert(it.key(), it.value());
    bool wasDeleted = false;
    QStringList refused;
    QString text;
    try {
        if (dataSet) {
            ds.edit();
            for (auto it = write.cbegin(); it != write.cend(); ++it)
                ds.setValue(it.key(), it.value());
            ds.post();
        } else {
            data::updateRow(*b, { "FONES", { { "AUTOCOD", kContact } }, read, write, kLabels, {} });
        }
    } catch (const ConflictError& e) {
        refused = e.columns();
        text = dataSet ? e.textWith(kLabels) : e.text();
    } catch (const RowDeleted& e) {
        wasDeleted = true;
        text = e.text();
    }
    QCOMPARE(refused, conflicts);
    QCOMPARE(wasDeleted, deleted);
    if (!refused.isEmpty()) {
        // Named as the window labels them, only those, without unrelated advice.
        for (const QString& c : kColumns) {
            QCOMPARE(text.contains(kLabels.value(c)), refused.contains(c));
            QVERIFY2(!text.contains(c), qPrintable(text));
        }
        QVERIFY(!text.contains("COMPACTAR"));
        QVERIFY(text.contains("Nada foi gravado"));
    }
    if (dataSet && (deleted || !conflicts.isEmpty())) {
        // The data set keeps what the user typed, to be saved again or dropped.
        QCOMPARE(ds.state(), DataSet::State::Edit);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QVERIFY(data::sameValue(ds.value(it.key()), it.value(), ds.fieldKind(it.key())));
    }
    if (deleted) {
        QCOMPARE(f.conn().scalar("SELECT COUNT(*) FROM FONES WHERE AUTOCOD=4").toInt(), 0);
        return;
    }
    const RowValues after = current(f.conn());
    // Exactly: a NULL stays NULL, a zero written by A stays a zero.
    auto shown = [](const QVariant& v) {
        if (v.isNull() || !v.isValid())
            return QStringLiteral("NULL");
        return v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>() ? v.value<Money>().format() : v.toString();
    };
    for (const QString& c : kColumns)
        QCOMPARE(c + "=" + shown(after.value(c)), c + "=" + shown(expected.value(c)));
}

// A quotation's lines saved against the lines as read: the line another copy
// added stays, a line another copy changed cannot be removed.
void TestRowUpdate::childRowsAgainstRowsAsRead()
{
    DbFixture f;
    auto b = f.another();
    auto lines = [](data::Connection& c) {
        DataSet ds(c);
        ds.setSql("SELECT AUTOCOD_IT, CODIGO_IT, QUT_IT FROM ORCA_DET WHERE NUMORC_IT=1 ORDER BY AUTOCOD_IT");
        ds.open();
        QList<RowValues> l;
        for (ds.first(); !ds.eof(); ds.next())
            l << RowValues { { "AUTOCOD_IT", ds.value("AUTOCOD_IT") }, { "CODIGO_IT", ds.value("CODIGO_IT") },
                { "QUT_IT", ds.value("QUT_IT") } };
        return l;
    };
    const QList<RowValues> read = lines(*b);
    QCOMPARE(read.size(), 2);
    // A adds item 5.
    f.conn().execute("INSERT INTO ORCA_DET (NUMORC_IT, CODIGO_IT, QUT_IT) VALUES (1, 5, 1)");
    // B: 20 of the first item, the second removed, item 7 added.
    data::ChildRows rows { "ORCA_DET", "AUTOCOD_IT", { { "NUMORC_IT", 1 } }, read, {}, {}, {} };
    rows.write << RowValues { { "AUTOCOD_IT", read[0]["AUTOCOD_IT"] }, { "CODIGO_IT", 1 }, { "QUT_IT", 20 } }
               << RowValues { { "CODIGO_IT", 7 }, { "QUT_IT", 3 } };
    data::updateChildRows(*b, rows);
    QList<QList<int>> got;
    for (const RowValues& r : lines(f.conn()))
        got << QList<int> { r["CODIGO_IT"].toInt(), r["QUT_IT"].toInt() };
    QCOMPARE(got, (QList<QList<int>> { { 1, 20 }, { 5, 1 }, { 7, 3 } }));

    // A changes a line B then removes: refused, nothing of B's save written.
    const QList<RowValues> read2 = lines(*b);
    f.conn().execute("UPDATE ORCA_DET SET QUT_IT=4 WHERE NUMORC_IT=1 AND CODIGO_IT=5");
    data::ChildRows again { "ORCA_DET", "AUTOCOD_IT", { { "NUMORC_IT", 1 } }, read2, {}, { { "QUT_IT", "Qtde" } }, {} };
    again.write << read2[0] << RowValues { { "CODIGO_IT", 8 }, { "QUT_IT", 1 } };
    again.write[0]["QUT_IT"] = 21;
    try {
        data::updateChildRows(*b, again);
        QFAIL("removing a line another copy changed was accepted");
    } catch (const ConflictError& e) {
        QCOMPARE(e.columns(), QStringList { "QUT_IT" });
        QVERIFY(e.text().contains("Qtde"));
    }
    got.clear();
    for (const RowValues& r : lines(f.conn()))
        got << QList<int> { r["CODIGO_IT"].toInt(), r["QUT_IT"].toInt() };
    QCOMPARE(got, (QList<QList<int>> { { 1, 20 }, { 5, 4 }, { 7, 3 } }));
}

// Saving what was read (a stored NULL shown as an empty box or a zero) neither
// writes nor needs the row: not even a row deleted meanwhile is reported.
void TestRowUpdate::nothingChangedWritesNothing()
{
    DbFixture f;
    const RowValues read = current(f.conn());
    RowValues write = read;
    write["FONE1"] = QString();
    write["RENDA"] = QVariant::fromValue(Money());
    f.conn().execute("DELETE FROM FONES WHERE AUTOCOD=4");
    QCOMPARE(data::updateRow(f.conn(), { "FONES", { { "AUTOCOD", kContact } }, read, write, {}, {} }), QStringList());
}

// A table without a counter is keyed by the engine's row number, "rowid" in
// the dialect: read, saved and deleted by it alike on both engines.
void TestRowUpdate::rowNumberKeysATableWithoutCounter()
{
    DbFixture f(data::Schema::Version::V35, false);
    data::Connection& c = f.conn();
    const QString insert = "INSERT INTO REG_EMAIL (SMTP_ID, NOME_EMAIL, COD_USU) VALUES (:S, :N, 1)";
    c.execute(insert, { { "S", "smtp.a" }, { "N", "a@x.com" } });
    const qint64 primeira = c.lastInsertId();
    c.execute(insert, { { "S", "smtp.b" }, { "N", "b@x.com" } });
    const qint64 segunda = c.lastInsertId();
    QVERIFY(segunda > primeira);
    DataSet ds(c);
    ds.setSql("SELECT rowid AS ID, NOME_EMAIL FROM REG_EMAIL ORDER BY rowid DESC");
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.asString("NOME_EMAIL"), QStringLiteral("b@x.com"));
    QCOMPARE(ds.value("ID").toLongLong(), segunda);

    const RowValues read = data::readRow(c, "REG_EMAIL", { { "rowid", primeira } }, { "SMTP_ID" });
    QCOMPARE(read.value("SMTP_ID").toString(), QStringLiteral("smtp.a"));
    QCOMPARE(
        data::updateRow(c, { "REG_EMAIL", { { "rowid", primeira } }, read, { { "SMTP_ID", "smtp.novo" } }, {}, {} }),
        QStringList { "SMTP_ID" });
    QCOMPARE(c.scalar("SELECT SMTP_ID FROM REG_EMAIL WHERE rowid=:ID", { { "ID", primeira } }).toString(),
        QStringLiteral("smtp.novo"));
    QCOMPARE(c.scalar("SELECT SMTP_ID FROM REG_EMAIL WHERE rowid=:ID", { { "ID", segunda } }).toString(),
        QStringLiteral("smtp.b"));
    QCOMPARE(c.execute("DELETE FROM REG_EMAIL WHERE rowid=:ID", { { "ID", primeira } }), 1);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM REG_EMAIL").toInt(), 1);
}

QTEST_GUILESS_MAIN(TestRowUpdate)
#include "tst_rowupdate.moc"
