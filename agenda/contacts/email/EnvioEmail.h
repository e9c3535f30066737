#pragma once

#include "MensagemMime.h"
#include "RegrasEmail.h"
#include "SessaoEmail.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

// The one send operation of the agenda (account test, reminder notice, the
// e-mail panel): incoming-server login when the account names one, the
// outgoing server's connection and login, then one message per recipient in
// one session. Runs on a worker thread so the clock and the alerts keep
// running; progress and the result arrive on the thread that owns the object.
namespace email {

struct PedidoEnvio
{
    Conta conta;
    Limites limites;
    QStringList destinatarios; // one message each, in this order
    QString assunto;
    QStringList linhas;
    QString anexo;
    QDateTime agora; // the Date of the messages
};

class EnvioEmail : public QObject
{
    Q_OBJECT
public:
    explicit EnvioEmail(QObject* parent = nullptr);
    // Waits for the worker, abandoning the transfer under way.
    ~EnvioEmail() override;

    // Starts the send and returns at once; false while another is under way.
    bool iniciar(const PedidoEnvio& pedido);
    bool emAndamento() const { return m_emAndamento; }

    // The whole operation, blocking (the worker's body).
    static ResultadoEnvio executar(const PedidoEnvio& pedido, const std::atomic<bool>* parar = nullptr,
        const std::function<void(int feitos)>& avancou = {});

signals:
    void progresso(int feitos, int total);
    void concluido(const email::ResultadoEnvio& resultado);

private:
    void juntar();

    std::thread m_worker;
    std::atomic<bool> m_parar { false };
    bool m_emAndamento = false;
};

} // namespace email

Q_DECLARE_METATYPE(email::ResultadoEnvio)
