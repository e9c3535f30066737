/*
 * Registers the contact reports service on the desk: a QObject parented to the desk window
 * implements RelatoriosContatosApi, and each abrirRelatorios call builds a fresh TFORM_PEN on the
 * stack and runs it modally.
 */
#include "InstallRelatoriosContatos.h"

#include "TFORM_PEN.h"
#include "agenda/contacts/reports/RelatoriosContatosApi.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"

namespace agenda {

namespace {

// What the contact reports offer: the contact list's "Relatório" opens their window.
class ServicoRelatorios final : public QObject, public contacts::RelatoriosContatosApi
{
public:
    ServicoRelatorios(AgendaShell& desk, QObject* parent)
        : QObject(parent)
        , m_desk(desk)
    {
    }
    void abrirRelatorios() override
    {
        // The window, with its report host, is destroyed when runModal returns, so every opening
        // starts from a new host.
        contacts::TFORM_PEN janela(m_desk, m_desk.window());
        runModal(janela);
    }

private:
    AgendaShell& m_desk;
};

} // namespace

void installRelatoriosContatos(AgendaShell& desk)
{
    desk.services().provide<contacts::RelatoriosContatosApi>(new ServicoRelatorios(desk, desk.window()));
}

} // namespace agenda
