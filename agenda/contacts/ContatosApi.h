#pragma once

#include "agenda/contacts/Aniversarios.h"

#include <optional>

namespace contacts {

// Told by the contacts feature when contacts change: after the contact window
// saves or deletes one, and after another feature added many (an import).
class ContatosObserver
{
public:
    virtual ~ContatosObserver() = default;
    // A contact was added or changed; codigo 0: many at once.
    virtual void contatoAlterado(int codigo) = 0;
    virtual void contatoExcluido(int codigo) = 0;
};

// What the contacts feature offers to the others (found through
// AgendaShell::services()); no feature reaches the contact list or its
// windows otherwise. Nothing to link: the contacts install it.
class ContatosApi
{
public:
    virtual ~ContatosApi() = default;

    // The recipients the birthday panel picked for the letters ("Enviar
    // cartas"): their selection over FONES while the user keeps it; nothing
    // when none was sent.
    virtual std::optional<ConsultaSql> destinatariosDasCartas() const = 0;
    // The letters are done with them (the user agreed to clear the list).
    virtual void esquecerDestinatariosDasCartas() = 0;

    // Another feature wrote contacts through their owner (an import): the
    // list is read again for the current user and the observers are told.
    // Throws data::DbError when the list cannot be read.
    virtual void contatosIncluidos() = 0;

    // Not owned; an observer removes itself before it is destroyed.
    virtual void adicionarObservador(ContatosObserver* observador) = 0;
    virtual void removerObservador(ContatosObserver* observador) = 0;
};

} // namespace contacts
