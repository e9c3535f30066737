#pragma once

#include "agenda/core/CurrentUser.h"

#include <functional>
#include <memory>

class QApplication;
class QCoreApplication;

namespace data {
class Connection;
}

namespace agenda {

class SingleInstance;
namespace startup {
class VerificacaoBanco;
}
class TForm1_plus;
class TForm_login;

class AgendaShell;

// Loads Qt's own Brazilian-Portuguese translations (standard buttons, file
// and print dialogs) into the application; false when they are not installed.
bool installQtTranslations(QCoreApplication& app);

// Plugs the features into the desk once the main window exists.
using FeatureInstaller = std::function<void(AgendaShell& desk)>;

// Everything the start-up builds and the run keeps.
struct AgendaSession
{
    AgendaSession();
    ~AgendaSession();
    AgendaSession(const AgendaSession&) = delete;
    AgendaSession& operator=(const AgendaSession&) = delete;

    std::unique_ptr<data::Connection> connection;
    CurrentUser user;
    std::unique_ptr<TForm_login> login;
    std::unique_ptr<TForm1_plus> main;
    std::unique_ptr<SingleInstance> instance;
    // The damage check of a large file, running after the start.
    std::unique_ptr<startup::VerificacaoBanco> verificacao;
    // No user registered: the user window must open once the event loop runs.
    bool firstRun = false;
};

// The start-up up to the event loop, with the services already installed.
// Returns null when the program must end; exitCode then says how.
std::unique_ptr<AgendaSession> startAgenda(const FeatureInstaller& installFeatures, int& exitCode);

// Runs the agenda in an initialised application: installs the real platform
// services, performs the start-up and runs the event loop. Returns the exit code.
int runAgenda(QApplication& app, const FeatureInstaller& installFeatures = {});

} // namespace agenda
