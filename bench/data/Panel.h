#pragma once

#include "agenda/appointments/CompromissoDb.h"
#include "agenda/core/data/DataSet.h"

namespace bench {

// What the appointment panel does on its one data set for a day or a month:
// the rows read again, then its filter and order; the rows it shows.
inline int panelRows(
    data::DataSet& tabcomp, const appointments::ConsultaLista& query, const QString& filter, const QString& sort)
{
    tabcomp.close();
    tabcomp.setSql(query.sql);
    tabcomp.clearParams();
    for (auto it = query.params.cbegin(); it != query.params.cend(); ++it)
        tabcomp.setParam(it.key(), it.value());
    tabcomp.open();
    tabcomp.setFilter(filter);
    tabcomp.setSort(sort);
    tabcomp.setFiltered(true);
    return tabcomp.recordCount();
}

} // namespace bench
