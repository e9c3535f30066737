#pragma once

#include <functional>

class QApplication;

namespace agenda {

class TForm1_plus;
class TForm_login;

// Plugs the features into the desk once the main window exists.
using FeatureInstaller = std::function<void(TForm1_plus& main, TForm_login& login)>;

// Runs the agenda in an initialised application: installs the real platform
// services, performs the start-up and runs the event loop. Returns the exit code.
int runAgenda(QApplication& app, const FeatureInstaller& installFeatures = {});

} // namespace agenda
