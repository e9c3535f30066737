/*
 * Window-free checks for a contact's boxes: the day, month, e-mail and site boxes when they are
 * left, and the whole record on save. verificarContato decides whether the save may go on.
 * gravacaoAniversario then turns the same day, month and year texts into what the three birthday
 * columns receive, and camposAniversario reads those columns back into boxes. Every number passes
 * through numero, so blanks around it are accepted and anything toInt refuses counts as missing.
 */
#include "RegrasContato.h"

#include "Aniversarios.h"

namespace contacts {

namespace {

// Parses the trimmed text: " 7 " gives 7, while "7a" or "" give nullopt.
std::optional<int> numero(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

bool vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

} // namespace

QString tituloAvisoDiaMes()
{
    return QStringLiteral("Tarvo Agenda Devo 2,2");
}

// An empty box is accepted; "0", "32" or "x" get the message.
std::optional<QString> verificarDia(const QString& dia)
{
    if (vazio(dia))
        return std::nullopt;
    const auto n = numero(dia);
    if (n && *n >= 1 && *n <= 31)
        return std::nullopt;
    return QStringLiteral("Dia inválido. Informe o dia entre 1 e 31");
}

std::optional<QString> verificarMes(const QString& mes)
{
    if (vazio(mes))
        return std::nullopt;
    const auto n = numero(mes);
    if (n && *n >= 1 && *n <= 12)
        return std::nullopt;
    return QStringLiteral("Mês inválido. Informe um mês entre 1 e 12");
}

CampoTexto verificarEmail(const QString& email)
{
    CampoTexto r { email.trimmed().toLower(), QString() };
    if (!r.texto.isEmpty() && (!r.texto.contains(u'@') || !r.texto.contains(u'.')))
        r.mensagem = QStringLiteral("E-mail inválido!");
    return r;
}

CampoTexto verificarSite(const QString& site)
{
    CampoTexto r { site.trimmed().toLower(), QString() };
    if (!r.texto.isEmpty() && (!r.texto.contains(QStringLiteral("ww")) || !r.texto.contains(u'.')))
        r.mensagem = QStringLiteral("Site inválido!");
    return r;
}

// Returns the first refusal in this order. A month without a day passes, because only a typed day
// brings in the date checks.
std::optional<RecusaContato> verificarContato(
    const QString& nome, const QString& tipo, const QString& dia, const QString& mes, const QString& ano)
{
    if (vazio(nome))
        return RecusaContato { QStringLiteral("Favor, informe o nome do contato!"), CampoContato::Nome };
    if (vazio(tipo))
        return RecusaContato { QStringLiteral("Informe o tipo de contato..."), CampoContato::Tipo };
    if (!vazio(dia) && vazio(mes))
        return RecusaContato { QStringLiteral("Informe um mês para a data de aniversário!"), CampoContato::Dia };
    if (!vazio(dia) && !vazio(mes)) {
        const auto d = numero(dia);
        const auto m = numero(mes);
        if (vazio(ano)) {
            // A leap year, so that 29/02 without a year is a birthday like any other.
            if (!d || !m || !QDate(2000, *m, *d).isValid())
                return RecusaContato { QStringLiteral("Informe um Dia e Mês válidos para Data de Aniversário!"),
                    CampoContato::Dia };
        } else {
            const auto a = numero(ano);
            // With a year the real calendar decides: 29/02/2023 is refused and 29/02/2024 is
            // accepted.
            if (!d || !m || !a || !QDate(*a, *m, *d).isValid())
                return RecusaContato { QStringLiteral("Informe uma Data válida de Aniversário ou Nascimento!"),
                    CampoContato::Dia };
        }
    }
    return std::nullopt;
}

GravacaoAniversario gravacaoAniversario(const QString& dia, const QString& mes, const QString& ano)
{
    using Acao = GravacaoAniversario::Acao;
    GravacaoAniversario g;
    if (vazio(dia) && vazio(mes) && vazio(ano)) {
        g.acao = Acao::Limpar;
        return g;
    }
    // A day or a month alone, with or without a year, keeps the default Manter.
    if (vazio(dia) || vazio(mes))
        return g;
    g.acao = Acao::Gravar;
    g.diaNasc = normalizarDiaMes(dia);
    g.mesNasc = normalizarDiaMes(mes);
    if (!vazio(ano)) {
        const auto d = numero(dia);
        const auto m = numero(mes);
        const auto a = numero(ano);
        // A year that is not a number leaves dataNasc invalid, so day and month are written but
        // DATANASC is cleared.
        if (d && m && a)
            g.dataNasc = QDate(*a, *m, *d);
    }
    return g;
}

CamposAniversario camposAniversario(const QDate& dataNasc, const QString& diaNasc, const QString& mesNasc)
{
    // The year is padded to four digits, so year 987 shows as "0987".
    if (dataNasc.isValid())
        return { doisDigitos(dataNasc.day()), doisDigitos(dataNasc.month()),
            QStringLiteral("%1").arg(dataNasc.year(), 4, 10, QLatin1Char('0')) };
    // An empty stored day hides the stored month too, and all three boxes come back empty.
    if (!vazio(diaNasc))
        return { diaNasc.trimmed(), mesNasc.trimmed(), QString() };
    return {};
}

} // namespace contacts
