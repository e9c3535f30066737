#pragma once

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/shell/LoginAlerts.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace testkit {

// The desk as a feature sees it, without the desk: every registration is kept
// so a test can click an icon, run a menu entry, fire the notifications and
// tick the timer steps, and every desk call is counted.
class ShellStub : public agenda::AgendaShell
{
public:
    explicit ShellStub(data::Connection& connection);
    ~ShellStub() override;

    // AgendaShell
    data::Connection& connection() override { return m_connection; }
    const agenda::CurrentUser& user() const override { return current; }
    QWidget* window() override { return main.get(); }
    void image_painel(QLabel*) override { ++pictures; }
    QString panelPictureName() const override { return QStringLiteral("telaform2"); }
    void AbrirHelp() override { ++helps; }
    void ExecFile(const QString& target) override;
    void refreshUserDisplay() override { ++refreshes; }
    bool alarmRinging() const override { return m_alarm && m_alarm(); }
    agenda::FeatureServices& services() override { return m_services; }
    QRect panelArea() const override { return QRect(200, 60, 600, 500); }
    QWidget* openPanel() const override { return m_open; }
    void showPanel(QWidget* panel) override;
    void fechar_paineis() override;
    QLabel* dateLabel() const override { return nullptr; }
    void startPendingBlink(QLabel*) override { ++blinks; }
    void showDesk() override;
    void hideToTray() override { trayMode = true; }
    bool inTrayMode() const override { return trayMode; }
    void encerrarPrograma() override { ++endings; }
    void runEntry(const QString& entryName) override;
    agenda::LoginAlerts* loginAlerts() override { return m_loginAlerts; }
    void setAlertInProgress(bool on) override { current.alertInProgress = on; }
    void showDeskForAlert() override { showDesk(); }
    void setBillsDueInterval(int seconds) override { current.financialAlertInterval = seconds; }
    void setPersistenceMinutes(int minutes) override { current.setPersistenceMinutes(minutes); }
    void setPanel(const QString& iconName, QWidget* panel) override { panels.insert(iconName, panel); }
    void setIconAction(const QString& iconName, std::function<void()> open) override;
    void setMenuAction(const QString& entryName, std::function<void()> run) override;
    agenda::TimerSteps& timerSteps() override { return steps; }
    void setAlarmRingingCheck(std::function<bool()> check) override { m_alarm = std::move(check); }
    void addUserObserver(agenda::UserObserver observer) override { m_userObservers.push_back(std::move(observer)); }
    void addShownHook(std::function<void(bool)> hook) override { m_shown.push_back(std::move(hook)); }
    void addPanelHiddenHook(std::function<void(QWidget*)> hook) override { m_hidden.push_back(std::move(hook)); }
    void addUserChangeGuard(std::function<bool()> allowed) override { m_guards.push_back(std::move(allowed)); }
    void addUserDeletedHook(agenda::users::UserRowsDeleter hook) override { m_deleted.push_back(std::move(hook)); }
    const std::vector<agenda::users::UserRowsDeleter>& userDeletedHooks() const override { return m_deleted; }

    // What a test does in the user's place.
    // Runs the icon's action; false when no feature registered it.
    bool clickIcon(const QString& iconName);
    bool hasMenuEntry(const QString& entryName) const { return m_entries.contains(entryName); }
    // The desk's notifications, as the desk would send them (the user observers get `current`).
    void fireUser(agenda::UserEvent event);
    void fireUserChanged() { fireUser(agenda::UserEvent::Changed); }
    void fireShown(bool firstShow);
    void fireLoginAccepted() { fireUser(agenda::UserEvent::LoginAccepted); }
    void fireUserChangeAccepted() { fireUser(agenda::UserEvent::ChangeAccepted); }
    // The desk's question before a user change: true when every guard allows it.
    bool requestUserChange();
    // One tick of the one-second timer: the steps in their order.
    void tick();
    void setLoginAlerts(agenda::LoginAlerts* alerts) { m_loginAlerts = alerts; }

    agenda::CurrentUser current;
    // Parent of the feature windows and panels; shown by showDesk().
    std::unique_ptr<QWidget> main;
    agenda::TimerSteps steps;
    QHash<QString, QWidget*> panels;
    QStringList opened; // ExecFile targets
    int pictures = 0;
    int helps = 0;
    int refreshes = 0;
    int blinks = 0;
    int deskShows = 0;
    int endings = 0; // encerrarPrograma() calls
    bool trayMode = false;

private:
    data::Connection& m_connection;
    agenda::FeatureServices m_services;
    agenda::LoginAlerts* m_loginAlerts = nullptr;
    QPointer<QWidget> m_open;
    std::function<bool()> m_alarm;
    QHash<QString, std::function<void()>> m_icons;
    QHash<QString, std::function<void()>> m_entries;
    std::vector<agenda::UserObserver> m_userObservers;
    std::vector<std::function<void(bool)>> m_shown;
    std::vector<std::function<void(QWidget*)>> m_hidden;
    std::vector<std::function<bool()>> m_guards;
    std::vector<agenda::users::UserRowsDeleter> m_deleted;
};

} // namespace testkit
