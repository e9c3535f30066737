#pragma once

#include "agenda/core/data/Connection.h"
#include "agenda/core/print/FonteDataSet.h"
#include "report/Report.h"

#include <QString>

#include <memory>

namespace data {
class DataSet;
}

namespace contacts {

// The three contact lists, on the data set "ADO_REL_FONE" (rows of FONES
// ordered by type and name), grouped by type. The label "QRLBL_USUARIO_FONE"
// of the page header receives the user's name.
enum class ModeloContatos { Completo, Detalhado, Resumido }; // QR_Contatos, QR_Contatos2, QR_ContatosRes
void montarRelatorioContatos(report::Report& r, ModeloContatos modelo);
QString nomeDoModelo(ModeloContatos modelo); // "QR_Contatos" ...

// The report host of the contact lists: never shown, it holds the three
// layouts and their data set ADO_REL_FONE. A caller creates one per print,
// prepares one layout and hands it to Impressao; the host must outlive that
// call.
class RelatorioContatos
{
public:
    static QString caption() { return QStringLiteral("FORMULÁRIO DE IMPRESSÃO"); }
    // The design text of the data set, before a caller replaces it.
    static QString sqlContatos() { return QStringLiteral("select * from FONES order by tipo, nomeag"); }

    explicit RelatorioContatos(data::Connection& connection);
    ~RelatorioContatos();

    data::DataSet& ADO_REL_FONE() { return *m_fone; }
    report::Report& QR_Contatos() { return *m_qrContatos[0]; }
    report::Report& QR_Contatos2() { return *m_qrContatos[1]; }
    report::Report& QR_ContatosRes() { return *m_qrContatos[2]; }
    report::Report& contatos(ModeloContatos modelo);

    // Opens ADO_REL_FONE on a selection of contacts (the design text when sql is
    // empty) and names the user in the chosen layout. Throws data::DbError.
    report::Report& preparar(
        ModeloContatos modelo, const QString& usuario, const QString& sql = {}, const data::Params& params = {});

private:
    std::unique_ptr<data::DataSet> m_fone;
    std::unique_ptr<print::FonteDataSet> m_fonteFone;
    std::unique_ptr<report::Report> m_qrContatos[3];
};

} // namespace contacts
