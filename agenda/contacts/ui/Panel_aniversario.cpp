/*
 * Shows contacts whose birthday falls on a day or within a period, and keeps the notice frame that
 * announces them. Day searches filter the shared contact list in place, while period searches run
 * their own query in a second data set, and one grid switches between two models over them. Each
 * search registers the shown set and an SQL selection with ListaContatos, which the print, e-mail
 * and letter buttons then use. verificarAviso sets the notice state the shell's timer reads, and
 * piscar blinks its text. Opening the panel marks the notice seen; hiding it lifts the day filter
 * and restores name order on the list.
 */
#include "Panel_aniversario.h"

#include "ListaContatos.h"
#include "agenda/contacts/AniversariosDb.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/contacts/reports/ImpressaoAniversariantes.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"
#include "platform/widgets/PrinterTarget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace contacts {

namespace {

// kFalhaAbrir is shown when filling the groups fails on opening, and kFalhaDia when the day search
// fails.
const QString kFalhaAbrir = QStringLiteral(
    "Houve falha na pesquisa, caso continue a falhar, encerre o acesso a Agenda através do menu OPÇÕES E MANUTENÇÃO");
const QString kFalhaDia = QStringLiteral(
    "Houve uma pequena falha na pesquisa, se persisti, Acesse o menu OPÇÕES e em Opções escolha Compactar/Organizar "
    "Dados. Se mesmo assim persisti, encerre a agenda através do Menu OPÇÕES/Encerrar.");

// AUTOCOD is column 12 with width 0; the grid hides that column again after every setModel.
QList<data::GridModel::Column> colunasAniversario()
{
    auto c = [](const char* f, const QString& t, int w) {
        return data::GridModel::Column { QString::fromLatin1(f), t, w, Qt::AlignLeft | Qt::AlignVCenter, {} };
    };
    return { c("NOMEAG", QStringLiteral("Nome"), 200), c("DIANASC", QStringLiteral("Dia"), 32),
        c("MESNASC", QStringLiteral("Mês"), 32), c("FONE1", QStringLiteral("Comercial"), 95),
        c("FONE2", QStringLiteral("Pessoal"), 95), c("FONE3", QStringLiteral("Outro Fone"), 95),
        c("EMAIL", QStringLiteral("E-mail"), 150), c("ENDERECO", QStringLiteral("Endereço"), 180),
        c("BAIRRO", QStringLiteral("Bairro"), 100), c("CIDADE", QStringLiteral("Cidade"), 100),
        c("UF", QStringLiteral("UF"), 30), c("CEP", QStringLiteral("CEP"), 80),
        c("AUTOCOD", QStringLiteral("AUTOCOD"), 0) };
}

// Used when the shell supplies no configuration hook or no e-mail service.
void naoDisponivel()
{
    platform::messages().notice(agenda::featureNotAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
}

} // namespace

// Starts hidden; verificarAviso shows it only when the notice state is Sim.
AvisoAniversario::AvisoAniversario(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_avisoAniv"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("#Panel_avisoAniv { background: rgba(255, 250, 215, 230); border: 1px solid #c08000; "
                                 "border-radius: 4px; }"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 3, 6, 3);
    l->setSpacing(0);
    m_texto = new QLabel(this);
    m_texto->setObjectName(QStringLiteral("LBL_AVISO_ANIV"));
    m_texto->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_link = new QLabel(QStringLiteral("Clique aqui para vê-lo..."), this);
    m_link->setObjectName(QStringLiteral("LBL_VER_ANIV"));
    m_link->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
    m_link->setCursor(Qt::PointingHandCursor);
    l->addWidget(m_texto);
    l->addWidget(m_link);
    hide();
}

void AvisoAniversario::mousePressEvent(QMouseEvent* event)
{
    // Only the left button opens the panel, through abrirPeloAviso.
    if (event->button() == Qt::LeftButton)
        emit verClicado();
}

Panel_aniversario::Panel_aniversario(
    agenda::AgendaShell& shell, ListaContatos& lista, AvisoAniversario* aviso, QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_lista(lista)
    , m_aviso(aviso)
    , m_periodo(std::make_unique<data::DataSet>(shell.connection()))
{
    setObjectName(QStringLiteral("Panel_aniversario"));
    setAutoFillBackground(true);
    m_periodo->setObjectName(QStringLiteral("ADO_ANIVPERIODO"));
    auto* fundo = new QLabel(this);
    shell.image_painel(fundo);
    if (m_aviso)
        connect(m_aviso, &AvisoAniversario::verClicado, this, &Panel_aniversario::abrirPeloAviso);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 6, 36, 6);
    root->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("Aniversariantes"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #003366;"));

    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(titulo);
    linha1->addSpacing(16);
    m_hoje = new QRadioButton(QStringLiteral("HOJE"), this);
    m_hoje->setObjectName(QStringLiteral("RB_HOJE"));
    m_amanha = new QRadioButton(QStringLiteral("AMANHÃ"), this);
    m_amanha->setObjectName(QStringLiteral("RB_AMANHA"));
    m_dias = new QButtonGroup(this);
    m_dias->addButton(m_hoje);
    m_dias->addButton(m_amanha);
    connect(m_hoje, &QRadioButton::clicked, this, &Panel_aniversario::HOJEClick);
    connect(m_amanha, &QRadioButton::clicked, this, &Panel_aniversario::AMANHAClick);
    linha1->addWidget(m_hoje);
    linha1->addWidget(m_amanha);
    linha1->addSpacing(12);
    linha1->addWidget(new QLabel(QStringLiteral("Veja em outras datas:"), this));
    m_data = agenda::campoData(this, QStringLiteral("DATE_OUTRAS"));
    // m_filtrando is set while the code itself changes the date, so those changes do not start a
    // second search.
    connect(m_data, &QDateEdit::dateChanged, this, [this] {
        if (!m_filtrando)
            mostrarAniver();
    });
    linha1->addWidget(m_data);
    linha1->addSpacing(12);
    linha1->addWidget(new QLabel(QStringLiteral("GRUPO:"), this));
    m_grupo = new QComboBox(this);
    m_grupo->setObjectName(QStringLiteral("CMB_GRUPO"));
    m_grupo->setMinimumWidth(110);
    linha1->addWidget(m_grupo);
    linha1->addStretch();
    root->addLayout(linha1);

    auto* linha2 = new QHBoxLayout;
    linha2->addWidget(new QLabel(QStringLiteral("Aniversariantes entre:"), this));
    m_de = new QLineEdit(this);
    m_de->setObjectName(QStringLiteral("EDT_PERIODO_DE"));
    m_ate = new QLineEdit(this);
    m_ate->setObjectName(QStringLiteral("EDT_PERIODO_ATE"));
    for (QLineEdit* e : { m_de, m_ate }) {
        // Two digits each for day and month, kept as text and checked by verificarPeriodo when
        // searching.
        e->setInputMask(QStringLiteral("99/99;_"));
        e->setFixedWidth(52);
        e->setToolTip(QStringLiteral("Dia/Mês"));
    }
    auto* pesquisar = new QToolButton(this);
    pesquisar->setObjectName(QStringLiteral("IMG_PERIODO"));
    pesquisar->setText(QStringLiteral("Pesquisar"));
    connect(pesquisar, &QToolButton::clicked, this, &Panel_aniversario::pesquisarPeriodo);
    linha2->addWidget(m_de);
    linha2->addWidget(new QLabel(QStringLiteral("e"), this));
    linha2->addWidget(m_ate);
    linha2->addWidget(new QLabel(QStringLiteral("(Dia/Mês)"), this));
    linha2->addWidget(pesquisar);
    linha2->addStretch();
    auto* configurar = new QToolButton(this);
    configurar->setObjectName(QStringLiteral("IMG_CONFIGURAR_AVISO"));
    configurar->setText(QStringLiteral("Configurar Aviso automático de Aniversário"));
    // The hook comes from the installer; without one the feature is reported unavailable.
    connect(configurar, &QToolButton::clicked, this, [this] {
        if (m_configurar)
            m_configurar();
        else
            naoDisponivel();
    });
    linha2->addWidget(configurar);
    root->addLayout(linha2);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid_aniversario"));
    // Both models carry the same columns, and the grid shows one at a time: the day model over the
    // shared list, the period model over m_periodo. Calling dataSet() here reads the list if a
    // read is pending.
    m_modelDia = new data::GridModel(lista.dataSet(), this);
    m_modelPeriodo = new data::GridModel(*m_periodo, this);
    for (data::GridModel* m : { m_modelDia, m_modelPeriodo }) {
        m->setReadOnly(true);
        m->setColumns(colunasAniversario());
    }
    m_grid->setModel(m_modelDia);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->setColumnHidden(12, true);
    root->addWidget(m_grid, 1);
    // A child of the grid, so it floats over the rows when a search finds nothing.
    m_semAniv = new QLabel(m_grid);
    m_semAniv->setObjectName(QStringLiteral("LBL_SEM_ANIV"));
    m_semAniv->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold; background: #fffbe0; padding: 6px;"));
    m_semAniv->move(40, 50);
    m_semAniv->hide();

    auto* rodape = new QHBoxLayout;
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BTN_IMPRIMIR"));
    imprimir->setToolTip(QStringLiteral("Imprimir Lista de Aniversariantes"));
    connect(imprimir, &QPushButton::clicked, this, &Panel_aniversario::BTN_IMPRIMIRClick);
    auto* email = new QPushButton(QStringLiteral("Enviar e-mail"), this);
    email->setObjectName(QStringLiteral("BTN_ENVIAR_EMAIL"));
    email->setToolTip(QStringLiteral("Envia os  Contatos selecionados p/ guia de e-mal"));
    connect(email, &QPushButton::clicked, this, &Panel_aniversario::BTN_EMAILClick);
    auto* cartas = new QPushButton(QStringLiteral("Enviar cartas"), this);
    cartas->setObjectName(QStringLiteral("BTN_ENVIAR_CARTAS"));
    cartas->setToolTip(QStringLiteral("Envia os  Contatos selecionados p/ área de Cartas"));
    connect(cartas, &QPushButton::clicked, this, &Panel_aniversario::BTN_CARTASClick);
    m_total = new QLabel(QStringLiteral("0"), this);
    m_total->setObjectName(QStringLiteral("LBL_TOTAL_ANIV"));
    m_total->setStyleSheet(QStringLiteral("font-weight: bold;"));
    rodape->addWidget(imprimir);
    rodape->addWidget(email);
    rodape->addWidget(cartas);
    rodape->addStretch();
    rodape->addWidget(new QLabel(QStringLiteral("Total...........:"), this));
    rodape->addWidget(m_total);
    root->addLayout(rodape);
}

Panel_aniversario::~Panel_aniversario() = default;

// ---------------------------------------------------------------------------
// Notice

void Panel_aniversario::verificarAviso()
{
    // Vazio remains the state whenever the notice is switched off for the user; the shell's timer
    // announces only Sim.
    m_estado = EstadoAviso::Vazio;
    const agenda::CurrentUser& user = m_shell.user();
    if (!user.birthdayNotice) {
        if (m_aviso)
            m_aviso->hide();
        return;
    }
    agenda::dbStep(
        [&] {
            // The list when it has been read already; otherwise only the contacts
            // of the notice's day, through the birthday index.
            QList<Aniversariante> contatos;
            if (m_lista.lida()) {
                data::DataSet& ds = m_lista.dataSet();
                // Unfiltered so the notice weighs every contact, not only the day the panel last
                // filtered on.
                ds.setFiltered(false);
                contatos = aniversariantesDe(ds);
            } else {
                contatos = aniversariantesDoDia(m_lista.connection(), user.code,
                    dataAlvoDoAviso(platform::clock().today(), user.birthdayDaysAhead));
            }
            const ResultadoAviso r
                = verificarAvisoAniversario(true, user.birthdayDaysAhead, platform::clock().today(), contatos);
            m_estado = r.estado;
            m_alvo = r.alvo;
            if (m_aviso) {
                // The text is made visible again in case a blink left it hidden.
                m_aviso->texto()->setText(r.texto);
                m_aviso->texto()->setVisible(true);
                m_aviso->setVisible(r.estado == EstadoAviso::Sim);
                if (r.estado == EstadoAviso::Sim) {
                    m_aviso->adjustSize();
                    m_aviso->raise();
                }
            }
        },
        [this](const data::DbError& e) {
            // Nao on failure, so the timer hook does not announce.
            m_estado = EstadoAviso::Nao;
            if (m_aviso)
                m_aviso->hide();
            agenda::erroComDetalhe()(e);
        });
}

void Panel_aniversario::piscar()
{
    // Called by the shell's timer; toggles the text only while the notice is pending.
    if (m_aviso && m_estado == EstadoAviso::Sim)
        m_aviso->texto()->setVisible(!m_aviso->texto()->isVisible());
}

void Panel_aniversario::abrirPeloAviso()
{
    const int dias = m_shell.user().birthdayDaysAhead;
    abrir();
    // Example: with 3 days ahead on the 10th the date goes to the 13th, and dateChanged runs the
    // search since m_filtrando is false. With 0, the search abrir ran for today stands.
    if (dias == 1) {
        // setChecked does not emit clicked, so AMANHAClick is called directly.
        m_amanha->setChecked(true);
        AMANHAClick();
    } else if (dias > 1) {
        m_data->setDate(platform::clock().today().addDays(dias));
    }
}

void Panel_aniversario::abrir()
{
    // The shell's show hook puts the panel on the desk; without one the widget shows itself.
    if (m_mostrar)
        m_mostrar();
    else
        show();
    // setChecked does not emit clicked, so HOJEClick does not run here; the search runs at the
    // end.
    m_hoje->setChecked(true);
    // Visto stops the timer from announcing and blinking until the next verificarAviso.
    m_estado = EstadoAviso::Visto;
    if (m_aviso && m_aviso->isVisible()) {
        m_aviso->hide();
        m_aviso->texto()->setVisible(true);
    }
    // The date is set under the guard so the search runs once, after the groups are filled.
    m_filtrando = true;
    m_data->setDate(platform::clock().today());
    m_filtrando = false;
    // On failure the message is shown and the search still runs; an empty group box counts as all
    // groups.
    agenda::dbStep([this] { preencherGrupos(); }, [](const data::DbError&) { platform::messages().show(kFalhaAbrir); });
    mostrarAniver();
}

void Panel_aniversario::preencherGrupos()
{
    m_grupo->clear();
    m_grupo->addItems(
        { grupoTodos.toString(), QStringLiteral("Pessoal"), QStringLiteral("Clientes"), QStringLiteral("Comercial") });
    // The user's groups follow the built-in names in the order they are read.
    m_grupo->addItems(gruposDoUsuario(m_shell.connection(), m_shell.user().code));
    m_grupo->setCurrentIndex(0);
}

QString Panel_aniversario::grupo() const
{
    // Index -1 means the box is empty, as after clear() or a failed fill.
    return m_grupo->currentIndex() < 0 ? grupoTodos.toString() : m_grupo->currentText();
}

void Panel_aniversario::desmarcarDias()
{
    // An exclusive button group keeps one button checked, so exclusivity is lifted while both are
    // cleared.
    m_dias->setExclusive(false);
    m_hoje->setChecked(false);
    m_amanha->setChecked(false);
    m_dias->setExclusive(true);
}

void Panel_aniversario::mostrarVazio(bool vazio)
{
    // Sized to the text set by the last search, and raised above the grid's viewport.
    m_semAniv->adjustSize();
    m_semAniv->setVisible(vazio);
    if (vazio)
        m_semAniv->raise();
}

int Panel_aniversario::total() const
{
    // Counts the data set the grid shows; a closed one counts 0. dataSet() reads the list if a
    // read is pending.
    data::DataSet* ds = m_porPeriodo ? m_periodo.get() : &m_lista.dataSet();
    return ds->isOpen() ? ds->recordCount() : 0;
}

void Panel_aniversario::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden by its close button or by another panel, not by the desk going to the tray.
    if (isHidden())
        liberarLista();
}

void Panel_aniversario::liberarLista()
{
    // Called when the panel is hidden; the shared list goes back to the name order reabrir gives
    // it.
    data::DataSet& ds = m_lista.dataSet();
    // Only the list's filter and order: a failure leaves them as they were.
    agenda::dbStepQuiet([&] {
        if (ds.isOpen()) {
            ds.setFiltered(false);
            ds.setSort(QStringLiteral("NOMEAG ASC"));
        }
    });
    // With no birthday set registered, aniversariantesSelecionados returns an empty list.
    m_lista.setAniversariantes(nullptr, false);
}

// ---------------------------------------------------------------------------
// Searches

void Panel_aniversario::HOJEClick()
{
    // The guard stops dateChanged from searching; the search then runs once.
    m_filtrando = true;
    m_data->setDate(platform::clock().today());
    m_filtrando = false;
    mostrarAniver();
}

void Panel_aniversario::AMANHAClick()
{
    m_filtrando = true;
    // Tomorrow is today plus one day, e.g. the 31st of January gives the 1st of February.
    m_data->setDate(platform::clock().today().addDays(1));
    m_filtrando = false;
    mostrarAniver();
}

void Panel_aniversario::mostrarAniver()
{
    agenda::BusyCursor ocupado;
    const QDate hoje = platform::clock().today();
    const QDate dia = m_data->date();
    agenda::dbStep(
        [&] {
            data::DataSet& ds = m_lista.dataSet();
            // A list left closed by a failed read is reopened here; a throw goes to the handler
            // below.
            if (!ds.isOpen())
                m_lista.reabrir(m_shell.user().code);
            // Example: with AMANHÃ checked and the date at tomorrow, the text names Amanhã. A date
            // of today, or HOJE checked, names Hoje; any other date says nesta Data.
            if (m_amanha->isChecked() && dia == hoje.addDays(1))
                m_semAniv->setText(QStringLiteral("Não há contatos aniversariando Amanhã."));
            else if (dia == hoje || m_hoje->isChecked())
                m_semAniv->setText(QStringLiteral("Não há contatos aniversariando Hoje."));
            else
                m_semAniv->setText(QStringLiteral("Não há contatos aniversariando nesta Data."));
            m_grid->setModel(m_modelDia);
            m_grid->setColumnHidden(12, true);
            m_porPeriodo = false;
            // A date picked in the edit that no longer matches the checked button clears both
            // buttons.
            if (dia != hoje && m_hoje->isChecked())
                desmarcarDias();
            if (dia != hoje.addDays(1) && m_amanha->isChecked())
                desmarcarDias();
            // The old filter is dropped first. The grid filters the list in memory, while the
            // letters get an SQL selection for the same day, group and user.
            ds.setFiltered(false);
            const QString g = grupo();
            m_lista.setSelecaoCartas(consultaAniversariantesDoDia(dia, g, m_shell.user().code));
            ds.setFilter(filtroAniversariantesDoDia(dia, g));
            ds.setFiltered(true);
            // Birthday order holds until the panel hides, when liberarLista restores the name
            // order.
            ds.setSort(ordemAniversariantes());
            m_lista.setAniversariantes(&ds, false);
            mostrarVazio(ds.isEmpty());
            m_total->setText(QString::number(ds.recordCount()));
        },
        [](const data::DbError&) { platform::messages().show(kFalhaDia); });
}

void Panel_aniversario::pesquisarPeriodo()
{
    // Default text; replaced below when the period search finds nothing.
    m_semAniv->setText(QStringLiteral("Não há contatos aniversariando nesta Data."));
    const QDate hoje = platform::clock().today();
    const VerificacaoPeriodo v = verificarPeriodo(m_de->text(), m_ate->text(), hoje.year());
    if (!v.periodo) {
        // A message starting with MESES still switches the grid to the period model, which shows
        // whatever that set holds, before the message appears.
        if (v.mensagem.startsWith(QLatin1String("MESES"))) {
            m_porPeriodo = true;
            m_grid->setModel(m_modelPeriodo);
            m_grid->setColumnHidden(12, true);
        }
        platform::messages().show(v.mensagem);
        return;
    }
    agenda::dbStep(
        [&] {
            // The day filter leaves the contact list; the period has its own query.
            data::DataSet& ds = m_lista.dataSet();
            // The day filter is lifted from the list, which no longer feeds the grid.
            if (ds.isOpen())
                ds.setFiltered(false);
            m_porPeriodo = true;
            m_grid->setModel(m_modelPeriodo);
            m_grid->setColumnHidden(12, true);
            desmarcarDias();
            const ConsultaSql consulta = consultaAniversariantesDoPeriodo(*v.periodo, grupo(), m_shell.user().code);
            // The selection is applied to the period set and read, and the same selection goes to
            // the letters.
            aplicarConsulta(*m_periodo, consulta);
            m_periodo->open();
            m_periodo->setSort(ordemAniversariantes());
            m_lista.setSelecaoCartas(consulta);
            m_lista.setAniversariantes(m_periodo.get(), true);
            if (m_periodo->isEmpty())
                m_semAniv->setText(QStringLiteral("Não há contatos aniversariando neste Período."));
            mostrarVazio(m_periodo->isEmpty());
            m_total->setText(QString::number(m_periodo->recordCount()));
        },
        [](const data::DbError&) {
            platform::messages().show(QStringLiteral("Falha na pesquisa, confira os dados informados."));
        });
}

// ---------------------------------------------------------------------------
// Handing the list on

void Panel_aniversario::BTN_IMPRIMIRClick()
{
    // The default answer is No.
    if (!platform::messages().askYesNo(
            QStringLiteral("Modo de Impressão Direta. Deseja Imprimir lista de aniversariantes selecionada?"),
            QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Question, platform::Answer::No))
        return;
    // Rows in the order the grid shows them, from the set the last search registered.
    const QList<ContatoResumo> lista = m_lista.aniversariantesSelecionados();
    if (lista.isEmpty()) {
        platform::messages().show(QStringLiteral("Não existe aniversariantes na lista para impressão."));
        return;
    }
    // With no default printer, the method stops here and shows the no-printer text.
    std::unique_ptr<QPrinter> impressora = platform::PrinterTarget::instance().defaultPrinter();
    if (!impressora) {
        platform::messages().show(platform::PrinterTarget::noPrinterText());
        return;
    }
    impressora->setDocName(QStringLiteral("LISTA DE ANIVERSARIANTES"));
    agenda::BusyCursor ocupado;
    // A zero result is reported as no printer; the busy cursor ends first so the message is not
    // shown under it.
    if (imprimirAniversariantes(*impressora, m_shell.user().name, lista, m_porPeriodo) == 0) {
        ocupado.terminar();
        platform::messages().show(platform::PrinterTarget::noPrinterText());
    }
}

void Panel_aniversario::BTN_EMAILClick()
{
    auto* email = m_shell.services().find<agenda::EmailApi>();
    if (!email) {
        naoDisponivel();
        return;
    }
    // Recipients are cleared before the list is checked, so with no birthdays the e-mail list is
    // left empty.
    email->limparDestinatarios();
    const QList<ContatoResumo> lista = m_lista.aniversariantesSelecionados();
    if (lista.isEmpty())
        return;
    // Only the first e-mail of each contact is used, trimmed and lowercased; contacts without one
    // are skipped.
    for (const ContatoResumo& c : lista)
        if (!c.email.trimmed().isEmpty())
            email->adicionarDestinatario(c.email.trimmed().toLower());
    // The text is chosen by whether the grid shows a period search.
    platform::messages().show(m_porPeriodo
            ? QStringLiteral("O Programa acabou de lançar os e-mails de cada aniversariante QUE POSSUIA E-MAIL, caso "
                             "queira enviar e-mails a ele(s), acesse o item ENVIAR E-MAIL, confira os e-mails que "
                             "foram selecionados e envie o testo desejado.")
            : QStringLiteral("O Programa acabou de lançar os e-mails de cada aniversariante QUE POSSUIA E-MAIL, dentro "
                             "da Caixa PARA:  da Guia ENVIAR E-MAIL, confira os e-mails que foram selecionados e envie "
                             "o texto desejado."));
}

void Panel_aniversario::BTN_CARTASClick()
{
    // Only sets the flag; the letters read the selection stored by the last search through
    // destinatariosDasCartas.
    m_lista.setEnviarCartasAniversario(true);
    platform::messages().show(QStringLiteral(
        "O Programa acabou Enviar uma Lista de Contatos Selecionados aqui, para a Área de Preparação de Cartas. Agora "
        "nessa Guia ENVIAR CARTAS, abra uma carta já pronta ou crie uma e click em PREPARAR/IMPRIMIR."));
}

} // namespace contacts
