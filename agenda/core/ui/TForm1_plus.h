#pragma once

#include "AgendaShell.h"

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
    static QString notAvailableText()
    {
        return QStringLiteral("Este recurso ainda não está disponível nesta versão da agenda.");
    }

    // The steps of the one-second timer, in their fixed order, filled by the features.
    struct TimerHooks
    {
        std::function<bool()> birthdaysToAnnounce;
        std::function<void()> birthdayBlink;
        std::function<void()> emailNotice;
        std::function<void()> persistence;
        std::function<void()> alarm;
        std::function<void()> billsDue;
        std::function<void()> minuteCheck;
    };

    TForm1_plus(data::Connection& connection, CurrentUser& user, QWidget* parent = nullptr);
    ~TForm1_plus() override;

    // AgendaShell
    data::Connection& connection() override { return m_connection; }
    CurrentUser& user() override { return m_user; }
    QWidget* window() override { return this; }
    void image_painel(QLabel* picture) override;
    void fechar_paineis() override;
    void AbrirHelp() override;
    void ExecFile(const QString& target) override;
    void refreshUserDisplay() override;
    bool alarmRinging() const override;
    QString panelPictureName() const override { return m_panelPicture; }

    // Feature registration.
    void setPanel(const QString& iconName, QWidget* panel);
    void setIconAction(const QString& iconName, std::function<void()> open);
    void setMenuAction(const QString& entryName, std::function<void()> run);
    void setAlarmRingingCheck(std::function<bool()> check) { m_alarmRinging = std::move(check); }
    TimerHooks& timerHooks() { return m_hooks; }
    // Where panels live: the area right of the cover.
    QRect panelArea() const;

    // Panels.
    QWidget* openPanel() const { return m_openPanel; }
    void showPanel(QWidget* panel);
    void AtivaIconeFechar(int top, int left);
    void OcultarItemAtivo();
    // Runs when the open panel is hidden through the close button (birthdays, alarm).
    void setPanelHiddenHook(std::function<void(QWidget*)> hook) { m_panelHiddenHook = std::move(hook); }
    // Features' parts of the per-user refresh and of each showing of the window.
    void addUserRefreshHook(std::function<void()> hook) { m_userRefreshHooks.push_back(std::move(hook)); }
    void addShowHook(std::function<void(bool firstShow)> hook) { m_showHooks.push_back(std::move(hook)); }

    // Icons and menus, as the user would use them.
    void clickIcon(const QString& iconName);
    QAction* menuEntry(const QString& entryName) const;
    // Runs a menu entry as if chosen; entries of features not installed say so.
    void runEntry(const QString& name);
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
    void startPendingBlink(QLabel* label);
    void Chama_sistema();

    // Tray and lifetime.
    void hideToTray();
    // Brings the desk into use (after a password or from the notification area).
    void showDesk();
    void encerrarAgenda();
    bool inTrayMode() const { return m_hiddenToTray; }
    void perUserRefresh(bool force = false);
    // The calculator button.
    void ativarCalculadora();
    void showAbout();

    QLabel* dateLabel() const { return m_date; }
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
    void drawBackground();
    QAction* addEntry(QMenu* menu, const QString& name, const QString& text);

    data::Connection& m_connection;
    CurrentUser& m_user;
    TimerHooks m_hooks;
    std::function<bool()> m_alarmRinging;
    std::function<void(QWidget*)> m_panelHiddenHook;
    std::vector<std::function<void()>> m_userRefreshHooks;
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

    // Icon drag: hold countdown in Timer2 ticks, press point, moved flag.
    FeatureIcon* m_dragIcon = nullptr;
    int m_dragHold = 0;
    QPoint m_pressPoint;
    bool m_dragMoved = false;
    int m_pendingBlinks = 0;
    // Dragging the window by its surface.
    std::optional<QPoint> m_windowDrag;

    QDate m_startDate;
    int m_lastRefreshedUser = -1;
    bool m_hiddenToTray = false;
    bool m_firstShow = true;
};

} // namespace agenda
