#pragma once

#include <QList>

namespace contacts {
class ListaContatos;
}

namespace agenda {

class AgendaShell;

// The contact list's menu and Manutenção for vCard files: each asks for the
// file, shows progress on long files and says the result in Portuguese. The
// work is done by contacts::vcard.
// linhas: the list's rows to export; empty exports every contact the list shows.
void exportarContatosVcf(AgendaShell& desk, contacts::ListaContatos& lista, const QList<int>& linhas);
void importarContatosVcf(AgendaShell& desk, contacts::ListaContatos* lista);

} // namespace agenda
