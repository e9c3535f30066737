#pragma once

#include "agenda/appointments/reminders/MotorLembretes.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QFrame;

namespace agenda {

class AgendaShell;
class CompromissosApi;
class TFORM_TICK;
class TPanel_pendencias;
class TPanel_persistencia;

// The reminders in the desk: the engine's steps in the desk's timer, and the
// windows its alerts use (the open alert in the appointment editor, the
// locked alert and the bills-due alert in the login window, the persistence
// panel, the pending list, the e-mail failure panel and the pinned notes).
// Nothing here waits in a nested event loop: the clock and the other timer
// steps keep running while an alert waits for the user.
class ControleLembretes : public QObject, public lembretes::ReacoesLembrete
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

    QList<TFORM_TICK*> notas() const;
    TPanel_persistencia* painelPersistencia() const { return m_persistencia; }
    TPanel_pendencias* painelPendencias() const { return m_pendencias; }
    QFrame* painelFalhaEmail() const { return m_falhaEmail; }

private:
    CompromissosApi* compromissos();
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
    std::optional<qint64> m_alertaBloqueado; // shown in the editor once the password is given
    bool m_alertaFinanceiroAberto = false;
};

} // namespace agenda
