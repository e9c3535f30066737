#pragma once

namespace contacts {

// What the contact reports offer (found through AgendaShell::services()):
// the contact list's "Relatório" opens their window through this. Nothing to
// link: the contact reports install it.
class RelatoriosContatosApi
{
public:
    virtual ~RelatoriosContatosApi() = default;

    // The window "Relatórios de contatos", modal over the desk.
    virtual void abrirRelatorios() = 0;
};

} // namespace contacts
