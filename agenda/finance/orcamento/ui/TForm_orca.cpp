/*
 * A modal dialog for one quotation at a time: header fields, an entry row that adds or changes
 * lines, a grid of lines, the two linked discount boxes and the totals. Lines, discount,
 * percentage and number are kept in m_orc, while header fields are read back from the widgets by
 * orcamento(). m_lido keeps the quotation as last loaded and is passed to OrcamentoDb::salvar
 * beside the edited copy. m_editando switches which buttons work and blocks closing. The flags
 * m_carregando and m_buscando keep programmatic widget changes from counting as user edits or
 * starting item lookups. A stacked layout swaps the quotation for the issuer panel and back.
 */
#include "TForm_orca.h"

#include "TForm_produtos.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/emitente/ui/TPanel_emitente.h"
#include "agenda/finance/orcamento/reports/RelatorioOrcamento.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

namespace {

// 0 gives an empty text, 12 gives "0012".
QString numero4(qint64 n)
{
    return n > 0 ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : QString();
}

} // namespace

TForm_orca::TForm_orca(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_orca"));
    setWindowTitle(caption());
    resize(820, 640);
    // The issuer panel takes the quotation's place in the window instead of growing it
    // past the screen's height.
    m_pilha = new QStackedLayout(this);
    auto* conteudo = new QWidget(this);
    conteudo->setObjectName(QStringLiteral("Panel_orcamento"));
    m_pilha->addWidget(conteudo);
    auto* raiz = new QVBoxLayout(conteudo);

    auto* cab = new QGridLayout;
    cab->addWidget(negrito(this, QStringLiteral("Orçamento Nº")), 0, 0);
    m_numero = caixa(this, QStringLiteral("ED_NUM_ORC"));
    m_numero->setReadOnly(true);
    cab->addWidget(m_numero, 0, 1);
    cab->addWidget(negrito(this, QStringLiteral("DATA:")), 0, 2);
    m_data = campoData(this, QStringLiteral("DT_DATA_ORC"));
    cab->addWidget(m_data, 0, 3);
    cab->addWidget(negrito(this, QStringLiteral("ORÇAMENTO PARA:")), 1, 0);
    m_para = caixa(this, QStringLiteral("ED_ORCAPARA"));
    limitToColumn(m_para, desk.connection(), QStringLiteral("ORCAMENTO"), QStringLiteral("ORCAPARA_ORC"));
    cab->addWidget(m_para, 1, 1, 1, 3);
    cab->addWidget(negrito(this, QStringLiteral("Prazo de Entrega")), 2, 0);
    m_prazo = new QComboBox(this);
    m_prazo->setObjectName(QStringLiteral("CB_PRAZO"));
    // Editable, so a delivery time outside the list can be typed; it is saved as typed but prints
    // as "Não Definido".
    m_prazo->setEditable(true);
    m_prazo->addItems(RegrasOrcamento::prazos());
    cab->addWidget(m_prazo, 2, 1);
    cab->addWidget(negrito(this, QStringLiteral("Orç. Válido Até")), 2, 2);
    m_validade = caixaData(this, QStringLiteral("ED_VALIDADE"));
    cab->addWidget(m_validade, 2, 3);
    cab->addWidget(negrito(this, QStringLiteral("Observação:")), 3, 0);
    m_obs = new QPlainTextEdit(this);
    m_obs->setObjectName(QStringLiteral("MEMO_OBS"));
    m_obs->setMaximumHeight(50);
    m_obs->setTabChangesFocus(true);
    cab->addWidget(m_obs, 3, 1, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("( tecla ESQ vai para o campo Código)"), this), 4, 1, 1, 3);
    cab->setColumnStretch(1, 1);
    cab->setColumnStretch(3, 1);
    raiz->addLayout(cab);

    auto* entrada = new QGridLayout;
    entrada->addWidget(negrito(this, QStringLiteral("CÓDIGO")), 0, 0);
    entrada->addWidget(negrito(this, QStringLiteral("ITEM DO ORÇAMENTO")), 0, 2);
    entrada->addWidget(negrito(this, QStringLiteral("QTE")), 0, 3);
    entrada->addWidget(negrito(this, QStringLiteral("VALOR")), 0, 4);
    m_codigo = caixa(this, QStringLiteral("ED_CODIGO"));
    m_qte = caixa(this, QStringLiteral("ED_QTE"));
    // Only digits, comma and point reach the code and quantity boxes.
    for (QLineEdit* e : { m_codigo, m_qte })
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
    auto* lupa = botao(this, QStringLiteral("BTN_PESQ_ITEM"), QString());
    // The magnifier: the style's own search picture, present on every platform.
    lupa->setIcon(lupa->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    lupa->setToolTip(QStringLiteral("Localizar itens"));
    m_item = caixa(this, QStringLiteral("ED_ITEM"));
    m_item->setReadOnly(true);
    m_valor = caixa(this, QStringLiteral("ED_VALOR"));
    m_valor->setAlignment(Qt::AlignRight);
    m_incluir = botao(this, QStringLiteral("BTN_INCLUIR"), QStringLiteral("INCLUIR"));
    entrada->addWidget(m_codigo, 1, 0);
    entrada->addWidget(lupa, 1, 1);
    entrada->addWidget(m_item, 1, 2);
    entrada->addWidget(m_qte, 1, 3);
    entrada->addWidget(m_valor, 1, 4);
    entrada->addWidget(m_incluir, 1, 5);
    entrada->setColumnStretch(2, 1);
    raiz->addLayout(entrada);

    m_grade = new QTableWidget(0, 5, this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels({ QStringLiteral("CÓDIGO"), QStringLiteral(" I T E N S"),
        QStringLiteral("QUANT"), QStringLiteral("VALOR"), QStringLiteral("TOTAL") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    ajustarColunas(m_grade, 1);
    m_grade->verticalHeader()->hide();
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(m_grade, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_menu->addSection(QStringLiteral("**** OPÇÕES ****"));
    // Binds a menu entry to a member function pointer, so each entry calls its own handler on this
    // window.
    const auto acao = [this](const QString& texto, const char* nome, void (TForm_orca::*slot)()) {
        QAction* a = m_menu->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    acao(QStringLiteral("ALTERAR ITEM"), "mnuAlterarItem", &TForm_orca::AlterarItemClick);
    acao(QStringLiteral("EXCLUIR ITEM"), "mnuExcluirItem", &TForm_orca::ExcluirItemClick);
    acao(QStringLiteral("Exportar para o Excel"), "mnuExportar", &TForm_orca::ExportarClick);
    menuDaGrade(m_grade, m_menu);

    auto* totais = new QGridLayout;
    totais->addWidget(negrito(this, QStringLiteral("SUB.TOTAL.:")), 0, 1);
    m_subtotal = negrito(this, QString());
    m_subtotal->setObjectName(QStringLiteral("LBL_SUBTOTAL"));
    m_subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totais->addWidget(m_subtotal, 0, 2);
    totais->addWidget(negrito(this, QStringLiteral("% Desconto.:")), 1, 1);
    // The percentage box and the value box are kept in step: editing either one recomputes the
    // other.
    m_pctDesc = caixa(this, QStringLiteral("ED_PCT_DESC"));
    m_pctDesc->setAlignment(Qt::AlignRight);
    totais->addWidget(m_pctDesc, 1, 2);
    totais->addWidget(new QLabel(QStringLiteral("( Esq )"), this), 1, 3);
    totais->addWidget(negrito(this, QStringLiteral("Vlr.Desconto:")), 2, 1);
    m_vlrDesc = caixa(this, QStringLiteral("ED_VLR_DESC"));
    m_vlrDesc->setAlignment(Qt::AlignRight);
    totais->addWidget(m_vlrDesc, 2, 2);
    totais->addWidget(negrito(this, QStringLiteral("TOTAL ORÇAMENTO")), 3, 1);
    m_total = negrito(this, QString());
    m_total->setObjectName(QStringLiteral("LBL_TOTAL"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totais->addWidget(m_total, 3, 2);
    totais->setColumnStretch(0, 1);
    raiz->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    m_novo = botao(this, QStringLiteral("BTN_NOVO"), QStringLiteral("&NOVO"));
    m_excluir = botao(this, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    m_localizar = botao(this, QStringLiteral("BTN_LOCALIZAR"), QStringLiteral("&LOCALIZAR"));
    m_salvar = botao(this, QStringLiteral("BTN_SALVAR"), QStringLiteral("SALVAR"));
    m_cancelar = botao(this, QStringLiteral("BTN_CANCELAR"), QStringLiteral("CANCELAR"));
    auto* emitente = botao(this, QStringLiteral("BTN_EMITENTE"), QStringLiteral("EMITENTE"));
    m_itens = botao(this, QStringLiteral("BTN_ITENS"), QStringLiteral("ITENS"));
    auto* imprimir = botao(this, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("Imprimir"));
    for (QPushButton* b : { m_novo, m_excluir, m_localizar, m_salvar, m_cancelar, emitente, m_itens, imprimir })
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    m_emitente = new TPanel_emitente(desk.connection(), this);
    m_pilha->addWidget(m_emitente);
    m_pilha->setCurrentWidget(conteudo);
    // Closing the issuer panel brings the quotation page back, whatever was typed there is kept.
    connect(m_emitente, &TPanel_emitente::fechado, this, [this, conteudo] { m_pilha->setCurrentWidget(conteudo); });

    connect(m_novo, &QPushButton::clicked, this, [this] { BTN_NOVOClick(); });
    connect(m_excluir, &QPushButton::clicked, this, [this] { BTN_EXCLUIRClick(); });
    connect(m_localizar, &QPushButton::clicked, this, [this] { BTN_LOCALIZARClick(); });
    connect(m_salvar, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { BTN_CANCELARClick(); });
    connect(emitente, &QPushButton::clicked, this, [this] { BTN_EMITENTEClick(); });
    connect(m_itens, &QPushButton::clicked, this, [this] { BTN_ITENSClick(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
    connect(lupa, &QPushButton::clicked, this, [this] { BTN_PESQ_ITEMClick(); });
    connect(m_incluir, &QPushButton::clicked, this, [this] { BTN_INCLUIRClick(); });
    connect(m_codigo, &QLineEdit::editingFinished, this, [this] { ED_CODIGOExit(); });
    // textEdited fires only on the user's typing, not on setText, so when each handler writes into
    // the other box it does not start the other handler.
    connect(m_pctDesc, &QLineEdit::textEdited, this, [this] { ED_PCT_DESCChange(); });
    connect(m_vlrDesc, &QLineEdit::textEdited, this, [this] { ED_VLR_DESCChange(); });
    // These signals also fire when mostrar fills the widgets, so m_carregando keeps loading from
    // marking the quotation as edited.
    const auto cabecalhoMudou = [this] {
        if (!m_carregando)
            setEditando(true);
    };
    connect(m_para, &QLineEdit::textEdited, this, cabecalhoMudou);
    connect(m_validade, &QLineEdit::textEdited, this, cabecalhoMudou);
    connect(m_prazo, &QComboBox::currentTextChanged, this, cabecalhoMudou);
    connect(m_data, &QDateEdit::dateChanged, this, cabecalhoMudou);
    connect(m_obs, &QPlainTextEdit::textChanged, this, cabecalhoMudou);
    // The filter handles Enter and Esc to move between these fields; see eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_data, m_para, m_prazo, m_validade, m_obs, m_codigo, m_qte, m_valor, m_pctDesc, m_vlrDesc })
        w->installEventFilter(this);

    // Opens on an empty quotation dated today, not in editing, so NOVO or LOCALIZAR come first.
    Orcamento vazio;
    vazio.data = platform::clock().today();
    mostrar(vazio);
    setEditando(false);
}

Orcamento TForm_orca::orcamento() const
{
    // Lines, discount, percentage and number come from m_orc; only the header fields come from the
    // widgets.
    Orcamento o = m_orc;
    o.data = m_data->date();
    o.para = m_para->text().trimmed();
    o.prazo = m_prazo->currentText().trimmed();
    // Text that does not parse as a date becomes an invalid date, which is how "no validity" is
    // kept.
    o.validade = br::parseDate(m_validade->text()).value_or(QDate());
    o.obs = m_obs->toPlainText();
    return o;
}

void TForm_orca::setEditando(bool on)
{
    // Save and Cancel work only while editing; New, Delete, Find and Items only while not, so a
    // pending change must be saved or cancelled first.
    m_editando = on;
    m_salvar->setEnabled(on);
    m_cancelar->setEnabled(on);
    m_novo->setEnabled(!on);
    m_excluir->setEnabled(!on);
    m_localizar->setEnabled(!on);
    m_itens->setEnabled(!on);
}

void TForm_orca::mostrar(const Orcamento& o)
{
    // Raised while the header widgets are filled so cabecalhoMudou ignores their change signals.
    m_carregando = true;
    m_orc = o;
    // The loaded copy is kept apart so the next save can be compared against what was read.
    m_lido = o;
    m_numero->setText(numero4(o.numero));
    m_data->setDate(o.data.isValid() ? o.data : platform::clock().today());
    m_para->setText(o.para);
    m_prazo->setCurrentText(o.prazo);
    m_validade->setText(o.validade.isValid() ? br::formatDate(QStringLiteral("dd/mm/yyyy"), o.validade) : QString());
    m_obs->setPlainText(o.obs);
    // The discount boxes show the stored percentage and value as they are; nothing is recomputed
    // here.
    m_pctDesc->setText(o.percentual.isEmpty() ? QStringLiteral("0") : o.percentual);
    m_vlrDesc->setText(o.desconto.format());
    m_carregando = false;
    // Any line being changed is dropped along with the entry boxes.
    m_alterandoLinha = -1;
    limparEntrada();
    mostrarLinhas();
    // The editing state is left to the caller, which always calls setEditando after mostrar.
    calcula_total();
}

void TForm_orca::mostrarLinhas()
{
    // The grid is rebuilt from m_orc every time, so row r always matches m_orc.linhas[r], which
    // AlterarItemClick and ExcluirItemClick rely on.
    m_grade->setRowCount(int(m_orc.linhas.size()));
    for (int r = 0; r < m_orc.linhas.size(); ++r) {
        const LinhaOrcamento& l = m_orc.linhas.at(r);
        // The code is padded to three digits, so 7 shows as "007".
        const QString textos[] = { QStringLiteral("%1").arg(l.codigo, 3, 10, QLatin1Char('0')), l.descricao,
            QString::number(l.quantidade), l.valor.format(), l.total().format() };
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grade->setItem(r, c, item);
        }
    }
}

void TForm_orca::calcula_total()
{
    const platform::Money sub = m_orc.subTotal();
    m_subtotal->setText(sub.format());
    // Uses the discount kept in m_orc, not the text in the value box.
    m_total->setText((sub - m_orc.desconto).format());
}

void TForm_orca::limparEntrada()
{
    // Raised while the boxes are cleared so ED_CODIGOExit ignores any call made meanwhile.
    m_buscando = true;
    m_codigo->clear();
    m_item->clear();
    m_qte->clear();
    m_valor->clear();
    m_buscando = false;
    // The caption goes back to INCLUIR; m_alterandoLinha is left to the caller.
    m_incluir->setText(QStringLiteral("INCLUIR"));
}

void TForm_orca::BTN_NOVOClick()
{
    Orcamento novo;
    novo.data = platform::clock().today();
    mostrar(novo);
    // The number is taken when the quotation is written.
    m_numero->setText(QStringLiteral("(novo)"));
    setEditando(true);
    m_para->setFocus();
}

bool TForm_orca::ED_CODIGOExit()
{
    // Returns true only when an item was found and the entry row was filled; an empty code box
    // does nothing.
    if (m_buscando || m_codigo->text().trimmed().isEmpty())
        return false;
    const auto codigo = RegrasOrcamento::numeroInteiro(m_codigo->text());
    std::optional<Item> item;
    // A code that is not a whole number skips the database and falls through to the "no such item"
    // warning.
    if (codigo
        && !dbStep(
            [&] { item = OrcamentoDb::item(m_desk.connection(), *codigo); }, QStringLiteral("Falha ao ler o item.")))
        return false;
    if (!item) {
        // The guard covers the warning and the clearing, so editingFinished emitted while focus
        // moves does not start a second lookup.
        m_buscando = true;
        platform::messages().warning(RegrasOrcamento::textoItemInexistente());
        m_codigo->clear();
        m_item->clear();
        m_codigo->setFocus();
        m_buscando = false;
        return false;
    }
    m_item->setText(item->descricao);
    // The item's price is proposed; the user may change it before including.
    m_valor->setText(item->valor.format());
    m_qte->setFocus();
    return true;
}

void TForm_orca::BTN_INCLUIRClick()
{
    // Empty boxes are checked first, in this order, before any parsing or reading of the item.
    if (m_qte->text().trimmed().isEmpty()) {
        platform::messages().warning(QStringLiteral("Informe uma Quantidade!"));
        m_qte->setFocus();
        return;
    }
    if (m_codigo->text().trimmed().isEmpty()) {
        platform::messages().warning(QStringLiteral("Informe um Código de algum Item!"));
        m_codigo->setFocus();
        return;
    }
    if (m_valor->text().trimmed().isEmpty()) {
        platform::messages().warning(QStringLiteral("Informe um Valor!"));
        m_valor->setFocus();
        return;
    }
    const auto qte = RegrasOrcamento::quantidade(m_qte->text());
    if (!qte) {
        platform::messages().warning(QStringLiteral("A quantidade deve ser um número inteiro de pelo menos 1!"));
        m_qte->setFocus();
        return;
    }
    const auto valor = platform::Money::parse(m_valor->text().trimmed());
    // A negative price is refused; zero is accepted.
    if (!valor || *valor < platform::Money {}) {
        platform::messages().warning(QStringLiteral("Informe um Valor!"));
        m_valor->setFocus();
        return;
    }
    // The item is read again: its description goes into the line.
    const auto codigo = RegrasOrcamento::numeroInteiro(m_codigo->text());
    std::optional<Item> item;
    if (codigo
        && !dbStep(
            [&] { item = OrcamentoDb::item(m_desk.connection(), *codigo); }, QStringLiteral("Falha ao ler o item.")))
        return;
    if (!item) {
        platform::messages().warning(RegrasOrcamento::textoItemInexistente());
        m_codigo->clear();
        m_codigo->setFocus();
        return;
    }
    LinhaOrcamento l;
    l.codigo = item->codigo;
    l.descricao = item->descricao;
    l.quantidade = *qte;
    l.valor = *valor;
    // In change mode the row is replaced and keeps its stored key, so the save updates that line
    // instead of adding one.
    if (m_alterandoLinha >= 0 && m_alterandoLinha < m_orc.linhas.size()) {
        l.chave = m_orc.linhas[m_alterandoLinha].chave; // the same stored line, changed
        m_orc.linhas[m_alterandoLinha] = l;
    } else
        m_orc.linhas.append(l);
    m_alterandoLinha = -1;
    // The first line added to a quotation not in editing starts editing; a new one shows "(novo)".
    if (!m_editando) {
        if (m_orc.numero == 0)
            m_numero->setText(QStringLiteral("(novo)"));
        setEditando(true);
    }
    // A line added with a percentage in force gets the percentage again.
    const auto pct = RegrasOrcamento::percentualMilesimos(m_pctDesc->text());
    // A non-zero percentage sets the discount again from the new sub-total: at 10% the discount
    // goes from R$ 10,00 to R$ 15,00 when the sub-total grows from R$ 100,00 to R$ 150,00. At 0% a
    // discount typed as a value is left as it is.
    if (pct && *pct != 0) {
        m_orc.desconto = RegrasOrcamento::descontoDoPercentual(m_orc.subTotal(), *pct);
        m_vlrDesc->setText(m_orc.desconto.format());
    }
    mostrarLinhas();
    calcula_total();
    limparEntrada();
    m_codigo->setFocus();
}

void TForm_orca::AlterarItemClick()
{
    const int r = m_grade->currentRow();
    if (r < 0 || r >= m_orc.linhas.size())
        return;
    const LinhaOrcamento& l = m_orc.linhas.at(r);
    // The guard keeps filling the code box from starting a lookup; INCLUIR then replaces row r
    // instead of adding one.
    m_buscando = true;
    m_codigo->setText(QString::number(l.codigo));
    m_item->setText(l.descricao);
    m_qte->setText(QString::number(l.quantidade));
    m_valor->setText(l.valor.format());
    m_buscando = false;
    m_alterandoLinha = r;
    m_incluir->setText(QStringLiteral("ALTERAR"));
    m_qte->setFocus();
}

void TForm_orca::ExcluirItemClick()
{
    const int r = m_grade->currentRow();
    if (r < 0 || r >= m_orc.linhas.size())
        return;
    if (!platform::messages().askYesNo(QStringLiteral("Deseja realmente Excluir?"),
            QStringLiteral("EXCLUSÃO DE ITEMM DO ORÇAMENTO"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    m_orc.linhas.removeAt(r);
    // Removing a row shifts the indexes after it, so the line being changed is forgotten in every
    // case.
    if (m_alterandoLinha == r)
        limparEntrada();
    m_alterandoLinha = -1;
    if (!m_editando)
        setEditando(true);
    mostrarLinhas();
    calcula_total(); // the discount value stays as it is
}

void TForm_orca::ED_PCT_DESCChange()
{
    // An empty box counts as 0%, which clears the discount.
    const auto pct = RegrasOrcamento::percentualMilesimos(m_pctDesc->text());
    if (!pct)
        return; // not a number yet; SALVAR refuses it if it stays so
    // The percentage is kept as typed, so "12,5" is saved as "12,5", not as thousandths.
    m_orc.percentual = m_pctDesc->text().trimmed();
    m_orc.desconto = RegrasOrcamento::descontoDoPercentual(m_orc.subTotal(), *pct);
    m_vlrDesc->setText(m_orc.desconto.format());
    setEditando(true);
    calcula_total();
}

void TForm_orca::ED_VLR_DESCChange()
{
    const QString texto = m_vlrDesc->text().trimmed();
    // An empty box means no discount rather than an invalid value.
    const auto valor
        = texto.isEmpty() ? std::optional<platform::Money>(platform::Money {}) : platform::Money::parse(texto);
    if (!valor)
        return;
    m_orc.desconto = *valor;
    // The percentage is derived back from the value: R$ 20,00 on R$ 150,00 shows "13,333"; with a
    // zero sub-total it shows "0".
    m_orc.percentual
        = RegrasOrcamento::formatarPercentual(RegrasOrcamento::percentualDoDesconto(m_orc.subTotal(), *valor));
    m_pctDesc->setText(m_orc.percentual);
    setEditando(true);
    calcula_total();
}

bool TForm_orca::BTN_SALVARClick()
{
    // Each check returns before anything is written; the focus goes to the box at fault.
    if (m_orc.linhas.isEmpty()) {
        platform::messages().warning(RegrasOrcamento::textoSemItens());
        return false;
    }
    if (!RegrasOrcamento::percentualMilesimos(m_pctDesc->text())) {
        platform::messages().warning(QStringLiteral("O percentual de desconto informado não é válido!"));
        m_pctDesc->setFocus();
        return false;
    }
    if (!m_vlrDesc->text().trimmed().isEmpty() && !platform::Money::parse(m_vlrDesc->text().trimmed())) {
        platform::messages().warning(QStringLiteral("O valor do desconto informado não é válido!"));
        m_vlrDesc->setFocus();
        return false;
    }
    const QString validade = m_validade->text();
    if (!semData(m_validade) && !br::parseDate(validade)) {
        platform::messages().warning(QStringLiteral("A data de validade informada não é válida!"));
        m_validade->setFocus();
        return false;
    }
    Orcamento o = orcamento();
    // An empty percentage box is saved as "0".
    o.percentual = m_pctDesc->text().trimmed().isEmpty() ? QStringLiteral("0") : m_pctDesc->text().trimmed();
    const bool novo = o.numero == 0;
    qint64 numero = 0;
    std::optional<Orcamento> gravado;
    if (!dbStep(
            [&] {
                // m_lido, the quotation as loaded, goes beside the edited copy; the returned
                // number is the one written, also for a new quotation.
                numero = OrcamentoDb::salvar(m_desk.connection(), m_lido, o);
                gravado = OrcamentoDb::ler(m_desk.connection(), numero);
            },
            QStringLiteral("Falha ao gravar o orçamento.")))
        return false; // the window keeps everything as typed
    // As stored now (the lines' keys, and lines another copy added): the next save is checked against it.
    o.numero = numero;
    // When the read back finds nothing, the copy just saved is shown with its new number.
    mostrar(gravado.value_or(o));
    setEditando(false);
    // Only a new quotation's message tells its number.
    platform::messages().notice(novo
            ? RegrasOrcamento::textoGravado() + QStringLiteral("\r\rOrçamento Nº ") + numero4(numero)
            : RegrasOrcamento::textoGravado());
    return true;
}

void TForm_orca::BTN_CANCELARClick()
{
    // The stored quotation comes back as it was; a new one leaves nothing.
    Orcamento o;
    o.data = platform::clock().today();
    // A stored quotation is read again; if the read fails or finds nothing, the window shows an
    // empty quotation dated today.
    if (m_orc.numero > 0) {
        std::optional<Orcamento> lido;
        if (dbStep([&] { lido = OrcamentoDb::ler(m_desk.connection(), m_orc.numero); },
                QStringLiteral("Falha ao ler o orçamento."))
            && lido)
            o = *lido;
    }
    mostrar(o);
    setEditando(false);
}

void TForm_orca::BTN_EXCLUIRClick()
{
    // A quotation not yet written has nothing stored to delete.
    if (m_orc.numero == 0)
        return;
    if (!platform::messages().askYesNo(QStringLiteral("Deseja Excluir Esse Orçamento por Completo?"),
            QStringLiteral("ORÇAMENTO"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    const qint64 n = m_orc.numero;
    // On failure the window keeps showing the quotation.
    if (!dbStep([&] { OrcamentoDb::excluir(m_desk.connection(), n); }, QStringLiteral("Falha ao excluir o orçamento.")))
        return;
    Orcamento vazio;
    vazio.data = platform::clock().today();
    mostrar(vazio);
    setEditando(false);
}

// Returns false when the read fails or the quotation no longer exists; the window then keeps what
// it showed.
bool TForm_orca::abrir(qint64 numero)
{
    std::optional<Orcamento> o;
    if (!dbStep(
            [&] { o = OrcamentoDb::ler(m_desk.connection(), numero); }, QStringLiteral("Falha ao ler o orçamento.")))
        return false;
    if (!o) {
        platform::messages().warning(QStringLiteral("O orçamento não existe mais."));
        return false;
    }
    mostrar(*o);
    setEditando(false);
    return true;
}

void TForm_orca::BTN_LOCALIZARClick()
{
    TForm_produtos busca(m_desk, TForm_produtos::Modo::PesquisaOrcamentos, this);
    runModal(busca);
    // A number above 0 means a quotation was chosen in the search.
    if (busca.escolhido() > 0)
        abrir(busca.escolhido());
}

void TForm_orca::BTN_ITENSClick()
{
    TForm_produtos itens(m_desk, TForm_produtos::Modo::Itens, this);
    // Opens the items register; nothing comes back to this window.
    runModal(itens);
}

void TForm_orca::BTN_PESQ_ITEMClick()
{
    TForm_produtos busca(m_desk, TForm_produtos::Modo::PesquisaItens, this);
    runModal(busca);
    if (busca.escolhido() > 0) {
        // The code is set under the guard and the lookup is then made once, directly.
        m_buscando = true;
        m_codigo->setText(QString::number(busca.escolhido()));
        m_buscando = false;
        ED_CODIGOExit();
    }
}

void TForm_orca::BTN_EMITENTEClick()
{
    // The panel is shown only when it loaded.
    if (m_emitente->carregar())
        m_pilha->setCurrentWidget(m_emitente);
}

void TForm_orca::BTN_IMPRIMIRClick()
{
    std::optional<Emitente> emitente;
    if (!dbStep([&] { emitente = EmitenteDb::ler(m_desk.connection()); },
            QStringLiteral("Falha ao ler os dados do emitente.")))
        return;
    RelatorioOrcamento relatorio;
    // Prints the window's current state, saved or not; with no issuer stored the letterhead is
    // blank.
    Impressao(m_desk, relatorio.preparar(orcamento(), emitente, m_desk.user().name),
        QStringLiteral("Relatório de Compromissos"));
}

void TForm_orca::ExportarClick()
{
    // The export reads the stored lines: a quotation still being edited is
    // saved first, so the sheet never differs from what SALVAR keeps.
    if (m_editando || m_orc.numero == 0) {
        platform::messages().warning(QStringLiteral("Salve o Orçamento antes de exportá-lo."));
        return;
    }
    std::unique_ptr<data::DataSet> ds;
    if (!dbStep([&] { ds = OrcamentoDb::abrirLinhas(m_desk.connection(), m_orc.numero); },
            QStringLiteral("Falha ao ler os itens do orçamento.")))
        return;
    exportarPlanilha(m_desk, *ds, RegrasOrcamento::tituloExportacao(),
        { { QStringLiteral("CODIGO_IT"), QStringLiteral("CÓDIGO") },
            { QStringLiteral("DESCRICAO"), QStringLiteral(" I T E N S") },
            { QStringLiteral("QUT_IT"), QStringLiteral("QUANT") },
            { QStringLiteral("VALOR_IT"), QStringLiteral("VALOR") },
            { QStringLiteral("TOTAL_IT"), QStringLiteral("TOTAL") } });
}

bool TForm_orca::podeFechar()
{
    // Both Esc, through reject, and the window's close button pass through here, so neither closes
    // a quotation in editing.
    if (!m_editando)
        return true;
    platform::messages().warning(RegrasOrcamento::textoEmEdicao());
    return false;
}

void TForm_orca::reject()
{
    if (podeFechar())
        QDialog::reject();
}

void TForm_orca::closeEvent(QCloseEvent* event)
{
    if (podeFechar())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TForm_orca::keyPressEvent(QKeyEvent* event)
{
    // Keys the window does not take go on to QDialog's default handling.
    if (!teclaDaJanela(
            event, [this] { m_desk.AbrirHelp(); }, Enter::Parado))
        QDialog::keyPressEvent(event);
}

bool TForm_orca::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Esc moves from the remark to the code box and from the code box to the percentage box;
        // in other fields it reaches reject.
        if (k->key() == Qt::Key_Escape) {
            if (watched == m_obs) {
                m_codigo->setFocus();
                return true;
            }
            if (watched == m_codigo) {
                m_pctDesc->setFocus();
                return true;
            }
        }
        // Enter walks date, customer, delivery time, validity and remark in turn; in the code box
        // it looks the item up, in the quantity box it moves to the price, and in the price box it
        // includes the line.
        if (enter) {
            if (watched == m_data)
                m_para->setFocus();
            else if (watched == m_para)
                m_prazo->setFocus();
            else if (watched == m_prazo)
                m_validade->setFocus();
            else if (watched == m_validade)
                m_obs->setFocus();
            else if (watched == m_codigo)
                ED_CODIGOExit();
            else if (watched == m_qte)
                m_valor->setFocus();
            else if (watched == m_valor)
                BTN_INCLUIRClick();
            else
                return QDialog::eventFilter(watched, event);
            // Returning true keeps Enter from reaching the field and from triggering the dialog's
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace agenda
