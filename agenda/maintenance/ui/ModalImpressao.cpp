/*
 * Holds one process-wide, replaceable runner for the print path's modal windows, falling back to
 * the dialog's own exec loop when none is set, and unwinds stacked wait cursors.
 */
#include "ModalImpressao.h"

#include <QApplication>
#include <QDialog>

namespace agenda {

namespace {
std::function<void(QDialog&)>& runner()
{
    static std::function<void(QDialog&)> r;
    return r;
}
} // namespace

void exibirModalImpressao(QDialog& dialog)
{
    if (runner())
        runner()(dialog);
    else
        dialog.exec();
}

void setModalImpressaoRunner(std::function<void(QDialog&)> r)
{
    runner() = std::move(r);
}

void cursorNormal()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace agenda
