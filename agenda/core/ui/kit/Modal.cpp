#include "Modal.h"

#include "Empilhamento.h"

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
    prepararSobreposicao(dialog);
    // Blocks its own window and those under it only: a stay-on-top window
    // that is nobody's child (a pinned note, the persistence list) still closes.
    if (dialog.parentWidget() && dialog.windowModality() == Qt::NonModal)
        dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}

void setModalRunner(std::function<void(QDialog&)> r)
{
    runner() = std::move(r);
}

} // namespace agenda
