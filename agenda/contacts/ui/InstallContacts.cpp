/*
 * Wires the contact feature into the shell around one ListaContatos. That list is offered as the
 * ContatosApi service and shared by the contacts panel, the birthday panel and the menu actions.
 * The birthday panel's notice state drives the shell's timer hooks. On a change of user the list
 * is only marked for rereading, the contacts panel is reset and the birthday notice is checked
 * again.
 */
#include "InstallContacts.h"

#include "ContatosVcf.h"
#include "ListaContatos.h"
#include "Panel_aniversario.h"
#include "Panel_contatos.h"
#include "TForm_contato.h"
#include "TForm_tiposContato.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"

namespace agenda {

contacts::ListaContatos& installContacts(AgendaShell& main)
{
    main.addUserDeletedHook(contacts::db::excluirDoUsuario);
    // Parented to the main window, which deletes it; the lambdas below hold raw pointers to it and
    // to the panels.
    auto* lista = new contacts::ListaContatos(main.connection(), main.window());
    main.services().provide<contacts::ContatosApi>(lista);
    main.setMenuAction(QStringLiteral("mnuImportarContatosVcf"), [&main, lista] { importarContatosVcf(main, lista); });
    auto* contatos = new contacts::Panel_contatos(main, *lista, main.window());
    main.setPanel(QStringLiteral("img_contatos"), contatos);
    main.setIconAction(QStringLiteral("img_contatos"), [&main, contatos] {
        main.showPanel(contatos);
        contatos->abrir();
    });

    auto* aviso = new contacts::AvisoAniversario(main.window());
    // In the header, between the user's name and the date, clear of the clock.
    aviso->move(main.panelArea().left() + 250, 36);
    auto* aniversario = new contacts::Panel_aniversario(main, *lista, aviso, main.window());
    main.setPanel(QStringLiteral("img_aniversariante"), aniversario);
    aniversario->setMostrarNoDesk([&main, aniversario] { main.showPanel(aniversario); });
    aniversario->setConfigurarAviso([&main] { main.runEntry(QStringLiteral("mnuDetalhesPessoais")); });
    main.setIconAction(QStringLiteral("img_aniversariante"), [aniversario] { aniversario->abrir(); });

    // Panels close before the modal types window runs; afterwards the contact window's type list
    // is rebuilt so added or removed types appear.
    main.setMenuAction(QStringLiteral("mnuTiposContatos"), [&main, lista, contatos] {
        main.fechar_paineis();
        contacts::TForm_tiposContato tipos(main, *lista, main.window());
        tipos.executar();
        contatos->contato().montarTipos();
    });

    auto& hooks = main.timerSteps();
    hooks.birthdaysToAnnounce = [aniversario] { return aniversario->estadoAviso() == contacts::EstadoAviso::Sim; };
    hooks.birthdayBlink = [aniversario] { aniversario->piscar(); };

    lista->setAoFalhar([](const data::DbError& e) {
        showDbFailure(e, QStringLiteral("Houve falha no acesso a tabela de contatos."),
            QStringLiteral("Tarvo Agenda Devo 3.5 PLUS"));
    });
    // Other user events are ignored. The list is not read here: trocarUsuario defers the read to
    // the list's first use.
    main.addUserObserver([lista, contatos, aniversario](const CurrentUser& usuario, UserEvent evento) {
        if (evento != UserEvent::Changed)
            return;
        lista->trocarUsuario(usuario.code);
        contatos->resetar();
        aniversario->verificarAviso();
    });
    return *lista;
}

} // namespace agenda
