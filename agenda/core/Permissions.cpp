/*
 * Maps each Guard to a flag of CurrentUser. The four feature guards read their own perm flag,
 * while the users maintenance and the administration guard both require the Administrador level.
 * checkPermission asks hasPermission and, on a refusal, shows one of two messages through the
 * MessageService before returning false.
 */
#include "Permissions.h"

#include "platform/MessageService.h"

namespace agenda {

bool hasPermission(Guard guard, const CurrentUser& user)
{
    switch (guard) {
    case Guard::Folha:
        return user.permFolha;
    case Guard::Caixa:
        return user.permCaixa;
    case Guard::Orca:
        return user.permOrca;
    case Guard::Rec:
        return user.permRec;
    case Guard::UsersMaintenance:
    case Guard::Administracao:
        return user.isAdministrator();
    }
    // Reached only by a value outside the enum's listed members, which is refused.
    return false;
}

bool checkPermission(Guard guard, const CurrentUser& user, platform::MessageService& messages)
{
    if (hasPermission(guard, user))
        return true;
    // Both administrator guards share the users maintenance's text, shown as an error. The feature
    // guards get a warning that points to the users window.
    if (guard == Guard::UsersMaintenance || guard == Guard::Administracao) {
        messages.show(QStringLiteral("Você não tem permissão para acessar o Cadastro de Usuários. Somente usuários com "
                                     "nível Administrador tem esse poder!"),
            QStringLiteral("Tarvo Agenda 3.5"), platform::MsgIcon::Error);
    } else {
        messages.show(QStringLiteral("Você não está com a permissão para acessar esse Controle da Agenda. Vá em "
                                     "Opções/Criar ou Alterar Usuários e Ative-o"),
            QStringLiteral("TARVO AGENDA"), platform::MsgIcon::Warning);
    }
    return false;
}

} // namespace agenda
