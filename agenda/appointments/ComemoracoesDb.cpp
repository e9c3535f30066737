/*
 * Seeds DATA_COMEMORA from datasComemorativas when the table is empty, and reads one day's
 * descriptions back, matching stored dates by day and month only.
 */
#include "ComemoracoesDb.h"

#include "Comemoracoes.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"

namespace appointments {

int preencherDataComemora(data::Connection& conexao)
{
    // Any existing row, even a single one, skips seeding and returns 0.
    if (conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM DATA_COMEMORA")).toInt() > 0)
        return 0;
    // All rows or none: a half-filled table would never be filled again.
    const bool propria = !conexao.inTransaction();
    // Inside a caller's transaction it neither begins, commits nor rolls back; the caller decides.
    if (propria)
        conexao.beginTrans();
    int gravadas = 0;
    try {
        for (const DataComemorativa& d : datasComemorativas()) {
            // Adds up the count that execute returns for each insert.
            gravadas += conexao.execute(
                QStringLiteral("INSERT INTO DATA_COMEMORA (DATA, DESCRICAO) VALUES (:DATA, :DESCRICAO)"),
                { { QStringLiteral("DATA"), dataParaGravar(d) }, { QStringLiteral("DESCRICAO"), d.descricao } });
        }
        if (propria)
            conexao.commitTrans();
    } catch (...) {
        if (propria)
            conexao.rollbackTrans();
        throw;
    }
    return gravadas;
}

QStringList obterDataComemorativa(data::Connection& conexao, const QDate& data)
{
    data::DataSet ds(conexao);
    // day() and month() ignore the year 2000 the rows were written with.
    ds.setSql(QStringLiteral("SELECT DESCRICAO FROM DATA_COMEMORA WHERE day(DATA)=:DIA and month(DATA)=:MES"));
    ds.setParam(QStringLiteral("DIA"), data.day());
    ds.setParam(QStringLiteral("MES"), data.month());
    ds.open();
    QStringList textos;
    for (ds.first(); !ds.eof(); ds.next())
        textos << ds.asString(QStringLiteral("DESCRICAO"));
    return textos;
}

} // namespace appointments
