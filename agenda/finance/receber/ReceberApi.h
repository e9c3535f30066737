#pragma once

#include <QString>

namespace agenda {

// What the receivables offer to the other features (found through
// AgendaShell::services()): the contact window's F10 opens a contact's
// accounts through this. Nothing to link: the receivables install it.
class ReceberApi
{
public:
    virtual ~ReceberApi() = default;

    // The receivables window on one contact, after the user's permission is checked.
    virtual void abrirContasDoContato(int codigo, const QString& nome) = 0;
};

} // namespace agenda
