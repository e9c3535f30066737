#include "AgendaApp.h"

#include "CoreFeatures.h"
#include "TForm1_plus.h"
#include "TForm_login.h"
#include "agenda/core/SingleInstance.h"
#include "agenda/core/Startup.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "platform/widgets/BoxMessageService.h"
#include "platform/widgets/SystemFileDialogs.h"

#include <QApplication>

#include <memory>

namespace agenda {

namespace {

const QString kCaption = QStringLiteral("Tarvo Agenda 3.5 Devo");

bool todayHasOpenAppointments(data::Connection& connection, int userCode)
{
    const QVariant n = connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO WHERE DATAMAR=:HOJE AND COD_USU=:USU "
                       "AND CUMPRIDO<>'PEND' AND CUMPRIDO<>'S'"),
        {{QStringLiteral("HOJE"), platform::clock().today()}, {QStringLiteral("USU"), userCode}});
    return n.toInt() > 0;
}

} // namespace

int runAgenda(QApplication& app, const FeatureInstaller& installFeatures)
{
    platform::FileSettingsStore settings;
    platform::BoxMessageService messages;
    platform::SystemClock clock;
    platform::SystemSoundPlayer sound;
    platform::SystemShell shell;
    platform::SystemFileDialogs dialogs;
    platform::setServices({&settings, &messages, &clock, &sound, &shell, &dialogs});

    // 1. One copy per user, unless the user insists.
    if (SingleInstance::isRunning(kCaption)) {
        const bool another = messages.askYesNo(
            QStringLiteral("A Tarvo Agenda já está aberta, veja seu ícone logo abaixo, próximo ao Relógio do Windows, "
                           "na barra de tarefas. Click no ícone dela e pronto.\rMas caso você não esteja vendo, deseja "
                           "assim abrir outra cópia da agenda para uso?"),
            kCaption, platform::MsgIcon::Information);
        if (!another)
            return 0;
    }
    app.setApplicationName(QStringLiteral("TarvoAgendaPlus3_5"));
    app.setApplicationDisplayName(kCaption);
    app.setQuitOnLastWindowClosed(false);

    // 4. The settings key.
    const startup::StartSettings start = startup::readStartSettings(settings);
    if (!start.error.isEmpty())
        messages.show(start.error);

    // 5. The database file.
    const startup::DatabaseChoice choice = startup::chooseDatabase(start.databaseFolder, platform::programFolder());
    if (!choice.message.isEmpty())
        messages.show(choice.message);
    if (choice.fatal)
        return 1;

    // 6. The connection shared by every window.
    std::unique_ptr<data::Connection> connection;
    try {
        data::Connection::Options options;
        options.password = settings.readString(QStringLiteral("SenhaBD"), options.password);
        connection = std::make_unique<data::Connection>(choice.filePath, options);
    } catch (const std::exception& e) {
        messages.error(startup::startFailureText(QString::fromUtf8(e.what())));
        return 1;
    }

    CurrentUser user;
    user.databaseFolder = choice.folder;
    user.networkFallback = choice.networkFallback;

    try {
        TForm_login login(*connection, user);

        // 7-9. The start user and the first form of the login window.
        const bool hasUsers = login.positionOnUser(start.rememberedUser);
        bool full = false;
        if (!hasUsers) {
            user.code = 1;
            login.setLoggedIn(true);
        } else {
            if (!users::loadIntoState(login.usersTable(), user))
                messages.show(users::permRecMissingText(), QStringLiteral("Tarvo Agenda"), platform::MsgIcon::Information);
            login.setMessage(QStringLiteral("HOJE, VOCÊ TEM COMPROMISSOS"));
            full = todayHasOpenAppointments(*connection, user.code)
                && login.usersTable().asBoolean(QStringLiteral("MOSTRAR_INI"));
        }

        // 10. The main window and the features.
        TForm1_plus main(*connection, user);
        login.setMainWindow(&main);
        applyVersionMarker(*connection);
        installCoreFeatures(main, login);
        if (installFeatures)
            installFeatures(main, login);

        SingleInstance instance;
        instance.listen(main.windowTitle());
        QObject::connect(&main, &TForm1_plus::captionChanged, &instance, [&instance](const QString& caption) {
            instance.listen(caption);
        });
        QObject::connect(&instance, &SingleInstance::contacted, &login, &TForm_login::bringBack);
        QObject::connect(&main, &TForm1_plus::restoreRequested, &login, &TForm_login::bringBack);
        QObject::connect(&main, &TForm1_plus::changeUserRequested, &login, [&login, &user](bool fromTray) {
            if (!fromTray)
                user.inTray = false;
            login.beginChangeUser(false);
        });

        if (hasUsers) {
            if (full) {
                login.showForPassword(QStringLiteral("HOJE, VOCÊ TEM COMPROMISSOS"));
                user.loginWindowUp = QStringLiteral("S");
            } else {
                login.setCompact(true);
                login.show();
            }
        }

        // Unless nobody is registered, the desk waits in the notification area.
        if (!(login.loggedIn() && !user.networkFallback)) {
            main.hideToTray();
            if (login.isCompact()) {
                login.setCompact(false);
                login.close();
            }
        } else {
            // 14. First run: the user window, with the desk behind it.
            main.show();
            login.noteMainWindowShown();
            main.runEntryForFirstUser();
        }
        return app.exec();
    } catch (const std::exception& e) {
        messages.error(startup::startFailureText(QString::fromUtf8(e.what())));
        return 1;
    }
}

} // namespace agenda
