/*
 * Turns the contact-report window's choices into one SQL statement with every typed value bound as
 * a parameter. selecaoRelatorio finds the chosen item's position in itensRelatorioContatos and
 * picks a case by that position, so the list's order and the switch's cases must change together.
 * Most cases add one condition to the visible-contacts base through visiveis. Typed values that
 * fail to parse yield the not-ok result from falha, with its fixed message.
 */
#include "FiltrosRelatorio.h"

#include "agenda/contacts/Aniversarios.h"
#include "platform/Money.h"

#include <QDate>

namespace contacts {

namespace {

// The parentheses keep the OR apart, so a condition appended with AND narrows both the user's own
// and the shared contacts, not only the shared ones.
const QString kVisiveis = QStringLiteral("SELECT * FROM FONES WHERE (COD_USU=:COD_USU OR COMPART='S')");
const QString kFalha = QStringLiteral("Falha na pesquisa, verifique os dados informados");

SelecaoRelatorio falha()
{
    // ok stays false and sql stays empty; only the message is set.
    SelecaoRelatorio s;
    s.mensagem = kFalha;
    return s;
}

SelecaoRelatorio visiveis(const FiltroRelatorio& f, const QString& condicao = {})
{
    SelecaoRelatorio s;
    s.ok = true;
    // An empty condition leaves the base statement as it is.
    s.sql = kVisiveis + (condicao.isEmpty() ? QString() : QStringLiteral(" AND ") + condicao);
    s.params.insert(QStringLiteral("COD_USU"), f.codUsu);
    return s;
}

// "Que seja igual a:" or, when chosen, "Que inicie por:".
SelecaoRelatorio porTexto(const FiltroRelatorio& f, const QString& coluna, bool permiteInicio)
{
    // Only the city and district items pass true. For the others the starts-with choice is ignored
    // and the text must match exactly.
    if (permiteInicio && f.iniciaPor) {
        SelecaoRelatorio s = visiveis(f, QStringLiteral("UCASE(%1) LIKE UCASE(:TEXTO)").arg(coluna));
        // A trailing percent makes LIKE a prefix match: "São" becomes "São%", which finds "São
        // Paulo". Both sides are upper-cased, so letter case does not matter.
        s.params.insert(QStringLiteral("TEXTO"), f.texto + QLatin1Char('%'));
        return s;
    }
    SelecaoRelatorio s = visiveis(f, QStringLiteral("%1=:TEXTO").arg(coluna));
    s.params.insert(QStringLiteral("TEXTO"), f.texto);
    return s;
}

// A date typed "dd/mm/yyyy" (four-digit year, so no birth falls in the wrong century).
QDate data(const QString& texto)
{
    // Surrounding spaces are dropped. "05/03/1980" parses, while "5/3/80" gives an invalid date
    // that the caller turns into a failure.
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QStringList itensRelatorioContatos()
{
    return { QStringLiteral("Relatório por Cidade"), QStringLiteral("Relatório por Estado"),
        QStringLiteral("Relatório por Bairro"), QStringLiteral("Relatório por CEP"),
        QStringLiteral("Relatório por Estado Civil"), QStringLiteral("Relatório por faixa de Renda"),
        QStringLiteral("Relatório por Código do contato"), QStringLiteral("Relatório por Data de Nascimento"),
        QStringLiteral("Relatório de contatos por grupos"), QStringLiteral("Relatório de todos os meus contatos"),
        QStringLiteral("Relatório por Dia e Mês do Aniversário"),
        QStringLiteral("Relatório de contatos compartilhados") };
}

SelecaoRelatorio selecaoRelatorio(const FiltroRelatorio& f)
{
    const QStringList itens = itensRelatorioContatos();
    // An item not in the list gives -1 and lands in default.
    switch (itens.indexOf(f.item)) {
    case 0:
        return porTexto(f, QStringLiteral("CIDADE"), true);
    case 1:
        return porTexto(f, QStringLiteral("UF"), false);
    case 2:
        return porTexto(f, QStringLiteral("BAIRRO"), true);
    case 3:
        return porTexto(f, QStringLiteral("CEP"), false);
    case 4:
        return porTexto(f, QStringLiteral("EST_CIVIL"), false);
    case 5: {
        const auto de = platform::Money::parse(f.de);
        const auto ate = platform::Money::parse(f.ate);
        // Both bounds must parse as money; one bad box fails the whole selection.
        if (!de || !ate)
            return falha();
        SelecaoRelatorio s = visiveis(f, QStringLiteral("RENDA>=:DE AND RENDA<=:ATE"));
        s.params.insert(QStringLiteral("DE"), QVariant::fromValue(*de));
        s.params.insert(QStringLiteral("ATE"), QVariant::fromValue(*ate));
        return s;
    }
    case 6: {
        bool ok = false;
        // "12a" or an empty box leaves ok false.
        const int codigo = f.texto.trimmed().toInt(&ok);
        if (!ok)
            return falha();
        SelecaoRelatorio s = visiveis(f, QStringLiteral("AUTOCOD=:CODIGO"));
        s.params.insert(QStringLiteral("CODIGO"), codigo);
        return s;
    }
    case 7: {
        const QDate de = data(f.de);
        const QDate ate = data(f.ate);
        if (!de.isValid() || !ate.isValid())
            return falha();
        SelecaoRelatorio s = visiveis(f, QStringLiteral("DATANASC>=:DE AND DATANASC<=:ATE"));
        s.params.insert(QStringLiteral("DE"), de);
        s.params.insert(QStringLiteral("ATE"), ate);
        return s;
    }
    case 8: {
        SelecaoRelatorio s = porTexto(f, QStringLiteral("TIPO"), false);
        s.sql += QStringLiteral(" ORDER BY TIPO, NOMEAG");
        return s;
    }
    case 9: {
        SelecaoRelatorio s;
        s.ok = true;
        // Written out without visiveis because this item adds an ordering rather than a condition.
        s.sql = QStringLiteral("SELECT * FROM FONES WHERE COD_USU=:COD_USU OR COMPART='S' ORDER BY TIPO, NOMEAG");
        s.params.insert(QStringLiteral("COD_USU"), f.codUsu);
        return s;
    }
    case 10: {
        const VerificacaoPeriodo v = verificarPeriodo(f.de, f.ate, f.ano);
        // The period check's own message is passed on instead of the generic failure text.
        if (!v.periodo) {
            SelecaoRelatorio s;
            s.mensagem = v.mensagem;
            return s;
        }
        const ConsultaSql c = consultaAniversariantesDoPeriodo(*v.periodo, QString(), f.codUsu);
        SelecaoRelatorio s;
        s.ok = true;
        s.sql = c.sql;
        s.params = c.parametros;
        return s;
    }
    case 11: {
        SelecaoRelatorio s;
        s.ok = true;
        // No COD_USU parameter is bound, so this item lists every shared contact, whoever owns it.
        s.sql = QStringLiteral("SELECT * FROM FONES WHERE COMPART='S'");
        return s;
    }
    default:
        return falha();
    }
}

} // namespace contacts
