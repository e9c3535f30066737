#pragma once

#include <QDate>
#include <QStringList>

namespace data {
class Connection;
}

// DATA_COMEMORA through the database access component.
namespace appointments {

// Fills an empty DATA_COMEMORA with datasComemorativas(); a table that
// already has rows is left alone. Returns the rows written. Throws data::DbError.
int preencherDataComemora(data::Connection& conexao);

// The descriptions of DATA_COMEMORA whose day and month are those of data,
// in the order read. Throws data::DbError.
QStringList obterDataComemorativa(data::Connection& conexao, const QDate& data);

} // namespace appointments
