#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/finance/ledger/RegrasFinanceiro.h"
#include "report/DataSource.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class Report;
}

// The printed list of ledger entries (QR_Financeiro) and what it selects.
namespace finance {

enum class TipoRelatorio { MesAtual, AteHoje, Dia, Periodo };
enum class LancamentosRelatorio { Previstos, Ocorridos, Todos };
enum class AgruparPor { Categoria, Especie, Data };

// The choices of the finance reports dialog.
struct PedidoRelatorio
{
    TipoRelatorio tipo = TipoRelatorio::MesAtual;
    LancamentosRelatorio lancamentos = LancamentosRelatorio::Todos;
    AgruparPor agrupar = AgruparPor::Categoria;
    int codUsu = 0;
    QString mes; // the ledger's month (stored name) and year
    QString ano;
    QDate hoje;
    QDate dia; // "Imprimir o Dia..."
    QDate de; // "Imprimir entre períodos"
    QDate ate;
    // The dates as the user typed them, for the captions.
    QString diaTexto;
    QString deTexto;
    QString ateTexto;
};

// The query of a request and the captions of its page header.
struct ConsultaRelatorio
{
    QString sql; // Jet dialect, every value bound
    data::Params params;
    QString colunaGrupo; // "Categoria", "Especie", "Data"
    QString legendaMes; // after "MOVIMENTO DO MÊS:"
    bool mostrarRotuloMes = true; // the caption "MOVIMENTO DO MÊS:" itself
    QString periodo; // after "PERÍODO:"
    QString tituloLista; // "TODOS OS LANÇAMENTOS" ...
};

ConsultaRelatorio consultaRelatorio(const PedidoRelatorio& pedido);

// The balance caption of the summary, with the mark of a negative balance.
QString legendaSaldoRelatorio(const PedidoRelatorio& pedido, platform::Money saldo);

// The selected rows, copied once for the report ("ADO_FINANCE"), with their sums.
struct DadosRelatorio
{
    std::unique_ptr<report::TableDataSource> fonte;
    platform::Money despesas;
    platform::Money receitas;
    platform::Money saldo() const { return receitas - despesas; }
};
// Throws data::DbError.
DadosRelatorio lerDadosRelatorio(data::Connection& con, const ConsultaRelatorio& consulta);

// QR_Financeiro (A4 portrait) over the data read; `empresa` heads the page when filled.
std::unique_ptr<report::Report> montarQR_Financeiro(const PedidoRelatorio& pedido, const ConsultaRelatorio& consulta,
    const DadosRelatorio& dados, const QString& empresa);

// The print-job title of the finance report.
QString tituloTrabalhoFinanceiro();

} // namespace finance
