/*
 * Builds the query and header text of the day, week and month appointment reports, lays out
 * QR_COMPROMISSO, and hosts the report with its data set. The host creates the data set, then the
 * data source that wraps it, then the report that reads from that source. preparar reopens the
 * data set on a query from consultaCompromissos and writes three header labels found by name.
 * Those names must match the ones montarRelatorioCompromissos gives.
 */
#include "RelatorioCompromissos.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/print/LayoutsRelatorio.h"
#include "platform/BrFormat.h"

namespace appointments {

QDate inicioDaSemana(const QDate& data)
{
    // Qt numbers Monday 1 .. Sunday 7; Sunday goes back 0 days.
    return data.addDays(-(data.dayOfWeek() % 7));
}

ConsultaCompromissos consultaCompromissos(PeriodoRelatorio periodo, const QDate& data, int codUsu)
{
    ConsultaCompromissos c;
    // Every period sorts by day, then time, which the report's groups on DATAMAR and HORAMAR need
    // in order to start a new group at each change.
    const QString ordem = QStringLiteral(" order by Datamar, Horamar");
    // The user filter is bound in all three periods.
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
        // Both bounds are inclusive, so INICIO to INICIO+6 covers Sunday through Saturday.
        c.params.insert(QStringLiteral("FIM"), inicio.addDays(6));
        c.rotuloPeriodo = QStringLiteral("MOVIMENTO SEMANAL:");
        // The week is labelled with the selected date's month and year, also when its Sunday falls
        // in the previous month.
        c.textoPeriodo = br::formatDate(QStringLiteral("mmmm/yyyy"), data);
        break;
    }
    case PeriodoRelatorio::Mes: {
        // The month as a range of dates (MES is written from DATAMAR): the index by
        // user and date reads only the user's rows of the month, already in order.
        const QDate inicio(data.year(), data.month(), 1);
        c.sql = QStringLiteral("Select * from compromisso where Cod_usu=:COD_USU and datamar>=:INICIO and datamar<:FIM")
            + ordem;
        c.params.insert(QStringLiteral("INICIO"), inicio);
        // FIM is exclusive: the first day of the next month, and addMonths moves December on to
        // January of the next year.
        c.params.insert(QStringLiteral("FIM"), inicio.addMonths(1));
        c.rotuloPeriodo = QStringLiteral("MOVIMENTO DO MÊS:");
        c.textoPeriodo = br::monthKey(data).toUpper();
        break;
    }
    }
    return c;
}

namespace {
// Must equal the data set's object name and the data source's name, or the fields find no data.
const QString kComp = QStringLiteral("ADO_REL_COMP");
}

void montarRelatorioCompromissos(report::Report& r)
{
    using print::campo;
    using print::linha;
    using print::rotulo;
    r.setName(QStringLiteral("QR_COMPROMISSO"));
    r.setTitle(QStringLiteral("Compromissos - Tarvo Agenda 2.7 Devo"));
    // No page is printed when the query returns no rows.
    r.setPrintIfEmpty(false);

    auto* cab = r.addBand(report::BandType::PageHeader, 25);
    cab->setName(QStringLiteral("PageHeaderBand1"));
    rotulo(cab, QStringLiteral("RELATÓRIO DE COMPROMISSOS"), { 0, 1, 190, 8 }, 14, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The caption shown here is only the default; preparar replaces it with the period's name.
    rotulo(cab, QStringLiteral("MOVIMENTO DO DIA:"), { 0, 11, 42, 6 }, 10, true)->setName(QStringLiteral("QRLabel19"));
    rotulo(cab, QString(), { 43, 11, 120, 6 }, 10)->setName(QStringLiteral("QRLbl_comp_mes"));
    rotulo(cab, QStringLiteral("Usuário:"), { 0, 17, 18, 6 }, 10, true);
    rotulo(cab, QString(), { 19, 17, 120, 6 }, 10)->setName(QStringLiteral("QRLBL_USUARIO_COMP"));
    linha(cab, 24, 0.5);

    auto* col = r.addBand(report::BandType::ColumnHeader, 9);
    col->setName(QStringLiteral("ColumnHeaderBand1"));
    auto* titulo = rotulo(col, QStringLiteral("COMPROMISSOS"), { 0, 1, 190, 7 }, 11, true);
    titulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titulo->setBackground(QColor(225, 225, 225));
    titulo->setAutoSize(false);

    // Each new DATAMAR prints the day header; within a day, each new HORAMAR prints the time and
    // title; the detail band then prints each row's DETALHE.
    auto* dia = r.addGroup(QStringLiteral("ADO_REL_COMP.DATAMAR"), 15);
    dia->setName(QStringLiteral("QRGroup_data"));
    campo(dia, kComp, QStringLiteral("DATAMAR"), { 0, 2, 28, 6 }, 11, true, QStringLiteral("DD/MM/YYYY"))
        ->setName(QStringLiteral("QRDBText_data"));
    campo(dia, kComp, QStringLiteral("DATAMAR"), { 29, 2, 20, 6 }, 11, true, QStringLiteral("DDD"))
        ->setName(QStringLiteral("QRDBText_semana"));
    rotulo(dia, QStringLiteral("HORÁRIO"), { 4, 9, 22, 5 }, 8, true);
    rotulo(dia, QStringLiteral("TÍTULO"), { 28, 9, 60, 5 }, 8, true);
    auto* sob = dia->addShape(report::Shape::Kind::HorizontalLine, { 4, 14, 186, 0.5 });
    sob->setPen(QPen(Qt::gray, 0.2));

    auto* hora = r.addGroup(QStringLiteral("ADO_REL_COMP.HORAMAR"), 6);
    hora->setName(QStringLiteral("QRGroup_hora"));
    campo(hora, kComp, QStringLiteral("HORAMAR"), { 4, 0.5, 22, 5 }, 10, true, QStringLiteral("HH:MM"))
        ->setName(QStringLiteral("QRDBText_hora"));
    campo(hora, kComp, QStringLiteral("TITULO"), { 28, 0.5, 162, 5 }, 10, true)
        ->setName(QStringLiteral("QRDBText_titulo"));

    // Fixed height: a long description is cut, the list keeps its rhythm.
    auto* det = r.addBand(report::BandType::Detail, 11);
    det->setName(QStringLiteral("DetailBand1"));
    auto* memo = det->addMemo(QString(), { 28, 0, 162, 10 });
    memo->setDataField(kComp, QStringLiteral("DETALHE"));
    memo->setFont(print::fonte(9));
    memo->setName(QStringLiteral("QRDBText_detalhe"));

    // Closes the report with the total line and the page footer from print.
    print::sumario(r, QStringLiteral("Total de Compromissos.................:"));
    print::rodapePagina(r);
}

RelatorioCompromissos::RelatorioCompromissos(data::Connection& connection)
    : m_comp(std::make_unique<data::DataSet>(connection))
{
    m_comp->setObjectName(QStringLiteral("ADO_REL_COMP"));
    // The design text stays in place only until preparar sets the caller's query.
    m_comp->setSql(sqlCompromissos());
    // The data source holds the data set by reference; members are destroyed in reverse order of
    // declaration, so the report goes first, then the source, then the data set.
    m_fonteComp = std::make_unique<print::FonteDataSet>(QStringLiteral("ADO_REL_COMP"), *m_comp);
    m_qrCompromisso = std::make_unique<report::Report>();
    montarRelatorioCompromissos(*m_qrCompromisso);
    m_qrCompromisso->setDataSource(m_fonteComp.get());
}

// Defined here, where data::DataSet is complete, since the header only declares it and unique_ptr
// needs the full type to delete it.
RelatorioCompromissos::~RelatorioCompromissos() = default;

report::Report& RelatorioCompromissos::preparar(const ConsultaCompromissos& consulta, const QString& usuario)
{
    // The data set is closed before its text changes, and clearParams drops the names of an
    // earlier query, e.g. DATA of a day report before a week report.
    m_comp->close();
    m_comp->setSql(consulta.sql);
    m_comp->clearParams();
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        m_comp->setParam(it.key(), it.value());
    m_comp->open();

    report::Report& r = QR_COMPROMISSO();
    // find returns a pointer used without a check, so these labels must be present in the layout.
    r.find<report::Label>(QStringLiteral("QRLabel19"))->setCaption(consulta.rotuloPeriodo);
    r.find<report::Label>(QStringLiteral("QRLbl_comp_mes"))->setCaption(consulta.textoPeriodo);
    r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_COMP"))->setCaption(usuario);
    return r;
}

} // namespace appointments
