/*
 * Turns a report period, the selected date and a user code into the appointment query, its bound
 * parameters and the two header texts. Every variant filters on COD_USU and sorts by Datamar, then
 * Horamar; only the date filter and the texts differ.
 */
#include "RelatorioCompromissos.h"

#include "platform/BrFormat.h"

namespace maintenance {

// Example: a Wednesday (dayOfWeek 3) goes back 3 days to the Sunday before it; a Sunday (7 % 7 =
// 0) stays where it is.
QDate inicioDaSemana(const QDate& data)
{
    // Qt numbers Monday 1 .. Sunday 7; Sunday goes back 0 days.
    return data.addDays(-(data.dayOfWeek() % 7));
}

ConsultaCompromissos consultaCompromissos(PeriodoRelatorio periodo, const QDate& data, int codUsu)
{
    ConsultaCompromissos c;
    const QString ordem = QStringLiteral(" order by Datamar, Horamar");
    c.params.insert(QStringLiteral("COD_USU"), codUsu);
    switch (periodo) {
    case PeriodoRelatorio::Dia:
        c.sql = QStringLiteral("Select * from compromisso where datamar=:DATA and Cod_usu=:COD_USU") + ordem;
        c.params.insert(QStringLiteral("DATA"), data);
        c.rotuloPeriodo = QStringLiteral("MOVIMENTO DO DIA:");
        c.textoPeriodo = br::formatDate(QStringLiteral("dddd dd mmmm/yyyy"), data);
        break;
    case PeriodoRelatorio::Semana: {
        const QDate inicio = inicioDaSemana(data);
        c.sql
            = QStringLiteral("Select * from compromisso where datamar>=:INICIO and DataMar<=:FIM and Cod_usu=:COD_USU")
            + ordem;
        c.params.insert(QStringLiteral("INICIO"), inicio);
        // FIM is the start plus 6 days, the Saturday. Both bounds are inclusive in the >= and <=
        // tests.
        c.params.insert(QStringLiteral("FIM"), inicio.addDays(6));
        c.rotuloPeriodo = QStringLiteral("MOVIMENTO SEMANAL:");
        // The header shows the month of the selected date, not of the Sunday, so a week that
        // crosses a month boundary is labelled by the chosen day.
        c.textoPeriodo = br::formatDate(QStringLiteral("mmmm/yyyy"), data);
        break;
    }
    case PeriodoRelatorio::Mes:
        c.sql = QStringLiteral("Select * from compromisso where MES=:MES and Cod_usu=:COD_USU") + ordem;
        // The stored MES column is matched against br::monthKey of the date, and the header shows
        // that same key in upper case.
        c.params.insert(QStringLiteral("MES"), br::monthKey(data));
        c.rotuloPeriodo = QStringLiteral("MOVIMENTO DO MÊS:");
        c.textoPeriodo = br::monthKey(data).toUpper();
        break;
    }
    return c;
}

} // namespace maintenance
