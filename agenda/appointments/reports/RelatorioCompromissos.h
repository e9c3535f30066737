#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/core/print/FonteDataSet.h"
#include "report/Report.h"

#include <QDate>
#include <QString>

#include <memory>

namespace data {
class DataSet;
}

namespace appointments {

enum class PeriodoRelatorio { Dia, Semana, Mes };

// The first day of the week printed for a date: the Sunday before it. A
// Sunday starts its own week, so the report always covers the Sunday to
// Saturday that hold the date.
QDate inicioDaSemana(const QDate& data);

// What an appointment report selects and how its header names the period.
struct ConsultaCompromissos
{
    QString sql; // in the Jet dialect, values bound as parameters
    data::Params params;
    QString rotuloPeriodo; // QRLabel19: "MOVIMENTO DO DIA:" ...
    QString textoPeriodo; // QRLbl_comp_mes: the day, the month...
};

// The query of the day, week or month report of user codUsu around data
// (the date selected in the calendar).
ConsultaCompromissos consultaCompromissos(PeriodoRelatorio periodo, const QDate& data, int codUsu);

// The layout of QR_COMPROMISSO on the data set "ADO_REL_COMP" (rows of
// COMPROMISSO ordered by day and time), built into an empty report. Labels the
// caller sets: "QRLabel19" (the period's name), "QRLbl_comp_mes" (the period)
// and "QRLBL_USUARIO_COMP" (the user's name).
void montarRelatorioCompromissos(report::Report& r);

// The report host of the appointment prints: never shown, it holds
// QR_COMPROMISSO and its data set ADO_REL_COMP. A caller creates one per
// print, prepares the report and hands it to Impressao; the host must outlive
// that call.
class RelatorioCompromissos
{
public:
    static QString caption() { return QStringLiteral("FORMULÁRIO DE IMPRESSÃO"); }
    // The design text of the data set, before a caller replaces it.
    static QString sqlCompromissos() { return QStringLiteral("select * from COMPROMISSO"); }

    explicit RelatorioCompromissos(data::Connection& connection);
    ~RelatorioCompromissos();

    data::DataSet& ADO_REL_COMP() { return *m_comp; }
    report::Report& QR_COMPROMISSO() { return *m_qrCompromisso; }

    // Opens ADO_REL_COMP on the query and fills the header labels of
    // QR_COMPROMISSO. Throws data::DbError when the query fails.
    report::Report& preparar(const ConsultaCompromissos& consulta, const QString& usuario);

private:
    std::unique_ptr<data::DataSet> m_comp;
    std::unique_ptr<print::FonteDataSet> m_fonteComp;
    std::unique_ptr<report::Report> m_qrCompromisso;
};

} // namespace appointments
