#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace agenda {

// What the appointment panel offers to the rest of the agenda: the reminder
// engine, the pending list, the contact list and the printing all reach the
// panel through this interface, never through its widgets.
class CompromissosApi
{
public:
    enum class PeriodoImpressao { Dia, Semana, Mes };

    virtual ~CompromissosApi() = default;

    // Rebuilds the list for the calendar's date, the day/month view and the type filter.
    virtual void MonthCalendar1Click() = 0;
    // Reads the table again (rows written by another feature) and rebuilds the list.
    virtual void relerLista() = 0;
    // Opens the appointment panel in the desk (with the pending notice when there are pending ones).
    virtual void img_compromissosClick() = 0;
    // Opens the editor for a new appointment (the contact list then sets the title).
    virtual void BTN_NOVOClick() = 0;
    virtual void setTitulo(const QString& titulo) = 0;
    // Presets of a new appointment started by another feature: its type
    // ("LEMBRETE" ...), and the cursor in its text.
    virtual void setTipo(const QString& tipo) = 0;
    virtual void focarTexto() = 0;
    // Shows one appointment (by CODIGO_N) in the editor, over the panel. False when it no longer exists.
    virtual bool Chamar_dados_compromisso(qint64 codigoN) = 0;

    virtual QDate dataDoCalendario() const = 0;
    virtual void setDataDoCalendario(const QDate& data) = 0;
    virtual bool editorAberto() const = 0;

    // The appointment shown in the editor came from the persistence panel: done,
    // pending and delete then run the persistence check again.
    virtual void setAbertoDaPersistencia(bool on) = 0;
    // Runs the persistence query again and hides its panel when nothing is left.
    virtual void setVerificacaoPersistencia(std::function<void()> verificar) = 0;
    // Whether the persistence panel is showing (the list panel then hides when empty).
    virtual void setPersistenciaVisivel(std::function<bool()> visivel) = 0;
    // Closing the editor stops an alert's blinking.
    virtual void setPararAlerta(std::function<void()> parar) = 0;
    // A copy shared by another user was noticed: closing the editor empties SENHAS.MSG.
    virtual void setCopiaCompartilhadaNotada(bool on) = 0;

    // The three print entries of the panel; unset, they say the feature is not available.
    virtual void setImpressao(std::function<void(PeriodoImpressao, const QDate&)> imprimir) = 0;
    // The pending notice "Há compromissos pendentes !!": its label, and what a click on it does.
    virtual QLabel* avisoPendencias() const = 0;
    virtual void setAvisoPendenciasClick(std::function<void()> abrir) = 0;

    // The grid's context menu ("   ***** OPÇÕES *****"): other features add their entries to it.
    virtual QMenu* menuDaGrade() const = 0;
    // The appointment the list points at (CODIGO_N); nullopt when the list is empty.
    virtual std::optional<qint64> codigoAtual() const = 0;
    // The appointments of the list, in its order.
    virtual QList<qint64> codigosListados() const = 0;
};

} // namespace agenda
