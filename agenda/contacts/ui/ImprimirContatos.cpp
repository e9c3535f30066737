/*
 * Prepares the contact report in the chosen layout over the given selection and hands it to
 * Impressao under the report title. Any database error while preparing resets the cursor, shows
 * the error detail and prints nothing.
 */
#include "ImprimirContatos.h"

#include "agenda/core/print/ui/Impressao.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

namespace agenda {

void imprimirContatos(
    AgendaShell& shell, contacts::ModeloContatos modelo, const QString& sql, const data::Params& params)
{
    contacts::RelatorioContatos host(shell.connection());
    report::Report* relatorio = nullptr;
    const bool preparado = dbStep([&] { relatorio = &host.preparar(modelo, shell.user().name, sql, params); },
        [](const data::DbError& e) {
            cursorNormal();
            erroComDetalhe()(e);
        });
    if (!preparado)
        return;
    Impressao(shell, *relatorio, QStringLiteral("Relatório de Contatos"));
}

} // namespace agenda
