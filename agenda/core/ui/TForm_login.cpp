/*
 * Runs the frameless, always-on-top login window, which works as a stack of panels over one
 * background: the password panel, the change-user panel, the financial alert and the persistence
 * notice. Each entry point (showForPassword, beginChangeUser, showLockedAlert, showBillsDue,
 * showPersistenceNotice) hides the other panels, leaves the small start picture, restores the full
 * size and opens the dialog without blocking. checkPassword and acceptChange verify the typed
 * password against the stored hash, count failures through m_tentativas, then accept and bring up
 * the main window through showMain. Every close passes through done(), which calls endAlerts so
 * that a pending postpone or bills callback fires at most once, and it sets the shared CurrentUser
 * flag loginWindowUp back to "N".
 */
#include "TForm_login.h"
#include "agenda/core/Settings.h"

#include "TForm1_plus.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace agenda {

namespace {

// Every full panel is placed at (10, 10) and is 20 px smaller in each direction, so it measures
// 249 x 224 and leaves a 10 px margin of background on all sides.
constexpr int kFullWidth = 269;
constexpr int kFullHeight = 244;

} // namespace

// The SENHAS data set is not opened here. It is opened on demand by positionOnUser, showEvent,
// beginChangeUser and done. The failure counter shares the same connection.
TForm_login::TForm_login(data::Connection& connection, CurrentUser& user, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
    , m_connection(connection)
    , m_user(user)
    , m_users(std::make_unique<data::DataSet>(connection))
    , m_tentativas(connection)
{
    setObjectName(QStringLiteral("TForm_login"));
    setWindowTitle(QStringLiteral("Tarvo Agenda 3.5 Devo"));
    m_users->setObjectName(QStringLiteral("ADO_LOGIN"));
    m_users->setTableName(QStringLiteral("SENHAS"));
    // build() must run before applyFullSize(), which sizes m_background, and before anything that
    // touches the panels.
    build();
    applyFullSize();
}

TForm_login::~TForm_login() = default;

// Lays out every widget at fixed pixel positions inside the full-size window. buildAlertPanels
// runs last because it copies m_closeButton's geometry and places its controls inside m_panel1.
void TForm_login::build()
{
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("IMAGEM_FUNDO"));
    m_background->setScaledContents(true);
    m_background->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #2f5d94,stop:1 "
                                               "#16314f)"));

    m_startPicture = new QLabel(this);
    m_startPicture->setObjectName(QStringLiteral("Image3"));
    m_startPicture->setGeometry(0, 0, 200, 76);
    m_startPicture->setAlignment(Qt::AlignCenter);
    m_startPicture->setText(QStringLiteral("<b>Tarvo Agenda</b><br>3.5 Devo"));
    m_startPicture->setStyleSheet(QStringLiteral("background:#1c3d6e;color:white;border-radius:10px"));
    m_startPicture->hide();

    // %1 receives the panel's own object name, so the translucent rounded background applies to
    // the panel alone and is not inherited by its child widgets.
    const QString panelStyle = QStringLiteral("QWidget#%1{background:rgba(255,255,255,215);border-radius:8px}"
                                              "QLabel{color:#10243d}");
    // Password panel.
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setGeometry(10, 10, kFullWidth - 20, kFullHeight - 20);
    m_panel1->setStyleSheet(panelStyle.arg(QStringLiteral("Panel1")));
    m_heading = rotulo(
        m_panel1, QStringLiteral("Senha de Acesso"), { 10, 8, 229, 22 }, true, QStringLiteral("LBL_TIT_LOGIN"));
    m_message = rotulo(m_panel1, QString(), { 10, 32, 229, 34 }, false, QStringLiteral("Lbl_vejacompro"));
    m_message->setWordWrap(true);
    rotulo(m_panel1, QStringLiteral("Usuário:"), { 10, 72, 60, 20 }, false, QStringLiteral("Label_usuario"));
    m_userLabel = rotulo(m_panel1, QString(), { 72, 72, 167, 20 }, true, QStringLiteral("lbl_usu_atual"));
    rotulo(m_panel1, QStringLiteral("Senha...:"), { 10, 102, 60, 20 }, false, QStringLiteral("Label_senha"));
    m_password = new QLineEdit(m_panel1);
    m_password->setObjectName(QStringLiteral("MaskEdit1"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(72, 100, 160, 24);
    // Enter in the field and the Entrar button lead to the same check. autoDefault is turned off
    // on the buttons so that the dialog's own Enter handling does not also click a button.
    connect(m_password, &QLineEdit::returnPressed, this, &TForm_login::checkPassword);
    auto* enter = new QPushButton(QStringLiteral("Entrar"), m_panel1);
    enter->setObjectName(QStringLiteral("Img_acessar"));
    enter->setGeometry(10, 150, 72, 28);
    enter->setAutoDefault(false);
    connect(enter, &QPushButton::clicked, this, &TForm_login::checkPassword);
    m_changeButton = new QPushButton(QStringLiteral("Trocar"), m_panel1);
    m_changeButton->setObjectName(QStringLiteral("Img_trocar2"));
    m_changeButton->setToolTip(QStringLiteral("Trocar de usuário"));
    m_changeButton->setGeometry(88, 150, 72, 28);
    m_changeButton->setAutoDefault(false);
    // Before a main window is attached (m_main null), changing user is always allowed. Otherwise
    // the main window decides whether a change may start now.
    connect(m_changeButton, &QPushButton::clicked, this, [this] {
        if (!m_main || m_main->userChangeAllowed())
            beginChangeUser(true);
    });
    auto* close = new QPushButton(QStringLiteral("Fechar"), m_panel1);
    close->setObjectName(QStringLiteral("img_sair"));
    close->setGeometry(166, 150, 72, 28);
    close->setAutoDefault(false);
    // Fechar rejects, and rejecting goes through done(), which ends any alert and clears both
    // password fields.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_closeButton = close;

    // Change-user panel.
    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setGeometry(10, 10, kFullWidth - 20, kFullHeight - 20);
    m_panel2->setStyleSheet(panelStyle.arg(QStringLiteral("Panel2")));
    rotulo(m_panel2, QStringLiteral("Troca de usuário"), { 10, 8, 229, 22 }, true, QStringLiteral("Label_troca"));
    rotulo(m_panel2, QStringLiteral("Usuários cadastrados:"), { 10, 40, 229, 20 }, false,
        QStringLiteral("Label_cadastrados"));
    m_userList = new QComboBox(m_panel2);
    m_userList->setObjectName(QStringLiteral("cmb_usuario"));
    m_userList->setGeometry(10, 62, 229, 26);
    m_userList->setEditable(false);
    // The filter swallows printable keys in this list, so typing cannot pick a user by first
    // letter. Navigation keys still pass.
    m_userList->installEventFilter(this);
    rotulo(m_panel2, QStringLiteral("Senha:"), { 10, 100, 60, 20 }, false, QStringLiteral("Label_senha2"));
    m_changePassword = new QLineEdit(m_panel2);
    m_changePassword->setObjectName(QStringLiteral("MaskEdit2"));
    m_changePassword->setEchoMode(QLineEdit::Password);
    m_changePassword->setGeometry(72, 98, 160, 24);
    connect(m_changePassword, &QLineEdit::returnPressed, this, &TForm_login::acceptChange);
    auto* accept = new QPushButton(QStringLiteral("Confirmar"), m_panel2);
    accept->setObjectName(QStringLiteral("img_acessar_troca"));
    accept->setGeometry(10, 150, 110, 28);
    accept->setAutoDefault(false);
    connect(accept, &QPushButton::clicked, this, &TForm_login::acceptChange);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), m_panel2);
    cancel->setObjectName(QStringLiteral("img_cancelar_troca"));
    cancel->setGeometry(129, 150, 110, 28);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &TForm_login::cancelChange);
    m_panel2->hide();
    buildAlertPanels();
}

// Only restores size, background and start picture. It does not choose a panel: each caller shows
// the one it needs afterwards.
void TForm_login::applyFullSize()
{
    setFixedSize(kFullWidth, kFullHeight);
    m_background->setGeometry(rect());
    m_background->show();
    m_startPicture->hide();
}

// The compact form is the 200 x 76 start picture on a translucent window, so its rounded corners
// show. Leaving compact mode restores the full size but shows no panel again; the callers below
// show their panel themselves.
void TForm_login::setCompact(bool compact)
{
    m_compact = compact;
    if (compact) {
        setFixedSize(200, 76);
        setAttribute(Qt::WA_TranslucentBackground);
        m_background->hide();
        m_panel1->hide();
        m_panel2->hide();
        m_startPicture->show();
    } else {
        setAttribute(Qt::WA_TranslucentBackground, false);
        applyFullSize();
    }
}

// Settings can name another picture, and the default name is kept when reading them throws. A
// missing .jpg keeps the gradient set in build().
void TForm_login::loadPicture()
{
    QString name = QStringLiteral("telaform5");
    try {
        if (const auto tela = cfg::kTelaFormulario.find(platform::settings()))
            name = *tela;
    } catch (const std::exception&) {
        // The default picture serves.
    }
    const QString file = platform::programPath(name + QStringLiteral(".jpg"));
    if (QFileInfo::exists(file))
        m_background->setPixmap(QPixmap(file));
}

void TForm_login::setMessage(const QString& text)
{
    m_message->setText(text);
}

void TForm_login::setHeading(const QString& text)
{
    m_heading->setText(text);
}

// Returns false only for an empty user table. An unknown code falls back to the first row, so with
// users 1 and 2 and code 7 the label shows user 1.
bool TForm_login::positionOnUser(int code)
{
    if (!m_users->isOpen())
        m_users->open();
    if (m_users->isEmpty())
        return false;
    if (!m_users->locate(QStringLiteral("COD_USU"), { code }))
        m_users->first();
    m_userLabel->setText(m_users->asString(QStringLiteral("USUARIO")));
    return true;
}

// Centres on the primary screen's available area, raised by 30 px. Example: an area of 1920 x 1040
// at (0, 0) has its centre at (959, 519). A window of 269 x 244 then moves to (959-134,
// 519-122-30) = (825, 367).
void TForm_login::centre()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2 - 30);
    }
}

// Placed before it is mapped: a window manager then puts it there at once, and
// Qt knows where it is from the first showing, so its lists and the boxes it
// owns open over it rather than at the screen's corner.
void TForm_login::setVisible(bool visible)
{
    // Centring happens only on the hidden-to-visible transition. A repeated setVisible(true)
    // therefore leaves a window the user has dragged where it is.
    if (visible && !isVisible())
        centre();
    QDialog::setVisible(visible);
}

// Each showing re-centres the window and brings it to the front. The compact start picture needs
// no database.
void TForm_login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centre();
    raise();
    activateWindow();
    if (m_compact)
        return;
    // On a database failure the message is shown and focus is left alone. The picture is not
    // loaded either.
    const bool aberto = dbStep(
        [this] {
            if (!m_users->isOpen())
                m_users->open();
        },
        [](const data::DbError&) {
            platform::messages().show(QStringLiteral("Tá havendo falha ao acessar o Banco de Dados da Agenda. Caso "
                                                     "você esteja em Rede ou não, terá que Encerrar a Agenda."));
        });
    if (!aberto)
        return;
    loadPicture();
    // Focus goes to whichever of the two panels is up.
    if (m_panel2->isVisible())
        m_userList->setFocus();
    else
        m_password->setFocus();
}

// Resets the password panel from any alert state and opens the dialog. Clearing m_lockedAlert here
// stops the blinking without postponing anything: endAlerts at the next close then sees no locked
// alert and calls no postpone callback.
void TForm_login::showForPassword(const QString& message)
{
    m_userLabel->setText(m_user.name);
    m_heading->setText(fullCaption());
    m_message->setText(message);
    m_message->show();
    m_changeButton->show();
    m_typeLabel->hide();
    m_postponePanel->hide();
    m_postponeButton->hide();
    m_closeButton->show();
    m_billsPanel->hide();
    m_persistencePanel->hide();
    if (m_lockedAlert) {
        m_lockedAlert = false;
        m_alertTimer->stop();
    }
    m_panel2->hide();
    m_panel1->show();
    if (m_compact)
        setCompact(false);
    applyFullSize();
    m_panel1->raise();
    open();
}

// Returns true while an earlier failure's wait is still running for this user code; the entry is
// then cleared and the remaining wait is reported. A read failure counts as no wait (0), and in
// that case the password check itself reports the fault.
bool TForm_login::mustWait(int code, QLineEdit* entry)
{
    // The password check itself reports a database that cannot be read.
    const int wait
        = dbValueQuiet([&] { return m_tentativas.esperaRestante(code, platform::clock().now()); }).value_or(0);
    if (wait <= 0)
        return false;
    entry->clear();
    platform::messages().show(users::textoEspera(wait));
    entry->setFocus();
    return true;
}

// registrarFalha gives the wait that this failure adds. Its text is appended after a blank line
// only when that wait is positive. A write failure yields 0, so only the refusal text is shown.
void TForm_login::refuse(int code, const QString& text, QLineEdit* entry)
{
    // Refused all the same; a count that cannot be written adds no wait.
    const int wait
        = dbValueQuiet([&] { return m_tentativas.registrarFalha(code, platform::clock().now()); }).value_or(0);
    entry->clear();
    platform::messages().show(wait > 0 ? text + QStringLiteral("\r\r") + users::textoEspera(wait) : text);
    entry->setFocus();
}

// An empty entry is ignored and not counted. A blocked attempt returns before ++m_attempts, so it
// does not count either.
void TForm_login::checkPassword()
{
    const QString typed = m_password->text();
    if (typed.isEmpty())
        return;
    // While the wait of earlier wrong passwords runs, nothing typed is checked (nor counted).
    if (mustWait(m_user.code, m_password))
        return;
    ++m_attempts;
    if (!password::verify(m_user.passwordHash, typed)) {
        refuse(m_user.code, invalidPasswordText(), m_password);
        // m_attempts counts wrong passwords for this window only. The first and second wrong
        // entries keep the window up; the third resets the count and closes the window with
        // reject().
        if (m_attempts >= 3) {
            m_attempts = 0;
            reject();
        }
        return;
    }
    // The count is cleared at the next login that can write it.
    dbStepQuiet([&] { m_tentativas.registrarAcerto(m_user.code); });
    // An older database kept the password as typed: keep only its hash from now on. On a failure the plain
    // password keeps working, and the hash is written at the next login.
    dbStepQuiet([&] {
        // The returned value is the hash to keep in memory. If the upgrade throws, the old stored
        // value stays in m_user.
        m_user.passwordHash = users::upgradePlainPassword(m_connection, m_user.code, m_user.passwordHash, typed);
    });
    // mainWindowAllowed stays true only around accept() and showMain(), and it is set back to
    // false at the end.
    m_loggedIn = true;
    m_user.mainWindowAllowed = true;
    m_attempts = 0;
    // The password ends a locked alert without postponing it.
    m_postponeList->setCurrentIndex(0);
    // accept() runs done() first, which ends the alerts (with the index reset above, no
    // postponement fires) and clears the fields. The desk is shown only after that.
    accept();
    showMain();
    m_user.mainWindowAllowed = false;
}

// Forces mainWindowAllowed to true while the desk is shown, then restores the caller's value.
// m_mainShownOnce lets bringBack skip the password later when the lock mode is INICIAL.
void TForm_login::showMain()
{
    if (!m_main)
        return;
    const bool allowed = m_user.mainWindowAllowed;
    m_user.mainWindowAllowed = true;
    m_main->showDesk();
    m_user.mainWindowAllowed = allowed;
    m_mainShownOnce = true;
    m_main->loginAccepted();
}

// Called to bring the agenda back. In order: while on the network fallback it only warns. If the
// window is already up it is raised. If the desk is visible and not minimized nothing more is
// done. Otherwise the password is asked, unless the lock mode is INICIAL and the desk has already
// been shown once, in which case the desk returns directly.
void TForm_login::bringBack()
{
    if (m_user.networkFallback) {
        platform::messages().show(
            QStringLiteral("ATENÇÃO...\r\rSua agenda foi configurada para acessar a rede e no momento não está sendo "
                           "possível Conectar-se ao Banco de Dados do Servidor.\r\rEnquanto a agenda desse micro não "
                           "conseguir acessar o Banco de Dados do Servidor, ela estará INÚTIL.\rTente Conectar-se "
                           "novamente ao Servidor usando o menu OPÇÕES na agenda ou clicando com o botão direito do "
                           "mouse no ícone dela na Bandeja do Sistema( Próximo ao relógio do Windows)."));
        return;
    }
    if (m_user.loginWindowUp == QLatin1String("S") && isVisible()) {
        raise();
        activateWindow();
        return;
    }
    m_user.loginWindowUp = QStringLiteral("S");
    if (m_main && m_main->isVisible() && !m_main->isMinimized())
        return;
    if (m_user.lockMode != QLatin1String("INICIAL") || !m_mainShownOnce) {
        // Closing the data set makes the next showEvent reopen it, so it reads the current table.
        m_users->close();
        showForPassword();
        return;
    }
    m_user.loginWindowUp = QStringLiteral("N");
    showMain();
}

// Rebuilds the user list from a reopened, unfiltered data set, so users added or removed elsewhere
// show up. The index is left at -1, so no user is preselected, and acceptChange treats that as a
// cancel.
void TForm_login::beginChangeUser(bool fromPasswordPanel)
{
    if (m_user.networkFallback)
        return;
    if (m_main && m_main->isVisible())
        m_main->hide();
    const bool listados = dbStep(
        [this] {
            m_users->setFiltered(false);
            m_users->close();
            m_users->open();
            m_userList->clear();
            for (m_users->first(); !m_users->eof(); m_users->next())
                m_userList->addItem(m_users->asString(QStringLiteral("USUARIO")));
            m_userList->setCurrentIndex(-1);
        },
        [](const data::DbError&) {
            platform::messages().show(
                QStringLiteral("Houve falha ao acessar o Banco de Dados. Se estiver em rede, possa que o servidor "
                               "tenha sido desligado, então você terá que encerrar a agenda pelo Menu "
                               "OPÇÕES/Encerrar. Em seguida, reabra."));
        });
    if (!listados)
        return;
    // From the password panel the dialog is already open. From elsewhere it is opened only when it
    // is hidden.
    if (m_compact)
        setCompact(false);
    applyFullSize();
    m_panel1->hide();
    m_panel2->show();
    m_panel2->raise();
    m_changePassword->clear();
    if (!fromPasswordPanel && !isVisible())
        open();
    m_userList->setFocus();
}

// Works on a copy of the current user. If loading the row or upgrading the hash throws, dbStep
// reports it and m_user is left unchanged. Waits and failures are counted against the chosen
// user's code, not the current user's.
void TForm_login::acceptChange()
{
    if (m_userList->currentIndex() < 0) {
        cancelChange();
        return;
    }
    const QString chosen = m_userList->currentText();
    bool trocado = false;
    dbStep(
        [&] {
            // An unmatched name cancels inside the step: cancelChange rejects the dialog, and
            // trocado stays false.
            if (!m_users->locate(QStringLiteral("USUARIO"), { chosen }, { false, false })) {
                cancelChange();
                return;
            }
            const QString stored = m_users->asString(QStringLiteral("SENHA_AG"));
            const QString typed = m_changePassword->text();
            const int code = m_users->asInteger(QStringLiteral("COD_USU"));
            if (mustWait(code, m_changePassword))
                return;
            if (!password::verify(stored, typed)) {
                refuse(code, invalidUserPasswordText(), m_changePassword);
                return;
            }
            m_tentativas.registrarAcerto(code);
            // The new user becomes current only once everything it needs was written.
            CurrentUser next = m_user;
            users::loadIntoState(*m_users, next);
            next.passwordHash = users::upgradePlainPassword(m_connection, next.code, stored, typed);
            m_user = next;
            trocado = true;
        },
        mensagemComDetalhe(QStringLiteral(
            "Houve falha ao acessar o Banco de Dados. Se estiver em rede, possa que o servidor tenha sido "
            "desligado, então você terá que encerrar a agenda pelo Menu OPÇÕES/Encerrar. Em seguida, "
            "reabra.")));
    // Cancelled, refused, or the failure was told: the current user stays.
    if (!trocado)
        return;
    // Each feature rereads the new user's data before showMain, which the comment below relies on.
    // The main window is told afterwards that the change was accepted.
    m_userLabel->setText(m_user.name);
    m_user.mainWindowAllowed = true;
    m_loggedIn = true;
    m_panel2->hide();
    accept();
    // Every feature rereads the new user's data once; showing the desk then finds nothing to refresh.
    if (m_main)
        m_main->perUserRefresh();
    showMain();
    if (m_main)
        m_main->userChangeAccepted();
    m_user.mainWindowAllowed = false;
}

// The desk comes back only when someone is logged in and the agenda is not in the tray. The dialog
// is then rejected either way.
void TForm_login::cancelChange()
{
    m_panel2->hide();
    if (!(m_user.inTray || !m_loggedIn) && m_main)
        m_main->showDesk();
    reject();
}

// Every accept and reject ends here. Pending alert callbacks fire once, both password fields are
// emptied, and the data set is reopened, so that later lookups find it open.
void TForm_login::done(int result)
{
    endAlerts();
    m_user.loginWindowUp = QStringLiteral("N");
    m_password->clear();
    m_changePassword->clear();
    m_startPicture->hide();
    // A failure is told the next time the window is used.
    dbStepQuiet([this] {
        if (!m_users->isOpen())
            m_users->open();
    });
    QDialog::done(result);
}

// teclaDaJanela returns true when it handled the key. Keys it did not handle get the dialog's
// default handling, where Esc rejects.
void TForm_login::keyPressEvent(QKeyEvent* event)
{
    // Before the desk exists F1 has no help to open.
    if (!(m_main && teclaDaJanela(event, [this] { m_main->AbrirHelp(); })))
        QDialog::keyPressEvent(event);
}

// The window has no frame, so it is dragged from anywhere. The offset is measured from the press
// point to the frame's top-left corner. Example: a press at (500, 300) on a window at (400, 250)
// stores (100, 50); moving to (520, 310) places the window at (420, 260).
void TForm_login::mousePressEvent(QMouseEvent* event)
{
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TForm_login::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

// While a locked alert is up, focus on the postponement list pauses the blinking and keeps the
// message visible. On focus loss the blinking restarts at 250 ms, but only when the list's popup
// is not open, because the open popup also takes focus away.
bool TForm_login::eventFilter(QObject* watched, QEvent* event)
{
    // The blinking stops while the user chooses a postponement.
    if (watched == m_postponeList && m_lockedAlert) {
        if (event->type() == QEvent::FocusIn) {
            m_alertTimer->stop();
            m_message->show();
        } else if (event->type() == QEvent::FocusOut && !m_postponeList->view()->isVisible()) {
            m_alertTimer->start(250);
        }
    }
    if (watched == m_userList && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint()) {
            platform::messages().show(QStringLiteral("Não digite aqui, caso queira criar um Novo Usuário, acesse o "
                                                     "menu Configurações."));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The reminders' alerts

void TForm_login::buildAlertPanels()
{
    // Drives the blinking of both the locked alert and the financial alert. Every starter uses a
    // 250 ms interval.
    m_alertTimer = new QTimer(this);
    m_alertTimer->setObjectName(QStringLiteral("Timer_login"));
    connect(m_alertTimer, &QTimer::timeout, this, &TForm_login::alertTick);

    // A neutral place for the focus while pinned notes are on the screen.
    m_neutralFocus = rotulo(m_panel1, QString(), { 0, 0, 1, 1 }, false, QStringLiteral("Edit_neutro"));
    // The 1 x 1 label takes focus so that keys pressed while pinned notes cover the screen do not
    // land in the password field.
    m_neutralFocus->setFocusPolicy(Qt::StrongFocus);

    m_typeLabel = rotulo(m_panel1, QString(), { 10, 126, 229, 20 }, true, QStringLiteral("LBL_TIPO"));
    m_typeLabel->hide();
    m_postponePanel = new QWidget(m_panel1);
    m_postponePanel->setObjectName(QStringLiteral("Panel_adiar"));
    m_postponePanel->setGeometry(4, 184, 241, 34);
    rotulo(m_postponePanel, QStringLiteral("Quero Adiar por mais"), { 6, 6, 132, 22 }, false,
        QStringLiteral("Label_adiar"));
    m_postponeList = new QComboBox(m_postponePanel);
    m_postponeList->setObjectName(QStringLiteral("cmb_adiar"));
    // Index 0 (blank) means no postponement, and the numbers are minutes. "+" is refused in
    // postponeChosen. Several places reset the list to index 0 so that no postponement stays
    // pending.
    m_postponeList->addItems({ QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
        QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("+") });
    m_postponeList->setGeometry(138, 4, 50, 26);
    m_postponeList->installEventFilter(this);
    connect(m_postponeList, &QComboBox::activated, this, &TForm_login::postponeChosen);
    rotulo(m_postponePanel, QStringLiteral("Minutos"), { 192, 6, 50, 22 }, false, QStringLiteral("Label_minutos"));
    m_postponePanel->hide();
    m_postponeButton = new QPushButton(QStringLiteral("Adiar"), m_panel1);
    m_postponeButton->setObjectName(QStringLiteral("Img_adiar"));
    // Adiar sits exactly where Fechar is; postponeChosen shows one of the two at a time.
    m_postponeButton->setGeometry(m_closeButton->geometry());
    m_postponeButton->setAutoDefault(false);
    m_postponeButton->hide();
    connect(m_postponeButton, &QPushButton::clicked, this, &TForm_login::Img_adiarClick);

    // Opaque: the password panel under an alert never shows through it.
    const QString panelStyle = QStringLiteral("QWidget#%1{background:rgb(246,248,252);border-radius:8px}"
                                              "QLabel{color:#10243d}");
    m_billsPanel = new QWidget(this);
    m_billsPanel->setObjectName(QStringLiteral("Panel_alerta_fin"));
    m_billsPanel->setGeometry(10, 10, kFullWidth - 20, kFullHeight - 20);
    m_billsPanel->setStyleSheet(panelStyle.arg(QStringLiteral("Panel_alerta_fin")));
    rotulo(
        m_billsPanel, QStringLiteral("ALERTA FINANCEIRO"), { 10, 8, 229, 22 }, true, QStringLiteral("LBL_ALERTA_FIN"))
        ->setStyleSheet(QStringLiteral("color:#b00000"));
    m_billsText
        = rotulo(m_billsPanel, QStringLiteral("Há Contas a Pagar Hoje... Acesse o Financeiro da Agenda, URGENTE!"),
            { 10, 34, 229, 44 }, true, QStringLiteral("LBL_CONTAS_HOJE"));
    m_billsText->setWordWrap(true);
    // A button's own text never wraps: the caption is a wrapped label inside it, so it is read whole.
    const QString goText = QStringLiteral("Vai direto ao Financeiro, para verificar essas contas");
    auto* go = new QPushButton(m_billsPanel);
    go->setObjectName(QStringLiteral("BTN_IR_FINANCEIRO"));
    go->setAccessibleName(goText);
    go->setToolTip(goText);
    go->setGeometry(10, 84, 229, 48);
    go->setAutoDefault(false);
    // The caption ignores the mouse, so clicks pass through it to the button underneath.
    auto* goCaption = rotulo(go, goText, { 6, 2, 217, 44 }, false, QStringLiteral("LBL_IR_FINANCEIRO"));
    goCaption->setWordWrap(true);
    goCaption->setAlignment(Qt::AlignCenter);
    goCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stops the blinking before leaving for the financial screen; the callback is optional.
    connect(go, &QPushButton::clicked, this, [this] {
        m_alertTimer->stop();
        if (m_goToFinance)
            m_goToFinance();
    });
    rotulo(m_billsPanel, QStringLiteral("Reavise-me hoje daqui a"), { 10, 142, 150, 22 }, false,
        QStringLiteral("Label_reavise"));
    // Filled by showBillsDue. The text chosen here is handed to the closing callback in endAlerts.
    m_remindList = new QComboBox(m_billsPanel);
    m_remindList->setObjectName(QStringLiteral("cmb_reavise"));
    m_remindList->setGeometry(160, 140, 79, 26);
    auto* billsClose = new QPushButton(QStringLiteral("Fechar"), m_billsPanel);
    billsClose->setObjectName(QStringLiteral("img_fechar_fin"));
    billsClose->setGeometry(166, 184, 72, 28);
    billsClose->setAutoDefault(false);
    // Closing goes through reject() and then done(), where endAlerts calls m_billsClosed with the
    // chosen reminder.
    connect(billsClose, &QPushButton::clicked, this, &QDialog::reject);
    m_billsPanel->hide();

    m_persistencePanel = new QWidget(this);
    m_persistencePanel->setObjectName(QStringLiteral("Panel_pers"));
    m_persistencePanel->setGeometry(10, 10, kFullWidth - 20, kFullHeight - 20);
    m_persistencePanel->setStyleSheet(panelStyle.arg(QStringLiteral("Panel_pers")));
    rotulo(m_persistencePanel, QStringLiteral("AVISO IMPORTANTE"), { 10, 8, 229, 22 }, true,
        QStringLiteral("LBL_AVISO_IMP"))
        ->setStyleSheet(QStringLiteral("color:#b00000"));
    auto* persText = rotulo(m_persistencePanel,
        QStringLiteral("Sistema de Persistência de Compromissos da Agenda!\n\nHá compromissos que nao foram Cumpridos "
                       "ou não colocados em Pendências!"),
        { 10, 34, 229, 110 }, false, QStringLiteral("LBL_AVISO_PERS"));
    persText->setWordWrap(true);
    auto* proceed = new QPushButton(QStringLiteral("Ver compromissos"), m_persistencePanel);
    proceed->setObjectName(QStringLiteral("BTN_VER_PERS"));
    proceed->setGeometry(10, 184, 229, 28);
    proceed->setAutoDefault(false);
    // std::exchange runs the callback at most once. The panel is hidden first, and the dialog
    // itself stays open.
    connect(proceed, &QPushButton::clicked, this, [this] {
        m_persistencePanel->hide();
        if (auto f = std::exchange(m_persistenceProceed, nullptr))
            f();
    });
    m_persistencePanel->hide();
}

// Turns the password panel into a locked alert. The postpone callback is kept until the user
// chooses a postponement, or until the window closes with a number chosen. m_alertTicks restarts
// at 0, so the first raise comes after 8 ticks of 250 ms, which is 2 s.
void TForm_login::showLockedAlert(
    const QString& type, const QString& message, bool neutralFocus, std::function<void(int minutes)> postpone)
{
    m_postpone = std::move(postpone);
    m_lockedAlert = true;
    m_userLabel->setText(m_user.name);
    m_heading->setText(QStringLiteral("BLOQUEADO"));
    m_panel2->hide();
    m_billsPanel->hide();
    m_persistencePanel->hide();
    m_panel1->show();
    m_panel1->raise();
    m_typeLabel->setText(QStringLiteral("TIPO: ") + type);
    m_typeLabel->show();
    m_postponeList->setCurrentIndex(0);
    m_postponePanel->show();
    m_postponeButton->hide();
    m_closeButton->show();
    m_message->setText(message);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->show();
    m_changeButton->hide();
    m_alertTicks = 0;
    m_alertTimer->start(250);
    m_user.loginWindowUp = QStringLiteral("S");
    if (m_compact)
        setCompact(false);
    applyFullSize();
    // mainWindowAllowed is cleared only when the dialog opens now. An already visible window keeps
    // the flag as it is.
    if (!isVisible()) {
        m_user.mainWindowAllowed = false;
        open();
    }
    if (neutralFocus)
        m_neutralFocus->setFocus();
    else
        m_password->setFocus();
}

// "+" is refused and the list resets. Any positive number swaps Fechar for Adiar. The blank item
// trims to "" and toInt gives 0, so Fechar returns.
void TForm_login::postponeChosen(int index)
{
    const QString item = m_postponeList->itemText(index);
    if (item == QLatin1String("+")) {
        platform::messages().show(QStringLiteral("Para adiar por um período superior a 60 minutos, você terá que "
                                                 "acessar o compromisso e alterar a hora e data manualmente."));
        m_postponeList->setCurrentIndex(0);
        return;
    }
    const bool chosen = item.trimmed().toInt() > 0;
    m_postponeButton->setVisible(chosen);
    m_closeButton->setVisible(!chosen);
}

// The list is reset and the callback is taken before showForPassword. That way neither the lock
// that showForPassword clears nor a later endAlerts can postpone a second time.
void TForm_login::Img_adiarClick()
{
    const int minutes = m_postponeList->currentText().trimmed().toInt();
    m_postponeList->setCurrentIndex(0);
    auto postpone = std::exchange(m_postpone, nullptr);
    if (minutes > 0 && postpone)
        postpone(minutes);
    // The agenda stays locked: the password panel comes back at once.
    showForPassword();
}

// Replaces the callbacks and choices every time. When the window is already visible only the panel
// changes: the timer, tick count and flags keep their state, and alertTick then serves the bills
// panel first.
void TForm_login::showBillsDue(const QStringList& remindChoices, std::function<void()> goToFinance,
    std::function<void(const QString& choice)> closed)
{
    m_goToFinance = std::move(goToFinance);
    m_billsClosed = std::move(closed);
    m_remindList->clear();
    m_remindList->addItems(remindChoices);
    m_remindList->setCurrentIndex(0);
    m_persistencePanel->hide();
    // The alert has the window's full size, also when it comes while the small start picture is up.
    if (m_compact)
        setCompact(false);
    applyFullSize();
    m_panel1->hide();
    m_panel2->hide();
    m_billsPanel->show();
    m_billsPanel->raise();
    m_billsText->show();
    if (isVisible())
        return;
    m_user.mainWindowAllowed = false;
    m_alertTicks = 0;
    m_alertTimer->start(250);
    m_user.loginWindowUp = QStringLiteral("S");
    open();
}

// isHidden is used instead of isVisible, so this stays true while the panel is shown even if the
// dialog itself is hidden.
bool TForm_login::billsDueShown() const
{
    return m_billsPanel && !m_billsPanel->isHidden();
}

// Shows the notice without blinking. The proceed callback runs only from its button and is dropped
// if the window is closed another way.
void TForm_login::showPersistenceNotice(std::function<void()> proceed)
{
    m_persistenceProceed = std::move(proceed);
    m_billsPanel->hide();
    if (m_compact)
        setCompact(false);
    applyFullSize();
    m_panel1->hide();
    m_panel2->hide();
    m_persistencePanel->show();
    m_persistencePanel->raise();
    m_user.loginWindowUp = QStringLiteral("S");
    if (isVisible())
        return;
    open();
}

// The financial alert takes precedence. Its text blinks and the application alert fires on every
// tick, every 250 ms. With neither alert up the timer stops itself.
void TForm_login::alertTick()
{
    ++m_alertTicks;
    if (billsDueShown()) {
        m_billsText->setVisible(!m_billsText->isVisible());
        QApplication::alert(this);
        return;
    }
    if (!m_lockedAlert) {
        m_alertTimer->stop();
        return;
    }
    // The locked message blinks on every tick. Every eighth tick (2 s) brings an application
    // alert, and the window is raised only while the password field is empty, so that typing is
    // not interrupted.
    m_message->setVisible(!m_message->isVisible());
    if (m_alertTicks % 8 == 0) {
        QApplication::alert(this);
        if (m_password->text().isEmpty() && isVisible()) {
            raise();
            activateWindow();
        }
    }
}

// Called from done() for every close. A locked alert with a number chosen postpones once, by that
// many minutes; with the blank item nothing is postponed. The password panel's normal controls are
// then restored, and an open financial alert reports the chosen reminder once.
void TForm_login::endAlerts()
{
    m_alertTimer->stop();
    if (m_lockedAlert) {
        m_lockedAlert = false;
        const int minutes = m_postponeList->currentText().trimmed().toInt();
        auto postpone = std::exchange(m_postpone, nullptr);
        if (minutes > 0 && postpone)
            postpone(minutes);
    }
    m_postponeList->setCurrentIndex(0);
    m_postponePanel->hide();
    m_postponeButton->hide();
    m_closeButton->show();
    m_typeLabel->hide();
    m_message->show();
    if (billsDueShown()) {
        m_billsPanel->hide();
        if (auto closed = std::exchange(m_billsClosed, nullptr))
            closed(m_remindList->currentText());
    }
    m_persistencePanel->hide();
}

} // namespace agenda
