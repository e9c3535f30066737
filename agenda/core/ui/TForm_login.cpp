#include "TForm_login.h"
#include "agenda/core/Settings.h"

#include "TForm1_plus.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace agenda {

namespace {

constexpr int kFullWidth = 269;
constexpr int kFullHeight = 244;

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

TForm_login::TForm_login(data::Connection& connection, CurrentUser& user, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
    , m_connection(connection)
    , m_user(user)
    , m_users(std::make_unique<data::DataSet>(connection))
{
    setObjectName(QStringLiteral("TForm_login"));
    setWindowTitle(QStringLiteral("Tarvo Agenda 3.5 Devo"));
    m_users->setObjectName(QStringLiteral("ADO_LOGIN"));
    m_users->setTableName(QStringLiteral("SENHAS"));
    build();
    applyFullSize();
}

TForm_login::~TForm_login() = default;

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

    const QString panelStyle = QStringLiteral("QWidget#%1{background:rgba(255,255,255,215);border-radius:8px}"
                                              "QLabel{color:#10243d}");
    // Password panel.
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setGeometry(10, 10, kFullWidth - 20, kFullHeight - 20);
    m_panel1->setStyleSheet(panelStyle.arg(QStringLiteral("Panel1")));
    m_heading
        = label(m_panel1, QStringLiteral("LBL_TIT_LOGIN"), QStringLiteral("Senha de Acesso"), { 10, 8, 229, 22 }, true);
    m_message = label(m_panel1, QStringLiteral("Lbl_vejacompro"), QString(), { 10, 32, 229, 34 });
    m_message->setWordWrap(true);
    label(m_panel1, QStringLiteral("Label_usuario"), QStringLiteral("Usuário:"), { 10, 72, 60, 20 });
    m_userLabel = label(m_panel1, QStringLiteral("lbl_usu_atual"), QString(), { 72, 72, 167, 20 }, true);
    label(m_panel1, QStringLiteral("Label_senha"), QStringLiteral("Senha...:"), { 10, 102, 60, 20 });
    m_password = new QLineEdit(m_panel1);
    m_password->setObjectName(QStringLiteral("MaskEdit1"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(72, 100, 160, 24);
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
    connect(m_changeButton, &QPushButton::clicked, this, [this] { beginChangeUser(true); });
    auto* close = new QPushButton(QStringLiteral("Fechar"), m_panel1);
    close->setObjectName(QStringLiteral("img_sair"));
    close->setGeometry(166, 150, 72, 28);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Change-user panel.
    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setGeometry(10, 10, kFullWidth - 20, kFullHeight - 20);
    m_panel2->setStyleSheet(panelStyle.arg(QStringLiteral("Panel2")));
    label(m_panel2, QStringLiteral("Label_troca"), QStringLiteral("Troca de usuário"), { 10, 8, 229, 22 }, true);
    label(m_panel2, QStringLiteral("Label_cadastrados"), QStringLiteral("Usuários cadastrados:"), { 10, 40, 229, 20 });
    m_userList = new QComboBox(m_panel2);
    m_userList->setObjectName(QStringLiteral("cmb_usuario"));
    m_userList->setGeometry(10, 62, 229, 26);
    m_userList->setEditable(false);
    m_userList->installEventFilter(this);
    label(m_panel2, QStringLiteral("Label_senha2"), QStringLiteral("Senha:"), { 10, 100, 60, 20 });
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
}

void TForm_login::applyFullSize()
{
    setFixedSize(kFullWidth, kFullHeight);
    m_background->setGeometry(rect());
    m_background->show();
    m_startPicture->hide();
}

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

void TForm_login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2 - 30);
    }
    raise();
    activateWindow();
    if (m_compact)
        return;
    try {
        if (!m_users->isOpen())
            m_users->open();
    } catch (const data::DbError&) {
        platform::messages().show(QStringLiteral("Tá havendo falha ao acessar o Banco de Dados da Agenda. Caso você "
                                                 "esteja em Rede ou não, terá que Encerrar a Agenda."));
        return;
    }
    loadPicture();
    if (m_panel2->isVisible())
        m_userList->setFocus();
    else
        m_password->setFocus();
}

void TForm_login::showForPassword(const QString& message)
{
    m_userLabel->setText(m_user.name);
    m_heading->setText(fullCaption());
    m_message->setText(message);
    m_changeButton->show();
    m_panel2->hide();
    m_panel1->show();
    if (m_compact)
        setCompact(false);
    applyFullSize();
    m_panel1->raise();
    open();
}

void TForm_login::checkPassword()
{
    const QString typed = m_password->text();
    if (typed.isEmpty())
        return;
    ++m_attempts;
    if (!password::verify(m_user.passwordHash, typed)) {
        m_password->clear();
        platform::messages().show(invalidPasswordText());
        if (m_attempts >= 3) {
            m_attempts = 0;
            reject();
        }
        return;
    }
    // An older database kept the password as typed: keep only its hash from now on.
    try {
        m_user.passwordHash = users::upgradePlainPassword(m_connection, m_user.code, m_user.passwordHash, typed);
    } catch (const data::DbError&) {
        // The plain password keeps working; the hash is written at the next login.
    }
    m_loggedIn = true;
    m_user.mainWindowAllowed = true;
    m_attempts = 0;
    accept();
    showMain();
    m_user.mainWindowAllowed = false;
}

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
        m_users->close();
        showForPassword();
        return;
    }
    m_user.loginWindowUp = QStringLiteral("N");
    showMain();
}

void TForm_login::beginChangeUser(bool fromPasswordPanel)
{
    if (m_user.networkFallback)
        return;
    if (m_main && m_main->isVisible())
        m_main->hide();
    try {
        m_users->setFiltered(false);
        m_users->close();
        m_users->open();
        m_userList->clear();
        for (m_users->first(); !m_users->eof(); m_users->next())
            m_userList->addItem(m_users->asString(QStringLiteral("USUARIO")));
        m_userList->setCurrentIndex(-1);
    } catch (const data::DbError&) {
        platform::messages().show(QStringLiteral("Houve falha ao acessar o Banco de Dados. Se estiver em rede, possa "
                                                 "que o servidor tenha sido desligado, então você terá que encerrar a "
                                                 "agenda pelo Menu OPÇÕES/Encerrar. Em seguida, reabra."));
        return;
    }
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

void TForm_login::acceptChange()
{
    if (m_userList->currentIndex() < 0) {
        cancelChange();
        return;
    }
    const QString chosen = m_userList->currentText();
    try {
        if (!m_users->locate(QStringLiteral("USUARIO"), { chosen }, { false, false })) {
            cancelChange();
            return;
        }
        const QString stored = m_users->asString(QStringLiteral("SENHA_AG"));
        const QString typed = m_changePassword->text();
        if (!password::verify(stored, typed)) {
            platform::messages().show(invalidUserPasswordText());
            m_changePassword->clear();
            m_changePassword->setFocus();
            return;
        }
        // The new user becomes current only once everything it needs was written.
        CurrentUser next = m_user;
        users::loadIntoState(*m_users, next);
        next.passwordHash = users::upgradePlainPassword(m_connection, next.code, stored, typed);
        m_user = next;
    } catch (const data::DbError& e) {
        platform::messages().show(QStringLiteral("Houve falha ao acessar o Banco de Dados. Se estiver em rede, possa "
                                                 "que o servidor tenha sido desligado, então você terá que encerrar a "
                                                 "agenda pelo Menu OPÇÕES/Encerrar. Em seguida, reabra.\r\r")
            + e.text());
        return;
    }
    m_userLabel->setText(m_user.name);
    m_user.mainWindowAllowed = true;
    m_loggedIn = true;
    m_panel2->hide();
    accept();
    // Every feature rereads the new user's data once; showing the desk then finds nothing to refresh.
    if (m_main)
        m_main->perUserRefresh();
    showMain();
    m_user.mainWindowAllowed = false;
}

void TForm_login::cancelChange()
{
    m_panel2->hide();
    if (!(m_user.inTray || !m_loggedIn) && m_main)
        m_main->showDesk();
    reject();
}

void TForm_login::done(int result)
{
    m_user.loginWindowUp = QStringLiteral("N");
    m_password->clear();
    m_changePassword->clear();
    m_startPicture->hide();
    try {
        if (!m_users->isOpen())
            m_users->open();
    } catch (const data::DbError&) {
        // Reported the next time the window is used.
    }
    QDialog::done(result);
}

void TForm_login::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && m_main) {
        m_main->AbrirHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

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

bool TForm_login::eventFilter(QObject* watched, QEvent* event)
{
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

} // namespace agenda
