#pragma once

#include <functional>

class QDialog;

namespace agenda {

// Shows a window of the print path modally. Tests replace the runner so that
// nothing waits in a modal loop: theirs shows the window, drives it and returns.
void exibirModalImpressao(QDialog& dialog);
void setModalImpressaoRunner(std::function<void(QDialog&)> runner);

// Back to the normal mouse cursor, whatever waits were announced before.
void cursorNormal();

} // namespace agenda
