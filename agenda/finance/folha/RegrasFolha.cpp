/*
 * Holds the payroll's rules with no database access: the paid/balance/extras split for a period,
 * the checks on a new payment and the message for each refusal. It also provides the fixed choice
 * lists for employee fields. FolhaDb uses its status strings and messages.
 */
#include "RegrasFolha.h"

namespace agenda {

namespace RegrasFolha {

// For example, a salary of 1500.00 with 1200.00 paid gives saldo 300.00 and extras 0, while
// 1800.00 paid gives saldo 0 and extras 300.00. At most one of saldo and extras is nonzero.
TotaisFolha totais(platform::Money salario, platform::Money pago)
{
    const platform::Money zero;
    TotaisFolha t;
    t.pago = pago;
    t.saldo = salario - pago > zero ? salario - pago : zero;
    t.extras = pago - salario > zero ? pago - salario : zero;
    return t;
}

// The checks run in order and the first failure is returned. With hoje on the 10th, a date on the
// 11th is DataFutura, the 6th is DataAntiga, and the 7th passes because the limit is inclusive.
// The date checks come before the status and value checks.
Recusa verificarPagamento(const QDate& data, const QDate& hoje, const QString& status, platform::Money valor)
{
    if (data.isValid() && data > hoje)
        return Recusa::DataFutura;
    if (!data.isValid() || data < hoje.addDays(-3))
        return Recusa::DataAntiga;
    // An empty status, meaning no period is loaded, is refused the same way as a closed one.
    if (status.trimmed().isEmpty() || status.trimmed() == fechada())
        return Recusa::SemMovimento;
    if (valor <= platform::Money {})
        return Recusa::ValorZero;
    return Recusa::Nenhuma;
}

QString texto(Recusa recusa)
{
    switch (recusa) {
    case Recusa::DataFutura:
        return QStringLiteral("Não é permitido um Pagamento de Funcionário com data superior a de HOJE!");
    case Recusa::DataAntiga:
        return QStringLiteral("Não é permitido mais informar Pagamentos, o limite é até 3 Dias antes da Atual!");
    case Recusa::SemMovimento:
        return QStringLiteral("Você precisa ter o movimento de um funcionário com Status de Movimentação como ABERTA "
                              "para inserir Pagamentos");
    case Recusa::ValorZero:
    case Recusa::Nenhuma:
        break;
    }
    return {};
}

QStringList ufs()
{
    return { QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"),
        QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"),
        QStringLiteral("PB"), QStringLiteral("PE"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TE"), QStringLiteral("TO") };
}

QStringList cargos()
{
    return { QStringLiteral("Coordenador"), QStringLiteral("Diretor"), QStringLiteral("Gerente"),
        QStringLiteral("Mecânico"), QStringLiteral("Representante"), QStringLiteral("Serviços Gerais"),
        QStringLiteral("Supervisor"), QStringLiteral("Técnico"), QStringLiteral("Vendedor") };
}

QStringList estadosCivis()
{
    return { QStringLiteral("CASADO"), QStringLiteral("DIVORCIADO"), QStringLiteral("OUTROS"),
        QStringLiteral("SOLTEIRO"), QStringLiteral("VIÚVO") };
}

} // namespace RegrasFolha

} // namespace agenda
