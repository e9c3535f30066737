/*
 * Builds the desk's contact-list panel over the shared ListaContatos data set: type radio buttons
 * (with a per-user group combo under "Outros"), a search box tied to a chosen column, a grid whose
 * fifth column can be swapped, a context menu and a footer with the record count. Every filtering
 * path ends in aplicarFiltro or semFiltro, which rewrite the data set's filter and re-sort it by
 * NOMEAG; atualizarTotal then refreshes the count. The grid, the search box's arrow keys and the
 * data set's current record are kept in step in both directions. TForm_contato opens on the
 * current record and calls back into the panel to clear, refilter and recount.
 */
#include "Panel_contatos.h"

#include "ContatosVcf.h"

#include "ListaContatos.h"
#include "TForm_contato.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/contacts/reports/RelatoriosContatosApi.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

namespace contacts {

namespace {

// Used when the shell has no registered service for reports or appointments.
void naoDisponivel()
{
    platform::messages().notice(agenda::featureNotAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
}

} // namespace

Panel_contatos::Panel_contatos(agenda::AgendaShell& shell, ListaContatos& lista, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_lista(lista)
{
    setObjectName(QStringLiteral("Panel_contatos"));
    setAutoFillBackground(true);
    // The label is never added to a layout, and as the first child it stays beneath the laid-out
    // widgets; the shell's image_painel fills it.
    auto* fundo = new QLabel(this);
    fundo->setObjectName(QStringLiteral("Image_painel_contatos"));
    shell.image_painel(fundo);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 36, 6);
    root->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("Lista de Contatos"), this);
    titulo->setObjectName(QStringLiteral("LBL_TITULO"));
    titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #003366;"));

    // Type choice.
    auto* tipos = new QHBoxLayout;
    m_todos = new QRadioButton(QStringLiteral("Todos"), this);
    m_todos->setObjectName(QStringLiteral("RB_TODOS"));
    m_pessoal = new QRadioButton(QStringLiteral("Pessoal"), this);
    m_pessoal->setObjectName(QStringLiteral("RB_PESSOAL"));
    m_clientes = new QRadioButton(QStringLiteral("Clientes"), this);
    m_clientes->setObjectName(QStringLiteral("RB_CLIENTES"));
    m_comercial = new QRadioButton(QStringLiteral("Comercial"), this);
    m_comercial->setObjectName(QStringLiteral("RB_COMERCIAL"));
    m_outros = new QRadioButton(QStringLiteral("Outros"), this);
    m_outros->setObjectName(QStringLiteral("RB_OUTROS"));
    auto* grupoTipos = new QButtonGroup(this);
    // All five buttons share one exclusive QButtonGroup. Only clicked is connected, so a
    // setChecked from code (as in resetar) runs no filter. "Outros" goes to outrosEscolhido, which
    // only loads the group combo; the filter waits for a group to be chosen.
    for (QRadioButton* r : { m_todos, m_pessoal, m_clientes, m_comercial, m_outros }) {
        grupoTipos->addButton(r);
        tipos->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, r] {
            if (r == m_outros)
                outrosEscolhido();
            else
                tipoEscolhido();
        });
    }
    m_todos->setChecked(true);
    m_tiposOutros = new QComboBox(this);
    m_tiposOutros->setObjectName(QStringLiteral("CMB_OUTROS"));
    m_tiposOutros->setMinimumWidth(130);
    m_tiposOutros->hide();
    // activated fires only on a user choice, not on the clear() and setCurrentIndex(-1) in
    // outrosEscolhido. Loading the list therefore never filters, and a choice counts only while
    // "Outros" is still checked.
    connect(m_tiposOutros, &QComboBox::activated, this, [this] {
        if (m_outros->isChecked())
            filtrar();
    });
    tipos->addWidget(m_tiposOutros);
    tipos->addStretch();

    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(titulo);
    cabecalho->addSpacing(20);
    cabecalho->addLayout(tipos, 1);
    root->addLayout(cabecalho);

    // Search.
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), this));
    m_campo = new QComboBox(this);
    m_campo->setObjectName(QStringLiteral("CMB_PESQUISAR"));
    // Each item shows its text and keeps the column name as item data, which
    // campoPesquisaEscolhido reads back. Until a field is picked, m_colunaPesquisa keeps the
    // header's default, whatever item the combo shows first.
    for (const CampoPesquisa& c : camposPesquisa())
        m_campo->addItem(c.item, c.coluna);
    connect(m_campo, &QComboBox::activated, this, &Panel_contatos::campoPesquisaEscolhido);
    busca->addWidget(m_campo);
    m_pesquisa = new QLineEdit(this);
    m_pesquisa->setObjectName(QStringLiteral("EDT_PESQUISA"));
    m_pesquisa->setMaxLength(80);
    // eventFilter takes the arrow and Enter keys from this box, so the user can walk the list and
    // open a contact without leaving the search.
    m_pesquisa->installEventFilter(this);
    // textChanged also fires when the text is cleared from code. That is why resetar and
    // BTN_REFRESHClick block signals around clear(): otherwise it would run pesquisar, and then
    // filtrar, on the list being replaced.
    connect(m_pesquisa, &QLineEdit::textChanged, this, &Panel_contatos::pesquisar);
    busca->addWidget(m_pesquisa, 1);
    m_iniciais = new QRadioButton(QStringLiteral("Iniciais"), this);
    m_iniciais->setObjectName(QStringLiteral("RB_INICIAIS"));
    m_qualquer = new QRadioButton(QStringLiteral("Qualquer Parte"), this);
    m_qualquer->setObjectName(QStringLiteral("RB_QUALQUER"));
    auto* grupoBusca = new QButtonGroup(this);
    grupoBusca->addButton(m_iniciais);
    grupoBusca->addButton(m_qualquer);
    m_iniciais->setChecked(true);
    // A new search mode applies at once to the text already typed.
    for (QRadioButton* r : { m_iniciais, m_qualquer })
        connect(r, &QRadioButton::clicked, this, [this] {
            filtrar();
            m_pesquisa->setFocus();
        });
    busca->addWidget(m_iniciais);
    busca->addWidget(m_qualquer);
    auto* dica = new QLabel(QStringLiteral("...Enter ou Duplo Click, abre"), this);
    dica->setStyleSheet(QStringLiteral("color: #555555; font-style: italic;"));
    busca->addWidget(dica);
    root->addLayout(busca);

    // Grid.
    auto* legendas = new QHBoxLayout;
    auto* comercial = new QLabel(QStringLiteral("(Comercial)"), this);
    auto* pessoal = new QLabel(QStringLiteral("(Pessoal)"), this);
    for (QLabel* l : { comercial, pessoal })
        l->setStyleSheet(QStringLiteral("color: #003366; font-size: 10px;"));
    legendas->addSpacing(262);
    legendas->addWidget(comercial);
    legendas->addSpacing(50);
    legendas->addWidget(pessoal);
    legendas->addStretch();
    // The value (1 to 20) chooses, through colunaTrocavel, the field shown in the grid's fifth
    // column. enviarEmailClick also reads it: 4 selects EMAIL2, and 3 requires EMAIL.
    m_coluna = new QSpinBox(this);
    m_coluna->setObjectName(QStringLiteral("UpDown_coluna"));
    m_coluna->setRange(1, 20);
    m_coluna->setValue(1);
    m_coluna->setToolTip(QStringLiteral("Troca campo da Coluna Atual"));
    // Connected after setValue(1), so the initial value emits nothing; the first column set comes
    // from the explicit trocarColuna(1) below.
    connect(m_coluna, &QSpinBox::valueChanged, this, &Panel_contatos::trocarColuna);
    legendas->addWidget(m_coluna);
    root->addLayout(legendas);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // The model reads the list's data set directly, so every filter or sort set on the data set
    // shows in the grid at once.
    m_model = new data::GridModel(lista.dataSet(), this);
    m_model->setReadOnly(true);
    m_grid->setModel(m_model);
    // Must follow the creation of m_model and m_grid, since trocarColuna uses both.
    trocarColuna(1);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setAlternatingRowColors(true);
    // DBGrid1DblClick opens the data set's current record, not the clicked index, so the record is
    // moved to the clicked row first.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        m_lista.dataSet().setRecNo(i.row());
        DBGrid1DblClick();
    });
    // Grid to data set: the record moves only when it differs from the selected row. That check,
    // and the matching one below, stop the two handlers from setting each other endlessly.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        data::DataSet& ds = m_lista.dataSet();
        if (i.isValid() && ds.isOpen() && ds.recNo() != i.row())
            ds.setRecNo(i.row());
    });
    // Data set to grid: when the record moves without the grid (arrow keys in the search box,
    // first() after a search, setRecNo), the grid's current row follows it.
    connect(m_model, &data::GridModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_grid->currentIndex().row() != row)
            m_grid->setCurrentIndex(m_model->index(row, 0));
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu_contatos"));
    m_menu->addAction(
        QStringLiteral("Marcar compromisso com esse contato..."), this, &Panel_contatos::marcarCompromissoClick);
    m_menu->addAction(QStringLiteral("Enviar E-mail para esse contato"), this, &Panel_contatos::enviarEmailClick);
    m_menu->addAction(QStringLiteral("Acessar site do Contato"), this, &Panel_contatos::acessarSiteClick);
    m_menu->addSeparator();
    m_menu->addAction(
        QStringLiteral("Exportar para o Excel Esses (Resumido)"), this, &Panel_contatos::exportarResumidoClick);
    m_menu->addAction(
        QStringLiteral("Exportar para o Excel Todos os Contatos"), this, &Panel_contatos::exportarTodosClick);
    m_menu->addSeparator();
    // Address books of phones, webmail and other programs.
    m_menu->addAction(QStringLiteral("Exportar estes contatos (vCard)..."), this,
        [this] { agenda::exportarContatosVcf(m_shell, m_lista, {}); });
    m_menu->addAction(QStringLiteral("Exportar este contato (vCard)..."), this, [this] {
        // A closed data set yields -1, which is refused the same way as no current record.
        const int linha = m_lista.dataSet().isOpen() ? m_lista.dataSet().recNo() : -1;
        if (linha < 0) {
            platform::messages().show(QStringLiteral("Escolha na lista o contato a exportar."));
            return;
        }
        agenda::exportarContatosVcf(m_shell, m_lista, { linha });
    });
    m_menu->addAction(QStringLiteral("Importar Contatos (vCard)..."), this,
        [this] { agenda::importarContatosVcf(m_shell, &m_lista); });
    // The callback gets a row index; a negative one leaves the current record alone, so the menu
    // actions use whatever record was already current.
    agenda::menuDaGrade(m_grid, m_menu, [this](int linha) {
        if (linha >= 0)
            m_lista.dataSet().setRecNo(linha);
    });
    root->addWidget(m_grid, 1);

    // Footer.
    auto* rodape = new QHBoxLayout;
    auto* novo = new QPushButton(QStringLiteral("&NOVO"), this);
    novo->setObjectName(QStringLiteral("BTN_NOVO"));
    connect(novo, &QPushButton::clicked, this, &Panel_contatos::BTN_NOVOClick);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("BTN_REFRESH"));
    refresh->setToolTip(QStringLiteral("Atualiza dados imediato. Quando compartilha o mesmo usuário em Rede."));
    connect(refresh, &QPushButton::clicked, this, &Panel_contatos::BTN_REFRESHClick);
    auto* relatorio = new QPushButton(QStringLiteral("Relatório"), this);
    relatorio->setObjectName(QStringLiteral("BTN_RELATORIO"));
    relatorio->setToolTip(QStringLiteral("Impressão de relatórios"));
    connect(relatorio, &QPushButton::clicked, this, &Panel_contatos::BTN_RELATORIOClick);
    m_total = new QLabel(QStringLiteral("0"), this);
    m_total->setObjectName(QStringLiteral("LBL_TOTAL"));
    m_total->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(novo);
    rodape->addWidget(refresh);
    rodape->addWidget(relatorio);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Total.:"), this));
    rodape->addWidget(m_total);
    root->addLayout(rodape);

    // The window is parented to the shell's main window, not to this panel. Its three callbacks
    // clear the search text (clearing it emits textChanged, so pesquisar then refilters), reapply
    // filtrar, and recount with focus back in the search box.
    m_form = new TForm_contato(shell, lista, shell.window());
    m_form->setLista({ [this] { m_pesquisa->clear(); }, [this] { filtrar(); },
        [this] {
            atualizarTotal();
            m_pesquisa->setFocus();
        } });
    // A reopened list has new rows, so the footer is recounted.
    connect(&lista, &ListaContatos::reaberta, this, &Panel_contatos::atualizarTotal);
}

Panel_contatos::~Panel_contatos() = default;

void Panel_contatos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pesquisa->setFocus();
}

void Panel_contatos::abrir()
{
    // The birthdays may have borrowed the list: show it as this panel's choices say.
    if (m_lista.dataSet().isOpen())
        filtrar();
    m_pesquisa->setFocus();
}

void Panel_contatos::resetar()
{
    // Signals are blocked so clearing the text doesn't filter the outgoing user's list.
    // setChecked(true) emits no clicked, so this method applies no filter itself; it resets the
    // controls, rebuilds the window's types and recounts.
    m_pesquisa->blockSignals(true);
    m_pesquisa->clear();
    m_pesquisa->blockSignals(false);
    m_todos->setChecked(true);
    m_tiposOutros->hide();
    m_tiposOutros->clear();
    m_form->montarTipos();
    atualizarTotal();
}

int Panel_contatos::total() const
{
    // Counting must not read a list nobody looks at yet; it is counted again once read.
    return m_lista.lida() ? m_lista.dataSet().recordCount() : 0;
}

void Panel_contatos::atualizarTotal()
{
    m_total->setText(QString::number(total()));
}

// The new filter string replaces the previous one, whether it came from a type or a search. The
// sort is set again each time. Failures are reported through erroComDetalhe, and a closed data set
// is left untouched.
void Panel_contatos::aplicarFiltro(const QString& filtro)
{
    data::DataSet& ds = m_lista.dataSet();
    if (!ds.isOpen())
        return;
    agenda::dbStep(
        [&] {
            ds.setFilter(filtro);
            ds.setFiltered(true);
            ds.setSort(QStringLiteral("NOMEAG ASC"));
        },
        agenda::erroComDetalhe());
}

void Panel_contatos::semFiltro()
{
    data::DataSet& ds = m_lista.dataSet();
    if (!ds.isOpen())
        return;
    agenda::dbStep(
        [&] {
            ds.setFiltered(false);
            ds.setSort(QStringLiteral("NOMEAG ASC"));
        },
        agenda::erroComDetalhe());
}

void Panel_contatos::tipoEscolhido()
{
    m_tiposOutros->hide();
    if (m_todos->isChecked())
        semFiltro();
    else if (m_pessoal->isChecked())
        aplicarFiltro(filtroTipo(QStringLiteral("Pessoal")));
    else if (m_clientes->isChecked())
        aplicarFiltro(filtroTipo(QStringLiteral("Clientes")));
    else if (m_comercial->isChecked())
        aplicarFiltro(filtroTipo(QStringLiteral("Comercial")));
    atualizarTotal();
    if (!m_clientes->isChecked() && !m_comercial->isChecked())
        m_pesquisa->setFocus();
}

// Loads the current user's groups. Index -1 leaves no group chosen, so the previous filter stays
// until the combo's activated handler runs filtrar.
void Panel_contatos::outrosEscolhido()
{
    m_tiposOutros->clear();
    agenda::dbStep([this] { m_tiposOutros->addItems(gruposDoUsuario(m_shell.connection(), m_shell.user().code)); },
        agenda::erroComDetalhe());
    m_tiposOutros->setCurrentIndex(-1);
    m_tiposOutros->show();
}

// Rebuilds the filter from the radio buttons alone; the final else covers Comercial. If text is
// present, pesquisar then replaces that filter with the search filter.
void Panel_contatos::filtrar()
{
    if (m_outros->isChecked()) {
        // "Outros" with no group chosen yet shows the whole list.
        if (m_tiposOutros->currentIndex() >= 0)
            aplicarFiltro(filtroTipoDoUsuario(m_tiposOutros->currentText(), m_shell.user().code));
        else
            semFiltro();
    } else if (m_todos->isChecked()) {
        semFiltro();
    } else if (m_pessoal->isChecked()) {
        aplicarFiltro(filtroTipo(QStringLiteral("Pessoal")));
    } else if (m_clientes->isChecked()) {
        aplicarFiltro(filtroTipo(QStringLiteral("Clientes")));
    } else {
        aplicarFiltro(filtroTipo(QStringLiteral("Comercial")));
    }
    atualizarTotal();
    if (!m_pesquisa->text().isEmpty())
        pesquisar();
}

// Example: text "Ma", Iniciais checked and column Nomeag give filtroBusca("Nomeag", "Ma", true).
// That filter replaces the type filter, and first() moves the record, and with it the grid, to the
// first match. Empty text goes back to filtrar, which calls pesquisar again only for non-empty
// text, so the two never loop.
void Panel_contatos::pesquisar()
{
    const QString texto = m_pesquisa->text();
    if (texto.isEmpty()) {
        filtrar();
        return;
    }
    aplicarFiltro(filtroBusca(m_colunaPesquisa, texto, m_iniciais->isChecked()));
    data::DataSet& ds = m_lista.dataSet();
    if (ds.isOpen() && !ds.isEmpty())
        ds.first();
    atualizarTotal();
}

void Panel_contatos::campoPesquisaEscolhido(int index)
{
    m_colunaPesquisa = m_campo->itemData(index).toString();
    m_pesquisa->setFocus();
}

// Four fixed columns plus the swappable one. The fifth has width 0 and is filled by the header's
// stretchLastSection, and the four fixed widths are also set on the view itself.
void Panel_contatos::trocarColuna(int posicao)
{
    const ColunaTrocavel c = colunaTrocavel(posicao);
    m_model->setColumns({ { QStringLiteral("NOMEAG"), QStringLiteral("NOME"), 250, {}, {} },
        { QStringLiteral("FONE1"), QStringLiteral(" FONE 1"), 110, {}, {} },
        { QStringLiteral("FONE2"), QStringLiteral(" FONE 2"), 110, {}, {} },
        { QStringLiteral("FONE3"), QStringLiteral("FONE 3"), 110, {}, {} },
        { c.coluna.toUpper(), c.titulo, 0, {}, {} } });
    const QList<int> larguras = { 250, 110, 110, 110 };
    for (int i = 0; i < larguras.size(); ++i)
        m_grid->setColumnWidth(i, larguras.at(i));
}

// Down, Up and Enter in the search box are always consumed, even on an empty or closed list, so
// they never reach the line edit. next and prior move the record, and the model's
// currentRowChanged moves the grid. Any other key or object goes to the base class.
bool Panel_contatos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pesquisa && event->type() == QEvent::KeyPress) {
        data::DataSet& ds = m_lista.dataSet();
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
            if (ds.isOpen() && !ds.isEmpty())
                ds.next();
            return true;
        case Qt::Key_Up:
            if (ds.isOpen() && !ds.isEmpty())
                ds.prior();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (ds.isOpen() && !ds.isEmpty())
                DBGrid1DblClick();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Panel_contatos::BTN_NOVOClick()
{
    m_form->abrirNovo();
}

// Opens the record that is current, so callers move the record to the wanted row first.
void Panel_contatos::DBGrid1DblClick()
{
    if (!m_lista.dataSet().isOpen() || m_lista.dataSet().isEmpty())
        return;
    m_form->abrirAtual();
}

void Panel_contatos::BTN_REFRESHClick()
{
    agenda::BusyCursor ocupado;
    // Only the cursor is restored on a failure; the list stays as the database left it.
    agenda::dbStepQuiet([this] {
        m_pesquisa->blockSignals(true);
        m_pesquisa->clear();
        m_pesquisa->blockSignals(false);
        m_lista.reabrir(m_shell.user().code);
        filtrar();
        m_pesquisa->setFocus();
    });
}

void Panel_contatos::BTN_RELATORIOClick()
{
    if (auto* relatorios = m_shell.services().find<RelatoriosContatosApi>())
        relatorios->abrirRelatorios();
    else
        naoDisponivel();
}

void Panel_contatos::marcarCompromissoClick()
{
    data::DataSet& ds = m_lista.dataSet();
    if (!ds.isOpen() || ds.isEmpty())
        return;
    // A new appointment titled after the contact.
    auto* compromissos = m_shell.services().find<agenda::CompromissosApi>();
    if (!compromissos) {
        naoDisponivel();
        return;
    }
    // Only the title is filled, as "Falar com " plus the contact's NOMEAG; the other fields take
    // their defaults.
    compromissos->novoCompromisso({ QStringLiteral("Falar com ") + ds.asString(QStringLiteral("NOMEAG")), {}, false });
}

void Panel_contatos::enviarEmailClick()
{
    data::DataSet& ds = m_lista.dataSet();
    if (!ds.isOpen() || ds.isEmpty())
        return;
    const int posicao = m_coluna->value();
    const QString email = ds.asString(QStringLiteral("EMAIL"));
    const QString email2 = ds.asString(QStringLiteral("EMAIL2"));
    // Example: spin box at 4 and EMAIL2 empty gives the second-address message; at 3 with EMAIL
    // empty, the first-address one. Every other position uses EMAIL with no check here.
    if (posicao == 4 && email2.isEmpty()) {
        platform::messages().show(QStringLiteral("Contato sem o 2º E-mail"));
        return;
    }
    if (posicao == 3 && email.isEmpty()) {
        platform::messages().show(QStringLiteral("Contato sem o 1º E-mail"));
        return;
    }
    const QString endereco = posicao == 4 ? email2 : email;
    if (auto* servico = m_shell.services().find<agenda::EmailApi>()) {
        servico->adicionarDestinatario(endereco);
        platform::messages().show(
            QStringLiteral("O E-mail já está disponível na Guia Enviar e-mail, acesse-a e envie-o"));
        return;
    }
    // Without the agenda's e-mail panel the desktop's mail program takes the address.
    if (endereco.trimmed().isEmpty()) {
        platform::messages().show(QStringLiteral("Contato sem o 1º E-mail"));
        return;
    }
    m_shell.ExecFile(QStringLiteral("mailto:") + endereco.trimmed());
}

void Panel_contatos::acessarSiteClick()
{
    data::DataSet& ds = m_lista.dataSet();
    if (!ds.isOpen() || ds.isEmpty())
        return;
    const QString site = ds.asString(QStringLiteral("SITE")).trimmed();
    if (site.isEmpty()) {
        platform::messages().show(QStringLiteral("Esse contato não possui SITE"));
        return;
    }
    const bool temEsquema = site.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || site.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    m_shell.ExecFile(temEsquema ? site : QStringLiteral("Http://") + site);
}

// Exports the data set as it stands, so only the rows the current type filter or search leaves, in
// five columns.
void Panel_contatos::exportarResumidoClick()
{
    agenda::exportarPlanilha(m_shell, m_lista.dataSet(), QStringLiteral("LISTA DE CONTATOS - Tarvo Agenda Devo 3.5"),
        { { QStringLiteral("NomeAg"), QStringLiteral("NOME") }, { QStringLiteral("fone1"), QStringLiteral(" FONE 1") },
            { QStringLiteral("fone2"), QStringLiteral(" FONE 2") },
            { QStringLiteral("fone3"), QStringLiteral("FONE 3") },
            { QStringLiteral("cidade"), QStringLiteral("Cidade") } });
}

void Panel_contatos::exportarTodosClick()
{
    // A separate DataSet on the shell's connection, so the panel's filter, sort and current record
    // are untouched. It is dropped when the method returns.
    data::DataSet todos(m_shell.connection());
    // If opening fails, the message is shown and nothing is exported.
    if (!agenda::dbStep([&] { db::abrirContatosDoUsuario(todos, m_shell.user().code); },
            QStringLiteral("Houve falha no acesso a tabela de contatos."), QStringLiteral("Tarvo Agenda 3.5")))
        return;
    platform::messages().show(
        QStringLiteral("Total de contatos a serem exportados....:") + QString::number(todos.recordCount()));
    agenda::exportarPlanilha(m_shell, todos, QStringLiteral("LISTA COMPLETA DE CONTATOS - Tarvo Agenda Devo 3.5"));
}

} // namespace contacts
