/*
 * The letters tab of the desk. It holds the path of a letter document, with buttons to browse for
 * one, to start a new letter or to prepare and print the one named. Both of the last two open the
 * modal letters window on the current path. When that window closes, the path box takes the
 * document path the window ends with, so a document saved under a new name becomes the next one
 * used.
 */
#include "Panel_carta.h"

#include "TForm_cartas.h"
#include "agenda/contacts/ContatosApi.h"
#include "agenda/contacts/letters/Cartas.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace cartas {

Panel_carta::Panel_carta(agenda::AgendaShell& desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("Panel_carta"));
    // Opaque even where the panel picture is missing, so the desk's icons never show through.
    setAutoFillBackground(true);
    // This colour fills the panel wherever the background picture does not reach.
    QPalette cor = palette();
    cor.setColor(QPalette::Window, QColor(236, 241, 248));
    setPalette(cor);
    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("img_fundoCarta"));
    // The desk fills the label with the panel picture; lowering it keeps it behind the controls
    // that the grid adds later.
    desk.image_painel(fundo);
    fundo->lower();

    auto* g = new QGridLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Com os Recursos dessa Guia, você poderá fazer cartas para a Mala direta "
                                             "ou Criar Etiquetas de Endereçamento"),
        this);
    titulo->setWordWrap(true);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    g->addWidget(titulo, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Documento Carta a ser usado:"), this), 1, 0, 1, 3);
    m_caminho = new QLineEdit(this);
    m_caminho->setObjectName(QStringLiteral("Edit_documento"));
    g->addWidget(m_caminho, 2, 0, 1, 2);
    auto* abrir = new QPushButton(QStringLiteral("Abrir..."), this);
    abrir->setObjectName(QStringLiteral("img_abrirDocumento"));
    abrir->setToolTip(QStringLiteral("Abrir documetno"));
    connect(abrir, &QPushButton::clicked, this, &Panel_carta::abrirDocumento);
    g->addWidget(abrir, 2, 2);
    auto* criar = new QPushButton(QStringLiteral("Criar Cartas"), this);
    criar->setObjectName(QStringLiteral("img_criarCartas"));
    criar->setToolTip(QStringLiteral("Criar documento"));
    connect(criar, &QPushButton::clicked, this, &Panel_carta::criarCartas);
    g->addWidget(criar, 3, 0);
    auto* preparar = new QPushButton(QStringLiteral("Preparar/Imprimir"), this);
    preparar->setObjectName(QStringLiteral("btn_preparar"));
    connect(preparar, &QPushButton::clicked, this, &Panel_carta::prepararImprimir);
    g->addWidget(preparar, 3, 1);

    auto* ajuda = new QLabel(this);
    ajuda->setObjectName(QStringLiteral("lbl_ajudaCartas"));
    ajuda->setWordWrap(true);
    ajuda->setText(QStringLiteral(
        "<b>COMO UTILIZAR ESTE UTILITÁRIO DA AGENDA</b><br><br>"
        "1. Clique em <b>Criar Cartas</b> para escrever uma carta nova, ou abra uma carta já salva e clique em "
        "<b>Preparar/Imprimir</b>.<br>"
        "2. Escreva o texto. Deixe linhas em branco onde fica a área cinza: ali a carta imprime os campos do contato "
        "escolhidos à direita; na área azul ficam os campos do rodapé.<br>"
        "3. Escolha os contatos (todos, os aniversariantes enviados da guia ANIVERSARIANTES ou uma pesquisa).<br>"
        "4. Salve a carta e clique em <b>Gerar</b>: uma página por contato, ou etiquetas de endereçamento em duas "
        "colunas."));
    g->addWidget(ajuda, 4, 0, 1, 3);
    g->setRowStretch(5, 1);
    g->setColumnStretch(1, 1);
}

void Panel_carta::abrirDocumento()
{
    const QString pasta = platform::dataPath(QStringLiteral("Documentos"));
    // Opens in the Documentos folder of the data path; a cancelled dialog returns empty and leaves
    // the current path as it was.
    const QString f = platform::fileDialogs().openFile(QStringLiteral("Abrir documento"), pasta,
        QStringLiteral("Somente Arquivos em Formato .Rtf e .Txt (*.Rtf *.rtf *.RTF *.txt)"));
    if (!f.isEmpty())
        m_caminho->setText(f);
}

void Panel_carta::criarCartas()
{
    // An empty path makes the window start a new document instead of loading one.
    m_caminho->clear();
    abrirJanela();
}

void Panel_carta::prepararImprimir()
{
    // Only the extension is checked, in any case; the open dialog also lists .txt files, which
    // this check turns away.
    if (!ehDocumentoRtf(m_caminho->text())) {
        platform::messages().notice(QStringLiteral(
            "Arquivo especificado não é válido para esse trabalho. O formato deveria ser Rich Text(.RTF). Para criar "
            "um Novo Arquivo de Documento Válido, click no botão Criar Documento."));
        return;
    }
    abrirJanela();
}

void Panel_carta::abrirJanela()
{
    // The window lives on the stack for this call only, so its final document path has to be read
    // before the function returns.
    TForm_cartas janela(m_desk, m_desk.services().find<contacts::ContatosApi>(), m_caminho->text(), m_desk.window());
    // A document that could not be read opens no window: the user was told why.
    if (!janela.FormShow())
        return;
    agenda::runModal(janela);
    // This runs after the modal window closes, whatever way it was closed.
    m_caminho->setText(janela.caminhoDocumento());
}

} // namespace cartas
