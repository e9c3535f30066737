#pragma once

#include "Aniversarios.h"

namespace data {
class Connection;
class DataSet;
} // namespace data

// The birthday rules over the data sets of the database access component.
namespace contacts {

// Gives a data set the query's text and parameters (the data set is closed first).
void aplicarConsulta(data::DataSet& ds, const ConsultaSql& consulta);

// The birthday columns of every row of an open contact data set (FONES rows:
// DIANASC, MESNASC, TIPO), in its current order and filter.
QList<Aniversariante> aniversariantesDe(const data::DataSet& ds);

// The same columns of the contacts the user sees whose birthday falls on
// `data`, as the birthday panel lists that day: the notice after login needs
// no more, and reading the whole contact list for it keeps a large office
// waiting. Throws data::DbError.
QList<Aniversariante> aniversariantesDoDia(data::Connection& connection, int codUsu, const QDate& data);

} // namespace contacts
