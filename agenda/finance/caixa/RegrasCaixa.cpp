/*
 * Rules the cash window and report share: the kinds of money and the report's subset of them,
 * texts built from dates, the check a typed movement must pass before it is written, and how a
 * stored type maps to the type box.
 */
#include "RegrasCaixa.h"

#include "platform/BrFormat.h"

namespace agenda::RegrasCaixa {

QStringList especies()
{
    return { QStringLiteral("Dinheiro"), QStringLiteral("Cheque"), QStringLiteral("Cartão"), QStringLiteral("Din/chq"),
        QStringLiteral("Din/cart"), QStringLiteral("Din/chq/cart"), QStringLiteral("Permuta") };
}

QStringList especiesDoRelatorio()
{
    QStringList e = especies();
    // Drops the last kind, so the report's list relies on "Permuta" staying last in especies().
    e.removeLast();
    return e;
}

QString descricaoSaldoAnterior(const QDate& diaAnterior)
{
    return QStringLiteral("****** SALDO ANTERIOR ( DIA: ") + br::shortDate(diaAnterior) + QStringLiteral(" ) ******");
}

QString dataPorExtenso(const QDate& dia)
{
    return br::formatDate(QStringLiteral("dddd, dd' de 'mmmm' de 'yyyy"), dia);
}

Falta verificar(const QString& descricao, platform::Money valor, const QString& tipo)
{
    // The checks run in this order, so a row lacking both description and type reports Descricao.
    if (descricao.trimmed().isEmpty())
        return Falta::Descricao;
    if (valor.isZero())
        return Falta::ValorZero;
    if (tipo.trimmed().isEmpty())
        return Falta::Tipo;
    return Falta::Nada;
}

QString tipoParaEdicao(const QString& tipoGravado)
{
    return tipoGravado.trimmed() == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D");
}

} // namespace agenda::RegrasCaixa
