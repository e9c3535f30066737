/*
 * Connects the office phrase to the desk in two ways. The secrets code gets a callback that asks
 * for the phrase in a Pedir window and returns nothing on cancel. The options entry
 * mnuFraseEscritorio opens a Definir window once the user is allowed and the current situation has
 * been read.
 */
#include "InstallSegredos.h"

#include "TForm_frase.h"
#include "agenda/core/secrets/RegrasFrase.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QWidget>

namespace agenda {

void installSegredos(AgendaShell& desk)
{
    secrets::definirPedidoFrase([&desk](const QString& aviso) -> std::optional<QString> {
        TForm_frase janela(TForm_frase::Modo::Pedir, desk.connection(), desk.window(), aviso);
        // The user is typing: no wait cursor of the step that needed the key.
        cursorNormal();
        if (runModal(janela) != QDialog::Accepted)
            return std::nullopt;
        return janela.frase();
    });
    // The request names this desk: it ends with it.
    if (QWidget* w = desk.window())
        QObject::connect(w, &QObject::destroyed, w, [] { secrets::definirPedidoFrase({}); });
    desk.setMenuAction(QStringLiteral("mnuFraseEscritorio"), [&desk] {
        // An empty refusal means this user may set the phrase.
        const QString recusa = secrets::recusaDefinir(desk.user());
        if (!recusa.isEmpty()) {
            platform::messages().show(recusa, QStringLiteral("Frase do Escritório"));
            return;
        }
        secrets::Situacao s;
        if (!dbStep([&] { s = secrets::situacao(desk.connection()); },
                QStringLiteral("Não foi possível ler a chave das senhas protegidas.")))
            return;
        // s.frase fills haFrase, so the current-phrase box appears only when a phrase exists.
        TForm_frase janela(TForm_frase::Modo::Definir, desk.connection(), desk.window(), {}, s.frase);
        runModal(janela);
    });
}

} // namespace agenda
