/*
 * Shows feature dialogs modally through one process-wide runner that tests can replace; with no
 * runner set, the dialog's own exec() is used.
 */
#include "Modal.h"

#include <QDialog>

namespace contacts {

namespace {
std::function<void(QDialog&)>& runner()
{
    static std::function<void(QDialog&)> r;
    return r;
}
} // namespace

void exibirModal(QDialog& dialog)
{
    if (runner())
        runner()(dialog);
    else
        dialog.exec();
}

void setModalRunner(std::function<void(QDialog&)> r)
{
    runner() = std::move(r);
}

} // namespace contacts
