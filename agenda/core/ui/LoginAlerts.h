#pragma once

#include <QString>

class QWidget;

namespace agenda {

// What the reminder engine uses of the login window to lock the agenda
// during an alert (heading, message, the password panel).
class LoginAlerts
{
public:
    virtual ~LoginAlerts() = default;

    virtual QWidget* loginWindow() = 0;
    virtual void setHeading(const QString& text) = 0;
    virtual void setMessage(const QString& text) = 0;
    // Shows the password panel for the current user.
    virtual void showForPassword(const QString& message) = 0;
};

} // namespace agenda
