#include "AgendaApp.h"
#include "agenda/core/Settings.h"

#include "CoreFeatures.h"
#include "TForm1_plus.h"
#include "TForm_login.h"
#include "agenda/core/SingleInstance.h"
#include "agenda/core/Startup.h"
#include "agenda/core/Users.h"
#include "agenda/core/VerificacaoBanco.h"
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/ui/kit/Empilhamento.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "platform/widgets/BoxMessageService.h"
#include "platform/widgets/DateBoxes.h"
#include "platform/widgets/SystemFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>

namespace agenda {

namespace {

const QString kCaption = QStringLiteral("Tarvo Agenda 3.5 Devo");

} // namespace

AgendaSession::AgendaSession() = default;

AgendaSession::~AgendaSession()
{
    verificacao.reset();
    // The windows hold data sets of the connection: they go first.
    main.reset();
    login.reset();
}

namespace {

// The offer, after damage was found, to restore a backup: the archive
// chosen, or empty when the user declined.
QString chooseBackup(const QString& filePath)
{
    if (!platform::messages().askYesNo(startup::restoreOfferText(), kCaption, platform::MsgIcon::Question))
        return {};
    return platform::fileDialogs().openFile(QStringLiteral("Restaurar (Via Backup)"),
        QFileInfo(filePath).absolutePath(),
        QStringLiteral("Cópia de segurança (%1);;Arquivos zip (*.zip)").arg(backup::nomeArquivoBackup()));
}

QString damagedKeptText()
{
    return QStringLiteral("\r\rO banco de dados danificado foi guardado como %1.").arg(backup::nomeBancoAntigo());
}

// A damaged database found at start: the restore window cannot be reached
// without a database, so a backup can be restored over it right here. True
// when one was put in place.
bool offerRestore(const QString& filePath, data::Connection::Options options)
{
    auto& messages = platform::messages();
    const QString archive = chooseBackup(filePath);
    if (archive.isEmpty())
        return false;
    // The copy being restored is checked whole whatever day it is.
    options.checkIntegrity = true;
    const backup::Restauracao r = backup::restaurarFechado(filePath, archive, options);
    if (!r.ok()) {
        messages.error(backup::textoFalha(
            r, QStringLiteral("\r\rNada foi alterado: o banco de dados danificado continua como estava.")));
        return false;
    }
    messages.show(backup::textoSucesso(r) + damagedKeptText());
    return true;
}

// The background check of a large file found damage: the same refusal and
// offer as at start; the agenda goes on only on a restored database.
void damageFoundLater(AgendaSession& s, const QString& refusal)
{
    auto& messages = platform::messages();
    messages.error(startup::startFailureText(refusal));
    const QString archive = chooseBackup(s.connection->filePath());
    if (!archive.isEmpty()) {
        const backup::Restauracao r = backup::restaurar(*s.connection, archive);
        if (r.ok()) {
            messages.show(backup::textoSucesso(r) + damagedKeptText());
            // The restored file may hold other users: every panel rereads.
            s.main->fechar_paineis();
            s.main->runEntry(QStringLiteral("mnuTrocarUsuario"));
            return;
        }
        messages.error(backup::textoFalha(r, QString()));
    }
    QCoreApplication::exit(1);
}

} // namespace

std::unique_ptr<AgendaSession> startAgenda(const FeatureInstaller& installFeatures, int& exitCode)
{
    auto& messages = platform::messages();
    exitCode = 0;

    // One copy per user, unless the user insists.
    if (SingleInstance::isRunning(kCaption)) {
        const bool another
            = messages.askYesNo(SingleInstance::secondCopyQuestion(QSystemTrayIcon::isSystemTrayAvailable()), kCaption,
                platform::MsgIcon::Information);
        if (!another) {
            SingleInstance::bringForward(kCaption);
            return nullptr;
        }
    }

    // The settings key.
    const startup::StartSettings start = startup::readStartSettings(platform::settings());
    if (!start.error.isEmpty())
        messages.show(start.error);

    // The database file: an installed, read-only program folder first gets
    // the user a data folder of his own.
    const startup::DataFolderSetup setup
        = startup::prepareDataFolder(platform::programFolder(), platform::dataFolder());
    if (!setup.error.isEmpty()) {
        messages.error(setup.error);
        exitCode = 1;
        return nullptr;
    }
    if (!setup.message.isEmpty())
        messages.show(setup.message);
    startup::DatabaseChoice choice = startup::chooseDatabase(start.databaseFolder, platform::dataFolder());
    if (!choice.message.isEmpty())
        messages.show(choice.message);
    if (choice.fatal) {
        exitCode = 1;
        return nullptr;
    }

    // What an interrupted restore left beside the database (none is running).
    backup::limparSobras(choice.filePath);

    auto s = std::make_unique<AgendaSession>();
    // The connection shared by every window.
    try {
        data::Connection::Options options;
        try {
            options.password = cfg::kSenhaBanco.read();
        } catch (const platform::SettingsError&) {
            // The settings could not be read: that was said above; the default password serves.
        }
        QString lastCheck;
        try {
            lastCheck = cfg::kBancoVerificado.read();
        } catch (const platform::SettingsError&) {
            // Unreadable settings were said above: the file is checked.
        }
        const QDate today = platform::clock().today();
        if (choice.server) {
            // A database server: down or refusing the password, the agenda falls back to this computer's file.
            const bool aberto = dbStep(
                [&] {
                    s->connection
                        = startup::openServer(choice.filePath, options, platform::settings(), perguntarSenhaServidor);
                },
                [&](const data::DbError& e) {
                    choice = startup::serverFallback(choice.folder, e.text(), platform::dataFolder());
                });
            if (!aberto) {
                messages.show(choice.message);
                if (choice.fatal) {
                    exitCode = 1;
                    return nullptr;
                }
            }
        }
        options.checkIntegrity = !choice.server && startup::integrityCheckDue(lastCheck, choice.filePath, today);
        if (!s->connection) {
            try {
                s->connection = std::make_unique<data::Connection>(choice.filePath, options);
            } catch (const data::DamagedDatabase& e) {
                messages.error(startup::startFailureText(e.text()));
                if (!offerRestore(choice.filePath, options)) {
                    exitCode = 1;
                    return nullptr;
                }
                s->connection = std::make_unique<data::Connection>(choice.filePath, options);
            }
        }
        // A file too large to be read whole now is checked once the agenda is up.
        if (options.checkIntegrity && startup::VerificacaoBanco::emSegundoPlano(QFileInfo(choice.filePath).size())) {
            s->verificacao = std::make_unique<startup::VerificacaoBanco>(choice.filePath);
            AgendaSession* session = s.get();
            const QString checked = choice.filePath;
            QObject::connect(s->verificacao.get(), &startup::VerificacaoBanco::concluida, s->verificacao.get(),
                [session, checked, today](const QString& refusal) {
                    if (!refusal.isEmpty()) {
                        damageFoundLater(*session, refusal);
                        return;
                    }
                    try {
                        cfg::kBancoVerificado.write(startup::integrityCheckMark(checked, today));
                    } catch (const platform::SettingsError&) {
                        // Not remembered: the next start checks again.
                    }
                });
        } else if (options.checkIntegrity) {
            try {
                cfg::kBancoVerificado.write(startup::integrityCheckMark(choice.filePath, today));
            } catch (const platform::SettingsError&) {
                // Not remembered: the next start checks again.
            }
        }
    } catch (const std::exception& e) {
        messages.error(startup::startFailureText(QString::fromUtf8(e.what())));
        exitCode = 1;
        return nullptr;
    }
    s->user.databaseFolder = choice.folder;
    s->user.networkFallback = choice.networkFallback;

    try {
        s->login = std::make_unique<TForm_login>(*s->connection, s->user);
        TForm_login& login = *s->login;

        // 7-9. The start user and the first form of the login window.
        const bool hasUsers = login.positionOnUser(start.rememberedUser);
        bool full = false;
        if (!hasUsers) {
            s->user.code = 1;
            login.setLoggedIn(true);
        } else {
            login.setMessage(QStringLiteral("HOJE, VOCÊ TEM COMPROMISSOS"));
            full = startup::todayHasOpenAppointments(
                       *s->connection, login.usersTable().asInteger(QStringLiteral("COD_USU")))
                && login.usersTable().asBoolean(QStringLiteral("MOSTRAR_INI"));
            // The start user becomes the current user.
            if (!users::loadIntoState(login.usersTable(), s->user))
                messages.show(users::permRecMissingText.toString(), QStringLiteral("Tarvo Agenda"),
                    platform::MsgIcon::Information);
        }

        // The main window and the features.
        s->main = std::make_unique<TForm1_plus>(*s->connection, s->user);
        TForm1_plus& main = *s->main;
        login.setMainWindow(&main);
        main.setLoginAlerts(&login);
        applyVersionMarker(*s->connection);
        installCoreFeatures(main, login);
        if (installFeatures)
            installFeatures(main);
        if (s->user.networkFallback)
            for (const char* entry :
                { "mnuRede", "mnuConectarServidor", "mnuConectarServidorBandeja", "mnuReconfigurarRede" })
                if (QAction* a = main.menuEntry(QString::fromLatin1(entry)))
                    a->setVisible(true);

        s->instance = std::make_unique<SingleInstance>();
        s->instance->listen(main.windowTitle());
        SingleInstance* instance = s->instance.get();
        QObject::connect(&main, &TForm1_plus::captionChanged, instance,
            [instance](const QString& caption) { instance->listen(caption); });
        QObject::connect(instance, &SingleInstance::contacted, &login, &TForm_login::bringBack);
        QObject::connect(&main, &TForm1_plus::restoreRequested, &login, &TForm_login::bringBack);
        CurrentUser* user = &s->user;
        QObject::connect(&main, &TForm1_plus::changeUserRequested, &login, [&login, user](bool fromTray) {
            if (!fromTray)
                user->inTray = false;
            login.beginChangeUser(false);
        });

        if (hasUsers) {
            if (full) {
                login.showForPassword(QStringLiteral("HOJE, VOCÊ TEM COMPROMISSOS"));
            } else {
                login.setCompact(true);
                login.show();
            }
        }

        // Unless nobody is registered, the desk waits in the notification area. A desktop
        // without one has nothing to click there: the compact login window stays up, and a
        // desk without its server's database (whose login is of no use) shows itself, with
        // the menu that reconnects.
        const bool trayArea = QSystemTrayIcon::isSystemTrayAvailable();
        if (!(login.loggedIn() && !s->user.networkFallback)) {
            if (!trayArea && s->user.networkFallback) {
                if (login.isCompact()) {
                    login.setCompact(false);
                    login.close();
                }
                main.show();
            } else {
                main.hideToTray();
                if (login.isCompact() && trayArea) {
                    login.setCompact(false);
                    login.close();
                }
            }
            if (login.isVisible())
                s->user.loginWindowUp = QStringLiteral("S");
        } else {
            // First run: the user window, with the desk behind it.
            main.show();
            login.noteMainWindowShown();
            s->firstRun = true;
        }
    } catch (const std::exception& e) {
        messages.error(startup::startFailureText(QString::fromUtf8(e.what())));
        exitCode = 1;
        return nullptr;
    }
    if (s->verificacao)
        s->verificacao->iniciar();
    return s;
}

bool installQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int runAgenda(QApplication& app, const FeatureInstaller& installFeatures)
{
    platform::FileSettingsStore settings;
    platform::BoxMessageService messages(kCaption);
    platform::SystemClock clock;
    platform::SystemSoundPlayer sound;
    platform::SystemShell shell;
    platform::SystemFileDialogs dialogs;
    platform::setServices({ &settings, &messages, &clock, &sound, &shell, &dialogs });
    // Message boxes and modal windows come up over the window in use and above every stay-on-top window.
    instalarEmpilhamento();

    app.setApplicationName(QStringLiteral("TarvoAgendaPlus3_5"));
    // No display name: Qt would append it to every window title.
    app.setQuitOnLastWindowClosed(false);
    // The program speaks Portuguese: so do Qt's own dialogs and buttons, calendars and number boxes.
    platform::useBrazilianLocale();
    installQtTranslations(app);
    platform::installDateBoxTyping(app);

    int exitCode = 0;
    std::unique_ptr<AgendaSession> session = startAgenda(installFeatures, exitCode);
    if (!session)
        return exitCode;
    if (session->firstRun)
        QTimer::singleShot(0, session->main.get(), [&session] { session->main->runEntryForFirstUser(); });
    return app.exec();
}

} // namespace agenda
