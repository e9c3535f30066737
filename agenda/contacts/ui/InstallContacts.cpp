#include "InstallContacts.h"

#include "ListaContatos.h"
#include "Panel_aniversario.h"
#include "Panel_contatos.h"
#include "TForm_contato.h"
#include "TForm_tiposContato.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "platform/Services.h"

namespace agenda {

contacts::ListaContatos& installContacts(TForm1_plus& main)
{
    auto* lista = new contacts::ListaContatos(main.connection(), &main);
    auto* contatos = new contacts::Panel_contatos(main, *lista, &main);
    main.setPanel(QStringLiteral("img_contatos"), contatos);
    main.setIconAction(QStringLiteral("img_contatos"), [&main, contatos] {
        main.showPanel(contatos);
        contatos->abrir();
    });

    auto* aviso = new contacts::AvisoAniversario(&main);
    // In the header, between the user's name and the date, clear of the clock.
    aviso->move(main.panelArea().left() + 250, 36);
    auto* aniversario = new contacts::Panel_aniversario(main, *lista, aviso, &main);
    main.setPanel(QStringLiteral("img_aniversariante"), aniversario);
    aniversario->setMostrarNoDesk([&main, aniversario] { main.showPanel(aniversario); });
    aniversario->setConfigurarAviso([&main] { main.runEntry(QStringLiteral("mnuDetalhesPessoais")); });
    main.setIconAction(QStringLiteral("img_aniversariante"), [aniversario] { aniversario->abrir(); });

    main.setMenuAction(QStringLiteral("mnuTiposContatos"), [&main, lista, contatos] {
        main.fechar_paineis();
        contacts::TForm_tiposContato tipos(main, *lista, &main);
        tipos.executar();
        contatos->contato().montarTipos();
    });

    auto& hooks = main.timerHooks();
    hooks.birthdaysToAnnounce = [aniversario] { return aniversario->estadoAviso() == contacts::EstadoAviso::Sim; };
    hooks.birthdayBlink = [aniversario] { aniversario->piscar(); };

    main.addUserRefreshHook([&main, lista, contatos, aniversario] {
        try {
            lista->reabrir(main.user().code);
        } catch (const data::DbError& e) {
            platform::messages().warning(
                QStringLiteral("Houve falha no acesso a tabela de contatos.\r\rDetalhe do erro: ") + e.text(),
                QStringLiteral("Tarvo Agenda Devo 3.5 PLUS"));
        }
        contatos->resetar();
        aniversario->verificarAviso();
    });
    return *lista;
}

void installContacts(TForm1_plus& main, TForm_login& login)
{
    Q_UNUSED(login);
    installContacts(main);
}

} // namespace agenda
