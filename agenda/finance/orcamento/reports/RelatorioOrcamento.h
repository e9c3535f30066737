#pragma once

#include "agenda/finance/emitente/EmitenteDb.h"
#include "agenda/finance/orcamento/RegrasOrcamento.h"
#include "report/DataSource.h"
#include "report/Report.h"

#include <optional>

namespace agenda {

// The printed quotation QRP_ORCA_PRODA4: A4 pages with the issuer's
// letterhead, the lines under their column titles (repeated on every page),
// the totals, the customer, delivery time, validity and remark, and the
// issuing user at the foot.
class RelatorioOrcamento
{
public:
    RelatorioOrcamento();

    // Fills the report from the quotation as the window holds it (saved or not).
    report::Report& preparar(
        const Orcamento& orcamento, const std::optional<Emitente>& emitente, const QString& usuario);

    report::Report& QRP_ORCA_PRODA4() { return m_relatorio; }
    const report::TableDataSource& linhas() const { return m_linhas; }

private:
    void montar();

    report::Report m_relatorio;
    report::TableDataSource m_linhas;
};

} // namespace agenda
