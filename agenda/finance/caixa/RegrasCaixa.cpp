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

QString textoFaltaDescricao()
{
    return QStringLiteral("Para incluir um Lançamento no Caixa informe: UMA DESCRIÇÃO, UM VALOR, UM TIPO: D-DÉBITO OU "
                          "C-CRÉDITO, E UMA ESPÉCIE");
}
QString textoFaltaTipo()
{
    return QStringLiteral("Favor informe o Tipo (D-Débito ou C-Crédito!");
}
QString textoDiaDiferente()
{
    return QStringLiteral("A Data de MOVIMENTO DO DIA não é a mesma de hoje, deseja continuar?");
}
QString tituloDiaDiferente()
{
    return QStringLiteral("MORVELANE");
}
QString textoConcluido()
{
    return QStringLiteral("Lançamento Concluído com sucesso!");
}
QString textoExcluir()
{
    return QStringLiteral("Deseja realmente Excluir esse Lançamento?");
}
QString tituloExcluir()
{
    return QStringLiteral("EXCLUSÃO DE LANÇAMENTO DO CAIXA");
}
QString textoExclusaoNegada()
{
    return QStringLiteral("Você não tem autorização excluir lançamentos!");
}
QString textoSemMovimento()
{
    return QStringLiteral("Não há registro de movimentações no caixa ainda");
}
QString textoSaldoZero()
{
    return QStringLiteral("O Saldo anterior é 0 ( Zero ). Se for preciso, veja o Saldo do último Movimento do Caixa e "
                          "Inclua Manualmente. O TIPO deve ser SALDO ANTERIOR.");
}
QString textoSaldoIncluido()
{
    return QStringLiteral("Saldo Anterior incluso nesta movimentação com sucesso!");
}
QString textoSaldoAtualizado()
{
    return QStringLiteral("Já existe um Saldo Anterior incluso nesta movimentação.O Saldo foi atualizado!");
}
QString textoFalhaSelecao()
{
    return QStringLiteral("Houve falha na seleção de dados. Detalhes:");
}
QString tituloExportacao()
{
    return QStringLiteral("Movimento de Caixa - Tarvo Agenda Devo");
}

} // namespace agenda::RegrasCaixa
