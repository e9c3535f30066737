/*
 * Builds two printed reports in code: a one-page payment voucher and a listing of payments grouped
 * by employee and by period. Each class owns a report::Report and a TableDataSource. The
 * constructor lays out the bands and named labels once. preparar then reloads the data source
 * rows, sets the label captions it finds by name, and returns the same report. The voucher takes
 * its single payment from the caller, while the listing runs its own query built from a filter and
 * keeps the sum of the values in m_total.
 */
#include "RelatorioFolha.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/print/LayoutsRelatorio.h"
#include "platform/BrFormat.h"

namespace agenda {

namespace {

// These are the data source names. Group keys and SUM expressions refer to fields as name.FIELD,
// so each name must match the one given to the corresponding TableDataSource member.
const QString kComprovante = QStringLiteral("ADO_COMPROV");
const QString kPagamentos = QStringLiteral("ADO_REL_PAGTO");

using print::fonte;
using print::linha;
using print::rotulo;

// Fixes the two middle arguments of print::campo at 9 and false for every data field in this file,
// with the mask optional.
report::DataText* campo(
    report::Band* b, const QString& fonteDados, const QString& nome, const QRectF& mm, const QString& mascara = {})
{
    return print::campo(b, fonteDados, nome, mm, 9, false, mascara);
}

// Returns empty text for an invalid date, so an unset payment date or filter bound prints blank.
QString dataBr(const QDate& d)
{
    return d.isValid() ? br::formatDate(QStringLiteral("dd/mm/yyyy"), d) : QString();
}

} // namespace

// The labels created with empty text (company, description, date and employee) are filled by name
// in preparar, so their names must stay in step with it. VALOR is the only field read from
// m_linha.
ComprovantePagamento::ComprovantePagamento()
    : m_linha(kComprovante, { QStringLiteral("VALOR") })
{
    report::Report& r = m_relatorio;
    r.setName(QStringLiteral("QRP_COMPROV_PAGFUNC"));
    r.setTitle(QStringLiteral("Comprovante de Pagamento Funcional"));
    r.setDataSource(&m_linha);
    auto* b = r.addBand(report::BandType::Detail, 110);
    b->setName(QStringLiteral("DetailBand1"));
    rotulo(b, QStringLiteral("QRLbl_empresa"), QString(), { 0, 0, 190, 8 }, 13, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* faixa = b->addShape(report::Shape::Kind::Rectangle, { 0, 9, 190, 3 });
    faixa->setPen(QPen(Qt::NoPen));
    faixa->setBrush(QColor(40, 70, 140));
    rotulo(b, QStringLiteral("QRLabel_titulo"), QStringLiteral("RECIBO DE PAGAMENTO FUNCIONAL"), { 0, 16, 190, 8 }, 12,
        true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(b, QStringLiteral("QRLabel_valor"), QStringLiteral("VALOR:"), { 120, 28, 20, 6 }, 11, true);
    auto* valor = campo(b, kComprovante, QStringLiteral("VALOR"), { 140, 28, 50, 6 }, QStringLiteral("R$ #,##0.00"));
    valor->setFont(fonte(11, true));
    rotulo(b, QStringLiteral("QRLabel_declaro"),
        QStringLiteral("Declaro ter recebido o valor liquido discriminado neste recibo, pela empresa ou pessoa física "
                       "supra mencionada, na forma de  "),
        { 0, 40, 190, 10 })
        ->setWordWrap(true);
    rotulo(b, QStringLiteral("QRLbl_descricao"), QString(), { 0, 51, 190, 6 }, 10, true);
    rotulo(b, QStringLiteral("QRLabel_em"), QStringLiteral("Em"), { 0, 62, 8, 6 });
    rotulo(b, QStringLiteral("QRLbl_data"), QString(), { 8, 62, 40, 6 });
    rotulo(b, QStringLiteral("QRLabel_assinatura"), QString(50, QLatin1Char('_')), { 50, 82, 110, 6 });
    rotulo(b, QStringLiteral("QRLbl_funcionario"), QString(), { 50, 89, 110, 6 }, 10, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(b, QStringLiteral("QRLabel_funcionario"), QStringLiteral("Funcionário"), { 50, 95, 110, 6 })
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

report::Report& ComprovantePagamento::preparar(
    const PagamentoFolha& p, const QString& funcionario, const QString& empresa)
{
    // Clearing first leaves exactly one row, so the detail band prints a single voucher even when
    // the same object is prepared again.
    m_linha.clear();
    m_linha.addRow({ QVariant::fromValue(p.valor) });
    report::Report& r = m_relatorio;
    r.find<report::Label>(QStringLiteral("QRLbl_empresa"))->setCaption(empresa);
    r.find<report::Label>(QStringLiteral("QRLbl_descricao"))->setCaption(p.descricao);
    r.find<report::Label>(QStringLiteral("QRLbl_data"))->setCaption(dataBr(p.data));
    r.find<report::Label>(QStringLiteral("QRLbl_funcionario"))->setCaption(funcionario);
    return r;
}

// The column order here must match the order of the values appended in preparar's addRow.
RelatorioPagamentos::RelatorioPagamentos()
    : m_linhas(kPagamentos,
        { QStringLiteral("CODFUNC_PGD"), QStringLiteral("NOME_FUN"), QStringLiteral("CODPG_PGD"),
            QStringLiteral("DATAINICIO"), QStringLiteral("DATAFECHA"), QStringLiteral("DATAMOV"),
            QStringLiteral("DESCRICAO"), QStringLiteral("VALOR") })
{
    report::Report& r = m_relatorio;
    r.setName(QStringLiteral("QRP_RELATORIO_PAGTO"));
    r.setTitle(QStringLiteral("RELATÓRIO DE PAGAMENTOS DE FUNCIONÁRIOS"));
    r.setDataSource(&m_linhas);
    // With this set, a filter that matches no payments still produces the report with its header.
    r.setPrintIfEmpty(true);

    auto* cab = r.addBand(report::BandType::PageHeader, 30);
    cab->setName(QStringLiteral("PageHeaderBand1"));
    rotulo(cab, QStringLiteral("QRLbl_empresa"), QString(), { 0, 0, 190, 8 }, 13, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(cab, QStringLiteral("QRLabel_titulo"), QStringLiteral("RELATÓRIO DE PAGAMENTOS DE FUNCIONÁRIOS"),
        { 0, 9, 190, 7 }, 12, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(cab, QStringLiteral("QRLabel_emissao"), QStringLiteral("Emissão:"), { 0, 18, 18, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_emissao"), QString(), { 18, 18, 30, 5 });
    rotulo(cab, QStringLiteral("QRLabel_tipo"), QStringLiteral("TIPO:"), { 50, 18, 12, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_tipo"), QString(), { 62, 18, 60, 5 });
    rotulo(cab, QStringLiteral("QRLabel_periodo"), QStringLiteral("PERÍODO:"), { 0, 23, 18, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_periodo"), QString(), { 18, 23, 100, 5 });
    linha(cab, 29);

    // The group keys follow the query's ORDER BY. Rows arrive sorted by employee first, so each
    // employee's rows form one run under one header.
    auto* gFunc = r.addGroup(kPagamentos + QStringLiteral(".CODFUNC_PGD"), 8);
    gFunc->setName(QStringLiteral("QRGroup_funcionario"));
    rotulo(gFunc, QStringLiteral("QRLabel_codigo"), QStringLiteral("CÓDIGO:"), { 0, 2, 16, 5 }, 9, true);
    campo(gFunc, kPagamentos, QStringLiteral("CODFUNC_PGD"), { 16, 2, 15, 5 }, QStringLiteral("#0000"));
    rotulo(gFunc, QStringLiteral("QRLabel_funcionario"), QStringLiteral("FUNCIONÁRIO:"), { 35, 2, 26, 5 }, 9, true);
    campo(gFunc, kPagamentos, QStringLiteral("NOME_FUN"), { 61, 2, 129, 5 });

    // Grouped by the period's number: two periods begun the same day stay apart.
    auto* gPer = r.addGroup(kPagamentos + QStringLiteral(".CODPG_PGD"), 13);
    gPer->setName(QStringLiteral("QRGroup_periodo"));
    rotulo(gPer, QStringLiteral("QRLabel_aberta"), QStringLiteral("Aberta em:"), { 5, 1, 20, 5 }, 9, true);
    campo(gPer, kPagamentos, QStringLiteral("DATAINICIO"), { 25, 1, 25, 5 }, QStringLiteral("DD/MM/YYYY"));
    rotulo(gPer, QStringLiteral("QRLabel_fechada"), QStringLiteral("Fechada em:"), { 55, 1, 22, 5 }, 9, true);
    campo(gPer, kPagamentos, QStringLiteral("DATAFECHA"), { 77, 1, 25, 5 }, QStringLiteral("DD/MM/YYYY"));
    rotulo(gPer, QStringLiteral("QRLabel_data"), QStringLiteral("DATA"), { 5, 7, 22, 5 }, 9, true);
    rotulo(gPer, QStringLiteral("QRLabel_descricao"), QStringLiteral("DESCRIÇÃO DO PAGAMENTO"), { 30, 7, 110, 5 }, 9,
        true);
    rotulo(gPer, QStringLiteral("QRLabel_valor"), QStringLiteral("VALOR"), { 150, 7, 40, 5 }, 9, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* det = r.addBand(report::BandType::Detail, 5);
    det->setName(QStringLiteral("DetailBand1"));
    campo(det, kPagamentos, QStringLiteral("DATAMOV"), { 5, 0, 22, 5 }, QStringLiteral("DD/MM/YYYY"));
    campo(det, kPagamentos, QStringLiteral("DESCRICAO"), { 30, 0, 110, 5 });
    campo(det, kPagamentos, QStringLiteral("VALOR"), { 150, 0, 40, 5 }, QStringLiteral("R$ #,##0.00"))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* rodPer = gPer->footer();
    rodPer->setHeight(7);
    rodPer->setName(QStringLiteral("QRBand_subtotal"));
    rotulo(rodPer, QStringLiteral("QRLabel_subtotal"), QStringLiteral("Sub-Total....:"), { 110, 1, 30, 5 }, 9, true);
    // The period footer's sub-total is set to reset after printing, so each period starts its sum
    // again; the grand total in the summary band is not reset.
    auto* sub = rodPer->addExpression(QStringLiteral("SUM(") + kPagamentos + QStringLiteral(".VALOR)"),
        { 140, 1, 50, 5 }, QStringLiteral("R$ #,##0.00"));
    sub->setName(QStringLiteral("QRExpr_subtotal"));
    sub->setResetAfterPrint(true);
    sub->setAlignment(Qt::AlignRight | Qt::AlignTop);
    sub->setFont(fonte(9, true));

    auto* sumario = r.addBand(report::BandType::Summary, 10);
    sumario->setName(QStringLiteral("SummaryBand1"));
    linha(sumario, 1);
    rotulo(sumario, QStringLiteral("QRLabel_total"), QStringLiteral("TOTAL.......:"), { 110, 3, 30, 6 }, 10, true);
    auto* total = sumario->addExpression(QStringLiteral("SUM(") + kPagamentos + QStringLiteral(".VALOR)"),
        { 140, 3, 50, 6 }, QStringLiteral("R$ #,##0.00"));
    total->setName(QStringLiteral("QRExpr_total"));
    total->setAlignment(Qt::AlignRight | Qt::AlignTop);
    total->setFont(fonte(10, true));

    auto* rodape = r.addBand(report::BandType::PageFooter, 7);
    rodape->setName(QStringLiteral("PageFooterBand1"));
    rotulo(rodape, QStringLiteral("QRLabel_pag"), QStringLiteral("Pág.:"), { 165, 1, 10, 5 }, 8, true);
    // PAGENUMBER gives each page's number in the page footer.
    auto* pag = rodape->addExpression(QStringLiteral("PAGENUMBER"), { 175, 1, 15, 5 });
    pag->setName(QStringLiteral("QRExpr_pagina"));
}

// Builds the SQL from the filter: status ABERTA or FECHADA and, for closed periods only, a
// DATAFECHA range that includes both ends. An employee code above 0 restricts the rows to that
// employee.
report::Report& RelatorioPagamentos::preparar(
    data::Connection& con, const FiltroRelatorioFolha& filtro, const QString& empresa, const QDate& emissao)
{
    // The inner joins keep only payments whose period belongs to the same employee and whose
    // employee row still exists. Payments of a deleted employee therefore drop out of the report.
    QString sql = QStringLiteral(
        "SELECT PD.*, PM.STATUSMOV, PM.DATAINICIO, PM.DATAFECHA, F.NOME_FUN FROM PAGTO_FUNC_DET PD, PAGTO_FUNC PM, "
        "FUNCIONARIOS F WHERE PD.CODFUNC_PGD=PM.CODFUNC AND PD.CODPG_PGD=PM.AUTCOD_PG AND "
        "PD.CODFUNC_PGD=F.CODIGO_FUN AND PM.STATUSMOV=:STATUS");
    data::DataSet ds(con);
    ds.setParam(QStringLiteral("STATUS"), filtro.fechados ? RegrasFolha::fechada() : RegrasFolha::aberta());
    if (filtro.fechados) {
        sql += QStringLiteral(" AND PM.DATAFECHA>=:DE AND PM.DATAFECHA<=:ATE");
        ds.setParam(QStringLiteral("DE"), filtro.de);
        ds.setParam(QStringLiteral("ATE"), filtro.ate);
    }
    if (filtro.funcionario > 0) {
        sql += QStringLiteral(" AND PM.CODFUNC=:F");
        ds.setParam(QStringLiteral("F"), filtro.funcionario);
    }
    // This order keeps each employee's rows, and each period's rows within them, contiguous, which
    // the two groups need. Payments inside a period follow by date, then by code.
    sql += QStringLiteral(" ORDER BY PD.CODFUNC_PGD, PM.DATAINICIO, PM.AUTCOD_PG, PD.DATAMOV, PD.AUTCOD_PGD");
    ds.setSql(sql);
    ds.open();
    // The rows and m_total are reset on every call, so preparing the report again does not
    // accumulate old data.
    m_linhas.clear();
    m_total = {};
    for (ds.first(); !ds.eof(); ds.next()) {
        const platform::Money v = ds.asMoney(QStringLiteral("VALOR"));
        m_total += v;
        // NULL dates are stored as empty QVariants, not invalid QDates. The values follow the
        // column order declared in the constructor.
        m_linhas.addRow({ ds.value(QStringLiteral("CODFUNC_PGD")).toLongLong(), ds.asString(QStringLiteral("NOME_FUN")),
            ds.value(QStringLiteral("CODPG_PGD")).toLongLong(),
            ds.isNull(QStringLiteral("DATAINICIO")) ? QVariant() : QVariant(ds.asDate(QStringLiteral("DATAINICIO"))),
            ds.isNull(QStringLiteral("DATAFECHA")) ? QVariant() : QVariant(ds.asDate(QStringLiteral("DATAFECHA"))),
            ds.isNull(QStringLiteral("DATAMOV")) ? QVariant() : QVariant(ds.asDate(QStringLiteral("DATAMOV"))),
            ds.asString(QStringLiteral("DESCRICAO")), QVariant::fromValue(v) });
    }
    report::Report& r = m_relatorio;
    r.find<report::Label>(QStringLiteral("QRLbl_empresa"))->setCaption(empresa);
    r.find<report::Label>(QStringLiteral("QRLbl_emissao"))->setCaption(dataBr(emissao));
    r.find<report::Label>(QStringLiteral("QRLbl_tipo"))
        ->setCaption(
            filtro.fechados ? QStringLiteral("Movimentação já Fechada") : QStringLiteral("Movimentação em Aberto"));
    // The PERÍODO caption and its value are shown only for closed periods, because only those
    // filter by closing date. The value's text is still set in either case.
    r.find<report::Label>(QStringLiteral("QRLabel_periodo"))->setVisible(filtro.fechados);
    auto* periodo = r.find<report::Label>(QStringLiteral("QRLbl_periodo"));
    periodo->setVisible(filtro.fechados);
    periodo->setCaption(dataBr(filtro.de) + QStringLiteral(" ATÉ ") + dataBr(filtro.ate));
    return r;
}

} // namespace agenda
