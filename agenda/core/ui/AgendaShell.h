#pragma once

#include "agenda/core/CurrentUser.h"

#include <QString>

class QLabel;
class QWidget;

namespace data {
class Connection;
}

namespace agenda {

// What the main window offers to every feature window and panel: the shared
// connection, the current user, and the small helpers of the desk. Feature
// code depends on this interface, never on the main window class, so each
// feature can be tested with a small stand-in.
class AgendaShell
{
public:
    virtual ~AgendaShell() = default;

    virtual data::Connection& connection() = 0;
    virtual CurrentUser& user() = 0;
    // The main window, as parent of modal windows.
    virtual QWidget* window() = 0;

    // Loads the panel picture ("Telaformulario" + ".jpg" of the program folder) into the label,
    // stretched over its parent. Leaves the label as it was when the file is missing.
    virtual void image_painel(QLabel* picture) = 0;
    // Hides the open feature panel, if any.
    virtual void fechar_paineis() = 0;
    // Opens the help manual; F1 in feature windows calls it.
    virtual void AbrirHelp() = 0;
    // Opens a file or address with its associated program, showing the shell's failure.
    virtual void ExecFile(const QString& target) = 0;
    // The user's name or permissions changed: refresh what the desk shows.
    virtual void refreshUserDisplay() = 0;
    // True while the alarm clock rings: features refuse with "Desligue o Despertador".
    virtual bool alarmRinging() const = 0;
    // The panel picture name ("telaform2" ...), from the appearance settings.
    virtual QString panelPictureName() const = 0;
};

} // namespace agenda
