#include "Impressao.h"

#include "TForm_impressao.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"

#include "agenda/core/print/TForm_impress.h"
#include "agenda/core/ui/AgendaShell.h"
#include "platform/Services.h"

#include <QApplication>

namespace agenda {

void Impressao(AgendaShell& shell, report::Report& relatorio, const QString& subtitulo)
{
    TForm_impressao dialogo(shell.window());
    dialogo.setRelatorio(&relatorio, subtitulo);
    runModal(dialogo);
}

void imprimirCompromissos(AgendaShell& shell, maintenance::PeriodoRelatorio periodo, const QDate& data)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::messages().notice(
        QStringLiteral("Favor, aguarde o processo de montagem do relatório...isso pode demorar alguns minutos!"));
    TForm_impress host(shell.connection());
    try {
        host.prepararCompromissos(
            maintenance::consultaCompromissos(periodo, data, shell.user().code), shell.user().name);
    } catch (const data::DbError& e) {
        cursorNormal();
        platform::messages().error(e.text());
        return;
    }
    cursorNormal();
    Impressao(shell, host.QR_COMPROMISSO(), QStringLiteral("Relatório de Compromissos"));
}

void imprimirContatos(
    AgendaShell& shell, maintenance::ModeloContatos modelo, const QString& sql, const data::Params& params)
{
    TForm_impress host(shell.connection());
    report::Report* relatorio = nullptr;
    try {
        relatorio = &host.prepararContatos(modelo, shell.user().name, sql, params);
    } catch (const data::DbError& e) {
        cursorNormal();
        platform::messages().error(e.text());
        return;
    }
    Impressao(shell, *relatorio, QStringLiteral("Relatório de Contatos"));
}

} // namespace agenda
