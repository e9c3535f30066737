#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace agenda {

// What the reminder engine uses of the login window to lock the agenda
// during an alert (heading, message, the password panel), to raise the
// bills-due alert and the persistence notice while the desk is hidden. The
// window shows them without a nested event loop, so the desk's timer keeps
// running while they wait for the user.
class LoginAlerts
{
public:
    virtual ~LoginAlerts() = default;

    virtual QWidget* loginWindow() = 0;
    virtual void setHeading(const QString& text) = 0;
    virtual void setMessage(const QString& text) = 0;
    // Shows the password panel for the current user.
    virtual void showForPassword(const QString& message) = 0;

    // The locked alert: heading "BLOQUEADO", "TIPO:" with the type, the
    // postponement list, the blinking message, the change-user button hidden.
    // `postpone` runs with the minutes chosen when the user postpones (the
    // postpone button, or the close button with minutes chosen). With
    // `neutralFocus` the focus stays off the password entry (pinned notes are
    // on the screen and the user may be typing into one of them).
    virtual void showLockedAlert(
        const QString& type, const QString& message, bool neutralFocus, std::function<void(int minutes)> postpone)
        = 0;
    // The bills-due panel ("ALERTA FINANCEIRO") with its "Reavise-me" choices.
    // `goToFinance` is its button; `closed` receives the choice when the window closes.
    virtual void showBillsDue(const QStringList& remindChoices, std::function<void()> goToFinance,
        std::function<void(const QString& choice)> closed)
        = 0;
    virtual bool billsDueShown() const = 0;
    // The persistence notice ("AVISO IMPORTANTE") for a hidden agenda; its
    // button runs `proceed` (the password panel, or the desk when no password is asked).
    virtual void showPersistenceNotice(std::function<void()> proceed) = 0;
    // The login window is on the screen.
    virtual bool isUp() const = 0;
};

} // namespace agenda
