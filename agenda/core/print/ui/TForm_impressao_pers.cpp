/*
 * A maximisable preview of a generated page set, with paging, zoom, printing, printer setup and
 * export. mostrar hands the pages to the PreviewWidget and runs the window modally. The page label
 * follows the widget through atualizarPagina, and the slider and zoom label follow it through
 * TrackBar1Change and zoomParaSlider. The printer is taken from the default once and kept for
 * later prints and setup. Export saves the pages to the fixed export file, closes the window,
 * shows the tip once per run, and starts the viewer.
 */
#include "TForm_impressao_pers.h"

#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"

#include "agenda/core/print/ExportacaoRelatorio.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"
#include "report/PageSet.h"
#include "report/widgets/PreviewWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace agenda {

TForm_impressao_pers::TForm_impressao_pers(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm_impressao_pers"));
    setWindowTitle(caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* barra = new QHBoxLayout;
    layout->addLayout(barra);

    auto* imprimir
        = ferramenta(this, QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir"), QStringLiteral("Imprimir"));
    barra->addWidget(imprimir);
    auto* setup
        = ferramenta(this, QStringLiteral("btnSetup"), QStringLiteral("Configurar"), QStringLiteral("Configurar"));
    barra->addWidget(setup);
    barra->addSpacing(8);
    auto* primeira
        = ferramenta(this, QStringLiteral("btnPrimeira"), QStringLiteral("|◀"), QStringLiteral("Primeira Página"));
    barra->addWidget(primeira);
    auto* anterior
        = ferramenta(this, QStringLiteral("btnAnterior"), QStringLiteral("◀"), QStringLiteral("Página Anterior"));
    barra->addWidget(anterior);
    // The label shows "0 / 0" until a page set arrives and atualizarPagina runs.
    m_pagina = new QLabel(QStringLiteral("0 / 0"), this);
    m_pagina->setObjectName(QStringLiteral("txtPagina"));
    m_pagina->setMinimumWidth(60);
    m_pagina->setAlignment(Qt::AlignCenter);
    barra->addWidget(m_pagina);
    auto* proxima
        = ferramenta(this, QStringLiteral("btnProxima"), QStringLiteral("▶"), QStringLiteral("Próxima Página"));
    barra->addWidget(proxima);
    auto* ultima = ferramenta(this, QStringLiteral("btnUltima"), QStringLiteral("▶|"), QStringLiteral("Última Página"));
    barra->addWidget(ultima);
    barra->addStretch(1);
    auto* exportar = ferramenta(this, QStringLiteral("btnExportar"), QStringLiteral("Exportar"),
        QStringLiteral("Exporte em PDF, BMP, JPG e outros..."));
    barra->addWidget(exportar);
    auto* sair = ferramenta(this, QStringLiteral("btnSair"), QStringLiteral("&Fechar"), QStringLiteral("Sair"));
    barra->addWidget(sair);

    // The title line, with the zoom controls at its right.
    auto* linhaTitulo = new QHBoxLayout;
    layout->addLayout(linhaTitulo);
    m_titulo = new QLabel(titulo(), this);
    m_titulo->setObjectName(QStringLiteral("lbl_Titulo"));
    QFont f = m_titulo->font();
    f.setPointSize(13);
    f.setBold(true);
    m_titulo->setFont(f);
    linhaTitulo->addWidget(m_titulo);
    linhaTitulo->addStretch(1);
    auto* zoom100 = ferramenta(this, QStringLiteral("btnZoom100"), QStringLiteral("100%"), QStringLiteral("Zoom 100%"));
    linhaTitulo->addWidget(zoom100);
    auto* zoomPage
        = ferramenta(this, QStringLiteral("btnZoomPage"), QStringLiteral("Página"), QStringLiteral("Página inteira"));
    linhaTitulo->addWidget(zoomPage);
    auto* zoomFit = ferramenta(
        this, QStringLiteral("btnZoomFit"), QStringLiteral("Largura"), QStringLiteral("Largura da página"));
    linhaTitulo->addWidget(zoomFit);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("TrackBar1"));
    m_slider->setToolTip(QStringLiteral("zoom"));
    // The slider starts at 0 and gets its working value in the first showEvent, from zoomInicial.
    m_slider->setRange(0, 200);
    m_slider->setValue(0);
    m_slider->setMinimumWidth(120);
    m_slider->setMaximumWidth(220);
    linhaTitulo->addWidget(m_slider);
    m_zoom = new QLabel(this);
    m_zoom->setObjectName(QStringLiteral("T_Zoom"));
    m_zoom->setToolTip(QStringLiteral("Zoom Atual"));
    // The label is sized for "2000 %", so changing zoom text does not make the title line shift.
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance(QStringLiteral("2000 %")) + 4);
    linhaTitulo->addWidget(m_zoom);
    m_subtitulo = new QLabel(this);
    m_subtitulo->setObjectName(QStringLiteral("Lbl_SubTitulo"));
    // f is still the bold title font, so the subtitle is bold at 10 pt.
    f.setPointSize(10);
    m_subtitulo->setFont(f);
    layout->addWidget(m_subtitulo);

    m_preview = new report::PreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("QRPreview1"));
    layout->addWidget(m_preview, 1);

    connect(imprimir, &QToolButton::clicked, this, &TForm_impressao_pers::btnImprimirClick);
    connect(setup, &QToolButton::clicked, this, &TForm_impressao_pers::btnSetupClick);
    connect(primeira, &QToolButton::clicked, this, &TForm_impressao_pers::btnPrimeiraClick);
    connect(anterior, &QToolButton::clicked, this, &TForm_impressao_pers::btnAnteriorClick);
    connect(proxima, &QToolButton::clicked, this, &TForm_impressao_pers::btnProximaClick);
    connect(ultima, &QToolButton::clicked, this, &TForm_impressao_pers::btnUltimaClick);
    connect(zoom100, &QToolButton::clicked, this, &TForm_impressao_pers::btnZoom100Click);
    connect(zoomPage, &QToolButton::clicked, this, &TForm_impressao_pers::btnZoomPageClick);
    connect(zoomFit, &QToolButton::clicked, this, &TForm_impressao_pers::btnZoomFitClick);
    connect(exportar, &QToolButton::clicked, this, &TForm_impressao_pers::btnExportarClick);
    connect(sair, &QToolButton::clicked, this, &QDialog::close);
    connect(m_slider, &QSlider::valueChanged, this, &TForm_impressao_pers::TrackBar1Change);
    // The count in the page label refreshes as the widget reports new pages, not only on button
    // clicks.
    connect(m_preview, &report::PreviewWidget::pageAvailable, this, [this] { atualizarPagina(); });
}

TForm_impressao_pers::~TForm_impressao_pers() = default;

void TForm_impressao_pers::mostrar(std::shared_ptr<report::PageSet> paginas)
{
    m_preview->setPageSet(std::move(paginas));
    atualizarPagina();
    // The maximised state is set before runModal, so the window opens maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
    runModal(*this);
    // The cursor is restored after the modal loop ends, however the window was closed.
    cursorNormal();
}

void TForm_impressao_pers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sets the zoom, so a later show keeps the user's zoom.
    if (!m_primeiraExibicao)
        return;
    m_primeiraExibicao = false;
    // Fit first so that a later resize has a sensible layout, then the
    // slider brings the page to the zoom the window opens with.
    m_preview->zoomToWidth();
    m_slider->setValue(zoomInicial);
    // setValue emits valueChanged only when zoomInicial differs from the current value, and only
    // then does TrackBar1Change run. The label is written here as well for the case where no
    // signal fires.
    m_zoom->setText(QString::number(m_slider->value()) + QStringLiteral(" %"));
}

void TForm_impressao_pers::closeEvent(QCloseEvent* event)
{
    // Every way out (Fechar, the window's close button, an export) passes through here, so the
    // cursor is never left busy.
    cursorNormal();
    QDialog::closeEvent(event);
}

void TForm_impressao_pers::TrackBar1Change(int valor)
{
    m_preview->setZoom(valor); // the control refuses values below 2
    m_zoom->setText(QString::number(valor) + QLatin1Char('%'));
}

void TForm_impressao_pers::zoomParaSlider()
{
    // The slider holds 0..200: a larger zoom comes back to 200 through it.
    m_slider->setValue(qBound(0, m_preview->zoom(), 200));
    m_zoom->setText(QString::number(m_slider->value()) + QLatin1Char('%'));
}

void TForm_impressao_pers::btnZoom100Click()
{
    m_preview->setZoom(100);
    zoomParaSlider();
}

void TForm_impressao_pers::btnZoomPageClick()
{
    m_preview->zoomToFit();
    zoomParaSlider();
}

void TForm_impressao_pers::btnZoomFitClick()
{
    m_preview->zoomToWidth();
    zoomParaSlider();
}

void TForm_impressao_pers::irParaPagina(int pagina)
{
    // The page buttons compute from the current page: on page 1, Anterior asks for 0. The label
    // then shows whatever page the widget reports.
    m_preview->setPageNumber(pagina);
    atualizarPagina();
}

void TForm_impressao_pers::btnPrimeiraClick()
{
    irParaPagina(1);
}

void TForm_impressao_pers::btnAnteriorClick()
{
    irParaPagina(m_preview->pageNumber() - 1);
}

void TForm_impressao_pers::btnProximaClick()
{
    irParaPagina(m_preview->pageNumber() + 1);
}

void TForm_impressao_pers::btnUltimaClick()
{
    irParaPagina(m_preview->pageCount());
}

void TForm_impressao_pers::atualizarPagina()
{
    m_pagina->setText(
        QString::number(m_preview->pageNumber()) + QStringLiteral(" / ") + QString::number(m_preview->pageCount()));
}

QPrinter* TForm_impressao_pers::impressora()
{
    // The printer is created on first need and kept, so a setup made through btnSetup applies to
    // later prints in this window.
    if (!m_printer)
        m_printer = platform::PrinterTarget::instance().defaultPrinter();
    // While no printer can be found, each call warns again and returns null.
    if (!m_printer)
        platform::messages().warning(platform::PrinterTarget::noPrinterText());
    return m_printer.get();
}

void TForm_impressao_pers::btnImprimirClick()
{
    const auto paginas = m_preview->pageSet();
    // An empty or missing page set returns silently, without asking for a printer.
    if (!paginas || paginas->pageCount() == 0)
        return;
    QPrinter* printer = impressora();
    if (!printer)
        return;
    // The print queue lists the job under the name given through setNomeDoTrabalho.
    printer->setDocName(m_nomeDoTrabalho);
    BusyCursor espera;
    const bool ok = paginas->print(*printer);
    // The busy cursor ends before any error box, so the message appears with the normal cursor.
    espera.terminar();
    if (!ok)
        platform::messages().error(QStringLiteral("Não foi possível imprimir o relatório na impressora."));
}

void TForm_impressao_pers::btnSetupClick()
{
    // Setup is offered only when a printer exists; otherwise impressora has already warned.
    if (QPrinter* printer = impressora())
        platform::PrinterTarget::instance().setup(*printer, this);
}

void TForm_impressao_pers::btnExportarClick()
{
    const auto paginas = m_preview->pageSet();
    if (!paginas)
        return;
    BusyCursor espera;
    QString erro;
    // erro receives the reason only on failure; it is shown as the error text below.
    const bool salvo = print::salvarExportacao(*paginas, &erro);
    espera.terminar();
    if (!salvo) {
        // The preview stays open: the user may close the file elsewhere and try again.
        platform::messages().error(erro);
        return;
    }
    // The window closes before the tip and the viewer, so the viewer does not open behind the
    // modal preview.
    close();
    // The tip is checked only after a successful save, and marked as soon as it is shown.
    if (!print::dicaExportacaoMostrada()) {
        platform::messages().notice(print::textoDicaExportacao());
        print::marcarDicaExportacaoMostrada();
    }
    // The viewer starts after the tip is dismissed, on the same fixed file the save just wrote.
    print::abrirNoVisualizador(print::arquivoExportacao());
}

} // namespace agenda
