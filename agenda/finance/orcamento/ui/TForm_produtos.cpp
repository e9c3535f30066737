/*
 * Builds one of three panels, chosen by the mode, in a single dialog: the item register or a
 * search over items or over stored quotations. The register keeps the whole item list in m_itens
 * and shows the entry at index m_pos. Typing switches it into editing, which enables save and
 * cancel and locks new, delete and navigation. Saving passes the row as read plus the edited one
 * to OrcamentoDb::gravarItem, then rereads the list and shows the saved item again. A search
 * reruns on every prefix change and keeps m_codigos in row order, so choosing a row stores its
 * code in m_escolhido and accepts the dialog.
 */
#include "TForm_produtos.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

namespace {

// Pads to at least four digits: 7 gives "0007", while 12345 stays "12345", because the width in
// arg is a minimum.
QString codigo4(qint64 n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

// Only the panel for this mode is built, so the other panel's widget pointers stay null;
// keyPressEvent relies on m_lista being null in register mode.
TForm_produtos::TForm_produtos(AgendaShell& desk, Modo modo, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
    , m_modo(modo)
{
    setObjectName(QStringLiteral("TForm_produtos"));
    auto* raiz = new QVBoxLayout(this);
    switch (modo) {
    case Modo::Itens:
        setWindowTitle(QStringLiteral("TARVO AGENDA 3.0 - Cadastro de Itens para Orçamentos"));
        raiz->addWidget(montarItens());
        lerItens();
        // Opens on the last item. With no items this passes -1, and mostrarItem clears the boxes.
        mostrarItem(int(m_itens.size()) - 1);
        break;
    case Modo::PesquisaItens:
        setWindowTitle(QStringLiteral("TARVO AGENDA 3.5 - Localizando ITENS!"));
        raiz->addWidget(montarPesquisa(QStringLiteral("LOCALIZANDO ITENS"),
            QStringLiteral("Digite as iniciais do nome do Item Gravado..."),
            { QStringLiteral("CÓDIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR") }));
        pesquisar();
        break;
    case Modo::PesquisaOrcamentos:
        setWindowTitle(QStringLiteral("TARVO AGENDA 3.5 - Localizando Orçamentos!"));
        raiz->addWidget(montarPesquisa(QStringLiteral("LOCALIZANDO ORÇAMENTOS GRAVADOS"),
            QStringLiteral("Digite as iniciais do nome para quem foi o Orçamento:"),
            { QStringLiteral("Nº ORC"), QStringLiteral("ORÇAMENTO PARA"), QStringLiteral("TOTAL"),
                QStringLiteral("DATA") }));
        pesquisar();
        break;
    }
}

QWidget* TForm_produtos::montarItens()
{
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Panel_itens"));
    auto* g = new QGridLayout(painel);
    g->addWidget(negrito(painel, QStringLiteral("CÓDIGO")), 0, 0);
    m_codigo = new QLineEdit(painel);
    m_codigo->setObjectName(QStringLiteral("ED_CODITEM"));
    m_codigo->setReadOnly(true);
    g->addWidget(m_codigo, 0, 1);
    g->addWidget(negrito(painel, QStringLiteral("DESCRICAO")), 1, 0);
    m_descricao = new QLineEdit(painel);
    m_descricao->setObjectName(QStringLiteral("ED_DESCRICAO"));
    m_descricao->setToolTip(QStringLiteral("( Produtos ou Serviços )"));
    m_descricao->setPlaceholderText(QStringLiteral("( Produtos ou Serviços )"));
    limitToColumn(m_descricao, m_desk.connection(), QStringLiteral("ITENS"), QStringLiteral("DESCRICAO"));
    g->addWidget(m_descricao, 1, 1, 1, 3);
    g->addWidget(negrito(painel, QStringLiteral("VALOR")), 2, 0);
    m_valor = new QLineEdit(painel);
    m_valor->setObjectName(QStringLiteral("ED_VALOR_ITEM"));
    m_valor->setAlignment(Qt::AlignRight);
    g->addWidget(m_valor, 2, 1);

    auto* nav = new QHBoxLayout;
    // The navigation buttons read the position and count through these lambdas and move with
    // mostrarItem. They are kept in m_navegacao so that setEditando can lock them.
    m_navegacao = botoesNavegacao(
        nav, painel, [this] { return m_pos; }, [this] { return int(m_itens.size()); },
        [this](int i) { mostrarItem(i); });
    nav->addStretch(1);
    m_novo = botao(painel, QStringLiteral("BTN_NOVO"), QStringLiteral("NOVO"));
    m_excluir = botao(painel, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("EXCLUIR"));
    m_salvar = botao(painel, QStringLiteral("BTN_SALVAR"), QStringLiteral("SALVAR"));
    m_cancelar = botao(painel, QStringLiteral("BTN_CANCELAR"), QStringLiteral("CANCELAR"));
    for (QPushButton* b : { m_novo, m_excluir, m_salvar, m_cancelar })
        nav->addWidget(b);
    g->addLayout(nav, 3, 0, 1, 4);
    connect(m_novo, &QPushButton::clicked, this, [this] { BTN_NOVOClick(); });
    connect(m_excluir, &QPushButton::clicked, this, [this] { BTN_EXCLUIRClick(); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { BTN_CANCELARClick(); });
    // textEdited comes only from the user's typing. m_carregando is checked as well, so filling
    // the boxes from data never counts as an edit.
    for (QLineEdit* e : { m_descricao, m_valor })
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_carregando)
                setEditando(true);
        });
    // This must run after the buttons exist, because setEditando dereferences every one of them.
    setEditando(false);
    return painel;
}

QWidget* TForm_produtos::montarPesquisa(const QString& cabecalho, const QString& prompt, const QStringList& colunas)
{
    auto* painel = new QWidget(this);
    painel->setObjectName(
        m_modo == Modo::PesquisaItens ? QStringLiteral("Panel_pesqItens") : QStringLiteral("Panel_pesqOrcamentos"));
    auto* v = new QVBoxLayout(painel);
    v->addWidget(negrito(painel, cabecalho));
    v->addWidget(new QLabel(prompt, painel));
    m_prefixo = new QLineEdit(painel);
    m_prefixo->setObjectName(QStringLiteral("ED_PESQUISA"));
    v->addWidget(m_prefixo);
    m_lista = new QTableWidget(0, int(colunas.size()), painel);
    m_lista->setObjectName(QStringLiteral("DBGrid_pesquisa"));
    m_lista->setHorizontalHeaderLabels(colunas);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    ajustarColunas(m_lista, 1);
    m_lista->verticalHeader()->hide();
    v->addWidget(m_lista, 1);
    // Each change to the prefix runs a fresh database query.
    connect(m_prefixo, &QLineEdit::textChanged, this, [this] { pesquisar(); });
    connect(m_lista, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { escolher(linha); });
    resize(560, 420);
    return painel;
}

// Results go into locals first. If dbStep reports failure, the grid and m_codigos keep their
// previous contents.
void TForm_produtos::pesquisar()
{
    const QString prefixo = m_prefixo->text();
    QList<QStringList> linhas;
    QList<qint64> codigos;
    if (!dbStep(
            [&] {
                if (m_modo == Modo::PesquisaItens) {
                    for (const Item& i : OrcamentoDb::itens(m_desk.connection(), prefixo)) {
                        codigos << i.codigo;
                        linhas << QStringList { codigo4(i.codigo), i.descricao, i.valor.format() };
                    }
                } else {
                    for (const ResumoOrcamento& o : OrcamentoDb::localizar(m_desk.connection(), prefixo)) {
                        codigos << o.numero;
                        linhas << QStringList { codigo4(o.numero), o.para, o.total.format(),
                            br::formatDate(QStringLiteral("dd/mm/yyyy"), o.data) };
                    }
                }
            },
            QStringLiteral("Falha na pesquisa.")))
        return;
    // m_codigos[r] is the code of grid row r; escolher depends on this pairing.
    m_codigos = codigos;
    m_lista->setRowCount(int(linhas.size()));
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size(); ++c)
            m_lista->setItem(r, c, new QTableWidgetItem(linhas[r][c]));
    // Selects the first row so that Enter on the grid has a row to choose.
    if (!linhas.isEmpty())
        m_lista->setCurrentCell(0, 0);
}

void TForm_produtos::escolher(int linha)
{
    // Rejects -1, which currentRow gives on an empty grid, and any row past the list.
    if (linha < 0 || linha >= m_codigos.size())
        return;
    m_escolhido = m_codigos.at(linha);
    accept();
}

void TForm_produtos::lerItens()
{
    QList<Item> itens;
    // On failure m_itens keeps its old contents.
    if (dbStep([&] { itens = OrcamentoDb::itens(m_desk.connection()); }, QStringLiteral("Falha ao ler os itens.")))
        m_itens = itens;
}

void TForm_produtos::setEditando(bool on)
{
    m_editando = on;
    m_novo->setEnabled(!on);
    // Delete is offered only while a stored item is shown, meaning m_pos >= 0.
    m_excluir->setEnabled(!on && m_pos >= 0);
    m_salvar->setEnabled(on);
    m_cancelar->setEnabled(on);
    for (QPushButton* b : m_navegacao)
        b->setEnabled(!on);
}

void TForm_produtos::mostrarItem(int posicao)
{
    // Out-of-range positions clamp: with 5 items, 7 becomes 4 and -1 becomes 0. Only an empty list
    // gives -1, which means a blank form.
    if (m_itens.isEmpty())
        posicao = -1;
    else
        posicao = std::clamp(posicao, 0, int(m_itens.size()) - 1);
    m_pos = posicao;
    m_carregando = true;
    if (posicao < 0) {
        m_codigo->clear();
        m_descricao->clear();
        m_valor->clear();
    } else {
        const Item& i = m_itens.at(posicao);
        m_codigo->setText(codigo4(i.codigo));
        m_descricao->setText(i.descricao);
        m_valor->setText(i.valor.format());
    }
    m_carregando = false;
    setEditando(false);
}

void TForm_produtos::BTN_NOVOClick()
{
    // m_pos -1 marks a new item, so saving sends code 0 and an empty Item as the row read.
    m_pos = -1;
    m_carregando = true;
    m_codigo->clear();
    m_descricao->clear();
    m_valor->clear();
    m_carregando = false;
    setEditando(true);
    m_descricao->setFocus();
}

bool TForm_produtos::BTN_SALVARClick()
{
    const auto valor = platform::Money::parse(m_valor->text().trimmed());
    // A value that is empty, unparsable, zero or negative is refused. It is checked before the
    // description, so when both are wrong only the value message appears.
    if (!valor || *valor <= platform::Money {}) {
        platform::messages().warning(textoInformeValor());
        m_valor->setFocus();
        return false;
    }
    if (m_descricao->text().trimmed().isEmpty()) {
        platform::messages().warning(textoInformeDescricao());
        m_descricao->setFocus();
        return false;
    }
    Item i;
    i.codigo = m_pos >= 0 ? m_itens.at(m_pos).codigo : 0;
    i.descricao = m_descricao->text().trimmed();
    i.valor = *valor;
    qint64 codigo = 0;
    // The row as it was loaded goes to gravarItem together with the edited one. gravarItem returns
    // the item's code, which is used below to find it again.
    const Item lido = m_pos >= 0 ? m_itens.at(m_pos) : Item {};
    if (!dbStep([&] { codigo = OrcamentoDb::gravarItem(m_desk.connection(), lido, i); },
            QStringLiteral("Falha ao gravar o item.")))
        return false;
    // After rereading, the saved item is located by code. If the code is not found, pos stays -1
    // and mostrarItem clamps it to the first item.
    lerItens();
    int pos = -1;
    for (int k = 0; k < m_itens.size(); ++k)
        if (m_itens.at(k).codigo == codigo)
            pos = k;
    mostrarItem(pos);
    platform::messages().notice(textoItemGravado());
    return true;
}

void TForm_produtos::BTN_EXCLUIRClick()
{
    if (m_pos < 0)
        return;
    // The question defaults to No.
    if (!platform::messages().askYesNo(QStringLiteral("Deseja realmente excluir esse Item"),
            QStringLiteral("EXCLUSÃO DE ITEM"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    const qint64 codigo = m_itens.at(m_pos).codigo;
    if (!dbStep(
            [&] { OrcamentoDb::excluirItem(m_desk.connection(), codigo); }, QStringLiteral("Falha ao excluir o item.")))
        return;
    // Keeping the old index shows the item that moved into that slot. If the deleted item was
    // last, the index clamps to the new last item; if the list is now empty, the form is blank.
    const int pos = m_pos;
    lerItens();
    mostrarItem(pos);
}

void TForm_produtos::BTN_CANCELARClick()
{
    // Redisplays the stored values and drops the edits. When a new item was being typed, this goes
    // back to the last item.
    mostrarItem(m_pos < 0 ? int(m_itens.size()) - 1 : m_pos);
}

void TForm_produtos::keyPressEvent(QKeyEvent* event)
{
    if (teclaDaJanela(event, [this] { m_desk.AbrirHelp(); }))
        return;
    // In the search grid, Enter chooses the current row; in the register it moves to the next
    // field. Returning here keeps QDialog's own Enter handling from closing the window.
    if (teclaEnter(event)) {
        if (m_lista && m_lista->hasFocus())
            escolher(m_lista->currentRow());
        else if (m_modo == Modo::Itens)
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace agenda
