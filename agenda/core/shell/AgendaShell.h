#pragma once

#include "agenda/core/CurrentUser.h"
#include "agenda/core/Users.h"
#include "agenda/core/shell/FeatureServices.h"
#include "agenda/core/shell/TimerSteps.h"

#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace data {
class Connection;
}

namespace agenda {

class LoginAlerts;

// Why the user notification runs (AgendaShell::addUserObserver), in the order
// a login or a change of user sends them.
enum class UserEvent {
    // The current user changed, or its settings did: reread the user's data.
    // Sent before the desk shows the new user.
    Changed,
    // A password was accepted in the login window and the desk shown.
    LoginAccepted,
    // Another user was accepted in the change-user panel and the desk shown
    // for them (after LoginAccepted).
    ChangeAccepted,
};

// Told the current user and why, once per event.
using UserObserver = std::function<void(const CurrentUser& user, UserEvent event)>;

// The feature contract: everything a feature may use of the desk. Feature code
// (windows, panels and the one install function of each feature folder)
// depends on this interface only, never on the main window or the login
// window, so every feature is tested with the stand-in of the test kit.
//
// A feature folder installs itself with one function:
//
//     void installCaixa(AgendaShell& desk);
//
// registering its panels, icons, menu entries, timer steps and services there
// and nowhere else. See docs/ARCHITECTURE.md for a whole example.
class AgendaShell
{
public:
    virtual ~AgendaShell() = default;

    // ---- What every window uses

    virtual data::Connection& connection() = 0;
    // The logged-in user, to read: features learn of a change through
    // addUserObserver and write nothing in it (the run flags the reminders
    // set have the named methods below).
    virtual const CurrentUser& user() const = 0;
    // The main window, as parent of modal windows.
    virtual QWidget* window() = 0;
    // Loads the panel picture ("Telaformulario" + ".jpg" of the program folder) into the label,
    // stretched over its parent. Leaves the label as it was when the file is missing.
    virtual void image_painel(QLabel* picture) = 0;
    // The panel picture name ("telaform2" ...), from the appearance settings.
    virtual QString panelPictureName() const = 0;
    // Opens the help manual; F1 in feature windows calls it.
    virtual void AbrirHelp() = 0;
    // Opens a file or address with its associated program, showing the shell's failure.
    virtual void ExecFile(const QString& target) = 0;
    // The user's name or permissions changed: refresh what the desk shows.
    virtual void refreshUserDisplay() = 0;
    // True while the alarm clock rings: features refuse with "Desligue o Despertador".
    virtual bool alarmRinging() const = 0;
    // Services that features offer each other (see FeatureServices.h).
    virtual FeatureServices& services() = 0;

    // ---- Panels: one feature panel at a time, right of the cover

    virtual QRect panelArea() const = 0;
    virtual QWidget* openPanel() const = 0;
    virtual void showPanel(QWidget* panel) = 0;
    // Hides the open feature panel, if any.
    virtual void fechar_paineis() = 0;
    // The desk's date label (features place notices beside it).
    virtual QLabel* dateLabel() const = 0;
    // Blinks a notice label on the half-second timer until it is hidden.
    virtual void startPendingBlink(QLabel* label) = 0;

    // ---- Desk state

    // Brings the desk into use (after a password or an alert).
    virtual void showDesk() = 0;
    virtual void hideToTray() = 0;
    virtual bool inTrayMode() const = 0;
    // Ends the program now, without asking: for paths that have told the user
    // the agenda closes (after an import). Every window closes, none refuses.
    virtual void encerrarPrograma() = 0;
    // Runs a menu entry as if chosen; entries of features not installed say so.
    virtual void runEntry(const QString& entryName) = 0;
    // The login window's alert uses (the reminder engine's locked alert).
    virtual LoginAlerts* loginAlerts() = 0;

    // ---- What the reminders set of the desk's run

    // An alert is showing (in the editor, or locked in the login window): a
    // showing of the desk meanwhile leaves the appointment panel as it is.
    virtual void setAlertInProgress(bool on) = 0;
    // Brings the desk into use for an alert, as an accepted password does
    // (a desk hidden to the tray or the task bar shows without asking).
    virtual void showDeskForAlert() = 0;
    // The bills-due alert comes back at this interval ("Reavise-me"); hiding
    // the desk to the tray brings back the half hour.
    virtual void setBillsDueInterval(int seconds) = 0;
    // The user saved another persistence time (TEMPO_PERS, minutes; 0: off).
    virtual void setPersistenceMinutes(int minutes) = 0;

    // ---- Registration (while installing)

    // The panel opened by a desk icon ("img_compromissos" ...).
    virtual void setPanel(const QString& iconName, QWidget* panel) = 0;
    // What a click on a desk icon does.
    virtual void setIconAction(const QString& iconName, std::function<void()> open) = 0;
    // What an options-menu entry does ("mnuCaixa" ...).
    virtual void setMenuAction(const QString& entryName, std::function<void()> run) = 0;
    virtual TimerSteps& timerSteps() = 0;
    // The alarm feature answers alarmRinging().
    virtual void setAlarmRingingCheck(std::function<bool()> check) = 0;

    // ---- Notifications (each observer or hook runs once per event, in the order added)

    // The one way a feature learns about the user: the current user changed
    // or its settings did, a password was accepted, another user was accepted
    // (UserEvent). The observer is given the user as the desk now has it.
    virtual void addUserObserver(UserObserver observer) = 0;
    // The desk was shown (firstShow: the first time in this run).
    virtual void addShownHook(std::function<void(bool firstShow)> hook) = 0;
    // The open panel was hidden through the desk's close button.
    virtual void addPanelHiddenHook(std::function<void(QWidget* panel)> hook) = 0;
    // Asked before the desk starts a user change; a guard that returns false
    // has told the user why and the change does not start.
    virtual void addUserChangeGuard(std::function<bool()> allowed) = 0;
    // A user is being deleted: the hook deletes that user's rows of the
    // feature's tables through their owner, on the connection it is given and
    // inside the deletion's one transaction (users::deleteUser). The desk
    // knows no feature's tables; the users window hands userDeletedHooks() over.
    virtual void addUserDeletedHook(users::UserRowsDeleter hook) = 0;
    virtual const std::vector<users::UserRowsDeleter>& userDeletedHooks() const = 0;
};

// The message for an entry whose feature is not installed.
QString featureNotAvailableText();

} // namespace agenda
