/*
 * Drives the print flow of agenda::Impressao through its real dialogs: the IMPRESSÃO choice dialog
 * and, for previews, the report preview window. A replaced modal runner shows each dialog, runs a
 * test's steps on it and closes it, so no modal loop waits, while m_previas counts the previews
 * opened. Printing goes to a PDF printer target or to a target with no printer. The scripted
 * services record the messages shown and the programs started for the tests to check. Each test
 * gets a fresh program folder with blanks in its path, a database, a shell stub for user 3, a new
 * export run and a 120-line report.
 */
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/print/ExportacaoRelatorio.h"
#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/print/ui/TForm_impressao.h"
#include "agenda/core/print/ui/TForm_impressao_pers.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/AgendaApp.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"
#include "report/DataSource.h"
#include "report/PageSet.h"
#include "report/Report.h"
#include "report/widgets/PreviewWidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "support/ShellStub.h"

#include <functional>
#include <memory>

namespace {

// The desk's stand-in, under the names these tests use.
class ShellDeTeste : public testkit::ShellStub
{
public:
    // Binds the aliases to the stub's current user and main window, so they refer to the stub's
    // own objects and are valid only while it lives.
    explicit ShellDeTeste(data::Connection& c)
        : testkit::ShellStub(c)
        , usuario(current)
        , janela(*main)
    {
    }
    agenda::CurrentUser& usuario;
    QWidget& janela;
};

// A printer target without any printer.
class SemImpressora : public platform::PrinterTarget
{
public:
    // With no default printer and a setup that always refuses, printing has nowhere to go; the
    // tests expect this to end in the no-printer message.
    std::unique_ptr<QPrinter> defaultPrinter() override { return nullptr; }
    bool setup(QPrinter&, QWidget*) override { return false; }
};

// The document name a print job had, as the PDF printer stored it.
QString tituloDoPdf(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { pdf });
    // Waits up to 30 seconds; if pdfinfo fails or prints no Title line, the result is empty.
    p.waitForFinished(30000);
    for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (linha.startsWith(QLatin1String("Title:")))
            return linha.mid(6).trimmed();
    return {};
}

} // namespace

class TstImpressaoUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void iniciaUmaVez_data();
    void iniciaUmaVez();
    void cancelar();
    void imprimirDireto();
    void imprimirSemImpressora();
    void previaAbre();
    void paginas();
    void zoom();
    void exportarAbreVisualizador();
    void exportarComErroMantemPrevia();
    // Last: it changes the application's language for the rest of the run.
    void dialogosDoQtEmPortugues();

private:
    // Runs Impressao on the test report; the dialog and the preview are
    // driven by the given steps instead of waiting in a modal loop.
    void imprimir(report::Report& r, std::function<void(agenda::TForm_impressao&)> noDialogo,
        std::function<void(agenda::TForm_impressao_pers&)> naPrevia);
    void relatorioDeLinhas(int linhas);
    QToolButton* botao(QWidget& w, const char* nome);

    std::unique_ptr<platform::ScriptedServices> m_services;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<data::Connection> m_con;
    std::unique_ptr<ShellDeTeste> m_shell;
    // Given to the report by address, so it is a member that lives as long as m_relatorio.
    report::TableDataSource m_linhas;
    std::unique_ptr<report::Report> m_relatorio;
    // Number of preview windows the modal runner has shown in the current test; reset in init.
    int m_previas = 0;
};

void TstImpressaoUi::init()
{
    m_services = std::make_unique<platform::ScriptedServices>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder has blanks in its path, as "Arquivos de Programas" does.
    const QString programa = m_dir->filePath(QStringLiteral("Arquivos de Programas/Tarvo"));
    QVERIFY(QDir().mkpath(programa));
    // Set before any export path is computed, so arquivoExportacao lies under this folder with its
    // blanks.
    platform::setProgramFolder(programa);
    data::Connection::Options o;
    o.createIfMissing = true;
    m_con = std::make_unique<data::Connection>(m_dir->path(), o);
    data::Schema::createTables(*m_con, data::Schema::Version::V35);
    m_shell = std::make_unique<ShellDeTeste>(*m_con);
    // The shell stub acts for logged-in user 3, named ZE.
    m_shell->usuario.code = 3;
    m_shell->usuario.name = QStringLiteral("ZE");
    // Starts a new export run, so in every test the export tip counts as not yet shown.
    print::iniciarExecucaoExportacao();
    m_previas = 0;
    // 120 rows make a report of several pages, and paginas needs at least three.
    relatorioDeLinhas(120);
}

void TstImpressaoUi::cleanup()
{
    // Drops the runner and the printer target, since both refer to objects of the test just
    // finished, such as a printer target on its stack.
    agenda::setModalRunner({});
    platform::PrinterTarget::setInstance(nullptr);
    // The report and the shell go before the connection and the folder they were built on.
    m_relatorio.reset();
    m_shell.reset();
    m_con.reset();
    m_dir.reset();
    m_services.reset();
    // No test may leave a wait cursor behind; cancelar sets one and counts on the dialog to
    // restore it.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstImpressaoUi::relatorioDeLinhas(int linhas)
{
    m_linhas = report::TableDataSource(QStringLiteral("LINHAS"), { QStringLiteral("N") });
    for (int i = 1; i <= linhas; ++i)
        m_linhas.addRow({ i });
    m_relatorio = std::make_unique<report::Report>();
    // The PDF's Title field must show this title after printing, whether from the dialog or from
    // the preview.
    m_relatorio->setTitle(QStringLiteral("Linhas - Tarvo Agenda 3.5"));
    m_relatorio->setDataSource(&m_linhas);
    m_relatorio->addBand(report::BandType::Detail, 8)
        ->addDataText(QStringLiteral("LINHAS"), QStringLiteral("N"), { 0, 0, 40, 6 });
}

QToolButton* TstImpressaoUi::botao(QWidget& w, const char* nome)
{
    auto* b = w.findChild<QToolButton*>(QLatin1String(nome));
    // A missing button is reported by its name, and null is returned.
    if (!b)
        qWarning("no button %s", nome);
    return b;
}

void TstImpressaoUi::imprimir(report::Report& r, std::function<void(agenda::TForm_impressao&)> noDialogo,
    std::function<void(agenda::TForm_impressao_pers&)> naPrevia)
{
    // Stands in for the modal loop of every dialog Impressao opens: show it, wait until it is on
    // screen, run the matching steps, then close it before control goes back to the code that
    // asked for the modal run.
    agenda::setModalRunner([&](QDialog& d) {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (auto* dialogo = qobject_cast<agenda::TForm_impressao*>(&d)) {
            // The choice dialog is also made active so that key clicks such as F3 reach it.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            noDialogo(*dialogo);
        } else if (auto* previa = qobject_cast<agenda::TForm_impressao_pers*>(&d)) {
            // Counted whether or not the test gives any preview steps.
            ++m_previas;
            if (naPrevia)
                naPrevia(*previa);
        }
        d.close();
    });
    // The third argument is the subtitle the preview shows under its title.
    agenda::Impressao(*m_shell, r, QStringLiteral("Relatório de Testes"));
}

void TstImpressaoUi::iniciaUmaVez_data()
{
    QTest::addColumn<QStringList>("passos");
    // In every row the report is started more than once in different ways, and it must start once
    // and open exactly one preview.
    QTest::newRow("F3 duas vezes") << QStringList { "F3", "F3" };
    QTest::newRow("F3 e o botao") << QStringList { "F3", "botao" };
    QTest::newRow("botao e F3") << QStringList { "botao", "F3" };
    // F3 is pressed on the radio button rather than on the dialog, and must still start the
    // report.
    QTest::newRow("F3 sobre a escolha") << QStringList { "F3 radio" };
    // The second start comes from inside the preview, with the dialog still open behind it.
    QTest::newRow("F3 de novo durante a previa") << QStringList { "F3", "F3 na previa" };
}

void TstImpressaoUi::iniciaUmaVez()
{
    QFETCH(QStringList, passos);
    // Starts as true so the check after the run proves iniciado() was false when the dialog
    // opened.
    bool iniciadoAntes = true;
    agenda::TForm_impressao* dialogo = nullptr;
    imprimir(
        *m_relatorio,
        [&](agenda::TForm_impressao& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("IMPRESSÃO"));
            dialogo = &d;
            iniciadoAntes = d.iniciado();
            for (const QString& passo : passos) {
                // This step runs in the preview handler instead, once the preview is up.
                if (passo == QLatin1String("F3 na previa"))
                    continue;
                if (passo == QLatin1String("botao"))
                    d.findChild<QPushButton*>(QStringLiteral("btnIniciar"))->click();
                else if (passo == QLatin1String("F3 radio"))
                    QTest::keyClick(d.findChild<QRadioButton*>(QStringLiteral("RB_imprimir")), Qt::Key_F3);
                else
                    QTest::keyClick(&d, Qt::Key_F3);
            }
            // However the start was triggered, the dialog must report itself started before it
            // closes.
            QVERIFY(d.iniciado());
        },
        [&](agenda::TForm_impressao_pers&) {
            // The dialog is still up behind the preview: F3 there must not run the report again.
            if (passos.contains(QStringLiteral("F3 na previa")))
                dialogo->btnIniciarClick();
        });
    QVERIFY(!iniciadoAntes);
    // Exactly one preview, so the repeated starts did not run the report again.
    QCOMPARE(m_previas, 1);
}

void TstImpressaoUi::cancelar()
{
    int resultado = -1;
    imprimir(*m_relatorio,
        [&](agenda::TForm_impressao& d) {
            // A wait cursor is set before cancelling, and cleanup checks that it has been
            // restored.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            d.findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
            // Cancel rejects the dialog, hides it and leaves it with no report.
            resultado = d.result();
            QCOMPARE(d.relatorio(), nullptr);
            QVERIFY(!d.isVisible());
        },
        {});
    QCOMPARE(resultado, int(QDialog::Rejected));
    // Cancelling opens no preview.
    QCOMPARE(m_previas, 0);
}

void TstImpressaoUi::imprimirDireto()
{
    const QString pdf = m_dir->filePath(QStringLiteral("direto.pdf"));
    // The printer target writes to this PDF file.
    platform::PdfPrinterTarget alvo(pdf);
    platform::PrinterTarget::setInstance(&alvo);
    imprimir(*m_relatorio,
        [&](agenda::TForm_impressao& d) {
            // With RB_imprimir chosen, F3 prints directly and opens no preview.
            d.findChild<QRadioButton*>(QStringLiteral("RB_imprimir"))->setChecked(true);
            QTest::keyClick(&d, Qt::Key_F3);
        },
        {});
    QCOMPARE(m_previas, 0);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QVERIFY(m_services->messages.messages.empty());
    // The title check runs only where pdfinfo is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QCOMPARE(tituloDoPdf(pdf), QStringLiteral("Linhas - Tarvo Agenda 3.5"));
}

void TstImpressaoUi::imprimirSemImpressora()
{
    SemImpressora alvo;
    platform::PrinterTarget::setInstance(&alvo);
    // Directly from the dialog, and from the preview's print button.
    imprimir(*m_relatorio,
        [&](agenda::TForm_impressao& d) {
            d.findChild<QRadioButton*>(QStringLiteral("RB_imprimir"))->setChecked(true);
            QTest::keyClick(&d, Qt::Key_F3);
        },
        {});
    // The no-printer text is expected as the message service converts it for display.
    QCOMPARE(
        m_services->messages.lastText(), platform::MessageService::toDisplay(platform::PrinterTarget::noPrinterText()));
    m_services->messages.clear();
    // Second run: the default choice previews, and the preview's print button meets the same
    // missing printer.
    imprimir(
        *m_relatorio, [&](agenda::TForm_impressao& d) { QTest::keyClick(&d, Qt::Key_F3); },
        [&](agenda::TForm_impressao_pers& p) {
            botao(p, "btnImprimir")->click();
            // The preview stays open after the failed print.
            QVERIFY(p.isVisible());
        });
    QCOMPARE(
        m_services->messages.lastText(), platform::MessageService::toDisplay(platform::PrinterTarget::noPrinterText()));
}

void TstImpressaoUi::previaAbre()
{
    // The preview prints on the current printer without a dialog.
    const QString pdf = m_dir->filePath(QStringLiteral("previa.pdf"));
    platform::PdfPrinterTarget alvo(pdf);
    platform::PrinterTarget::setInstance(&alvo);
    imprimir(
        *m_relatorio, [&](agenda::TForm_impressao& d) { QTest::keyClick(&d, Qt::Key_F3); },
        [&](agenda::TForm_impressao_pers& p) {
            // The preview has a fixed title, opens maximized and shows the subtitle given to
            // Impressao.
            QCOMPARE(p.windowTitle(), QStringLiteral("TARVO AGENDA 3.5 - Relatórios"));
            QVERIFY(p.windowState() & Qt::WindowMaximized);
            QCOMPARE(p.lbl_Titulo()->text(), agenda::TForm_impressao_pers::titulo());
            QCOMPARE(p.Lbl_SubTitulo()->text(), QStringLiteral("Relatório de Testes"));
            // Opens at 155 percent with slider and label matching; this first label has a blank
            // before the percent sign, unlike those set by the zoom controls below.
            QCOMPARE(p.QRPreview1()->zoom(), 155);
            QCOMPARE(p.findChild<QSlider*>(QStringLiteral("TrackBar1"))->value(), 155);
            QCOMPARE(p.findChild<QLabel*>(QStringLiteral("T_Zoom"))->text(), QStringLiteral("155 %"));
            QCOMPARE(botao(p, "btnExportar")->toolTip(), QStringLiteral("Exporte em PDF, BMP, JPG e outros..."));
            QCOMPARE(botao(p, "btnSair")->text(), QStringLiteral("&Fechar"));
            // Printing from the preview goes to the current PDF target with no setup dialog and
            // leaves the preview open.
            botao(p, "btnImprimir")->click();
            QVERIFY(p.isVisible());
        });
    QCOMPARE(m_previas, 1);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QVERIFY(m_services->messages.messages.empty());
    // The job is named after the report, from the preview too.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QCOMPARE(tituloDoPdf(pdf), QStringLiteral("Linhas - Tarvo Agenda 3.5"));
}

void TstImpressaoUi::paginas()
{
    imprimir(
        *m_relatorio, [&](agenda::TForm_impressao& d) { QTest::keyClick(&d, Qt::Key_F3); },
        [&](agenda::TForm_impressao_pers& p) {
            // 120 rows give at least three pages, and n is the actual count.
            const int n = p.QRPreview1()->pageCount();
            QVERIFY(n >= 3);
            auto* indicador = p.findChild<QLabel*>(QStringLiteral("txtPagina"));
            // Indicator format is page, slash, total: with five pages, "2 / 5".
            auto total = [n](int pagina) { return QStringLiteral("%1 / %2").arg(pagina).arg(n); };
            QCOMPARE(indicador->text(), total(1));
            // Each step pairs a button with the page it must land on: Anterior on page 1 stays at
            // 1, and Proxima on the last page stays at n.
            const struct
            {
                const char* botao;
                int pagina;
            } passos[] = {
                { "btnAnterior", 1 },
                { "btnProxima", 2 },
                { "btnProxima", 3 },
                { "btnUltima", n },
                { "btnProxima", n },
                { "btnAnterior", n - 1 },
                { "btnPrimeira", 1 },
            };
            for (const auto& passo : passos) {
                botao(p, passo.botao)->click();
                QCOMPARE(p.QRPreview1()->pageNumber(), passo.pagina);
                QCOMPARE(indicador->text(), total(passo.pagina));
            }
            // Fechar closes the preview.
            botao(p, "btnSair")->click();
            QVERIFY(!p.isVisible());
        });
    QCOMPARE(m_previas, 1);
}

void TstImpressaoUi::zoom()
{
    imprimir(
        *m_relatorio, [&](agenda::TForm_impressao& d) { QTest::keyClick(&d, Qt::Key_F3); },
        [&](agenda::TForm_impressao_pers& p) {
            auto* slider = p.findChild<QSlider*>(QStringLiteral("TrackBar1"));
            auto* texto = p.findChild<QLabel*>(QStringLiteral("T_Zoom"));
            report::PreviewWidget* previa = p.QRPreview1();

            // The 100 button sets preview, slider and label together.
            botao(p, "btnZoom100")->click();
            QCOMPARE(previa->zoom(), 100);
            QCOMPARE(slider->value(), 100);
            QCOMPARE(texto->text(), QStringLiteral("100%"));

            // Moving the slider sets the preview zoom.
            slider->setValue(80);
            QCOMPARE(previa->zoom(), 80);
            QCOMPARE(texto->text(), QStringLiteral("80%"));
            // Below 2 the control keeps its zoom; the text follows the slider.
            slider->setValue(1);
            // With the slider at 1, the preview stays at 80 while the label shows 1%.
            QCOMPARE(previa->zoom(), 80);
            QCOMPARE(texto->text(), QStringLiteral("1%"));

            // Fitting on a small window: the slider takes the zoom as it is.
            p.showNormal();
            p.resize(500, 500);
            QApplication::processEvents();
            // Page fit on a 500 by 500 window must give a zoom from 3 to 99, copied unchanged to
            // the slider and the label.
            botao(p, "btnZoomPage")->click();
            const int pagina = previa->zoom();
            QVERIFY(pagina > 2 && pagina < 100);
            QCOMPARE(slider->value(), pagina);
            QCOMPARE(texto->text(), QString::number(pagina) + u'%');

            // Fitting the width of a wide window goes past 200: the slider brings it back.
            p.resize(2600, 700);
            QApplication::processEvents();
            botao(p, "btnZoomFit")->click();
            // Preview, slider and label all end at 200 after the width fit.
            QCOMPARE(slider->value(), 200);
            QCOMPARE(previa->zoom(), 200);
            QCOMPARE(texto->text(), QStringLiteral("200%"));
        });
    QCOMPARE(m_previas, 1);
}

void TstImpressaoUi::exportarAbreVisualizador()
{
    const QString arquivo = print::arquivoExportacao();
    // The export file lies under the program folder set in init, blanks included.
    QVERIFY(arquivo.contains(QStringLiteral("Arquivos de Programas")));
    // Two exports in one run: the first with a failing viewer start, the second with a working
    // one.
    for (int vez = 1; vez <= 2; ++vez) {
        m_services->messages.clear();
        // The first start fails as when the viewer is missing: nothing is said.
        m_services->shell.startResult = vez != 1;
        imprimir(
            *m_relatorio, [&](agenda::TForm_impressao& d) { QTest::keyClick(&d, Qt::Key_F3); },
            [&](agenda::TForm_impressao_pers& p) {
                botao(p, "btnExportar")->click();
                // Export closes the preview even when the viewer cannot be started.
                QVERIFY(!p.isVisible());
            });
        // Each round records one more start, failed or not.
        QCOMPARE(int(m_services->shell.started.size()), vez);
        const auto& inicio = m_services->shell.started.back();
        QCOMPARE(inicio.program, print::programaVisualizador());
        // The viewer's single argument is the export path with native separators.
        QCOMPARE(inicio.arguments, QStringList { QDir::toNativeSeparators(arquivo) });
        report::PageSet lido;
        QVERIFY2(lido.loadFromFile(arquivo), qPrintable(lido.errorString()));
        // The file holds the pages of the report just exported: 120 rows in the first round, 10 in
        // the second.
        QCOMPARE(lido.pageCount(), m_relatorio->pageCount());
        // The tip comes with the first export of the run only.
        if (vez == 1) {
            // In the first round the tip is the only message, so the failed viewer start adds
            // none.
            QCOMPARE(int(m_services->messages.messages.size()), 1);
            QCOMPARE(m_services->messages.messages.front().text,
                platform::MessageService::toDisplay(print::textoDicaExportacao()));
        } else {
            QVERIFY(m_services->messages.messages.empty());
        }
        relatorioDeLinhas(10); // the second export replaces the file with other pages
    }
}

void TstImpressaoUi::exportarComErroMantemPrevia()
{
    // Something that is not a file stands where the export goes.
    QVERIFY(QDir().mkpath(print::arquivoExportacao()));
    imprimir(
        *m_relatorio, [&](agenda::TForm_impressao& d) { QTest::keyClick(&d, Qt::Key_F3); },
        [&](agenda::TForm_impressao_pers& p) {
            botao(p, "btnExportar")->click();
            // A failed export keeps the preview open and restores the cursor.
            QVERIFY(p.isVisible());
            QCOMPARE(QApplication::overrideCursor(), nullptr);
        });
    // No viewer is started, and a single error message names the file.
    QVERIFY(m_services->shell.started.empty());
    QCOMPARE(int(m_services->messages.messages.size()), 1);
    QCOMPARE(m_services->messages.messages.front().icon, platform::MsgIcon::Error);
    QVERIFY(m_services->messages.lastText().contains(QStringLiteral("RelatorioExp.QRP")));
}

void TstImpressaoUi::dialogosDoQtEmPortugues()
{
    // installQtTranslations returns false without the Qt Portuguese translations, and the failure
    // text names the package they come from.
    QVERIFY2(agenda::installQtTranslations(*QCoreApplication::instance()), "qt6-translations-l10n is needed");
    QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    // Once the translations are installed, the standard buttons read Cancelar and Salvar.
    QCOMPARE(botoes.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    QCOMPARE(botoes.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
}

QTEST_MAIN(TstImpressaoUi)
#include "tst_impressao_ui.moc"
