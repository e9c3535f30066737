/*
 * Implements the e-mail service that other features call. enviarAviso sends a notice through the
 * user's first account, addressed to that same account, and reports the outcome through a
 * callback. The remaining methods pass text and recipients on to Panel_envioEmail. There is only
 * one EnvioEmail, and m_concluido holds the callback of the notice in flight, so a notice asked
 * for while another runs fails at once.
 */
#include "ServicoEmail.h"

#include "Panel_envioEmail.h"
#include "agenda/contacts/email/EmailDb.h"
#include "agenda/contacts/email/EnvioEmail.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

namespace email {

// Each setting is read at call time, so a change to the settings applies to the next send.
Limites limitesConfigurados()
{
    Limites l;
    l.conexaoMs = kEmailConexaoMs.read();
    l.inatividadeS = kEmailInatividadeS.read();
    l.certificados = kEmailCertificados.read();
    return l;
}

ServicoEmail::ServicoEmail(agenda::AgendaShell& desk, Panel_envioEmail* painel, QObject* parent)
    : QObject(parent)
    , m_desk(desk)
    , m_painel(painel)
    , m_envio(new EnvioEmail(this))
{
    connect(m_envio, &EnvioEmail::concluido, this, &ServicoEmail::avisoTerminou);
}

void ServicoEmail::enviarAviso(
    int codUsu, const QString& assunto, const QString& corpo, std::function<void(Resultado)> concluido)
{
    if (m_envio->emAndamento()) {
        // The previous notice is still on its way: this one is tried again later.
        if (concluido)
            concluido(Resultado::Falhou);
        return;
    }
    // A notice whose account cannot be read has failed; the caller tells it and tries again later.
    const auto contas = agenda::dbValueQuiet([&] { return EmailDb::contas(m_desk.connection(), codUsu); });
    if (!contas) {
        if (concluido)
            concluido(Resultado::Falhou);
        return;
    }
    // With no account, value(0) yields a default-constructed ContaLida, which still goes through
    // checarTeste with its empty address and zero port.
    const ContaLida conta = contas->value(0);
    const QString recusa = checarTeste(conta.email, conta.porta);
    if (!recusa.isEmpty()) {
        platform::messages().show(recusa);
        if (concluido)
            concluido(Resultado::ContaInvalida);
        return;
    }
    if (!conta.erroSenha.isEmpty()) {
        platform::messages().show(QStringLiteral("A senha da conta ") + conta.email
            + QStringLiteral(" não pôde ser lida; digite-a novamente na Configuração da Conta de E-mail.\r\r")
            + conta.erroSenha);
        if (concluido)
            concluido(Resultado::ContaInvalida);
        return;
    }
    PedidoEnvio p;
    p.conta = conta;
    p.limites = limitesConfigurados();
    // The notice goes to the account's own address: sender and recipient are the same mailbox.
    p.destinatarios = { conta.email };
    p.assunto = assunto;
    // The body becomes one entry per line, e.g. "a\nb" gives the two lines "a" and "b".
    p.linhas = corpo.split(QLatin1Char('\n'));
    p.agora = platform::clock().now();
    // The callback is stored before iniciar, so it is in place whenever concluido arrives.
    m_concluido = std::move(concluido);
    m_envio->iniciar(p);
}

void ServicoEmail::avisoTerminou(const ResultadoEnvio& r)
{
    // The callback is taken out and the member cleared before it runs, so a callback that starts
    // another notice can store its own callback without losing it.
    auto concluido = std::move(m_concluido);
    m_concluido = nullptr;
    // Failures other than the connection and the login are shown with their
    // text in notice mode too; the others are the reminder's failure notice.
    if ((r.etapa == Etapa::Pop3 || r.etapa == Etapa::Smtp) && r.classe == Classe::Outra)
        platform::messages().show(textoFalhaTeste(r));
    if (!concluido)
        return;
    // Enviado needs both success and at least one sent address; a successful run with no sent
    // address counts as Falhou.
    concluido(r.ok() && !r.enviados.isEmpty() ? Resultado::Enviado : Resultado::Falhou);
}

bool ServicoEmail::temConta(int codUsu)
{
    return EmailDb::quantasContas(m_desk.connection(), codUsu) > 0;
}

void ServicoEmail::acrescentarAoTextoEAbrir(const QString& linhas)
{
    // The text is appended before the panel is shown and abrir refills the sending accounts.
    m_painel->acrescentarTexto(linhas);
    m_desk.showPanel(m_painel);
    m_painel->abrir();
}

void ServicoEmail::limparDestinatarios()
{
    m_painel->limparDestinatarios();
}

void ServicoEmail::adicionarDestinatario(const QString& email)
{
    m_painel->adicionarDestinatario(email);
}

} // namespace email
