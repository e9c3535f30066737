#pragma once

#include "RegrasOrcamento.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/RowUpdate.h"

#include <QList>

#include <memory>
#include <optional>

namespace data {
class DataSet;
}

namespace agenda {

// One product or service of the catalogue (a row of ITENS).
struct Item
{
    qint64 codigo = 0; // CODITEM; 0 for a new item
    QString descricao; // DESCRICAO
    platform::Money valor; // VALOR
};

// A quotation as the search lists it.
struct ResumoOrcamento
{
    qint64 numero = 0;
    QString para;
    platform::Money total;
    QDate data;
};

// The only code that writes ITENS, ORCAMENTO and ORCA_DET. A quotation is
// written whole (header and lines) in one transaction; nothing here keeps a
// transaction open after it returns. Every function throws data::DbError.
namespace OrcamentoDb {

std::optional<Item> item(data::Connection& con, qint64 codigo);
// Items whose description starts with the prefix (every item for an empty one).
QList<Item> itens(data::Connection& con, const QString& prefixo = {});
// Adds (codigo 0) or changes the item; returns its code. The description is
// cut to its column. A change is saved against `lido`, the item as the window
// read it: only the fields changed are written, while they still hold what was
// read (data::ConflictError or data::RowDeleted otherwise, nothing written).
qint64 gravarItem(data::Connection& con, const Item& lido, const Item& item);
void excluirItem(data::Connection& con, qint64 codigo);

// Writes the quotation and its lines in one transaction. A new quotation
// (numero 0) takes the next number at this moment, so two copies saving at
// once get different numbers; returns the quotation's number. A stored one is
// saved against `lido`, the quotation as the window read it (ler()): only the
// header fields and lines changed are written, while they still hold what was
// read; lines another copy added are kept, and the total follows the lines
// stored. A field or line another copy changed meanwhile is refused with
// data::ConflictError (named by rotulos()), a deleted quotation with
// data::RowDeleted; nothing is written then.
qint64 salvar(data::Connection& con, const Orcamento& lido, const Orcamento& orcamento);
// The window's labels of the quotation's columns.
data::FieldLabels rotulos();
// The stored quotation with its lines (descriptions from ITENS).
std::optional<Orcamento> ler(data::Connection& con, qint64 numero);
// Deletes the quotation and its lines together.
void excluir(data::Connection& con, qint64 numero);
// Quotations whose customer starts with the prefix, by number.
QList<ResumoOrcamento> localizar(data::Connection& con, const QString& prefixo = {});
// The stored lines of a quotation as a data set, for the spreadsheet export:
// CODIGO_IT, DESCRICAO, QUT_IT, VALOR_IT, TOTAL_IT.
std::unique_ptr<data::DataSet> abrirLinhas(data::Connection& con, qint64 numero);

} // namespace OrcamentoDb

} // namespace agenda
