#pragma once

#include "agenda/contacts/email/EmailApi.h"
#include "agenda/contacts/email/SessaoEmail.h"

#include <QObject>

#include <functional>

namespace agenda {
class AgendaShell;
}

namespace email {

class EnvioEmail;
class Panel_envioEmail;
struct ResultadoEnvio;

// The time limits and certificate authorities of the settings.
Limites limitesConfigurados();

// What the e-mail feature offers the others: the reminder's notice, sent
// hidden through the user's first account, and the panel's text.
class ServicoEmail : public QObject, public agenda::EmailApi
{
    Q_OBJECT
public:
    ServicoEmail(agenda::AgendaShell& desk, Panel_envioEmail* painel, QObject* parent);

    void enviarAviso(
        int codUsu, const QString& assunto, const QString& corpo, std::function<void(Resultado)> concluido) override;
    void acrescentarAoTextoEAbrir(const QString& linhas) override;
    void limparDestinatarios() override;
    void adicionarDestinatario(const QString& email) override;
    bool temConta(int codUsu) override;

private:
    void avisoTerminou(const ResultadoEnvio& r);

    agenda::AgendaShell& m_desk;
    Panel_envioEmail* m_painel;
    EnvioEmail* m_envio;
    std::function<void(Resultado)> m_concluido;
};

} // namespace email
