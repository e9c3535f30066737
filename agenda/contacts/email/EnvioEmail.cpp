/*
 * Runs one send request on a std::thread and reports back through queued calls to the object's own
 * thread. iniciar refuses while m_emAndamento is set and copies the request into the worker's
 * lambda. The worker runs the static executar, posting progresso after each recipient and
 * concluido at the end. The posted end clears m_emAndamento and joins the finished thread before
 * emitting. m_parar is the flag the worker reads; the destructor sets it to cut the send short.
 */
#include "EnvioEmail.h"

#include <QMetaObject>

namespace email {

EnvioEmail::EnvioEmail(QObject* parent)
    : QObject(parent)
{
    // This registration lets ResultadoEnvio travel through queued signal connections.
    qRegisterMetaType<email::ResultadoEnvio>();
}

EnvioEmail::~EnvioEmail()
{
    m_parar = true;
    juntar();
}

void EnvioEmail::juntar()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool EnvioEmail::iniciar(const PedidoEnvio& pedido)
{
    if (m_emAndamento)
        return false;
    // Joins any finished previous worker first, because assigning to a std::thread that is still
    // joinable terminates the program.
    juntar();
    m_emAndamento = true;
    m_parar = false;
    m_worker = std::thread([this, pedido] {
        const int total = int(pedido.destinatarios.size());
        const ResultadoEnvio r = executar(pedido, &m_parar, [this, total](int feitos) {
            QMetaObject::invokeMethod(
                this, [this, feitos, total] { emit progresso(feitos, total); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                // Cleared on the owner's thread before juntar, which only waits for the worker's
                // last instructions after this call was posted.
                m_emAndamento = false;
                juntar();
                emit concluido(r);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Stops at the first stage that fails and reports it in etapa, classe and texto. After each
// blocking step parar is checked first, so an interrupted send reports Interrompido rather than
// the failure the interruption caused.
ResultadoEnvio EnvioEmail::executar(
    const PedidoEnvio& pedido, const std::atomic<bool>* parar, const std::function<void(int)>& avancou)
{
    ResultadoEnvio r;
    auto interrompido = [&] {
        if (parar && parar->load()) {
            r.etapa = Etapa::Interrompido;
            return true;
        }
        return false;
    };
    SessaoEmail sessao(pedido.conta, pedido.limites, parar);
    if (!pedido.conta.pop3.trimmed().isEmpty()) {
        const Falha f = sessao.entrarPop3();
        if (interrompido())
            return r;
        if (!f.ok()) {
            r.etapa = Etapa::Pop3;
            r.classe = f.classe;
            r.texto = f.texto;
            return r;
        }
    }
    {
        const Falha f = sessao.conectarSmtp();
        if (interrompido())
            return r;
        if (!f.ok()) {
            r.etapa = Etapa::Smtp;
            r.classe = f.classe;
            r.texto = f.texto;
            return r;
        }
    }
    int feitos = 0;
    for (const QString& destinatario : pedido.destinatarios) {
        Mensagem m;
        m.remetente = pedido.conta.email;
        m.nomeRemetente = pedido.conta.enviadoPor;
        m.destinatario = destinatario;
        m.assunto = pedido.assunto;
        m.linhas = pedido.linhas;
        m.anexo = pedido.anexo;
        QByteArray mime;
        QString erro;
        if (!montarMime(m, pedido.agora, mime, erro)) {
            r.etapa = Etapa::Mensagem;
            r.classe = Classe::Outra;
            r.texto = erro;
            r.paradoEm = destinatario;
            return r;
        }
        const Falha f = sessao.enviar(destinatario, mime);
        if (interrompido())
            return r;
        // A refused recipient is collected and the loop goes on. Any other failure ends the send
        // and names the recipient in paradoEm. Progress counts refused and sent recipients alike.
        if (f.classe == Classe::Recusado) {
            r.recusados << destinatario;
        } else if (!f.ok()) {
            r.etapa = Etapa::Envio;
            r.classe = f.classe;
            r.texto = f.texto;
            r.paradoEm = destinatario;
            return r;
        } else {
            r.enviados << destinatario;
        }
        if (avancou)
            avancou(++feitos);
    }
    return r;
}

} // namespace email
