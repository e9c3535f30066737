/*
 * Builds the cash report's layout once, then fills it for each print. The constructor sets up an
 * in-memory table of eight columns, and montar() lays out bands that read it by field name under
 * kFonte. preparar() queries the filter's movements, copies them into that table with a type name
 * added, sums credits and debits apart, and fills the header labels, logo and balance. The group
 * on TIPO and the ORDER BY starting with TIPO must agree, so that each type prints as one block
 * with its sub-total. mostraSaldo() reads back the Summary band state left by the last preparar().
 */
#include "RelatorioCaixa.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/print/LayoutsRelatorio.h"
#include "agenda/finance/caixa/CaixaDb.h"
#include "agenda/finance/caixa/RegrasCaixa.h"
#include "agenda/finance/emitente/EmitenteDb.h"
#include "platform/BrFormat.h"

#include <QFileInfo>
#include <QImageReader>

namespace agenda {

namespace {

// Data source name; fields bind to it by name, and the group key and SUM expression use the same
// prefix, so all must change together.
const QString kFonte = QStringLiteral("ADO_REL_CAIXA");

using print::fonte;
using print::linha;
using print::rotulo;

// Detail fields: 9-point, not bold, with an optional display mask.
report::DataText* campo(report::Band* b, const QString& nome, const QRectF& mm, const QString& mascara = {})
{
    return print::campo(b, kFonte, nome, mm, 9, false, mascara);
}

// Turns a scalar into Money. An invalid or null result, as SQL SUM gives when no row matches,
// becomes the default Money. A Money variant passes through. Anything else is parsed from its
// text, and text that does not parse also yields the default.
platform::Money comoDinheiro(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<platform::Money>())
        return v.value<platform::Money>();
    return platform::Money::parse(v.toString()).value_or(platform::Money {});
}

} // namespace

// Column order here must match the order of the values preparar() passes to addRow.
RelatorioCaixa::RelatorioCaixa()
    : m_linhas(kFonte,
        { QStringLiteral("COD_OPER"), QStringLiteral("DT_CAIXA"), QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"),
            QStringLiteral("TIPO"), QStringLiteral("ESPECIE"), QStringLiteral("DOC_ORIG"),
            QStringLiteral("NOME_TIPO") })
{
    // Layout is built once; preparar() only changes data, captions, pictures, visibility and the
    // Summary band's state.
    montar();
}

void RelatorioCaixa::montar()
{
    report::Report& r = m_relatorio;
    r.setName(QStringLiteral("QRP_CAIXA"));
    r.setTitle(QStringLiteral("Caixa - Tarvo Agenda 3.5"));
    r.setDataSource(&m_linhas);
    r.setPrintIfEmpty(true);

    auto* cab = r.addBand(report::BandType::PageHeader, 36);
    cab->setName(QStringLiteral("PageHeaderBand1"));
    rotulo(cab, QStringLiteral("QRLbl_empresa"), QString(), { 0, 0, 190, 8 }, 13, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Logo starts hidden; preparar() shows it only when an image was read, and then hides the
    // company name label in its place.
    auto* logo = cab->addImage(QImage(), { 70, 0, 50, 12 }, true);
    logo->setName(QStringLiteral("QRImage_logo"));
    logo->setKeepAspect(true);
    logo->setCenter(true);
    logo->setVisible(false);
    rotulo(cab, QStringLiteral("QRLabel_titulo"), QStringLiteral("RELATÓRIO DE CAIXA"), { 0, 13, 190, 7 }, 12, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(cab, QStringLiteral("QRLabel_emissao"), QStringLiteral("Emissão:"), { 0, 21, 18, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_emissao"), QString(), { 18, 21, 30, 5 });
    rotulo(cab, QStringLiteral("QRLabel_operador"), QStringLiteral("Operador:"), { 60, 21, 20, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_operador"), QString(), { 80, 21, 110, 5 });
    rotulo(cab, QStringLiteral("QRLabel_periodo"), QStringLiteral("MOVIMENTO ENTRE:"), { 0, 27, 36, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_periodo"), QString(), { 36, 27, 120, 5 });
    linha(cab, 34);

    auto* col = r.addBand(report::BandType::ColumnHeader, 7);
    col->setName(QStringLiteral("ColumnHeaderBand1"));
    auto* fundo = col->addShape(report::Shape::Kind::Rectangle, { 0, 0.5, 190, 6 });
    fundo->setPen(QPen(Qt::NoPen));
    fundo->setBrush(QColor(225, 225, 225));
    rotulo(col, QStringLiteral("QRLabel_data"), QStringLiteral("DATA"), { 1, 1, 20, 5 }, 9, true);
    rotulo(
        col, QStringLiteral("QRLabel_descricao"), QStringLiteral("DESCRIÇÃO DO LANÇAMENTO"), { 22, 1, 90, 5 }, 9, true);
    rotulo(col, QStringLiteral("QRLabel_valor"), QStringLiteral("VALOR"), { 113, 1, 25, 5 }, 9, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    rotulo(col, QStringLiteral("QRLabel_especie"), QStringLiteral("ESPÉCIE"), { 141, 1, 24, 5 }, 9, true);
    rotulo(col, QStringLiteral("QRLabel_categoria"), QStringLiteral("CATEGORIA"), { 166, 1, 24, 5 }, 9, true);

    // Breaks on each change of TIPO and prints NOME_TIPO above the group; with rows sorted by
    // TIPO, "C" rows (CRÉDITO) come before "D" rows (DÉBITO).
    auto* grupo = r.addGroup(kFonte + QStringLiteral(".TIPO"), 8);
    grupo->setName(QStringLiteral("QRGroup_tipo"));
    auto* nomeTipo = grupo->addDataText(kFonte, QStringLiteral("NOME_TIPO"), { 0, 1.5, 60, 6 });
    nomeTipo->setName(QStringLiteral("QRDBText_grupo"));
    nomeTipo->setFont(fonte(10, true));

    auto* det = r.addBand(report::BandType::Detail, 5);
    det->setName(QStringLiteral("DetailBand1"));
    campo(det, QStringLiteral("DT_CAIXA"), { 1, 0, 20, 5 }, QStringLiteral("DD/MM/YYYY"));
    campo(det, QStringLiteral("DESCRICAO"), { 22, 0, 90, 5 });
    campo(det, QStringLiteral("VALOR"), { 113, 0, 25, 5 }, QStringLiteral("#,##0.00"))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    campo(det, QStringLiteral("ESPECIE"), { 141, 0, 24, 5 });
    campo(det, QStringLiteral("ESPECIE"), { 166, 0, 24, 5 });

    auto* rodapeGrupo = grupo->footer();
    rodapeGrupo->setHeight(8);
    rodapeGrupo->setName(QStringLiteral("QRBand_subtotal"));
    rotulo(rodapeGrupo, QStringLiteral("QRLabel_subtotal"), QStringLiteral("Sub-Total......................:"),
        { 50, 1.5, 60, 5 }, 9, true);
    auto* sub = rodapeGrupo->addExpression(
        QStringLiteral("SUM(") + kFonte + QStringLiteral(".VALOR)"), { 113, 1.5, 25, 5 }, QStringLiteral("#,##0.00"));
    sub->setName(QStringLiteral("QRExpr_subtotal"));
    // Resetting after each footer prints makes every group's SUM start again, so the footer shows
    // one type's sub-total rather than a running total.
    sub->setResetAfterPrint(true);
    sub->setAlignment(Qt::AlignRight | Qt::AlignTop);
    sub->setFont(fonte(9, true));

    // Holds the balance caption filled by preparar(); that method enables the band only for a
    // one-day period.
    auto* sumario = r.addBand(report::BandType::Summary, 10);
    sumario->setName(QStringLiteral("SummaryBand1"));
    linha(sumario, 1);
    rotulo(sumario, QStringLiteral("QRLabel_saldo"), QStringLiteral("SALDO CAIXA:"), { 80, 3, 32, 6 }, 10, true);
    rotulo(sumario, QStringLiteral("QRLbl_saldo"), QString(), { 113, 3, 25, 6 }, 10, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

bool RelatorioCaixa::mostraSaldo() const
{
    // Reflects the state set by the last preparar(); the band lookup relies on montar() having
    // created SummaryBand1.
    return m_relatorio.band(QStringLiteral("SummaryBand1"))->isEnabled();
}

report::Report& RelatorioCaixa::preparar(
    data::Connection& con, const FiltroRelatorioCaixa& filtro, const QString& operador, const QDate& emissao)
{
    // Empty or "Todas" means every kind; any other text adds an ESPECIE filter.
    const bool umaEspecie = !filtro.especie.isEmpty() && filtro.especie != RegrasCaixa::todas;
    // Carried-balance rows are excluded through DOC_ORIG; the leading space lets this text follow
    // either WHERE or AND, and the totals below reuse it.
    QString condicao = QStringLiteral(" DT_CAIXA>=:DE AND DT_CAIXA<=:ATE AND DOC_ORIG<>:SLD");
    data::Params p;
    p.insert(QStringLiteral("DE"), filtro.de);
    p.insert(QStringLiteral("ATE"), filtro.ate);
    p.insert(QStringLiteral("SLD"), CaixaDb::docSaldoAnterior());
    if (umaEspecie) {
        condicao += QStringLiteral(" AND ESPECIE=:ESPECIE");
        p.insert(QStringLiteral("ESPECIE"), filtro.especie);
    }

    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT COD_OPER, DT_CAIXA, DESCRICAO, VALOR, TIPO, ESPECIE, DOC_ORIG FROM CAIXA WHERE")
        + condicao + QStringLiteral(" ORDER BY TIPO, DT_CAIXA, ESPECIE"));
    // The listing and both totals share these parameters.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    // Each total reuses the filter's condition and parameters with TIPO added, so it covers the
    // same period, kind and exclusion as the listing. E.g. credits 150,00 and debits 40,00 give a
    // balance caption of 110,00.
    const auto total = [&](const QString& tipo) {
        data::Params q = p;
        q.insert(QStringLiteral("TIPO"), tipo);
        return comoDinheiro(
            con.scalar(QStringLiteral("SELECT SUM(VALOR) AS TOTAL FROM CAIXA WHERE TIPO=:TIPO AND") + condicao, q));
    };
    m_creditos = total(QStringLiteral("C"));
    m_debitos = total(QStringLiteral("D"));
    const std::optional<Emitente> emitente = EmitenteDb::ler(con);

    // Rows from a previous preparar() are dropped before refilling.
    m_linhas.clear();
    for (ds.first(); !ds.eof(); ds.next()) {
        // Trimmed, so a padded stored type still equals "C"; every type other than "C" is labelled
        // DÉBITO.
        const QString tipo = ds.asString(QStringLiteral("TIPO")).trimmed();
        m_linhas.addRow({ ds.asInteger(QStringLiteral("COD_OPER")), ds.asDate(QStringLiteral("DT_CAIXA")),
            ds.asString(QStringLiteral("DESCRICAO")), QVariant::fromValue(ds.asMoney(QStringLiteral("VALOR"))), tipo,
            ds.asString(QStringLiteral("ESPECIE")), ds.asString(QStringLiteral("DOC_ORIG")),
            tipo == QLatin1String("C") ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO") });
    }

    report::Report& r = m_relatorio;
    // The business's logo when its file is there, else its name.
    const QString caminhoLogo = emitente ? emitente->logo.trimmed() : QString();
    QImage figura;
    // The image is read only for a non-empty trimmed path to an existing file; a file that fails
    // to decode leaves a null image, so the company name shows instead.
    if (!caminhoLogo.isEmpty() && QFileInfo::exists(caminhoLogo))
        figura = QImageReader(caminhoLogo).read();
    auto* logo = r.find<report::Image>(QStringLiteral("QRImage_logo"));
    logo->setPicture(figura);
    logo->setVisible(!figura.isNull());
    auto* empresa = r.find<report::Label>(QStringLiteral("QRLbl_empresa"));
    empresa->setCaption(EmitenteDb::nomeEmpresa(emitente));
    empresa->setVisible(figura.isNull());
    r.find<report::Label>(QStringLiteral("QRLbl_emissao"))->setCaption(br::fullDate(emissao));
    r.find<report::Label>(QStringLiteral("QRLbl_operador"))->setCaption(operador);
    r.find<report::Label>(QStringLiteral("QRLbl_periodo"))
        ->setCaption(br::fullDate(filtro.de) + QStringLiteral(" E ") + br::fullDate(filtro.ate));
    // Credits minus debits over the whole filtered period, not only one day.
    r.find<report::Label>(QStringLiteral("QRLbl_saldo"))->setCaption((m_creditos - m_debitos).format());
    // The balance line prints only when the period starts and ends on the same day.
    r.band(QStringLiteral("SummaryBand1"))->setEnabled(filtro.de == filtro.ate);
    return r;
}

} // namespace agenda
