#pragma once

#include "agenda/core/shell/AgendaShell.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QSystemTrayIcon;
class QTimer;
class QPushButton;

namespace agenda {

class FeatureIcon;
enum class Guard;

// The agenda's desk: cover, background, date and clock, the user's name, the
// feature icons and fixed buttons, one feature panel at a time, the options,
// notification-area and background menus, and the timers that drive the
// reminders. Features plug in through setPanel/setIconAction/setMenuAction and
// the timer hooks; the window knows none of them.
class TForm1_plus : public QWidget, public AgendaShell
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("Tarvo Agenda 3.5 Devo"); }
    static QString notAvailableText() { return featureNotAvailableText(); }

    TForm1_plus(data::Connection& connection, CurrentUser& user, QWidget* parent = nullptr);
    ~TForm1_plus() override;

    // AgendaShell
    data::Connection& connection() override { return m_connection; }
    const CurrentUser& user() const override { return m_user; }
    // The desk's own windows (login, users, network) change the user.
    CurrentUser& currentUser() { return m_user; }
    QWidget* window() override { return this; }
    void image_painel(QLabel* picture) override;
    void fechar_paineis() override;
    void AbrirHelp() override;
    void ExecFile(const QString& target) override;
    void refreshUserDisplay() override;
    bool alarmRinging() const override;
    QString panelPictureName() const override { return m_panelPicture; }
    FeatureServices& services() override { return m_services; }
    QRect panelArea() const override;
    QWidget* openPanel() const override { return m_openPanel; }
    void showPanel(QWidget* panel) override;
    QLabel* dateLabel() const override { return m_date; }
    void startPendingBlink(QLabel* label) override;
    void showDesk() override;
    void hideToTray() override;
    bool inTrayMode() const override { return m_hiddenToTray; }
    void encerrarPrograma() override;
    void runEntry(const QString& name) override;
    LoginAlerts* loginAlerts() override { return m_loginAlerts; }
    void setAlertInProgress(bool on) override { m_user.alertInProgress = on; }
    void showDeskForAlert() override;
    void setBillsDueInterval(int seconds) override { m_user.financialAlertInterval = seconds; }
    void setPersistenceMinutes(int minutes) override { m_user.setPersistenceMinutes(minutes); }
    void setPanel(const QString& iconName, QWidget* panel) override;
    void setIconAction(const QString& iconName, std::function<void()> open) override;
    void setMenuAction(const QString& entryName, std::function<void()> run) override;
    TimerSteps& timerSteps() override { return m_hooks; }
    void setAlarmRingingCheck(std::function<bool()> check) override { m_alarmRinging = std::move(check); }
    void addUserObserver(UserObserver observer) override { m_userObservers.push_back(std::move(observer)); }
    void addShownHook(std::function<void(bool firstShow)> hook) override { m_showHooks.push_back(std::move(hook)); }
    void addPanelHiddenHook(std::function<void(QWidget*)> hook) override
    {
        m_panelHiddenHooks.push_back(std::move(hook));
    }
    void addUserChangeGuard(std::function<bool()> allowed) override
    {
        m_userChangeGuards.push_back(std::move(allowed));
    }
    void addUserDeletedHook(users::UserRowsDeleter hook) override { m_userDeletedHooks.push_back(std::move(hook)); }
    const std::vector<users::UserRowsDeleter>& userDeletedHooks() const override { return m_userDeletedHooks; }

    // The login window, once both exist.
    void setLoginAlerts(LoginAlerts* alerts) { m_loginAlerts = alerts; }
    // The login window accepted a password and showed the desk.
    void loginAccepted() { notifyUser(UserEvent::LoginAccepted); }
    // The change-user panel accepted another user.
    void userChangeAccepted() { notifyUser(UserEvent::ChangeAccepted); }

    void AtivaIconeFechar(int top, int left);
    void OcultarItemAtivo();

    // Icons and menus, as the user would use them.
    void clickIcon(const QString& iconName);
    QAction* menuEntry(const QString& entryName) const;
    // First run: the user window for the first user, installed by the users feature.
    void setFirstUserHook(std::function<void()> hook) { m_firstUserHook = std::move(hook); }
    void runEntryForFirstUser();
    QMenu* optionsMenu() const { return m_options; }
    QMenu* trayMenu() const { return m_trayMenu; }
    QMenu* backgroundMenu() const { return m_background; }
    FeatureIcon* icon(const QString& iconName) const;
    QPoint iconPosition(const QString& iconName) const;

    // Appearance.
    void applyStoredAppearance();
    void loadIconSet(int set);
    void chooseCover(int index);
    void choosePanelPicture(const QString& name);
    void chooseBackgroundStretch(bool stretch);
    void chooseBackgroundPicture(const QString& path);
    bool roundedCorners() const { return m_rounded; }
    int iconSet() const { return m_iconSet; }

    // Timers.
    void Timer1Timer();
    void Timer2Timer();
    void Chama_sistema();

    // Tray and lifetime.
    void encerrarAgenda();
    // The user changed or its settings did (or `force`): the desk's caption and
    // name, then the user observers with UserEvent::Changed.
    void perUserRefresh(bool force = false);
    // Tells every user observer, in the order added.
    void notifyUser(UserEvent event);
    // Asks the features' guards (the alarm refuses while it is set); each refusal explains itself.
    bool userChangeAllowed();
    // Connected to the shared database after a fall-back start: the network
    // entries hide, the timer runs, and every feature rereads its data for the
    // user who logs in next.
    void leaveNetworkFallback();
    // The calculator button.
    void ativarCalculadora();
    void showAbout();

    QLabel* clockLabel() const { return m_clock; }
    QLabel* userLabel() const { return m_userName; }
    void setStartDate(const QDate& d) { m_startDate = d; }
    QDate startDate() const { return m_startDate; }

signals:
    // The notification-area icon or its menu asks to bring the agenda back.
    void restoreRequested();
    // "Trocar de Usuário" from the desk or the tray menu.
    void changeUserRequested(bool fromTray);
    // The caption changed (network use): the single-copy socket follows it.
    void captionChanged(const QString& caption);
    // The window was shown (after the per-user refresh).
    void shown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onShown();
    void buildDesk();
    void buildIcons();
    void buildOptionsMenu();
    void buildTrayMenu();
    void buildBackgroundMenu();
    void restoreIconPositions();
    void iconClicked(const QString& iconName);
    void updateShape();
    void refreshHighlights();
    void drawBackground();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& text);

    data::Connection& m_connection;
    CurrentUser& m_user;
    TimerSteps m_hooks;
    FeatureServices m_services;
    LoginAlerts* m_loginAlerts = nullptr;
    std::function<bool()> m_alarmRinging;
    std::vector<std::function<void(QWidget*)>> m_panelHiddenHooks;
    std::vector<UserObserver> m_userObservers;
    std::vector<std::function<bool()>> m_userChangeGuards;
    std::vector<users::UserRowsDeleter> m_userDeletedHooks;
    std::function<void()> m_firstUserHook;
    std::vector<std::function<void(bool)>> m_showHooks;

    QLabel* m_backgroundLabel = nullptr;
    QLabel* m_cover = nullptr;
    QLabel* m_userCaption = nullptr;
    QLabel* m_userName = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_pendingLabel = nullptr;
    QPushButton* m_closePanel = nullptr;
    QMenu* m_options = nullptr;
    QMenu* m_trayMenu = nullptr;
    QMenu* m_background = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;

    QHash<QString, FeatureIcon*> m_icons;
    QHash<QString, QWidget*> m_panels;
    QHash<QString, std::function<void()>> m_iconActions;
    QHash<QString, QAction*> m_entries;
    QHash<QString, std::function<void()>> m_entryActions;
    QPointer<QWidget> m_openPanel;

    QPixmap m_backgroundPicture;
    bool m_stretch = true;
    bool m_rounded = true;
    int m_iconSet = 0;
    QString m_panelPicture = QStringLiteral("telaform2");

    // Icon drag: hold countdown in Timer2 ticks, press point on the screen, the icon's
    // place at the press, moved flag. Screen points keep the distance right while the icon moves.
    FeatureIcon* m_dragIcon = nullptr;
    int m_dragHold = 0;
    QPoint m_pressGlobal;
    QPoint m_iconStart;
    bool m_dragMoved = false;
    int m_pendingBlinks = 0;
    // Dragging the window by its surface.
    std::optional<QPoint> m_windowDrag;
    // Where the desk was when it was last hidden.
    std::optional<QPoint> m_placeWhenHidden;

    QDate m_startDate;
    int m_lastRefreshedUser = -1;
    bool m_hiddenToTray = false;
    bool m_firstShow = true;
    // "Encerrar Agenda..." answered: closing the window now ends the program.
    bool m_ending = false;
};

} // namespace agenda
