#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/finance/folha/FolhaDb.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace agenda {

// The payment voucher QRP_COMPROV_PAGFUNC: one payment on one page.
class ComprovantePagamento
{
public:
    ComprovantePagamento();
    report::Report& preparar(const PagamentoFolha& pagamento, const QString& funcionario, const QString& empresa);
    report::Report& QRP_COMPROV_PAGFUNC() { return m_relatorio; }

private:
    report::Report m_relatorio;
    report::TableDataSource m_linha;
};

// What the payments report lists.
struct FiltroRelatorioFolha
{
    bool fechados = false; // "Movimentação já Fechada"; else the open periods
    QDate de; // closing dates, only for closed periods
    QDate ate;
    qint64 funcionario = 0; // 0: every employee
};

// The payments report QRP_RELATORIO_PAGTO: payments of open or closed
// periods, grouped by employee and by period (rows ordered by employee code,
// period start, period number and payment date), a sub-total per period and
// a grand total.
class RelatorioPagamentos
{
public:
    RelatorioPagamentos();
    // Throws data::DbError.
    report::Report& preparar(
        data::Connection& con, const FiltroRelatorioFolha& filtro, const QString& empresa, const QDate& emissao);
    report::Report& QRP_RELATORIO_PAGTO() { return m_relatorio; }
    const report::TableDataSource& linhas() const { return m_linhas; }
    platform::Money total() const { return m_total; }

private:
    report::Report m_relatorio;
    report::TableDataSource m_linhas;
    platform::Money m_total;
};

} // namespace agenda
