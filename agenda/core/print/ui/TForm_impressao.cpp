/*
 * Asks whether to preview or print a prepared report, and runs it once. Impressao sets the report
 * with setRelatorio and runs the dialog modally. btnIniciarClick, reached through the button or
 * F3, either sends the generated pages to a TForm_impressao_pers preview or prints to the default
 * printer, then accepts. Cancel clears the report pointer and rejects.
 */
#include "TForm_impressao.h"

#include "TForm_impressao_pers.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"

#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"
#include "report/Report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace agenda {

TForm_impressao::TForm_impressao(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_impressao"));
    setWindowTitle(caption());

    auto* layout = new QVBoxLayout(this);
    auto* texto = new QLabel(QStringLiteral("Impressão Preparada! Escolha como deseja:"), this);
    texto->setObjectName(QStringLiteral("Label1"));
    QFont f = texto->font();
    f.setBold(true);
    texto->setFont(f);
    layout->addWidget(texto);

    m_visualizar = new QRadioButton(QStringLiteral("Visualizar em Tela"), this);
    m_visualizar->setObjectName(QStringLiteral("RB_visualizar"));
    // Preview is checked from the start, so pressing Enter on the default button previews.
    m_visualizar->setChecked(true);
    m_imprimir = new QRadioButton(QStringLiteral("Imprimir direto"), this);
    m_imprimir->setObjectName(QStringLiteral("RB_imprimir"));
    layout->addWidget(m_visualizar);
    layout->addWidget(m_imprimir);

    auto* botoes = new QHBoxLayout;
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* iniciar = new QPushButton(QStringLiteral("INICIAR (F3)"), this);
    iniciar->setObjectName(QStringLiteral("btnIniciar"));
    iniciar->setDefault(true);
    botoes->addWidget(cancelar);
    botoes->addStretch(1);
    botoes->addWidget(iniciar);
    layout->addLayout(botoes);

    connect(iniciar, &QPushButton::clicked, this, &TForm_impressao::btnIniciarClick);
    connect(cancelar, &QPushButton::clicked, this, &TForm_impressao::btnCancelarClick);
    // F3 anywhere in the dialog starts, whichever control has the focus.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setContext(Qt::WindowShortcut);
    connect(f3, &QShortcut::activated, this, &TForm_impressao::btnIniciarClick);
}

TForm_impressao::~TForm_impressao() = default;

void TForm_impressao::setRelatorio(report::Report* relatorio, const QString& subtitulo)
{
    m_relatorio = relatorio;
    m_subtitulo = subtitulo;
}

void TForm_impressao::btnIniciarClick()
{
    // A second F3 while the report runs, or after it, must not run it again.
    if (m_iniciado)
        return;
    // The flag is set before the run, so an F3 that reaches this method while the preview's modal
    // loop is active returns at once.
    m_iniciado = true;
    if (m_relatorio) {
        // The preview window is parented to the dialog's parent and lives only for this call. It
        // is built before the run so the handler can show the pages in it.
        TForm_impressao_pers pers(parentWidget());
        pers.lbl_Titulo()->setText(TForm_impressao_pers::titulo());
        pers.setNomeDoTrabalho(m_relatorio->title());
        pers.Lbl_SubTitulo()->setText(m_subtitulo);
        if (m_visualizar->isChecked()) {
            // preview() hands the produced page set to this handler, which shows it modally. The
            // handler is reset right after, so the report keeps no reference to the local pers.
            m_relatorio->setPreviewHandler(
                [&pers](std::shared_ptr<report::PageSet> paginas) { pers.mostrar(std::move(paginas)); });
            m_relatorio->preview();
            m_relatorio->setPreviewHandler({});
            cursorNormal();
        } else {
            imprimirDireto();
        }
    }
    // accept runs even when no report was set, and after a print that found no printer.
    accept();
}

void TForm_impressao::imprimirDireto()
{
    std::unique_ptr<QPrinter> printer = platform::PrinterTarget::instance().defaultPrinter();
    // With no default printer the user gets a warning and nothing prints. The caller still accepts
    // afterwards.
    if (!printer) {
        cursorNormal();
        platform::messages().warning(platform::PrinterTarget::noPrinterText());
        return;
    }
    // The print queue shows the job under the report's title.
    printer->setDocName(m_relatorio->title());
    // espera lives to the end of the method, so it covers the whole print call.
    BusyCursor espera;
    m_relatorio->print(*printer);
}

void TForm_impressao::btnCancelarClick()
{
    cursorNormal();
    // After a cancel, relatorio() returns null.
    m_relatorio = nullptr;
    reject();
}

} // namespace agenda
