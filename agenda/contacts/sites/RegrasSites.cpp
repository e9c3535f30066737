/*
 * Plain string rules for site bookmarks: how a typed address is trimmed and stripped of its
 * scheme, which stored addresses may be opened, and the size limits checked before saving.
 */
#include "RegrasSites.h"

#include "agenda/core/secrets/Secrets.h"

namespace sites {

QString enderecoParaGravar(const QString& digitado)
{
    const QString t = digitado.trimmed();
    for (const QLatin1String esquema : { QLatin1String("http://"), QLatin1String("https://") }) {
        if (t.startsWith(esquema, Qt::CaseInsensitive))
            return t.mid(esquema.size());
    }
    return t;
}

bool podeAbrir(const QString& site)
{
    return site.left(3).toLower() == QLatin1String("www");
}

QString enderecoParaAbrir(const QString& site)
{
    return QStringLiteral("Http://") + site;
}

int maxLogin()
{
    return agenda::secrets::maxClaro(255);
}

int maxSenha()
{
    return agenda::secrets::maxClaro(255);
}

QString recusaGravar(const QString& endereco, const QString& login, const QString& senha)
{
    if (enderecoParaGravar(endereco).isEmpty())
        return QStringLiteral("Informe o Endereço do Site.");
    // Lengths are counted in UTF-8 bytes, so "ã" counts as two.
    if (login.toUtf8().size() > maxLogin())
        return QStringLiteral("O Login é longo demais (no máximo %1 letras).").arg(maxLogin());
    if (senha.toUtf8().size() > maxSenha())
        return QStringLiteral("A Senha é longa demais (no máximo %1 letras).").arg(maxSenha());
    return {};
}

} // namespace sites
