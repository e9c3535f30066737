#pragma once

#include "LembretesDb.h"
#include "RegrasLembrete.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace data {
class Connection;
}

namespace agenda {
class EmailApi;
class FinanceiroApi;
struct CurrentUser;
} // namespace agenda

namespace lembretes {

// What the engine asks of the windows. The windows decide how an alert looks;
// the engine decides when it comes.
class ReacoesLembrete
{
public:
    virtual ~ReacoesLembrete() = default;
    // An appointment is due: the open or the locked alert.
    virtual void alertar(const CompromissoDevido& compromisso, bool copiaCompartilhada) = 0;
    // The persistence check found overdue appointments.
    virtual void mostrarPersistencia(const QList<CompromissoAtrasado>& atrasados) = 0;
    // The e-mail notice failed (connection, authorization, time limit).
    virtual void falhaEnvioEmail() = 0;
    // The bills-due alert may come: its panel is not shown and the desk is hidden.
    virtual bool podeAlertarContas() = 0;
    virtual void alertarContas() = 0;
    // A failure that stops the reminders (the database is gone); the text to show.
    virtual void falhaGrave(const QString& mensagem) = 0;
    // A failure to show that stops nothing.
    virtual void falha(const QString& mensagem) = 0;
};

// The reminder engine: the steps of the desk's one-second timer that belong to
// the reminders, driven by the clock of the platform services. It holds no
// window; every effect goes through ReacoesLembrete.
class MotorLembretes
{
public:
    MotorLembretes(data::Connection& con, const agenda::CurrentUser& usuario, ReacoesLembrete& reacoes,
        std::function<agenda::EmailApi*()> email, std::function<agenda::FinanceiroApi*()> financeiro);
    ~MotorLembretes();

    // The timer steps, in the desk's order.
    void passoAvisoEmail();
    void passoPersistencia();
    void passoContas();
    void passoMinuto();

    // Runs the persistence query now (the panel's re-check, and the countdown at 0).
    // Returns the overdue appointments; a failure is shown and gives an empty list.
    QList<CompromissoAtrasado> verificarPersistencia();
    // The locked alert closed with a postponement: moves the appointment.
    bool adiar(qint64 codigo, int minutos);
    // The persistence countdown starts again: at the user's interval (another
    // user, another persistence time), or at `segundos`.
    void reiniciarPersistencia(std::optional<int> segundos = std::nullopt);
    // The bills-due countdown: seconds to the next look at the bills.
    int contagemContas() const { return m_contagemContas; }
    void reaviseContasEm(int segundos) { m_contagemContas = segundos; }

    // State, for the windows and the tests.
    const AvisoPorEmail& avisoEmail() const { return m_aviso; }
    const VigiaDeMinutos& vigia() const { return m_vigia; }
    bool parado() const { return m_parado; }

private:
    void enviarAviso();

    data::Connection& m_con;
    const agenda::CurrentUser& m_usuario;
    // The countdowns of the persistence and bills-due steps, in seconds; the
    // persistence one restarts when the user's interval changes.
    int m_contagemPersistencia = 0;
    int m_intervaloPersistencia = -1;
    int m_contagemContas = 1800;
    ReacoesLembrete& m_reacoes;
    std::function<agenda::EmailApi*()> m_email;
    std::function<agenda::FinanceiroApi*()> m_financeiro;
    VigiaDeMinutos m_vigia;
    AvisoPorEmail m_aviso;
    int m_usuarioDoAviso = 0;
    bool m_parado = false;
    // The sends still running hold this to know whether the engine is gone.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

} // namespace lembretes
