#include "InstallReceber.h"

#include "TForm_receber.h"

#include "agenda/contacts/ui/ListaContatos.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/ui/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "platform/Services.h"

namespace agenda {

void abrirReceber(AgendaShell& desk, int codigo, const QString& nome)
{
    // The desk and the contact window check too; the window never opens
    // without the permission, whoever asks for it.
    if (!checkPermission(Guard::Rec, desk.user(), platform::messages()))
        return;
    TForm_receber janela(desk);
    janela.setContato(codigo, nome);
    janela.FormShow();
    runModal(janela);
}

void installReceber(AgendaShell& desk)
{
    desk.addUserDeletedHook(ReceberDb::excluirDoUsuario);
    desk.setIconAction(QStringLiteral("img_receber"), [&desk] { abrirReceber(desk); });
    if (auto* contatos = desk.services().find<contacts::ListaContatos>()) {
        // F10 of the contact window gives the code as "#000".
        contatos->ganchos().contasAReceber
            = [&desk](const QString& codigo, const QString& nome) { abrirReceber(desk, codigo.toInt(), nome); };
    }
}

} // namespace agenda
