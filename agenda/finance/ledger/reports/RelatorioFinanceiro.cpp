/*
 * Turns a finance report request into a parameterised SELECT, copies the resulting rows into an
 * in-memory table while summing the amounts, and lays out the banded report over that table. The
 * calls run in order: consultaRelatorio, then lerDadosRelatorio with its result, then
 * montarQR_Financeiro with all three. The report keeps a raw pointer to the DadosRelatorio table,
 * so that object must outlive the report. Every data field and SUM expression reads the table
 * named kFonte, and the group band breaks on the grouping column, which is also the first ORDER BY
 * key.
 */
#include "RelatorioFinanceiro.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/print/LayoutsRelatorio.h"
#include "platform/BrFormat.h"
#include "report/Report.h"

namespace finance {

namespace {

// The table, every data field and every SUM expression must all use this same source name.
const QString kFonte = QStringLiteral("ADO_FINANCE");

// Builds a QString from a Latin-1 literal; used for the ASCII SQL and item names, while accented
// captions use QStringLiteral.
QString p(const char* s)
{
    return QString::fromLatin1(s);
}

using print::fonte;
using print::linha;

// Adds a caption at a rectangle given in millimetres; a name is set only when one is passed.
report::Label* rotulo(report::Band* b, const QString& texto, const QRectF& mm, double pontos = 9, bool negrito = false,
    const QString& nome = {})
{
    auto* l = b->addLabel(texto, mm);
    l->setFont(fonte(pontos, negrito));
    if (!nome.isEmpty())
        l->setName(nome);
    return l;
}

// Detail field in 9 pt with a fixed size, top-aligned plus the requested horizontal alignment;
// mascara formats the value.
report::DataText* campo(report::Band* b, const QString& nome, const QRectF& mm, const QString& mascara = {},
    Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto* t = b->addDataText(kFonte, nome, mm, mascara);
    t->setFont(fonte(9));
    t->setAutoSize(false);
    // A 50-character description ending in its instalment ("ATE  1/12") prints smaller, never cut.
    t->setShrinkToFit(true);
    t->setAlignment(alinhamento | Qt::AlignTop);
    return t;
}

// Bold, right-aligned total. zerar restarts the sum after each print, which lets a group footer
// sum only its own group's rows.
report::ExpressionItem* expressao(report::Band* b, const QString& nome, const QString& texto, const QRectF& mm,
    const QString& mascara, bool zerar = false)
{
    auto* e = b->addExpression(texto, mm, mascara);
    e->setName(nome);
    e->setFont(fonte(9, true));
    e->setAutoSize(false);
    e->setAlignment(Qt::AlignRight | Qt::AlignTop);
    e->setResetAfterPrint(zerar);
    return e;
}

// Columns of the list, in millimetres from the left margin.
constexpr double xDescricao = 4, wDescricao = 92;
// Each column is 2 to 4 mm from the next, and the ST column ends at 190 mm, the same width the
// header labels span.
constexpr double xDespesas = 98, wDespesas = 28;
constexpr double xReceitas = 128, wReceitas = 28;
constexpr double xData = 160, wData = 20;
constexpr double xSt = 183, wSt = 7;

} // namespace

QString tituloTrabalhoFinanceiro()
{
    return QStringLiteral("Finanças - Tarvo Agenda 2.7 Devo");
}

ConsultaRelatorio consultaRelatorio(const PedidoRelatorio& pedido)
{
    ConsultaRelatorio c;
    // colunaGrupo is used twice: as the ORDER BY key and, upper-cased, as the report's group
    // field. Rows must therefore arrive sorted by the same column the group breaks on.
    switch (pedido.agrupar) {
    case AgruparPor::Categoria:
        c.colunaGrupo = p("Categoria");
        break;
    case AgruparPor::Especie:
        c.colunaGrupo = p("Especie");
        break;
    case AgruparPor::Data:
        c.colunaGrupo = p("Data");
        break;
    }
    // USU is bound for every report type, and every WHERE clause below ends with COD_USU=:USU.
    c.params.insert(p("USU"), pedido.codUsu);
    QString onde;
    switch (pedido.tipo) {
    case TipoRelatorio::MesAtual:
        onde = p("MES=:MES AND ANO=:ANO AND COD_USU=:USU");
        c.params.insert(p("MES"), pedido.mes);
        c.params.insert(p("ANO"), pedido.ano);
        c.legendaMes = pedido.mes;
        c.periodo = QStringLiteral("O Mês todo");
        break;
    // AteHoje keeps the month and year filter and also cuts off at today's date.
    case TipoRelatorio::AteHoje:
        onde = p("DATA<=:HOJE AND MES=:MES AND ANO=:ANO AND COD_USU=:USU");
        c.params.insert(p("HOJE"), pedido.hoje);
        c.params.insert(p("MES"), pedido.mes);
        c.params.insert(p("ANO"), pedido.ano);
        c.legendaMes = pedido.mes;
        c.periodo = QStringLiteral("Até Hoje:") + br::shortDate(pedido.hoje);
        break;
    // Dia filters by date alone, and the month caption comes from the chosen day rather than from
    // the ledger's month.
    case TipoRelatorio::Dia:
        onde = p("DATA=:DIA AND COD_USU=:USU");
        c.params.insert(p("DIA"), pedido.dia);
        c.legendaMes = br::monthName(pedido.dia.month());
        c.periodo = p("Em ") + pedido.diaTexto;
        break;
    // Periodo can span any dates, so the month caption is hidden.
    case TipoRelatorio::Periodo:
        onde = p("DATA>=:DE AND DATA<=:ATE AND COD_USU=:USU");
        c.params.insert(p("DE"), pedido.de);
        c.params.insert(p("ATE"), pedido.ate);
        c.mostrarRotuloMes = false;
        c.periodo = p("Entre: ") + pedido.deTexto + p(" e ") + pedido.ateTexto;
        break;
    }
    switch (pedido.lancamentos) {
    case LancamentosRelatorio::Previstos:
        onde += p(" AND OCORRIDO='N'");
        c.tituloLista = QStringLiteral("LANÇAMENTOS PREVISTOS");
        break;
    case LancamentosRelatorio::Ocorridos:
        onde += p(" AND OCORRIDO='S'");
        c.tituloLista = QStringLiteral("LANÇAMENTOS OCORRIDOS");
        break;
    case LancamentosRelatorio::Todos:
        c.tituloLista = QStringLiteral("TODOS OS LANÇAMENTOS");
        break;
    }
    // Categoria, MesAtual and Previstos give: SELECT * FROM FINANCEIRO WHERE MES=:MES AND ANO=:ANO
    // AND COD_USU=:USU AND OCORRIDO='N' ORDER BY Categoria, DATA.
    c.sql = p("SELECT * FROM FINANCEIRO WHERE ") + onde + p(" ORDER BY ") + c.colunaGrupo + p(", DATA");
    return c;
}

QString legendaSaldoRelatorio(const PedidoRelatorio& pedido, platform::Money saldo)
{
    const bool negativo = saldo < platform::Money();
    // Dia and Periodo captions ignore the entry filter; the two monthly types choose their caption
    // by it. In every case a negative balance only appends a dash to the caption text.
    switch (pedido.tipo) {
    case TipoRelatorio::Dia:
        return QStringLiteral("Saldo em ") + pedido.diaTexto + (negativo ? p("..: -") : p("..:"));
    case TipoRelatorio::Periodo:
        return QStringLiteral("Saldo no Período..:") + (negativo ? p(" -") : QString());
    case TipoRelatorio::MesAtual:
    case TipoRelatorio::AteHoje:
        break;
    }
    QString l;
    switch (pedido.lancamentos) {
    case LancamentosRelatorio::Previstos:
        l = QStringLiteral("Saldo de Lanç. Previstos...:");
        break;
    case LancamentosRelatorio::Ocorridos:
        l = QStringLiteral("Saldo de Lanç. Ocorridos...:");
        break;
    case LancamentosRelatorio::Todos:
        l = QStringLiteral("Saldo Final...:");
        break;
    }
    return negativo ? l + p(" -") : l;
}

DadosRelatorio lerDadosRelatorio(data::Connection& con, const ConsultaRelatorio& consulta)
{
    data::DataSet ds(con);
    ds.setSql(consulta.sql);
    // Every parameter produced by consultaRelatorio is bound before open().
    for (auto it = consulta.params.cbegin(); it != consulta.params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    // Only these seven columns are copied, in this order, which becomes the column order of the
    // table.
    const QStringList campos
        = { p("CATEGORIA"), p("ESPECIE"), p("DESCRICAO"), p("DESPESAS"), p("RECEITAS"), p("DATA"), p("OCORRIDO") };
    DadosRelatorio d;
    d.fonte = std::make_unique<report::TableDataSource>(kFonte, campos);
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList valores;
        for (const QString& c : campos) {
            // NULL is stored as an invalid QVariant and adds nothing to the sums.
            if (ds.isNull(c)) {
                valores << QVariant();
            } else if (c == QLatin1String("DESPESAS") || c == QLatin1String("RECEITAS")) {
                const platform::Money m = ds.asMoney(c);
                (c == QLatin1String("DESPESAS") ? d.despesas : d.receitas) += m;
                valores << QVariant::fromValue(m);
            } else if (c == QLatin1String("DATA")) {
                valores << ds.asDate(c);
            } else {
                valores << ds.asString(c);
            }
        }
        d.fonte->addRow(valores);
    }
    return d;
}

std::unique_ptr<report::Report> montarQR_Financeiro(const PedidoRelatorio& pedido, const ConsultaRelatorio& consulta,
    const DadosRelatorio& dados, const QString& empresa)
{
    auto r = std::make_unique<report::Report>();
    r->setName(p("QR_Financeiro"));
    r->setTitle(tituloTrabalhoFinanceiro());
    // The report only borrows the table, so dados must stay alive while the report is in use.
    r->setDataSource(dados.fonte.get());
    // An empty selection still prints its headings and zero sums.
    r->setPrintIfEmpty(true);

    auto* cab = r->addBand(report::BandType::PageHeader, 30);
    cab->setName(p("PageHeaderBand1"));
    // The company line is added only when given; the title sits at 6 mm in either case.
    if (!empresa.isEmpty()) {
        auto* e = rotulo(cab, empresa, { 0, 0, 190, 5 }, 9, true, p("QRLabel_empresa"));
        e->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    auto* titulo = rotulo(cab, QStringLiteral("RELATÓRIO DE FINANÇAS"), { 0, 6, 190, 8 }, 14, true, p("QRLabel1"));
    titulo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(cab, QStringLiteral("PERÍODO:"), { 0, 17, 30, 5 }, 9, true);
    rotulo(cab, consulta.periodo, { 31, 17, 90, 5 }, 9, false, p("QRLbl_periodo"));
    // For Periodo the label is given empty text instead of being omitted, so an item named
    // QRLbl_rotulo_mes always exists.
    rotulo(cab, consulta.mostrarRotuloMes ? QStringLiteral("MOVIMENTO DO MÊS:") : QString(), { 0, 23, 40, 5 }, 9, true,
        p("QRLbl_rotulo_mes"));
    rotulo(cab, consulta.legendaMes, { 41, 23, 90, 5 }, 9, false, p("QRLbl_mes"));
    linha(cab, 29);

    // When grouping by date, the DATA column is hidden in both header and detail, since the group
    // header already shows the date.
    const bool porData = pedido.agrupar == AgruparPor::Data;
    auto* colunas = r->addBand(report::BandType::ColumnHeader, 13);
    colunas->setName(p("ColumnHeaderBand1"));
    rotulo(colunas, consulta.tituloLista, { 0, 1, 120, 5 }, 10, true, p("QRLbl_titulo_lista"));
    rotulo(colunas, QStringLiteral("DESCRIÇÃO"), { xDescricao, 7, wDescricao, 5 }, 8, true);
    rotulo(colunas, p("DESPESAS"), { xDespesas, 7, wDespesas, 5 }, 8, true)->setAlignment(Qt::AlignRight);
    rotulo(colunas, p("RECEITAS"), { xReceitas, 7, wReceitas, 5 }, 8, true)->setAlignment(Qt::AlignRight);
    rotulo(colunas, p("DATA"), { xData, 7, wData, 5 }, 8, true, p("QRLbl_data"))->setVisible(!porData);
    rotulo(colunas, p("ST"), { xSt, 7, wSt, 5 }, 8, true);
    linha(colunas, 12.5);

    const QString grupo = consulta.colunaGrupo.toUpper();
    // The group breaks when the upper-cased column changes, for example ADO_FINANCE.CATEGORIA,
    // matching the upper-case column names copied into the table.
    auto* cabGrupo = r->addGroup(kFonte + u'.' + grupo, 7);
    cabGrupo->setName(p("QRGroup1"));
    // A date group value prints as DD/MM/YYYY; text groups print as they are.
    auto* valorGrupo = cabGrupo->addDataText(kFonte, grupo, { 0, 1, 120, 5 }, porData ? p("DD/MM/YYYY") : QString());
    valorGrupo->setName(p("QRDBText_grupo"));
    valorGrupo->setFont(fonte(9, true));

    auto* det = r->addBand(report::BandType::Detail, 5);
    det->setName(p("DetailBand1"));
    campo(det, p("DESCRICAO"), { xDescricao, 0, wDescricao, 5 });
    campo(det, p("DESPESAS"), { xDespesas, 0, wDespesas, 5 }, p("R$ #,##0.00"), Qt::AlignRight)->setColor(Qt::darkRed);
    campo(det, p("RECEITAS"), { xReceitas, 0, wReceitas, 5 }, p("R$ #,##0.00"), Qt::AlignRight)->setColor(Qt::darkBlue);
    campo(det, p("DATA"), { xData, 0, wData, 5 }, p("DD/MM/YYYY"))->setVisible(!porData);
    campo(det, p("OCORRIDO"), { xSt, 0, wSt, 5 }, {}, Qt::AlignHCenter);

    // The same group's footer: a thin rule over the two amount columns, then their sums, reset
    // after every group.
    auto* rodGrupo = cabGrupo->footer();
    rodGrupo->setHeight(8);
    rodGrupo->setName(p("QRBand_rodape_grupo"));
    auto* l = rodGrupo->addShape(
        report::Shape::Kind::HorizontalLine, { xDespesas, 0.5, xReceitas + wReceitas - xDespesas, 0.3 });
    l->setPen(QPen(Qt::black, 0.2));
    expressao(rodGrupo, p("QRExpr_grupo_despesas"), p("SUM(ADO_FINANCE.DESPESAS)"), { xDespesas, 1.5, wDespesas, 5 },
        p("R$ #,##0.00"), true);
    expressao(rodGrupo, p("QRExpr_grupo_receitas"), p("SUM(ADO_FINANCE.RECEITAS)"), { xReceitas, 1.5, wReceitas, 5 },
        p("R$ #,##0.00"), true);

    // The summary totals are never reset, so they cover every row read.
    auto* sum = r->addBand(report::BandType::Summary, 30);
    sum->setName(p("SummaryBand1"));
    linha(sum, 1);
    rotulo(sum, p("SOMA GERAL DAS CONTAS"), { xDescricao, 3, 80, 5 }, 9, true);
    expressao(sum, p("QRExpr_total_despesas"), p("SUM(ADO_FINANCE.DESPESAS)"), { xDespesas, 3, wDespesas, 5 },
        p("R$ #,##.00"));
    expressao(sum, p("QRExpr_total_receitas"), p("SUM(ADO_FINANCE.RECEITAS)"), { xReceitas, 3, wReceitas, 5 },
        p("R$ #,##.00"));
    // The caption text and the red colour come from the sums read in lerDadosRelatorio and are
    // fixed when the report is built; the printed amount comes from the report's own expression.
    rotulo(sum, legendaSaldoRelatorio(pedido, dados.saldo()), { xDescricao, 10, 80, 5 }, 9, true, p("QRLbl_saldo"));
    auto* saldo = expressao(sum, p("QRExpr_saldo"), p("SUM(ADO_FINANCE.RECEITAS) - SUM(ADO_FINANCE.DESPESAS)"),
        { xReceitas, 10, wReceitas, 5 }, p("R$ #,##.00"));
    if (dados.saldo() < platform::Money())
        saldo->setColor(Qt::red);
    rotulo(sum, QStringLiteral("S -> Lançamento Já ocorrido"), { xDescricao, 18, 120, 4 }, 8);
    rotulo(sum, QStringLiteral("N -> Lançamento Não Ocorrido ou Previsto"), { xDescricao, 22, 120, 4 }, 8);

    auto* rod = r->addBand(report::BandType::PageFooter, 9);
    rod->setName(p("PageFooterBand1"));
    linha(rod, 1);
    rotulo(rod, QStringLiteral("Página:"), { 160, 3, 15, 5 }, 9, true);
    // PAGENUMBER is evaluated by the report on each page.
    auto* n = rod->addExpression(p("PAGENUMBER"), { 176, 3, 14, 5 });
    n->setName(p("QRSysData_pagina"));
    n->setFont(fonte(9));
    return r;
}

} // namespace finance
