#include "Impressao.h"

#include "TForm_impressao.h"
#include "agenda/core/ui/kit/Modal.h"

#include "agenda/core/shell/AgendaShell.h"

namespace agenda {

// runModal blocks until the dialog closes, so the report reference and the local dialog stay valid
// for the whole run.
void Impressao(AgendaShell& shell, report::Report& relatorio, const QString& subtitulo)
{
    TForm_impressao dialogo(shell.window());
    dialogo.setRelatorio(&relatorio, subtitulo);
    runModal(dialogo);
}

} // namespace agenda
