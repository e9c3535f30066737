#include "InstallContacts.h"

#include "ContatosVcf.h"
#include "ListaContatos.h"
#include "Panel_aniversario.h"
#include "Panel_contatos.h"
#include "TForm_contato.h"
#include "TForm_tiposContato.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/export/ui/ExportarPlanilha.h"
#include "agenda/core/ui/AgendaShell.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

namespace agenda {

contacts::ListaContatos& installContacts(AgendaShell& main)
{
    main.addUserDeletedHook(contacts::db::excluirDoUsuario);
    auto* lista = new contacts::ListaContatos(main.connection(), main.window());
    main.services().provide<contacts::ListaContatos>(lista);
    // "Marcar compromisso com esse contato...": a new appointment titled after the contact.
    lista->ganchos().marcarCompromisso = [&main](int, const QString& nome) {
        CompromissosApi* compromissos = main.services().find<CompromissosApi>();
        if (!compromissos) {
            platform::messages().notice(featureNotAvailableText(), QStringLiteral("Tarvo Agenda 3.5"));
            return;
        }
        compromissos->BTN_NOVOClick();
        compromissos->setTitulo(QStringLiteral("Falar com ") + nome);
    };
    // The two spreadsheet exports of the list's menu.
    lista->ganchos().exportarResumido = [&main](data::DataSet& listados) {
        exportarPlanilha(main, listados, QStringLiteral("LISTA DE CONTATOS - Tarvo Agenda Devo 3.5"),
            { { QStringLiteral("NomeAg"), QStringLiteral("NOME") },
                { QStringLiteral("fone1"), QStringLiteral(" FONE 1") },
                { QStringLiteral("fone2"), QStringLiteral(" FONE 2") },
                { QStringLiteral("fone3"), QStringLiteral("FONE 3") },
                { QStringLiteral("cidade"), QStringLiteral("Cidade") } });
    };
    lista->ganchos().exportarTodos = [&main] {
        data::DataSet todos(main.connection());
        if (!dbStep([&] { contacts::db::abrirContatosDoUsuario(todos, main.user().code); },
                QStringLiteral("Houve falha no acesso a tabela de contatos."), QStringLiteral("Tarvo Agenda 3.5")))
            return;
        platform::messages().show(
            QStringLiteral("Total de contatos a serem exportados....:") + QString::number(todos.recordCount()));
        exportarPlanilha(main, todos, QStringLiteral("LISTA COMPLETA DE CONTATOS - Tarvo Agenda Devo 3.5"));
    };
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
    main.addUserChangedHook([&main, lista, contatos, aniversario] {
        lista->trocarUsuario(main.user().code);
        contatos->resetar();
        aniversario->verificarAviso();
    });
    return *lista;
}

} // namespace agenda
