/*
 * Connects the reminder engine to the desk's windows. As the engine's ReacoesLembrete, it turns
 * the engine's due, persistence, e-mail and bills decisions into alerts, panels and sounds. It
 * observes the appointments panel so the persistence list is re-checked after changes. Due alerts
 * pass one at a time through m_atual and the queue m_fila. A locked agenda routes them to the
 * login window and defers the persistence list through m_persistenciaAdiada until aoMostrarDesk.
 * Pinned notes are separate top-level windows kept in m_notas, and the desk's show, hide and
 * user-change notifications restore or clear all this state.
 */
#include "ControleLembretes.h"

#include "TFORM_TICK.h"
#include "TForm_persistencia.h"
#include "TPanel_pendencias.h"
#include "TPanel_persistencia.h"
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/core/Users.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/shell/LoginAlerts.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/finance/ledger/FinanceiroApi.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

namespace agenda {

namespace {

// Title of the notices for a feature that is not available.
const QString kTitulo = QStringLiteral("Tarvo Agenda 3.5");

} // namespace

ControleLembretes::ControleLembretes(AgendaShell& desk, QObject* parent)
    : QObject(parent)
    , m_desk(desk)
{
    // The lambdas look up the e-mail and finance features on every call, so a feature that appears
    // later is seen. The engine gets this object as its ReacoesLembrete.
    m_motor = std::make_unique<lembretes::MotorLembretes>(
        desk.connection(), desk.user(), *this, [&desk] { return desk.services().find<EmailApi>(); },
        [&desk] { return desk.services().find<FinanceiroApi>(); });

    // A window of its own, not the desk's child: a modal window of the desk
    // leaves its close button working.
    m_persistencia = new TPanel_persistencia(desk.window(), nullptr);
    m_persistencia->hide();
    // Picking an overdue row opens that appointment through abrirDaPersistencia.
    m_persistencia->aoAbrir = [this](const lembretes::CompromissoAtrasado& c) { abrirDaPersistencia(c); };

    m_pendencias = new TPanel_pendencias(desk.connection(), desk.user().code, desk.window());
    m_pendencias->hide();
    m_pendencias->ocultarAviso = [this] {
        if (CompromissosApi* api = compromissos())
            api->ocultarAvisoPendencias();
    };
    // Closing the pending list closes the desk's panels, hides the pending notice and tells the
    // appointments panel that appointments changed.
    m_pendencias->aoFechar = [this] {
        m_desk.fechar_paineis();
        if (CompromissosApi* api = compromissos()) {
            api->ocultarAvisoPendencias();
            // The list may have set appointments done or deleted them.
            api->compromissosGravados(CompromissosApi::Mudanca::Alterados);
        }
    };

    // The e-mail notice's failure: a panel of the desk, closed by its button.
    m_falhaEmail = new QFrame(desk.window());
    // The object name scopes the style sheet to this frame, so the child labels and button keep
    // their own look.
    m_falhaEmail->setObjectName(QStringLiteral("Panel_falha_email"));
    m_falhaEmail->setFrameShape(QFrame::Box);
    m_falhaEmail->setAutoFillBackground(true);
    m_falhaEmail->setStyleSheet(
        QStringLiteral("QFrame#Panel_falha_email{background:#fff0f0;border:2px solid #b00000}"));
    m_falhaEmail->setGeometry(200, 220, 400, 130);
    auto* titulo = new QLabel(lembretes::tituloFalhaEmail.toString(), m_falhaEmail);
    titulo->setObjectName(QStringLiteral("LBL_FALHA_EMAIL"));
    titulo->setGeometry(12, 8, 376, 22);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    auto* texto = new QLabel(lembretes::textoFalhaEmail.toString(), m_falhaEmail);
    texto->setWordWrap(true);
    texto->setGeometry(12, 34, 376, 44);
    auto* ok = new QPushButton(QStringLiteral("OK"), m_falhaEmail);
    ok->setObjectName(QStringLiteral("BTN_FALHA_EMAIL"));
    ok->setGeometry(288, 90, 100, 28);
    // OK only hides the panel; the same panel is shown again on a later failure.
    connect(ok, &QPushButton::clicked, m_falhaEmail, &QWidget::hide);
    m_falhaEmail->hide();

    // The user the windows belong to. aoMudarUsuario compares the desk's user with this value to
    // decide whether anything must be reset.
    m_usuarioDasJanelas = desk.user().code;
    // Watches the desk window's hide and state-change events, so the reminders' own windows follow
    // the desk when it goes out of sight.
    if (QWidget* w = desk.window())
        w->installEventFilter(this);
}

ControleLembretes::~ControleLembretes()
{
    // The observer is removed only when both the panel pointer and its liveness check are set.
    if (m_painelLigado && m_painelVivo)
        m_painelLigado->removerObservador(this);
    // Notes and the persistence list are windows of their own; they go with the reminders.
    for (const auto& n : std::as_const(m_notas))
        delete n.data();
    delete m_persistencia;
}

bool ControleLembretes::eventFilter(QObject* watched, QEvent* event)
{
    // Hide and window-state events cover hiding and minimising; aoOcultarDesk checks whether the
    // desk is really out of sight. Returning the base result lets the desk handle the event as
    // usual.
    if (watched == m_desk.window() && (event->type() == QEvent::Hide || event->type() == QEvent::WindowStateChange))
        aoOcultarDesk();
    return QObject::eventFilter(watched, event);
}

CompromissosApi* ControleLembretes::compromissos()
{
    // The panel is looked up on each call. When a different panel, or none, is found, the observer
    // moves from the old panel to the new one and the grid actions are added to the new one. Every
    // path that needs the panel goes through here, so the link follows the panel.
    CompromissosApi* api = m_desk.services().find<CompromissosApi>();
    if (api != m_painelLigado) {
        if (m_painelLigado && m_painelVivo)
            m_painelLigado->removerObservador(this);
        m_painelLigado = api;
        m_painelVivo = dynamic_cast<QObject*>(api);
        ligarPainelCompromissos();
    }
    return api;
}

void ControleLembretes::ligarPainelCompromissos()
{
    CompromissosApi* api = m_painelLigado;
    if (!api)
        return;
    api->adicionarObservador(this);
    // Each of the twenty label styles becomes a grid action under "Grampear na Tela" and its own
    // submenu, named "mnuGrampo_et1" and so on. The name is copied into the lambda, so each action
    // pins with its own style.
    const QStringList grampo { QStringLiteral("Grampear na Tela") };
    for (const lembretes::EstiloEtiqueta& e : lembretes::estilosEtiqueta()) {
        const QString nome = e.nome;
        api->adicionarAcaoNaGrade(
            QStringLiteral("mnuGrampo_") + e.nome, e.entrada, [this, nome] { ativa_grampo(nome); },
            grampo + QStringList { e.submenu });
    }
    api->adicionarAcaoNaGrade(QStringLiteral("mnuEnviarTodosEmail"), QStringLiteral("Enviar Todos por E-mail"),
        [this] { enviarTodosPorEmail(); });
}

bool ControleLembretes::atrasadosNaTela() const
{
    return m_persistencia->isVisible();
}

// Observer callbacks: while the list is shown, any inclusion, change or deletion re-runs the
// persistence query, so rows that were moved, done or deleted leave the list.
void ControleLembretes::compromissoIncluido(qint64)
{
    if (m_persistencia->isVisible())
        reverificarPersistencia();
}

void ControleLembretes::compromissoAlterado(qint64)
{
    if (m_persistencia->isVisible())
        reverificarPersistencia();
}

void ControleLembretes::compromissoExcluido(qint64)
{
    if (m_persistencia->isVisible())
        reverificarPersistencia();
}

void ControleLembretes::editorFechado()
{
    // Clears the in-progress flag set while an alert or a password-unlocked alert was being shown.
    m_desk.setAlertInProgress(false);
    // The editor closed: a postponement or a change made there shows in the persistence list at once.
    if (m_persistencia->isVisible())
        reverificarPersistencia();
    // A locked alert is not ended here; it waits for the password and aoAceitarSenha.
    if (m_atual && !m_atualBloqueado)
        terminarAlerta();
    // The shared-copy notice noted in alertar is cleared in the database only after an editor has
    // closed. If the write fails, the flag stays set and the next close tries again.
    if (m_copiaNotada) {
        dbStep(
            [&] {
                users::limparAvisoDeCopia(m_desk.connection(), m_desk.user().code);
                m_copiaNotada = false;
            },
            erroComDetalhe(lembretes::mensagemFalhaBancoCompromisso.toString() + QStringLiteral("\r\r")));
    }
}

bool ControleLembretes::deskOculto() const
{
    const QWidget* w = m_desk.window();
    // The desk counts as out of sight when there is no window, or it is hidden, minimised or in
    // tray mode.
    return !w || !w->isVisible() || w->isMinimized() || m_desk.inTrayMode();
}

bool ControleLembretes::bloqueada() const
{
    if (!deskOculto())
        return false;
    LoginAlerts* login = m_desk.loginAlerts();
    // A hidden desk is locked when the lock mode is other than "INICIAL", or the desk has not been
    // shown since start, or the login window is up. With "INICIAL", a desk that was already shown
    // and no login window up, hiding does not lock.
    return m_desk.user().lockMode != QLatin1String("INICIAL") || !m_deskJaMostrado || (login && login->isUp());
}

void ControleLembretes::aoOcultarDesk()
{
    if (!deskOculto())
        return;
    // The list belongs to the desk in use; a locked agenda shows it again after the password.
    if (m_persistencia->isVisible()) {
        m_persistencia->hide();
        m_persistenciaAdiada = true;
    }
    // Not locked: nothing waits for a password, so the hidden list is not deferred and the notes
    // stay on screen. Locked: the notes hide too and come back in aoMostrarDesk.
    if (!bloqueada()) {
        m_persistenciaAdiada = false;
        return;
    }
    for (TFORM_TICK* n : notas())
        n->hide();
}

void ControleLembretes::tocar(const QString& relativo)
{
    // The sound file path is relative to the program folder.
    platform::sound().play(platform::programPath(relativo));
}

// ---------------------------------------------------------------------------
// The alerts

void ControleLembretes::alertar(const lembretes::CompromissoDevido& c, bool copiaCompartilhada)
{
    // This call also keeps the panel link current. A shared copy is noted only when a panel exists
    // to show the appointment.
    CompromissosApi* api = compromissos();
    if (copiaCompartilhada && api)
        m_copiaNotada = true;
    // A pinned appointment on an unlocked agenda only plays a sound and raises its note. When the
    // agenda is locked, it goes on to the normal alert so the login window shows it.
    if (c.grampo && !bloqueada()) {
        // The note on the screen is the alert.
        tocar(QStringLiteral("aviso.wav"));
        for (TFORM_TICK* n : notas())
            if (n->codigo() == c.codigo)
                n->raise();
        return;
    }
    // The new alert is queued only while the current alert's window is really up. Otherwise the
    // stale current alert is replaced.
    if (m_atual && alertaNaTela()) {
        // Several due in one minute: each gets its own alert, one after the other.
        m_fila.append(c);
        return;
    }
    // A locked alert whose window was closed waits for the password: it comes again after this one.
    if (m_atual && m_atualBloqueado)
        m_fila.prepend(*m_atual);
    m_atual.reset();
    mostrarAlerta(c);
}

bool ControleLembretes::alertaNaTela()
{
    if (!m_atual)
        return false;
    // A locked alert is on screen while the login window is up; an open alert is on screen while
    // the editor is open.
    if (m_atualBloqueado) {
        LoginAlerts* login = m_desk.loginAlerts();
        return login && login->isUp();
    }
    CompromissosApi* api = compromissos();
    return api && api->editorAberto();
}

void ControleLembretes::terminarAlerta()
{
    m_atual.reset();
    m_atualBloqueado = false;
    // singleShot(0) runs proximoAlerta from the event loop after the caller returns, not inside
    // the caller.
    if (!m_fila.isEmpty())
        QTimer::singleShot(0, this, [this] { proximoAlerta(); });
}

void ControleLembretes::proximoAlerta()
{
    // Does nothing while an alert is current, so a delayed call that arrives after a new alert has
    // started is harmless.
    if (m_atual || m_fila.isEmpty())
        return;
    mostrarAlerta(m_fila.takeFirst());
}

void ControleLembretes::mostrarAlerta(const lembretes::CompromissoDevido& c)
{
    const CurrentUser& u = m_desk.user();
    CompromissosApi* api = compromissos();
    LoginAlerts* login = m_desk.loginAlerts();
    m_atual = c;
    // An empty alert-sound setting falls back to "cumpro.wav"; either sound is taken from the
    // ALERTA folder.
    const QString som
        = QStringLiteral("ALERTA/") + (u.alertSound.trimmed().isEmpty() ? QStringLiteral("cumpro.wav") : u.alertSound);

    // The alert shows in the login window only when the agenda is locked, the appointment is not
    // marked DESBLOQ and a login window exists. In every other case the desk itself is brought up,
    // even if it is locked.
    if (bloqueada() && !c.desbloq && login) {
        m_desk.setAlertInProgress(true);
        m_atualBloqueado = true;
        const qint64 codigo = c.codigo;
        const QList<TFORM_TICK*> abertas = notas();
        // The login window is told whether any pinned note is visible.
        const bool notaNaTela
            = std::any_of(abertas.cbegin(), abertas.cend(), [](TFORM_TICK* n) { return n->isVisible(); });
        login->showLockedAlert(c.tipo, lembretes::textoAgoraHa(c.hora), notaNaTela, [this, codigo](int minutos) {
            // Postponed: the appointment comes back at its new minute, not after the password.
            m_motor->adiar(codigo, minutos);
            m_desk.setAlertInProgress(false);
            if (m_persistencia->isVisible())
                reverificarPersistencia();
            // The alert ends only if it is still this appointment; a later alert may have taken
            // its place.
            if (m_atual && m_atual->codigo == codigo)
                terminarAlerta();
        });
        tocar(som);
        QApplication::alert(login->loginWindow());
        return;
    }

    m_atualBloqueado = false;
    const bool oculto = deskOculto();
    // The flag is set while the desk is brought up and the appointment opened, and cleared right
    // after mostrarCompromisso returns.
    m_desk.setAlertInProgress(true);
    if (oculto)
        m_desk.showDeskForAlert();
    QApplication::alert(m_desk.window());
    tocar(som);
    // If the appointment cannot be shown (no panel, or a failed open), the alert ends at once and
    // the queue moves on. Otherwise the alert ends in editorFechado.
    bool mostrado = false;
    if (!api)
        platform::messages().notice(featureNotAvailableText(), kTitulo);
    else if (!(mostrado = api->mostrarCompromisso(c.codigo)))
        platform::messages().show(lembretes::mensagemFalhaBancoCompromisso.toString());
    m_desk.setAlertInProgress(false);
    if (!mostrado)
        terminarAlerta();
}

void ControleLembretes::aoAceitarSenha()
{
    // A password with no locked alert waiting clears any leftover alert and starts the next queued
    // one.
    if (!m_atual || !m_atualBloqueado) {
        m_atual.reset();
        m_atualBloqueado = false;
        proximoAlerta();
        return;
    }
    // The locked alert is shown in the editor now; it ends when the editor closes.
    m_atualBloqueado = false;
    CompromissosApi* api = compromissos();
    // The locked appointment now opens in the editor. If it cannot open, the alert ends and the
    // queue moves on.
    const bool mostrado = api && api->mostrarCompromisso(m_atual->codigo);
    m_desk.setAlertInProgress(false);
    if (!mostrado)
        terminarAlerta();
}

void ControleLembretes::mostrarPersistencia(const QList<lembretes::CompromissoAtrasado>& atrasados)
{
    // The sound plays whether the agenda is locked or not.
    tocar(QStringLiteral("ALERTA/persist.wav"));
    LoginAlerts* login = m_desk.loginAlerts();
    if (bloqueada()) {
        // The list waits for the password; the login window only says that there is one.
        m_persistenciaAdiada = true;
        // The notice is shown only when the login window is not already up; it offers the password
        // prompt that opens the agenda.
        if (login && !login->isUp()) {
            QApplication::alert(m_desk.window());
            login->showPersistenceNotice(
                [login] { login->showForPassword(QStringLiteral("ABRINDO TARVO AGENDA DIÁRIA")); });
        }
        return;
    }
    m_persistencia->mostrar(atrasados);
    // With the desk visible, showing the list is enough. A hidden desk is brought up and the list
    // is raised above it.
    if (!deskOculto())
        return;
    m_desk.showDeskForAlert();
    m_persistencia->raise();
}

void ControleLembretes::reverificarPersistencia()
{
    const auto atrasados = m_motor->verificarPersistencia();
    // An empty result hides the list; a failed query also returns empty and so hides it. New rows
    // replace the old ones only while the list is visible.
    if (atrasados.isEmpty())
        m_persistencia->hide();
    else if (m_persistencia->isVisible())
        m_persistencia->mostrar(atrasados);
}

void ControleLembretes::abrirDaPersistencia(const lembretes::CompromissoAtrasado& c)
{
    CompromissosApi* api = compromissos();
    if (!api) {
        platform::messages().notice(featureNotAvailableText(), kTitulo);
        return;
    }
    // The appointment's day is shown first, then the appointment itself.
    api->mostrarDia(c.data);
    // Done, pending or deleted there, it leaves the persistence list at once (this is its observer).
    if (!api->mostrarCompromisso(c.codigo))
        // Done or deleted elsewhere meanwhile.
        reverificarPersistencia();
}

void ControleLembretes::falhaEnvioEmail()
{
    m_falhaEmail->show();
    m_falhaEmail->raise();
}

bool ControleLembretes::podeAlertarContas()
{
    LoginAlerts* login = m_desk.loginAlerts();
    // The bills-due alert comes only over a hidden desk, with a login window whose bills notice is
    // not already shown.
    return login && !login->billsDueShown() && deskOculto();
}

void ControleLembretes::alertarContas()
{
    LoginAlerts* login = m_desk.loginAlerts();
    if (!login)
        return;
    // The sound plays only when the login window was not already up.
    const bool jaVisivel = login->isUp();
    login->showBillsDue(
        lembretes::itensReavise(),
        [this, login] {
            FinanceiroApi* fin = m_desk.services().find<FinanceiroApi>();
            if (!fin) {
                platform::messages().notice(featureNotAvailableText(), kTitulo);
                return;
            }
            m_alertaFinanceiroAberto = true;
            // Unless the lock mode is "SEMPRE", the login window closes and the desk opens with
            // today's entries. With "SEMPRE", the entries are opened with false and the password
            // is asked first.
            if (m_desk.user().lockMode != QLatin1String("SEMPRE")) {
                login->loginWindow()->close();
                m_desk.showDeskForAlert();
                fin->abrirLancamentosDeHoje(true);
            } else {
                // The finance panel comes with the desk, after the password.
                fin->abrirLancamentosDeHoje(false);
                login->showForPassword(QStringLiteral("ABRINDO TARVO AGENDA DIÁRIA"));
            }
        },
        [this](const QString& escolha) {
            // The choice becomes both the desk's setting and the engine's countdown; for example,
            // "2h" gives 7200 seconds before the next look at the bills.
            const int segundos = lembretes::segundosReavise(escolha);
            m_desk.setBillsDueInterval(segundos);
            m_motor->reaviseContasEm(segundos);
        });
    if (!jaVisivel)
        tocar(QStringLiteral("ALERTA/cumpro.wav"));
}

void ControleLembretes::falhaGrave(const QString& mensagem)
{
    // The engine has already set its stopped state before calling this; here the message is only
    // shown.
    platform::messages().show(mensagem);
}

void ControleLembretes::falha(const QString& mensagem)
{
    platform::messages().show(mensagem);
}

// ---------------------------------------------------------------------------
// Pending list and persistence settings

void ControleLembretes::abrirPendencias()
{
    if (CompromissosApi* api = compromissos())
        api->ocultarAvisoPendencias();
    m_desk.fechar_paineis();
    // When abrir returns false the list is not shown, but the other panels stay closed.
    if (!m_pendencias->abrir())
        return;
    m_pendencias->setGeometry(m_desk.panelArea());
    m_desk.showPanel(m_pendencias);
    m_pendencias->raise();
}

void ControleLembretes::abrirConfiguracaoPersistencia()
{
    // runModal returns after the window closes. minutosGravados has a value only when minutes were
    // saved. The desk's setting is updated before the restart, because the restart reads the
    // user's interval.
    TForm_persistencia janela(m_desk.connection(), m_desk.user().code, m_desk.window());
    runModal(janela);
    if (const std::optional<int> minutos = janela.minutosGravados()) {
        m_desk.setPersistenceMinutes(*minutos);
        m_motor->reiniciarPersistencia();
    }
}

// ---------------------------------------------------------------------------
// Pinned notes

QList<TFORM_TICK*> ControleLembretes::notas() const
{
    QList<TFORM_TICK*> lista;
    // Entries that test false are skipped.
    for (const auto& n : m_notas)
        if (n)
            lista.append(n.data());
    return lista;
}

TFORM_TICK* ControleLembretes::criarNota(const lembretes::Grampeado& g)
{
    auto* nota = new TFORM_TICK(g);
    nota->aoCumprir = [this](TFORM_TICK* n) { notaCumprir(n); };
    nota->aoFechar = [this](TFORM_TICK* n) { notaFechar(n); };
    // A random position within 990 by 400 pixels keeps several notes from stacking in the same
    // place.
    auto* rng = QRandomGenerator::global();
    nota->move(rng->bounded(990), rng->bounded(400));
    nota->show();
    // Entries that turned null are pruned before the new note is added.
    m_notas.removeAll(nullptr);
    m_notas.append(nota);
    return nota;
}

void ControleLembretes::ativa_grampo(const QString& estilo)
{
    CompromissosApi* api = compromissos();
    const std::optional<qint64> codigo = api ? api->codigoAtual() : std::nullopt;
    if (!codigo) {
        platform::messages().show(lembretes::textoGrampoSemCompromisso.toString());
        return;
    }
    BusyCursor ocupado;
    // A failed read is told as a missing appointment.
    std::optional<lembretes::Grampeado> g = dbValueQuiet([&] {
        return lembretes::lerParaGrampo(m_desk.connection(), m_desk.user().code, *codigo);
    }).value_or(std::nullopt);
    if (!g) {
        platform::messages().show(lembretes::textoFalhaGrampo.toString());
        return;
    }
    // The chosen style goes onto the note before it opens. The database write comes after, and a
    // failed write is shown but does not remove the note.
    g->imagem = estilo;
    criarNota(*g);
    dbStep([&] { appointments::gravarGrampo(m_desk.connection(), m_desk.user().code, *codigo, estilo); },
        [](const data::DbError&) { platform::messages().show(lembretes::textoFalhaGrampo.toString()); });
}

void ControleLembretes::restaurarGrampos()
{
    const auto lista = dbValue(
        [this] {
            // Only today's open pinned appointments of the current user come back.
            return lembretes::grampeadosDoDia(m_desk.connection(), m_desk.user().code, platform::clock().today());
        },
        mensagemComDetalhe(lembretes::textoFalhaGrampo.toString()));
    // A failed read has already shown its message, and no notes are created.
    if (!lista)
        return;
    for (const lembretes::Grampeado& g : *lista)
        criarNota(g);
}

void ControleLembretes::notaCumprir(TFORM_TICK* nota)
{
    // dbValue yields nothing on a database failure, whose message is already shown. Otherwise it
    // yields the optional from alternarCumprido, which is empty when the row is gone.
    const auto lido = dbValue(
        [&] { return appointments::alternarCumprido(m_desk.connection(), m_desk.user().code, nota->codigo()); },
        mensagemComDetalhe(lembretes::textoCumprirNaoEncontrado.toString()));
    if (!lido)
        return;
    const std::optional<bool> cumprido = *lido;
    if (!cumprido) {
        platform::messages().show(lembretes::textoCumprirNaoEncontrado.toString());
        return;
    }
    nota->setCumprido(*cumprido);
    if (CompromissosApi* api = compromissos())
        api->compromissosGravados(CompromissosApi::Mudanca::Alterados, nota->codigo());
}

void ControleLembretes::notaFechar(TFORM_TICK* nota)
{
    // A database failure returns early and keeps the note. A missing row is reported, but the note
    // still closes and the panel is still told.
    const auto achou
        = dbValue([&] { return appointments::retirarGrampo(m_desk.connection(), m_desk.user().code, nota->codigo()); },
            mensagemComDetalhe(lembretes::textoFecharNaoEncontrado.toString()));
    if (!achou)
        return;
    if (!*achou)
        platform::messages().show(lembretes::textoFecharNaoEncontrado.toString());
    if (CompromissosApi* api = compromissos())
        api->compromissosGravados(CompromissosApi::Mudanca::Alterados, nota->codigo());
    nota->close();
}

// ---------------------------------------------------------------------------
// The desk's notifications

void ControleLembretes::aoMostrarDesk(bool primeira)
{
    // Refreshes the panel link before anything else.
    compromissos();
    m_deskJaMostrado = true;
    m_usuarioDasJanelas = m_desk.user().code;
    if (primeira)
        restaurarGrampos();
    // Back from a locked agenda: the user's windows come back.
    for (TFORM_TICK* n : notas())
        if (n->isHidden())
            n->show();
    // Reads and clears the deferred flag in one step. The list shows again only if the re-run
    // query still finds overdue rows.
    if (std::exchange(m_persistenciaAdiada, false)) {
        const auto atrasados = m_motor->verificarPersistencia();
        if (!atrasados.isEmpty())
            m_persistencia->mostrar(atrasados);
    }
    m_alertaFinanceiroAberto = false;
}

void ControleLembretes::aoMudarUsuario()
{
    const int codigo = m_desk.user().code;
    // The same user again: the windows stay as they are.
    if (codigo == m_usuarioDasJanelas)
        return;
    m_usuarioDasJanelas = codigo;
    // Closed, not unpinned: the previous user finds them again at her next login.
    for (TFORM_TICK* n : notas())
        n->close();
    m_notas.clear();
    m_persistencia->hide();
    m_persistencia->limpar();
    m_persistenciaAdiada = false;
    m_pendencias->limpar();
    if (m_desk.openPanel() == m_pendencias)
        m_desk.fechar_paineis();
    m_falhaEmail->hide();
    m_fila.clear();
    m_atual.reset();
    m_atualBloqueado = false;
    m_desk.setAlertInProgress(false);
    // The new user's persistence time counts from now.
    m_motor->reiniciarPersistencia();
    // The new user's pinned notes for today come back.
    restaurarGrampos();
}

void ControleLembretes::enviarTodosPorEmail()
{
    CompromissosApi* api = compromissos();
    // The codes are those the panel lists at this moment; with no panel the list is empty and the
    // "nothing to send" message is shown.
    const QList<qint64> codigos = api ? api->codigosListados() : QList<qint64> {};
    if (codigos.isEmpty()) {
        platform::messages().show(lembretes::textoSemCompromissosAEnviar.toString());
        return;
    }
    EmailApi* email = m_desk.services().find<EmailApi>();
    if (!email) {
        platform::messages().notice(featureNotAvailableText(), kTitulo);
        return;
    }
    const auto linhas = dbValue([&] { return lembretes::linhasParaEmail(m_desk.connection(), codigos); },
        mensagemComDetalhe(lembretes::mensagemFalhaBancoCompromisso.toString()));
    if (!linhas)
        return;
    // The list text, headed with the user's name, is appended to the e-mail window's text and the
    // window opens.
    email->acrescentarAoTextoEAbrir(lembretes::textoListaPorEmail(m_desk.user().name, *linhas));
}

} // namespace agenda
