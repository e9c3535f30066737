#include "InstallRelatoriosContatos.h"

#include "TFORM_PEN.h"
#include "agenda/contacts/ui/ListaContatos.h"
#include "agenda/core/ui/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"

namespace agenda {

void installRelatoriosContatos(AgendaShell& desk)
{
    // The contact list is installed before (a lower order); without it there
    // is no "Relatório" button to serve.
    auto* lista = desk.services().find<contacts::ListaContatos>();
    if (!lista)
        return;
    lista->ganchos().relatorio = [&desk] {
        contacts::TFORM_PEN janela(desk, desk.window());
        runModal(janela);
    };
}

} // namespace agenda
