#pragma once

#include "RegrasEmail.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// One send session on libcurl: the incoming-server login kept open while
// sending, then one SMTP connection reused for every message. Blocking:
// runs on a worker thread (see EnvioEmail).
namespace email {

struct Limites
{
    int conexaoMs = 15000;
    int inatividadeS = 60;
    QString certificados; // extra CA file (PEM); empty: the system's
};

struct Falha
{
    Classe classe = Classe::Nenhuma;
    QString texto;
    bool ok() const { return classe == Classe::Nenhuma; }
};

class SessaoEmail
{
public:
    // `parar`, when set, abandons the transfer under way at once.
    SessaoEmail(const Conta& conta, const Limites& limites, const std::atomic<bool>* parar = nullptr);
    ~SessaoEmail(); // closes both connections
    SessaoEmail(const SessaoEmail&) = delete;
    SessaoEmail& operator=(const SessaoEmail&) = delete;

    // Logs in to the incoming server: a ":995" after the host or the port 995
    // means TLS from the start; on any other port (110 by default) STLS is
    // required, and a server without it fails before the login is sent.
    Falha entrarPop3();
    // Connects to the outgoing server and logs in when the account asks for it.
    // Port 465: TLS from the start. Otherwise, with a login STARTTLS is
    // required (no TLS: fails before the login); without one STARTTLS is
    // taken when offered.
    Falha conectarSmtp();
    // Sends one message to one recipient over the open connection.
    Falha enviar(const QString& destinatario, const QByteArray& mime);
    void fechar();

private:
    struct Private;
    Private* d;
};

} // namespace email
