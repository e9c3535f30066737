// The grid adapter over data sets, checked by Qt's model tester while the
// data set is filtered, sorted, edited and re-read.
#include "Fixture.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/GridModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using data::DataSet;
using data::GridModel;

class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    void modelTesterThroughChanges();
    void columnsTitlesWidthsAlignment();
    void displayFormats_data();
    void displayFormats();
    void rowColours();
    void editingThroughTheModel();
};

void TestGrid::modelTesterThroughChanges()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * From FONES WHERE COD_USU=1 OR COMPART='S'");
    GridModel model(ds);
    // The tester checks the model's structure and signals after every change and reports any
    // breach as a test failure, so each data set step below must keep the model and its signals in
    // step.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    ds.open();
    QCOMPARE(model.rowCount(), 5);
    // Without setColumns, the model shows one column for each field of the data set.
    QCOMPARE(model.columnCount(), ds.fieldNames().size());
    ds.setFilter("Tipo='Clientes'");
    ds.setFiltered(true);
    QCOMPARE(model.rowCount(), 2);
    ds.setSort("NomeAg ASC");
    // Only the two client rows remain after the filter, and the sort by name puts Eva Rocha first
    // in column 1.
    QCOMPARE(model.index(0, 1).data().toString(), QString("Eva Rocha"));
    ds.setFiltered(false);
    QCOMPARE(model.rowCount(), 5);
    ds.append();
    ds.setValue("NOMEAG", "Beto");
    ds.setValue("COD_USU", 1);
    ds.post();
    QCOMPARE(model.rowCount(), 6);
    // The sort by name is still active, so the posted row appears at row 1 rather than at the end.
    QCOMPARE(model.index(1, 1).data().toString(), QString("Beto"));
    ds.setRecNo(1);
    ds.remove();
    QCOMPARE(model.rowCount(), 5);
    // After the re-read from the file the count stays at 5, so the append and the removal both
    // reached the database.
    ds.requery();
    QCOMPARE(model.rowCount(), 5);
    ds.close();
    QCOMPARE(model.rowCount(), 0);
    ds.setSql("SELECT * FROM ITENS");
    ds.open(); // the filter left switched off names a column ITENS lacks: no harm
    QCOMPARE(model.rowCount(), 2);
    // Switching on a filter that names a missing column throws, and both the filter flag and the
    // rows stay as they were.
    QVERIFY_THROWS_EXCEPTION(data::DbError, ds.setFiltered(true));
    QVERIFY(!ds.filtered());
    QCOMPARE(model.rowCount(), 2);
}

void TestGrid::columnsTitlesWidthsAlignment()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM COMPROMISSO WHERE COD_USU=1");
    GridModel model(ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each entry gives field, header title, width, alignment and display format. An empty title
    // falls back to the field name, as the check on TIPO shows.
    model.setColumns({ { "CODIGO", "COD", 10, Qt::AlignRight | Qt::AlignVCenter, {} },
        { "HORAMAR", "HORA", 40, Qt::AlignCenter, "hh:mm" },
        { "TITULO", "ASSUNTO", 250, Qt::AlignLeft | Qt::AlignVCenter, {} },
        { "TIPO", {}, 0, Qt::AlignLeft | Qt::AlignVCenter, {} } });
    ds.open();
    ds.setSort("HORAMAR ASC");
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("COD"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("TIPO"));
    // The configured width is reported as the header's size hint.
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::SizeHintRole).toSize().width(), 250);
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // HORAMAR is shown through its hh:mm format, and after the sort by time the earliest value
    // comes first.
    QCOMPARE(model.index(0, 1).data().toString(), QString("00:00"));
    QCOMPARE(model.index(1, 1).data().toString(), QString("09:00"));
    QCOMPARE(model.index(0, 0).data().toString(), QString());
}

void TestGrid::displayFormats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Uppercase tokens are accepted here: DD/MM/YY gives a two-digit year.
    QTest::newRow("date short") << QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0))) << "DD/MM/YY"
                                << "13/12/26";
    QTest::newRow("date default") << QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0))) << ""
                                  << "13/12/2026";
    // A value dated 30/12/1899 is expected to be shown as a time only.
    QTest::newRow("time default") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(14, 30))) << ""
                                  << "14:30";
    QTest::newRow("long date") << QVariant(QDateTime(QDate(2026, 12, 13), QTime(0, 0)))
                               << "dddd, dd' de 'mmmm' de 'yyyy"
                               << "domingo, 13 de dezembro de 2026";
    QTest::newRow("money default") << QVariant::fromValue(platform::Money::fromCents(123456)) << ""
                                   << "1.234,56";
    QTest::newRow("money with symbol") << QVariant::fromValue(platform::Money::fromCents(123456)) << "R$ #,##0.00"
                                       << "R$ 1.234,56";
    QTest::newRow("negative money") << QVariant::fromValue(platform::Money::fromCents(-50)) << "#,##0.00"
                                    << "-0,50";
    // Each 0 after # is a digit that is always shown, so 7 is padded to 007.
    QTest::newRow("code") << QVariant(7) << "#000"
                          << "007";
    QTest::newRow("code four") << QVariant(12) << "#0000"
                               << "0012";
    QTest::newRow("percent") << QVariant(12.5) << "0.00"
                             << "12,50";
    QTest::newRow("float default") << QVariant(12.5) << ""
                                   << "12,5";
    // A null value gives empty text even when a format is given.
    QTest::newRow("null") << QVariant() << "#000"
                          << "";
    QTest::newRow("text") << QVariant(QString("abc")) << ""
                          << "abc";
    QTest::newRow("bool") << QVariant(true) << ""
                          << "Sim";
}

void TestGrid::displayFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(GridModel::formatValue(value, format), text);
}

void TestGrid::rowColours()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("SELECT * FROM RECEBER WHERE COD_CONTATO=1 AND COD_USU=1 ORDER BY VENC_REC");
    ds.open();
    GridModel model(ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A fixed date keeps the colours independent of the clock.
    const QDate today(2026, 12, 13);
    model.setRowColors([today](const DataSet& s, int row, QColor& fg, QColor& bg) {
        const QDate due = s.valueAt(row, "VENC_REC").toDateTime().date();
        const bool paid = !s.valueAt(row, "DATAPAG_REC").isNull();
        // Paid is tested first, so a paid bill shows blue even when its due date has passed. The
        // rows are ordered by due date as paid, overdue and upcoming.
        fg = paid          ? QColor(Qt::blue)
            : due < today  ? QColor(Qt::red)
            : due == today ? QColor(Qt::darkGreen)
                           : QColor(Qt::black);
        // Only the current record gets a background. Other rows leave bg unset, and the model then
        // gives no background value, as the last check expects.
        if (row == s.recNo())
            bg = QColor(255, 255, 204);
    });
    QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    QCOMPARE(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(model.index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QCOMPARE(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 204));
    QVERIFY(!model.index(1, 0).data(Qt::BackgroundRole).isValid());
}

void TestGrid::editingThroughTheModel()
{
    DbFixture f;
    DataSet ds(f.conn());
    ds.setSql("Select * from grupos_contato where cod_usu=1");
    ds.open();
    GridModel model(ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumns({ { "GRUPO", "Tipo", 0, Qt::AlignLeft, {} } });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // The edit goes straight to the database, as the query on the connection right after confirms.
    QVERIFY(model.setData(model.index(0, 0), "Colegas"));
    QCOMPARE(model.index(0, 0).data().toString(), QString("Colegas"));
    QCOMPARE(f.conn().scalar("SELECT GRUPO FROM GRUPOS_CONTATO WHERE COD_USU=1").toString(), QString("Colegas"));
    // Text longer than the 50-character limit is refused. The message names the limit, and the
    // stored value is left unchanged.
    QVERIFY(!model.setData(model.index(0, 0), QString(51, 'x')));
    QVERIFY(model.lastError().contains("50"));
    QCOMPARE(f.conn().scalar("SELECT GRUPO FROM GRUPOS_CONTATO WHERE COD_USU=1").toString(), QString("Colegas"));
    QVERIFY(changed.count() >= 1);
    // Read-only mode removes the editable flag, so views no longer offer editing.
    model.setReadOnly(true);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
