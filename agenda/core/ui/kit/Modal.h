#pragma once

#include <functional>

class QDialog;

namespace agenda {

// The one way a feature shows a window modally. Tests replace the runner so
// that nothing waits in a modal loop: theirs shows the window, drives it and
// returns. Returns the dialog's result (QDialog::Accepted or Rejected).
int runModal(QDialog& dialog);
void setModalRunner(std::function<void(QDialog&)> runner);

} // namespace agenda
