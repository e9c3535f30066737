/*
 * Runs the payroll dialog and the employee search it opens. Typing or picking an employee code
 * leads ED_CODFUNCExit to load the employee. lerPeriodos then loads that employee's periods,
 * mostrarPeriodo shows one period's payments, and calcula_total turns the payment sum and salary
 * into totals through RegrasFolha. All handlers share m_func, m_periodos, m_pos and m_pendente.
 * m_pendente marks a period opened only in the window; abrirComPagamento or abrirEFechar writes it
 * at the first payment or at closing. Every database call goes through dbStep, and when dbStep
 * returns false the handler stops before touching the window's state.
 */
#include "TForm_PagtoFunc.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/folha/reports/RelatorioFolha.h"
#include "agenda/finance/orcamento/RegrasOrcamento.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

namespace {

// An invalid date, such as the default date of an empty PeriodoFolha, gives an empty string, so
// unset dates leave their labels blank.
QString dataBr(const QDate& d)
{
    return d.isValid() ? br::formatDate(QStringLiteral("dd/mm/yyyy"), d) : QString();
}

QString reais(platform::Money m)
{
    return QStringLiteral("R$ ") + m.format();
}

} // namespace

// The list is filled by the pesquisar call at the end of the constructor, before the dialog is
// shown. This lets BTN_PESQFUNCClick read linhas() and skip an empty search.
TFORM_PESQFUNC::TFORM_PESQFUNC(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TFORM_PESQFUNC"));
    setWindowTitle(QStringLiteral("TARVO AGENDA PLUS"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(negrito(this, QStringLiteral("DIGITE AS INICIAIS DO NOME DO FUNCIONÁRIO")));
    m_prefixo = new QLineEdit(this);
    m_prefixo->setObjectName(QStringLiteral("ED_PESQUISA"));
    v->addWidget(m_prefixo);
    m_lista = new QTableWidget(0, 2, this);
    m_lista->setObjectName(QStringLiteral("DBGrid_pesquisa"));
    m_lista->setHorizontalHeaderLabels({ QStringLiteral("CÓDIGO"), QStringLiteral("NOME") });
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lista->verticalHeader()->hide();
    v->addWidget(m_lista, 1);
    v->addWidget(new QLabel(QStringLiteral("Duplo Click na Lista acima, seleciona!"), this));
    // Every edit of the prefix re-queries the database and rebuilds the list.
    connect(m_prefixo, &QLineEdit::textChanged, this, [this] { pesquisar(); });
    connect(m_lista, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { escolher(l); });
    resize(480, 380);
    pesquisar();
}

// This is the row count left by the last successful pesquisar.
int TFORM_PESQFUNC::linhas() const
{
    return m_lista->rowCount();
}

// If the read fails, the previous rows and m_codigos stay as they were. On success m_codigos is
// rebuilt in parallel with the rows, so row r always has code m_codigos[r], which is what escolher
// relies on.
void TFORM_PESQFUNC::pesquisar()
{
    QList<Funcionario> l;
    if (!dbStep([&] { l = FolhaDb::funcionarios(m_desk.connection(), m_prefixo->text()); },
            QStringLiteral("Falha ao ler os funcionários.")))
        return;
    m_codigos.clear();
    m_lista->setRowCount(int(l.size()));
    for (int r = 0; r < l.size(); ++r) {
        m_codigos << l.at(r).codigo;
        // The code is zero-padded to at least three digits: 7 shows as "007", and 1234 stays
        // "1234".
        m_lista->setItem(r, 0, new QTableWidgetItem(QStringLiteral("%1").arg(l.at(r).codigo, 3, 10, QLatin1Char('0'))));
        m_lista->setItem(r, 1, new QTableWidgetItem(l.at(r).nome));
    }
    // The first row is made current so that Enter picks it without a click.
    if (!l.isEmpty())
        m_lista->setCurrentCell(0, 0);
}

// A row of -1 (no current row) or beyond m_codigos is ignored and the dialog stays open.
// m_escolhido stays 0 when the dialog is dismissed, which the caller tests with > 0.
void TFORM_PESQFUNC::escolher(int linha)
{
    if (linha < 0 || linha >= m_codigos.size())
        return;
    m_escolhido = m_codigos.at(linha);
    accept();
}

// Enter is always consumed here, so it never reaches QDialog's default-button handling; with no
// valid row it does nothing.
void TFORM_PESQFUNC::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolher(m_lista->currentRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

TForm_PagtoFunc::TForm_PagtoFunc(AgendaShell& desk, QWidget* parent)
    : QDialog(parent ? parent : desk.window())
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_PagtoFunc"));
    setWindowTitle(caption());
    resize(780, 640);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(negrito(this, QStringLiteral("CONTROLE BÁSICO DE PAGAMENTOS A FUNCIONÁRIOS")));

    auto* func = new QHBoxLayout;
    func->addWidget(new QLabel(QStringLiteral("CÓDIGO"), this));
    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("ED_CODFUNC"));
    // Only digits and commas are accepted, and the field may be empty;
    // RegrasOrcamento::numeroInteiro turns the text into a code later.
    m_codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), m_codigo));
    m_codigo->setMaximumWidth(80);
    func->addWidget(m_codigo);
    auto* lupa = botao(this, QStringLiteral("BTN_PESQFUNC"), QString());
    // The magnifier: the style's own search picture, present on every platform.
    lupa->setIcon(lupa->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    func->addWidget(lupa);
    m_nome = negrito(this, QString(), QStringLiteral("LBL_NOME"));
    func->addWidget(m_nome, 1);
    func->addWidget(negrito(this, QStringLiteral("SALÁRIO FIXO")));
    m_salario = negrito(this, QStringLiteral("R$ 0,00"), QStringLiteral("LBL_SALARIO"));
    func->addWidget(m_salario);
    raiz->addLayout(func);

    auto* per = new QGridLayout;
    per->addWidget(new QLabel(QStringLiteral("[ Mover entre movimentos ]"), this), 0, 0);
    auto* nav = new QHBoxLayout;
    // The navigation buttons read the current position and the period count through these lambdas
    // and move by calling mostrarPeriodo, which clamps the index. They are kept in m_navegacao so
    // botoesPeriodo can disable them while an opening is pending.
    m_navegacao = botoesNavegacao(
        nav, this, [this] { return m_pos; }, [this] { return int(m_periodos.size()); },
        [this](int i) { mostrarPeriodo(i); });
    per->addLayout(nav, 1, 0);
    per->addWidget(new QLabel(QStringLiteral("DATA INÍCIO.......:"), this), 0, 1);
    m_inicio = negrito(this, QString(), QStringLiteral("LBL_DATAINICIO"));
    per->addWidget(m_inicio, 0, 2);
    per->addWidget(new QLabel(QStringLiteral("DATA A FECHAR.:"), this), 1, 1);
    m_fecha = negrito(this, QString(), QStringLiteral("LBL_DATAFECHA"));
    per->addWidget(m_fecha, 1, 2);
    per->addWidget(new QLabel(QStringLiteral("MOVIMENTAÇÃO:"), this), 2, 1);
    m_status = negrito(this, QString(), QStringLiteral("LBL_STATUS"));
    per->addWidget(m_status, 2, 2);
    m_abrir = botao(this, QStringLiteral("BTN_ABRIR"), QStringLiteral("Abrir Movimento"));
    m_fechar = botao(this, QStringLiteral("BTN_FECHAR"), QStringLiteral("Fechar Movimento"));
    per->addWidget(m_abrir, 0, 3);
    per->addWidget(m_fechar, 1, 3);
    raiz->addLayout(per);

    auto* pg = new QGridLayout;
    pg->addWidget(new QLabel(QStringLiteral("DESCRIÇÃO"), this), 0, 0);
    pg->addWidget(new QLabel(QStringLiteral("VALOR"), this), 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("DATA"), this), 0, 2);
    m_descricao = new QLineEdit(this);
    m_descricao->setObjectName(QStringLiteral("ED_DESCRICAO"));
    m_descricao->setMaxLength(60);
    m_descricao->setPlaceholderText(QStringLiteral("( vale, comissão, salário mês, etc )"));
    m_descricao->setToolTip(m_descricao->placeholderText());
    m_valor = new QLineEdit(this);
    m_valor->setObjectName(QStringLiteral("ED_VALOR"));
    m_valor->setAlignment(Qt::AlignRight);
    m_data = caixaData(this, QStringLiteral("ED_DATA"));
    auto* incluir = botao(this, QStringLiteral("BTN_INCLUIR"), QStringLiteral("INCLUIR"));
    pg->addWidget(m_descricao, 1, 0);
    pg->addWidget(m_valor, 1, 1);
    pg->addWidget(m_data, 1, 2);
    pg->addWidget(incluir, 1, 3);
    pg->setColumnStretch(0, 1);
    raiz->addLayout(pg);

    m_grade = new QTableWidget(0, 3, this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setHorizontalHeaderLabels(
        { QStringLiteral("DATA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR") });
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    ajustarColunas(m_grade, 1);
    m_grade->verticalHeader()->hide();
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is filtered only so that eventFilter can swallow Ctrl+Delete on it.
    m_grade->installEventFilter(this);
    raiz->addWidget(m_grade, 1);
    raiz->addWidget(new QLabel(QStringLiteral("[ Botão direito, há opção de excluir um pagto]"), this));
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* excluir = m_menu->addAction(QStringLiteral("Excluir Pagamento"));
    excluir->setObjectName(QStringLiteral("mnuExcluirPagamento"));
    connect(excluir, &QAction::triggered, this, [this] { ExcluirPagamentoClick(); });
    QAction* exportar = m_menu->addAction(QStringLiteral("Exportar para o Excel"));
    exportar->setObjectName(QStringLiteral("mnuExportar"));
    connect(exportar, &QAction::triggered, this, [this] { ExportarClick(); });
    // The custom context-menu policy set above lets menuDaGrade pop m_menu over the grid.
    menuDaGrade(m_grade, m_menu);

    auto* tot = new QGridLayout;
    tot->addWidget(negrito(this, QStringLiteral("TOTAL DE PAGAMENTOS EFETUADOS")), 0, 0);
    m_pago = negrito(this, QStringLiteral("R$ 0,00"), QStringLiteral("LBL_TOTAL_PAGO"));
    tot->addWidget(m_pago, 0, 1);
    tot->addWidget(negrito(this, QStringLiteral("SALDO DE SALÁRIO A RECEBER........:")), 1, 0);
    m_saldo = negrito(this, QStringLiteral("R$ 0,00"), QStringLiteral("LBL_SALDO"));
    tot->addWidget(m_saldo, 1, 1);
    tot->addWidget(negrito(this, QStringLiteral("VALORES EXTRAS PAGOS..............:..:")), 2, 0);
    m_extras = negrito(this, QStringLiteral("R$ 0,00"), QStringLiteral("LBL_EXTRAS"));
    tot->addWidget(m_extras, 2, 1);
    for (QLabel* l : { m_pago, m_saldo, m_extras })
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tot->setColumnStretch(2, 1);
    raiz->addLayout(tot);

    auto* botoes = new QHBoxLayout;
    auto* imprimir = botao(this, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("IM&PRIMIR"));
    imprimir->setToolTip(QStringLiteral("Comprovante"));
    auto* relatorios = botao(this, QStringLiteral("BTN_RELATORIOS"), QStringLiteral("F9-Relatórios"));
    auto* tudo = botao(this, QStringLiteral("BTN_EXCLUIR_TUDO"), QStringLiteral("F5-Excluir Tudo"));
    auto* dicas = botao(this, QStringLiteral("BTN_DICAS"), QStringLiteral("Dicas..."));
    for (QPushButton* b : { imprimir, relatorios, tudo, dicas })
        botoes->addWidget(b);
    botoes->addStretch(1);
    raiz->addLayout(botoes);

    // The report panel starts hidden and is shown by F9 or the Relatórios button. Its X button
    // only hides it, so radio and date choices persist between uses.
    m_painelRel = new QFrame(this);
    m_painelRel->setObjectName(QStringLiteral("Panel_relatorio"));
    m_painelRel->setFrameShape(QFrame::Box);
    auto* pr = new QGridLayout(m_painelRel);
    pr->addWidget(negrito(m_painelRel, QStringLiteral("Relatório de Pagamentos")), 0, 0, 1, 3);
    auto* fecharRel = botao(m_painelRel, QStringLiteral("BTN_FECHAR_REL"), QStringLiteral("X"));
    pr->addWidget(fecharRel, 0, 3);
    pr->addWidget(new QLabel(QStringLiteral("Tipo:"), m_painelRel), 1, 0);
    m_tipoAberto = new QRadioButton(QStringLiteral("Movimentação em Aberto"), m_painelRel);
    m_tipoAberto->setObjectName(QStringLiteral("RB_ABERTO"));
    m_tipoFechado = new QRadioButton(QStringLiteral("Movimentação já Fechada"), m_painelRel);
    m_tipoFechado->setObjectName(QStringLiteral("RB_FECHADO"));
    auto* gTipo = new QButtonGroup(m_painelRel);
    gTipo->addButton(m_tipoAberto);
    gTipo->addButton(m_tipoFechado);
    m_tipoAberto->setChecked(true);
    pr->addWidget(m_tipoAberto, 1, 1);
    pr->addWidget(m_tipoFechado, 1, 2);
    pr->addWidget(new QLabel(QStringLiteral("Relacionar:"), m_painelRel), 2, 0);
    m_todos = new QRadioButton(QStringLiteral("Todos os Funcionáros"), m_painelRel);
    m_todos->setObjectName(QStringLiteral("RB_TODOS"));
    m_atual = new QRadioButton(QStringLiteral("Funcionário ativo neste controle"), m_painelRel);
    m_atual->setObjectName(QStringLiteral("RB_ATUAL"));
    auto* gRel = new QButtonGroup(m_painelRel);
    gRel->addButton(m_todos);
    gRel->addButton(m_atual);
    m_todos->setChecked(true);
    pr->addWidget(m_todos, 2, 1);
    pr->addWidget(m_atual, 2, 2);
    m_datasRel = new QFrame(m_painelRel);
    m_datasRel->setObjectName(QStringLiteral("Panel_datas"));
    auto* dl = new QHBoxLayout(m_datasRel);
    dl->addWidget(new QLabel(QStringLiteral("PERÍODO DO FECHAMENTO:"), m_datasRel));
    dl->addWidget(new QLabel(QStringLiteral("De:"), m_datasRel));
    m_de = caixaData(m_datasRel, QStringLiteral("ED_DE"));
    dl->addWidget(m_de);
    dl->addWidget(new QLabel(QStringLiteral("Até:"), m_datasRel));
    m_ate = caixaData(m_datasRel, QStringLiteral("ED_ATE"));
    dl->addWidget(m_ate);
    pr->addWidget(m_datasRel, 3, 0, 1, 3);
    m_datasRel->hide();
    auto* imprimirRel = botao(m_painelRel, QStringLiteral("BTN_IMPRIMIR_REL"), QStringLiteral("Imprimir"));
    pr->addWidget(imprimirRel, 4, 3);
    raiz->addWidget(m_painelRel);
    m_painelRel->hide();
    // The date frame's visibility follows the "already closed" radio, so dates are asked for only
    // for closed-period reports.
    connect(m_tipoFechado, &QRadioButton::toggled, m_datasRel, &QWidget::setVisible);
    connect(m_atual, &QRadioButton::toggled, this, [this](bool on) {
        // The current employee: the type follows the shown period.
        if (on && m_pos >= 0)
            (statusMostrado() == RegrasFolha::aberta() ? m_tipoAberto : m_tipoFechado)->setChecked(true);
    });
    connect(fecharRel, &QPushButton::clicked, m_painelRel, &QWidget::hide);
    connect(imprimirRel, &QPushButton::clicked, this, [this] { BTN_IMPRIMIR_RELClick(); });

    connect(lupa, &QPushButton::clicked, this, [this] { BTN_PESQFUNCClick(); });
    connect(m_codigo, &QLineEdit::editingFinished, this, [this] { ED_CODFUNCExit(); });
    connect(m_abrir, &QPushButton::clicked, this, [this] { BTN_ABRIRClick(); });
    connect(m_fechar, &QPushButton::clicked, this, [this] { BTN_FECHARClick(); });
    connect(incluir, &QPushButton::clicked, this, [this] { BTN_INCLUIRClick(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { BTN_IMPRIMIRClick(); });
    connect(relatorios, &QPushButton::clicked, this, [this] { mostrarRelatorios(); });
    connect(tudo, &QPushButton::clicked, this, [this] { ExcluirTudo(); });
    connect(dicas, &QPushButton::clicked, this, [this] { BTN_DICASClick(); });
    // These filters drive the Enter-to-next-field chain and the focus-out date fill of the value
    // field.
    for (QWidget* w : std::initializer_list<QWidget*> { m_codigo, m_descricao, m_valor, m_data })
        w->installEventFilter(this);
    // With no employee, m_pos is -1 and the status is empty, so only "Abrir Movimento" starts
    // enabled.
    botoesPeriodo();
    m_codigo->setFocus();
}

// A pending opening counts as open whatever m_pos is. With no period shown the result is empty,
// which never equals aberta().
QString TForm_PagtoFunc::statusMostrado() const
{
    if (m_pendente)
        return RegrasFolha::aberta();
    return m_pos >= 0 ? m_periodos.at(m_pos).status : QString();
}

// This gives three states. While pending, the abrir button reads "Cancelar" and is enabled, fechar
// is enabled and navigation is off. With an open period shown, abrir is off and fechar is on. With
// a closed period or no period, abrir is on and fechar is off.
void TForm_PagtoFunc::botoesPeriodo()
{
    const bool aberto = statusMostrado() == RegrasFolha::aberta();
    m_abrir->setText(m_pendente ? QStringLiteral("Cancelar") : QStringLiteral("Abrir Movimento"));
    m_abrir->setEnabled(m_pendente || !aberto);
    m_fechar->setEnabled(aberto);
    for (QPushButton* b : m_navegacao)
        b->setEnabled(!m_pendente);
}

bool TForm_PagtoFunc::ED_CODFUNCExit()
{
    // m_buscando blocks re-entry while the warning box, clear and setFocus below can fire
    // editingFinished again. It also lets BTN_PESQFUNCClick set the text without a load. Blank
    // text returns quietly.
    if (m_buscando || m_codigo->text().trimmed().isEmpty())
        return false;
    const auto codigo = RegrasOrcamento::numeroInteiro(m_codigo->text());
    std::optional<Funcionario> f;
    // When the text gives no number, no query runs and f stays empty, so the code is reported as a
    // nonexistent employee. A read failure keeps the previously loaded employee.
    if (codigo
        && !dbStep([&] { f = FolhaDb::funcionario(m_desk.connection(), *codigo); },
            QStringLiteral("Falha ao ler o funcionário.")))
        return false;
    if (!f) {
        m_buscando = true;
        platform::messages().warning(RegrasFolha::textoFuncionarioInexistente());
        m_codigo->clear();
        m_codigo->setFocus();
        m_buscando = false;
        return false;
    }
    m_func = f;
    // Loading an employee drops any pending opening made for the previous one, since nothing of it
    // was written.
    m_pendente = false;
    m_nome->setText(f->nome);
    // A negative salary is displayed as R$ 0,00.
    m_salario->setText(reais(f->salario > platform::Money {} ? f->salario : platform::Money {}));
    lerPeriodos();
    return true;
}

// The last period is shown unless one has code mostrar. With codes [4, 9, 12], mostrar 9 gives
// position 1, and the default 0 gives position 2. An empty list gives -1. On failure m_periodos
// and the view are unchanged.
void TForm_PagtoFunc::lerPeriodos(qint64 mostrar)
{
    QList<PeriodoFolha> l;
    if (!dbStep([&] { l = FolhaDb::periodos(m_desk.connection(), m_func->codigo); },
            QStringLiteral("Falha ao ler os movimentos.")))
        return;
    m_periodos = l;
    int pos = int(l.size()) - 1;
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).codigo == mostrar)
            pos = i;
    mostrarPeriodo(pos);
}

void TForm_PagtoFunc::mostrarPeriodo(int posicao)
{
    // The index is clamped to the list. With three periods, 5 becomes 2 and -1 becomes 0; an empty
    // list always gives -1 and blank labels.
    posicao = m_periodos.isEmpty() ? -1 : std::clamp(posicao, 0, int(m_periodos.size()) - 1);
    m_pos = posicao;
    const PeriodoFolha p = posicao >= 0 ? m_periodos.at(posicao) : PeriodoFolha {};
    m_inicio->setText(dataBr(p.inicio));
    m_fecha->setText(dataBr(p.fechamento));
    m_status->setText(p.status);
    // A failed payment read leaves m_pagtos and the grid empty rather than showing the previous
    // period's rows.
    m_pagtos.clear();
    if (posicao >= 0)
        dbStep([&] { m_pagtos = FolhaDb::pagamentos(m_desk.connection(), p.codigo); },
            QStringLiteral("Falha ao ler os pagamentos."));
    m_grade->setRowCount(int(m_pagtos.size()));
    for (int r = 0; r < m_pagtos.size(); ++r) {
        const PagamentoFolha& pg = m_pagtos.at(r);
        m_grade->setItem(r, 0, new QTableWidgetItem(dataBr(pg.data)));
        m_grade->setItem(r, 1, new QTableWidgetItem(pg.descricao));
        auto* v = new QTableWidgetItem(pg.valor.format());
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grade->setItem(r, 2, v);
    }
    // Buttons and totals are refreshed last so they match the period just shown. m_pendente is not
    // touched here; callers clear it first.
    botoesPeriodo();
    calcula_total();
}

void TForm_PagtoFunc::calcula_total()
{
    platform::Money soma;
    // While pending, the sum stays zero: the grid is empty, and m_pagtos still holds the
    // previously shown period's payments. Without an employee the salary passed is zero.
    if (!m_pendente)
        for (const PagamentoFolha& p : m_pagtos)
            soma += p.valor;
    const TotaisFolha t = RegrasFolha::totais(m_func ? m_func->salario : platform::Money {}, soma);
    m_pago->setText(reais(t.pago));
    m_saldo->setText(reais(t.saldo));
    m_extras->setText(reais(t.extras));
}

void TForm_PagtoFunc::BTN_PESQFUNCClick()
{
    TFORM_PESQFUNC busca(m_desk, this);
    // When the initial search finds no employee, only the notice is shown and the dialog never
    // runs.
    if (busca.linhas() == 0) {
        platform::messages().notice(TFORM_PESQFUNC::textoSemFuncionarios());
        return;
    }
    runModal(busca);
    if (busca.escolhido() > 0) {
        // The text is set under m_buscando, so only the explicit call below loads the employee.
        m_buscando = true;
        m_codigo->setText(QString::number(busca.escolhido()));
        m_buscando = false;
        ED_CODFUNCExit();
    }
}

void TForm_PagtoFunc::BTN_ABRIRClick()
{
    if (!m_func) {
        platform::messages().warning(RegrasFolha::textoSemFuncionario());
        m_codigo->setFocus();
        return;
    }
    // Pressed while pending, the button acts as "Cancelar" and returns to the period at m_pos.
    if (m_pendente) {
        // Nothing was written: dropping the opening is all there is to undo.
        m_pendente = false;
        mostrarPeriodo(m_pos);
        return;
    }
    std::optional<PeriodoFolha> aberto;
    // The database, not the shown period, decides whether an open period already exists. A refusal
    // names that period's start date.
    if (!dbStep([&] { aberto = FolhaDb::periodoAberto(m_desk.connection(), m_func->codigo); },
            QStringLiteral("Falha ao ler os movimentos.")))
        return;
    if (aberto) {
        platform::messages().warning(RegrasFolha::textoJaAberto() + dataBr(aberto->inicio));
        return;
    }
    // Only the window changes: the start date shows today, the status shows aberta(), and the grid
    // and totals are cleared. The period is written by the first payment or by the closing.
    m_pendente = true;
    m_inicio->setText(dataBr(platform::clock().today()));
    m_fecha->clear();
    m_status->setText(RegrasFolha::aberta());
    m_grade->setRowCount(0);
    botoesPeriodo();
    calcula_total();
    m_descricao->setFocus();
}

// An empty date is filled with today. This runs on focus-out of the value field and on Enter in
// it.
void TForm_PagtoFunc::ED_VALORExit()
{
    if (semData(m_data))
        m_data->setText(dataBr(platform::clock().today()));
}

bool TForm_PagtoFunc::BTN_INCLUIRClick()
{
    if (!m_func) {
        platform::messages().warning(RegrasFolha::textoSemFuncionario());
        m_codigo->setFocus();
        return false;
    }
    // An unparsable date becomes an invalid QDate and an unparsable value becomes zero, so
    // RegrasFolha::verificarPagamento alone decides the refusal.
    const QDate data = br::parseDate(m_data->text()).value_or(QDate());
    const platform::Money valor = platform::Money::parse(m_valor->text().trimmed()).value_or(platform::Money {});
    const QDate hoje = platform::clock().today();
    const RegrasFolha::Recusa r = RegrasFolha::verificarPagamento(data, hoje, statusMostrado(), valor);
    // A zero value is refused silently and focus goes back to the value field.
    if (r == RegrasFolha::Recusa::ValorZero) {
        m_valor->setFocus();
        return false;
    }
    if (r != RegrasFolha::Recusa::Nenhuma) {
        platform::messages().warning(RegrasFolha::texto(r));
        if (r == RegrasFolha::Recusa::SemMovimento)
            m_descricao->setFocus();
        return false;
    }
    PagamentoFolha p;
    p.funcionario = m_func->codigo;
    p.data = data;
    p.descricao = m_descricao->text().trimmed();
    p.valor = valor;
    qint64 periodo = 0;
    // A pending opening is written together with its first payment, starting today, and the new
    // period's code comes back. Otherwise the payment joins the shown period.
    if (m_pendente) {
        if (!dbStep([&] { periodo = FolhaDb::abrirComPagamento(m_desk.connection(), m_func->codigo, hoje, p).codigo; },
                QStringLiteral("Falha ao gravar o pagamento.")))
            return false;
    } else {
        p.periodo = periodo = m_periodos.at(m_pos).codigo;
        if (!dbStep([&] { FolhaDb::incluirPagamento(m_desk.connection(), p); },
                QStringLiteral("Falha ao gravar o pagamento.")))
            return false;
    }
    // m_pendente is cleared only after a successful write, so a failure keeps the opening pending.
    // Reloading with periodo re-shows the period just written.
    m_pendente = false;
    lerPeriodos(periodo);
    limparPagamento();
    platform::messages().notice(RegrasFolha::textoPagamentoIncluso());
    m_descricao->setFocus();
    return true;
}

void TForm_PagtoFunc::limparPagamento()
{
    m_descricao->clear();
    m_valor->clear();
    m_data->clear();
}

void TForm_PagtoFunc::BTN_FECHARClick()
{
    // Only a shown or pending open period can be closed, and the question defaults to No.
    if (!m_func || statusMostrado() != RegrasFolha::aberta())
        return;
    if (!platform::messages().askYesNo(
            RegrasFolha::textoFechar(), RegrasFolha::tituloFolha(), platform::MsgIcon::Warning, platform::Answer::No))
        return;
    const QDate hoje = platform::clock().today();
    qint64 periodo = 0;
    // A pending opening is written already opened and closed today in one step; otherwise the
    // shown period is closed with today's date. Either way the reload shows that period.
    if (m_pendente) {
        if (!dbStep([&] { periodo = FolhaDb::abrirEFechar(m_desk.connection(), m_func->codigo, hoje).codigo; },
                QStringLiteral("Falha ao fechar o movimento.")))
            return;
    } else {
        periodo = m_periodos.at(m_pos).codigo;
        if (!dbStep([&] { FolhaDb::fecharPeriodo(m_desk.connection(), periodo, hoje); },
                QStringLiteral("Falha ao fechar o movimento.")))
            return;
    }
    m_pendente = false;
    lerPeriodos(periodo);
    limparPagamento();
}

void TForm_PagtoFunc::ExcluirPagamentoClick()
{
    // Grid rows are filled in m_pagtos order, so row r names m_pagtos[r]. Nothing happens with no
    // period, while pending, or with no valid row.
    const int r = m_grade->currentRow();
    if (m_pos < 0 || m_pendente || r < 0 || r >= m_pagtos.size())
        return;
    if (!platform::messages().askYesNo(RegrasFolha::textoExcluirPagamento(), RegrasFolha::tituloFolha(),
            platform::MsgIcon::Warning, platform::Answer::No))
        return;
    const qint64 codigo = m_pagtos.at(r).codigo;
    if (!dbStep([&] { FolhaDb::excluirPagamento(m_desk.connection(), codigo); }, QStringLiteral("Falha ao excluir!")))
        return;
    // Re-showing the same position refreshes the grid and totals after the delete.
    mostrarPeriodo(m_pos);
}

void TForm_PagtoFunc::ExportarClick()
{
    if (m_pos < 0 || m_pendente)
        return;
    // The export reads its own dataset for the shown period instead of using m_pagtos. The pairs
    // map dataset field names to column headers.
    std::unique_ptr<data::DataSet> ds;
    const qint64 periodo = m_periodos.at(m_pos).codigo;
    if (!dbStep([&] { ds = FolhaDb::abrirPagamentos(m_desk.connection(), periodo); },
            QStringLiteral("Falha ao ler os pagamentos.")))
        return;
    exportarPlanilha(m_desk, *ds, RegrasFolha::tituloExportacao(),
        { { QStringLiteral("DATAMOV"), QStringLiteral("DATA") },
            { QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO") },
            { QStringLiteral("VALOR"), QStringLiteral("VALOR") } });
}

void TForm_PagtoFunc::ExcluirTudo()
{
    if (m_pos < 0 || m_pendente)
        return;
    if (!platform::messages().askYesNo(RegrasFolha::textoExcluirTudo(), RegrasFolha::tituloFolha(),
            platform::MsgIcon::Warning, platform::Answer::No))
        return;
    // After the shown period is deleted, the reload with no code shows the last remaining period.
    // The buttons are then set explicitly after the reload.
    const qint64 periodo = m_periodos.at(m_pos).codigo;
    if (!dbStep([&] { FolhaDb::excluirPeriodo(m_desk.connection(), periodo); },
            QStringLiteral("Falha ao excluir o movimento.")))
        return;
    lerPeriodos();
    m_abrir->setEnabled(true);
    m_fechar->setEnabled(false);
}

// On a read failure the name is empty, and callers still print with it.
QString TForm_PagtoFunc::empresa()
{
    QString nome;
    dbStep([&] { nome = EmitenteDb::nomeEmpresa(m_desk.connection()); },
        QStringLiteral("Falha ao ler os dados do emitente."));
    return nome;
}

void TForm_PagtoFunc::BTN_IMPRIMIRClick()
{
    const int r = m_grade->currentRow();
    // A voucher needs a selected payment of a written period and a loaded employee.
    if (m_pendente || r < 0 || r >= m_pagtos.size() || !m_func)
        return;
    ComprovantePagamento comprovante;
    Impressao(m_desk, comprovante.preparar(m_pagtos.at(r), m_func->nome, empresa()),
        QStringLiteral("Comprovante de Pagamento Funcional"));
}

void TForm_PagtoFunc::mostrarRelatorios()
{
    m_painelRel->show();
}

void TForm_PagtoFunc::BTN_IMPRIMIR_RELClick()
{
    FiltroRelatorioFolha f;
    if (m_atual->isChecked()) {
        if (!m_func) {
            platform::messages().warning(
                QStringLiteral("Você escolheu que o relatório Relacionasse o Funcionário atual, mas o mesmo não foi "
                               "informado. Informe o Código!"));
            m_codigo->setFocus();
            return;
        }
        f.funcionario = m_func->codigo;
    }
    f.fechados = m_tipoFechado->isChecked();
    if (f.fechados) {
        // An empty or impossible date would select nothing sensible: refused.
        const auto de = br::parseDate(m_de->text());
        const auto ate = br::parseDate(m_ate->text());
        if (!de || !ate) {
            platform::messages().warning(QStringLiteral("Informe as datas De: e Até: do período do fechamento!"));
            (de ? m_ate : m_de)->setFocus();
            return;
        }
        f.de = *de;
        f.ate = *ate;
    }
    RelatorioPagamentos relatorio;
    // The company name is read before the report query, so a failed name read still prints with an
    // empty name.
    const QString nome = empresa();
    if (!dbStep([&] { relatorio.preparar(m_desk.connection(), f, nome, platform::clock().today()); },
            QStringLiteral("Falha ao ler os pagamentos.")))
        return;
    Impressao(m_desk, relatorio.QRP_RELATORIO_PAGTO(), QStringLiteral("RELATÓRIO DE MOVIMENTO DE VALES/SALÁRIOS"));
}

void TForm_PagtoFunc::BTN_DICASClick()
{
    platform::messages().notice(RegrasFolha::textoDicas());
}

void TForm_PagtoFunc::keyPressEvent(QKeyEvent* event)
{
    // F2 closes the window; a pending opening then leaves nothing in the database.
    switch (event->key()) {
    case Qt::Key_F1:
        m_desk.AbrirHelp();
        return;
    case Qt::Key_F2:
        close();
        return;
    case Qt::Key_F5:
        ExcluirTudo();
        return;
    case Qt::Key_F9:
        mostrarRelatorios();
        return;
    // Return and Enter are swallowed so the dialog neither closes nor presses a default button;
    // Enter in the fields is handled by eventFilter.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TForm_PagtoFunc::eventFilter(QObject* watched, QEvent* event)
{
    // The focus-out is not consumed; the date is only filled.
    if (watched == m_valor && event->type() == QEvent::FocusOut)
        ED_VALORExit();
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Ctrl+Delete is consumed so the grid never receives it.
        if (watched == m_grade && k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
        // Enter moves through the fields. The code moves to the description only when an employee
        // loads, the description moves to the value, the value fills the date and moves to it, and
        // the date includes the payment. Enter on any other watched object, such as the grid,
        // falls through to QDialog.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (watched == m_codigo) {
                if (ED_CODFUNCExit())
                    m_descricao->setFocus();
            } else if (watched == m_descricao)
                m_valor->setFocus();
            else if (watched == m_valor) {
                ED_VALORExit();
                m_data->setFocus();
            } else if (watched == m_data)
                BTN_INCLUIRClick();
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace agenda
