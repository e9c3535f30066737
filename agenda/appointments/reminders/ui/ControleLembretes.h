#pragma once

#include "LembretesApi.h"
#include "agenda/appointments/reminders/MotorLembretes.h"
#include "agenda/appointments/ui/CompromissosApi.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QFrame;

namespace agenda {

class AgendaShell;
class TFORM_TICK;
class TPanel_pendencias;
class TPanel_persistencia;

// The reminders in the desk: the engine's steps in the desk's timer, and the
// windows its alerts use (the open alert in the appointment editor, the
// locked alert and the bills-due alert in the login window, the persistence
// panel, the pending list, the e-mail failure panel and the pinned notes).
// Nothing here waits in a nested event loop: the clock and the other timer
// steps keep running while an alert waits for the user. It follows the
// appointments as their observer: a change refreshes the persistence list on
// the screen, and the editor closing ends the alert shown in it.
class ControleLembretes : public QObject,
                          public lembretes::ReacoesLembrete,
                          public LembretesApi,
                          public CompromissosObserver
{
    Q_OBJECT
public:
    explicit ControleLembretes(AgendaShell& desk, QObject* parent = nullptr);
    ~ControleLembretes() override;

    lembretes::MotorLembretes& motor() { return *m_motor; }

    // ReacoesLembrete
    void alertar(const lembretes::CompromissoDevido& compromisso, bool copiaCompartilhada) override;
    void mostrarPersistencia(const QList<lembretes::CompromissoAtrasado>& atrasados) override;
    void falhaEnvioEmail() override;
    bool podeAlertarContas() override;
    void alertarContas() override;
    void falhaGrave(const QString& mensagem) override;
    void falha(const QString& mensagem) override;

    // LembretesApi
    bool atrasadosNaTela() const override;

    // CompromissosObserver
    void compromissoIncluido(qint64 codigo) override;
    void compromissoAlterado(qint64 codigo) override;
    void compromissoExcluido(qint64 codigo) override;
    void editorFechado() override;

    // Entry points.
    void abrirPendencias();
    void abrirConfiguracaoPersistencia();
    // "Grampear na Tela": pins the appointment the list points at with a label style.
    void ativa_grampo(const QString& estilo);
    // "Enviar Todos por E-mail".
    void enviarTodosPorEmail();
    // The first showing of the desk in a run brings back today's pinned notes.
    void restaurarGrampos();
    void aoMostrarDesk(bool primeira);
    void aoAceitarSenha();

    // The persistence query again (after done, pending or delete in the editor); hides the panel when empty.
    void reverificarPersistencia();
    // The current user changed: every window showing the previous user's data closes
    // (notes, persistence and pending lists, the e-mail failure panel, alerts waiting)
    // and the new user's pinned notes of today come up.
    void aoMudarUsuario();

    // The agenda is locked: its desk is hidden and bringing it back asks a password
    // (lock mode "SEMPRE", the first showing of the run, or the login window up).
    // Nothing of the user's but the login window is then on the screen.
    bool bloqueada() const;
    // Alerts due that wait for the one on the screen to end.
    int alertasNaFila() const { return int(m_fila.size()); }

    QList<TFORM_TICK*> notas() const;
    TPanel_persistencia* painelPersistencia() const { return m_persistencia; }
    TPanel_pendencias* painelPendencias() const { return m_pendencias; }
    QFrame* painelFalhaEmail() const { return m_falhaEmail; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CompromissosApi* compromissos();
    void mostrarAlerta(const lembretes::CompromissoDevido& compromisso);
    bool alertaNaTela();
    // The alert on the screen ended: the next one due, if any, comes after this event.
    void terminarAlerta();
    void proximoAlerta();
    // The desk was hidden: a locked agenda keeps the user's windows off the screen.
    void aoOcultarDesk();
    void ligarPainelCompromissos();
    bool deskOculto() const;
    void tocar(const QString& relativo);
    TFORM_TICK* criarNota(const lembretes::Grampeado& g);
    void abrirDaPersistencia(const lembretes::CompromissoAtrasado& c);
    void notaCumprir(TFORM_TICK* nota);
    void notaFechar(TFORM_TICK* nota);

    AgendaShell& m_desk;
    std::unique_ptr<lembretes::MotorLembretes> m_motor;
    TPanel_persistencia* m_persistencia = nullptr;
    TPanel_pendencias* m_pendencias = nullptr;
    QFrame* m_falhaEmail = nullptr;
    QList<QPointer<TFORM_TICK>> m_notas;
    CompromissosApi* m_painelLigado = nullptr;
    // The panel as an object, to stop observing it only while it lives.
    QPointer<QObject> m_painelVivo;
    // A copy shared by another user was alerted: closing the editor empties SENHAS.MSG.
    bool m_copiaNotada = false;
    // The alert on the screen, or locked and waiting for the password (then
    // shown in the editor); the others due wait in the queue, in time order.
    std::optional<lembretes::CompromissoDevido> m_atual;
    bool m_atualBloqueado = false;
    QList<lembretes::CompromissoDevido> m_fila;
    // The persistence list found while locked: shown once the desk is.
    bool m_persistenciaAdiada = false;
    bool m_deskJaMostrado = false;
    // The user whose data the windows show.
    int m_usuarioDasJanelas = 0;
    bool m_alertaFinanceiroAberto = false;
};

} // namespace agenda
