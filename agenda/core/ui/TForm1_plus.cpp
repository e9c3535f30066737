/*
 * The frameless main window of the agenda. It stacks a cover picture that frames a header (user,
 * date, clock), a background area holding a five-column grid of feature icons, and the footer
 * buttons. Features register panels, icon actions and menu-entry actions by object name, and a
 * click or menu trigger looks that name up at run time. When nothing is registered, the click or
 * trigger shows the not-available notice. Timer1 ticks every second for the clock and the feature
 * hooks, and Timer2 serves both the blinking of a pending label and the hold before an icon drag.
 * Closing only hides the desk to the notification area; the program ends through encerrarPrograma.
 */
#include "TForm1_plus.h"
#include "agenda/core/Settings.h"
#include "agenda/core/Users.h"

#include "FeatureIcon.h"
#include "agenda/core/Appearance.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/BrFormat.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

namespace agenda {

namespace {

// The desk never changes size; the geometry of the labels, buttons, icon grid and panel area is
// derived from these two values and the header and footer heights.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The cover frames the desk: a header strip with the user, date and clock,
// and a footer with the fixed buttons; the background fills what is between.
constexpr int kHeader = 118;
// With kHeight 600 the footer begins at y 566, and the area between header and footer is 600 - 118
// - 34 = 448 pixels tall.
constexpr int kFooter = 34;

// Shown, and the action refused, whenever a desk action starts while alarmRinging() is true.
const QString kAlarmRinging = QStringLiteral("Desligue o Despertador");

QPixmap loadPicture(const QString& path)
{
    QPixmap p;
    // An empty path, a missing file or a folder leaves the pixmap null, as does an unreadable
    // image; callers test isNull().
    if (!path.isEmpty() && QFileInfo(path).isFile())
        p.load(path);
    return p;
}

// Keeps a panel's picture over the whole panel whatever its later size.
class StretchToParent : public QObject
{
public:
    // Parented to the label, the filter is destroyed with the label, and the filter's watching of
    // the parent ends with it.
    explicit StretchToParent(QLabel* picture)
        : QObject(picture)
        , m_picture(picture)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only resizes of the label's parent count; the label is set to the parent's full
        // rectangle. Returning false lets the parent handle its resize as usual.
        if (event->type() == QEvent::Resize && watched == m_picture->parentWidget())
            m_picture->setGeometry(m_picture->parentWidget()->rect());
        return false;
    }

private:
    QLabel* m_picture;
};

// The tray icon when no picture of the program is delivered.
QIcon programIcon()
{
    // A picture in the program folder wins; otherwise a 32-pixel rounded tile with a white letter
    // is painted.
    const QString file = platform::programPath(QStringLiteral("TarvoAgendaPlus3_5.png"));
    if (QFileInfo::exists(file))
        return QIcon(file);
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(Qt::white);
    QFont f = painter.font();
    f.setBold(true);
    f.setPixelSize(18);
    painter.setFont(f);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
    return QIcon(p);
}

} // namespace

// The desk is a top-level window without a frame, so it is moved by the mouse handlers below
// rather than by a title bar.
TForm1_plus::TForm1_plus(data::Connection& connection, CurrentUser& user, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
    , m_connection(connection)
    , m_user(user)
{
    setObjectName(QStringLiteral("TForm1_plus"));
    setWindowTitle(caption());
    setFixedSize(kWidth, kHeight);
    setWindowIcon(programIcon());
    m_startDate = platform::clock().today();

    // The build steps come first: the later calls look up menu entries and icons by name and would
    // find none before them.
    buildDesk();
    buildIcons();
    buildOptionsMenu();
    buildTrayMenu();
    buildBackgroundMenu();

    // Timer1 drives the clock and the feature hooks; Timer2 has no fixed interval, because the
    // blinking and the icon drag each start it with their own.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &TForm1_plus::Timer1Timer);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    connect(m_timer2, &QTimer::timeout, this, &TForm1_plus::Timer2Timer);

    // The FONES.DAT of the free edition can be imported when present, in any capitals (the importer's rule).
    const bool freeData = !platform::programFileAnyCase(QStringLiteral("FONES.DAT")).isEmpty();
    // The entry was created hidden in buildOptionsMenu; only the presence of the file shows it.
    menuEntry(QStringLiteral("mnuImportarFree"))->setVisible(freeData);

    applyStoredAppearance();
    restoreIconPositions();
    refreshUserDisplay();
    Chama_sistema();
    // One direct call fills the clock and runs the hooks at once instead of a second later.
    Timer1Timer();
    // In network fallback the ticking stays off until leaveNetworkFallback starts it.
    if (!m_user.networkFallback)
        m_timer1->start();
}

TForm1_plus::~TForm1_plus()
{
    // Hidden while the desk is whole: features that watch it hide their own windows now, not from
    // the base class's destructor, when the desk's interface is already gone.
    hide();
    if (m_tray)
        m_tray->hide();
}

void TForm1_plus::buildDesk()
{
    // The cover spans the whole window and lets the mouse through, so presses on it reach the desk
    // for window dragging and the background menu.
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("Image_capa"));
    m_cover->setGeometry(0, 0, kWidth, kHeight);
    m_cover->setScaledContents(true);
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Placed between header and footer: x 0, y 118, 800 wide and 448 tall; drawBackground sizes
    // its canvas from this label.
    m_backgroundLabel = new QLabel(this);
    m_backgroundLabel->setObjectName(QStringLiteral("Image_fundo"));
    m_backgroundLabel->setGeometry(0, kHeader, kWidth, kHeight - kHeader - kFooter);
    m_backgroundLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QColor light(0xf4, 0xf7, 0xfb);
    m_userCaption = rotulo(
        this, QStringLiteral("Agenda Particular de:"), QStringLiteral("Label_usuario"), { .pixels = 12, .cor = light });
    m_userCaption->setGeometry(28, 16, 360, 18);
    m_userName = rotulo(this, QStringLiteral("Não definido"), QStringLiteral("LBL_NOMEUSUARIO"),
        { .pixels = 15, .negrito = true, .cor = Qt::white });
    m_userName->setGeometry(28, 36, 380, 26);
    m_userName->setWordWrap(true);
    m_date = rotulo(this, QString(), QStringLiteral("LABEL_DATA1"), { .pixels = 12, .cor = light });
    m_date->setGeometry(380, 44, 392, 22);
    m_date->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_clock = rotulo(this, QString(), QStringLiteral("LBL_HORA"), { .pixels = 30, .negrito = true, .cor = Qt::white });
    m_clock->setGeometry(520, 66, 252, 40);
    m_clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The header's captions are painted on the desk's picture: clicks go through to it.
    for (QLabel* l : { m_userCaption, m_userName, m_date, m_clock })
        l->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Footer buttons are 150 wide at y 600 - 34 + 4 = 570 and 34 - 8 = 26 tall. They never take
    // the keyboard focus away from the desk.
    auto fixedButton = [this](const QString& name, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x, kHeight - kFooter + 4, 150, kFooter - 8);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton{background:rgba(255,255,255,40);color:white;border:1px solid "
                                        "rgba(255,255,255,90);border-radius:6px;font-weight:bold}"
                                        "QPushButton:hover{background:rgba(255,255,255,80)}"));
        return b;
    };
    connect(fixedButton(QStringLiteral("img_calc"), QStringLiteral("Calculadora"), 20), &QPushButton::clicked, this,
        &TForm1_plus::ativarCalculadora);
    connect(fixedButton(QStringLiteral("img_trocar_usuario"), QStringLiteral("Trocar de Usuário"), 180),
        &QPushButton::clicked, this, [this] {
            // The alarm refusal comes before the guards, and changeUserRequested is emitted only
            // when every registered guard agrees.
            if (alarmRinging()) {
                platform::messages().error(kAlarmRinging);
                return;
            }
            if (userChangeAllowed())
                emit changeUserRequested(false);
        });
    // The right-hand footer button sits at x 800 - 170 = 630 and ends at 780.
    connect(fixedButton(QStringLiteral("img_sair"), QStringLiteral("Sair"), kWidth - 170), &QPushButton::clicked, this,
        &TForm1_plus::hideToTray);

    // Header buttons are 80 wide at y 8: "Opções" starts at x 620 and "Sair" at x 708.
    auto topLabel = [this](const QString& name, const QString& text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x, 8, 80, 26);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;font-weight:bold;border:none;background:transparent}"
                                        "QPushButton:hover{border:1px solid rgba(255,255,255,150);border-radius:5px;"
                                        "background:rgba(0,0,0,40)}"));
        return b;
    };
    connect(topLabel(QStringLiteral("lbl_opcoes"), QStringLiteral("Opções"), kWidth - 180), &QPushButton::clicked, this,
        [this] {
            if (alarmRinging()) {
                platform::messages().error(kAlarmRinging);
                return;
            }
            // The button is found by its object name so the menu opens just under its bottom-left
            // corner.
            auto* b = findChild<QPushButton*>(QStringLiteral("lbl_opcoes"));
            m_options->popup(b->mapToGlobal(QPoint(0, b->height())));
        });
    connect(topLabel(QStringLiteral("lbl_sair"), QStringLiteral("Sair"), kWidth - 92), &QPushButton::clicked, this,
        &TForm1_plus::hideToTray);

    // Hidden until showPanel places it at the open panel's top-right corner.
    m_closePanel = new QPushButton(QStringLiteral("X"), this);
    m_closePanel->setObjectName(QStringLiteral("Painel_fechar"));
    m_closePanel->setToolTip(QStringLiteral("Ocultar Item Ativo"));
    m_closePanel->setFixedSize(24, 24);
    m_closePanel->setStyleSheet(QStringLiteral("QPushButton{background:#b03030;color:white;font-weight:bold;"
                                               "border-radius:12px}QPushButton:hover{background:#d04040}"));
    m_closePanel->hide();
    connect(m_closePanel, &QPushButton::clicked, this, &TForm1_plus::OcultarItemAtivo);
}

// Icons are laid in rows of five, 152 pixels apart across and 140 down, starting at x 25 and y
// 148. The eighth icon (i 7) lands at column 2, row 1: x 25 + 2 × 152 = 329, y 118 + 30 + 140 =
// 288.
void TForm1_plus::buildIcons()
{
    int i = 0;
    for (const auto& info : appearance::icons()) {
        auto* icon = new FeatureIcon(info.control, info.title, this);
        const int col = i % 5;
        const int row = i / 5;
        icon->move(25 + col * 152, kHeader + 30 + row * 140);
        // The desk filters the icon's mouse events first, which is how icons are dragged; see
        // eventFilter.
        icon->installEventFilter(this);
        // A copy of the name, so the lambda keeps it by value.
        const QString name = info.control;
        connect(icon, &FeatureIcon::clicked, this, [this, name] { iconClicked(name); });
        m_icons.insert(name, icon);
        ++i;
    }
}

// The action is not bound here: runEntry looks the name up when the entry is triggered, so actions
// set later with setMenuAction, or none, decide what happens. A second entry of the same name
// would replace the first in the lookup.
QAction* TForm1_plus::addEntry(QMenu* menu, const QString& name, const QString& text)
{
    auto* a = menu->addAction(text);
    a->setObjectName(name);
    m_entries.insert(name, a);
    connect(a, &QAction::triggered, this, [this, name] { runEntry(name); });
    return a;
}

void TForm1_plus::buildOptionsMenu()
{
    m_options = new QMenu(this);
    m_options->setObjectName(QStringLiteral("PopupMenu_opcoes"));
    addEntry(m_options, QStringLiteral("mnuManualAjuda"), QStringLiteral("Manual de Ajuda..."));
    addEntry(m_options, QStringLiteral("mnuUsuarios"), QStringLiteral("Criar ou Alterar Usuários"));
    addEntry(m_options, QStringLiteral("mnuPendencias"), QStringLiteral("Pendências de Compromissos"));
    addEntry(m_options, QStringLiteral("mnuPersistencia"), QStringLiteral("Sistema de Persistência..."));
    addEntry(m_options, QStringLiteral("mnuContaEmail"), QStringLiteral("Configurar Conta de E-mail"));
    addEntry(m_options, QStringLiteral("mnuDetalhesPessoais"), QStringLiteral("Configurar Detalhes Pessoais"));
    addEntry(m_options, QStringLiteral("mnuRede"), QStringLiteral("Configurar a agenda em Rede"));
    addEntry(
        m_options, QStringLiteral("mnuFraseEscritorio"), QStringLiteral("Frase do Escritório (Senhas Protegidas)..."));
    addEntry(m_options, QStringLiteral("mnuTiposContatos"), QStringLiteral("Cadastrar Tipos de Contatos"));
    addEntry(m_options, QStringLiteral("mnuEspecies"), QStringLiteral("Cadastrar Espécies ( Finanças )"));
    addEntry(m_options, QStringLiteral("mnuCategorias"), QStringLiteral("Cadastrar Categoria ( Finanças )"));
    addEntry(m_options, QStringLiteral("mnuFuncionario"), QStringLiteral("Cadastrar Funcionário..."));
    QMenu* maint = m_options->addMenu(QStringLiteral("Manutenção"));
    maint->setObjectName(QStringLiteral("mnuManutencao"));
    addEntry(maint, QStringLiteral("mnuBackup"), QStringLiteral("Backup (Cópia Seguro)"));
    addEntry(maint, QStringLiteral("mnuRestaurar"), QStringLiteral("Restaurar (Via Backup)"));
    addEntry(maint, QStringLiteral("mnuExcluirCumpridos"), QStringLiteral("Excuir Compromissos \"Já Cumpridos\""));
    addEntry(maint, QStringLiteral("mnuImportar27"), QStringLiteral("Importar meus Dados da Versão 2.7 Devo..."));
    addEntry(maint, QStringLiteral("mnuAtualizarBanco"), QStringLiteral("Atualizar Banco de dados da 3.0 para 3.5"));
    // Starts hidden; the constructor shows it when FONES.DAT is found in the program folder.
    addEntry(maint, QStringLiteral("mnuImportarFree"), QStringLiteral("Importar da Free --> Devo"))->setVisible(false);
    // Calendars and address books of other programs (phones, webmail).
    addEntry(maint, QStringLiteral("mnuImportarCalendario"), QStringLiteral("Importar Calendário (.ics)..."));
    addEntry(maint, QStringLiteral("mnuImportarContatosVcf"), QStringLiteral("Importar Contatos (vCard)..."));
    auto* connect_
        = addEntry(m_options, QStringLiteral("mnuConectarServidor"), QStringLiteral("Conectar-se ao Servidor..."));
    // Starts hidden; leaveNetworkFallback hides it, and its server entries, again.
    connect_->setVisible(false);
    addEntry(m_options, QStringLiteral("mnuEncerrar"), QStringLiteral("Encerrar Agenda..."));
    addEntry(m_options, QStringLiteral("mnuSobre"), QStringLiteral("Sobre..."));

    connect(m_options, &QMenu::aboutToHide, this, &TForm1_plus::refreshHighlights);
    // The only entries the desk serves itself; the other entries show the not-available notice
    // until a feature registers them.
    setMenuAction(QStringLiteral("mnuManualAjuda"), [this] { AbrirHelp(); });
    setMenuAction(QStringLiteral("mnuEncerrar"), [this] { encerrarAgenda(); });
    setMenuAction(QStringLiteral("mnuSobre"), [this] { showAbout(); });
}

void TForm1_plus::buildTrayMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("PopupMenu_bandeja"));
    addEntry(m_trayMenu, QStringLiteral("mnuExibir"), QStringLiteral("Exibir a Tarvo Agenda Devo"));
    addEntry(m_trayMenu, QStringLiteral("mnuAtivarCalculadora"), QStringLiteral("Ativar Calculadora"));
    addEntry(m_trayMenu, QStringLiteral("mnuTrocarUsuario"), QStringLiteral("Trocar de usuário..."));
    addEntry(m_trayMenu, QStringLiteral("mnuEncerrarBandeja"), QStringLiteral("Encerrar agenda..."));
    addEntry(m_trayMenu, QStringLiteral("mnuConectarServidorBandeja"), QStringLiteral("Conectar-se ao Servidor..."))
        ->setVisible(false);
    addEntry(m_trayMenu, QStringLiteral("mnuReconfigurarRede"), QStringLiteral("Reconfigurar acesso a Rede..."))
        ->setVisible(false);

    setMenuAction(QStringLiteral("mnuExibir"), [this] {
        // This entry clears inTray itself before asking for the restore; a click on the tray icon
        // only emits restoreRequested.
        m_user.inTray = false;
        emit restoreRequested();
    });
    setMenuAction(QStringLiteral("mnuAtivarCalculadora"), [this] { ativarCalculadora(); });
    setMenuAction(QStringLiteral("mnuTrocarUsuario"), [this] {
        // Offered only while the desk is hidden in the tray and every user-change guard agrees.
        if (!isVisible() && m_user.inTray && userChangeAllowed())
            emit changeUserRequested(true);
    });
    setMenuAction(QStringLiteral("mnuEncerrarBandeja"), [this] { encerrarAgenda(); });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a notification area m_tray stays null, and hideToTray minimises the desk
        // instead.
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setObjectName(QStringLiteral("TrayIcon"));
        m_tray->setToolTip(caption());
        m_tray->setContextMenu(m_trayMenu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Only a plain click on the tray icon restores the desk; other activations are left to
            // the context menu.
            if (reason == QSystemTrayIcon::Trigger)
                emit restoreRequested();
        });
    }
}

void TForm1_plus::buildBackgroundMenu()
{
    m_background = new QMenu(QStringLiteral("*** Pernalizando Tela ***"), this);
    m_background->setObjectName(QStringLiteral("PopupMenu_fundo"));
    connect(m_background, &QMenu::aboutToHide, this, &TForm1_plus::refreshHighlights);
    auto* title = m_background->addAction(QStringLiteral("*** Pernalizando Tela ***"));
    title->setEnabled(false);

    QMenu* image = m_background->addMenu(QStringLiteral("Trocar Imagem"));
    addEntry(image, QStringLiteral("mnuObterImagem"), QStringLiteral("Obter Imagem..."));
    // An action group is exclusive by default, so checking one mode unchecks the other.
    auto* stretchGroup = new QActionGroup(this);
    auto* stretched = addEntry(image, QStringLiteral("mnuModoEstendida"), QStringLiteral("Modo Estendida"));
    auto* normal = addEntry(image, QStringLiteral("mnuModoNormal"), QStringLiteral("Modo Normal"));
    stretched->setCheckable(true);
    normal->setCheckable(true);
    stretchGroup->addAction(stretched);
    stretchGroup->addAction(normal);
    setMenuAction(QStringLiteral("mnuObterImagem"), [this] {
        const QString file = platform::fileDialogs().openFile(
            QStringLiteral("Obter Imagem"), QString(), QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp *.gif)"));
        if (!file.isEmpty())
            chooseBackgroundPicture(file);
    });
    setMenuAction(QStringLiteral("mnuModoEstendida"), [this] { chooseBackgroundStretch(true); });
    setMenuAction(QStringLiteral("mnuModoNormal"), [this] { chooseBackgroundStretch(false); });

    QMenu* coverMenu = m_background->addMenu(QStringLiteral("Trocar Capa"));
    QMenu* model5 = nullptr;
    const auto& list = appearance::covers();
    for (int i = 0; i < int(list.size()); ++i) {
        QMenu* target = coverMenu;
        // The first four covers go straight into "Trocar Capa"; from the fifth on they share a
        // "Modelo 5" submenu created once. With six covers, mnuCapa1 to mnuCapa4 sit in the first
        // menu and mnuCapa5 and mnuCapa6 in the submenu.
        if (i >= 4) {
            if (!model5)
                model5 = coverMenu->addMenu(QStringLiteral("Modelo 5"));
            target = model5;
        }
        const QString name = QStringLiteral("mnuCapa%1").arg(i + 1);
        addEntry(target, name, list[i].entry);
        // The index is captured by value, so each entry picks its own cover.
        setMenuAction(name, [this, i] { chooseCover(i); });
    }

    QMenu* icons = m_background->addMenu(QStringLiteral("Fundo Icones"));
    const QStringList sets = { QStringLiteral("Padrao Vizazar"), QStringLiteral("Padrão Active"),
        QStringLiteral("Padrão 3D"), QStringLiteral("Padrão sem borda") };
    for (int s = 1; s <= 4; ++s) {
        const QString name = QStringLiteral("mnuIcones%1").arg(s);
        addEntry(icons, name, sets[s - 1]);
        setMenuAction(name, [this, s] {
            try {
                // Entry s stores "padrao" followed by s (set 2 stores "padrao2"); the set is
                // loaded even when the write fails.
                cfg::kFundoIcone.write(QStringLiteral("padrao%1").arg(s));
            } catch (const std::exception& e) {
                platform::messages().error(QString::fromUtf8(e.what()));
            }
            loadIconSet(s);
        });
    }

    QMenu* forms = m_background->addMenu(QStringLiteral("Fundo Formulários"));
    int n = 1;
    for (const auto& [entry, picture] : appearance::panelPictures()) {
        // Entries are numbered from mnuTela1 in the order appearance::panelPictures() gives.
        const QString name = QStringLiteral("mnuTela%1").arg(n++);
        addEntry(forms, name, entry);
        const QString pic = picture;
        setMenuAction(name, [this, pic] { choosePanelPicture(pic); });
    }
}

// ---------------------------------------------------------------------------
// Registration

void TForm1_plus::setPanel(const QString& iconName, QWidget* panel)
{
    // The panel becomes a child of the desk and stays hidden until its icon is clicked.
    panel->setParent(this);
    panel->setGeometry(panelArea());
    panel->hide();
    // A second panel for the same icon name replaces the first in the lookup.
    m_panels.insert(iconName, panel);
}

void TForm1_plus::setIconAction(const QString& iconName, std::function<void()> open)
{
    // An icon action takes precedence over a panel of the same name in iconClicked.
    m_iconActions.insert(iconName, std::move(open));
}

void TForm1_plus::setMenuAction(const QString& entryName, std::function<void()> run)
{
    // Replaces any earlier action of the same name; the entry itself was created by addEntry.
    m_entryActions.insert(entryName, std::move(run));
}

QAction* TForm1_plus::menuEntry(const QString& entryName) const
{
    // Null for a name that addEntry never created.
    return m_entries.value(entryName);
}

void TForm1_plus::runEntry(const QString& name)
{
    const auto it = m_entryActions.constFind(name);
    // A registered but empty function is treated like no action at all.
    if (it != m_entryActions.constEnd() && *it) {
        (*it)();
        return;
    }
    platform::messages().notice(notAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
}

void TForm1_plus::runEntryForFirstUser()
{
    // Set by setFirstUserHook; nothing happens while none is set.
    if (m_firstUserHook)
        m_firstUserHook();
}

FeatureIcon* TForm1_plus::icon(const QString& iconName) const
{
    return m_icons.value(iconName);
}

QPoint TForm1_plus::iconPosition(const QString& iconName) const
{
    const FeatureIcon* i = icon(iconName);
    // An unknown icon gives the null point (0, 0).
    return i ? i->pos() : QPoint();
}

QRect TForm1_plus::panelArea() const
{
    // The panel area is inset from the background: x 6, y 122, 800 - 12 = 788 wide and 600 - 118 -
    // 34 - 8 = 440 tall.
    return QRect(6, kHeader + 4, kWidth - 12, kHeight - kHeader - kFooter - 8);
}

void TForm1_plus::clickIcon(const QString& iconName)
{
    // Goes through the same checks as a mouse click, the drag check included.
    iconClicked(iconName);
}

void TForm1_plus::iconClicked(const QString& iconName)
{
    // The checks run in this order: a just-finished drag, the alarm, the permission of the four
    // guarded icons, then the icon action, the panel, and finally the notice.
    if (m_dragMoved) {
        // The click that ends a drag opens nothing.
        m_dragMoved = false;
        return;
    }
    if (alarmRinging()) {
        platform::messages().error(kAlarmRinging);
        return;
    }
    // Only these four icons need a permission; the others open for any user.
    static const QHash<QString, Guard> guards
        = { { QStringLiteral("img_caixa"), Guard::Caixa }, { QStringLiteral("img_pagtofuncionario"), Guard::Folha },
              { QStringLiteral("img_orca"), Guard::Orca }, { QStringLiteral("img_receber"), Guard::Rec } };
    const auto guard = guards.constFind(iconName);
    if (guard != guards.constEnd() && !checkPermission(*guard, m_user, platform::messages()))
        return;
    if (auto action = m_iconActions.value(iconName)) {
        action();
        return;
    }
    if (QWidget* panel = m_panels.value(iconName)) {
        showPanel(panel);
        return;
    }
    platform::messages().notice(notAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
}

// ---------------------------------------------------------------------------
// Panels

void TForm1_plus::showPanel(QWidget* panel)
{
    // Only one panel is open at a time: the previous one is hidden first.
    fechar_paineis();
    panel->setGeometry(panelArea());
    panel->show();
    panel->raise();
    m_openPanel = panel;
    // Arguments are top then left: for the panel area the button lands at y 122 + 4 = 126 and x 6
    // + 788 - 30 = 764.
    AtivaIconeFechar(panel->y() + 4, panel->x() + panel->width() - 30);
}

void TForm1_plus::fechar_paineis()
{
    // The panel is only hidden and m_openPanel keeps pointing at it, unlike OcultarItemAtivo,
    // which closes it and clears it.
    if (m_openPanel)
        m_openPanel->hide();
    // The red close button belongs to the open panel and goes with it.
    m_closePanel->hide();
}

void TForm1_plus::AtivaIconeFechar(int top, int left)
{
    m_closePanel->move(left, top);
    m_closePanel->show();
    m_closePanel->raise();
}

void TForm1_plus::OcultarItemAtivo()
{
    // close() sends the panel its close event, which lets the panel refuse.
    QWidget* panel = m_openPanel;
    if (panel) {
        // The panel may refuse (unsaved typing): it has told the user and stays open.
        if (!panel->close())
            return;
        // The panel-hidden hooks hear of the panel only after its close succeeded; with no panel
        // open only the red button is hidden.
        for (const auto& hook : m_panelHiddenHooks)
            hook(panel);
    }
    m_openPanel = nullptr;
    m_closePanel->hide();
}

void TForm1_plus::image_painel(QLabel* picture)
{
    // The name is read at call time, so a later choosePanelPicture reaches only panels that call
    // this again.
    const QString file = platform::programPath(m_panelPicture + QStringLiteral(".jpg"));
    if (!QFileInfo::exists(file))
        return;
    picture->setPixmap(QPixmap(file));
    picture->setScaledContents(true);
    if (QWidget* parent = picture->parentWidget()) {
        picture->setGeometry(parent->rect());
        // Panels are often given their size after their picture: keep it stretched.
        if (!picture->property("tarvoStretched").toBool()) {
            // The property marks the label so a second call does not install a second filter on
            // the same parent.
            picture->setProperty("tarvoStretched", true);
            parent->installEventFilter(new StretchToParent(picture));
        }
    }
    // Lowered so the panel's own controls stay in front of the picture.
    picture->lower();
}

// ---------------------------------------------------------------------------
// Launching

void TForm1_plus::ExecFile(const QString& target)
{
    const int result = platform::shell().open(target);
    const QString text = platform::Shell::errorText(result);
    // An empty error text means the shell opened the target.
    if (!text.isEmpty())
        platform::messages().show(text);
}

void TForm1_plus::AbrirHelp()
{
    // The busy cursor is ended before any message box appears.
    BusyCursor espera;
    const QString file = platform::programPath(QStringLiteral("HelpTarvoPlus.html"));
    const bool exists = QFileInfo::exists(file);
    // A missing manual skips the shell and takes the failing result 2, so the single test below
    // reports both cases; results above 32 count as success.
    const int result = exists ? platform::shell().open(file) : 2;
    espera.terminar();
    if (result > 32)
        return;
    if (!exists)
        platform::messages().show(QStringLiteral("Falha na localização do arquivo de ajuda ( HelpTarvoPlus.chm ) na "
                                                 "pasta principal de instalação. Talvez você precisará reinstalar o "
                                                 "Programa"));
    else
        // The manual is there: what failed is opening it.
        platform::messages().show(QStringLiteral("Não foi possível abrir o manual de ajuda (%1): nenhum programa deste "
                                                 "computador abriu o arquivo. Instale ou configure um navegador de "
                                                 "Internet para abrir arquivos HTML.")
                                      .arg(QDir::toNativeSeparators(file)));
}

void TForm1_plus::ativarCalculadora()
{
    const QString program = platform::programPath(QStringLiteral("Numora"));
    // The launcher in the program folder must exist and be executable before any calculator is
    // looked for.
    if (!QFileInfo(program).isExecutable()) {
        platform::messages().show(QStringLiteral("Falha na localização do arquivo executável da Calculadora. Talvez "
                                                 "você precisará reinstalar o Programa"));
        return;
    }
    // The launcher starts the first desktop calculator it finds; say so when there is none.
    static const QStringList calculators
        = { QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
              QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc") };
    // Each name is searched for on the executable search path; one match is enough.
    const bool any = std::any_of(calculators.begin(), calculators.end(),
        [](const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); });
    if (!any) {
        platform::messages().show(QStringLiteral("Nenhuma calculadora está instalada neste computador. Instale uma "
                                                 "destas: ")
            + calculators.join(QStringLiteral(", ")) + QLatin1Char('.'));
        return;
    }
    // Started detached, with the program folder as working directory, so the desk does not wait
    // for it.
    if (!platform::shell().startDetached(program, {}, platform::programFolder()))
        platform::messages().show(
            QStringLiteral("Não foi possível iniciar a calculadora (%1).").arg(QDir::toNativeSeparators(program)));
}

void TForm1_plus::showAbout()
{
    // The box lives on the stack and its children go with it when runModal returns.
    QDialog about(this);
    about.setObjectName(QStringLiteral("TForm_sobre"));
    about.setWindowTitle(QStringLiteral("Sobre Tarvo Agenda"));
    auto* layout = new QVBoxLayout(&about);
    auto* name = new QLabel(QStringLiteral("TARVO AGENDA 3.5.6 PLUS"), &about);
    QFont f = name->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    name->setFont(f);
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("Agenda de compromissos, contatos e finanças para pessoas e "
                                                "pequenos escritórios.\nVários usuários, um só banco de dados."),
        &about));
    auto* ok = new QPushButton(QStringLiteral("&OK"), &about);
    connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Over the desk and blocking only the desk: a pinned note or another
    // window of its own keeps working while the box is open.
    runModal(about);
}

bool TForm1_plus::alarmRinging() const
{
    // With no alarm hook set the alarm never counts as ringing.
    return m_alarmRinging && m_alarmRinging();
}

bool TForm1_plus::userChangeAllowed()
{
    // Every guard must agree; with no guards registered the change is allowed.
    for (const auto& allowed : m_userChangeGuards)
        if (!allowed())
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Appearance

void TForm1_plus::applyStoredAppearance()
{
    // When resolving fails the error is shown and the method returns before any stored choice or
    // drawing is applied.
    appearance::Resolved r;
    try {
        r = appearance::resolve(platform::settings(), platform::programFolder());
    } catch (const std::exception& e) {
        platform::messages().error(QString::fromUtf8(e.what()));
        return;
    }
    m_stretch = r.stretchBackground;
    // Checks the entry for the stored mode; the exclusive group unchecks the other.
    if (auto* a = menuEntry(r.stretchBackground ? QStringLiteral("mnuModoEstendida") : QStringLiteral("mnuModoNormal")))
        a->setChecked(true);
    m_panelPicture = r.panelPictureName;
    if (!r.backgroundPath.isEmpty())
        m_backgroundPicture = loadPicture(r.backgroundPath);
    // The messages from resolving are shown before the cover is set and the background drawn.
    for (const QString& m : r.messages)
        platform::messages().show(m);
    m_rounded = r.roundedCorners;
    if (!r.coverPath.isEmpty())
        m_cover->setPixmap(loadPicture(r.coverPath));
    drawBackground();
    updateShape();
    // An icon set of zero means no stored choice.
    if (r.iconSet) {
        loadIconSet(r.iconSet);
    } else {
        // No choice stored: the first set, when delivered, without complaints.
        for (const auto& info : appearance::icons()) {
            // A missing picture is skipped silently here and the icon keeps its built-in tile;
            // buildIcons made an icon for each control of the same list.
            const QPixmap p = loadPicture(appearance::iconPath(platform::programFolder(), info.file, 1));
            if (!p.isNull())
                m_icons.value(info.control)->setPicture(p);
        }
    }
}

// A missing picture is reported by title and path and that icon keeps its current picture; the set
// number is recorded even when some pictures were missing.
void TForm1_plus::loadIconSet(int set)
{
    for (const auto& info : appearance::icons()) {
        const QString path = appearance::iconPath(platform::programFolder(), info.file, set);
        const QPixmap p = loadPicture(path);
        if (p.isNull()) {
            platform::messages().show(appearance::iconMissingText(info.title, path));
            continue;
        }
        m_icons.value(info.control)->setPicture(p);
    }
    m_iconSet = set;
    update();
}

void TForm1_plus::chooseCover(int index)
{
    const auto& cover = appearance::covers().at(index);
    const QString path = platform::programPath(cover.file);
    // A missing cover changes nothing: no setting is written and the cover stays.
    if (!QFileInfo::exists(path)) {
        platform::messages().show(appearance::coverMissingText(cover));
        return;
    }
    // As in the other choose methods, a failed settings write is reported, but the change still
    // applies for this run.
    try {
        cfg::kCapa.write(path);
    } catch (const std::exception& e) {
        platform::messages().error(QString::fromUtf8(e.what()));
    }
    m_cover->setPixmap(loadPicture(path));
    // Each cover carries its own shape: a rounded cover masks the window's corners.
    m_rounded = cover.rounded;
    updateShape();
    update();
}

void TForm1_plus::choosePanelPicture(const QString& name)
{
    try {
        cfg::kTelaFormulario.write(name);
    } catch (const std::exception& e) {
        platform::messages().error(QString::fromUtf8(e.what()));
    }
    // Kept even when the picture file is missing; the message then tells which file was not found.
    m_panelPicture = name;
    if (!QFileInfo::exists(platform::programPath(name + QStringLiteral(".jpg"))))
        platform::messages().show(appearance::panelPictureMissingText(name));
    else
        platform::messages().show(appearance::panelPictureChangedText());
}

void TForm1_plus::chooseBackgroundStretch(bool stretch)
{
    try {
        cfg::kModoImagem.write(stretch);
    } catch (const std::exception& e) {
        platform::messages().error(QString::fromUtf8(e.what()));
    }
    m_stretch = stretch;
    // Both mode entries were created by buildBackgroundMenu, so the lookup finds one.
    menuEntry(stretch ? QStringLiteral("mnuModoEstendida") : QStringLiteral("mnuModoNormal"))->setChecked(true);
    drawBackground();
}

void TForm1_plus::chooseBackgroundPicture(const QString& path)
{
    // The picture is checked before anything is stored, so an invalid file leaves the setting and
    // the background as they were.
    const QPixmap p = loadPicture(path);
    if (p.isNull()) {
        platform::messages().show(QStringLiteral("Imagem não encontrada ou não válida!"));
        return;
    }
    try {
        cfg::kImagemFundo.write(path);
    } catch (const std::exception& e) {
        platform::messages().error(QString::fromUtf8(e.what()));
    }
    m_backgroundPicture = p;
    drawBackground();
}

void TForm1_plus::drawBackground()
{
    // The canvas takes the label's size, 800 by 448, and the fill shows wherever the picture does
    // not reach.
    const QSize area = m_backgroundLabel->size();
    QPixmap canvas(area);
    canvas.fill(QColor(0x2b, 0x3e, 0x58));
    if (!m_backgroundPicture.isNull()) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched, the picture is scaled to the whole area; in normal mode it is drawn at its
        // own size from the top-left, cropped when larger.
        if (m_stretch)
            p.drawPixmap(canvas.rect(), m_backgroundPicture);
        else
            p.drawPixmap(0, 0, m_backgroundPicture);
    }
    m_backgroundLabel->setPixmap(canvas);
    // The built-in cover is painted only while no cover pixmap is set; once one is set, later
    // calls leave it alone.
    if (m_cover->pixmap().isNull()) {
        // The built-in cover: a deep blue header and footer.
        QPixmap cover(m_cover->size());
        QPainter p(&cover);
        QLinearGradient g(0, 0, 0, kHeader);
        g.setColorAt(0, QColor(0x1c, 0x3d, 0x6e));
        g.setColorAt(1, QColor(0x12, 0x2b, 0x50));
        p.fillRect(cover.rect(), QColor(0x12, 0x2b, 0x50));
        p.fillRect(QRect(0, 0, cover.width(), kHeader), g);
        m_cover->setPixmap(cover);
    }
}

void TForm1_plus::updateShape()
{
    if (m_rounded) {
        QPainterPath path;
        // The mask follows the window's current rectangle and is rebuilt on resize and on a cover
        // change; the corner radius is 52.5 pixels.
        path.addRoundedRect(QRectF(rect()), 105 / 2.0, 105 / 2.0);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

void TForm1_plus::restoreIconPositions()
{
    QStringList names;
    try {
        names = platform::settings().names(QString::fromLatin1(cfg::kSubchavePosicaoIcones));
    } catch (const std::exception&) {
        return; // the default positions stay
    }
    // Stored names match icon names without regard to capitals; names of no icon are ignored.
    for (const QString& stored : names) {
        for (auto it = m_icons.begin(); it != m_icons.end(); ++it) {
            if (it.key().compare(stored, Qt::CaseInsensitive) != 0)
                continue;
            const QString value
                = platform::settings().readString(stored, {}, QString::fromLatin1(cfg::kSubchavePosicaoIcones));
            // A stored value is "x,y"; a value without a comma is skipped.
            const int comma = value.indexOf(QLatin1Char(','));
            if (comma < 0)
                continue;
            bool okX = false;
            bool okY = false;
            const int x = value.left(comma).trimmed().toInt(&okX);
            // At most five characters after the comma are read, trimmed, for y.
            const int y = value.mid(comma + 1, 5).trimmed().toInt(&okY);
            // A position outside the window would lose the icon.
            if (okX && okY && rect().contains(QRect(QPoint(x, y), it.value()->size()).center()))
                it.value()->move(x, y);
        }
    }
}

// ---------------------------------------------------------------------------
// Timers

void TForm1_plus::Timer1Timer()
{
    // Each hook is optional and runs only when set; the birthday blink runs only when the
    // announcement hook also returns true.
    const QDateTime now = platform::clock().now();
    m_clock->setText(br::formatTime(QStringLiteral("hh:mm:ss"), now.time()));
    if (m_hooks.birthdaysToAnnounce && m_hooks.birthdaysToAnnounce() && m_hooks.birthdayBlink)
        m_hooks.birthdayBlink();
    if (m_hooks.emailNotice)
        m_hooks.emailNotice();
    if (m_hooks.persistence)
        m_hooks.persistence();
    if (m_hooks.alarm)
        m_hooks.alarm();
    if (m_hooks.billsDue)
        m_hooks.billsDue();
    // Every tick: the check itself knows which minutes it still owes, so a late
    // tick (a busy or sleeping computer) does not lose an appointment's minute.
    if (m_hooks.minuteCheck)
        m_hooks.minuteCheck();
}

void TForm1_plus::startPendingBlink(QLabel* label)
{
    m_pendingLabel = label;
    m_pendingBlinks = 8;
    // Eight toggles at 500 ms take four seconds. Timer2 is shared with the icon drag, whose press
    // restarts it at 250 ms.
    m_timer2->start(500);
}

void TForm1_plus::Timer2Timer()
{
    // With an even count of eight toggles the label ends as it started, and it is then forced
    // visible anyway.
    if (m_pendingLabel && m_pendingBlinks > 0) {
        m_pendingLabel->setVisible(!m_pendingLabel->isVisible());
        if (--m_pendingBlinks == 0) {
            m_pendingLabel->setVisible(true);
            // The timer keeps running while an icon is held, because the drag hold still counts
            // down on it.
            if (!m_dragIcon)
                m_timer2->stop();
        }
    }
    // The press sets the hold to 2, so at 250 ms a drag starts about half a second after the
    // press.
    if (m_dragHold > 0)
        --m_dragHold;
}

void TForm1_plus::Chama_sistema()
{
    m_date->setText(br::longDate(platform::clock().today()));
    // onShown compares today with this date to refresh the date label after midnight.
    m_startDate = platform::clock().today();
}

// ---------------------------------------------------------------------------
// Showing, hiding, ending

void TForm1_plus::notifyUser(UserEvent event)
{
    for (const auto& observer : m_userObservers)
        observer(m_user, event);
}

void TForm1_plus::leaveNetworkFallback()
{
    for (const char* entry : { "mnuConectarServidor", "mnuConectarServidorBandeja", "mnuReconfigurarRede" })
        if (QAction* a = menuEntry(QString::fromLatin1(entry))) {
            a->setChecked(false);
            a->setVisible(false);
        }
    // Resetting the last refreshed code to -1 makes the next perUserRefresh run even for the same
    // user.
    m_lastRefreshedUser = -1;
    m_timer1->start(1000);
}

void TForm1_plus::refreshUserDisplay()
{
    // The name is shown in capitals.
    m_userName->setText(m_user.name.isEmpty() ? QStringLiteral("Não Definido") : m_user.name.toUpper());
}

void TForm1_plus::perUserRefresh(bool force)
{
    // Skipped for the same user with no settings change unless forced.
    if (!force && m_user.code == m_lastRefreshedUser && !m_user.settingsChanged)
        return;
    // The test for "Rede" in the title keeps the suffix from being appended twice.
    if (!m_user.databaseFolder.isEmpty() && !windowTitle().contains(QLatin1String("Rede"))) {
        setWindowTitle(windowTitle() + QStringLiteral(" [Em Rede]"));
        emit captionChanged(windowTitle());
    }
    refreshUserDisplay();
    // On a failure the marker keeps its value; the features report database failures themselves.
    if (dbValueQuiet([this] { return users::algumEmRede(m_connection); }).value_or(false))
        m_user.multiUserMarker = QStringLiteral("REDE");
    // Observers hear of the change after the marker is updated and before the last refreshed code
    // is recorded.
    notifyUser(UserEvent::Changed);
    m_lastRefreshedUser = m_user.code;
    m_user.settingsChanged = false;
}

void TForm1_plus::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Minimised to the task bar stands for hidden: the desk is not in use yet.
    // (A desktop without a window manager ignores the minimising; the desk then
    // stays behind the login window until a password lets it in.)
    if (isMinimized() || (m_hiddenToTray && !m_user.mainWindowAllowed)) {
        // Lowered, and onShown is skipped, so no per-user refresh or show hook runs for a desk
        // that is not in use.
        lower();
        return;
    }
    onShown();
}

void TForm1_plus::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only a change from minimised to not minimised goes on.
    if (!(change->oldState() & Qt::WindowMinimized) || isMinimized())
        return;
    // While the desk is hidden and the main window is not allowed, it is put back minimised after
    // this change is handled, and a restore is requested instead of letting the desk in.
    if (m_hiddenToTray && !m_user.mainWindowAllowed) {
        // Restored from the task bar: the same way back as from the notification area.
        QTimer::singleShot(0, this, [this] {
            showMinimized();
            emit restoreRequested();
        });
        return;
    }
    onShown();
}

void TForm1_plus::onShown()
{
    raise();
    activateWindow();
    m_hiddenToTray = false;
    perUserRefresh();
    if (platform::clock().today() != m_startDate)
        Chama_sistema();
    // The flag passed to the hooks is true only for the first time the desk is shown.
    const bool first = m_firstShow;
    m_firstShow = false;
    for (const auto& hook : m_showHooks)
        hook(first);
    // Cleared on every showing, after the hooks ran.
    m_user.alertInProgress = false;
    emit shown();
}

void TForm1_plus::closeEvent(QCloseEvent* event)
{
    // Closing the window only hides the desk; the program ends through "Encerrar Agenda...",
    // whose quit closes every window and must not be refused here.
    if (m_ending) {
        event->accept();
        return;
    }
    event->ignore();
    hideToTray();
}

void TForm1_plus::hideToTray()
{
    // Both branches set the same user values and mark the desk hidden, so showEvent lowers the
    // desk instead of treating a later show as the desk coming into use.
    m_user.financialAlertInterval = 1800;
    m_user.loginWindowUp = QStringLiteral("N");
    if (m_tray) {
        m_tray->show();
        m_user.inTray = true;
        m_hiddenToTray = true;
        hide();
    } else {
        // No notification area on this desktop: stay reachable from the task bar.
        m_hiddenToTray = true;
        m_user.inTray = true;
        showMinimized();
    }
}

// A window manager may map a frameless window that was hidden anywhere, and Qt then
// believes it sits at 0,0: menus open away from their buttons. Asking for the old place
// back puts the desk where it was and keeps Qt's idea of it true.
void TForm1_plus::setVisible(bool visible)
{
    // The place is recorded only when a visible, not minimised desk is hidden.
    if (!visible && isVisible() && !isMinimized()) {
        m_placeWhenHidden = pos();
    } else if (visible && !isVisible()) {
        // The recorded place comes back first; the first showing is centred unless a place was set
        // explicitly. On a 1920 by 1080 screen the centre (959, 539) minus the rectangle's centre
        // (399, 299) gives (560, 240).
        if (m_placeWhenHidden) {
            move(*m_placeWhenHidden);
        } else if (!testAttribute(Qt::WA_Moved) && screen()) {
            // The first place is asked for too (centred), so the window manager and Qt agree from the start.
            move(screen()->availableGeometry().center() - rect().center());
        }
    }
    QWidget::setVisible(visible);
}

void TForm1_plus::showDesk()
{
    // showNormal clears a minimised state before the window is shown.
    showNormal();
    show();
    // A desktop that ignored the minimising sends neither a show nor a state change.
    if (m_hiddenToTray)
        onShown();
}

void TForm1_plus::showDeskForAlert()
{
    // The main window is allowed only while showDesk runs; the user's own setting is restored
    // right after.
    const bool allowed = m_user.mainWindowAllowed;
    m_user.mainWindowAllowed = true;
    showDesk();
    m_user.mainWindowAllowed = allowed;
}

void TForm1_plus::encerrarAgenda()
{
    const bool yes = platform::messages().askYesNo(
        QStringLiteral("Deseja realmente finaliza as atividades da agenda no momento? Se confirmar, não haverá alerta "
                       "de compromissos automaticamente, mas depois você pode reabrir a Tarvo Agenda através de seu "
                       "Atalho na Área de Trabalho, e voltará tudo ao normal."),
        QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Information);
    if (!yes)
        return;
    encerrarPrograma();
}

void TForm1_plus::encerrarPrograma()
{
    if (m_tray)
        m_tray->hide();
    // Qt's quit first closes every window and gives up when one refuses: the desk must not.
    m_ending = true;
    // m_ending was set just before, so closeEvent accepts the closes that quit sends.
    QApplication::quit();
}

// ---------------------------------------------------------------------------
// Input

void TForm1_plus::keyPressEvent(QKeyEvent* event)
{
    // Keys that the shared window handler does not take go to the base class.
    if (!teclaDaJanela(event, [this] { AbrirHelp(); }))
        QWidget::keyPressEvent(event);
}

void TForm1_plus::mousePressEvent(QMouseEvent* event)
{
    // The offset of the cursor from the window's corner is kept during the drag: a press at (700,
    // 400) on a desk at (560, 240) keeps (140, 160), and the cursor at (710, 405) moves the desk
    // to (570, 245).
    if (event->button() == Qt::LeftButton)
        m_windowDrag = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void TForm1_plus::mouseMoveEvent(QMouseEvent* event)
{
    // Moves only while a press started the drag and the left button is still down.
    if (m_windowDrag && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_windowDrag);
    QWidget::mouseMoveEvent(event);
}

void TForm1_plus::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button release ends the window drag.
    m_windowDrag.reset();
    QWidget::mouseReleaseEvent(event);
}

void TForm1_plus::contextMenuEvent(QContextMenuEvent* event)
{
    // Any right-click that reaches the desk itself opens the background menu.
    m_background->popup(event->globalPos());
}

// An open menu holds the mouse, so what was under the cursor when it opened never hears
// the cursor leave: after it closes, the highlights follow where the cursor is now.
void TForm1_plus::refreshHighlights()
{
    for (auto* icon : std::as_const(m_icons))
        icon->refreshHighlight();
    // Only the desk's own buttons are checked; setting the under-mouse flag by hand makes their
    // hover style follow the cursor.
    for (auto* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        const bool inside = button->isVisible() && button->rect().contains(button->mapFromGlobal(QCursor::pos()));
        if (button->testAttribute(Qt::WA_UnderMouse) != inside) {
            button->setAttribute(Qt::WA_UnderMouse, inside);
            button->update();
        }
    }
}

void TForm1_plus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateShape();
}

bool TForm1_plus::eventFilter(QObject* watched, QEvent* event)
{
    // Events of anything other than an icon go to the base class untouched.
    auto* icon = qobject_cast<FeatureIcon*>(watched);
    if (!icon)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            m_dragIcon = icon;
            // The press records the starting points and starts Timer2 at 250 ms, whose ticks count
            // the hold down to zero before a move can drag.
            m_dragHold = 2;
            m_dragMoved = false;
            m_pressGlobal = me->globalPosition().toPoint();
            m_iconStart = icon->pos();
            m_timer2->start(250);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Only the icon that was pressed moves, only after the hold ran out, and only while the
        // left button is held.
        if (m_dragIcon == icon && m_dragHold == 0 && (me->buttons() & Qt::LeftButton)) {
            const QPoint delta = me->globalPosition().toPoint() - m_pressGlobal;
            QPoint target = m_iconStart + delta;
            // The icon stays wholly inside the window: x within 0 to 800 - 140 = 660 and y within
            // 0 to 600 - 100 = 500. The max with 0 keeps the range valid for a window smaller than
            // an icon.
            target.setX(std::clamp(target.x(), 0, std::max(0, width() - icon->width())));
            target.setY(std::clamp(target.y(), 0, std::max(0, height() - icon->height())));
            if (target != icon->pos()) {
                icon->move(target);
                icon->setCursor(Qt::ClosedHandCursor);
                m_dragMoved = true;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The event is not consumed, so the icon still gets its release and emits clicked;
        // iconClicked then sees the drag flag and opens nothing.
        if (m_dragIcon == icon) {
            m_dragIcon = nullptr;
            m_dragHold = 0;
            // Timer2 is stopped only when no pending label is still blinking.
            if (!m_pendingLabel || m_pendingBlinks == 0)
                m_timer2->stop();
            icon->setCursor(Qt::PointingHandCursor);
            if (m_dragMoved) {
                try {
                    // Stored as "x,y" under the icon's object name, the form restoreIconPositions
                    // reads back.
                    platform::settings().setValue(icon->objectName(),
                        QStringLiteral("%1,%2").arg(icon->x()).arg(icon->y()),
                        QString::fromLatin1(cfg::kSubchavePosicaoIcones));
                } catch (const std::exception&) {
                    // The icon stays where it was left for this run even when the place cannot be kept.
                }
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace agenda
