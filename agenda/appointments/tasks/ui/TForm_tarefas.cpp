/*
 * Shows the user's tasks in one grid and the current task's activities in another, and turns
 * buttons and right-click menus into calls of the tarefas functions. Handlers take the selected
 * entry from m_tarefas or m_atividades and run their database call inside dbStep. When that
 * succeeds, they refresh: listar for tasks, mostrarAtividades followed by atualizarPorcentagem for
 * activities. The task grid's signals are blocked while it is rebuilt, so activities are reloaded
 * only where a method calls for it or where the row really changes. The first listing waits for
 * the window to be shown.
 */
#include "TForm_tarefas.h"

#include "CaixaEntrada.h"
#include "agenda/appointments/tasks/RegrasTarefas.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace agenda {

namespace {

const QString kTituloPergunta = QStringLiteral("TAREFAS");
const QString kFalhaBanco = QStringLiteral("Houve falha ao acessar as tarefas no Banco de Dados.");
const QString kCancelado = QStringLiteral("Processo Cancelado!");

// Selected rows keep their own text colour (blue for tasks still open, the
// plain text colour otherwise) on the light yellow of the selection.
class CorDaLinha : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Serves both grids: task items carry a foreground brush, while activity items carry none
        // and fall back to the palette's text colour.
        const QVariant cor = index.data(Qt::ForegroundRole);
        option->palette.setBrush(
            QPalette::HighlightedText, cor.isValid() ? cor.value<QBrush>() : option->palette.brush(QPalette::Text));
        option->palette.setColor(QPalette::Highlight, QColor(255, 255, 128));
    }
};

QTableWidget* grade(QWidget* parent, const QString& nome, const QStringList& colunas)
{
    // Starts with no rows; whoever fills the grid sets the row count.
    auto* g = new QTableWidget(0, colunas.size(), parent);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(colunas);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grids are read-only; changes go through the buttons and menus, which write the database
    // and then refill the grid.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // With this policy the grid emits customContextMenuRequested instead of showing a default
    // menu, which lets menuDaLinha attach the grid's own menu.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // Parented to the grid, so it is deleted along with it.
    g->setItemDelegate(new CorDaLinha(g));
    return g;
}

// The right button chooses the row it was pressed on, so the menu acts on it.
void menuDaLinha(QTableWidget* grade, QMenu* menu)
{
    menuDaGrade(grade, menu, [grade](int linha) {
        // A negative row leaves the selection as it is, and the row that is already current is not
        // set again.
        if (linha >= 0 && linha != grade->currentRow())
            grade->setCurrentCell(linha, 0);
    });
}

QAction* entrada(QMenu* menu, const QString& nome, const QString& texto)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    return a;
}

} // namespace

QString TForm_tarefas::figuraCumprida()
{
    return platform::programPath(QStringLiteral("ic/tarefa_cumprida.png"));
}

QString TForm_tarefas::figuraPendente()
{
    return platform::programPath(QStringLiteral("ic/tarefa_pendente.png"));
}

TForm_tarefas::TForm_tarefas(AgendaShell& desk, QWidget* parent)
    : QDialog(parent)
    , m_desk(desk)
{
    setObjectName(QStringLiteral("TForm_tarefas"));
    setWindowTitle(QStringLiteral("TARVO AGENDA 3.0 - TAREFAS"));
    resize(980, 560);

    auto* layout = new QVBoxLayout(this);
    auto* cabecalho = negrito(this, QStringLiteral("GERENCIADOR DE TAREFAS"));
    QFont cf = cabecalho->font();
    cf.setPixelSize(18);
    cabecalho->setFont(cf);
    cabecalho->setStyleSheet(QStringLiteral("color:#12305a"));
    layout->addWidget(cabecalho);
    auto* colunas = new QHBoxLayout;
    layout->addLayout(colunas, 1);

    // Tasks
    auto* esquerda = new QVBoxLayout;
    colunas->addLayout(esquerda, 5);
    esquerda->addWidget(negrito(this, QStringLiteral("TAREFAS")));
    m_gradeTarefas = grade(this, QStringLiteral("DBGrid1"),
        { QStringLiteral("DESCRIÇÃO DA TAREFA"), QStringLiteral("CRIADO"), QStringLiteral("% CONCLUIU") });
    m_gradeTarefas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_gradeTarefas->setColumnWidth(1, 80);
    m_gradeTarefas->setColumnWidth(2, 90);
    esquerda->addWidget(m_gradeTarefas, 1);
    esquerda->addWidget(new QLabel(QStringLiteral("[ Botão Direito na Grade há opções ]"), this));
    auto* botoesTarefa = new QHBoxLayout;
    auto* criarTarefa = botao(this, QStringLiteral("BTN_CRIAR_TAREFA"), QStringLiteral("CRIAR"));
    auto* excluirTarefa = botao(this, QStringLiteral("BTN_EXCLUIR_TAREFA"), QStringLiteral("EXCLUIR"));
    m_soNaoConcluidas
        = marcador(this, QStringLiteral("CheckBox1"), QStringLiteral("Mostre-me apenas Tarefas Não Concluida"));
    m_soNaoConcluidas->setChecked(true);
    botoesTarefa->addWidget(criarTarefa);
    botoesTarefa->addWidget(excluirTarefa);
    botoesTarefa->addStretch();
    botoesTarefa->addWidget(m_soNaoConcluidas);
    esquerda->addLayout(botoesTarefa);

    // Activities
    auto* direita = new QVBoxLayout;
    colunas->addLayout(direita, 5);
    direita->addWidget(negrito(this, QStringLiteral("ATIVIDADES DA TAREFA")));
    m_gradeAtividades = grade(this, QStringLiteral("DBGrid2"),
        { QStringLiteral("DESCRIÇÃO DA ATIVIDADE"), QStringLiteral("ST"), QStringLiteral("CUMPRIU EM") });
    m_gradeAtividades->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_gradeAtividades->setColumnWidth(1, 34);
    m_gradeAtividades->setColumnWidth(2, 140);
    m_gradeAtividades->setIconSize(QSize(20, 20));
    direita->addWidget(m_gradeAtividades, 1);
    direita->addWidget(new QLabel(QStringLiteral("[ Botão Direito na Grade há opções ]"), this));
    auto* botoesAtividade = new QHBoxLayout;
    auto* criarAtiv = botao(this, QStringLiteral("BTN_CRIAR_ATIV"), QStringLiteral("CRIAR"));
    auto* excluirAtiv = botao(this, QStringLiteral("BTN_EXCLUIR_ATIV"), QStringLiteral("EXCLUIR"));
    auto* cumprir = botao(this, QStringLiteral("BTN_CUMPRIR"), QStringLiteral("Cumprir"));
    botoesAtividade->addWidget(criarAtiv);
    botoesAtividade->addWidget(excluirAtiv);
    botoesAtividade->addStretch();
    botoesAtividade->addWidget(cumprir);
    direita->addLayout(botoesAtividade);

    connect(criarTarefa, &QPushButton::clicked, this, &TForm_tarefas::BTN_CRIAR_TAREFAClick);
    connect(excluirTarefa, &QPushButton::clicked, this, &TForm_tarefas::BTN_EXCLUIR_TAREFAClick);
    // The connection is to clicked, not toggled, so only user clicks relist. The setChecked(true)
    // above emits nothing, and the first listing then shows only tasks still open.
    connect(m_soNaoConcluidas, &QCheckBox::clicked, this, &TForm_tarefas::CheckBox1Click);
    connect(criarAtiv, &QPushButton::clicked, this, &TForm_tarefas::BTN_CRIAR_ATIVClick);
    connect(excluirAtiv, &QPushButton::clicked, this, &TForm_tarefas::BTN_EXCLUIR_ATIVClick);
    connect(cumprir, &QPushButton::clicked, this, &TForm_tarefas::BTN_CUMPRIRClick);
    // Only a change of row reloads the activities; moving between columns of the same row does
    // not. listar and atualizarPorcentagem block this signal while they rebuild the grid.
    connect(m_gradeTarefas, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior) {
        if (linha != anterior)
            mostrarAtividades();
    });

    // The grids' menus. Export to a spreadsheet is listed but not offered here.
    auto* menuTarefas = new QMenu(m_gradeTarefas);
    menuTarefas->setObjectName(QStringLiteral("PopupMenu_tarefas"));
    connect(entrada(menuTarefas, QStringLiteral("mnuCriarLembrete"),
                QStringLiteral("Criar um Lembrete de Compromisso dessa Tarefa")),
        &QAction::triggered, this, &TForm_tarefas::mnuCriarLembreteClick);
    entrada(menuTarefas, QStringLiteral("mnuExportarTarefas"), QStringLiteral("Exportar para o Excel"))
        ->setEnabled(false);
    menuDaLinha(m_gradeTarefas, menuTarefas);
    auto* menuAtividades = new QMenu(m_gradeAtividades);
    menuAtividades->setObjectName(QStringLiteral("PopupMenu_atividades"));
    connect(entrada(menuAtividades, QStringLiteral("mnuDescumprir"), QStringLiteral("Descumprir Essa Atividade")),
        &QAction::triggered, this, &TForm_tarefas::mnuDescumprirClick);
    entrada(menuAtividades, QStringLiteral("mnuExportarAtividades"), QStringLiteral("Exportar para o Excel"))
        ->setEnabled(false);
    menuDaLinha(m_gradeAtividades, menuAtividades);

    auto* ajuda = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(ajuda, &QShortcut::activated, this, [this] { m_desk.AbrirHelp(); });
}

void TForm_tarefas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_listado becomes true only after a successful query, so a failed first listing is tried
    // again on the next show.
    if (!m_listado)
        listar();
}

// ---------------------------------------------------------------------------
// Listing

void TForm_tarefas::CheckBox1Click()
{
    // The task under the cursor stays selected if it is still in the new list; if the filter now
    // hides it, the first row is selected.
    const tarefas::Tarefa* atual = tarefaAtual();
    listar(atual ? std::optional<qint64>(atual->codigo) : std::nullopt);
}

void TForm_tarefas::listar(std::optional<qint64> mostrar)
{
    std::vector<tarefas::Tarefa> lista;
    const int usuario = m_desk.user().code;
    const bool soNaoConcluidas = m_soNaoConcluidas->isChecked();
    // On a failed query, the old list and grid stay as they were.
    if (!dbStep([&] { lista = tarefas::listarTarefas(m_desk.connection(), usuario, soNaoConcluidas); }, kFalhaBanco))
        return;
    m_listado = true;
    m_tarefas = std::move(lista);
    // Blocks currentCellChanged while rows are rebuilt and selected, so the activities are read
    // once, at the end, instead of on each selection change.
    QSignalBlocker bloqueio(m_gradeTarefas);
    mostrarTarefas();
    int linha = m_tarefas.empty() ? -1 : 0;
    // Example: with listed codes 4, 7 and 9 and mostrar 9, row 2 is chosen. A code not in the
    // list, or no code, keeps row 0. An empty list gives -1, which clears the current cell, so
    // mostrarAtividades finds no task and empties its grid.
    for (int i = 0; mostrar && i < int(m_tarefas.size()); ++i)
        if (m_tarefas[i].codigo == *mostrar)
            linha = i;
    m_gradeTarefas->setCurrentCell(linha, 0);
    mostrarAtividades();
}

void TForm_tarefas::mostrarTarefas()
{
    // Every refill rebuilds all rows from m_tarefas; setItem replaces any item already in a cell,
    // and the row count shrinks or grows to match.
    m_gradeTarefas->setRowCount(int(m_tarefas.size()));
    for (int r = 0; r < int(m_tarefas.size()); ++r) {
        const tarefas::Tarefa& t = m_tarefas[r];
        // Tasks that tarefas::concluida treats as complete are drawn black and the others blue;
        // CorDaLinha keeps that colour on the selected row.
        const QBrush cor(tarefas::concluida(t.porcentagem) ? QColor(Qt::black) : QColor(Qt::blue));
        const QStringList textos { t.tarefa, br::shortDate(t.data), t.porcentagem };
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setForeground(cor);
            m_gradeTarefas->setItem(r, c, item);
        }
    }
}

void TForm_tarefas::mostrarAtividades(std::optional<qint64> mostrar)
{
    std::vector<tarefas::Atividade> lista;
    // With no current task the list stays empty and the grid is cleared.
    if (const tarefas::Tarefa* t = tarefaAtual()) {
        const qint64 codigo = t->codigo;
        // A failed read also leaves an empty grid rather than the previous task's activities.
        if (!dbStep([&] { lista = tarefas::listarAtividades(m_desk.connection(), codigo); }, kFalhaBanco))
            lista.clear();
    }
    m_atividades = std::move(lista);
    // The same picture on the selected row: no greyed selection tint.
    auto figura = [](const QString& arquivo) {
        QIcon icone;
        icone.addFile(arquivo, QSize(), QIcon::Normal);
        icone.addFile(arquivo, QSize(), QIcon::Selected);
        return icone;
    };
    // Both icons are built once per refill and shared by the rows.
    const QIcon cumprida = figura(figuraCumprida());
    const QIcon pendente = figura(figuraPendente());
    m_gradeAtividades->setRowCount(int(m_atividades.size()));
    // The first activity is selected unless mostrar names one in the list; an empty list gives -1,
    // leaving no current activity.
    int linha = m_atividades.empty() ? -1 : 0;
    for (int r = 0; r < int(m_atividades.size()); ++r) {
        const tarefas::Atividade& a = m_atividades[r];
        m_gradeAtividades->setItem(r, 0, new QTableWidgetItem(a.atividade));
        auto* st = new QTableWidgetItem;
        st->setIcon(a.feita ? cumprida : pendente);
        st->setToolTip(a.feita ? QStringLiteral("Cumprida") : QStringLiteral("Não cumprida"));
        st->setData(Qt::UserRole, a.feita);
        m_gradeAtividades->setItem(r, 1, st);
        m_gradeAtividades->setItem(r, 2, new QTableWidgetItem(a.dataCumprido));
        if (mostrar && a.codigo == *mostrar)
            linha = r;
    }
    m_gradeAtividades->setCurrentCell(linha, 0);
}

void TForm_tarefas::atualizarPorcentagem()
{
    const int linha = m_gradeTarefas->currentRow();
    // Nothing to update when no task row is current.
    if (linha < 0 || linha >= int(m_tarefas.size()))
        return;
    tarefas::Tarefa& t = m_tarefas[linha];
    QString texto;
    // Only the stored value is read: the writing functions recount the task in the same
    // transaction, so it is already up to date.
    if (!dbStep([&] { texto = tarefas::porcentagemDaTarefa(m_desk.connection(), t.codigo); }, kFalhaBanco))
        return;
    // The row stays in the list until the next listing, even when complete.
    t.porcentagem = texto;
    // Blocked so that rebuilding and reselecting the row does not reload the activities and lose
    // the activity the caller has just selected.
    QSignalBlocker bloqueio(m_gradeTarefas);
    mostrarTarefas();
    m_gradeTarefas->setCurrentCell(linha, 0);
}

const tarefas::Tarefa* TForm_tarefas::tarefaAtual() const
{
    const int linha = m_gradeTarefas->currentRow();
    if (linha < 0 || linha >= int(m_tarefas.size()))
        return nullptr;
    // The pointer stays valid only until listar replaces m_tarefas, which is why handlers copy the
    // code out before relisting.
    return &m_tarefas[linha];
}

const tarefas::Atividade* TForm_tarefas::atividadeAtual() const
{
    const int linha = m_gradeAtividades->currentRow();
    if (linha < 0 || linha >= int(m_atividades.size()))
        return nullptr;
    // Same rule as tarefaAtual: the pointer lives only until mostrarAtividades replaces
    // m_atividades.
    return &m_atividades[linha];
}

QString TForm_tarefas::pedirTexto(
    const QString& titulo, const QString& prompt, const QString& tabela, const QString& coluna)
{
    CaixaEntrada caixa(titulo, prompt, this);
    limitToColumn(caixa.edit(), m_desk.connection(), tabela, coluna);
    runModal(caixa);
    // Empty both on cancel and on an answer made only of blanks.
    return caixa.resposta();
}

// ---------------------------------------------------------------------------
// Tasks

void TForm_tarefas::BTN_CRIAR_TAREFAClick()
{
    const QString texto = pedirTexto(QStringLiteral("Informe o Título da Tarefa"), QStringLiteral("TAREFA:"),
        QStringLiteral("TAREFAS"), QStringLiteral("TAREFA"));
    // Either case counts as cancelled, and nothing is written.
    if (texto.isEmpty()) {
        platform::messages().show(kCancelado);
        return;
    }
    qint64 codigo = 0;
    const int usuario = m_desk.user().code;
    const QDate hoje = platform::clock().today();
    if (!dbStep([&] { codigo = tarefas::criarTarefa(m_desk.connection(), usuario, texto, hoje); }, kFalhaBanco))
        return;
    // Relisting with the new code selects the new task; created at "0%", it also passes the filter
    // for tasks not concluded.
    listar(codigo);
}

void TForm_tarefas::BTN_EXCLUIR_TAREFAClick()
{
    const tarefas::Tarefa* t = tarefaAtual();
    if (!t)
        return;
    if (!platform::messages().askYesNo(QStringLiteral("Deseja Realmente Excluir essa Tarefa?"), kTituloPergunta,
            platform::MsgIcon::Warning, platform::Answer::No))
        return;
    // Copied out because listar, later on, replaces the vector that t points into.
    const qint64 codigo = t->codigo;
    const int usuario = m_desk.user().code;
    if (!dbStep([&] { tarefas::excluirTarefa(m_desk.connection(), usuario, codigo); }, kFalhaBanco))
        return;
    // The index is read before listar, which selects the first row, and it is restored afterwards
    // when still in range. Example: with five tasks and row 2 deleted, row 2 is selected again and
    // now holds the next task. Deleting the last of three tasks leaves index 2 past the new size
    // of 2, so the first row stays selected.
    const int linha = m_gradeTarefas->currentRow();
    listar();
    if (linha < int(m_tarefas.size()))
        m_gradeTarefas->setCurrentCell(linha, 0);
    platform::messages().show(QStringLiteral("Tarefa excluída com Sucesso!"));
}

void TForm_tarefas::mnuCriarLembreteClick()
{
    const tarefas::Tarefa* t = tarefaAtual();
    if (!t)
        return;
    // The appointments feature may be missing from the services; in that case only a notice is
    // shown.
    auto* compromissos = m_desk.services().find<CompromissosApi>();
    if (!compromissos) {
        platform::messages().notice(featureNotAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
        return;
    }
    // Fills in the title and the type LEMBRETE and puts the cursor in the details; everything else
    // takes the editor's defaults.
    compromissos->novoCompromisso({ t->tarefa, QStringLiteral("LEMBRETE"), true });
    // The task window closes as accepted once the appointment editor has been asked for.
    accept();
}

// ---------------------------------------------------------------------------
// Activities

void TForm_tarefas::BTN_CRIAR_ATIVClick()
{
    const tarefas::Tarefa* t = tarefaAtual();
    if (!t)
        return;
    const qint64 codTarefa = t->codigo;
    // The box's title names the task the activity will belong to.
    const QString texto = pedirTexto(QStringLiteral("Tarefa: ") + t->tarefa, QStringLiteral("ATIVIDADE:"),
        QStringLiteral("TAREFAS_ATIV"), QStringLiteral("ATIVIDADE"));
    if (texto.isEmpty()) {
        platform::messages().show(kCancelado);
        return;
    }
    qint64 codigo = 0;
    if (!dbStep([&] { codigo = tarefas::criarAtividade(m_desk.connection(), codTarefa, texto); }, kFalhaBanco))
        return;
    // Activities come first, selecting the new one. Then the task row's percentage is refreshed,
    // and its signal block keeps that selection.
    mostrarAtividades(codigo);
    atualizarPorcentagem();
}

void TForm_tarefas::BTN_CUMPRIRClick()
{
    const tarefas::Atividade* a = atividadeAtual();
    if (!a)
        return;
    if (!platform::messages().askYesNo(QStringLiteral("Deseja marcar como Cumprida essa Atividade?"),
            QStringLiteral("Tarvo Agenda Devo - Tarefas"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    const qint64 codigo = a->codigo;
    // The current moment is turned into text by tarefas::textoCumprido and stored as given; no
    // check is made whether the activity was already done.
    const QString quando = tarefas::textoCumprido(platform::clock().now());
    if (!dbStep([&] { tarefas::marcarAtividade(m_desk.connection(), codigo, true, quando); }, kFalhaBanco))
        return;
    mostrarAtividades(codigo);
    atualizarPorcentagem();
}

void TForm_tarefas::mnuDescumprirClick()
{
    const tarefas::Atividade* a = atividadeAtual();
    if (!a)
        return;
    const qint64 codigo = a->codigo;
    // No confirmation here; the done text is emptied along with the flag.
    if (!dbStep([&] { tarefas::marcarAtividade(m_desk.connection(), codigo, false, QString()); }, kFalhaBanco))
        return;
    mostrarAtividades(codigo);
    atualizarPorcentagem();
}

void TForm_tarefas::BTN_EXCLUIR_ATIVClick()
{
    const tarefas::Atividade* a = atividadeAtual();
    if (!a)
        return;
    if (!platform::messages().askYesNo(QStringLiteral("Deseja Realmente Excluir essa Atividade?"), kTituloPergunta,
            platform::MsgIcon::Warning, platform::Answer::No))
        return;
    const qint64 codigo = a->codigo;
    if (!dbStep([&] { tarefas::excluirAtividade(m_desk.connection(), codigo); }, kFalhaBanco))
        return;
    // Same pattern as task deletion: the index is read before refilling, which selects the first
    // activity, and restored when still in range.
    const int linha = m_gradeAtividades->currentRow();
    mostrarAtividades();
    if (linha < int(m_atividades.size()))
        m_gradeAtividades->setCurrentCell(linha, 0);
    // Called last, so the task row shows the recount made together with the deletion.
    atualizarPorcentagem();
    platform::messages().show(QStringLiteral("Atividade excluída com Sucesso!"));
}

} // namespace agenda
