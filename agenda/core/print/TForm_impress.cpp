/*
 * Owns two data sets on one connection, a report data source over each, and four report layouts:
 * one for appointments and three contact layouts that share the contact source. The constructor
 * builds in dependency order: data sets, then the sources that reference them, then the reports
 * bound to those sources. The prepare methods reopen a data set on the caller's query with fresh
 * parameters, fill named header labels, and return the report to run.
 */
#include "TForm_impress.h"

#include "agenda/core/data/DataSet.h"

namespace agenda {

TForm_impress::TForm_impress(data::Connection& connection, QObject* parent)
    : QObject(parent)
    , m_comp(std::make_unique<data::DataSet>(connection))
    , m_fone(std::make_unique<data::DataSet>(connection))
{
    setObjectName(QStringLiteral("TForm_impress"));
    m_comp->setObjectName(QStringLiteral("ADO_REL_COMP"));
    m_fone->setObjectName(QStringLiteral("ADO_REL_FONE"));
    m_comp->setSql(sqlCompromissos());
    m_fone->setSql(sqlContatos());
    // The sources hold references to the data sets. Members are destroyed in reverse declaration
    // order (reports, then sources, then data sets), so no reference outlives what it points to.
    m_fonteComp = std::make_unique<maintenance::FonteDataSet>(QStringLiteral("ADO_REL_COMP"), *m_comp);
    m_fonteFone = std::make_unique<maintenance::FonteDataSet>(QStringLiteral("ADO_REL_FONE"), *m_fone);

    m_qrCompromisso = std::make_unique<report::Report>();
    maintenance::montarRelatorioCompromissos(*m_qrCompromisso);
    m_qrCompromisso->setDataSource(m_fonteComp.get());

    const maintenance::ModeloContatos modelos[] = { maintenance::ModeloContatos::Completo,
        maintenance::ModeloContatos::Detalhado, maintenance::ModeloContatos::Resumido };
    // The index matches the accessors: 0 Completo for QR_Contatos, 1 Detalhado for QR_Contatos2, 2
    // Resumido for QR_ContatosRes.
    for (int i = 0; i < 3; ++i) {
        m_qrContatos[i] = std::make_unique<report::Report>();
        maintenance::montarRelatorioContatos(*m_qrContatos[i], modelos[i]);
        m_qrContatos[i]->setDataSource(m_fonteFone.get());
    }
}

TForm_impress::~TForm_impress() = default;

report::Report& TForm_impress::contatos(maintenance::ModeloContatos modelo)
{
    switch (modelo) {
    case maintenance::ModeloContatos::Completo:
        return QR_Contatos();
    case maintenance::ModeloContatos::Detalhado:
        return QR_Contatos2();
    case maintenance::ModeloContatos::Resumido:
        // Resumido leaves the switch for the return below. That return also catches any value
        // outside the three.
        break;
    }
    return QR_ContatosRes();
}

report::Report& TForm_impress::prepararCompromissos(
    const maintenance::ConsultaCompromissos& consulta, const QString& usuario)
{
    // The set is closed before its text changes. clearParams drops the parameters of an earlier
    // print, so only the consulta's names are bound.
    m_comp->close();
    m_comp->setSql(consulta.sql);
    m_comp->clearParams();
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        m_comp->setParam(it.key(), it.value());
    m_comp->open();

    report::Report& r = QR_COMPROMISSO();
    // find is dereferenced without a check, so these three labels must exist in the layout built
    // by montarRelatorioCompromissos.
    r.find<report::Label>(QStringLiteral("QRLabel19"))->setCaption(consulta.rotuloPeriodo);
    r.find<report::Label>(QStringLiteral("QRLbl_comp_mes"))->setCaption(consulta.textoPeriodo);
    r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_COMP"))->setCaption(usuario);
    return r;
}

report::Report& TForm_impress::prepararContatos(
    maintenance::ModeloContatos modelo, const QString& usuario, const QString& sql, const data::Params& params)
{
    m_fone->close();
    // An empty sql falls back to the design text, which sorts by tipo, then nomeag.
    m_fone->setSql(sql.isEmpty() ? sqlContatos() : sql);
    m_fone->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_fone->setParam(it.key(), it.value());
    m_fone->open();

    report::Report& r = contatos(modelo);
    r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_FONE"))->setCaption(usuario);
    return r;
}

} // namespace agenda
