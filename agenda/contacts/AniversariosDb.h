#pragma once

#include "Aniversarios.h"

namespace data {
class DataSet;
}

// The birthday rules over the data sets of the database access component.
namespace contacts {

// Gives a data set the query's text and parameters (the data set is closed first).
void aplicarConsulta(data::DataSet& ds, const ConsultaSql& consulta);

// The birthday columns of every row of an open contact data set (FONES rows:
// DIANASC, MESNASC, TIPO), in its current order and filter.
QList<Aniversariante> aniversariantesDe(const data::DataSet& ds);

} // namespace contacts
