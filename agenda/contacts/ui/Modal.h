#pragma once

#include <functional>

class QDialog;

namespace contacts {

// Shows a window of this feature modally. Tests replace the runner so that
// nothing waits in a modal loop.
void exibirModal(QDialog& dialog);
void setModalRunner(std::function<void(QDialog&)> runner);

} // namespace contacts
