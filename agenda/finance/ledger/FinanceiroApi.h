#pragma once

#include <QDate>

namespace agenda {

// What the personal finance ledger offers to the others (found through
// AgendaShell::services()): the reminder engine's bills-due alert.
class FinanceiroApi
{
public:
    virtual ~FinanceiroApi() = default;

    // Today's unpaid expenses of the user: entries dated `hoje`, not occurred,
    // with an expense amount. Throws data::DbError.
    virtual int contasAPagar(int codUsu, const QDate& hoje) = 0;

    // "Vai direto ao Financeiro...": the finance panel on today's entries
    // ("Saldo Geral Hoje..:") with its balances recalculated; shown in the desk
    // when `mostrar` is set (otherwise it shows after the next login).
    virtual void abrirLancamentosDeHoje(bool mostrar) = 0;
};

} // namespace agenda
