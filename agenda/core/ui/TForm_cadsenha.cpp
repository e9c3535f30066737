/*
 * Runs a modal dialog with two faces over one data set: a maintenance face that adds, edits,
 * browses and deletes agenda users, and a personal face for the current user's alert sound and
 * birthday-notice preferences. The constructor builds both panels and hides the one not chosen.
 * The static openers run it modally, and the first show opens the data set: every user for
 * maintenance, only the shell user's row for the personal face. Widget changes put the current row
 * in edit state through entrarEdicao, while m_loading holds that off as mostrarRegistro fills the
 * widgets. Database work runs through dbStep/dbValue, whose handlers turn engine errors into
 * messages, and reject guards unsaved edits and leaving with no users.
 */
#include "TForm_cadsenha.h"

#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace agenda {

namespace {

// Texts of the level combo; the saved level is the combo's current text, and a stored NIVEL is
// matched back against these items by findText.
const QString kAdministrador = QStringLiteral("Administrador");
const QString kUsuarioComum = QStringLiteral("Usuário Comum");
// Written to the TIPO column from the two lock-mode radio buttons and compared back when a row is
// shown; any stored text other than kInicial shows as RB_SEMPRE.
const QString kInicial = QStringLiteral("INICIAL");
const QString kSempre = QStringLiteral("SEMPRE");

// Targets for focar after a refused save; FocusNone leaves the focus where it is.
enum FocusField { FocusNone, FocusName, FocusPassword, FocusLevel };
// Indexes into m_nav and the values navegar receives; the button loop passes its index i straight
// to navegar, so this order must match the order of the four buttons built there.
enum Where { First, Prior, Next, Last };

// Maps the field named by a save refusal onto the local focus target; Field::None falls out of the
// switch to FocusNone.
FocusField toFocus(users::Field field)
{
    switch (field) {
    case users::Field::Name:
        return FocusName;
    case users::Field::Password:
        return FocusPassword;
    case users::Field::Level:
        return FocusLevel;
    case users::Field::None:
        break;
    }
    return FocusNone;
}

// This window's database failures: the engine's text in a warning box.
void erroBanco(const QString& text)
{
    platform::messages().show(text, QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Warning);
}

// Default error handler passed to dbStep in this window: only the engine's own message is shown.
void falhaBanco(const data::DbError& e)
{
    erroBanco(e.text());
}

// Shown when opening the data set or counting users fails, pointing to the database update menu,
// since the failure may come from an older database layout.
QString dbFailureOnCloseText()
{
    return QStringLiteral("Falha na base de dados. Caso esteja usando um Banco de dados de uma versão anterior à 3.5, "
                          "favor, atualize o Banco de dados indo ao menu Opções/Manutenção/Atualizar Banco de Dados");
}

// Text of the tips panel on the maintenance face, toggled by BTN_DICAS.
QString tipsText()
{
    return QStringLiteral(
        "O 1º usuário cadastrado precisa ter o nível Administrador; só administradores entram neste cadastro.\n\n"
        "A senha precisa ter pelo menos 3 caracteres. Para trocar a senha de um usuário, digite a nova senha e "
        "tecle Enter para repeti-la; deixando a senha em branco, a atual é mantida.\n\n"
        "O usuário primário é o usuário oferecido ao abrir a agenda pela 1ª vez no dia neste micro; só pode haver "
        "um.\n\n"
        "As permissões liberam a Folha de Pagamento, o Caixa, os Orçamentos e o Contas a Receber.\n\n"
        "Excluir um usuário apaga também os contatos e os grupos de contatos dele.");
}

} // namespace

// The data set is created on the shell's connection but not opened here; FormShow opens it on the
// first show. Both faces are always built, and the chosen face decides which panel stays visible,
// the title and the fixed size.
TForm_cadsenha::TForm_cadsenha(AgendaShell& shell, CurrentUser& user, Face face, QWidget* parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_user(user)
    , m_face(face)
    , m_ds(std::make_unique<data::DataSet>(shell.connection()))
{
    setObjectName(QStringLiteral("TForm_cadsenha"));
    m_ds->setObjectName(QStringLiteral("ADO_SENHA"));

    // Zero margins so whichever panel is visible fills the whole dialog.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildMaintenance();
    buildPersonal();
    layout->addWidget(Panel_cadastro);
    layout->addWidget(PaneL_Config);

    if (m_face == Face::Maintenance) {
        PaneL_Config->hide();
        setWindowTitle(QStringLiteral("CADASTRO DE USUÁRIOS DA AGENDA"));
        setFixedSize(624, 448);
    } else {
        Panel_cadastro->hide();
        setWindowTitle(QStringLiteral("Ajustes pessoais na agenda"));
        setFixedSize(434, 295);
    }

    // F1 opens the shell's help from either face.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { m_shell.AbrirHelp(); });
}

TForm_cadsenha::~TForm_cadsenha() = default;

// The form lives on the stack for the modal run; shell.fechar_paineis is called before it opens.
// The result is true only when reject let the user leave with no users registered.
bool TForm_cadsenha::abrirCadastro(AgendaShell& shell, CurrentUser& user)
{
    TForm_cadsenha form(shell, user, Face::Maintenance, shell.window());
    shell.fechar_paineis();
    runModal(form);
    return form.leftWithoutUsers();
}

// Nothing is returned: the personal face hands its results to CurrentUser through
// users::applyPersonal before closing.
void TForm_cadsenha::abrirAjustesPessoais(AgendaShell& shell, CurrentUser& user)
{
    TForm_cadsenha form(shell, user, Face::Personal, shell.window());
    runModal(form);
}

// ---------------------------------------------------------------------------
// Building the faces

void TForm_cadsenha::buildMaintenance()
{
    Panel_cadastro = new QFrame(this);
    Panel_cadastro->setObjectName(QStringLiteral("Panel_cadastro"));
    // A one-cell grid: the background picture, the controls and the tips panel are all added to
    // cell 0,0 and overlap, the later ones painting over the earlier.
    auto* stack = new QGridLayout(Panel_cadastro);
    stack->setContentsMargins(0, 0, 0, 0);

    // The panel picture lies under the controls, in the same cell.
    img_fundo = rotulo(Panel_cadastro, {}, QStringLiteral("img_fundo"));
    img_fundo->setScaledContents(true);
    stack->addWidget(img_fundo, 0, 0);

    auto* content = new QWidget(Panel_cadastro);
    stack->addWidget(content, 0, 0);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(10, 6, 10, 6);
    v->setSpacing(2);

    auto* title = rotulo(content, QStringLiteral("CADASTRO DE USUÁRIOS DA AGENDA"), QStringLiteral("LBL_TITULO"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);

    auto* form = new QGridLayout;
    form->setVerticalSpacing(2);
    // All three text editors are capped at 50 characters.
    DBE_USUARIO = new QLineEdit(content);
    DBE_USUARIO->setObjectName(QStringLiteral("DBE_USUARIO"));
    DBE_USUARIO->setMaxLength(50);
    DBE_SENHA = new QLineEdit(content);
    DBE_SENHA->setObjectName(QStringLiteral("DBE_SENHA"));
    DBE_SENHA->setEchoMode(QLineEdit::Password);
    DBE_SENHA->setMaxLength(50);
    DBE_SENHA->setToolTip(QStringLiteral("Para um usuário já cadastrado, deixe em branco para manter a senha atual."));
    LBL_REPETE = rotulo(content, QStringLiteral("Repita a Senha:"), QStringLiteral("LBL_REPETE"));
    ED_REPETE = new QLineEdit(content);
    ED_REPETE->setObjectName(QStringLiteral("ED_REPETE"));
    ED_REPETE->setEchoMode(QLineEdit::Password);
    ED_REPETE->setMaxLength(50);
    DBC_NIVEL = new QComboBox(content);
    DBC_NIVEL->setObjectName(QStringLiteral("DBC_NIVEL"));
    DBC_NIVEL->addItems({ kAdministrador, kUsuarioComum });
    // No level is selected at start; a save with index -1 sends an empty level, which checkSave
    // can refuse.
    DBC_NIVEL->setCurrentIndex(-1);
    form->addWidget(rotulo(content, QStringLiteral("Nome do Usuário:"), QStringLiteral("LBL_USUARIO")), 0, 0);
    form->addWidget(DBE_USUARIO, 0, 1);
    form->addWidget(rotulo(content, QStringLiteral("Senha:"), QStringLiteral("LBL_SENHA")), 1, 0);
    form->addWidget(DBE_SENHA, 1, 1);
    form->addWidget(LBL_REPETE, 2, 0);
    form->addWidget(ED_REPETE, 2, 1);
    form->addWidget(rotulo(content, QStringLiteral("Defina o Nível do Usuário:"), QStringLiteral("LBL_NIVEL")), 3, 0);
    form->addWidget(DBC_NIVEL, 3, 1);
    v->addLayout(form);
    // The repeat field stays hidden until Enter is pressed in the password field, and
    // mostrarRegistro hides it again for each shown row.
    LBL_REPETE->hide();
    ED_REPETE->hide();

    DBCK_PRIMARIO = marcador(content, QStringLiteral("DBCK_PRIMARIO"),
        QStringLiteral("Serei o primeiro o usuário a está ativo, ao inicializar a agenda na 1ª "
                       "vez do Dia."));
    // Owned by the dialog and exclusive, so exactly one of the two lock modes is checked;
    // RB_SEMPRE is the default.
    m_tipo = new QButtonGroup(this);
    RB_INICIAL = opcao(content, QStringLiteral("RB_INICIAL"),
        QStringLiteral("Pedir Senha apenas na 1ª Vez do Dia que a agenda for aberta e na troca de usuário. "), m_tipo);
    RB_SEMPRE = opcao(content, QStringLiteral("RB_SEMPRE"),
        QStringLiteral("Pedir Senha Sempre ( Nos alertas, Troca de Usuário, 1ª Vez do Dia,  etc )"), m_tipo);
    RB_SEMPRE->setChecked(true);
    DBCK_BLOQ_LOGIN = marcador(content, QStringLiteral("DBCK_BLOQ_LOGIN"),
        QStringLiteral("Bloquear também com essa senha, os LOGINs no Guia SITES."));
    DBCK_MOSTRAR_INI = marcador(content, QStringLiteral("DBCK_MOSTRAR_INI"),
        QStringLiteral("Se houver compromissos, mostre-me logo ao inicializar a agenda na 1ª "
                       "vez do Dia."));
    DBCK_PERM_FOLHA = marcador(content, QStringLiteral("DBCK_PERM_FOLHA"),
        QStringLiteral("Permitir Acesso ao Controle Básico de Folha de Pagamento"));
    DBCK_PERM_CAIXA
        = marcador(content, QStringLiteral("DBCK_PERM_CAIXA"), QStringLiteral("Permitir Acesso ao Controle de Caixa"));
    DBCK_PERM_ORCA = marcador(
        content, QStringLiteral("DBCK_PERM_ORCA"), QStringLiteral("Permitir Acesso ao Sistema de Orçamento"));
    DBCK_PERM_REC = marcador(
        content, QStringLiteral("DBCK_PERM_REC"), QStringLiteral("Permitir Acesso ao Contas a Receber dos Contatos"));
    // The checkboxes and radios stack in this order under the form, followed by a stretch that
    // keeps the button row at the bottom.
    for (QWidget* w : std::initializer_list<QWidget*> { DBCK_PRIMARIO, RB_INICIAL, RB_SEMPRE, DBCK_BLOQ_LOGIN,
             DBCK_MOSTRAR_INI, DBCK_PERM_FOLHA, DBCK_PERM_CAIXA, DBCK_PERM_ORCA, DBCK_PERM_REC })
        v->addWidget(w);
    v->addStretch(1);

    auto* buttons = new QHBoxLayout;
    BTN_NOVO = botao(content, QStringLiteral("BTN_NOVO"), QStringLiteral("&NOVO"));
    BTN_SALVAR = botao(content, QStringLiteral("BTN_SALVAR"), QStringLiteral("&SALVAR"));
    BTN_EXCLUIR = botao(content, QStringLiteral("BTN_EXCLUIR"), QStringLiteral("&EXCLUIR"));
    BTN_CANCELAR = botao(content, QStringLiteral("BTN_CANCELAR"), QStringLiteral("&CANCELAR"));
    for (QPushButton* b : { BTN_NOVO, BTN_SALVAR, BTN_EXCLUIR, BTN_CANCELAR })
        buttons->addWidget(b);
    buttons->addStretch(1);

    DBNavigator1 = new QWidget(content);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    // Names, captions and tooltips are index-aligned with Where: index 0 is First and index 3 is
    // Last.
    const char* navNames[] = { "NAV_PRIMEIRO", "NAV_ANTERIOR", "NAV_PROXIMO", "NAV_ULTIMO" };
    const QString navTexts[] = { QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|") };
    const QString navHints[] = { QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
        QStringLiteral("Último") };
    // Each button captures its own index, so the third one (i == 2) calls navegar(Next).
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = new QToolButton(DBNavigator1);
        m_nav[i]->setObjectName(QString::fromLatin1(navNames[i]));
        m_nav[i]->setText(navTexts[i]);
        m_nav[i]->setToolTip(navHints[i]);
        nav->addWidget(m_nav[i]);
        connect(m_nav[i], &QToolButton::clicked, this, [this, i] { navegar(i); });
    }
    buttons->addWidget(DBNavigator1);
    BTN_DICAS = botao(content, QStringLiteral("BTN_DICAS"), QStringLiteral("Dicas básicas..."));
    buttons->addWidget(BTN_DICAS);
    v->addLayout(buttons);

    // Tips, over the controls while shown.
    Panel_dicas = new QFrame(Panel_cadastro);
    Panel_dicas->setObjectName(QStringLiteral("Panel_dicas"));
    // A box frame with a filled background, so the controls beneath do not show through while it
    // is visible.
    Panel_dicas->setFrameShape(QFrame::Box);
    Panel_dicas->setAutoFillBackground(true);
    auto* tipsLayout = new QVBoxLayout(Panel_dicas);
    auto* tips = rotulo(Panel_dicas, tipsText(), QStringLiteral("LBL_DICAS"));
    tips->setWordWrap(true);
    tipsLayout->addWidget(tips);
    auto* closeTips = botao(Panel_dicas, QStringLiteral("BTN_FECHAR_DICAS"), QStringLiteral("Fechar"));
    tipsLayout->addWidget(closeTips, 0, Qt::AlignRight);
    // Added to the shared cell after the controls and centered at a fixed width, so it covers the
    // middle of the form; raise keeps it on top each time it is toggled.
    stack->addWidget(Panel_dicas, 0, 0, Qt::AlignCenter);
    Panel_dicas->setFixedWidth(480);
    Panel_dicas->hide();
    // The same button opens and closes the tips.
    connect(BTN_DICAS, &QPushButton::clicked, this, [this] {
        Panel_dicas->setVisible(!Panel_dicas->isVisible());
        Panel_dicas->raise();
    });
    connect(closeTips, &QPushButton::clicked, Panel_dicas, &QWidget::hide);

    // The four maintenance buttons; each handler checks the data set state itself as well as
    // relying on atualizarBotoes.
    connect(BTN_NOVO, &QPushButton::clicked, this, &TForm_cadsenha::BTN_NOVOClick);
    connect(BTN_SALVAR, &QPushButton::clicked, this, &TForm_cadsenha::BTN_SALVARClick);
    connect(BTN_CANCELAR, &QPushButton::clicked, this, &TForm_cadsenha::BTN_CANCELARClick);
    connect(BTN_EXCLUIR, &QPushButton::clicked, this, &TForm_cadsenha::BTN_EXCLUIRClick);

    // Enter chain: name -> password -> repeat (shown) -> level.
    connect(DBE_USUARIO, &QLineEdit::returnPressed, this, [this] { DBE_SENHA->setFocus(); });
    // Enter in the password shows the repeat field even when the password is blank.
    connect(DBE_SENHA, &QLineEdit::returnPressed, this, [this] {
        mostrarRepeticao(true);
        ED_REPETE->setFocus();
    });
    connect(ED_REPETE, &QLineEdit::returnPressed, this, [this] { DBC_NIVEL->setFocus(); });
    // editingFinished fires both on Enter and on losing focus, so the mismatch check runs either
    // way; ED_REPETEExit avoids repeating the same warning.
    connect(ED_REPETE, &QLineEdit::editingFinished, this, &TForm_cadsenha::ED_REPETEExit);

    // Every editor change funnels into entrarEdicao, so the first keystroke or click puts the row
    // in edit state and enables SALVAR and CANCELAR.
    connect(DBE_USUARIO, &QLineEdit::textEdited, this, &TForm_cadsenha::DBE_USUARIOEdited);
    connect(DBE_SENHA, &QLineEdit::textEdited, this, [this] { entrarEdicao(); });
    connect(ED_REPETE, &QLineEdit::textEdited, this, [this] { entrarEdicao(); });
    connect(DBC_NIVEL, &QComboBox::activated, this, [this] { entrarEdicao(); });
    // The primary box has its own handler, because checking it can be refused and undone.
    connect(DBCK_PRIMARIO, &QCheckBox::clicked, this, &TForm_cadsenha::DBCK_PRIMARIOClick);
    for (QCheckBox* c :
        { DBCK_BLOQ_LOGIN, DBCK_MOSTRAR_INI, DBCK_PERM_FOLHA, DBCK_PERM_CAIXA, DBCK_PERM_ORCA, DBCK_PERM_REC })
        connect(c, &QCheckBox::clicked, this, [this] { entrarEdicao(); });
    for (QRadioButton* r : { RB_INICIAL, RB_SEMPRE })
        connect(r, &QRadioButton::clicked, this, [this] { entrarEdicao(); });
}

void TForm_cadsenha::buildPersonal()
{
    // The personal face: sound, birthday notices and the days of notice, saved only by Confirmar.
    PaneL_Config = new QFrame(this);
    PaneL_Config->setObjectName(QStringLiteral("PaneL_Config"));
    auto* v = new QVBoxLayout(PaneL_Config);
    v->setContentsMargins(6, 6, 6, 6);

    auto* title
        = negrito(PaneL_Config, QStringLiteral("Ajustes pessoais na agenda"), QStringLiteral("LBL_TITULO_CONFIG"));
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);

    LBL_USUARIO_CONFIG = rotulo(PaneL_Config, {}, QStringLiteral("LBL_USUARIO_CONFIG"));
    v->addWidget(LBL_USUARIO_CONFIG);

    auto* soundRow = new QHBoxLayout;
    soundRow->addWidget(
        rotulo(PaneL_Config, QStringLiteral("Som do alerta de compromissos:"), QStringLiteral("LBL_ALERTA")));
    // Filled in FormShow from the program folder, not here.
    CMB_ALERTA = new QComboBox(PaneL_Config);
    CMB_ALERTA->setObjectName(QStringLiteral("CMB_ALERTA"));
    soundRow->addWidget(CMB_ALERTA, 1);
    BTN_TESTAR = botao(PaneL_Config, QStringLiteral("BTN_TESTAR"), QStringLiteral("Testar Som"));
    soundRow->addWidget(BTN_TESTAR);
    v->addLayout(soundRow);

    // Owned by the panel; it makes the two notice options exclusive.
    auto* group = new QButtonGroup(PaneL_Config);
    RB_AVISAR_SIM = opcao(PaneL_Config, QStringLiteral("RB_AVISAR_SIM"),
        QStringLiteral("Mostre-me avisos de aniversariantes quando eu abrir a agenda."), group);
    RB_AVISAR_NAO = opcao(PaneL_Config, QStringLiteral("RB_AVISAR_NAO"),
        QStringLiteral("Não preciso de avisos de aniversariantes, eu consultarei quando desejar."), group);
    // The long captions must fit the fixed width of this face.
    QFont smaller = RB_AVISAR_NAO->font();
    // 85% of the inherited size, e.g. a 9-point font becomes about 7.65 points.
    smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
    RB_AVISAR_SIM->setFont(smaller);
    RB_AVISAR_NAO->setFont(smaller);
    // Notices off is the default until FormShow reads AVISAR_ANIV.
    RB_AVISAR_NAO->setChecked(true);
    v->addWidget(RB_AVISAR_SIM);
    v->addWidget(RB_AVISAR_NAO);

    auto* daysRow = new QHBoxLayout;
    LBL_ANTECIPAR
        = rotulo(PaneL_Config, QStringLiteral("Antecipar aviso de aniversário:"), QStringLiteral("LBL_ANTECIPAR"));
    CMB_DIAS = new QComboBox(PaneL_Config);
    CMB_DIAS->setObjectName(QStringLiteral("CMB_DIAS"));
    // Day choices from users::birthdayDayItems; FormShow matches a stored number against them as
    // text.
    CMB_DIAS->addItems(users::birthdayDayItems());
    LBL_DIAS = rotulo(PaneL_Config, QStringLiteral("Dias"), QStringLiteral("LBL_DIAS"));
    daysRow->addWidget(LBL_ANTECIPAR);
    daysRow->addWidget(CMB_DIAS);
    daysRow->addWidget(LBL_DIAS);
    daysRow->addStretch(1);
    v->addLayout(daysRow);
    v->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BTN_CONFIRMAR = botao(PaneL_Config, QStringLiteral("BTN_CONFIRMAR"), QStringLiteral("Confirmar"));
    BTN_CANCELARCONFIG = botao(PaneL_Config, QStringLiteral("BTN_CANCELARCONFIG"), QStringLiteral("Cancelar"));
    buttons->addWidget(BTN_CONFIRMAR);
    buttons->addWidget(BTN_CANCELARCONFIG);
    v->addLayout(buttons);

    // Both options call RB_AVISARClick, which shows the days row only when notices are on.
    connect(RB_AVISAR_SIM, &QRadioButton::clicked, this, &TForm_cadsenha::RB_AVISARClick);
    connect(RB_AVISAR_NAO, &QRadioButton::clicked, this, &TForm_cadsenha::RB_AVISARClick);
    // Choosing a day count sets settingsChanged at once, and Cancelar does not clear it again.
    connect(CMB_DIAS, &QComboBox::activated, this, [this] { m_user.settingsChanged = true; });
    connect(BTN_TESTAR, &QPushButton::clicked, this, &TForm_cadsenha::BTN_TESTARClick);
    connect(BTN_CONFIRMAR, &QPushButton::clicked, this, &TForm_cadsenha::BTN_CONFIRMARClick);
    connect(BTN_CANCELARCONFIG, &QPushButton::clicked, this, &TForm_cadsenha::BTN_CANCELARCONFIGClick);
}

// ---------------------------------------------------------------------------
// Showing

void TForm_cadsenha::showEvent(QShowEvent* event)
{
    // The dialog may be shown more than once; m_shown makes FormShow run only on the first show.
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm_cadsenha::FormShow()
{
    // The personal face opens only the shell user's row, selected by code, while maintenance opens
    // every row. A failure shows the database-update text, and dbStep's result tells whether the
    // open went through.
    const bool aberto = dbStep(
        [&] {
            users::abrirUsuarios(
                *m_ds, m_face == Face::Maintenance ? std::nullopt : std::optional<int>(m_shell.user().code));
        },
        [](const data::DbError&) { erroBanco(dbFailureOnCloseText()); });
    // With the data set unopened, the fields are disabled; NOVO, EXCLUIR and the arrows need an
    // open data set, so they end up disabled as well.
    if (!aberto) {
        habilitarCampos(false);
        atualizarBotoes();
        return;
    }

    if (m_face == Face::Personal) {
        // Sound names come from the program folder; BTN_TESTARClick plays them from its ALERTA
        // subfolder.
        CMB_ALERTA->addItems(users::alertSoundFiles(platform::programFolder()));
        // No row for this user: the widgets keep their defaults, and only the days row is shown or
        // hidden.
        if (m_ds->isEmpty()) {
            RB_AVISARClick();
            return;
        }
        LBL_USUARIO_CONFIG->setText(m_ds->asString(QStringLiteral("USUARIO")));
        const bool notice = m_ds->asBoolean(QStringLiteral("AVISAR_ANIV"));
        RB_AVISAR_SIM->setChecked(notice);
        RB_AVISAR_NAO->setChecked(!notice);
        // findText returns -1 for a stored name that is not in the list, leaving no item selected;
        // Confirmar then saves an empty sound.
        CMB_ALERTA->setCurrentIndex(CMB_ALERTA->findText(m_ds->asString(QStringLiteral("ALERTA"))));
        // Days are matched as text, e.g. a stored 7 selects the item "7"; an unmatched number
        // leaves index -1, and Confirmar keeps the stored value.
        CMB_DIAS->setCurrentIndex(CMB_DIAS->findText(QString::number(m_ds->asInteger(QStringLiteral("DIAS_ANTES")))));
        RB_AVISARClick();
        return;
    }

    // An empty table at open marks the first-user case: it goes into SaveRequest, and the first
    // save also refreshes the current user, after which it is cleared.
    m_firstUser = m_ds->isEmpty();
    mostrarRegistro();
    // The shell puts its panel picture into the background label under the controls.
    m_shell.image_painel(img_fundo);
    if (m_firstUser)
        platform::messages().show(
            QStringLiteral("ATENÇÃO...Não há usuários cadastrados. Para usar esta agenda é preciso incluir pelo menos "
                           "1 usuário. Click no botão NOVO na Próxima Tela que vai Abrir, e caso você não entenda o "
                           "uso das demais opções, apenas Digite o nome do Usuário ,Senha, Nível e grave. Aos poucos "
                           "você vai entender todos os recursos."),
            QStringLiteral("TARVO AGENDA 3.5"));
}

// True while the current row has unsaved changes, either an edited row or an appended one.
bool TForm_cadsenha::editing() const
{
    const auto state = m_ds->state();
    return state == data::DataSet::State::Edit || state == data::DataSet::State::Insert;
}

// Shows the current row; the password itself is never shown (only its hash is stored).
void TForm_cadsenha::mostrarRegistro()
{
    // m_loading is raised while the widgets are filled; entrarEdicao and DBCK_PRIMARIOClick return
    // early while it is set, and it is cleared before atualizarBotoes.
    m_loading = true;
    const bool hasRow = m_ds->isOpen() && !m_ds->isEmpty();
    // The password editors are always emptied; a blank password on saving an existing user keeps
    // the stored one.
    DBE_SENHA->clear();
    ED_REPETE->clear();
    mostrarRepeticao(false);
    if (hasRow) {
        DBE_USUARIO->setText(m_ds->asString(QStringLiteral("USUARIO")));
        DBC_NIVEL->setCurrentIndex(DBC_NIVEL->findText(m_ds->asString(QStringLiteral("NIVEL"))));
        DBCK_PRIMARIO->setChecked(m_ds->asBoolean(QStringLiteral("PRIMARIO")));
        DBCK_BLOQ_LOGIN->setChecked(m_ds->asBoolean(QStringLiteral("BLOQ_LOGIN")));
        DBCK_MOSTRAR_INI->setChecked(m_ds->asBoolean(QStringLiteral("MOSTRAR_INI")));
        DBCK_PERM_FOLHA->setChecked(m_ds->asBoolean(QStringLiteral("PERM_FOLHA")));
        DBCK_PERM_CAIXA->setChecked(m_ds->asBoolean(QStringLiteral("PERM_CAIXA")));
        DBCK_PERM_ORCA->setChecked(m_ds->asBoolean(QStringLiteral("PERM_ORCA")));
        // Older database layouts have no PERM_REC column; the box then shows unchecked instead of
        // reading a missing field.
        DBCK_PERM_REC->setChecked(
            m_ds->hasField(QStringLiteral("PERM_REC")) && m_ds->asBoolean(QStringLiteral("PERM_REC")));
        // Only the exact kInicial text checks RB_INICIAL; anything else, including an empty value,
        // checks RB_SEMPRE.
        const bool inicial = m_ds->asString(QStringLiteral("TIPO")) == kInicial;
        (inicial ? RB_INICIAL : RB_SEMPRE)->setChecked(true);
    } else {
        // No row: the same blank state as a new form, with no level and RB_SEMPRE.
        DBE_USUARIO->clear();
        DBC_NIVEL->setCurrentIndex(-1);
        for (QCheckBox* c : { DBCK_PRIMARIO, DBCK_BLOQ_LOGIN, DBCK_MOSTRAR_INI, DBCK_PERM_FOLHA, DBCK_PERM_CAIXA,
                 DBCK_PERM_ORCA, DBCK_PERM_REC })
            c->setChecked(false);
        RB_SEMPRE->setChecked(true);
    }
    // The editors are enabled only when there is a row to edit; on an empty table, NOVO must
    // append one first.
    habilitarCampos(hasRow);
    m_loading = false;
    atualizarBotoes();
}

void TForm_cadsenha::habilitarCampos(bool on)
{
    // DBCK_PERM_REC is left out of the list because it also depends on the column existing.
    for (QWidget* w :
        std::initializer_list<QWidget*> { DBE_USUARIO, DBE_SENHA, ED_REPETE, DBC_NIVEL, DBCK_PRIMARIO, RB_INICIAL,
            RB_SEMPRE, DBCK_BLOQ_LOGIN, DBCK_MOSTRAR_INI, DBCK_PERM_FOLHA, DBCK_PERM_CAIXA, DBCK_PERM_ORCA })
        w->setEnabled(on);
    // A database of the older layout has no PERM_REC column to write.
    DBCK_PERM_REC->setEnabled(on && m_ds->isOpen() && m_ds->hasField(QStringLiteral("PERM_REC")));
}

// Derives every button state from the data set. Example, treating recNo as 0-based: with 3 rows
// and the cursor on row 0, last is 2, so First and Prior are off and Next and Last are on; on row
// 2 it is the reverse.
void TForm_cadsenha::atualizarBotoes()
{
    const bool edit = editing();
    const bool hasRows = m_ds->isOpen() && !m_ds->isEmpty();
    BTN_SALVAR->setEnabled(edit);
    BTN_CANCELAR->setEnabled(edit);
    // NOVO needs an open data set but no rows, so it is the way out of an empty table.
    BTN_NOVO->setEnabled(!edit && m_ds->isOpen());
    BTN_EXCLUIR->setEnabled(!edit && hasRows);
    // Browsing is blocked while editing, so the cursor cannot leave an unsaved row.
    DBNavigator1->setEnabled(!edit);
    const int row = hasRows ? m_ds->recNo() : -1;
    const int last = hasRows ? m_ds->recordCount() - 1 : -1;
    m_nav[First]->setEnabled(hasRows && row > 0);
    m_nav[Prior]->setEnabled(hasRows && row > 0);
    m_nav[Next]->setEnabled(hasRows && row < last);
    m_nav[Last]->setEnabled(hasRows && row < last);
}

void TForm_cadsenha::entrarEdicao()
{
    // Ignored while loading, when already editing, or with no open row, so typing on an empty
    // table changes nothing in the data set until NOVO appends a row.
    if (m_loading || editing() || !m_ds->isOpen() || m_ds->isEmpty())
        return;
    // A refused edit is reported; atualizarBotoes then reflects whatever state the data set is
    // left in.
    dbStep([&] { m_ds->edit(); }, falhaBanco);
    atualizarBotoes();
}

void TForm_cadsenha::mostrarRepeticao(bool on)
{
    LBL_REPETE->setVisible(on);
    ED_REPETE->setVisible(on);
}

// Takes the FocusField values as int; any other value leaves the focus unchanged.
void TForm_cadsenha::focar(int field)
{
    switch (field) {
    case FocusName:
        DBE_USUARIO->setFocus();
        break;
    case FocusPassword:
        DBE_SENHA->setFocus();
        break;
    case FocusLevel:
        DBC_NIVEL->setFocus();
        break;
    default:
        break;
    }
}

void TForm_cadsenha::navegar(int where)
{
    // Browsing never discards an unsaved row; the arrows are also disabled then.
    if (editing() || !m_ds->isOpen())
        return;
    dbStep(
        [&] {
            // Any value other than First, Prior or Next moves to the last row.
            switch (where) {
            case First:
                m_ds->first();
                break;
            case Prior:
                m_ds->prior();
                break;
            case Next:
                m_ds->next();
                break;
            default:
                m_ds->last();
                break;
            }
        },
        falhaBanco);
    // The row is shown again even if the move failed, so the widgets match the cursor.
    mostrarRegistro();
}

// ---------------------------------------------------------------------------
// Maintenance

void TForm_cadsenha::DBE_USUARIOEdited(const QString& text)
{
    // Capitals are forced as the user types; the cursor position is saved first, because setText
    // moves it to the end.
    const QString upper = users::forceCapitals(text);
    if (upper != text) {
        const int cursor = DBE_USUARIO->cursorPosition();
        DBE_USUARIO->setText(upper);
        DBE_USUARIO->setCursorPosition(cursor);
    }
    entrarEdicao();
}

void TForm_cadsenha::ED_REPETEExit()
{
    // Warns only when the repeat field is visible, filled and different from the password; an
    // empty repeat is left to checkSave on saving.
    if (ED_REPETE->isHidden() || ED_REPETE->text().isEmpty() || ED_REPETE->text() == DBE_SENHA->text())
        return;
    // Leaving towards "&CANCELAR" drops the row anyway; a message would only stand in the way.
    if (QApplication::focusWidget() == BTN_CANCELAR)
        return;
    // The password and the repeat are joined with a NUL separator as the key of the last warning,
    // so the same mismatch is not warned twice when Enter and then the focus loss both end the
    // editing. NOVO, save and cancel clear the key, so a new attempt warns again.
    const QString pair = DBE_SENHA->text() + QChar(0) + ED_REPETE->text();
    if (pair == m_lastRepeatWarning)
        return;
    m_lastRepeatWarning = pair;
    platform::messages().show(QStringLiteral("Senhas diferentes!"));
}

void TForm_cadsenha::DBCK_PRIMARIOClick(bool checked)
{
    // Ignored while mostrarRegistro or NOVO set the box.
    if (m_loading)
        return;
    // Only checking is vetted; unchecking just starts the edit.
    if (checked) {
        QString refusal;
        try {
            dbStep(
                [&] {
                    // When inserting, the code is the next free one and the count includes the row
                    // about to be added, e.g. 2 stored users give 3; otherwise it is the row's own
                    // code and the plain count.
                    const bool inserting = m_ds->state() == data::DataSet::State::Insert;
                    const int stored = users::contarUsuarios(m_shell.connection());
                    const int code = inserting ? users::nextUserCode(m_shell.connection())
                                               : m_ds->asInteger(QStringLiteral("COD_USU"));
                    refusal = users::primaryRefusal(platform::settings(), code, stored + (inserting ? 1 : 0));
                },
                falhaBanco);
        } catch (const platform::SettingsError&) {
            // A settings read failure shows a message, but refusal stays empty, so the box stays
            // checked and the edit begins.
            platform::messages().show(users::primaryReadFailureText.toString());
        }
        // A refusal unchecks the box again and does not start an edit.
        if (!refusal.isEmpty()) {
            platform::messages().show(refusal);
            DBCK_PRIMARIO->setChecked(false);
            return;
        }
    }
    entrarEdicao();
}

void TForm_cadsenha::BTN_NOVOClick()
{
    // Refused while a row is already being edited or the data set is closed.
    if (editing() || !m_ds->isOpen())
        return;
    bool cheia = false;
    dbStep(
        [&] {
            // nextUserCode gives 0 when no code is free; then nothing is appended and the
            // table-full text is shown.
            if (users::nextUserCode(m_shell.connection()) == 0) {
                cheia = true;
                return;
            }
            // The requery picks up rows added from other computers, and last followed by append
            // places the new row at the end.
            m_ds->requery();
            m_ds->last();
            // Read before append, so it is true only when the table had no users; the first user
            // is offered as primary.
            const bool emptyTable = m_ds->isEmpty();
            m_ds->append();
            // m_loading covers the defaults set below, so they do not re-enter entrarEdicao or the
            // primary check.
            m_loading = true;
            habilitarCampos(true);
            DBE_USUARIO->clear();
            DBE_SENHA->clear();
            ED_REPETE->clear();
            mostrarRepeticao(false);
            DBC_NIVEL->setCurrentIndex(-1);
            RB_SEMPRE->setChecked(true);
            DBCK_PRIMARIO->setChecked(emptyTable);
            // New users start with logins blocked and the agenda shown at start, with every
            // permission off.
            DBCK_BLOQ_LOGIN->setChecked(true);
            DBCK_MOSTRAR_INI->setChecked(true);
            for (QCheckBox* c : { DBCK_PERM_FOLHA, DBCK_PERM_CAIXA, DBCK_PERM_ORCA, DBCK_PERM_REC })
                c->setChecked(false);
            m_loading = false;
        },
        [this](const data::DbError& e) {
            // The lambda can throw between raising and clearing m_loading, so the error handler
            // clears it as well.
            m_loading = false;
            falhaBanco(e);
        });
    if (cheia) {
        platform::messages().show(users::tableFullText.toString());
        return;
    }
    m_lastRepeatWarning.clear();
    atualizarBotoes();
    DBE_USUARIO->setFocus();
}

// Builds a SaveRequest from the widgets, hashes outside the transaction, then checks and writes
// inside one transaction; only after the commit does it touch the settings, the current user and
// the display.
void TForm_cadsenha::BTN_SALVARClick()
{
    if (!editing())
        return;
    data::Connection& connection = m_shell.connection();
    CurrentUser& user = m_user;
    const bool isNew = m_ds->state() == data::DataSet::State::Insert;
    // Empty for a new row; it lets passwordToStore and keepPassword see whether an existing user
    // already has a password.
    const QString storedPassword = isNew ? QString() : m_ds->asString(QStringLiteral("SENHA_AG"));

    users::SaveRequest request;
    request.name = DBE_USUARIO->text();
    request.password = DBE_SENHA->text();
    request.repeat = ED_REPETE->text();
    request.repeatVisible = !ED_REPETE->isHidden();
    // Empty when no level is picked, rather than a leftover combo text.
    request.level = DBC_NIVEL->currentIndex() >= 0 ? DBC_NIVEL->currentText() : QString();
    request.isNew = isNew;
    request.firstUser = m_firstUser;
    request.code = isNew ? 0 : m_ds->asInteger(QStringLiteral("COD_USU"));
    request.storedLevel = isNew ? QString() : m_ds->asString(QStringLiteral("NIVEL"));
    // Example: editing an existing user with both password fields blank and a stored hash keeps
    // the password; a new user never keeps one.
    request.keepPassword
        = !isNew && request.password.isEmpty() && request.repeat.isEmpty() && !storedPassword.isEmpty();

    // Appended after the engine text when the write fails, asking the user to check whether the
    // insert happened.
    const QString failure = QStringLiteral(", Falha na gravação do usuário. Saia dessa tela e volte pra verificar se "
                                           "houve inclusão, caso não tenha havido, insira-o novamente.");
    // Starts as the row's code; a new row takes its code inside the transaction.
    int code = request.code;
    QString mode;
    // The slow hash before the transaction, so other copies wait for the write lock only briefly.
    const QString passwordToStore = users::passwordToStore(request.password, storedPassword);
    const auto falhou = [&failure](const data::DbError& e) {
        platform::messages().show(QStringLiteral("Erro:") + e.text() + failure);
    };
    bool gravado = false;
    dbStep(
        [&] {
            // The checks (name free, code free) and the write in one write transaction:
            // two copies saving a new user at once cannot both take the same code.
            data::Transaction tx(connection);
            // A refusal is shown, focus moves to the offending field, and the lambda returns
            // before commit, so gravado stays false.
            const users::Refusal refusal = users::checkSave(request, connection);
            if (refusal.refused()) {
                platform::messages().show(refusal.text);
                focar(toFocus(refusal.focus));
                return;
            }
            // Counted inside the transaction, so modeForSave sees the count at the moment of
            // writing.
            const int storedRows = users::contarUsuarios(connection);
            if (isNew) {
                // Taken at the moment of saving: another computer may have added a user meanwhile.
                code = users::nextUserCode(connection);
                if (code == 0) {
                    platform::messages().show(users::tableFullText.toString());
                    return;
                }
            }
            // Derived from the database folder and the stored row count; a non-empty mode later
            // sets multiUserMarker to REDE.
            mode = users::modeForSave(user.databaseFolder, storedRows);

            // Everything apart from the name, level and hash comes straight from the checkboxes
            // and radios.
            users::UserRow row;
            row.name = request.name;
            row.storedPassword = passwordToStore;
            row.primary = DBCK_PRIMARIO->isChecked();
            row.blockLogins = DBCK_BLOQ_LOGIN->isChecked();
            row.showAtStart = DBCK_MOSTRAR_INI->isChecked();
            row.permFolha = DBCK_PERM_FOLHA->isChecked();
            row.permCaixa = DBCK_PERM_CAIXA->isChecked();
            row.permOrca = DBCK_PERM_ORCA->isChecked();
            row.permRec = DBCK_PERM_REC->isChecked();
            row.level = request.level;
            row.lockMode = RB_INICIAL->isChecked() ? kInicial : kSempre;
            row.mode = mode;
            row.code = code;
            // gravado is set only after the commit returns, so a failure in either the write or
            // the commit leaves it false and the typing in place.
            users::saveUserRow(*m_ds, row, isNew);
            tx.commit();
            gravado = true;
        },
        falhou);
    // Refused, or the failure was told: the typing stays for another try.
    if (!gravado)
        return;

    // The row is stored; what follows only reflects it.
    try {
        // A settings failure here only warns; the stored row is not undone.
        users::recordPrimary(platform::settings(), DBCK_PRIMARIO->isChecked(), code, request.name);
    } catch (const platform::SettingsError&) {
        platform::messages().show(users::primaryWriteFailureText.toString());
    }
    if (!mode.isEmpty())
        user.multiUserMarker = QStringLiteral("REDE");
    // The current user's data and the shell display are refreshed when the first user has just
    // been created or the edited row is the current user's own.
    if (m_firstUser || (!isNew && code == user.code)) {
        users::applySavedRow(*m_ds, user);
        m_shell.refreshUserDisplay();
    }
    // From now on the table has users, so a later save is not treated as the first.
    m_firstUser = false;
    m_lastRepeatWarning.clear();
    // Reloads the widgets from the saved row, which also clears the password fields and hides the
    // repeat field.
    mostrarRegistro();
    platform::messages().show(isNew ? QStringLiteral("Usuário criado com Sucesso!")
                                    : QStringLiteral("Dados do Usuário alterados com sucesso!"));
}

void TForm_cadsenha::BTN_CANCELARClick()
{
    // Nothing to cancel outside edit state.
    if (!editing())
        return;
    // The pending insert or edit is dropped; a refused cancel is reported and the row is shown as
    // it stands.
    dbStep([&] { m_ds->cancel(); }, falhaBanco);
    m_lastRepeatWarning.clear();
    // The row is shown again as stored, its lock mode included.
    mostrarRegistro();
}

void TForm_cadsenha::BTN_EXCLUIRClick()
{
    // Needs a current row and no unsaved edit; code, name and level are read before any other step
    // moves the cursor.
    if (editing() || !m_ds->isOpen() || m_ds->isEmpty())
        return;
    data::Connection& connection = m_shell.connection();
    const int code = m_ds->asInteger(QStringLiteral("COD_USU"));
    const QString name = m_ds->asString(QStringLiteral("USUARIO"));
    // dbValue gives no value on a database failure (then nothing more happens after the message),
    // an empty text when deletion is allowed, or the refusal text.
    const auto refusal = dbValue(
        [&] {
            return users::onlyAdministratorRefusal(connection, code, name, m_ds->asString(QStringLiteral("NIVEL")));
        },
        falhaBanco);
    if (!refusal)
        return;
    if (!refusal->isEmpty()) {
        platform::messages().show(*refusal);
        return;
    }
    // The confirmation defaults to No.
    const bool yes = platform::messages().askYesNo(
        QStringLiteral("Deseja excluir este Usuário e todos os seus dados? Este procedimento não tem retorno normal,a "
                       "não ser com cópia Backup atualizado. Deseja Realmente Excluir?"),
        QStringLiteral("Exclusão de Usuário"), platform::MsgIcon::Question, platform::Answer::No);
    if (!yes) {
        platform::messages().show(QStringLiteral("Exclusão de Usuário Cancelada!"));
        return;
    }
    try {
        // The primary record is dropped before the database delete; a settings failure only warns,
        // and the deletion continues.
        users::forgetPrimary(platform::settings(), code);
    } catch (const platform::SettingsError&) {
        platform::messages().show(users::primaryWriteFailureText.toString());
    }
    // deleteUser also receives the shell's user-deleted hooks; its failures show the bare engine
    // text.
    const bool deleted = dbStep([&] { users::deleteUser(connection, code, m_shell.userDeletedHooks()); },
        [](const data::DbError& e) { platform::messages().show(e.text()); });
    // Requeried whether or not the delete succeeded, so the list shows what is actually stored.
    dbStep([&] { m_ds->requery(); }, falhaBanco);
    mostrarRegistro();
    if (deleted)
        platform::messages().show(QStringLiteral("Usuário e seus Registros excluídos com Sucesso!"));
}

// ---------------------------------------------------------------------------
// Personal settings

void TForm_cadsenha::RB_AVISARClick()
{
    // The days label, combo and suffix appear only while notices are on.
    const bool on = RB_AVISAR_SIM->isChecked();
    LBL_ANTECIPAR->setVisible(on);
    CMB_DIAS->setVisible(on);
    LBL_DIAS->setVisible(on);
}

// The path is programFolder/ALERTA/<name>; an empty choice or a missing file plays nothing and
// gives no message.
void TForm_cadsenha::BTN_TESTARClick()
{
    const QString name = CMB_ALERTA->currentText();
    if (name.isEmpty())
        return;
    const QString path = QDir(platform::programFolder()).filePath(QStringLiteral("ALERTA/") + name);
    if (QFileInfo::exists(path))
        platform::sound().play(path);
}

void TForm_cadsenha::BTN_CONFIRMARClick()
{
    CurrentUser& user = m_user;
    // Set before anything else, so it stays set even when the save below fails.
    user.settingsChanged = true;
    const QString failure = QStringLiteral("Houve problemas na gravação dos dados!");
    // Without the user's row there is nothing to update, so the failure text is shown and the form
    // stays open.
    if (!m_ds->isOpen() || m_ds->isEmpty()) {
        platform::messages().show(failure);
        return;
    }
    users::PersonalSettings chosen;
    // No sound selected saves an empty name.
    chosen.alertSound = CMB_ALERTA->currentIndex() >= 0 ? CMB_ALERTA->currentText() : QString();
    // With no item chosen (a stored value outside the list) the stored number stays.
    chosen.daysAhead = CMB_DIAS->currentIndex() >= 0 ? CMB_DIAS->currentText().toInt()
                                                     : m_ds->asInteger(QStringLiteral("DIAS_ANTES"));
    chosen.notice = RB_AVISAR_SIM->isChecked();
    // A failed save shows the failure text and leaves the form open; on success the values go into
    // CurrentUser and the form closes.
    if (!dbStep([&] { users::savePersonal(*m_ds, chosen); },
            [&failure](const data::DbError&) { platform::messages().show(failure); }))
        return;
    users::applyPersonal(chosen, user);
    close();
}

void TForm_cadsenha::BTN_CANCELARCONFIGClick()
{
    // Cancelling leaves the stored preferences as they were.
    close();
}

// ---------------------------------------------------------------------------
// Closing

void TForm_cadsenha::reject()
{
    // Esc and the window's close both come here, since QDialog routes its close event to reject;
    // the personal face's close() passes through too.
    if (editing()) {
        const bool leave
            = platform::messages().askYesNo(QStringLiteral("Você fez alterções e NÃO SALVOU... Deseja sair Realmente?"),
                QStringLiteral("Tarvo Agenda"), platform::MsgIcon::Error, platform::Answer::No);
        if (!leave)
            return;
        // Leaving anyway: a cancel the engine refuses changes nothing stored.
        dbStepQuiet([&] { m_ds->cancel(); });
        // The widgets are reloaded so they match the row after the cancel.
        mostrarRegistro();
    }
    // When m_closingForNetwork is set, the user count is not checked.
    if (!m_closingForNetwork) {
        // If counting fails, the database text is shown and the dialog closes without asking about
        // users.
        const auto cadastrados = dbValue([&] { return users::contarUsuarios(m_shell.connection()); },
            [](const data::DbError&) { erroBanco(dbFailureOnCloseText()); });
        if (!cadastrados) {
            QDialog::reject();
            return;
        }
        // No users: the user must confirm leaving, and m_leftWithoutUsers becomes the result of
        // abrirCadastro.
        if (*cadastrados == 0) {
            const bool leave = platform::messages().askYesNo(
                QStringLiteral("Você precisa Cadastrar alguém como Usuário desta Agenda, caso contrário, ela não irá "
                               "funcionar corretamente. Deseja Realmente Sair se Cadastrar?"),
                QStringLiteral("Cadastro de Usuários"), platform::MsgIcon::Question, platform::Answer::No);
            if (!leave)
                return;
            platform::messages().show(QStringLiteral(
                "Atenção. A Agenda será fechada e você poderá abrí-la através de seu ícone na bandeja do "
                "Sistema, próximo ao relógio do windows, lá embaixo, na barra de tarefas, para "
                "reativá-la, click no ícone dela"));
            m_leftWithoutUsers = true;
        }
    }
    // Reached after every check passes or the user chooses to leave.
    QDialog::reject();
}

} // namespace agenda
