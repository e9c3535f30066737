#pragma once

#include "agenda/core/data/Connection.h"
#include "platform/Money.h"
#include "report/DataSource.h"
#include "report/Report.h"

#include <QDate>
#include <QString>

namespace agenda {

// What the cash report prints: a period and a kind of money ("Todas" or
// empty for every kind).
struct FiltroRelatorioCaixa
{
    QDate de;
    QDate ate;
    QString especie;
};

// The cash report QRP_CAIXA and its rows: the movements of the period
// without carried balances ("Permuta" included), grouped by type, credits
// first, with a sub-total per type; the cash balance at the end only for a
// report of one day.
class RelatorioCaixa
{
public:
    RelatorioCaixa();

    // Reads the rows and the totals and fills the header. Throws data::DbError.
    report::Report& preparar(
        data::Connection& con, const FiltroRelatorioCaixa& filtro, const QString& operador, const QDate& emissao);

    report::Report& QRP_CAIXA() { return m_relatorio; }
    const report::TableDataSource& linhas() const { return m_linhas; }
    platform::Money totalCreditos() const { return m_creditos; }
    platform::Money totalDebitos() const { return m_debitos; }
    // Whether the report ends with "SALDO CAIXA:" (a period of one day).
    bool mostraSaldo() const;

private:
    void montar();

    report::Report m_relatorio;
    report::TableDataSource m_linhas;
    platform::Money m_creditos;
    platform::Money m_debitos;
};

} // namespace agenda
