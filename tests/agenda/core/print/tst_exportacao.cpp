#include "agenda/core/print/ExportacaoRelatorio.h"
#include "agenda/core/print/LayoutsRelatorio.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "report/DataSource.h"
#include "report/PageSet.h"
#include "report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TstExportacao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportacaoSubstituiArquivo();
    void exportacaoComErroNaoGrava();
    void dicaUmaVezPorExecucao();

private:
    // A list of numbers built with the shared layout pieces: one line per
    // row, the page footer and the summary with the count.
    std::shared_ptr<report::PageSet> paginas(int linhas);

    std::unique_ptr<platform::ScriptedServices> m_services;
    std::unique_ptr<QTemporaryDir> m_dir;
    report::TableDataSource m_linhas;
};

void TstExportacao::init()
{
    m_services = std::make_unique<platform::ScriptedServices>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstExportacao::cleanup()
{
    m_dir.reset();
    m_services.reset();
}

std::shared_ptr<report::PageSet> TstExportacao::paginas(int linhas)
{
    m_linhas = report::TableDataSource(QStringLiteral("LINHAS"), { QStringLiteral("N") });
    for (int i = 1; i <= linhas; ++i)
        m_linhas.addRow({ i });
    report::Report r;
    r.setDataSource(&m_linhas);
    print::campo(
        r.addBand(report::BandType::Detail, 8), QStringLiteral("LINHAS"), QStringLiteral("N"), { 0, 0, 40, 6 });
    print::sumario(r, QStringLiteral("Total:"));
    print::rodapePagina(r);
    return r.prepare();
}

void TstExportacao::exportacaoSubstituiArquivo()
{
    // A program folder with blanks in its path.
    const QString programa = m_dir->filePath(QStringLiteral("Meus Programas/Tarvo Agenda"));
    QVERIFY(QDir().mkpath(programa));
    platform::setProgramFolder(programa);

    QString erro;
    const auto longas = paginas(200);
    QVERIFY(longas->pageCount() > 1);
    QVERIFY2(print::salvarExportacao(*longas, &erro), qPrintable(erro));
    const QString arquivo = print::arquivoExportacao();
    QCOMPARE(arquivo, programa + QStringLiteral("/exportados/RelatorioExp.QRP"));
    const qint64 tamanhoLongo = QFileInfo(arquivo).size();

    // The next export replaces the file with the new pages.
    const auto curtas = paginas(3);
    QVERIFY2(print::salvarExportacao(*curtas, &erro), qPrintable(erro));
    QVERIFY(QFileInfo(arquivo).size() < tamanhoLongo);
    report::PageSet lido;
    QVERIFY2(lido.loadFromFile(arquivo), qPrintable(lido.errorString()));
    QCOMPARE(lido.pageCount(), 1);
    QCOMPARE(lido.page(1), curtas->page(1));
}

void TstExportacao::exportacaoComErroNaoGrava()
{
    platform::setProgramFolder(m_dir->path());
    // A folder where the file should be: the file cannot be written.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("exportados/RelatorioExp.QRP"))));
    QString erro;
    QVERIFY(!print::salvarExportacao(*paginas(3), &erro));
    QVERIFY2(erro.contains(QStringLiteral("RelatorioExp.QRP")), qPrintable(erro));
}

void TstExportacao::dicaUmaVezPorExecucao()
{
    // What an earlier run left in the store does not count in this one.
    m_services->settings.writeBool(QStringLiteral("DicaExportacaoMostrada"), true, QStringLiteral("impressao"));
    QVERIFY(!print::dicaExportacaoMostrada());
    print::marcarDicaExportacaoMostrada();
    QVERIFY(print::dicaExportacaoMostrada());
    // A store that fails still remembers the tip for this run.
    m_services->settings.failReads = true;
    QVERIFY(print::dicaExportacaoMostrada());
    m_services->settings.failReads = false;
    // The next run starts without it.
    print::iniciarExecucaoExportacao();
    QVERIFY(!print::dicaExportacaoMostrada());
    QCOMPARE(print::textoDicaExportacao().split(u'\r').size(), 4);
}

QTEST_MAIN(TstExportacao)
#include "tst_exportacao.moc"
