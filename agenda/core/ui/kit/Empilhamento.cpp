#include "Empilhamento.h"

#include "platform/widgets/BoxMessageService.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace agenda {

namespace {

bool candidata(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized())
        return false;
    const Qt::WindowType tipo = w->windowType();
    return tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::SplashScreen;
}

bool noTopo(const QWidget* w)
{
    return candidata(w) && (w->windowFlags() & Qt::WindowStaysOnTopHint);
}

} // namespace

bool haJanelaNoTopo(const QWidget* exceto)
{
    const QWidgetList janelas = QApplication::topLevelWidgets();
    for (const QWidget* w : janelas)
        if (w != exceto && noTopo(w))
            return true;
    return false;
}

QWidget* janelaDona()
{
    if (QWidget* modal = QApplication::activeModalWidget(); candidata(modal))
        return modal;
    if (QWidget* ativa = QApplication::activeWindow(); candidata(ativa))
        return ativa;
    // Nothing active (the agenda was just shown, or another program has the
    // focus): an open modal window first, then a dialog such as the login
    // window, then any other window of the agenda.
    const QWidgetList janelas = QApplication::topLevelWidgets();
    QWidget* dialogo = nullptr;
    QWidget* outra = nullptr;
    for (QWidget* w : janelas) {
        if (!candidata(w))
            continue;
        if (w->isModal())
            return w;
        if (!dialogo && qobject_cast<QDialog*>(w))
            dialogo = w;
        if (!outra && w->windowType() != Qt::Tool)
            outra = w;
    }
    return dialogo ? dialogo : outra;
}

void prepararSobreposicao(QWidget& janela)
{
    if (!janela.isVisible() && !(janela.windowFlags() & Qt::WindowStaysOnTopHint) && haJanelaNoTopo(&janela))
        janela.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Once shown (inside its modal loop), to the front and with the focus.
    QTimer::singleShot(0, &janela, [p = QPointer<QWidget>(&janela)] {
        if (p && p->isVisible()) {
            p->raise();
            p->activateWindow();
        }
    });
}

void instalarEmpilhamento()
{
    platform::BoxMessageService::setStacking(
        [] { return janelaDona(); }, [](QWidget& box) { prepararSobreposicao(box); });
}

} // namespace agenda
