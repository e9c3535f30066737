/*
 * Installs the receipt feature on the desk. The receipt icon opens a blank receipt window, and a
 * ReciboApi service lets other features open it filled in from an instalment. Both paths build a
 * fresh TForm_recibo, call FormShow on it and run it modal.
 */
#include "InstallRecibo.h"

#include "TForm_recibo.h"

#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/recibo/ReciboApi.h"

#include <QObject>
#include <QWidget>

namespace agenda {

namespace {

class ServicoRecibo : public QObject, public ReciboApi
{
public:
    ServicoRecibo(AgendaShell& desk, QObject* parent)
        : QObject(parent)
        , m_desk(desk)
    {
    }

    void abrirRecibo(platform::Money valor, const QString& pagador, const QString& referente) override
    {
        TForm_recibo janela(m_desk);
        janela.FormShow();
        // This must follow FormShow, which clears the fields it fills.
        janela.preencherParcela(valor, pagador, referente);
        runModal(janela);
    }

private:
    AgendaShell& m_desk;
};

} // namespace

void installRecibo(AgendaShell& desk)
{
    // The action captures the desk by reference, so the desk must outlive it.
    desk.setIconAction(QStringLiteral("img_recibo"), [&desk] {
        TForm_recibo janela(desk);
        janela.FormShow();
        runModal(janela);
    });
    // Lives as long as the desk's window.
    auto* servico = new ServicoRecibo(desk, desk.window());
    // The services registry is given a raw pointer; the window parent set above is what deletes
    // the object.
    desk.services().provide<ReciboApi>(servico);
}

} // namespace agenda
