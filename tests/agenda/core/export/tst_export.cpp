/*
 * Exports a table of typed sample values with exportacao::escreverPlanilha and reads the workbook
 * back through calc::read. The checks cover titles, each cell's shown text, stored value and
 * whether it is text, progress reports, workbook metadata and column width. initTestCase builds
 * the AMOSTRA table, exports it once and keeps the parsed sheet in m_lido, which titleRow, cells
 * and progressReachesTheEnd only read. Later tests export their own files from filtered data sets,
 * over-long texts, failing paths and grid columns, and check the unique file names that
 * arquivoUnico gives.
 */
#include "CalcReader.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/export/PlanilhaExcel.h"
#include "support/AgendaFixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace agenda;

namespace {

// One value per case, in the column of its kind; every other column of the row
// stays NULL. What LibreOffice reads back: the cell as shown (its format
// applied), the value as stored (a date in the reader's own month-first
// format, which only a real date cell gets), and whether it is a text cell.
struct Caso
{
    // Used as the data row's name in cells_data.
    const char* nome;
    // The AMOSTRA column that receives valor; every other column of that row is left NULL.
    const char* campo;
    QVariant valor;
    // What the cell shows with its number format applied; guardado is the value as stored.
    QString mostrado;
    QString guardado;
    // Whether the cell comes back quoted; the NULL case expects false, since an empty cell is not
    // a text.
    bool texto;
};

// Built once and shared by the data function, the table setup and the assertions; a case's
// position plus one is its SEQ. Money raw values appear scaled by ten thousand: 12345000 shows
// 1,234.50 and stores 1234.5, while -12345 stores -1.2345.
const QList<Caso>& casos()
{
    static const QList<Caso> lista {
        { "money 1234.5 is a number", "VALOR", QVariant::fromValue(platform::Money::fromRaw(12345000)),
            QStringLiteral("1,234.50"), QStringLiteral("1234.5"), false },
        { "money keeps four decimals", "VALOR", QVariant::fromValue(platform::Money::fromRaw(-12345)),
            QStringLiteral("-1.23"), QStringLiteral("-1.2345"), false },
        { "float", "PRECO", 0.125, QStringLiteral("0.125"), QStringLiteral("0.125"), false },
        { "integer", "QTD", 42, QStringLiteral("42"), QStringLiteral("42"), false },
        { "CPF stays text", "DOC", QStringLiteral("012.345.678-90"), QStringLiteral("012.345.678-90"),
            QStringLiteral("012.345.678-90"), true },
        { "CEP keeps its zero", "DOC", QStringLiteral("01310100"), QStringLiteral("01310100"),
            QStringLiteral("01310100"), true },
        { "phone", "DOC", QStringLiteral("011 3333-4444"), QStringLiteral("011 3333-4444"),
            QStringLiteral("011 3333-4444"), true },
        { "number-looking text", "DOC", QStringLiteral("1234.5"), QStringLiteral("1234.5"), QStringLiteral("1234.5"),
            true },
        { "formula-looking text is text", "DOC", QStringLiteral("=1+1"), QStringLiteral("=1+1"), QStringLiteral("=1+1"),
            true },
        { "accents and quotes", "DOC", QStringLiteral("Conceição \"Zé\""), QStringLiteral("Conceição \"Zé\""),
            QStringLiteral("Conceição \"Zé\""), true },
        { "date is a date", "DIA", QDateTime(QDate(2026, 12, 13), QTime(0, 0)), QStringLiteral("13/12/2026"),
            QStringLiteral("12/13/2026"), false },
        { "old date", "DIA", QDateTime(QDate(1950, 3, 1), QTime(0, 0)), QStringLiteral("01/03/1950"),
            QStringLiteral("03/01/1950"), false },
        { "date and time", "DIA", QDateTime(QDate(2026, 1, 2), QTime(14, 30)), QStringLiteral("02/01/2026 14:30"),
            QStringLiteral("01/02/2026 14:30:00"), false },
        { "time of day", "DIA", QDateTime(QDate(1899, 12, 30), QTime(8, 15)), QStringLiteral("08:15"),
            QStringLiteral("08:15:00 AM"), false },
        { "yes", "ATIVO", true, QStringLiteral("TRUE"), QStringLiteral("TRUE"), false },
        { "memo with line break", "OBS", QStringLiteral("linha 1\nlinha 2"), QStringLiteral("linha 1\nlinha 2"),
            QStringLiteral("linha 1\nlinha 2"), true },
        { "null is empty", "DOC", QVariant(), QString(), QString(), false },
    };
    return lista;
}

// Order matters: cells derives a case's column from its index here, and initTestCase adds the
// columns in this order.
const QStringList kCampos { QStringLiteral("DOC"), QStringLiteral("VALOR"), QStringLiteral("PRECO"),
    QStringLiteral("QTD"), QStringLiteral("DIA"), QStringLiteral("ATIVO"), QStringLiteral("OBS") };

// Prints one member of the xlsx archive with unzip -p and returns it as text, which is empty when
// unzip cannot run or the member is absent.
QString unzipText(const QString& xlsx, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), { QStringLiteral("-p"), xlsx, member });
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Data set over AMOSTRA, opened in initTestCase and used again by failuresLeaveNoFile and
    // gridColumns.
    std::unique_ptr<data::DataSet> m_ds;
    QString m_arquivo;
    // The sheet read back from the main export, title row first.
    calc::Sheet m_lido;
    // A flat list of done and total pairs, in the order the progress callback reported them.
    QList<int> m_progresso;

    // One row per case, SEQ counting from 1, with only the case's own column filled.
    void criarTabela()
    {
        auto& con = *m_fx->connection;
        con.execute(QStringLiteral("CREATE TABLE AMOSTRA (SEQ LONG, DOC TEXT(50), VALOR CURRENCY, PRECO DOUBLE, "
                                   "QTD LONG, DIA DATETIME, ATIVO BIT, OBS MEMO)"));
        int seq = 0;
        for (const Caso& c : casos()) {
            con.execute(QStringLiteral("INSERT INTO AMOSTRA (SEQ, %1) VALUES (:S, :V)").arg(QLatin1String(c.campo)),
                { { QStringLiteral("S"), ++seq }, { QStringLiteral("V"), c.valor } });
        }
    }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<testkit::AgendaFixture>();
        criarTabela();
        m_ds = std::make_unique<data::DataSet>(*m_fx->connection);
        m_ds->setSql(QStringLiteral("SELECT * FROM AMOSTRA ORDER BY SEQ"));
        m_ds->open();
        // Columns: SEQ titled "Nº", then each field of kCampos titled "T " plus its name except
        // DOC, which has no title, and a titled column with no field put at index 2, nine in all.
        QList<exportacao::Coluna> colunas { { QStringLiteral("SEQ"), QStringLiteral("Nº") } };
        for (const QString& c : kCampos)
            colunas << exportacao::Coluna { c, c == QLatin1String("DOC") ? QString() : QStringLiteral("T ") + c };
        colunas.insert(2, exportacao::Coluna { QString(), QStringLiteral("SEM CAMPO") });
        m_arquivo = m_fx->dir.filePath(QStringLiteral("amostra.xlsx"));
        // Moves the data set to record 3 before exporting; the export must leave it there
        // afterwards.
        m_ds->setRecNo(3);
        const int n = exportacao::escreverPlanilha(m_arquivo, *m_ds, colunas,
            QStringLiteral("Compromissos - Tarvo Agenda Devo 3.5"),
            [this](int feitas, int total) { m_progresso << feitas << total; });
        QCOMPARE(n, int(casos().size()));
        QCOMPARE(m_ds->recNo(), 3);
        m_lido = calc::read(m_arquivo);
        // One title row plus one row per case.
        QCOMPARE(m_lido.size(), casos().size() + 1);
    }

    void titleRow()
    {
        const QList<calc::Cell>& t = m_lido.at(0);
        QStringList titulos;
        // Every title comes back as a text cell.
        for (const auto& c : t) {
            QVERIFY(c.quoted);
            titulos << c.value;
        }
        // The column without a title shows its field's name.
        QCOMPARE(titulos,
            QStringList({ QStringLiteral("Nº"), QStringLiteral("DOC"), QStringLiteral("SEM CAMPO"),
                QStringLiteral("T VALOR"), QStringLiteral("T PRECO"), QStringLiteral("T QTD"), QStringLiteral("T DIA"),
                QStringLiteral("T ATIVO"), QStringLiteral("T OBS") }));
    }

    void cells_data()
    {
        QTest::addColumn<int>("linha");
        for (int i = 0; i < casos().size(); ++i)
            QTest::newRow(casos()[i].nome) << i;
    }
    void cells()
    {
        QFETCH(int, linha);
        const Caso& caso = casos()[linha];
        const QList<calc::Cell>& row = m_lido.at(linha + 1);
        // Nine columns: SEQ, DOC, the column without a field, then VALOR through OBS.
        QCOMPARE(row.size(), 9);
        QCOMPARE(row[0].raw, QString::number(linha + 1));
        QVERIFY(!row[0].quoted);
        QVERIFY(row[2].value.isEmpty()); // the column without a field
        // DOC sits at 1, before the column without a field, and every later field is shifted by
        // one more: VALOR, index 1 in kCampos, lands at 1 + 2 = 3, and OBS, index 6, at 8.
        const int col = int(kCampos.indexOf(QLatin1String(caso.campo))) + (caso.campo == QLatin1String("DOC") ? 1 : 2);
        // The case's column must hold the expected values; every other column after SEQ must be
        // empty.
        for (int c = 1; c < row.size(); ++c) {
            if (c == col) {
                QCOMPARE(row[c].value, caso.mostrado);
                QCOMPARE(row[c].raw, caso.guardado);
                QCOMPARE(row[c].quoted, caso.texto);
            } else {
                QVERIFY2(
                    row[c].value.isEmpty(), qPrintable(QStringLiteral("column %1 holds %2").arg(c).arg(row[c].value)));
            }
        }
    }

    void progressReachesTheEnd()
    {
        // At least a first and a last pair: the first reports 0 of all cases, the last all of
        // them.
        QVERIFY(m_progresso.size() >= 4);
        QCOMPARE(m_progresso.mid(0, 2), QList<int>({ 0, int(casos().size()) }));
        QCOMPARE(m_progresso.mid(m_progresso.size() - 2), QList<int>({ int(casos().size()), int(casos().size()) }));
    }

    void workbookTitleAndWidths()
    {
        QVERIFY(unzipText(m_arquivo, QStringLiteral("docProps/core.xml"))
                    .contains(QStringLiteral("<dc:title>Compromissos - Tarvo Agenda Devo 3.5</dc:title>")));
        // The worksheet's XML must hold a col element for column 2 with the width expected for
        // DOC's longest text.
        const QString sheet = unzipText(m_arquivo, QStringLiteral("xl/worksheets/sheet1.xml"));
        // "012.345.678-90" (14) is the longest text of DOC, the second column.
        QVERIFY2(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\" width=\"16.7109375\"")),
            qPrintable(sheet.left(600)));
    }

    // Rows of a filtered, re-ordered list: only what is listed, in its order;
    // an empty list gives the title row alone; an over-long text is cut and marked.
    void listsAsShown_data()
    {
        // Each filter is applied with the data set sorted SEQ DESC, and the expected list gives
        // the SEQ values in sheet order: QTD=42 matches only the integer case, SEQ 4; SEQ=999
        // matches nothing and leaves only the title row; SEQ<4 gives 3, 2, 1.
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("filtered") << QStringLiteral("QTD=42") << QStringList { QStringLiteral("4") };
        QTest::newRow("empty") << QStringLiteral("SEQ=999") << QStringList {};
        QTest::newRow("sorted") << QStringLiteral("SEQ<4")
                                << QStringList { QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1") };
    }
    void listsAsShown()
    {
        QFETCH(QString, filtro);
        QFETCH(QStringList, esperado);
        data::DataSet ds(*m_fx->connection);
        ds.setSql(QStringLiteral("SELECT SEQ, QTD, OBS FROM AMOSTRA"));
        ds.open();
        ds.setSort(QStringLiteral("SEQ DESC"));
        ds.setFilter(filtro);
        ds.setFiltered(true);
        const QString arquivo = m_fx->dir.filePath(QStringLiteral("lista.xlsx"));
        QFile::remove(arquivo);
        // One column, SEQ, with no title, so its title cell shows the field's name even when no
        // rows follow.
        exportacao::escreverPlanilha(arquivo, ds, { { QStringLiteral("SEQ"), {} } }, QStringLiteral("Lista"));
        const calc::Sheet lido = calc::read(arquivo);
        QStringList seqs;
        for (int r = 1; r < lido.size(); ++r)
            seqs << lido[r].value(0).value;
        QCOMPARE(lido.value(0).value(0).value, QStringLiteral("SEQ"));
        QCOMPARE(seqs, esperado);
    }

    void overLongTextIsCutAndMarked()
    {
        auto& con = *m_fx->connection;
        // 40000 characters, well above kMaxTexto; the exported cell must be kMaxTexto characters
        // long, end with kMarcaCorte and, apart from its last character, be a prefix of the
        // original.
        const QString longo = QString(40000, QLatin1Char('a'));
        con.execute(
            QStringLiteral("INSERT INTO AMOSTRA (SEQ, OBS) VALUES (100, :V)"), { { QStringLiteral("V"), longo } });
        data::DataSet ds(con);
        ds.setSql(QStringLiteral("SELECT OBS FROM AMOSTRA WHERE SEQ=100"));
        ds.open();
        const QString arquivo = m_fx->dir.filePath(QStringLiteral("longo.xlsx"));
        // With an empty column list the export still writes OBS, read back in the first column.
        exportacao::escreverPlanilha(arquivo, ds, {}, QStringLiteral("Longo"));
        const calc::Sheet lido = calc::read(arquivo);
        QCOMPARE(lido.size(), 2);
        const QString cel = lido[1].value(0).value;
        QCOMPARE(cel.size(), exportacao::kMaxTexto);
        QVERIFY(cel.endsWith(exportacao::kMarcaCorte));
        QVERIFY(longo.startsWith(cel.chopped(1)));
    }

    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("campo");
        // A path in a folder that does not exist and a column naming no field must both throw
        // ExportError and leave no file at the path.
        QTest::newRow("folder missing") << QStringLiteral("nao/existe/x.xlsx") << QStringLiteral("SEQ");
        QTest::newRow("unknown column") << QStringLiteral("coluna.xlsx") << QStringLiteral("NAO_HA");
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, campo);
        const QString caminho = m_fx->dir.filePath(arquivo);
        QVERIFY_THROWS_EXCEPTION(exportacao::ExportError,
            exportacao::escreverPlanilha(caminho, *m_ds, { { campo, {} } }, QStringLiteral("x")));
        QVERIFY(!QFile::exists(caminho));
    }

    void uniqueNames_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("plain") << QStringLiteral("LISTA DE CONTATOS - Tarvo Agenda Devo 3.5")
                               << QStringLiteral("LISTA DE CONTATOS - Tarvo Agenda Devo 3.5 2026-03-10 09h30m00");
        QTest::newRow("unsafe characters")
            << QStringLiteral("a/b:c*?\"<>|d") << QStringLiteral("a b c d 2026-03-10 09h30m00");
        QTest::newRow("empty") << QString() << QStringLiteral("Planilha 2026-03-10 09h30m00");
    }
    void uniqueNames()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, nome);
        QTemporaryDir pasta;
        // The first name is the title with each run of characters unfit for file names turned into
        // one space, an empty title becoming "Planilha", followed by a time stamp; once that file
        // exists, the next call adds " (2)".
        const QString primeiro = exportacao::arquivoUnico(titulo, pasta.path());
        QCOMPARE(primeiro, pasta.filePath(nome + QStringLiteral(".xlsx")));
        // Creates the file empty so that the first name is taken.
        QFile(primeiro).open(QIODevice::WriteOnly);
        QCOMPARE(exportacao::arquivoUnico(titulo, pasta.path()), pasta.filePath(nome + QStringLiteral(" (2).xlsx")));
    }

    void gridColumns()
    {
        data::GridModel grade(*m_ds);
        data::GridModel::Column seq;
        seq.field = QStringLiteral("SEQ");
        seq.title = QStringLiteral("COD");
        data::GridModel::Column doc;
        doc.field = QStringLiteral("DOC");
        grade.setColumns({ seq, doc });
        // colunasDaGrade keeps each grid column's field and title, so a column with no title gives
        // an empty titulo.
        const auto colunas = exportacao::colunasDaGrade(grade);
        QCOMPARE(colunas.size(), 2);
        QCOMPARE(colunas[0].campo, QStringLiteral("SEQ"));
        QCOMPARE(colunas[0].titulo, QStringLiteral("COD"));
        QCOMPARE(colunas[1].titulo, QString());
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
