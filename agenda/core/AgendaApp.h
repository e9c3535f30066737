#pragma once

class QApplication;

namespace agenda {

// Runs the agenda in an initialised application: installs the real platform
// services, performs the start-up and runs the event loop. Returns the exit code.
int runAgenda(QApplication& app);

} // namespace agenda
