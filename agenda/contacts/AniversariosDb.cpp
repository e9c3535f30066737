/*
 * Connects the birthday rules to data::DataSet: a ConsultaSql is loaded into a closed data set,
 * and an open set's rows are read back as Aniversariante values; aniversariantesDoDia chains both
 * on a local data set over every group.
 */
#include "AniversariosDb.h"

#include "agenda/core/data/DataSet.h"

namespace contacts {

void aplicarConsulta(data::DataSet& ds, const ConsultaSql& consulta)
{
    // Closing and clearing first keeps an earlier query's parameters from lingering.
    ds.close();
    ds.clearParams();
    ds.setSql(consulta.sql);
    for (auto it = consulta.parametros.cbegin(); it != consulta.parametros.cend(); ++it)
        ds.setParam(it.key(), it.value());
}

QList<Aniversariante> aniversariantesDe(const data::DataSet& ds)
{
    QList<Aniversariante> lista;
    const int n = ds.recordCount();
    lista.reserve(n);
    for (int i = 0; i < n; ++i)
        lista.append({ ds.valueAt(i, QStringLiteral("DIANASC")).toString(),
            ds.valueAt(i, QStringLiteral("MESNASC")).toString(), ds.valueAt(i, QStringLiteral("TIPO")).toString() });
    return lista;
}

QList<Aniversariante> aniversariantesDoDia(data::Connection& connection, int codUsu, const QDate& data)
{
    data::DataSet ds(connection);
    aplicarConsulta(ds, consultaAniversariantesDoDia(data, grupoTodos.toString(), codUsu));
    ds.open();
    return aniversariantesDe(ds);
}

} // namespace contacts
