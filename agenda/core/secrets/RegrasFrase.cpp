/*
 * Implements the rules on the office phrase: each check returns the first Portuguese refusal that
 * applies, or an empty string to accept.
 */
#include "RegrasFrase.h"

namespace agenda::secrets {

QString recusaDefinir(const CurrentUser& user)
{
    if (!user.isAdministrator())
        return QStringLiteral(
            "Somente um usuário de nível Administrador pode definir ou trocar a frase do escritório.");
    return {};
}

QString recusaFrase(const QString& atual, const QString& nova, const QString& confirmacao, bool haFrase, bool perdida)
{
    // The current phrase is asked for only when one exists and is not declared lost.
    if (haFrase && !perdida && atual.isEmpty())
        return QStringLiteral("Digite a frase atual do escritório.");
    // The length counts the trimmed phrase, so eleven letters padded with spaces still fail.
    if (nova.trimmed().size() < kFraseMinima)
        return QStringLiteral("A frase do escritório deve ter ao menos %1 caracteres (além dos espaços das pontas).")
            .arg(kFraseMinima);
    if (nova != confirmacao)
        return QStringLiteral("A confirmação não confere com a nova frase. Digite-a novamente.");
    // Compared only after the confirmation check, so this refusal appears only for a confirmed
    // phrase.
    if (haFrase && !perdida && nova == atual)
        return QStringLiteral("A nova frase é igual à atual.");
    return {};
}

QString avisoFrase()
{
    return QStringLiteral(
        "A frase do escritório protege as senhas de e-mail e os logins e senhas de sites gravados no banco de dados. "
        "Cada computador a pede uma vez. Guarde-a em lugar seguro: sem ela, as senhas protegidas não podem ser "
        "recuperadas por ninguém (nem pelo suporte) e terão de ser digitadas de novo.");
}

} // namespace agenda::secrets
