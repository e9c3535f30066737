#pragma once

namespace agenda {

// What the reminders offer to the other features (found through
// AgendaShell::services()). Nothing to link: the reminders install it.
class LembretesApi
{
public:
    virtual ~LembretesApi() = default;

    // The list of late appointments (the persistence list) is on the screen:
    // the appointment panel then gives way to it when its own list is empty.
    virtual bool atrasadosNaTela() const = 0;
};

} // namespace agenda
