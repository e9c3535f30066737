#include "ImprimirCompromissos.h"

#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QApplication>

namespace agenda {

void imprimirCompromissos(AgendaShell& shell, appointments::PeriodoRelatorio periodo, const QDate& data)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::messages().notice(
        QStringLiteral("Favor, aguarde o processo de montagem do relatório...isso pode demorar alguns minutos!"));
    appointments::RelatorioCompromissos host(shell.connection());
    const bool preparado = dbStep(
        [&] { host.preparar(appointments::consultaCompromissos(periodo, data, shell.user().code), shell.user().name); },
        [](const data::DbError& e) {
            cursorNormal();
            erroComDetalhe()(e);
        });
    if (!preparado)
        return;
    cursorNormal();
    Impressao(shell, host.QR_COMPROMISSO(), QStringLiteral("Relatório de Compromissos"));
}

} // namespace agenda
