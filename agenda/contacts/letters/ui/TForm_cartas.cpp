/*
 * Builds the dialog for writing a form letter and printing it, merged or as address labels. The
 * editor shows where the page's header block and footer fall, and a toolbar formats the text.
 * Header and footer field pickers preview the current contact, and a search grid over the
 * recipient DataSet chooses who gets the letter. The constructor only builds widgets; FormShow
 * then fills them with the saved margins, the document (RTF), the recipient query and the saved
 * layout. The grid, the previews, navigation and printing all read the one dataset m_ds.
 * m_alterado and the Save button track unsaved edits, and m_carregando keeps loading from counting
 * as an edit. Salvar_doc writes the text and a layout file side by side, and done saves margins
 * and offers to save before the window closes.
 */
#include "TForm_cartas.h"

#include "agenda/contacts/ContatosApi.h"
#include "agenda/contacts/letters/reports/RelatorioCartas.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/rtf/Rtf.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "report/DataSource.h"
#include "report/Report.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace cartas {

namespace {

// Caption of the yes/no questions asked when the window closes.
const QString kTitulo = QStringLiteral("Tarvo Agenda 2.2 Devo");
// Message handed to agenda::dbStep for a failed open of the recipient query.
const QString kFalhaPesquisa = QStringLiteral("Falha na pesquisa, veja os dados que você informou para a pesquisa");
// Tooltip of the Save button while edits are pending; setAlterado switches between this and the
// next one.
const QString kSalvarPendente = QStringLiteral("Salva do Documento e os Campos Escolhidos");
const QString kSemAlteracoes = QStringLiteral("Não há alterações para Salvar");

// Guidance text a new letter starts with when FormShow has no path. It is split into four literals
// only to keep the lines short.
QString textoInicial()
{
    return QStringLiteral("Faça aqui o Cabeçalho... e ao chegar próximo a essa área Cinza, dê alguns enters e ao "
                          "passá-la, ")
        + QStringLiteral("continue seu texto. Na área de cor Cinza, escolha os campos a incluir no documento e na "
                         "azul, ")
        + QStringLiteral("caso precise, escolha outros ( que sairá no rodapé ) . Obs.: Pode-se ultrapassar bastante "
                         "a linha ")
        + QStringLiteral("vermelha.                   [ Esse texto colocado aqui é só explicativo, selecione-o e "
                         "apague]");
}

// Folder under the program's data path that the logo and save dialogs open in; Salvar_doc creates
// it before asking for a new name.
QString pastaDocumentos()
{
    return platform::dataPath(QStringLiteral("Documentos"));
}

// Each entry shows campo.texto and keeps campo.item as item data, in camposCarta order, so a combo
// index is a position in camposCarta. layoutAtual stores that index and colunaDoCampo turns it
// back into a column.
QComboBox* comboCampos(QWidget* pai, const QString& nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    for (const CampoCarta& campo : camposCarta())
        c->addItem(campo.texto, campo.item);
    return c;
}

// QSaveFile replaces the target only on commit, so a failed open, a short write (say 600 of 1000
// bytes) or a failed commit leaves the old file in place. In those cases its error text goes to
// *erro, which must not be null.
bool gravarArquivo(const QString& caminho, const QByteArray& bytes, QString* erro)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *erro = f.errorString();
        return false;
    }
    return true;
}

} // namespace

// ---- The editor ------------------------------------------------------------

EditorCarta::EditorCarta(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RichEdit1"));
    setAcceptRichText(true);
    // With a zero margin the text starts at the viewport's edge, the same origin paintEvent uses
    // for its zones.
    document()->setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    document()->setDocumentMargin(0);
    // The printed text is 171 mm wide.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // At 96 dpi a millimetre is 96 / 25.4 ≈ 3.78 px, so the wrap width is about 646 px.
    setLineWrapColumnOrWidth(int(171 * pixelsPorMm(this)));
    // The viewport is not pre-filled: paintEvent paints the white page and the zones itself before
    // the text.
    viewport()->setAutoFillBackground(false);
}

double EditorCarta::pixelsPorMm(const QWidget* w)
{
    // Logical vertical DPI divided by 25.4 mm per inch; the same factor also serves for widths.
    return w->logicalDpiY() / 25.4;
}

void EditorCarta::paintEvent(QPaintEvent* event)
{
    {
        // The painter lives in its own block so it is gone before the base class paints the text
        // on the same viewport.
        QPainter p(viewport());
        const double mm = pixelsPorMm(this);
        // Subtracting the scroll positions makes the zones move with the text: at a vertical
        // scroll of 200 px the grey band starts 34 mm minus 200 px from the top.
        const double y0 = -verticalScrollBar()->value();
        const double x0 = -horizontalScrollBar()->value();
        const double largura = 171 * mm;
        p.fillRect(viewport()->rect(), Qt::white);
        // Where the page puts the header block (34 to 72 mm of the text), the
        // footer lines (from 247.5 mm) and the red guide at the footer's start.
        p.fillRect(QRectF(x0, y0 + 34 * mm, largura, 38 * mm), QColor(225, 225, 225));
        // Blue band from 247.5 mm to 264.5 mm of the text.
        p.fillRect(QRectF(x0, y0 + 247.5 * mm, largura, 17 * mm), QColor(215, 230, 255));
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(QPointF(x0, y0 + 247.5 * mm), QPointF(x0 + largura, y0 + 247.5 * mm));
        p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
        // Dashed line at the wrap width, the right edge of the printed text, drawn down the whole
        // viewport whatever the vertical scroll.
        p.drawLine(QPointF(x0 + largura, 0), QPointF(x0 + largura, viewport()->height()));
    }
    // The text is painted last, over the white page and the bands.
    QTextEdit::paintEvent(event);
}

// ---- The window ------------------------------------------------------------

TForm_cartas::TForm_cartas(
    agenda::AgendaShell& desk, contacts::ContatosApi* contatos, const QString& caminho, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
    , m_contatos(contatos)
    , m_caminho(caminho)
    , m_ds(std::make_unique<data::DataSet>(desk.connection()))
{
    // m_ds is already made on the desk's connection in the initializer list, which
    // montarDestinatarios needs to build its grid model over *m_ds.
    setObjectName(QStringLiteral("TForm_cartas"));
    setWindowTitle(QStringLiteral("Preparando Cartas e Etiquetas - Versão 3.0"));
    montarTela();
}

// Defined here, where data::DataSet's header is included, since m_ds is a unique_ptr to it.
TForm_cartas::~TForm_cartas() = default;

void TForm_cartas::montarTela()
{
    auto* raiz = new QVBoxLayout(this);
    // The editor exists before the toolbar is built, because the toolbar's connections and lambdas
    // use m_editor.
    m_editor = new EditorCarta(this);
    raiz->addWidget(montarFerramentas());
    auto* meio = new QHBoxLayout;
    // Room for the full 171 mm text width plus 30 px.
    m_editor->setMinimumWidth(int(171 * EditorCarta::pixelsPorMm(m_editor)) + 30);
    m_editor->setMinimumHeight(380);
    meio->addWidget(m_editor, 1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(montarCampos());
    direita->addWidget(montarDestinatarios(), 1);
    meio->addLayout(direita);
    raiz->addLayout(meio, 1);
    // Parented to the dialog but in no layout, so prepararEtiquetas can float it over the window.
    m_painelEtiquetas = montarPainelEtiquetas();
    m_painelEtiquetas->hide();

    // FormShow sets m_carregando around setPlainText and rtf::ler, so a freshly loaded letter is
    // not reported as unsaved.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        if (!m_carregando)
            marcarAlterado();
    });
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &TForm_cartas::mostrarFonteNoCursor);
    // Needs m_salvar, which montarFerramentas has just created.
    setAlterado(false);
    resize(1180, 760);
}

QWidget* TForm_cartas::montarFerramentas()
{
    auto* barra = new QWidget(this);
    auto* l = new QHBoxLayout(barra);
    l->setContentsMargins(0, 0, 0, 0);

    m_fonte = new QFontComboBox(barra);
    m_fonte->setObjectName(QStringLiteral("ComboBox_fonte"));
    m_fonte->setCurrentFont(QFont(QStringLiteral("Arial")));
    // The family goes to the selection, or to the word under the caret, through formatoSelecao.
    connect(m_fonte, &QFontComboBox::textActivated, this, [this](const QString& familia) {
        QTextCharFormat f;
        f.setFontFamilies({ familia });
        formatoSelecao(f);
    });
    m_tamanho = new QComboBox(barra);
    m_tamanho->setObjectName(QStringLiteral("ComboBox_tamanho"));
    for (int t : { 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 44, 48, 52, 56,
             60, 64, 68, 72 })
        m_tamanho->addItem(QString::number(t));
    m_tamanho->setCurrentText(QStringLiteral("12"));
    connect(m_tamanho, &QComboBox::textActivated, this, [this](const QString& t) {
        QTextCharFormat f;
        f.setFontPointSize(t.toDouble());
        formatoSelecao(f);
    });
    l->addWidget(m_fonte);
    l->addWidget(m_tamanho);

    auto* cor
        = agenda::ferramenta(barra, QStringLiteral("btn_cor"), QStringLiteral("Cor"), QStringLiteral("Cor do texto"));
    connect(cor, &QToolButton::clicked, this, [this] {
        // The dialog starts from the current text colour; cancelling leaves the text as it was.
        QColorDialog dlg(m_editor->textColor(), this);
        if (agenda::runModal(dlg) != QDialog::Accepted)
            return;
        QTextCharFormat f;
        f.setForeground(dlg.selectedColor());
        formatoSelecao(f);
    });
    m_negrito
        = agenda::ferramenta(barra, QStringLiteral("btn_negrito"), QStringLiteral("N"), QStringLiteral("Negrito"));
    m_italico
        = agenda::ferramenta(barra, QStringLiteral("btn_italico"), QStringLiteral("I"), QStringLiteral("Itálico"));
    m_sublinhado = agenda::ferramenta(
        barra, QStringLiteral("btn_sublinhado"), QStringLiteral("S"), QStringLiteral("Sublinhado"));
    // Checkable so they can show the state that mostrarFonteNoCursor and alternarFormato read from
    // the text.
    for (QToolButton* b : { m_negrito, m_italico, m_sublinhado })
        b->setCheckable(true);
    connect(m_negrito, &QToolButton::clicked, this, [this] {
        alternarFormato(
            m_negrito, [](const QTextCharFormat& f) { return f.fontWeight() > QFont::Medium; },
            [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(m_italico, &QToolButton::clicked, this, [this] {
        alternarFormato(
            m_italico, [](const QTextCharFormat& f) { return f.fontItalic(); },
            [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    });
    connect(m_sublinhado, &QToolButton::clicked, this, [this] {
        alternarFormato(
            m_sublinhado, [](const QTextCharFormat& f) { return f.fontUnderline(); },
            [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    });
    l->addWidget(cor);
    l->addWidget(m_negrito);
    l->addWidget(m_italico);
    l->addWidget(m_sublinhado);

    const struct
    {
        QString nome;
        QString texto;
        Qt::Alignment alinhamento;
    } alinhamentos[] = {
        { QStringLiteral("btn_esquerda"), QStringLiteral("Esq."), Qt::AlignLeft },
        { QStringLiteral("btn_centro"), QStringLiteral("Centro"), Qt::AlignHCenter },
        { QStringLiteral("btn_direita"), QStringLiteral("Dir."), Qt::AlignRight },
    };
    for (const auto& a : alinhamentos) {
        auto* b = agenda::ferramenta(barra, a.nome, a.texto, QStringLiteral("Alinhamento"));
        const Qt::Alignment al = a.alinhamento;
        // The alignment is copied into the lambda because the array ends with this function.
        connect(b, &QToolButton::clicked, this, [this, al] {
            m_editor->setAlignment(al);
            marcarAlterado();
        });
        l->addWidget(b);
    }
    auto* recortar = agenda::ferramenta(
        barra, QStringLiteral("btn_recortar"), QStringLiteral("Recortar"), QStringLiteral("Recortar"));
    connect(recortar, &QToolButton::clicked, this, [this] {
        m_editor->cut();
        marcarAlterado();
    });
    auto* copiar
        = agenda::ferramenta(barra, QStringLiteral("btn_copiar"), QStringLiteral("Copiar"), QStringLiteral("Copiar"));
    // Copying does not change the document, so unlike cut and paste it goes straight to the editor
    // without marking the letter changed.
    connect(copiar, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    auto* colar
        = agenda::ferramenta(barra, QStringLiteral("btn_colar"), QStringLiteral("Colar"), QStringLiteral("Colar"));
    connect(colar, &QToolButton::clicked, this, [this] {
        m_editor->paste();
        marcarAlterado();
    });
    l->addWidget(recortar);
    l->addWidget(copiar);
    l->addWidget(colar);
    l->addSpacing(12);

    auto* figura = agenda::ferramenta(
        barra, QStringLiteral("img_logo"), QStringLiteral("Figura..."), QStringLiteral("Logotipo da carta"));
    connect(figura, &QToolButton::clicked, this, [this] {
        const QString f = platform::fileDialogs().openFile(QStringLiteral("Abrir figura"), pastaDocumentos(),
            QStringLiteral("Figuras (*.bmp *.jpg *.jpeg *.png *.gif)"));
        // An empty name means the dialog was cancelled; the current logo is kept.
        if (!f.isEmpty())
            carregarLogo(f);
    });
    l->addWidget(figura);

    auto* linhas = agenda::ferramenta(barra, QStringLiteral("img_linhas"), QStringLiteral("Linhas"),
        QStringLiteral("Colocar Linhas no Cabeçalho/Rodapé"));
    auto* menuLinhas = new QMenu(linhas);
    auto* linhaCab = menuLinhas->addAction(QStringLiteral("Incluir linha na Área de Cabeçalho"));
    linhaCab->setObjectName(QStringLiteral("mnuLinhaCabecalho"));
    // These toggles only flip flags that gerarCartaMesclada passes to the report; the editor shows
    // no line.
    connect(linhaCab, &QAction::triggered, this, &TForm_cartas::alternarLinhaCabecalho);
    auto* linhaRod = menuLinhas->addAction(QStringLiteral("Incluir Linha da Área de Rodapé"));
    linhaRod->setObjectName(QStringLiteral("mnuLinhaRodape"));
    connect(linhaRod, &QAction::triggered, this, &TForm_cartas::alternarLinhaRodape);
    // The menu pops up at the button's lower-left corner, mapped to global coordinates.
    connect(linhas, &QToolButton::clicked, this,
        [linhas, menuLinhas] { menuLinhas->popup(linhas->mapToGlobal(QPoint(0, linhas->height()))); });
    l->addWidget(linhas);

    auto* gerar = agenda::ferramenta(barra, QStringLiteral("img_gerar"), QStringLiteral("Gerar"),
        QStringLiteral("Inicia o Processo para Gerar a Mala-Direta ou Definir Etiquetas de Endereços"));
    auto* menuGerar = new QMenu(gerar);
    auto* mesclado = menuGerar->addAction(QStringLiteral("Gerar e Visualizar Doc. mesclado"));
    mesclado->setObjectName(QStringLiteral("mnuGerarMesclado"));
    connect(mesclado, &QAction::triggered, this, &TForm_cartas::gerarCartaMesclada);
    auto* etiquetas = menuGerar->addAction(QStringLiteral("Preparar Etiquetas e Visualizar"));
    etiquetas->setObjectName(QStringLiteral("mnuPrepararEtiquetas"));
    connect(etiquetas, &QAction::triggered, this, &TForm_cartas::prepararEtiquetas);
    connect(gerar, &QToolButton::clicked, this,
        [gerar, menuGerar] { menuGerar->popup(gerar->mapToGlobal(QPoint(0, gerar->height()))); });
    l->addWidget(gerar);

    m_salvar = new QPushButton(barra);
    m_salvar->setObjectName(QStringLiteral("img_salvar"));
    // Salvar_doc's result is not needed here: its messages already tell the user how the save
    // went.
    connect(m_salvar, &QPushButton::clicked, this, [this] { Salvar_doc(); });
    l->addWidget(m_salvar);
    l->addStretch(1);
    return barra;
}

QWidget* TForm_cartas::montarCampos()
{
    auto* caixa = new QWidget(this);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);

    // The logo.
    m_painelLogo = new QFrame(caixa);
    m_painelLogo->setObjectName(QStringLiteral("Panel_logo"));
    m_painelLogo->setFrameShape(QFrame::StyledPanel);
    auto* lg = new QHBoxLayout(m_painelLogo);
    m_imagemLogo = new QLabel(m_painelLogo);
    m_imagemLogo->setObjectName(QStringLiteral("Image_logo"));
    const double mm = EditorCarta::pixelsPorMm(this);
    // The logo preview is 35 x 20 mm on screen.
    m_imagemLogo->setFixedSize(int(35 * mm), int(20 * mm));
    m_imagemLogo->setScaledContents(true);
    auto* excluir = new QPushButton(QStringLiteral("-"), m_painelLogo);
    excluir->setObjectName(QStringLiteral("btn_excluirFigura"));
    excluir->setToolTip(QStringLiteral("Excluir Figura"));
    // Clearing the path as well makes layoutAtual store no logo, and the next merged letter is
    // printed without one.
    connect(excluir, &QPushButton::clicked, this, [this] {
        m_logo = QImage();
        m_caminhoLogo.clear();
        m_imagemLogo->clear();
        m_painelLogo->hide();
        marcarAlterado();
    });
    m_estendido = new QPushButton(QStringLiteral("Estendido"), m_painelLogo);
    m_estendido->setObjectName(QStringLiteral("btn_extendido"));
    m_estendido->setToolTip(QStringLiteral("Extendido"));
    connect(m_estendido, &QPushButton::clicked, this, [this] {
        // The button shows the new mode. The pixmap is set again so the label redraws stretched to
        // the box or at its natural size.
        m_logoEstendido = !m_logoEstendido;
        m_estendido->setText(m_logoEstendido ? QStringLiteral("Estendido") : QStringLiteral("Normal"));
        m_imagemLogo->setScaledContents(m_logoEstendido);
        if (!m_logo.isNull())
            m_imagemLogo->setPixmap(QPixmap::fromImage(m_logo));
        marcarAlterado();
    });
    lg->addWidget(m_imagemLogo);
    lg->addWidget(excluir);
    lg->addWidget(m_estendido);
    lg->addStretch(1);
    m_painelLogo->hide();
    v->addWidget(m_painelLogo);

    // The header (grey) and footer (blue) areas.
    auto area = [&](const QString& nome, const QString& titulo, const QString& cor) {
        auto* f = new QFrame(caixa);
        f->setObjectName(nome);
        f->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(nome, cor));
        auto* g = new QGridLayout(f);
        g->addWidget(new QLabel(titulo, f), 0, 0, 1, 3);
        v->addWidget(f);
        return g;
    };
    // Same grey as the header band that paintEvent draws, and the footer below uses the same blue.
    QGridLayout* cab = area(QStringLiteral("Panel_cabecalho"), QStringLiteral("Cabeçalho"), QStringLiteral("#e1e1e1"));
    // Four captions but only three field pickers: row 4 pairs the fourth caption with the
    // address-group picker.
    for (int k = 0; k < 4; ++k) {
        // Created on the dialog; addWidget then moves them into the frame.
        m_legCab[k] = new QLineEdit(this);
        m_legCab[k]->setObjectName(QStringLiteral("Edit_cab%1").arg(k + 1));
        // A fixed width: long previews beside them must not squeeze the captions.
        m_legCab[k]->setFixedWidth(110);
        connect(m_legCab[k], &QLineEdit::textEdited, this, &TForm_cartas::marcarAlterado);
        cab->addWidget(m_legCab[k], k + 1, 0);
    }
    for (int k = 0; k < 3; ++k) {
        m_campoCab[k] = comboCampos(this, QStringLiteral("Combo_cab%1").arg(k + 1));
        m_previaCab[k] = new QLabel(this);
        m_previaCab[k]->setObjectName(QStringLiteral("lbl_cab%1").arg(k + 1));
        cab->addWidget(m_campoCab[k], k + 1, 1);
        cab->addWidget(m_previaCab[k], k + 1, 2);
    }
    m_grupoCab = new QComboBox(this);
    m_grupoCab->setObjectName(QStringLiteral("Combo_endCab"));
    m_grupoCab->addItems(gruposEnderecoCabecalho());
    m_previaGrupoCab = new QLabel(this);
    m_previaGrupoCab->setObjectName(QStringLiteral("lbl_endCab"));
    cab->addWidget(m_grupoCab, 4, 1);
    cab->addWidget(m_previaGrupoCab, 4, 2);

    QGridLayout* rod = area(QStringLiteral("Panel_rodape"), QStringLiteral("Rodapé"), QStringLiteral("#d7e6ff"));
    // Three captions and two field pickers: row 3 pairs the third caption with the footer's
    // address-group picker.
    for (int k = 0; k < 3; ++k) {
        m_legRod[k] = new QLineEdit(this);
        m_legRod[k]->setObjectName(QStringLiteral("Edit_rod%1").arg(k + 1));
        // A fixed width: long previews beside them must not squeeze the captions.
        m_legRod[k]->setFixedWidth(110);
        connect(m_legRod[k], &QLineEdit::textEdited, this, &TForm_cartas::marcarAlterado);
        rod->addWidget(m_legRod[k], k + 1, 0);
    }
    for (int k = 0; k < 2; ++k) {
        m_campoRod[k] = comboCampos(this, QStringLiteral("Combo_rod%1").arg(k + 1));
        m_previaRod[k] = new QLabel(this);
        m_previaRod[k]->setObjectName(QStringLiteral("lbl_rod%1").arg(k + 1));
        rod->addWidget(m_campoRod[k], k + 1, 1);
        rod->addWidget(m_previaRod[k], k + 1, 2);
    }
    m_grupoRod = new QComboBox(this);
    m_grupoRod->setObjectName(QStringLiteral("Combo_endRod"));
    m_grupoRod->addItems(gruposEnderecoRodape());
    m_previaGrupoRod = new QLabel(this);
    m_previaGrupoRod->setObjectName(QStringLiteral("lbl_endRod"));
    rod->addWidget(m_grupoRod, 3, 1);
    rod->addWidget(m_previaGrupoRod, 3, 2);

    // The previews show the current contact's data, of any length: they take the room left and
    // never widen the window.
    for (QLabel* previa : { m_previaCab[0], m_previaCab[1], m_previaCab[2], m_previaGrupoCab, m_previaRod[0],
             m_previaRod[1], m_previaGrupoRod })
        previa->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // activated fires only on a user's choice, so aplicarLayout's setCurrentIndex calls do not
    // mark the letter changed.
    QList<QComboBox*> combos { m_campoCab[0], m_campoCab[1], m_campoCab[2], m_grupoCab, m_campoRod[0], m_campoRod[1],
        m_grupoRod };
    for (QComboBox* c : combos)
        connect(c, &QComboBox::activated, this, [this] {
            atualizarPrevias();
            marcarAlterado();
        });
    return caixa;
}

QWidget* TForm_cartas::montarDestinatarios()
{
    auto* caixa = new QWidget(this);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);

    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), caixa));
    m_itemPesquisa = new QComboBox(caixa);
    m_itemPesquisa->setObjectName(QStringLiteral("Combo_pesquisa"));
    m_itemPesquisa->addItems(itensPesquisa());
    m_itemPesquisa->setCurrentText(QStringLiteral("Nome"));
    connect(m_itemPesquisa, &QComboBox::activated, this, &TForm_cartas::itemPesquisaMudou);
    busca->addWidget(m_itemPesquisa);
    m_textoPesquisa = new QLineEdit(caixa);
    m_textoPesquisa->setObjectName(QStringLiteral("Edit_pesquisa"));
    m_textoPesquisa->setPlaceholderText(QStringLiteral("Que contenha..."));
    // Enter in the text box runs the same search as the button.
    connect(m_textoPesquisa, &QLineEdit::returnPressed, this, &TForm_cartas::pesquisar);
    busca->addWidget(m_textoPesquisa, 1);
    m_caixaDatas = new QWidget(caixa);
    auto* datas = new QHBoxLayout(m_caixaDatas);
    datas->setContentsMargins(0, 0, 0, 0);
    m_de = new QLineEdit(m_caixaDatas);
    m_de->setObjectName(QStringLiteral("Edit_de"));
    m_ate = new QLineEdit(m_caixaDatas);
    m_ate->setObjectName(QStringLiteral("Edit_ate"));
    for (QLineEdit* e : { m_de, m_ate }) {
        // Two digits, a slash, two digits; blanks show as '_'.
        e->setInputMask(QStringLiteral("99/99;_"));
        e->setMaximumWidth(60);
    }
    datas->addWidget(new QLabel(QStringLiteral("De:"), m_caixaDatas));
    datas->addWidget(m_de);
    datas->addWidget(new QLabel(QStringLiteral("Até:"), m_caixaDatas));
    datas->addWidget(m_ate);
    // Hidden until itemPesquisaMudou selects the birth-date search.
    m_caixaDatas->hide();
    busca->addWidget(m_caixaDatas);
    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar"), caixa);
    pesquisar->setObjectName(QStringLiteral("btn_pesquisar"));
    connect(pesquisar, &QPushButton::clicked, this, &TForm_cartas::pesquisar);
    busca->addWidget(pesquisar);
    v->addLayout(busca);

    m_grade = new QTableView(caixa);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    // The model shows m_ds directly; together with NoEditTriggers the grid cannot change records.
    m_modelo = new data::GridModel(*m_ds, this);
    m_modelo->setReadOnly(true);
    // Builds a left-aligned column from a field name, a header and a width, with the last member
    // left at its default.
    auto c = [](const char* f, const QString& t, int w) {
        return data::GridModel::Column { QString::fromLatin1(f), t, w, Qt::AlignLeft | Qt::AlignVCenter, {} };
    };
    m_modelo->setColumns({ c("AUTOCOD", QStringLiteral("CÓD."), 45), c("TIPO", QStringLiteral("TIPO"), 70),
        c("NOMEAG", QStringLiteral("NOME"), 170), c("DATANASC", QStringLiteral("DATA NASC."), 80),
        c("ENDERECO", QStringLiteral("ENDEREÇO"), 160), c("BAIRRO", QStringLiteral("Bairro"), 90),
        c("CIDADE", QStringLiteral("cidade"), 90), c("UF", QStringLiteral("UF"), 30),
        c("TRABALHO", QStringLiteral("TRABALHO"), 90), c("CARGO", QStringLiteral("CARGO"), 90) });
    m_grade->setModel(m_modelo);
    // In this window only this handler calls setRecNo: buttons and queries move the grid's current
    // row, and the dataset follows it here, so grid row and record number stay equal.
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        if (atual.isValid() && m_ds->isOpen())
            m_ds->setRecNo(atual.row());
        mostrarPosicao();
    });
    v->addWidget(m_grade, 1);

    auto* nav = new QHBoxLayout;
    auto* anterior = new QPushButton(QStringLiteral("<"), caixa);
    anterior->setObjectName(QStringLiteral("btn_anterior"));
    auto* proximo = new QPushButton(QStringLiteral(">"), caixa);
    proximo->setObjectName(QStringLiteral("btn_proximo"));
    m_posicao = new QLabel(caixa);
    m_posicao->setObjectName(QStringLiteral("lbl_registro"));
    // The early return on a closed or empty set keeps the upper bound recordCount() - 1 from
    // dropping below zero. With 5 records at recNo 4, a step of +1 clamps 5 to 4 and nothing
    // moves.
    auto mover = [this](int passo) {
        if (!m_ds->isOpen() || m_ds->isEmpty())
            return;
        const int alvo = std::clamp(m_ds->recNo() + passo, 0, m_ds->recordCount() - 1);
        m_grade->setCurrentIndex(m_modelo->index(alvo, 0));
    };
    connect(anterior, &QPushButton::clicked, this, [mover] { mover(-1); });
    connect(proximo, &QPushButton::clicked, this, [mover] { mover(1); });
    nav->addWidget(anterior);
    nav->addWidget(m_posicao);
    nav->addWidget(proximo);
    nav->addStretch(1);
    v->addLayout(nav);
    return caixa;
}

QFrame* TForm_cartas::montarPainelEtiquetas()
{
    auto* p = new QFrame(this);
    p->setObjectName(QStringLiteral("Panel_etiquetas"));
    p->setFrameShape(QFrame::Panel);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("#Panel_etiquetas { background: #fffbe6; border: 2px solid #806000; }"));
    auto* g = new QGridLayout(p);
    auto* titulo = new QLabel(QStringLiteral("DEFINIR ETIQUETAS"), p);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    g->addWidget(titulo, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Fixo: 2 Colunas"), p), 1, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Ref.: Pimaco A4362 ( 16 etiq. )  3,39cm x 9,9cm"), p), 2, 0, 1, 3);
    const QString rotulos[5] = { QStringLiteral("Margem Superior:"), QStringLiteral("Margem Inferior:"),
        QStringLiteral("Margem Esquerda:"), QStringLiteral("Margem Direita:"), QStringLiteral("Espaço entre Col.") };
    const char* nomes[5] = { "Edit_ms", "Edit_mi", "Edit_me", "Edit_md", "Edit_msp" };
    for (int k = 0; k < 5; ++k) {
        g->addWidget(new QLabel(rotulos[k], p), 3 + k, 0);
        m_margens[k] = new QLineEdit(p);
        m_margens[k]->setObjectName(QString::fromLatin1(nomes[k]));
        m_margens[k]->setMaximumWidth(50);
        g->addWidget(m_margens[k], 3 + k, 1);
        g->addWidget(new QLabel(QStringLiteral("mm"), p), 3 + k, 2);
    }
    connect(m_margens[0], &QLineEdit::textEdited, this, &TForm_cartas::marcarAlterado);
    auto* fonte = new QLabel(QStringLiteral("Fonte"), p);
    fonte->setStyleSheet(QStringLiteral("font-weight: bold;"));
    g->addWidget(fonte, 8, 0);
    m_fonteEtiqueta = new QFontComboBox(p);
    m_fonteEtiqueta->setObjectName(QStringLiteral("Combo_fonteEtiqueta"));
    m_fonteEtiqueta->setCurrentFont(QFont(QStringLiteral("Arial")));
    g->addWidget(m_fonteEtiqueta, 9, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Tamanho:"), p), 10, 0);
    // Label font size used until a saved layout supplies one.
    m_tamanhoEtiqueta = new QLineEdit(QStringLiteral("10"), p);
    m_tamanhoEtiqueta->setObjectName(QStringLiteral("Edit_tamanhoEtiqueta"));
    m_tamanhoEtiqueta->setMaximumWidth(50);
    g->addWidget(m_tamanhoEtiqueta, 10, 1);
    auto* imprimir = new QPushButton(QStringLiteral("&IMPRIMIR"), p);
    imprimir->setObjectName(QStringLiteral("btn_imprimirEtiquetas"));
    connect(imprimir, &QPushButton::clicked, this, &TForm_cartas::imprimirEtiquetas);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), p);
    fechar->setObjectName(QStringLiteral("img_fecharEtiquetas"));
    fechar->setToolTip(QStringLiteral("Fechar Etiquetas"));
    // Fechar only hides the panel, so the values typed stay for the next time it is shown.
    connect(fechar, &QPushButton::clicked, p, &QWidget::hide);
    g->addWidget(imprimir, 11, 0);
    g->addWidget(fechar, 11, 1, 1, 2);
    p->adjustSize();
    return p;
}

// ---- Showing ------------------------------------------------------------

bool TForm_cartas::FormShow()
{
    // margensSalvas returns what done last stored through salvarMargens. They are filled in before
    // the document, so they are there even if reading fails.
    const MargensTexto m = margensSalvas();
    m_margens[0]->setText(m.superior);
    m_margens[1]->setText(m.inferior);
    m_margens[2]->setText(m.esquerda);
    m_margens[3]->setText(m.direita);
    m_margens[4]->setText(m.espaco);

    m_carregando = true;
    // A new letter: the character format is set before the text, so the guidance text comes out in
    // Arial 12.
    if (m_caminho.isEmpty()) {
        QTextCharFormat f;
        f.setFontFamilies({ QStringLiteral("Arial") });
        f.setFontPointSize(12);
        m_editor->setCurrentCharFormat(f);
        m_editor->setPlainText(textoInicial());
    } else if (!QFileInfo::exists(m_caminho)) {
        // The path is kept and the editor stays empty, so a later save derives its names from that
        // path.
        platform::messages().notice(QStringLiteral("O Sistema não encontrou o arquivo que você informou"));
    } else {
        QFile f(m_caminho);
        bool ok = f.open(QIODevice::ReadOnly);
        const QByteArray bytes = ok ? f.readAll() : QByteArray();
        // Opening, reading with no error and rtf::pareceRtf must all hold; anything else is a
        // failed read.
        ok = ok && f.error() == QFileDevice::NoError && rtf::pareceRtf(bytes);
        if (!ok) {
            // Reset here because this early return skips the reset below.
            m_carregando = false;
            platform::messages().notice(
                QStringLiteral("Falha na leitura do Arquivo. Arquivo aberto no programa que o fez.\r\rConfira se ele "
                               "não está sendo usado por alguém ou aberto por outro programa, se estiver, feche-o "
                               "antes de prosseguir com essa operação."));
            // Nothing of the file was taken: a save must not overwrite it.
            m_caminho.clear();
            setAlterado(false);
            // Returns before any recipient query or layout is loaded.
            return false;
        }
        // rtf::ler fills the editor's document; the textChanged signals it causes are ignored
        // while m_carregando is set.
        rtf::ler(bytes, *m_editor->document());
    }
    m_carregando = false;

    // m_contatos may be null. A list sent from the birthday tab takes the place of the
    // all-contacts query, and an empty SQL counts as no list.
    const std::optional<contacts::ConsultaSql> aniversariantes
        = m_contatos ? m_contatos->destinatariosDasCartas() : std::nullopt;
    if (aniversariantes && !aniversariantes->sql.isEmpty()) {
        abrirSelecao(*aniversariantes);
        platform::messages().notice(
            QStringLiteral("ATENÇÃO...\r\rVocê enviou uma Lista de Contatos Selecionados direto da Guia "
                           "ANIVERSARIANTES, ela permanecerá a mesma, exceto se você efetuar outra pesquisa."));
    } else {
        abrirSelecao(consultaTodos(m_desk.user().code));
    }

    // m_nomeSalvar is the save target and the title's suffix; when it is empty, the next save asks
    // for a name.
    m_nomeSalvar = m_caminho;
    atualizarTitulo();

    if (!m_caminho.isEmpty()) {
        // The layout file sits beside the document under the name from caminhoLayout and is read
        // only if it exists. A failed open hands empty bytes to lerLayout, which also receives the
        // layout the widgets hold now.
        const QString layout = caminhoLayout(m_caminho);
        if (QFileInfo::exists(layout)) {
            QFile f(layout);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            const LeituraLayout r = lerLayout(bytes, layoutAtual());
            aplicarLayout(r.layout);
            if (!r.completo)
                platform::messages().notice(textoErroLayout());
        }
    }
    // Needed last: carregarLogo in aplicarLayout calls marcarAlterado, and a just-loaded letter
    // must show as saved.
    setAlterado(false);
    return true;
}

void TForm_cartas::aplicarLayout(const LayoutCarta& l)
{
    // A logo path that no longer exists is skipped without a message.
    if (!l.logo.isEmpty() && QFileInfo::exists(l.logo)) {
        carregarLogo(l.logo);
    }
    for (int k = 0; k < 4; ++k)
        m_legCab[k]->setText(l.legendasCabecalho[k]);
    for (int k = 0; k < 3; ++k)
        m_legRod[k]->setText(l.legendasRodape[k]);
    for (int k = 0; k < 3; ++k)
        m_campoCab[k]->setCurrentIndex(l.camposCabecalho[k]);
    m_grupoCab->setCurrentIndex(l.grupoCabecalho);
    for (int k = 0; k < 2; ++k)
        m_campoRod[k]->setCurrentIndex(l.camposRodape[k]);
    m_grupoRod->setCurrentIndex(l.grupoRodape);
    m_fonteEtiqueta->setCurrentFont(QFont(l.fonteEtiqueta));
    m_tamanhoEtiqueta->setText(l.tamanhoEtiqueta);
    // Refreshes the previews for the pickers just set, since setCurrentIndex does not fire
    // activated.
    atualizarPrevias();
}

LayoutCarta TForm_cartas::layoutAtual() const
{
    LayoutCarta l;
    l.logo = m_caminhoLogo;
    for (int k = 0; k < 4; ++k)
        l.legendasCabecalho[k] = m_legCab[k]->text();
    for (int k = 0; k < 3; ++k)
        l.legendasRodape[k] = m_legRod[k]->text();
    for (int k = 0; k < 3; ++k)
        l.camposCabecalho[k] = std::max(0, m_campoCab[k]->currentIndex());
    l.grupoCabecalho = std::max(0, m_grupoCab->currentIndex());
    for (int k = 0; k < 2; ++k)
        l.camposRodape[k] = std::max(0, m_campoRod[k]->currentIndex());
    l.grupoRodape = std::max(0, m_grupoRod->currentIndex());
    l.margens = { m_margens[0]->text(), m_margens[1]->text(), m_margens[2]->text(), m_margens[3]->text(),
        m_margens[4]->text() };
    // Only the family is kept; the label size travels separately as text.
    l.fonteEtiqueta = m_fonteEtiqueta->currentFont().family();
    l.tamanhoEtiqueta = m_tamanhoEtiqueta->text();
    return l;
}

void TForm_cartas::carregarLogo(const QString& caminho)
{
    const QImage imagem(caminho);
    // On a failed load the previous logo and path stay as they were.
    if (imagem.isNull()) {
        platform::messages().notice(QStringLiteral("Não foi possível abrir a figura ") + caminho);
        return;
    }
    m_logo = imagem;
    m_caminhoLogo = caminho;
    // The scaling mode is set before the pixmap, so the image shows in the current mode at once.
    m_imagemLogo->setScaledContents(m_logoEstendido);
    m_imagemLogo->setPixmap(QPixmap::fromImage(m_logo));
    m_painelLogo->show();
    marcarAlterado();
}

void TForm_cartas::alternarLinhaCabecalho()
{
    // Each call flips the flag and says which way it went.
    m_linhaCabecalho = !m_linhaCabecalho;
    platform::messages().notice(m_linhaCabecalho
            ? QStringLiteral("Linha tipo Sólida enviada para o Cabeçalho.\r\rObs.: Está linha só aparece impressa no "
                             "Documento, quando você Clicar no Botão Gerar...")
            : QStringLiteral("Linha Retirada com Sucesso!"));
}

void TForm_cartas::alternarLinhaRodape()
{
    m_linhaRodape = !m_linhaRodape;
    platform::messages().notice(m_linhaRodape
            ? QStringLiteral("Linha tipo Sólida enviada para o Rodapé.\r\rObs.: Está linha só aparece impressa no "
                             "Documento, quando você Clicar no Botão Gerar...")
            : QStringLiteral("Linha Retirada com Sucesso!"));
}

// ---- Recipients ------------------------------------------------------------

void TForm_cartas::abrirSelecao(const contacts::ConsultaSql& consulta)
{
    // Order matters: close before changing the SQL, and clear the parameters so none from the
    // previous query carry over. Then bind each parameter by name, then open.
    agenda::dbStep(
        [&] {
            m_ds->close();
            m_ds->clearParams();
            m_ds->setSql(consulta.sql);
            for (auto it = consulta.parametros.cbegin(); it != consulta.parametros.cend(); ++it)
                m_ds->setParam(it.key(), it.value());
            m_ds->open();
        },
        kFalhaPesquisa);
    // After a failed open the set may be closed. The first row is selected only when there are
    // rows, which sets recNo 0 through the grid's handler.
    if (m_ds->isOpen() && !m_ds->isEmpty())
        m_grade->setCurrentIndex(m_modelo->index(0, 0));
    // Runs even with no rows, so the counter and previews show the empty state.
    mostrarPosicao();
}

void TForm_cartas::mostrarPosicao()
{
    const int total = m_ds->isOpen() ? m_ds->recordCount() : 0;
    // recNo is zero-based: record 2 of 10 shows "3/10"; a closed or empty set shows "0".
    const int atual = total > 0 ? m_ds->recNo() + 1 : 0;
    m_posicao->setText(total > 0 ? QStringLiteral("%1/%2").arg(atual).arg(total) : QStringLiteral("0"));
    atualizarPrevias();
}

void TForm_cartas::atualizarPrevias()
{
    // valor returns an empty text when there is no current record, or when a field maps to an
    // empty column name.
    const bool temLinha = m_ds->isOpen() && !m_ds->isEmpty() && m_ds->recNo() >= 0;
    auto valor
        = [&](const QString& coluna) { return temLinha && !coluna.isEmpty() ? m_ds->asString(coluna) : QString(); };
    for (int k = 0; k < 3; ++k)
        m_previaCab[k]->setText(valor(colunaDoCampo(m_campoCab[k]->currentIndex())));
    for (int k = 0; k < 2; ++k)
        m_previaRod[k]->setText(valor(colunaDoCampo(m_campoRod[k]->currentIndex())));
    // Index 1 gives "BAIRRO CEP CIDADE UF" joined by spaces, index 2 gives "CEP - CIDADE UF", and
    // any other index clears the preview.
    switch (m_grupoCab->currentIndex()) {
    case 1:
        m_previaGrupoCab->setText(QStringList { valor(QStringLiteral("BAIRRO")), valor(QStringLiteral("CEP")),
            valor(QStringLiteral("CIDADE")), valor(QStringLiteral("UF")) }
                                      .join(QLatin1Char(' ')));
        break;
    case 2:
        m_previaGrupoCab->setText(valor(QStringLiteral("CEP")) + QStringLiteral(" - ") + valor(QStringLiteral("CIDADE"))
            + QLatin1Char(' ') + valor(QStringLiteral("UF")));
        break;
    default:
        m_previaGrupoCab->clear();
    }
    // The footer group has one form only, index 1, in the order BAIRRO CIDADE UF CEP.
    m_previaGrupoRod->setText(m_grupoRod->currentIndex() == 1
            ? QStringList { valor(QStringLiteral("BAIRRO")), valor(QStringLiteral("CIDADE")),
                valor(QStringLiteral("UF")), valor(QStringLiteral("CEP")) }
                  .join(QLatin1Char(' '))
            : QString());
}

void TForm_cartas::itemPesquisaMudou()
{
    const QString item = m_itemPesquisa->currentText();
    // A birth-date search swaps the text box for the De/Até boxes; choosing kMostrarTodos searches
    // at once, since it needs no input.
    const bool datas = item == kDataNascimento;
    m_caixaDatas->setVisible(datas);
    m_textoPesquisa->setVisible(!datas);
    if (item == kMostrarTodos)
        pesquisar();
}

void TForm_cartas::pesquisar()
{
    const QString item = m_itemPesquisa->currentText();
    // consultaPesquisa builds the query from the item, the text, the date range, the user code and
    // the current year.
    const Pesquisa p = consultaPesquisa(item, m_textoPesquisa->text(), m_de->text(), m_ate->text(), m_desk.user().code,
        platform::clock().now().date().year());
    // When no query comes back, its message is shown and the current selection stays.
    if (!p.consulta) {
        platform::messages().notice(p.mensagem);
        return;
    }
    abrirSelecao(*p.consulta);
}

// ---- Editing ------------------------------------------------------------

void TForm_cartas::alternarFormato(QToolButton* botao, const std::function<bool(const QTextCharFormat&)>& tem,
    const std::function<void(QTextCharFormat&, bool)>& aplicar)
{
    // The tool follows the text it acts on, not its own last state: the caret's format is
    // that of the character before it, so at the start of a bold word the button read
    // "off", the first click changed nothing and the second removed the bold.
    QTextCursor c = m_editor->textCursor();
    // With no selection the word under the caret is tested, the same text formatoSelecao will
    // change.
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    bool todos = true;
    if (c.hasSelection()) {
        QTextCursor letra(m_editor->document());
        // A cursor's charFormat is that of the character before its position, so running p from
        // start + 1 to end tests each selected character. Selection 10..13 reads positions 11, 12
        // and 13, that is characters 10, 11 and 12. The loop stops at the first character lacking
        // the format.
        for (int p = c.selectionStart() + 1; p <= c.selectionEnd() && todos; ++p) {
            letra.setPosition(p);
            todos = tem(letra.charFormat());
        }
    } else {
        // A caret with no word around it, such as on a blank line, falls back to the caret's own
        // format.
        todos = tem(m_editor->currentCharFormat());
    }
    QTextCharFormat f;
    aplicar(f, !todos);
    formatoSelecao(f);
    botao->setChecked(!todos);
}

void TForm_cartas::formatoSelecao(const QTextCharFormat& f)
{
    // c is a copy, so selecting the word does not change the visible selection.
    QTextCursor c = m_editor->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    // Also merged into the caret's format, so text typed next takes it even when no word
    // surrounded the caret.
    m_editor->mergeCurrentCharFormat(f);
    marcarAlterado();
}

void TForm_cartas::mostrarFonteNoCursor()
{
    const QTextCharFormat f = m_editor->currentCharFormat();
    // Resolved against the document's default font, so properties the text leaves unset show as
    // Arial 12.
    const QFont fonte = f.font().resolve(m_editor->document()->defaultFont());
    // Blocked so that syncing the combos to the caret does not act on the text again.
    const QSignalBlocker b1(m_fonte), b2(m_tamanho);
    m_fonte->setCurrentFont(fonte);
    // Sizes are rounded for the list: 10.5 pt shows as 11.
    m_tamanho->setCurrentText(QString::number(qRound(fonte.pointSizeF())));
    m_negrito->setChecked(fonte.weight() > QFont::Medium);
    m_italico->setChecked(fonte.italic());
    m_sublinhado->setChecked(fonte.underline());
}

void TForm_cartas::marcarAlterado()
{
    setAlterado(true);
}

void TForm_cartas::setAlterado(bool on)
{
    // The one place where m_alterado and the Save button's text, tooltip and grey look are kept in
    // step.
    m_alterado = on;
    m_salvar->setText(on ? QStringLiteral("Salvar") : QStringLiteral("Salvo"));
    m_salvar->setToolTip(on ? kSalvarPendente : kSemAlteracoes);
    m_salvar->setStyleSheet(on ? QString() : QStringLiteral("color: gray;"));
}

void TForm_cartas::atualizarTitulo()
{
    QString t = QStringLiteral("Preparando Cartas e Etiquetas - Versão 3.0");
    // Example: a saved letter's title ends with its path in square brackets.
    if (!m_nomeSalvar.isEmpty())
        t += QLatin1Char('[') + m_nomeSalvar + QLatin1Char(']');
    setWindowTitle(t);
}

// ---- Saving ------------------------------------------------------------

bool TForm_cartas::Salvar_doc()
{
    // A new letter asks for a name, with an overwrite prompt. Cancelling returns false, which done
    // takes as a failed save.
    const bool novo = m_nomeSalvar.isEmpty();
    NomesDocumento nomes;
    if (novo) {
        QDir().mkpath(pastaDocumentos());
        const QString escolhido = platform::fileDialogs().saveFile(QStringLiteral("Salvar carta"), pastaDocumentos(),
            QStringLiteral("Arquivo de Layout Tarvo Agenda *.Ltv (*.Ltv)"), platform::Overwrite::Ask);
        if (escolhido.isEmpty())
            return false;
        nomes = nomesParaSalvar(QString(), escolhido);
    } else {
        // An existing letter reuses its path; m_nomeSalvar is the fallback when m_caminho is
        // empty.
        nomes = nomesParaSalvar(m_caminho.isEmpty() ? m_nomeSalvar : m_caminho, QString());
    }
    QString erro;
    // The text is written first. If it fails, || skips the layout; if the layout fails, the text
    // file has already been replaced.
    if (!gravarArquivo(nomes.texto, rtf::escrever(*m_editor->document()), &erro)
        || !gravarArquivo(nomes.layout, gravarLayout(layoutAtual()), &erro)) {
        platform::messages().error(QStringLiteral("Não foi possível salvar o documento.\r\r") + erro);
        return false;
    }
    // Only a new letter adopts the chosen names, so later saves go to the same files without
    // asking.
    if (novo) {
        m_caminho = nomes.texto;
        m_nomeSalvar = nomes.texto;
        atualizarTitulo();
        platform::messages().notice(QStringLiteral("Arquivo de Layout dos Campos e Documento salvos com sucesso!"));
    } else {
        platform::messages().notice(
            QStringLiteral("Arquivo contendo posição de campos e Formatação do documento, Salvos com Sucesso!"));
    }
    setAlterado(false);
    return true;
}

// ---- Printing ------------------------------------------------------------

void TForm_cartas::gerarCartaMesclada()
{
    // Nothing is printed without an open recipient set.
    if (!m_ds->isOpen())
        return;
    auto fonte = copiarDestinatarios(*m_ds);
    report::Report r;
    // The report gets a raw pointer, so fonte is kept alive in this scope until Impressao returns.
    r.setDataSource(fonte.get());
    CartaMesclada c;
    // The document goes to montarCartaMesclada as HTML, along with the layout, logo and line
    // flags, which build the merged pages.
    c.html = m_editor->document()->toHtml();
    c.layout = layoutAtual();
    c.logo = m_logo;
    c.logoEstendido = m_logoEstendido;
    c.linhaCabecalho = m_linhaCabecalho;
    c.linhaRodape = m_linhaRodape;
    montarCartaMesclada(r, c);
    agenda::Impressao(m_desk, r, QStringLiteral("Relatório de Orçamentos"));
}

void TForm_cartas::prepararEtiquetas()
{
    m_painelEtiquetas->adjustSize();
    // Centred across the window, 60 px from the top, and raised above the editor and the other
    // panels.
    m_painelEtiquetas->move((width() - m_painelEtiquetas->width()) / 2, 60);
    m_painelEtiquetas->raise();
    m_painelEtiquetas->show();
}

void TForm_cartas::imprimirEtiquetas()
{
    m_painelEtiquetas->hide();
    // validarMargens returns no value when a margin is invalid. The size must be a whole number
    // above zero, so "0" or "abc" gets the notice.
    const auto margens = validarMargens({ m_margens[0]->text(), m_margens[1]->text(), m_margens[2]->text(),
        m_margens[3]->text(), m_margens[4]->text() });
    const auto tamanho = numeroInteiro(m_tamanhoEtiqueta->text());
    if (!margens || !tamanho || *tamanho <= 0) {
        platform::messages().notice(textoMargensInvalidas());
        return;
    }
    // Checked after validation, so bad values are reported even when there are no recipients.
    if (!m_ds->isOpen())
        return;
    auto fonte = copiarDestinatarios(*m_ds);
    report::Report r;
    r.setDataSource(fonte.get());
    montarEtiquetas(r, *margens, m_fonteEtiqueta->currentFont().family(), *tamanho);
    agenda::Impressao(m_desk, r, QStringLiteral("Relatório de Orçamentos"));
}

// ---- Closing ------------------------------------------------------------

void TForm_cartas::done(int r)
{
    // Guards against running the closing steps twice; it is reset only when a save fails, so a
    // later close asks again.
    if (!m_fechando) {
        m_fechando = true;
        // Margins are stored on every close, before the questions; a std::exception from
        // salvarMargens does not stop the window from closing.
        try {
            salvarMargens({ m_margens[0]->text(), m_margens[1]->text(), m_margens[2]->text(), m_margens[3]->text(),
                m_margens[4]->text() });
        } catch (const std::exception&) {
            // Margins not kept: the letter itself is not at stake.
        }
        // The birthday list question is asked only while such a list is active; answering No keeps
        // it.
        if (m_contatos && m_contatos->destinatariosDasCartas()
            && platform::messages().askYesNo(
                QStringLiteral("Você Tem uma lista de Contatos Selecionados Ativa que veio da Guia ANIVERSARIANTES, "
                               "caso você não vá mais usar essa lista no momento, o ideal é limpá-la. Deseja limpar a "
                               "Lista Atual?"),
                kTitulo)) {
            m_contatos->esquecerDestinatariosDasCartas();
        }
        // Answering No closes without saving.
        if (m_alterado
            && platform::messages().askYesNo(
                QStringLiteral("Você fez alterações no Documento e não Salvou. Deseja Salvá-lo agora?"), kTitulo)
            && !Salvar_doc()) {
            // The save did not happen: the letter stays open rather than being lost.
            m_fechando = false;
            return;
        }
        // Cleared so a closed window keeps no save target.
        m_nomeSalvar.clear();
    }
    QDialog::done(r);
}

void TForm_cartas::keyPressEvent(QKeyEvent* event)
{
    // teclaDaJanela handles the window's own keys and gets a callback that opens help. Other keys
    // go to QDialog, whose Escape ends in done through reject.
    if (!agenda::teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        QDialog::keyPressEvent(event);
}

} // namespace cartas
