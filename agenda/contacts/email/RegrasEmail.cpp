/*
 * Holds the e-mail rules that need no window: a preset table of provider hosts looked up by
 * TipoConfig, checks on typed accounts and addresses, text shaping for headers, bodies and mailto
 * links, and the mapping from a ResultadoEnvio to the message a window shows. The etapa of a
 * result picks the branch, and its classe, from classePorTexto or from the session, picks the
 * wording within that branch. The texts that are not fixed quote the server's own words from
 * r.texto. Nothing here touches the network or the database.
 */
#include "RegrasEmail.h"

#include <QUrl>

namespace email {

namespace {

// A provider name in upper case, as TipoConfig compares it, with its POP3 and SMTP host strings;
// the POP3 string may end in a port.
struct Provedor
{
    const char* nome;
    const char* pop3;
    const char* smtp;
};

// Published hosts. A ":995" tells the send to use POP3 over TLS, the only
// form today's large providers accept. A host without it is reached on port
// 110 and must offer STLS there: the login is never sent in the clear, so a
// provider without STLS fails with a text asking for its secure port.
const Provedor kProvedores[] = {
    { "UOL", "pop3.uol.com.br", "smtps.uol.com.br" },
    { "BOL", "pop3.bol.com.br", "smtps.bol.com.br" },
    { "INFONET", "mail.infonet.com.br", "mail.infonet.com.br" },
    { "YAHOO", "pop.mail.yahoo.com:995", "smtp.mail.yahoo.com" },
    { "CLICK21", "pop.click21.com.br", "smtp.click21.com.br" },
    { "IBEST", "pop.ibest.com.br", "smtp.ibest.com.br" },
    { "GLOBO", "pop.globo.com", "smtp.globo.com" },
    { "TERRA", "pop.terra.com.br", "smtp.terra.com.br" },
    { "GMAIL", "pop.gmail.com:995", "smtp.gmail.com" },
    { "OUTLOOK", "outlook.office365.com:995", "smtp-mail.outlook.com" },
    { "ZOHO", "pop.zoho.com:995", "smtp.zoho.com" },
};

} // namespace

// Both arguments are trimmed and upper-cased, so padded lower-case input still matches. An unknown
// name, or a kind other than POP3 or SMTP, gives an empty string. A ":995" suffix is returned as
// part of the host text.
QString TipoConfig(const QString& provedor, const QString& tipo)
{
    const QString p = provedor.trimmed().toUpper();
    const QString t = tipo.trimmed().toUpper();
    for (const Provedor& v : kProvedores) {
        if (p != QLatin1String(v.nome))
            continue;
        if (t == QLatin1String("POP3"))
            return QString::fromLatin1(v.pop3);
        if (t == QLatin1String("SMTP"))
            return QString::fromLatin1(v.smtp);
    }
    return {};
}

// Five of the table's eleven entries are not offered here, yet TipoConfig still answers for them.
QStringList provedoresOferecidos()
{
    return { QStringLiteral("UOL"), QStringLiteral("BOL"), QStringLiteral("INFONET"), QStringLiteral("GMAIL"),
        QStringLiteral("OUTLOOK"), QStringLiteral("YAHOO") };
}

// The password is tested untrimmed, so one made only of spaces counts as filled, while the other
// four fields need more than blanks; porta and autentica are not checked.
bool contaCompleta(const Conta& c)
{
    return !c.pop3.trimmed().isEmpty() && !c.smtp.trimmed().isEmpty() && !c.usuario.trimmed().isEmpty()
        && !c.senha.isEmpty() && !c.email.trimmed().isEmpty();
}

// Only presence is tested, anywhere in the text: "@." passes both this check and temPonto.
bool temArroba(const QString& endereco)
{
    return endereco.contains(QLatin1Char('@'));
}

bool temPonto(const QString& endereco)
{
    return endereco.contains(QLatin1Char('.'));
}

// CR and LF are removed rather than replaced with spaces, so "a\r\nb" becomes "ab".
QString umaLinha(const QString& texto)
{
    QString s = texto;
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

// CRLF is folded first and a lone CR after it, so "a\r\nb\rc" gives the three lines "a", "b" and
// "c" with no empty line between them. The footer then appends three lines: an empty one, 63
// underscores and the trailer.
QStringList corpoComRodape(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = t.split(QLatin1Char('\n'));
    linhas << QString() << QString(63, QLatin1Char('_')) << QStringLiteral("Enviado via Tarvo Agenda 3.5 Devo.");
    return linhas;
}

QString linkMailto(const QStringList& destinatarios, const QString& assunto)
{
    QString para;
    for (const QString& d : destinatarios)
        para += QString::fromLatin1(QUrl::toPercentEncoding(umaLinha(d).trimmed(), "@.+-_")) + QLatin1Char(';');
    return QStringLiteral("mailto:") + para + QStringLiteral("?Subject=")
        + QString::fromLatin1(QUrl::toPercentEncoding(assunto));
}

// Compares the characters at indexes 3 and 4; a short text gives a shorter or empty slice, so
// "05/3" against "05/03" counts as different.
bool mesesDiferentes(const QString& de, const QString& ate)
{
    return de.mid(3, 2) != ate.mid(3, 2);
}

// Only exact matches after trimming are classed, except the mailbox text, where only the first 25
// characters must agree, so different endings still give Recusado. Anything else is Outra, never
// Nenhuma.
Classe classePorTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t == QLatin1String("Socket Error # 11004"))
        return Classe::Conexao;
    if (t == QLatin1String("authorization failed"))
        return Classe::Autorizacao;
    if (t == QLatin1String("refused mailfrom because return MX does not exist"))
        return Classe::Recusado;
    static const QString semCaixa = QStringLiteral("Sorry, no mailbox here by that name. (#5.1.1)").left(25);
    if (t.left(25) == semCaixa)
        return Classe::Recusado;
    return Classe::Outra;
}

// Concluido and Interrompido give no text. For Pop3 and Smtp, Recusado and Outra fall through to
// the generic text carrying the server's words. Mensagem and Envio also name, through paradoEm,
// the recipient where the send stopped.
QString textoFalhaPainel(const ResultadoEnvio& r)
{
    switch (r.etapa) {
    case Etapa::Concluido:
    case Etapa::Interrompido:
        return {};
    case Etapa::Pop3:
        if (r.classe == Classe::Conexao)
            return QStringLiteral(
                "Falha na conexão - Possivelmente você não está conectado a Internet.Conecte-se antes.");
        if (r.classe == Classe::Autorizacao)
            return QStringLiteral(
                "Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estejam configurados incorretos.");
        return QStringLiteral("Erro emitido: ") + r.texto
            + QStringLiteral("\r\r- Confira os dados informados, eles precisam estar rigorosamente certos ou Verifique "
                             "se o Micro já está conectado a Internet.");
    case Etapa::Smtp:
        if (r.classe == Classe::Conexao)
            return QStringLiteral(
                "Falha na conexão - Possivelmente você não está conectado a Internet.Conecte-se antes.");
        if (r.classe == Classe::Autorizacao)
            return QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estam incorretos.");
        return QStringLiteral("Erro emitido: ") + r.texto
            + QStringLiteral("\r\r- Confira os dados informados, eles precisam estar rigorosamente certo ou Verifique "
                             "se o Micro já está conectado a Internet.");
    case Etapa::Mensagem:
    case Etapa::Envio:
        return QStringLiteral("Erro emitido: ") + r.texto
            + QStringLiteral("\r\rO Sistema Parou o enviou de e-mails a parti do E-mail:") + r.paradoEm;
    }
    // Reached only for a value outside the enumerators, since every case returns.
    return {};
}

// Follows the same branches as textoFalhaPainel with test-mode wording; an Envio failure here gets
// a fixed text, without r.texto or paradoEm.
QString textoFalhaTeste(const ResultadoEnvio& r)
{
    switch (r.etapa) {
    case Etapa::Concluido:
    case Etapa::Interrompido:
        return {};
    case Etapa::Pop3:
        if (r.classe == Classe::Conexao)
            return QStringLiteral("Falha na conexão - Não foi possível a comunicação via internet usando essa Conta de "
                                  "E-mail Configurada da Tarvo Agenda Devo");
        if (r.classe == Classe::Autorizacao)
            return QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estão incorretos.");
        return QStringLiteral("Erro emitido: ") + r.texto
            + QStringLiteral("\r\r- Confira os dados informados, eles precisam estar rigorosamente certos.");
    case Etapa::Smtp:
        if (r.classe == Classe::Conexao)
            return QStringLiteral(
                "Falha na conexão - Possivelmente você não está conectado a Internet. Conecte-se antes.");
        if (r.classe == Classe::Autorizacao)
            return QStringLiteral("Falha na Autorização - Possivelmente seu Login/Usuário ou Senha estão incorretos.");
        return QStringLiteral("Erro emitido: ") + r.texto
            + QStringLiteral("\r\r- Confira os dados informados, eles precisam estar rigorosamente certo.");
    case Etapa::Mensagem:
        return QStringLiteral("Erro emitido: ") + r.texto
            + QStringLiteral("\r\r- Confira os dados informados, eles precisam estar rigorosamente corretos. Se "
                             "persisti, Click no botão FECHAR para sair dessa tela e abra-a novamente.");
    case Etapa::Envio:
        return QStringLiteral("Falha. Se persisti, saia dessa tela e volte novamente para repeti esta operação");
    }
    return {};
}

// Each address is followed by ';', so the result ends in one and is empty for an empty list.
QString textoRecusados(const QStringList& recusados)
{
    QString s;
    for (const QString& r : recusados)
        s += r + QLatin1Char(';');
    return s;
}

// The checks run in this order and only the first failure is reported, so ("", 0) gives the
// missing-recipient text rather than the port text. A zero or negative port means none was typed,
// which matches Conta::porta being 0 when empty.
QString checarTeste(const QString& destinatario, int porta)
{
    if (destinatario.trimmed().isEmpty())
        return QStringLiteral("Envio cancelado. E-mail teste não fôra informado");
    if (porta <= 0)
        return QStringLiteral("Informe a Porta aceita por seu Provedor!");
    if (!temArroba(destinatario) || !temPonto(destinatario))
        return QStringLiteral("Este e-mail não parece ser um e-mail válido, confira a digitação do mesmo!");
    return {};
}

} // namespace email
