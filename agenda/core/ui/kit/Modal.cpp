#include "Modal.h"

#include <QDialog>

namespace agenda {

namespace {
std::function<void(QDialog&)>& runner()
{
    static std::function<void(QDialog&)> r;
    return r;
}
} // namespace

int runModal(QDialog& dialog)
{
    if (runner()) {
        runner()(dialog);
        return dialog.result();
    }
    return dialog.exec();
}

void setModalRunner(std::function<void(QDialog&)> r)
{
    runner() = std::move(r);
}

} // namespace agenda
