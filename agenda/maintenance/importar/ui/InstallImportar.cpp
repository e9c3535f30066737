/*
 * Wires the two import menu entries into the shell, each one allowed only with administrator
 * permission. The free-edition entry asks for confirmation, reads the whole of fones.dat, calls
 * importarFree and then refreshes the contacts list. The 2.7 entry runs TForm_importar modally and
 * ends the program once the window reports success.
 */
#include "InstallImportar.h"

#include "TForm_importar.h"

#include "agenda/contacts/ContatosApi.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "agenda/maintenance/importar/FonesDat.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>

namespace agenda {

void importarDaFree(AgendaShell& desk)
{
    using namespace importar;
    if (!platform::messages().askYesNo(perguntaFree(), tituloFree())) {
        platform::messages().show(QStringLiteral("Cancelado"));
        return;
    }
    const QString caminho = arquivoFonesDat();
    QFile arquivo(caminho);
    // A file that is missing and one that cannot be opened get the same message; when no path was
    // found, the message names "fones.dat".
    if (caminho.isEmpty() || !arquivo.open(QIODevice::ReadOnly)) {
        platform::messages().error(QStringLiteral("O arquivo fones.dat não foi encontrado na pasta da agenda (")
            + QDir::toNativeSeparators(caminho.isEmpty() ? QStringLiteral("fones.dat") : caminho)
            + QStringLiteral("). Nenhum contato foi importado."));
        return;
    }
    const QByteArray conteudo = arquivo.readAll();
    ResultadoFree r;
    {
        // The busy cursor lasts only for the import, so it is gone before the summary box appears.
        // Each failed record raises its own error box while the import goes on.
        BusyCursor espera;
        r = importarFree(desk.connection(), desk.user().code, conteudo, [](int registro, const QString& motivo) {
            platform::messages().error(
                textoFalhaRegistroFree() + QStringLiteral("\r\rRegistro %1: ").arg(registro) + motivo, tituloFree());
        });
    }
    // The count shown is lidos, which includes the records that failed.
    platform::messages().show(textoConcluidoFree(r.lidos));
    // The list is refreshed only when a contacts service is registered.
    if (auto* contatos = desk.services().find<contacts::ContatosApi>())
        dbStep([&] { contatos->contatosIncluidos(); }, QStringLiteral("Falha ao reabrir a lista de contatos."));
}

void installImportar(AgendaShell& desk)
{
    // An import writes into the database every user shares: administrators only.
    desk.setMenuAction(QStringLiteral("mnuImportarFree"), [&desk] {
        if (checkPermission(Guard::Administracao, desk.user(), platform::messages()))
            importarDaFree(desk);
    });
    desk.setMenuAction(QStringLiteral("mnuImportar27"), [&desk] {
        if (!checkPermission(Guard::Administracao, desk.user(), platform::messages()))
            return;
        bool concluido = false;
        {
            // The window lives in its own scope, so it is destroyed, along with the old database
            // connection and temporary folder it holds, before the program is ended.
            importar::TForm_importar janela(desk);
            runModal(janela);
            concluido = janela.concluido();
        }
        // The imported rows are seen after a fresh start, as the user was told.
        if (concluido)
            desk.encerrarPrograma();
    });
}

} // namespace agenda
