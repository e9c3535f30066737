#pragma once

#include <QString>

#include <functional>

namespace agenda {

// What the e-mail feature offers to the others (found through
// AgendaShell::services()): the reminder engine's notice, the appointment
// grid's "Enviar Todos por E-mail" and the contacts' recipients reach the
// sending only through this.
class EmailApi
{
public:
    virtual ~EmailApi() = default;

    // How a send ended, as the notice needs it.
    enum class Resultado {
        Enviado,
        // The account fails its own checks (no address, no port, address without "@" or "."):
        // the account window's message was shown.
        ContaInvalida,
        // Connection, authorization or recipient failure (time limit included).
        Falhou,
    };

    // Sends the reminder's notice hidden, through the current user's first
    // account (by key order), from and to the account's own address. Never
    // blocks the window thread: `concluido` runs on it when the send ends.
    virtual void enviarAviso(
        int codUsu, const QString& assunto, const QString& corpo, std::function<void(Resultado)> concluido)
        = 0;

    // Whether the user has an e-mail account (appointments that send their notice need one).
    // Throws data::DbError.
    virtual bool temConta(int codUsu) = 0;

    // Appends lines to the e-mail panel's text and opens the panel, where the
    // user chooses the recipients and sends.
    virtual void acrescentarAoTextoEAbrir(const QString& linhas) = 0;

    // The panel's recipient list ("PARA:"), filled by the contact list and
    // the birthdays: emptied, then given addresses one by one.
    virtual void limparDestinatarios() = 0;
    virtual void adicionarDestinatario(const QString& email) = 0;
};

} // namespace agenda
