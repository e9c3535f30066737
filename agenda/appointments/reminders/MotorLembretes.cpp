#include "MotorLembretes.h"

#include "agenda/contacts/email/EmailApi.h"
#include "agenda/core/CurrentUser.h"
#include "agenda/core/data/Connection.h"
#include "agenda/finance/ledger/FinanceiroApi.h"
#include "platform/Services.h"

namespace lembretes {

MotorLembretes::MotorLembretes(data::Connection& con, const agenda::CurrentUser& usuario, ReacoesLembrete& reacoes,
    std::function<agenda::EmailApi*()> email, std::function<agenda::FinanceiroApi*()> financeiro)
    : m_con(con)
    , m_usuario(usuario)
    , m_reacoes(reacoes)
    , m_email(std::move(email))
    , m_financeiro(std::move(financeiro))
    , m_vigia(platform::clock().now())
{
}

MotorLembretes::~MotorLembretes()
{
    *m_vivo = false;
}

// ---------------------------------------------------------------------------
// The due check

void MotorLembretes::passoMinuto()
{
    if (m_parado)
        return;
    const auto devidos = m_vigia.devidos(platform::clock().now());
    if (!devidos)
        return;

    MarcasUsuarios marcas;
    try {
        marcas = lerMarcasUsuarios(m_con, m_usuario.code);
    } catch (const data::DbError&) {
        m_parado = true;
        m_reacoes.falhaGrave(mensagemFalhaBancoUsuarios.toString());
        return;
    }
    QList<CompromissoDevido> lista;
    try {
        lista = compromissosDevidos(m_con, m_usuario.code, devidos->primeiro, devidos->ultimo);
    } catch (const data::DbError&) {
        m_parado = true;
        m_reacoes.falhaGrave(mensagemFalhaBancoCompromisso.toString());
        return;
    }
    // Marked before alerting: a window that runs the event loop while it
    // shows lets the next tick in, which must not alert the same minutes again.
    m_vigia.marcarVerificado(devidos->ultimo);

    for (const CompromissoDevido& c : lista) {
        if (c.envioEmail) {
            m_aviso.agendar(assuntoDoAviso(c.tipo, c.titulo), c.detalhe);
            m_usuarioDoAviso = m_usuario.code;
        }
        m_reacoes.alertar(c, marcas.copiaCompartilhada);
    }
}

// ---------------------------------------------------------------------------
// The e-mail notice

void MotorLembretes::passoAvisoEmail()
{
    if (m_parado)
        return;
    if (m_aviso.contar())
        enviarAviso();
}

void MotorLembretes::enviarAviso()
{
    agenda::EmailApi* email = m_email ? m_email() : nullptr;
    if (!email) {
        // Without the e-mail feature the notice waits, as after a failure.
        m_aviso.adiarTentativa();
        return;
    }
    const int geracao = m_aviso.iniciarEnvio();
    std::weak_ptr<bool> vivo = m_vivo;
    // The notice goes from and to the account of the user whose appointment it is, even after a change of user.
    email->enviarAviso(
        m_usuarioDoAviso, m_aviso.assunto(), m_aviso.corpo(), [this, vivo, geracao](agenda::EmailApi::Resultado r) {
            const auto v = vivo.lock();
            if (!v || !*v)
                return;
            const bool enviado = r == agenda::EmailApi::Resultado::Enviado;
            const bool atual = geracao == m_aviso.geracao();
            m_aviso.concluido(geracao, enviado);
            // The account window has shown its own message for an invalid account.
            if (atual && r == agenda::EmailApi::Resultado::Falhou)
                m_reacoes.falhaEnvioEmail();
        });
}

// ---------------------------------------------------------------------------
// Persistence

void MotorLembretes::passoPersistencia()
{
    if (m_parado || !m_usuario.persistenceOn || m_usuario.persistenceReload <= 0)
        return;
    if (m_intervaloPersistencia != m_usuario.persistenceReload)
        reiniciarPersistencia();
    if (--m_contagemPersistencia > 0)
        return;
    m_contagemPersistencia = m_usuario.persistenceReload;
    const QList<CompromissoAtrasado> atrasados = verificarPersistencia();
    if (!atrasados.isEmpty())
        m_reacoes.mostrarPersistencia(atrasados);
}

QList<CompromissoAtrasado> MotorLembretes::verificarPersistencia()
{
    // Only the minutes the due check has already seen: an appointment of a
    // minute it still owes (a late tick, a computer that slept) gets its own
    // alert first and is never listed here in the same breath.
    const QDateTime limite = std::min(m_vigia.proximoMinuto(), platform::clock().now());
    try {
        return compromissosAtrasados(m_con, m_usuario.code, limite);
    } catch (const data::DbError& e) {
        m_reacoes.falha(mensagemFalhaPersistencia(e.text()));
        return {};
    }
}

// ---------------------------------------------------------------------------
// Bills due today

void MotorLembretes::passoContas()
{
    if (m_parado)
        return;
    if (m_contagemContas > 0)
        --m_contagemContas;
    if (m_contagemContas > 0 || !m_reacoes.podeAlertarContas())
        return;
    m_contagemContas = m_usuario.financialAlertInterval;
    agenda::FinanceiroApi* financeiro = m_financeiro ? m_financeiro() : nullptr;
    if (!financeiro)
        return;
    int contas = 0;
    try {
        contas = financeiro->contasAPagar(m_usuario.code, platform::clock().today());
    } catch (const data::DbError& e) {
        m_reacoes.falha(e.text());
        return;
    }
    if (contas > 0)
        m_reacoes.alertarContas();
}

void MotorLembretes::reiniciarPersistencia(std::optional<int> segundos)
{
    m_intervaloPersistencia = m_usuario.persistenceReload;
    m_contagemPersistencia = segundos.value_or(m_usuario.persistenceReload);
}

bool MotorLembretes::adiar(qint64 codigo, int minutos)
{
    if (minutos <= 0)
        return false;
    try {
        return adiarCompromisso(m_con, m_usuario.code, codigo, minutos);
    } catch (const data::DbError& e) {
        m_reacoes.falha(mensagemFalhaBancoCompromisso.toString() + QStringLiteral("\r\r") + e.text());
        return false;
    }
}

} // namespace lembretes
