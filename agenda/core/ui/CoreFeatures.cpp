#include "CoreFeatures.h"
#include "agenda/core/Settings.h"

#include "TForm1_plus.h"
#include "TForm_cadsenha.h"
#include "TForm_login.h"
#include "TForm_restaura.h"
#include "agenda/core/Permissions.h"
#include "agenda/core/Rede.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/data/Upgrade.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace agenda {

QString perguntarSenhaServidor(const QString& motivo)
{
    QInputDialog caixa(QApplication::activeWindow());
    caixa.setObjectName(QStringLiteral("InputBox_senhaServidor"));
    caixa.setWindowTitle(QStringLiteral("Tarvo Agenda 3.5"));
    QString texto = motivo
        + QStringLiteral("\r\rDigite a senha do usuário do servidor do banco de dados (ela será guardada cifrada neste "
                         "computador):");
    // The engine's texts break lines with "\r"; a label breaks them only with "\n".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    caixa.setLabelText(texto);
    caixa.setInputMode(QInputDialog::TextInput);
    caixa.setTextEchoMode(QLineEdit::Password);
    // A long detail of the server (a socket's path) must not push the buttons off the screen.
    if (QLabel* rotulo = caixa.findChild<QLabel*>()) {
        rotulo->setWordWrap(true);
        rotulo->setMinimumWidth(420);
    }
    if (runModal(caixa) != QDialog::Accepted)
        return {};
    return caixa.textValue();
}

void AtualizarBanco30para351Click(data::Connection& connection)
{
    const data::Upgrade::Result r = data::Upgrade::run(connection);
    for (const QString& m : r.messages)
        platform::messages().show(m, data::Upgrade::title(), platform::MsgIcon::Information);
    if (!r.errorText.isEmpty())
        platform::messages().error(r.errorText);
}

void applyVersionMarker(data::Connection& connection)
{
    try {
        const QString marker = cfg::kAtualizado.read();
        cfg::kAtualizado.write(QStringLiteral("3.5"));
        if (marker == QLatin1String("3.0"))
            AtualizarBanco30para351Click(connection);
    } catch (const platform::SettingsError& e) {
        platform::messages().error(QString::fromUtf8(e.what()));
    }
    // A 3.5 file of an earlier build of this program follows the current layout.
    if (connection.fileVersion() == 35) {
        dbStep([&] { data::Schema::ensureCurrent(connection); },
            erroComDetalhe(QStringLiteral("Não foi possível atualizar o banco de dados: ")));
    }
}

void installCoreFeatures(TForm1_plus& main, TForm_login& login)
{
    main.setMenuAction(QStringLiteral("mnuAtualizarBanco"), [&main] {
        if (checkPermission(Guard::Administracao, main.user(), platform::messages()))
            AtualizarBanco30para351Click(main.connection());
    });
    auto openUsers = [&main, &login] {
        main.fechar_paineis();
        if (TForm_cadsenha::abrirCadastro(main, main.currentUser())) {
            // Left without any user: the agenda waits in the notification area.
            main.hideToTray();
            login.close();
        }
        main.refreshUserDisplay();
    };
    main.setMenuAction(QStringLiteral("mnuUsuarios"), [&main, openUsers] {
        if (checkPermission(Guard::UsersMaintenance, main.user(), platform::messages()))
            openUsers();
    });
    main.setFirstUserHook(openUsers);
    // Pointing this computer at another database is the administrator's: it
    // decides whose data every user of this computer sees.
    auto configurarRede = [&main] {
        if (checkPermission(Guard::Administracao, main.user(), platform::messages()))
            TForm_restaura::abrir(main);
    };
    main.setMenuAction(QStringLiteral("mnuRede"), configurarRede);
    main.setMenuAction(QStringLiteral("mnuReconfigurarRede"), configurarRede);
    auto conectar = [&main, &login] {
        const rede::Reconexao r = rede::reconectar(main.connection(), main.currentUser(), perguntarSenhaServidor);
        if (!r.conectado) {
            platform::messages().show(r.mensagem);
            return;
        }
        main.leaveNetworkFallback();
        platform::messages().show(r.mensagem);
        login.beginChangeUser(false);
    };
    main.setMenuAction(QStringLiteral("mnuConectarServidor"), conectar);
    main.setMenuAction(QStringLiteral("mnuConectarServidorBandeja"), conectar);
    main.setMenuAction(QStringLiteral("mnuDetalhesPessoais"), [&main] {
        TForm_cadsenha::abrirAjustesPessoais(main, main.currentUser());
        // Settings changed in the window (the birthday notice, the alert sound...) take effect now.
        main.perUserRefresh();
    });
}

} // namespace agenda
