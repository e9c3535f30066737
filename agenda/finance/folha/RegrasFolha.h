#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace agenda {

// The totals of the payroll window for one period.
struct TotaisFolha
{
    platform::Money pago; // TOTAL DE PAGAMENTOS EFETUADOS
    platform::Money saldo; // SALDO DE SALÁRIO A RECEBER
    platform::Money extras; // VALORES EXTRAS PAGOS
};

// The payroll's rules; no database, no widgets.
namespace RegrasFolha {

inline QString aberta()
{
    return QStringLiteral("ABERTA");
}
inline QString fechada()
{
    return QStringLiteral("FECHADA");
}

// Paid S against the salary: balance = salary − S and extras = S − salary,
// each only when above zero. A period without payments shows 0 paid, the
// whole salary to receive and no extras.
TotaisFolha totais(platform::Money salario, platform::Money pago);

// Why a payment cannot be added, in the order the window checks.
enum class Recusa { Nenhuma, DataFutura, DataAntiga, SemMovimento, ValorZero };
// An invalid (empty) date is refused as too old.
Recusa verificarPagamento(const QDate& data, const QDate& hoje, const QString& status, platform::Money valor);
QString texto(Recusa recusa);

QStringList ufs();
QStringList cargos();
QStringList estadosCivis();

inline QString textoSemFuncionario()
{
    return QStringLiteral("Você precisa informar um funcionário...");
}
inline QString textoFuncionarioInexistente()
{
    return QStringLiteral("Não existe Funcionário com esse código");
}
inline QString textoJaAberto()
{
    return QStringLiteral("Já existe um MOVIMENTO DE PAGAMENTOS EM ABERTO... está com data de ");
}
inline QString textoPagamentoIncluso()
{
    return QStringLiteral("Pagamento incluso com Sucesso!");
}
inline QString tituloFolha()
{
    return QStringLiteral("MORVELANE");
}
inline QString textoFechar()
{
    return QStringLiteral("Favor, só confirme o Fechamento, caso Não exista mais pagamentos a realizar ao Funcionário "
                          "Referente ao seu Salário?");
}
inline QString textoExcluirPagamento()
{
    return QStringLiteral("Deseja realmente Excluir essa Pagamento?");
}
inline QString textoExcluirTudo()
{
    return QStringLiteral("Deseja realmente Excluir o Movimento neste Período do Funcionário?");
}
inline QString textoDicas()
{
    return QStringLiteral("Ao iniciar Pagamentos de Vales ou Salários, se o funcionário não tiver sua movimentação já "
                          "aberta,\r haverá a necessidade de Abrir um Movimento para ele. Essa mesma movimentação só "
                          "deverá ser Fechada, após ser pago o resto do salario do Mês.");
}
inline QString tituloExportacao()
{
    return QStringLiteral("Folha de Pagamento - Tarvo Agenda Devo");
}

} // namespace RegrasFolha

} // namespace agenda
