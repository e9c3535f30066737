#pragma once

#include "agenda/core/CurrentUser.h"
#include "agenda/core/TentativasLogin.h"
#include "agenda/core/shell/LoginAlerts.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QTimer;
class QWidget;

namespace data {
class Connection;
class DataSet;
} // namespace data

namespace agenda {

class TForm1_plus;

// The login window: asks the current user's password when the agenda is
// opened, and lets the user change to another registered user. The reminder
// engine also uses it to lock the agenda during an alert.
class TForm_login : public QDialog, public LoginAlerts
{
    Q_OBJECT
public:
    static QString fullCaption() { return QStringLiteral("Senha de Acesso"); }

    TForm_login(data::Connection& connection, CurrentUser& user, QWidget* parent = nullptr);
    ~TForm_login() override;

    void setMainWindow(TForm1_plus* main) { m_main = main; }
    data::DataSet& usersTable() { return *m_users; }

    // Start-up: position on the remembered user; false when the table is empty.
    bool positionOnUser(int code);
    // The compact start form: only the small picture, 200 × 76.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    void setLoggedIn(bool v) { m_loggedIn = v; }
    bool loggedIn() const { return m_loggedIn; }
    // LoginAlerts
    QWidget* loginWindow() override { return this; }
    void setMessage(const QString& text) override;
    void setHeading(const QString& text) override;
    // Shows the password panel for the current user.
    void showForPassword(const QString& message) override;
    void showForPassword() { showForPassword(QStringLiteral("ABRINDO TARVO AGENDA DIÁRIA")); }
    void showLockedAlert(const QString& type, const QString& message, bool neutralFocus,
        std::function<void(int minutes)> postpone) override;
    void showBillsDue(const QStringList& remindChoices, std::function<void()> goToFinance,
        std::function<void(const QString& choice)> closed) override;
    bool billsDueShown() const override;
    void showPersistenceNotice(std::function<void()> proceed) override;
    bool isUp() const override { return isVisible(); }
    // The postpone button of the locked alert.
    void Img_adiarClick();
    // Enter in the password entry.
    void checkPassword();
    // Brings the agenda back from the notification area.
    void bringBack();
    // Change of user: from the desk, the tray, or the password panel.
    void beginChangeUser(bool fromPasswordPanel);
    void acceptChange();
    void cancelChange();

    int failedAttempts() const { return m_attempts; }
    bool mainWindowShownThisRun() const { return m_mainShownOnce; }
    void noteMainWindowShown() { m_mainShownOnce = true; }

    static QString invalidPasswordText() { return QStringLiteral("Senha Inválida"); }
    static QString invalidUserPasswordText() { return QStringLiteral("Senha inválida para esse usuário."); }

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void applyFullSize();
    void centre();
    void loadPicture();
    void showMain();
    void buildAlertPanels();
    void alertTick();
    void endAlerts();
    void postponeChosen(int index);
    // The wait that wrong passwords left for this user: shown, and true, when a password may not be checked yet.
    bool mustWait(int code, QLineEdit* entry);
    // A wrong password of this user: the refusal, with the wait before the next attempt when there is one.
    void refuse(int code, const QString& text, QLineEdit* entry);

    data::Connection& m_connection;
    CurrentUser& m_user;
    std::unique_ptr<data::DataSet> m_users;
    users::TentativasLogin m_tentativas;
    QPointer<TForm1_plus> m_main;

    QLabel* m_background = nullptr;
    QLabel* m_startPicture = nullptr;
    QWidget* m_panel1 = nullptr;
    QWidget* m_panel2 = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_userLabel = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_userList = nullptr;
    QLineEdit* m_changePassword = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    // The reminders' alerts.
    QLabel* m_typeLabel = nullptr;
    QWidget* m_postponePanel = nullptr;
    QComboBox* m_postponeList = nullptr;
    QPushButton* m_postponeButton = nullptr;
    QWidget* m_billsPanel = nullptr;
    QLabel* m_billsText = nullptr;
    QComboBox* m_remindList = nullptr;
    QWidget* m_persistencePanel = nullptr;
    QLabel* m_neutralFocus = nullptr;
    QTimer* m_alertTimer = nullptr;
    int m_alertTicks = 0;
    bool m_lockedAlert = false;
    std::function<void(int)> m_postpone;
    std::function<void()> m_goToFinance;
    std::function<void(const QString&)> m_billsClosed;
    std::function<void()> m_persistenceProceed;

    bool m_compact = false;
    bool m_loggedIn = false;
    bool m_mainShownOnce = false;
    int m_attempts = 0;
    QPoint m_dragOffset;
};

} // namespace agenda
