/*
 * Checks exportarPlanilha, which writes the rows of an open data set into an .xlsx workbook, shows
 * a progress window while it works and asks the shell to open the result. A 600-contact data set
 * is built once in initTestCase and shared by the tests, while init clears the scripted messages
 * before each one. An application-wide event filter records the progress window and its bar during
 * a successful export. The failure cases check the message shown and that no workbook is opened or
 * left behind. The last test deletes the documents folder, so it relies on QTest running slots in
 * declaration order.
 */
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>

using namespace agenda;

namespace {

// Watches the progress window while an export runs.
class Observador : public QObject
{
public:
    // Set once a widget named TForm_exportando is shown.
    bool janelaVista = false;
    // Paint events of the bar; more than one shows it was repainted during the export.
    int pinturas = 0;
    // Largest maximum the bar had, expected to equal the row count.
    int maiorMaximo = 0;
    int ultimoValor = 0;

protected:
    // Matches widgets by object name and always returns false, so every event still reaches its
    // widget. The cast assumes the object named ProgressBar1 is a QProgressBar.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("TForm_exportando"))
            janelaVista = true;
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("ProgressBar1")) {
            auto* barra = static_cast<QProgressBar*>(o);
            ++pinturas;
            maiorMaximo = std::max(maiorMaximo, barra->maximum());
            ultimoValor = barra->value();
        }
        return false;
    }
};

} // namespace

class TestExportUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    std::unique_ptr<data::DataSet> m_ds;
    QString m_docs;

    // Lists only .xlsx files, used as a before-and-after snapshot of a folder.
    QStringList arquivosEm(const QString& pasta) const
    {
        return QDir(pasta).entryList({ QStringLiteral("*.xlsx") }, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<testkit::AgendaFixture>();
        m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
        m_docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(m_docs));
        // The 600 inserts run in one transaction committed at the end.
        data::Transaction t(*m_fx->connection);
        for (int i = 0; i < 600; ++i) {
            m_fx->connection->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, FONE1, COD_USU) VALUES (:N, :F, 1)"),
                { { QStringLiteral("N"), QStringLiteral("CONTATO %1").arg(i) },
                    { QStringLiteral("F"), QStringLiteral("011 %1").arg(i) } });
        }
        t.commit();
        // This data set is opened once and reused by the first and last tests.
        m_ds = std::make_unique<data::DataSet>(*m_fx->connection);
        m_ds->setSql(QStringLiteral("SELECT * FROM FONES"));
        m_ds->open();
    }

    void init() { m_fx->services.messages.clear(); }

    void exportsIntoDocumentsAndOpens()
    {
        Observador obs;
        qApp->installEventFilter(&obs);
        m_desk->main->show();
        // Each pair maps a field to the title of its column in the sheet.
        const bool ok = exportarPlanilha(*m_desk, *m_ds, QStringLiteral("LISTA DE CONTATOS - Tarvo Agenda Devo 3.5"),
            { { QStringLiteral("NOMEAG"), QStringLiteral("NOME") },
                { QStringLiteral("FONE1"), QStringLiteral(" FONE 1") } });
        // Removed right after the call, so only the events of this export are counted.
        qApp->removeEventFilter(&obs);
        QVERIFY(ok);
        QVERIFY(m_fx->services.messages.messages.empty());
        QCOMPARE(m_desk->opened.size(), 1);
        const QString arquivo = m_desk->opened.constLast();
        QCOMPARE(QFileInfo(arquivo).absolutePath(), QDir(m_docs).absolutePath());
        QVERIFY(arquivo.endsWith(QStringLiteral(".xlsx")));
        // A lower bound on size showing the workbook holds rows, not only an empty file.
        QVERIFY(QFileInfo(arquivo).size() > 1000);
        QCOMPARE(m_fx->services.shell.opened, QStringList { arquivo });
        // The progress window was up and its bar repainted as the rows went by.
        QVERIFY(obs.janelaVista);
        QVERIFY(obs.pinturas >= 2);
        // The bar's maximum is the 600 rows of the data set.
        QCOMPARE(obs.maiorMaximo, 600);
        QVERIFY(obs.ultimoValor > 0);
        // The progress dialog no longer exists once the export has returned.
        QVERIFY(!m_desk->main->findChild<QDialog*>(QStringLiteral("TForm_exportando")));
    }

    // Two failures: a data set that was never opened, and an open one asked for a field it lacks.
    // Each row carries the start of the message expected.
    void failuresAreShownAndNothingOpens_data()
    {
        QTest::addColumn<bool>("fechado");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("data set closed") << true << QStringLiteral("NOMEAG")
                                         << QStringLiteral(
                                                "Falha. Não houve comunicação com a Tabela de Dados para Exportação");
        QTest::newRow("column missing") << false << QStringLiteral("NAO_HA")
                                        << QStringLiteral("Falha na exportação para a planilha.");
    }
    void failuresAreShownAndNothingOpens()
    {
        QFETCH(bool, fechado);
        QFETCH(QString, campo);
        QFETCH(QString, mensagem);
        // Files and open requests are recorded first, so the test can show the failed export added
        // neither.
        const QStringList antes = arquivosEm(m_docs);
        const qsizetype abertos = m_desk->opened.size();
        data::DataSet ds(*m_fx->connection);
        ds.setSql(QStringLiteral("SELECT * FROM FONES"));
        if (!fechado)
            ds.open();
        // The column's title is left empty; only the field name matters for these failures.
        QVERIFY(!exportarPlanilha(*m_desk, ds, QStringLiteral("x"), { { campo, {} } }));
        QCOMPARE(m_desk->opened.size(), abertos);
        QVERIFY(m_fx->services.messages.lastText().startsWith(mensagem));
        QCOMPARE(arquivosEm(m_docs), antes);
    }

    void withoutDocumentsFolderUsesTemporaryFolder()
    {
        // With the documents folder gone, the workbook is expected in the system temporary folder.
        // The test deletes it itself, as this class has no cleanup that removes exported files.
        QVERIFY(QDir(m_docs).removeRecursively());
        QVERIFY(exportarPlanilha(*m_desk, *m_ds, QStringLiteral("Sem Documentos")));
        const QString arquivo = m_desk->opened.constLast();
        QCOMPARE(QFileInfo(arquivo).absolutePath(), QDir(QDir::tempPath()).absolutePath());
        QVERIFY(QFile::remove(arquivo));
    }
};

QTEST_MAIN(TestExportUi)
#include "tst_export_ui.moc"
