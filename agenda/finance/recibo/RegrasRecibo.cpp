/*
 * Text rules behind the receipt window and its printout: the reason list, the amount in words, the
 * CPF/CNPJ check, the save check and the assembly of the printed lines. The code here calls no
 * database and touches no widget.
 */
#include "RegrasRecibo.h"

#include "agenda/contacts/CpfCnpj.h"
#include "agenda/finance/extenso/TZQVExtenso.h"
#include "platform/BrFormat.h"

namespace agenda::RegrasRecibo {

QStringList motivos()
{
    return { QStringLiteral("ao Pagamento da parcela de Nº"), QStringLiteral("ao Pagamento da entrada na compra de"),
        QStringLiteral("ao Pagamento do serviço de"), QStringLiteral("ao Pagamento do aluguel Ref.:"),
        QStringLiteral("ao Pagamento de"), QStringLiteral("ao Pgto. da Taxa mensal de assinatura de "),
        QStringLiteral("ao Pgto. da Taxa anual de assinatura de"),
        QStringLiteral("ao Pgto. da Taxa de condomínio mês de"), QStringLiteral("ao Pagamento da Taxa de") };
}

QString extenso(platform::Money valor)
{
    return TZQVExtenso::porExtenso(valor, QStringLiteral("Real"), QStringLiteral("Reais")).toLower();
}

QString textoExtenso(platform::Money valor)
{
    return QStringLiteral("O valor de ") + extenso(valor);
}

QString verificarCpfCnpj(const QString& texto)
{
    // Worked cases by digit count: 11 digits go to the validator as a CPF, while 10 fail as a CPF
    // without calling it. 14 go to the validator as a CNPJ, while 12, 13 or 15 and more fail as a
    // CNPJ.
    const QString numero = contacts::normalizarCpfCnpj(texto);
    if (numero.isEmpty())
        return {};
    if (numero.size() <= 11)
        return numero.size() == 11 && contacts::validaCpfCnpj(numero) ? QString() : QStringLiteral("CPF Inválido!");
    return numero.size() == 14 && contacts::validaCpfCnpj(numero) ? QString() : QStringLiteral("CNPJ Inválido!");
}

std::optional<Falta> verificarSalvar(platform::Money valor, const QString& recebi, const QString& pagador)
{
    // Zero and negative amounts both fail. The amount is checked first, so it gets the focus
    // before either text field.
    if (valor <= platform::Money())
        return Falta { QStringLiteral("Informe o Valor!"), 0 };
    if (recebi.trimmed().isEmpty())
        return Falta { QStringLiteral("Informe Dados para o campo 1!"), 1 };
    if (pagador.trimmed().isEmpty())
        return Falta { QStringLiteral("Informe Dados para o campo 2!"), 2 };
    return std::nullopt;
}

QString linhaRecebiDe(const QString& recebi, const QString& pagador)
{
    // Both parts are trimmed and joined by one space, e.g. "Recebi de " and " X" give "Recebi de
    // X".
    return recebi.trimmed() + QLatin1Char(' ') + pagador.trimmed();
}

QString textoReferente(const QString& motivo, const QString& compl1, const QString& compl2)
{
    // Empty complements still leave their spaces, e.g. "ao Pagamento de" with both complements
    // empty ends in two trailing spaces.
    return QStringLiteral("Correspondente ") + motivo.trimmed() + QLatin1Char(' ') + compl1.trimmed() + QLatin1Char(' ')
        + compl2.trimmed();
}

QString linhaLocalEData(const QString& cidadeUf, const QDate& data)
{
    return cidadeUf + QStringLiteral(", ") + br::formatDate(QStringLiteral("dd' de 'mmmm' de 'yyyy"), data);
}

QString linhaEnderecoEmitente(const std::optional<Emitente>& e)
{
    // No issuer gives an empty line; the issuer's fields are used untrimmed.
    if (!e)
        return {};
    return e->endereco + QStringLiteral(" - ") + e->bairro + QStringLiteral("  ") + e->cidade + QLatin1Char('-')
        + e->uf;
}

} // namespace agenda::RegrasRecibo
