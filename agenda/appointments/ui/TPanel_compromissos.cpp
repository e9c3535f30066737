/*
 * Runs the appointments page of the desk: a month calendar with view and type filters and a grid
 * on one side, and an editor page that covers the whole panel. Every reload of the list goes
 * through MonthCalendar1Click, which reopens the one dataset m_tabcomp with the logged user's rows
 * for the day or month and filters it. The editor is filled from the dataset's current row
 * (DBGrid1Click) or blanked (BTN_NOVOClick), and gravar writes through the appointments functions.
 * Saved, done, pending and deleted appointments are announced to registered observers;
 * fecharEditor asks about unsaved changes, reloads the list and tells observers the editor closed.
 */
#include "TPanel_compromissos.h"

#include "EntradaData.h"
#include "GradeCompromissos.h"
#include "ImprimirCompromissos.h"
#include "ListaCompromissos.h"
#include "TForm_calendario.h"
#include "agenda/appointments/Comemoracoes.h"
#include "agenda/appointments/ComemoracoesDb.h"
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/RegrasCompromisso.h"
#include "agenda/appointments/reminders/ui/LembretesApi.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/Services.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>

namespace agenda {

using appointments::TipoReplica;

namespace {

const QString kTitulo = QStringLiteral("Tarvo Agenda 3.5");
const QString kTituloExportacao = QStringLiteral("Compromissos - Tarvo Agenda Devo 3.5");

} // namespace

TPanel_compromissos::TPanel_compromissos(AgendaShell& main, QWidget* parent)
    : QWidget(parent)
    , m_main(main)
{
    setObjectName(QStringLiteral("Panel_compromissos"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xe9, 0xef, 0xf7));
    setPalette(pal);

    // The grid model, every list query and the editor's row all work on this one dataset, so it
    // must exist before montarLista builds the model on it.
    m_tabcomp = std::make_unique<data::DataSet>(main.connection(), this);
    m_tabcomp->setObjectName(QStringLiteral("ADO_TABCOMP"));

    // The list is built before the editor; eventFilter copes with the pending notice being watched
    // while the editor controls are still null.
    montarLista();
    montarEditor();
}

TPanel_compromissos::~TPanel_compromissos() = default;

// ---------------------------------------------------------------------------
// Building

void TPanel_compromissos::montarLista()
{
    m_fundo = new QLabel(this);
    m_fundo->setObjectName(QStringLiteral("Image_painel_comp"));
    // The background label fills the panel; resizeEvent keeps it at the panel's size.
    m_fundo->setGeometry(rect());

    m_calendario = new QCalendarWidget(this);
    m_calendario->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendario->setGeometry(10, 10, 270, 200);
    m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendario->setGridVisible(true);
    m_calendario->setSelectedDate(platform::clock().today());
    // Every change of the selected date reloads the list; setDataDoCalendario blocks this signal,
    // so moving the date from code reloads nothing by itself.
    connect(m_calendario, &QCalendarWidget::selectionChanged, this, [this] { MonthCalendar1Click(); });

    auto* vista = new QFrame(this);
    vista->setObjectName(QStringLiteral("Panel_vista"));
    vista->setGeometry(10, 216, 270, 28);
    m_diarios = new QRadioButton(QStringLiteral("Diários"), vista);
    m_diarios->setObjectName(QStringLiteral("RB_DIARIOS"));
    m_diarios->setGeometry(10, 4, 110, 20);
    m_diarios->setChecked(true);
    m_mensais = new QRadioButton(QStringLiteral("Mensais"), vista);
    m_mensais->setObjectName(QStringLiteral("RB_MENSAIS"));
    m_mensais->setGeometry(140, 4, 110, 20);
    // clicked fires even when the button was already checked, so a click on the checked button
    // also reloads.
    connect(m_diarios, &QRadioButton::clicked, this, [this] {
        aplicarColunas(false);
        MonthCalendar1Click();
    });
    // Set after the reload, so this text replaces the legend MonthCalendar1Click writes for the
    // month view.
    connect(m_mensais, &QRadioButton::clicked, this, [this] {
        MonthCalendar1Click();
        m_legenda->setText(QStringLiteral("Compromissos do mês"));
    });

    rotulo(this, QStringLiteral("Tipo:"), QRect(12, 252, 40, 24), true);
    m_filtroTipo = new QComboBox(this);
    m_filtroTipo->setObjectName(QStringLiteral("CMB_TIPOCOMPROMISSO"));
    m_filtroTipo->addItems(appointments::itensFiltroTipo());
    m_filtroTipo->setGeometry(56, 252, 224, 26);
    // activated fires only on a user's pick, so code that resets the filter's index reloads
    // nothing here.
    connect(m_filtroTipo, &QComboBox::activated, this, [this] { MonthCalendar1Click(); });

    m_novo = botao(this, QStringLiteral("BTN_NOVO"), QStringLiteral("Novo"), QRect(10, 290, 270, 30));
    connect(m_novo, &QPushButton::clicked, this, [this] { BTN_NOVOClick(); });
    m_imprimirBotao
        = botao(this, QStringLiteral("BTN_IMPRIMIR"), QStringLiteral("Imprimir Compromissos"), QRect(10, 326, 270, 30));
    m_imprimirBotao->setToolTip(QStringLiteral("Imprimir Compromissos"));
    m_menuImprimir = new QMenu(m_imprimirBotao);
    m_menuImprimir->setObjectName(QStringLiteral("PopupMenu_imprimir"));
    const struct
    {
        const char* nome;
        QString texto;
        appointments::PeriodoRelatorio periodo;
    } entradas[] = {
        { "mnuImprimirDia", QStringLiteral("Imprimir Compromissos do Dia"), appointments::PeriodoRelatorio::Dia },
        { "mnuImprimirSemana", QStringLiteral("Imprimir Comprimissos da Semana"),
            appointments::PeriodoRelatorio::Semana },
        { "mnuImprimirMes", QStringLiteral("Imprimir Comprimissos do Mês"), appointments::PeriodoRelatorio::Mes },
    };
    // Each action captures its own period by value, so the three entries print the day, the week
    // or the month of the selected date.
    for (const auto& e : entradas) {
        QAction* a = m_menuImprimir->addAction(e.texto);
        a->setObjectName(QString::fromLatin1(e.nome));
        const appointments::PeriodoRelatorio p = e.periodo;
        connect(a, &QAction::triggered, this, [this, p] { imprimir(p); });
    }
    m_imprimirBotao->setMenu(m_menuImprimir);

    m_botaoCalendario
        = botao(this, QStringLiteral("img_calendario"), QStringLiteral("Calendário"), QRect(10, 362, 270, 30));
    connect(m_botaoCalendario, &QPushButton::clicked, this, [this] { abrirCalendarioAnual(); });

    // Hidden until img_compromissosClick counts pending appointments; its clicks reach
    // eventFilter, which opens the pending list.
    m_avisoPend = rotulo(this, QStringLiteral("Há compromissos pendentes !!"), QRect(10, 402, 270, 26), true,
        QStringLiteral("LBL_AVISO_PEND"));
    m_avisoPend->setAlignment(Qt::AlignCenter);
    m_avisoPend->setStyleSheet(QStringLiteral("color:#c00000;background:rgba(255,255,255,170);border-radius:4px"));
    m_avisoPend->setCursor(Qt::PointingHandCursor);
    m_avisoPend->installEventFilter(this);
    m_avisoPend->hide();

    m_legenda = rotulo(
        this, QStringLiteral("Compromissos do dia"), QRect(292, 8, 440, 26), true, QStringLiteral("LBL_COMP_DIA_MES"));
    QFont lf = m_legenda->font();
    lf.setPixelSize(16);
    m_legenda->setFont(lf);
    m_legenda->setStyleSheet(QStringLiteral("color:#12305a"));

    // The model colours rows from the CUMPRIDO field and the delegate keeps that colour on the
    // selected row.
    m_modelo = new GradeCompromissos(*m_tabcomp, this);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_grade->setGeometry(292, 40, 486, 390);
    m_grade->setModel(m_modelo);
    m_grade->setItemDelegate(new DelegadoCompromissos(m_grade));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->setDefaultSectionSize(22);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setHighlightSections(false);
    m_grade->setStyleSheet(QStringLiteral("QTableView{background:white}"));
    // A click on any cell opens the editor on that row.
    connect(m_grade, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGrid1Click(i.row()); });
    aplicarColunas(false);
    // The grid's own menu; the features that act on the listed appointments add their entries.
    m_menuGrade = new QMenu(m_grade);
    m_menuGrade->setObjectName(QStringLiteral("PopupMenu_grade"));
    m_menuGrade->addAction(QStringLiteral("   ***** OPÇÕES *****"))->setEnabled(false);
    QAction* exportarTela = m_menuGrade->addAction(QStringLiteral("Exportar para o Excel (tela)"));
    exportarTela->setObjectName(QStringLiteral("mnuExportarTela"));
    connect(exportarTela, &QAction::triggered, this, [this] {
        // The list as it stands on screen, in the grid's columns (two of them without a field).
        exportarPlanilha(m_main, *m_tabcomp, kTituloExportacao,
            { { QStringLiteral("CODIGO"), QStringLiteral("COD") },
                { QStringLiteral("HORAMAR"), QStringLiteral("HORA") }, {},
                { QStringLiteral("TITULO"), QStringLiteral("ASSUNTO") }, {}, { QStringLiteral("TIPO"), {} } });
    });
    QAction* exportarTodos = m_menuGrade->addAction(QStringLiteral("Exportar para o Excel ( todos )"));
    exportarTodos->setObjectName(QStringLiteral("mnuExportarTodos"));
    connect(exportarTodos, &QAction::triggered, this, [this] {
        platform::messages().show(
            QStringLiteral("Esse processo, exporta para o excel todos os compromissos existente em "
                           "sua agenda, desde que os mesmos não tenham sidos cumpridos!"));
        // A dataset of its own, so the grid's rows and filter stay as they are; it goes away when
        // the action returns.
        data::DataSet todos(m_main.connection());
        // An appointment without a done mark is not done either.
        if (!dbStep([&] { appointments::abrirNaoCumpridos(todos, m_main.user().code); },
                erroComDetalhe(appointments::mensagemFalhaLista.toString() + QStringLiteral("\r\r"))))
            return;
        // The count is shown before the export so the user sees how many rows will be written.
        platform::messages().show(
            QStringLiteral("Total de compromissos a serem exportados....:") + QString::number(todos.recordCount()));
        exportarPlanilha(m_main, todos, kTituloExportacao);
    });
    m_grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // The callback gets a row number; a negative or out-of-range one, or a closed dataset, leaves
    // the current record and the selection as they were, so the menu's actions act on the row
    // under the click only when it exists.
    agenda::menuDaGrade(m_grade, m_menuGrade, [this](int linha) {
        if (linha >= 0 && m_tabcomp->isOpen() && linha < m_tabcomp->recordCount()) {
            m_tabcomp->setRecNo(linha);
            m_grade->selectRow(linha);
        }
    });

    // The day's commemorative dates, at the left edge of the desk's date label.
    m_hojedia = new QListWidget(m_main.window());
    m_hojedia->setObjectName(QStringLiteral("List_hojedia"));
    m_hojedia->setFrameShape(QFrame::NoFrame);
    m_hojedia->setFocusPolicy(Qt::NoFocus);
    m_hojedia->setSelectionMode(QAbstractItemView::NoSelection);
    m_hojedia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hojedia->setStyleSheet(QStringLiteral("QListWidget{background:transparent;color:#ffe9a8;font-size:11px}"));
    // Without a date label the list keeps its default geometry.
    if (QLabel* data = m_main.dateLabel())
        m_hojedia->setGeometry(data->x(), data->y() + data->height(), 230, 40);
    m_hojedia->hide();
}

void TPanel_compromissos::montarEditor()
{
    // The editor covers the whole panel and starts hidden; mostrarEditor shows it and raises it
    // over the list.
    m_editor = new QWidget(this);
    m_editor->setObjectName(QStringLiteral("panel_criar_compromisso"));
    m_editor->setAutoFillBackground(true);
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Window, QColor(0xf2, 0xf5, 0xfa));
    m_editor->setPalette(pal);
    m_editor->setGeometry(rect());
    m_editor->hide();
    QWidget* e = m_editor;

    m_fundoEditor = new QLabel(e);
    m_fundoEditor->setObjectName(QStringLiteral("Image_painel_criar"));
    m_fundoEditor->setGeometry(e->rect());

    auto* cabecalho
        = rotulo(e, QStringLiteral("COMPROMISSO"), QRect(20, 8, 400, 24), true, QStringLiteral("LBL_CABECALHO"));
    QFont hf = cabecalho->font();
    hf.setPixelSize(16);
    cabecalho->setFont(hf);
    cabecalho->setStyleSheet(QStringLiteral("color:#12305a"));

    rotulo(e, QStringLiteral("Tipo"), QRect(20, 38, 150, 18), true);
    m_tipo = new QComboBox(e);
    m_tipo->setObjectName(QStringLiteral("cmb_tipo"));
    m_tipo->addItems(appointments::tiposDeCompromisso());
    m_tipo->setGeometry(20, 58, 150, 26);
    // activated and textEdited fire only on user action, so fields set by code do not mark the
    // editor changed; the details' textChanged does fire on code, which is why it checks
    // m_carregando.
    connect(m_tipo, &QComboBox::activated, this, [this] { marcarAlterado(); });

    rotulo(e, QStringLiteral("Título"), QRect(180, 38, 380, 18), true);
    m_titulo = new QLineEdit(e);
    m_titulo->setObjectName(QStringLiteral("T_TITULO"));
    m_titulo->setMaxLength(150);
    m_titulo->setGeometry(180, 58, 400, 26);
    connect(m_titulo, &QLineEdit::textEdited, this, [this] { marcarAlterado(); });

    rotulo(e, QStringLiteral("Previsão para Durar:"), QRect(590, 38, 170, 18), true);
    m_durar = new QComboBox(e);
    m_durar->setObjectName(QStringLiteral("cmb_durar"));
    // Editable without insertion: a typed duration is read from the edit text and never added to
    // the list.
    m_durar->setEditable(true);
    m_durar->setInsertPolicy(QComboBox::NoInsert);
    m_durar->addItems(appointments::itensDuracao());
    m_durar->setGeometry(590, 58, 100, 26);

    rotulo(e, QStringLiteral("Detalhes:"), QRect(20, 90, 200, 18), true);
    m_conteudo = new QPlainTextEdit(e);
    m_conteudo->setObjectName(QStringLiteral("T_CONTEUDO"));
    m_conteudo->setGeometry(20, 110, 670, 130);
    connect(m_conteudo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_carregando)
            marcarAlterado();
    });

    auto* marcado = new QGroupBox(QStringLiteral("Compromisso marcado para:"), e);
    marcado->setObjectName(QStringLiteral("GB_MARCADO"));
    marcado->setGeometry(20, 248, 330, 70);
    rotulo(marcado, QStringLiteral("Data.....:"), QRect(10, 30, 60, 24));
    m_data = new EntradaData(marcado);
    m_data->setObjectName(QStringLiteral("T_DATA"));
    m_data->setGeometry(70, 28, 110, 28);
    connect(m_data, &EntradaData::datePicked, this, [this] { marcarAlterado(); });
    rotulo(marcado, QStringLiteral("Horário:"), QRect(190, 30, 55, 24));
    m_horario = new QComboBox(marcado);
    m_horario->setObjectName(QStringLiteral("T_HORARIO"));
    m_horario->setEditable(true);
    m_horario->setInsertPolicy(QComboBox::NoInsert);
    m_horario->addItems(appointments::itensHorario());
    // '_' fills the blank places of the masked time; textoDeMascaraVazio recognises such a blank
    // text, and T_HORARIOExit lets it pass.
    m_horario->lineEdit()->setInputMask(QStringLiteral("90:00;_"));
    m_horario->setGeometry(245, 28, 75, 28);
    // No time is chosen for a new appointment until one is typed or picked.
    m_horario->setCurrentIndex(-1);
    connect(m_horario->lineEdit(), &QLineEdit::textEdited, this, [this] { marcarAlterado(); });
    // A pick from the list is not a textEdited of the line edit, so the item's text is written
    // into the edit and the change marked here.
    connect(m_horario, &QComboBox::activated, this, [this](int i) {
        m_horario->setEditText(m_horario->itemText(i));
        marcarAlterado();
    });

    m_compartilhar = new QCheckBox(QStringLiteral("Compartilhar esse compromisso..."), e);
    m_compartilhar->setObjectName(QStringLiteral("CK_COMPARTILHAR"));
    m_compartilhar->setGeometry(370, 252, 330, 20);
    connect(m_compartilhar, &QCheckBox::clicked, this, [this](bool on) { CK_COMPARTILHARClick(on); });
    m_desbloq = new QCheckBox(QStringLiteral("Esse, não precisa bloquear c/senha."), e);
    m_desbloq->setObjectName(QStringLiteral("CK_DESBLOQ"));
    m_desbloq->setGeometry(370, 274, 330, 20);
    connect(m_desbloq, &QCheckBox::clicked, this, [this] { marcarAlterado(); });
    m_email = new QCheckBox(QStringLiteral("Enviar por e-mail se não cumprido após 1 minuto."), e);
    m_email->setObjectName(QStringLiteral("CK_EMAIL"));
    m_email->setGeometry(370, 296, 360, 20);
    connect(m_email, &QCheckBox::clicked, this, [this](bool on) { CK_EMAILClick(on); });

    auto* dicas = botao(e, QStringLiteral("BTN_DICAS"), QStringLiteral("Dicas..."), QRect(700, 110, 76, 28));
    connect(dicas, &QPushButton::clicked, this, [this] { BTN_DICASClick(); });

    // Hidden fields holding the CODIGO and ITEM of the row being edited, filled by DBGrid1Click
    // and cleared by BTN_NOVOClick.
    m_codigo = new QLineEdit(e);
    m_codigo->setObjectName(QStringLiteral("T_CODIGO_N"));
    m_codigo->hide();
    m_item = new QLineEdit(e);
    m_item->setObjectName(QStringLiteral("T_ITEM"));
    m_item->hide();

    const int y = 340;
    m_salvar = botao(e, QStringLiteral("BTN_SALVAR"), QStringLiteral("&SALVAR"), QRect(20, y, 100, 34));
    m_cancelar = botao(e, QStringLiteral("BTN_CANCELAR"), QStringLiteral("C&ancelar"), QRect(126, y, 90, 34));
    m_excluir = botao(e, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&Excluir"), QRect(222, y, 90, 34));
    m_pendencia
        = botao(e, QStringLiteral("BTN_PENDENCIA"), QStringLiteral("&PÔR EM PENDÊNCIA"), QRect(318, y, 140, 34));
    m_cumprir = botao(e, QStringLiteral("BTN_CUMPRIR"), QStringLiteral("&CUMPRIR"), QRect(464, y, 100, 34));
    m_replicar = botao(e, QStringLiteral("BTN_REPLICAR"), QStringLiteral("&Replicar"), QRect(570, y, 90, 34));
    m_fechar = botao(e, QStringLiteral("BTN_FECHAR"), QStringLiteral("&Fechar"), QRect(666, y, 90, 34));
    QFont bf = m_salvar->font();
    bf.setBold(true);
    m_salvar->setFont(bf);
    m_cumprir->setFont(bf);
    connect(m_salvar, &QPushButton::clicked, this, [this] { BTN_SALVARClick(); });
    connect(m_cancelar, &QPushButton::clicked, this, [this] { BTN_CANCELARClick(); });
    connect(m_excluir, &QPushButton::clicked, this, [this] { BTN_EXCLUIRClick(); });
    connect(m_pendencia, &QPushButton::clicked, this, [this] { BTN_PENDENCIAClick(); });
    connect(m_cumprir, &QPushButton::clicked, this, [this] { BTN_CUMPRIRClick(); });
    connect(m_replicar, &QPushButton::clicked, this, [this] { BTN_REPLICARClick(); });
    connect(m_fechar, &QPushButton::clicked, this, [this] { BTN_FECHARClick(); });

    // The key chain of the editor.
    for (QWidget* w : { static_cast<QWidget*>(m_tipo), static_cast<QWidget*>(m_titulo),
             static_cast<QWidget*>(m_durar->lineEdit()), static_cast<QWidget*>(m_conteudo),
             static_cast<QWidget*>(m_data), static_cast<QWidget*>(m_horario->lineEdit()) })
        w->installEventFilter(this);

    // Both overlay panels are children of the editor and sit at the same place; only one of them
    // shows at a time.
    montarCompartilhar();
    montarReplica();

    // Save, cancel, pending and replicate stay off until a new appointment is started or a change
    // is made.
    for (QPushButton* b : { m_salvar, m_cancelar, m_pendencia, m_replicar })
        b->setEnabled(false);
}

void TPanel_compromissos::montarCompartilhar()
{
    // Shown by CK_COMPARTILHARClick and closed by its OK button, which sets the share box from the
    // marks made here.
    m_painelCompart = new QFrame(m_editor);
    m_painelCompart->setObjectName(QStringLiteral("Panel_compartilhar"));
    m_painelCompart->setFrameShape(QFrame::Box);
    m_painelCompart->setAutoFillBackground(true);
    m_painelCompart->setGeometry(360, 40, 410, 300);
    m_painelCompart->setStyleSheet(
        QStringLiteral("QFrame#Panel_compartilhar{background:#eef3fa;border:2px solid #12305a;"
                       "border-radius:6px}"));
    rotulo(m_painelCompart, QStringLiteral("Marque os usuários que receberão esse compromisso"), QRect(10, 8, 380, 20),
        true);
    m_checkList = new QListWidget(m_painelCompart);
    m_checkList->setObjectName(QStringLiteral("CheckList"));
    m_checkList->setGeometry(10, 32, 380, 150);
    m_naoQuero = new QCheckBox(m_painelCompart);
    m_naoQuero->setObjectName(QStringLiteral("check_naoquero"));
    m_naoQuero->setGeometry(10, 190, 20, 40);
    auto* naoQueroTexto = rotulo(m_painelCompart,
        QStringLiteral("Não quero esse  compromisso  pra  mim, mas somente para os escolhidos "
                       "da lista."),
        QRect(32, 190, 358, 40));
    naoQueroTexto->setWordWrap(true);
    naoQueroTexto->setObjectName(QStringLiteral("LBL_NAOQUERO"));
    // A click on the long label toggles the check box beside it; eventFilter finds the label by
    // this object name.
    naoQueroTexto->installEventFilter(this);
    auto* obs = rotulo(
        m_painelCompart, QStringLiteral("Obs.: Réplicas não podem ser compartilhadas"), QRect(10, 236, 380, 20));
    obs->setStyleSheet(QStringLiteral("color:#a00000"));
    auto* ok = botao(m_painelCompart, QStringLiteral("BTN_OK_COMPART"), QStringLiteral("&OK"), QRect(310, 260, 90, 30));
    connect(ok, &QPushButton::clicked, this, [this] { BTN_OK_COMPARTClick(); });
    m_painelCompart->hide();
}

void TPanel_compromissos::montarReplica()
{
    m_painelReplica = new QGroupBox(QStringLiteral("CRIAR REPLICA DO COMPROMISSO..."), m_editor);
    m_painelReplica->setObjectName(QStringLiteral("Panel_replica"));
    m_painelReplica->setAutoFillBackground(true);
    m_painelReplica->setGeometry(360, 40, 410, 300);
    m_painelReplica->setStyleSheet(QStringLiteral(
        "QGroupBox#Panel_replica{background:#eef3fa;border:2px solid #12305a;border-radius:6px;padding-top:20px}"
        "QGroupBox#Panel_replica::title{subcontrol-origin:padding;left:10px;top:6px;color:#12305a;font-weight:bold}"));
    auto* expl = rotulo(m_painelReplica,
        QStringLiteral("Sempre que optar por réplicas que ocorram somente em DIAS ÚTEIS, se a data "
                       "cair em Feriados ou Finais de Semana, o sistema o transferirá para o próximo "
                       "Dia Útil disponível."),
        QRect(10, 28, 390, 56));
    expl->setWordWrap(true);
    // Each button's id is the TipoReplica value itself, so replicaEscolhida turns checkedId
    // straight back into the type.
    m_radiosReplica = new QButtonGroup(this);
    int y = 86;
    for (TipoReplica t : appointments::opcoesDeReplica()) {
        auto* r = new QRadioButton(appointments::textoDaOpcao(t), m_painelReplica);
        const QString codigo = appointments::codigoReplica(t);
        // The option whose code is empty gets the name RB_SEM_REPLICA; the others get "RB_" and
        // their code.
        r->setObjectName(codigo.isEmpty() ? QStringLiteral("RB_SEM_REPLICA") : QStringLiteral("RB_") + codigo);
        r->setGeometry(10, y, 390, 22);
        m_radiosReplica->addButton(r, int(t));
        y += 25;
    }
    // Expects opcoesDeReplica to include Nenhuma, since button() returns null for an id that was
    // never added.
    m_radiosReplica->button(int(TipoReplica::Nenhuma))->setChecked(true);
    auto* ok = botao(m_painelReplica, QStringLiteral("BTN_OK_REPLICA"), QStringLiteral("&OK"), QRect(310, 260, 90, 30));
    connect(ok, &QPushButton::clicked, this, [this] { BTN_OK_REPLICAClick(); });
    m_painelReplica->hide();
}

void TPanel_compromissos::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The background, the editor and the editor's background follow the panel's size.
    m_fundo->setGeometry(rect());
    m_editor->setGeometry(rect());
    m_fundoEditor->setGeometry(m_editor->rect());
}

void TPanel_compromissos::aplicarColunas(bool mensal)
{
    using Col = data::GridModel::Column;
    // The second column is the date (dd/mm/yy) in the month view and the time (hh:mm) in the day
    // view; the other three never change.
    const Col segunda = mensal
        ? Col { QStringLiteral("DATAMAR"), QStringLiteral("DATA"), 67, Qt::AlignCenter, QStringLiteral("dd/mm/yy") }
        : Col { QStringLiteral("HORAMAR"), QStringLiteral("HORA"), 57, Qt::AlignCenter, QStringLiteral("hh:mm") };
    m_modelo->setColumns({
        Col { QStringLiteral("CODIGO"), QStringLiteral("COD"), 36, Qt::AlignRight | Qt::AlignVCenter, QString() },
        segunda,
        Col { QStringLiteral("TITULO"), QStringLiteral("ASSUNTO"), 280, Qt::AlignLeft | Qt::AlignVCenter, QString() },
        Col { QStringLiteral("TIPO"), QStringLiteral("TIPO"), 100, Qt::AlignLeft | Qt::AlignVCenter, QString() },
    });
    const auto cols = m_modelo->columns();
    for (int i = 0; i < cols.size(); ++i)
        m_grade->setColumnWidth(i, cols[i].width);
    // Widths come from the model's column list; the last column takes whatever width is left.
    m_grade->horizontalHeader()->setStretchLastSection(true);
}

int TPanel_compromissos::anoReferencia() const
{
    // The editor's two-digit year is read near the current year.
    return platform::clock().today().year();
}

void TPanel_compromissos::erroBanco(const QString& explicacao, const QString& detalhe)
{
    platform::messages().error(explicacao + QStringLiteral("\r\r") + detalhe);
}

// ---------------------------------------------------------------------------
// The list

QDate TPanel_compromissos::diaMostrado() const
{
    return m_calendario->selectedDate();
}

void TPanel_compromissos::setDataDoCalendario(const QDate& data)
{
    // The blocker keeps the calendar's selectionChanged from reloading the list; callers reload
    // themselves when they need it.
    const QSignalBlocker block(m_calendario);
    m_calendario->setSelectedDate(data);
    m_calendario->setCurrentPage(data.year(), data.month());
}

void TPanel_compromissos::MonthCalendar1Click()
{
    // The busy cursor lasts until the method returns, commemorative dates included.
    BusyCursor ocupado;
    const CurrentUser& u = m_main.user();
    const QDate data = diaMostrado();
    const bool mensal = m_mensais->isChecked();
    const QString tipo = m_filtroTipo->currentText();
    // The list stays as it was.
    if (!dbStep(
            [&] {
                // Every click reads the rows of the day or the month again, and only
                // those: what another copy wrote shows up, and a user with years of
                // history costs no more than the rows shown.
                abrirTabela(mensal ? appointments::consultaListaDoMes(u.code, data)
                                   : appointments::consultaListaDoDia(u.code, data));
                // Records whose rows are open; Chamar_dados_compromisso reopens the list when
                // another user is logged, and relerLista sets -1 to mark it stale.
                m_usuarioAberto = u.code;
                if (mensal) {
                    // The query brings the user's day or month; the filter adds the type picked in
                    // the type combo on top of those rows, and setFiltered applies it.
                    m_tabcomp->setFilter(appointments::filtroCompromissosDoMes(data, u.code, tipo));
                    m_tabcomp->setSort(QStringLiteral("DATAMAR, HORAMAR"));
                } else {
                    m_tabcomp->setFilter(appointments::filtroCompromissosDoDia(data, u.code, tipo));
                    m_tabcomp->setSort(QStringLiteral("HORAMAR ASC"));
                }
                // Reached only when the open and filter settings succeeded; on failure dbStep
                // shows the message and the method returns before the columns change.
                m_tabcomp->setFiltered(true);
            },
            erroComDetalhe(appointments::mensagemFalhaLista.toString() + QStringLiteral("\r\r"))))
        return;
    // The columns are switched only after a successful open, so a failed reload keeps the layout
    // that matches the rows still shown.
    aplicarColunas(mensal);
    if (mensal) {
        m_legenda->setText(QStringLiteral("Compromissos do Mês"));
    } else {
        m_legenda->setText(QStringLiteral("Compromissos do dia"));
        // Only the day view writes the long form of the selected date into the desk's date label.
        if (QLabel* l = m_main.dateLabel())
            l->setText(br::longDate(data));
        // The commemorative dates of the day, under the date.
        m_hojedia->clear();
        // A failure here only hides the commemorative list; the appointment list already loaded
        // stays.
        dbStep(
            [&] {
                const QStringList linhas
                    = appointments::linhasDaListaDoDia(appointments::obterDataComemorativa(m_main.connection(), data));
                m_hojedia->addItems(linhas);
                // Shown only when the day has lines; raise is needed because the list is a child
                // of the desk window, under which other widgets may lie.
                m_hojedia->setVisible(!linhas.isEmpty());
                m_hojedia->raise();
            },
            [this](const data::DbError& e) {
                m_hojedia->hide();
                erroComDetalhe(appointments::mensagemFalhaDatasComemorativas())(e);
            });
    }
    // No row looks chosen after a reload; a click on a row is what opens the editor.
    m_grade->clearSelection();
}

void TPanel_compromissos::abrirTabela(const appointments::ConsultaLista& consulta)
{
    // A pending insert or edit is cancelled before closing, so the dataset is closed from
    // browsing.
    if (m_tabcomp->isOpen() && m_tabcomp->state() != data::DataSet::State::Browse)
        m_tabcomp->cancel();
    m_tabcomp->close();
    m_tabcomp->setSql(consulta.sql);
    // Parameters of the previous query are cleared, so only this query's parameters are bound when
    // it opens.
    m_tabcomp->clearParams();
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        m_tabcomp->setParam(it.key(), it.value());
    m_tabcomp->open();
}

void TPanel_compromissos::relerLista()
{
    // -1 matches no user, so if the reload below fails the list stays marked stale and
    // Chamar_dados_compromisso reads it again.
    m_usuarioAberto = -1;
    MonthCalendar1Click();
}

void TPanel_compromissos::mostrarDia(const QDate& dia)
{
    setDataDoCalendario(dia);
    relerLista();
}

void TPanel_compromissos::compromissosGravados(Mudanca mudanca, qint64 codigo)
{
    // The list is reloaded before observers are told, so an observer calling codigosListados sees
    // the new rows.
    relerLista();
    avisar(mudanca, codigo);
}

void TPanel_compromissos::avisar(Mudanca mudanca, qint64 codigo)
{
    // A copy: an observer may remove itself while it is told.
    const QList<CompromissosObserver*> observadores = m_observadores;
    // Each observer hears the one kind of change; code 0 stands for several appointments or none,
    // as mnuExcluirCumpridosClick and gravar send.
    for (CompromissosObserver* o : observadores) {
        switch (mudanca) {
        case Mudanca::Incluidos:
            o->compromissoIncluido(codigo);
            break;
        case Mudanca::Alterados:
            o->compromissoAlterado(codigo);
            break;
        case Mudanca::Excluidos:
            o->compromissoExcluido(codigo);
            break;
        }
    }
}

void TPanel_compromissos::adicionarObservador(CompromissosObserver* observador)
{
    // Null and an observer already registered are ignored, so each is told once per change.
    if (observador && !m_observadores.contains(observador))
        m_observadores.append(observador);
}

void TPanel_compromissos::removerObservador(CompromissosObserver* observador)
{
    // removeAll drops every entry of the observer; one not registered changes nothing.
    m_observadores.removeAll(observador);
}

void TPanel_compromissos::adicionarAcaoNaGrade(
    const QString& nome, const QString& texto, std::function<void()> acao, const QStringList& submenus)
{
    QMenu* menu = m_menuGrade;
    // submenus is a path of titles from the grid menu downward; each level reuses a submenu with
    // that exact title (the last such one when several match) or appends a new one. With {"A",
    // "B"} the action lands under A, then B.
    for (const QString& titulo : submenus) {
        QMenu* dentro = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->menu()->title() == titulo)
                dentro = a->menu();
        menu = dentro ? dentro : menu->addMenu(titulo);
    }
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    // The panel is the connection's context, so the action stops calling acao once the panel is
    // destroyed.
    connect(a, &QAction::triggered, this, std::move(acao));
}

void TPanel_compromissos::adicionarSeparadorNaGrade()
{
    m_menuGrade->addSeparator();
}

void TPanel_compromissos::ocultarAvisoPendencias()
{
    m_avisoPend->hide();
}

void TPanel_compromissos::img_compromissosClick()
{
    m_main.image_painel(m_fundo);
    m_fundo->setGeometry(rect());
    m_main.showPanel(this);
    // Stays 0 when the count fails, so a failed count hides the notice.
    int pendentes = 0;
    dbStep([&] { pendentes = appointments::contarPendentes(m_main.connection(), m_main.user().code); },
        erroComDetalhe(appointments::mensagemFalhaLista.toString() + QStringLiteral("\r\r")));
    // The notice shows and blinks only when the user has pending appointments.
    if (pendentes > 0) {
        m_avisoPend->show();
        m_main.startPendingBlink(m_avisoPend);
    } else {
        m_avisoPend->hide();
    }
    // An open editor is left alone, so the row it shows is not moved by a reload.
    if (m_editor->isHidden())
        MonthCalendar1Click();
}

void TPanel_compromissos::imprimir(appointments::PeriodoRelatorio periodo)
{
    imprimirCompromissos(m_main, periodo, diaMostrado());
}

void TPanel_compromissos::abrirCalendarioAnual()
{
    // The dialog lives on the stack and is destroyed when runModal returns.
    TForm_calendario calendario(m_main.window());
    runModal(calendario);
}

void TPanel_compromissos::atualizarUsuario()
{
    // The calendar moves to today without a reload; the next reload reads the new user's rows.
    setDataDoCalendario(platform::clock().today());
    reconstruirListaUsuarios();
    // The unlock box is usable for any lock mode other than "INICIAL".
    m_desbloq->setEnabled(m_main.user().lockMode != QLatin1String("INICIAL"));
    // Marks the open list as nobody's, so Chamar_dados_compromisso reloads before it looks for a
    // row.
    m_usuarioAberto = -1;
}

void TPanel_compromissos::reconstruirListaUsuarios()
{
    m_checkList->clear();
    dbStep(
        [&] {
            // Each other user becomes a checkable "code-name" entry; codigoDaEntrada reads the
            // code back when the copies are written.
            for (const auto& [codigo, nome] : users::outrosUsuarios(m_main.connection(), m_main.user().code)) {
                auto* item = new QListWidgetItem(appointments::entradaUsuario(codigo, nome), m_checkList);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
        },
        erroComDetalhe(appointments::mensagemFalhaLista.toString() + QStringLiteral("\r\r")));
    // Sharing needs somebody to share with.
    m_compartilhar->setEnabled(m_checkList->count() >= 1);
}

void TPanel_compromissos::aoMostrarDesk()
{
    // Nothing changes while an alert is on or the editor is open.
    if (m_main.user().alertInProgress)
        return;
    if (!m_editor->isHidden())
        return;
    // Each showing of the desk returns to today's daily list.
    setDataDoCalendario(platform::clock().today());
    m_diarios->setChecked(true);
    MonthCalendar1Click();
    // The panel is shown when today has appointments; otherwise it is closed if it was the open
    // one.
    if (m_tabcomp->isOpen() && !m_tabcomp->isEmpty())
        img_compromissosClick();
    else if (m_main.openPanel() == this)
        m_main.fechar_paineis();
}

void TPanel_compromissos::mnuExcluirCumpridosClick()
{
    // Anything but yes cancels with a notice and deletes nothing.
    if (!platform::messages().askYesNo(appointments::perguntaExcluirCumpridos.toString(), kTitulo)) {
        platform::messages().show(QStringLiteral("Exclusão cancelada."));
        return;
    }
    if (!dbStep([&] { appointments::excluirCumpridos(m_main.connection(), m_main.user().code); },
            erroComDetalhe(QStringLiteral("Houve falha na exclusão!\r\r"))))
        return;
    platform::messages().show(appointments::mensagemExclusaoCumpridos.toString());
    // -1 marks the list stale before it is read again.
    m_usuarioAberto = -1;
    MonthCalendar1Click();
    // Code 0: several appointments went at once.
    avisar(Mudanca::Excluidos, 0);
}

bool TPanel_compromissos::eventFilter(QObject* watched, QEvent* event)
{
    // Controls of the list are watched before the editor is built.
    if (!m_horario || !m_durar)
        return QWidget::eventFilter(watched, event);
    // The label has no member of its own, so it is found by object name.
    if (watched->objectName() == QLatin1String("LBL_NAOQUERO") && event->type() == QEvent::MouseButtonRelease) {
        m_naoQuero->toggle();
        return true;
    }
    if (watched == m_avisoPend && event->type() == QEvent::MouseButtonRelease) {
        // The pending list is the reminders'; without them the desk says the entry is not available.
        m_main.runEntry(QStringLiteral("mnuPendencias"));
        return true;
    }
    // When the time is blank, a zero-delay timer puts the cursor at the start after the line edit
    // has handled the focus or click itself, which would otherwise leave the cursor where the
    // mouse landed.
    if (watched == m_horario->lineEdit()
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
        && appointments::textoDeMascaraVazio(m_horario->lineEdit()->text())) {
        // An empty masked time is typed from its first position, wherever it was clicked.
        QTimer::singleShot(0, m_horario->lineEdit(), [this] { m_horario->lineEdit()->setCursorPosition(0); });
    }
    // The checks on leaving a field are skipped while the combo's popup is open, since opening the
    // popup takes focus from the line edit; the event is never consumed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_horario->lineEdit() && !m_horario->view()->isVisible())
            T_HORARIOExit();
        else if (watched == m_durar->lineEdit() && !m_durar->view()->isVisible())
            cmb_durarExit();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Escape from the title, the duration or the details jumps to the date field.
    if (key == Qt::Key_Escape && (watched == m_titulo || watched == m_durar->lineEdit() || watched == m_conteudo)) {
        m_data->setFocus();
        return true;
    }
    // Enter moves along type, title, duration, details; date, time, save. Enter in the details is
    // not caught, so it still breaks a line there.
    if (!enter)
        return QWidget::eventFilter(watched, event);
    if (watched == m_tipo) {
        m_titulo->setFocus();
        return true;
    }
    if (watched == m_titulo) {
        m_durar->setFocus();
        return true;
    }
    if (watched == m_durar->lineEdit()) {
        m_conteudo->setFocus();
        return true;
    }
    if (watched == m_data) {
        m_horario->setFocus();
        return true;
    }
    if (watched == m_horario->lineEdit()) {
        m_salvar->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The editor

void TPanel_compromissos::marcarAlterado()
{
    // Changes made by code while a row or a blank form is loaded do not count as typing.
    if (m_carregando)
        return;
    m_alterado = true;
    m_salvar->setEnabled(true);
    m_cancelar->setEnabled(true);
}

void TPanel_compromissos::mostrarEditor()
{
    // Other features open the editor while another panel is showing.
    if (m_main.openPanel() != this) {
        m_main.image_painel(m_fundo);
        m_main.showPanel(this);
    }
    m_main.image_painel(m_fundoEditor);
    m_fundoEditor->setGeometry(m_editor->rect());
    // The editor's background goes under every control of the editor.
    m_fundoEditor->lower();
    m_painelCompart->hide();
    m_painelReplica->hide();
    m_editor->setGeometry(rect());
    m_editor->show();
    m_editor->raise();
}

std::optional<qint64> TPanel_compromissos::codigoAtual() const
{
    // nullopt when the dataset is closed or empty or has no current record; otherwise the current
    // row's CODIGO_N.
    if (!m_tabcomp->isOpen() || m_tabcomp->isEmpty() || m_tabcomp->recNo() < 0)
        return std::nullopt;
    return m_tabcomp->value(QStringLiteral("CODIGO_N")).toLongLong();
}

QList<qint64> TPanel_compromissos::codigosListados() const
{
    QList<qint64> codigos;
    if (!m_tabcomp->isOpen())
        return codigos;
    // CODIGO_N of every record the dataset counts, in its order.
    for (int i = 0; i < m_tabcomp->recordCount(); ++i)
        codigos.append(m_tabcomp->valueAt(i, QStringLiteral("CODIGO_N")).toLongLong());
    return codigos;
}

bool TPanel_compromissos::editorAberto() const
{
    return !m_editor->isHidden();
}

void TPanel_compromissos::novoCompromisso(const Novo& valores)
{
    // Starts from a blank editor, then fills the given values.
    BTN_NOVOClick();
    // Filled as presets, not as typing: closing the editor unchanged asks nothing.
    m_titulo->setText(valores.titulo);
    // An empty or unknown type keeps the type BTN_NOVOClick chose.
    if (!valores.tipo.isEmpty()) {
        const int i = m_tipo->findText(valores.tipo);
        if (i >= 0)
            m_tipo->setCurrentIndex(i);
    }
    if (valores.focoNoTexto)
        m_conteudo->setFocus();
}

void TPanel_compromissos::DBGrid1Click(int row)
{
    // Out-of-range rows and a closed or empty dataset open nothing.
    if (!m_tabcomp->isOpen() || m_tabcomp->isEmpty() || row < 0 || row >= m_tabcomp->recordCount())
        return;
    m_tabcomp->setRecNo(row);
    // While set, marcarAlterado ignores signals: setPlainText of the details fires textChanged.
    m_carregando = true;
    const data::DataSet& ds = *m_tabcomp;
    const QString tipo = ds.asString(QStringLiteral("TIPO"));
    const int i = m_tipo->findText(tipo);
    // A type not in the list falls back to the first one.
    m_tipo->setCurrentIndex(i >= 0 ? i : 0);
    m_titulo->setText(ds.asString(QStringLiteral("TITULO")));
    m_conteudo->setPlainText(ds.asString(QStringLiteral("DETALHE")));
    m_data->setData(ds.asDate(QStringLiteral("DATAMAR")));
    m_horario->setEditText(br::shortTime(ds.asTime(QStringLiteral("HORAMAR"))));
    // A null duration shows as "00:00".
    m_durar->setEditText(ds.isNull(QStringLiteral("DURACAO")) ? QStringLiteral("00:00")
                                                              : br::shortTime(ds.asTime(QStringLiteral("DURACAO"))));
    m_email->setChecked(ds.asInteger(QStringLiteral("ENVIO_EMAIL")) == 1);
    m_desbloq->setChecked(ds.asBoolean(QStringLiteral("DESBLOQ")));
    m_codigoEditado = ds.value(QStringLiteral("CODIGO_N")).toLongLong();
    // The row as shown; gravar compares it with the database to find changes made elsewhere in the
    // meantime and writes only the fields it holds.
    m_lido = appointments::valoresDoEditor(ds);
    m_codigo->setText(QString::number(*m_codigoEditado));
    m_item->setText(ds.asString(QStringLiteral("ITEM")));
    // Any state other than "N" ("S" or "PEND", for example) offers to undo; "N" offers to mark it
    // done.
    m_cumprir->setText(ds.asString(QStringLiteral("CUMPRIDO")) != QLatin1String("N") ? QStringLiteral("&Descumprir")
                                                                                     : QStringLiteral("&CUMPRIR"));
    m_carregando = false;
    m_modo = Modo::Editando;
    mostrarEditor();
    m_cumprir->setEnabled(true);
    m_excluir->setEnabled(true);
    m_pendencia->setEnabled(true);
    // Replicas and sharing are only for new appointments.
    m_replicar->setEnabled(false);
    m_compartilhar->setEnabled(false);
    m_compartilhar->setChecked(false);
    // Set after mostrarEditor, so the freshly loaded row counts as unchanged and save and cancel
    // wait for an edit.
    m_alterado = false;
    m_salvar->setEnabled(false);
    m_cancelar->setEnabled(false);
}

bool TPanel_compromissos::Chamar_dados_compromisso(qint64 codigoN)
{
    bool posicionado = false;
    dbStep(
        [&] {
            // Reloads when the list is closed or was read for another user, or marked stale by -1.
            if (!m_tabcomp->isOpen() || m_usuarioAberto != m_main.user().code)
                MonthCalendar1Click();
            // A pending edit is dropped before searching, so locate runs on browsing rows.
            if (m_tabcomp->state() != data::DataSet::State::Browse)
                m_tabcomp->cancel();
            posicionado = posicionar(codigoN);
        },
        [this](const data::DbError& e) { erroBanco(appointments::mensagemFalhaLista.toString(), e.text()); });
    // false when the row is in no place posicionar looks or the search failed; the error box has
    // been shown for a failure.
    if (!posicionado)
        return false;
    DBGrid1Click(m_tabcomp->recNo());
    return true;
}

void TPanel_compromissos::BTN_NOVOClick()
{
    m_carregando = true;
    m_titulo->clear();
    m_conteudo->clear();
    m_data->limpar();
    m_horario->setCurrentIndex(-1);
    m_horario->setEditText(QString());
    m_durar->setEditText(QStringLiteral("00:00"));
    // The type of the last saved appointment is preselected; the first type when there is none.
    const int i = m_tipo->findText(m_ultimoTipo);
    m_tipo->setCurrentIndex(i >= 0 ? i : 0);
    m_codigo->clear();
    m_item->clear();
    m_email->setChecked(false);
    m_desbloq->setChecked(false);
    m_carregando = false;

    // No code and Inserindo make gravar insert a new row.
    m_codigoEditado.reset();
    m_modo = Modo::Inserindo;
    mostrarEditor();
    m_excluir->setEnabled(false);
    m_pendencia->setEnabled(false);
    m_replicar->setEnabled(true);
    // Save is on at once, yet m_alterado stays false, so closing an untouched new form asks
    // nothing.
    m_salvar->setEnabled(true);
    m_cancelar->setEnabled(true);
    m_cumprir->setText(QStringLiteral("&CUMPRIR"));
    m_cumprir->setEnabled(false);
    m_radiosReplica->button(int(TipoReplica::Nenhuma))->setChecked(true);
    // Sharing needs at least one other user in the list.
    m_compartilhar->setEnabled(m_checkList->count() >= 1);
    m_compartilhar->setChecked(false);
    for (int r = 0; r < m_checkList->count(); ++r)
        m_checkList->item(r)->setCheckState(Qt::Unchecked);
    m_naoQuero->setChecked(false);
    m_alterado = false;
    m_titulo->setFocus();
}

void TPanel_compromissos::BTN_DICASClick()
{
    platform::messages().show(appointments::textoDicas.toString());
}

void TPanel_compromissos::T_HORARIOExit()
{
    // A blank masked time passes here; gravar refuses it later.
    const QString texto = m_horario->currentText();
    if (appointments::textoDeMascaraVazio(texto))
        return;
    if (!appointments::lerHoraDigitada(texto)) {
        platform::messages().show(appointments::mensagemHoraInvalida.toString());
        m_horario->setEditText(QString());
    }
}

void TPanel_compromissos::cmb_durarExit()
{
    // Only a notice: the text stays, and gravar refuses it again.
    if (!appointments::lerHoraDigitada(m_durar->currentText()))
        platform::messages().show(appointments::mensagemDuracaoInvalida.toString());
}

void TPanel_compromissos::CK_EMAILClick(bool checked)
{
    if (checked) {
        int contas = 0;
        dbStep(
            [&] {
                // The notice goes out through the user's own account.
                EmailApi* email = m_main.services().find<EmailApi>();
                // 1 only when the e-mail feature is installed and the user has an account; a
                // missing service or a failed check leaves 0.
                contas = email && email->temConta(m_main.user().code) ? 1 : 0;
            },
            erroComDetalhe(appointments::mensagemFalhaLista.toString() + QStringLiteral("\r\r")));
        // Without an account the box is unchecked again and nothing is marked changed.
        if (contas == 0) {
            platform::messages().show(appointments::mensagemSemContaEmail.toString());
            m_email->setChecked(false);
            return;
        }
    }
    marcarAlterado();
}

void TPanel_compromissos::CK_COMPARTILHARClick(bool checked)
{
    // Checking opens the user list over the replica panel.
    if (checked) {
        m_painelReplica->hide();
        m_painelCompart->show();
        m_painelCompart->raise();
        return;
    }
    // Unchecking drops every mark, so no copy is written.
    for (int r = 0; r < m_checkList->count(); ++r)
        m_checkList->item(r)->setCheckState(Qt::Unchecked);
}

void TPanel_compromissos::BTN_OK_COMPARTClick()
{
    m_painelCompart->hide();
    // The share box stays checked only when at least one user is marked.
    bool algum = false;
    for (int r = 0; r < m_checkList->count(); ++r)
        algum = algum || m_checkList->item(r)->checkState() == Qt::Checked;
    m_compartilhar->setChecked(algum);
    // With nobody marked, "not for me" is cleared too, so the user's own row is written.
    if (!algum)
        m_naoQuero->setChecked(false);
}

void TPanel_compromissos::BTN_REPLICARClick()
{
    m_painelCompart->hide();
    m_painelReplica->show();
    m_painelReplica->raise();
}

void TPanel_compromissos::BTN_OK_REPLICAClick()
{
    m_painelReplica->hide();
}

TipoReplica TPanel_compromissos::replicaEscolhida() const
{
    const int id = m_radiosReplica->checkedId();
    // -1 (no button checked) reads as no replica.
    return id < 0 ? TipoReplica::Nenhuma : TipoReplica(id);
}

bool TPanel_compromissos::posicionar(qint64 codigo)
{
    // locate searches CODIGO_N for this one-value key in the open rows.
    const QVariantList chave { codigo };
    if (m_tabcomp->locate(QStringLiteral("CODIGO_N"), chave))
        return true;
    // The row may be outside the filter (opened from the persistence or pending lists).
    m_tabcomp->setFiltered(false);
    // When found this way the filter stays off; the next MonthCalendar1Click sets it again.
    if (m_tabcomp->locate(QStringLiteral("CODIGO_N"), chave))
        return true;
    // Or on another day (an alert while the calendar shows another date): the
    // editor covers the list, which is read again when the editor closes.
    abrirTabela(appointments::consultaCompromissoDoUsuario(m_main.user().code, codigo));
    return m_tabcomp->locate(QStringLiteral("CODIGO_N"), chave);
}

namespace {

QString naoEncontrado()
{
    // Becomes the text of the error thrown when a write finds no row.
    return QStringLiteral("O compromisso não foi encontrado; talvez tenha sido excluído.");
}

} // namespace

void TPanel_compromissos::BTN_SALVARClick()
{
    // The editor closes only after a successful write; a refusal keeps what was typed.
    if (gravar())
        fecharEditor();
}

bool TPanel_compromissos::gravar()
{
    const QString titulo = m_titulo->text();
    // nullopt when the field is empty or not a date; verificarCompromisso decides what that means.
    const std::optional<QDate> data = m_data->data(anoReferencia());
    const std::optional<QTime> hora = appointments::lerHoraDigitada(m_horario->currentText());
    // A refusal names its text, whether it is an error or a notice, and the field that gets focus.
    if (auto recusa = appointments::verificarCompromisso(titulo, data, hora, platform::clock().now())) {
        if (recusa->erro)
            platform::messages().error(recusa->texto);
        else
            platform::messages().notice(recusa->texto);
        // Nenhum leaves the focus where it is.
        switch (recusa->campo) {
        case appointments::CampoCompromisso::Titulo:
            m_titulo->setFocus();
            break;
        case appointments::CampoCompromisso::Data:
            m_data->setFocus();
            break;
        case appointments::CampoCompromisso::Horario:
            m_horario->setFocus();
            break;
        case appointments::CampoCompromisso::Nenhum:
            break;
        }
        return false;
    }
    // The duration is checked only after the title, date and time pass.
    const std::optional<QTime> duracao = appointments::lerHoraDigitada(m_durar->currentText());
    if (!duracao) {
        platform::messages().show(appointments::mensagemDuracaoInvalida.toString());
        m_durar->setFocus();
        return false;
    }

    const CurrentUser& u = m_main.user();
    // An empty result stands for a failed read whose message has already been shown.
    const auto doDia = dbValue([&] { return appointments::lerCompromissosDoDia(m_main.connection(), u.code, *data); },
        [this](const data::DbError& e) { erroBanco(appointments::mensagemFalhaLista.toString(), e.text()); });
    if (!doDia)
        return false;
    // When editing, the appointment itself is left out of the conflict check, so it never clashes
    // with its own time.
    const auto editado = m_modo == Modo::Editando ? m_codigoEditado : std::nullopt;
    if (auto conflito = appointments::primeiroConflito(*doDia, *hora, editado)) {
        // Defaults to No: confirming keeps the clashing time.
        const bool continuar = platform::messages().askYesNo(appointments::textoConflito(*conflito),
            appointments::tituloConflito.toString(), platform::MsgIcon::Error, platform::Answer::No);
        if (!continuar)
            return false;
    }

    appointments::NovoCompromisso c;
    c.titulo = titulo;
    c.detalhe = m_conteudo->toPlainText();
    c.data = *data;
    c.hora = *hora;
    c.duracao = *duracao;
    c.tipo = m_tipo->currentText();
    c.dono = u.code;
    c.desbloq = m_desbloq->isChecked();
    c.envioEmail = m_email->isChecked();

    if (m_modo == Modo::Editando && m_codigoEditado) {
        // Checked against the appointment as the editor showed it: only what was
        // changed here is written, and nothing when another copy changed it meanwhile.
        const QVariantMap v = appointments::valoresDaLinha(c, u.code, u.name);
        // Carries only the keys of m_lido, with the editor's values for them, so fields the editor
        // never read are not written.
        QVariantMap novo;
        for (auto it = m_lido.cbegin(); it != m_lido.cend(); ++it)
            novo.insert(it.key(), v.value(it.key()));
        appointments::AlteracaoCompromisso r;
        if (!dbStep(
                [&] {
                    r = appointments::alterarCompromisso(m_main.connection(), u.code, *m_codigoEditado, m_lido, novo);
                },
                erroComDetalhe(QStringLiteral("Falha ao alterar o Compromisso.") + QStringLiteral("\r\r"))))
            return false;
        // Deleted elsewhere: nothing written and the editor stays open.
        if (r.estado == appointments::AlteracaoCompromisso::Estado::Excluido) {
            platform::messages().warning(appointments::mensagemExcluidoPorOutro.toString());
            return false;
        }
        // Changed elsewhere: the message names the changed columns and nothing is written.
        if (r.estado == appointments::AlteracaoCompromisso::Estado::Conflito) {
            platform::messages().warning(appointments::mensagemAlteradoPorOutro(r.colunas));
            return false;
        }
        m_ultimoTipo = c.tipo;
        // Goes back to the first filter item; the reload when the editor closes shows the saved
        // row.
        m_filtroTipo->setCurrentIndex(0);
        m_alterado = false;
        avisar(Mudanca::Alterados, *m_codigoEditado);
        platform::messages().show(QStringLiteral("Compromisso Alterado com Sucesso!"));
        return true;
    }

    // A new appointment: the user's own row, the shared copies, then the replicas.
    data::Connection& con = m_main.connection();
    // The one row written, or 0 for none or several (shared copies, replicas).
    qint64 incluido = 0;
    if (!dbStep(
            [&] {
                // With "not for me" checked the user's own row is skipped and incluido stays 0.
                if (!m_naoQuero->isChecked())
                    incluido = appointments::DadosDeInserir(con, c, u.code, u.name);
            },
            erroComDetalhe(appointments::mensagemFalhaInclusao.toString() + QStringLiteral("\r\r"))))
        return false;
    // Cleared right after the insert, so the next appointment starts unmarked.
    m_naoQuero->setChecked(false);
    // What was inserted stays; the appointment itself is saved.
    dbStep(
        [&] {
            if (m_compartilhar->isChecked()) {
                // One copy per marked user, owned by that user; an entry whose code cannot be read
                // gives -1 and is skipped.
                for (int r = 0; r < m_checkList->count(); ++r) {
                    const QListWidgetItem* item = m_checkList->item(r);
                    const int dono = appointments::codigoDaEntrada(item->text());
                    if (item->checkState() != Qt::Checked || dono < 0)
                        continue;
                    appointments::NovoCompromisso copia = c;
                    copia.dono = dono;
                    appointments::DadosDeInserir(con, copia, u.code, u.name);
                    // Any copy makes the change several rows, so observers get 0.
                    incluido = 0;
                }
            }
            const TipoReplica tipo = replicaEscolhida();
            // Replicas make several rows too; incluido becomes 0.
            if (tipo != TipoReplica::Nenhuma) {
                incluido = 0;
                const auto r = appointments::inserirReplicas(con, c, tipo, u.code, u.name);
                // A refusal text is shown but the save still counts as done.
                if (!r.recusa.isEmpty())
                    platform::messages().show(r.recusa);
            }
        },
        erroComDetalhe(appointments::mensagemFalhaInclusao.toString() + QStringLiteral("\r\r")));
    m_ultimoTipo = c.tipo;
    m_alterado = false;
    // Marks the list stale, so the next search reloads it.
    m_usuarioAberto = -1;
    // Own row only: its code. Own row plus one copy or a replica: 0.
    avisar(Mudanca::Incluidos, incluido);
    platform::messages().show(QStringLiteral("Compromisso Gravado Com Sucesso!"));
    return true;
}

void TPanel_compromissos::BTN_CUMPRIRClick()
{
    if (!m_codigoEditado)
        return;
    // The button's text decides the direction: "&Descumprir" writes "N", otherwise "S".
    const bool descumprir = m_cumprir->text() == QLatin1String("&Descumprir");
    if (!dbStep(
            [&] {
                // A write that finds no row is turned into a DbError, so it gets the same error
                // box.
                if (!appointments::gravarCumprido(m_main.connection(), m_main.user().code, *m_codigoEditado,
                        descumprir ? QStringLiteral("N") : QStringLiteral("S")))
                    throw data::DbError(naoEncontrado());
            },
            erroComDetalhe(QStringLiteral("Falha ao tentar Cumprir!\r\rDescrição da Falha: "))))
        return;
    platform::messages().show(descumprir ? QStringLiteral("Seu compromisso voltou à ativa e foi Descumprido!")
                                         : QStringLiteral("Compromisso cumprido com Sucesso!"));
    avisar(Mudanca::Alterados, *m_codigoEditado);
    fecharEditor();
}

void TPanel_compromissos::BTN_PENDENCIAClick()
{
    if (!m_codigoEditado)
        return;
    if (!dbStep(
            [&] {
                if (!appointments::gravarCumprido(
                        m_main.connection(), m_main.user().code, *m_codigoEditado, QStringLiteral("PEND")))
                    throw data::DbError(naoEncontrado());
            },
            erroComDetalhe(QStringLiteral("Falha ao pôr o compromisso em pendência.") + QStringLiteral("\r\r"))))
        return;
    avisar(Mudanca::Alterados, *m_codigoEditado);
    // The list is read again at once, since ocultarEditor below does not reload.
    MonthCalendar1Click();
    // ocultarEditor skips the save question and does not tell observers editorFechado.
    ocultarEditor();
    platform::messages().show(QStringLiteral("Compromisso retirado e Lançado na Lista de pendências!"));
}

void TPanel_compromissos::BTN_EXCLUIRClick()
{
    if (!m_codigoEditado)
        return;
    if (!dbStep(
            [&] {
                if (!appointments::excluirCompromisso(m_main.connection(), m_main.user().code, *m_codigoEditado))
                    throw data::DbError(naoEncontrado());
                // The requery runs in the same step, so a failing delete and a failing reread give
                // the same error box.
                m_tabcomp->requery();
            },
            erroComDetalhe(QStringLiteral("Houve falha na exclusão!\r\r"))))
        return;
    avisar(Mudanca::Excluidos, *m_codigoEditado);
    // Cleared so fecharEditor asks nothing about the deleted row.
    m_alterado = false;
    fecharEditor();
    platform::messages().show(QStringLiteral("Compromisso Excluído com sucesso!"));
}

void TPanel_compromissos::BTN_CANCELARClick()
{
    // Typed changes are dropped without a question.
    m_alterado = false;
    fecharEditor();
}

void TPanel_compromissos::BTN_FECHARClick()
{
    fecharEditor();
}

void TPanel_compromissos::ocultarEditor()
{
    // Returns the editor to browsing: no mode, no code, overlay panels and marks cleared, buttons
    // off; the list is not reloaded here.
    m_editor->hide();
    m_painelCompart->hide();
    m_painelReplica->hide();
    m_naoQuero->setChecked(false);
    m_alterado = false;
    m_modo = Modo::Navegando;
    m_codigoEditado.reset();
    for (QPushButton* b : { m_salvar, m_cancelar, m_pendencia, m_replicar })
        b->setEnabled(false);
    m_compartilhar->setChecked(false);
    for (int r = 0; r < m_checkList->count(); ++r)
        m_checkList->item(r)->setCheckState(Qt::Unchecked);
}

void TPanel_compromissos::fecharEditor()
{
    // Asked before anything is hidden, so that a refused save keeps what was typed on screen.
    if (m_alterado && !m_editor->isHidden()
        && platform::messages().askYesNo(
            appointments::perguntaSalvar.toString(), appointments::tituloPerguntaSalvar.toString())) {
        // After a successful save m_alterado is false, so the second call takes the plain closing
        // path; a failed save returns with the editor open.
        if (gravar())
            fecharEditor();
        return;
    }
    // Hidden before observers are told, so editorAberto already reads false for them.
    m_editor->hide();
    m_naoQuero->setChecked(false);
    // A copy, as in avisar, so an observer may unregister while it is told.
    const QList<CompromissosObserver*> observadores = m_observadores;
    for (CompromissosObserver* o : observadores)
        o->editorFechado();
    // A pending edit of the dataset is dropped before the reload.
    if (m_tabcomp->isOpen() && m_tabcomp->state() != data::DataSet::State::Browse)
        m_tabcomp->cancel();
    ocultarEditor();
    // Every close reads the list again.
    MonthCalendar1Click();
    const bool vazia = !m_tabcomp->isOpen() || m_tabcomp->isEmpty();
    const LembretesApi* lembretes = m_main.services().find<LembretesApi>();
    // With an empty list and the reminders reporting atrasadosNaTela, the panel closes if it was
    // the one open.
    if (vazia && lembretes && lembretes->atrasadosNaTela()) {
        if (m_main.openPanel() == this)
            m_main.fechar_paineis();
    } else if (m_main.openPanel() != this) {
        // Otherwise the panel is brought back when another one is open.
        img_compromissosClick();
    }
}

} // namespace agenda
