#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace agenda {

// Told by the appointments when appointments change: after the panel's editor
// saved one, set it done or pending or deleted it, and after another feature
// wrote some through their owner and said so (CompromissosApi::compromissosGravados).
// Every method has an empty default: an observer overrides what it follows.
class CompromissosObserver
{
public:
    virtual ~CompromissosObserver() = default;
    // codigo 0: many at once, or not known (an import, the done ones deleted).
    virtual void compromissoIncluido(qint64 /*codigo*/) { }
    virtual void compromissoAlterado(qint64 /*codigo*/) { }
    virtual void compromissoExcluido(qint64 /*codigo*/) { }
    // The editor was closed (saved, cancelled or closed by its button): an
    // alert that showed the appointment there is over.
    virtual void editorFechado() { }
};

// What the appointments offer to the other features (found through
// AgendaShell::services()): the reminders, the pending list, the tasks, the
// contact list and the calendar files reach the appointment panel through
// this interface only, never through its widgets. Nothing to link: the
// appointments install it.
class CompromissosApi
{
public:
    enum class Mudanca { Incluidos, Alterados, Excluidos };

    // What another feature fills in a new appointment; the rest is the editor's default.
    struct Novo
    {
        QString titulo;
        // "LEMBRETE" ...; empty: the type last saved.
        QString tipo;
        // The cursor in the details instead of the title.
        bool focoNoTexto = false;
    };

    virtual ~CompromissosApi() = default;

    // ---- Showing

    // Opens the panel in the desk on the calendar's day, with the pending
    // notice when there are pending appointments.
    virtual void abrirPainel() = 0;
    // The calendar on this day and its list read again; the panel stays as it is (open or not).
    virtual void mostrarDia(const QDate& dia) = 0;
    virtual QDate diaMostrado() const = 0;
    // The editor on a new appointment, over the panel.
    virtual void novoCompromisso(const Novo& valores) = 0;
    // One appointment (CODIGO_N) in the editor, over the panel. False when it no longer exists.
    virtual bool mostrarCompromisso(qint64 codigo) = 0;
    virtual bool editorAberto() const = 0;
    // The appointment the list points at (CODIGO_N); nullopt when the list is empty.
    virtual std::optional<qint64> codigoAtual() const = 0;
    // The appointments of the list, in its order.
    virtual QList<qint64> codigosListados() const = 0;

    // ---- Changes

    // Another feature wrote appointments through their owner (the calendar
    // import, a pinned note set done, the pending list): the list is read
    // again and the observers are told. codigo 0: many, or not known.
    virtual void compromissosGravados(Mudanca mudanca, qint64 codigo = 0) = 0;
    // Not owned; an observer removes itself before it is destroyed.
    virtual void adicionarObservador(CompromissosObserver* observador) = 0;
    virtual void removerObservador(CompromissosObserver* observador) = 0;

    // ---- What other features add to the panel

    // An entry of the grid's menu ("   ***** OPÇÕES *****") named `nome`, at
    // its end or inside the submenus titled `submenus` (made on first use).
    // `acao` runs when it is chosen.
    virtual void adicionarAcaoNaGrade(
        const QString& nome, const QString& texto, std::function<void()> acao, const QStringList& submenus = {})
        = 0;
    virtual void adicionarSeparadorNaGrade() = 0;
    // Hides the pending notice "Há compromissos pendentes !!" (the pending list
    // was opened or emptied). A click on the notice runs the "mnuPendencias" entry.
    virtual void ocultarAvisoPendencias() = 0;
};

} // namespace agenda
