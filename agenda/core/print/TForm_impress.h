#pragma once

#include "FonteDataSet.h"
#include "LayoutsRelatorio.h"
#include "RelatorioCompromissos.h"

#include "agenda/core/data/Connection.h"
#include "report/Report.h"

#include <QObject>

#include <memory>

namespace data {
class DataSet;
}

namespace agenda {

// The report host: never shown, it holds the agenda's report definitions and
// their data sets. A caller creates one per print, prepares one report and
// hands it to Impressao; the host must outlive that call.
class TForm_impress : public QObject
{
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("FORMULÁRIO DE IMPRESSÃO"); }
    // The design texts of the data sets, before a caller replaces them.
    static QString sqlCompromissos() { return QStringLiteral("select * from COMPROMISSO"); }
    static QString sqlContatos() { return QStringLiteral("select * from FONES order by tipo, nomeag"); }

    explicit TForm_impress(data::Connection& connection, QObject* parent = nullptr);
    ~TForm_impress() override;

    data::DataSet& ADO_REL_COMP() { return *m_comp; }
    data::DataSet& ADO_REL_FONE() { return *m_fone; }

    report::Report& QR_COMPROMISSO() { return *m_qrCompromisso; }
    report::Report& QR_Contatos() { return *m_qrContatos[0]; }
    report::Report& QR_Contatos2() { return *m_qrContatos[1]; }
    report::Report& QR_ContatosRes() { return *m_qrContatos[2]; }
    report::Report& contatos(maintenance::ModeloContatos modelo);

    // Opens ADO_REL_COMP on the query and fills the header labels of
    // QR_COMPROMISSO. Throws data::DbError when the query fails.
    report::Report& prepararCompromissos(const maintenance::ConsultaCompromissos& consulta, const QString& usuario);
    // Opens ADO_REL_FONE on a selection of contacts (the design text when sql is
    // empty) and names the user in the chosen layout. Throws data::DbError.
    report::Report& prepararContatos(maintenance::ModeloContatos modelo, const QString& usuario,
        const QString& sql = {}, const data::Params& params = {});

private:
    std::unique_ptr<data::DataSet> m_comp;
    std::unique_ptr<data::DataSet> m_fone;
    std::unique_ptr<maintenance::FonteDataSet> m_fonteComp;
    std::unique_ptr<maintenance::FonteDataSet> m_fonteFone;
    std::unique_ptr<report::Report> m_qrCompromisso;
    std::unique_ptr<report::Report> m_qrContatos[3];
};

} // namespace agenda
