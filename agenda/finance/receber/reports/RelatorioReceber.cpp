/*
 * Builds the printable layouts of the receivables lists and of the instalment booklet. lista and
 * carne first load the given instalments into m_linhas, a table data source named kFonte whose
 * column order is fixed by the constructor. They then replace m_relatorio with a freshly built
 * report whose data fields read those columns by name. The reference a call returns therefore
 * stays usable only until the next lista or carne call on the same object, which destroys the
 * previous report.
 */
#include "RelatorioReceber.h"

#include "agenda/core/print/LayoutsRelatorio.h"
#include "platform/BrFormat.h"

namespace agenda {

namespace {

// Every data field looks up its value by this source name plus a column name, so it must equal the
// name given to m_linhas.
const QString kFonte = QStringLiteral("ADO_REL_REC");

using print::fonte;

// Adds a fixed-size label at a rectangle in millimetres. Any horizontal alignment is combined with
// top alignment, so texts in one row line up at the top.
report::Label* rotulo(report::Band* b, const QString& nome, const QString& texto, const QRectF& mm, double pontos = 9,
    bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto* l = b->addLabel(texto, mm);
    l->setName(nome);
    l->setFont(fonte(pontos, negrito));
    l->setAutoSize(false);
    l->setAlignment(alinhamento | Qt::AlignTop);
    return l;
}

// Adds a field bound to column `nome` of kFonte, formatted by `mascara`. Its object name is the
// column name with a QRDBText_ prefix, so a second field on the same column must be renamed (as
// carne does).
report::DataText* campo(report::Band* b, const QString& nome, const QRectF& mm, const QString& mascara = {},
    double pontos = 8, bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto* t = b->addDataText(kFonte, nome, mm, mascara);
    t->setName(QStringLiteral("QRDBText_") + nome);
    t->setFont(fonte(pontos, negrito));
    t->setAutoSize(false);
    t->setAlignment(alinhamento | Qt::AlignTop);
    return t;
}

// Draws a thin rule 0.5 high. The default width of 190 is the full printable width used by every
// band here.
void linha(report::Band* b, double y, double x = 0, double largura = 190, Qt::PenStyle estilo = Qt::SolidLine)
{
    auto* s = b->addShape(report::Shape::Kind::HorizontalLine, { x, y, largura, 0.5 });
    QPen pena(Qt::black, 0.3);
    pena.setStyle(estilo);
    s->setPen(pena);
}

const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kMoeda = QStringLiteral("R$ #,##0.00");

// Describes one list column. The header label and the detail field are both built from the same x
// and width, so they stay aligned.
struct Coluna
{
    QString titulo;
    QString campo;
    double x;
    double largura;
    QString mascara;
    bool direita;
};

// Receber, Todas and Recebido share eight columns; Receber only marks interest with "*" to point
// at the footer note of open lists. Atraso keeps six columns, and its paid date and paid total
// take the x positions 115 and 134 that discount and interest use elsewhere. Geral shows the
// contact's name (NOMEAG) in the first column.
QList<Coluna> colunas(ListaReceber tipo)
{
    const Coluna vencto { QStringLiteral("VENCTO"), QStringLiteral("VENC_REC"), 62, 16, QStringLiteral("DD/MM/YY"),
        false };
    const Coluna parc { QStringLiteral("PARC"), QStringLiteral("NPAR_REC"), 79, 10, {}, false };
    const Coluna valor { QStringLiteral("VALOR"), QStringLiteral("VLR_REC"), 90, 24, kMoeda, true };
    const Coluna dtPagto { QStringLiteral("DT PAGTO"), QStringLiteral("DATAPAG_REC"), 153, 16,
        QStringLiteral("DD/MM/YY"), false };
    const Coluna pago { QStringLiteral("TOTAL PAGO"), QStringLiteral("TOTAL_RECEBIDO"), 168, 22, kDinheiro, true };
    Coluna descricao { QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCR_REC"), 0, 61, {}, false };
    Coluna descto { QStringLiteral("DESCTO"), QStringLiteral("DESC_REC"), 115, 18, kDinheiro, true };
    Coluna juros { QStringLiteral("JUROS"), QStringLiteral("JUROS_REC"), 134, 18, kDinheiro, true };
    switch (tipo) {
    case ListaReceber::Receber:
        juros.titulo = QStringLiteral("JUROS *");
        return { descricao, vencto, parc, valor, descto, juros, dtPagto, pago };
    case ListaReceber::Todas:
    case ListaReceber::Recebido:
        return { descricao, vencto, parc, valor, descto, juros, dtPagto, pago };
    case ListaReceber::Atraso: {
        // Only six columns: the paid columns stay empty for unpaid rows.
        Coluna dt = dtPagto;
        dt.x = 115;
        Coluna tp = pago;
        tp.x = 134;
        return { descricao, vencto, parc, valor, dt, tp };
    }
    case ListaReceber::Geral: {
        descricao.titulo = QStringLiteral("CLIENTE");
        descricao.campo = QStringLiteral("NOMEAG");
        descto.titulo = QStringLiteral("DESCONTO");
        Coluna pg = pago;
        pg.titulo = QStringLiteral("PAGO");
        return { descricao, vencto, parc, valor, descto, juros, dtPagto, pg };
    }
    }
    // This is reached only for a value outside the enum; an empty list leaves the header and
    // detail bands without fields.
    return {};
}

struct Total
{
    QString legenda;
    platform::Money valor;
};

// The number of entries sets the summary band's height. Receber adds a third line, total1 +
// total2. Recebido prints only total2, and Atraso prints only total1.
QList<Total> totais(const DadosListaReceber& d)
{
    switch (d.tipo) {
    case ListaReceber::Receber:
        return { { QStringLiteral("Total Vencido...................:"), d.total1 },
            { QStringLiteral("Total a Vencer..................:"), d.total2 },
            { QStringLiteral("Total Vencido+A Vencer...:"), d.total1 + d.total2 } };
    case ListaReceber::Todas:
        return { { QStringLiteral("Total a Receber..............:"), d.total1 },
            { QStringLiteral("Total Recebido...............:"), d.total2 } };
    case ListaReceber::Recebido:
        return { { QStringLiteral("Total Recebido...............:"), d.total2 } };
    case ListaReceber::Atraso:
        return { { QStringLiteral("Total a Receber...........:"), d.total1 } };
    case ListaReceber::Geral:
        return { { QStringLiteral("Total a Receber.............:"), d.total1 },
            { QStringLiteral("Total Recebido Geral....:"), d.total2 } };
    }
    return {};
}

QVariant dataOuNulo(const QDate& d)
{
    // An invalid date becomes a null value, so an open instalment's DATAPAG_REC cell prints blank
    // instead of an invalid date.
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant dinheiro(platform::Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

// These twelve column names fix the order in which preencher must pass each row's values.
RelatorioReceber::RelatorioReceber()
    : m_linhas(kFonte,
        { QStringLiteral("AUTOCOD_REC"), QStringLiteral("NUMPED_REC"), QStringLiteral("DESCR_REC"),
            QStringLiteral("NPAR_REC"), QStringLiteral("VENC_REC"), QStringLiteral("DESC_REC"),
            QStringLiteral("JUROS_REC"), QStringLiteral("DATAPAG_REC"), QStringLiteral("MEIO_REC"),
            QStringLiteral("VLR_REC"), QStringLiteral("TOTAL_RECEBIDO"), QStringLiteral("NOMEAG") })
{
}

RelatorioReceber::~RelatorioReceber() = default;

QString RelatorioReceber::nomeRelatorio(ListaReceber tipo)
{
    switch (tipo) {
    case ListaReceber::Receber:
        return QStringLiteral("QRP_RECEBER");
    case ListaReceber::Todas:
        return QStringLiteral("QRP_TODAS");
    case ListaReceber::Recebido:
        return QStringLiteral("QRP_REBIDO");
    case ListaReceber::Atraso:
        return QStringLiteral("QRP_RECATRASO");
    case ListaReceber::Geral:
        return QStringLiteral("QRP_RECGERAL");
    }
    return {};
}

// For Geral, lista shows this caption only when the caller gives no d.tipoGeral.
QString RelatorioReceber::linhaTipo(ListaReceber tipo)
{
    switch (tipo) {
    case ListaReceber::Receber:
        return QStringLiteral("TODAS A VENCER/VENCIDAS");
    case ListaReceber::Todas:
    case ListaReceber::Geral:
        return QStringLiteral("TODA MOVIMENTAÇÃO");
    case ListaReceber::Recebido:
        return QStringLiteral("TODAS RECEBIDAS");
    case ListaReceber::Atraso:
        return QStringLiteral("TODAS EM ATRASO");
    }
    return {};
}

QString RelatorioReceber::subtitulo(ListaReceber tipo)
{
    return tipo == ListaReceber::Recebido ? QStringLiteral("TODAS RECEBIDAS")
                                          : QStringLiteral("Relatório do Contas a Receber");
}

void RelatorioReceber::preencher(const QList<Parcela>& linhas)
{
    // Clearing first keeps rows from an earlier list or booklet out of this one.
    m_linhas.clear();
    for (const Parcela& p : linhas) {
        m_linhas.addRow({ p.codigo, p.pedido, p.descricao, p.numero, dataOuNulo(p.vencimento), dinheiro(p.desconto),
            dinheiro(p.juros), dataOuNulo(p.pagamento), p.meio, dinheiro(p.valor),
            p.recebido ? dinheiro(*p.recebido) : QVariant(), p.nomeContato });
    }
}

report::Report& RelatorioReceber::lista(const DadosListaReceber& d)
{
    preencher(d.linhas);
    // Replacing the unique_ptr destroys the report built by the previous call, together with its
    // bands.
    m_relatorio = std::make_unique<report::Report>();
    report::Report& r = *m_relatorio;
    r.setName(nomeRelatorio(d.tipo));
    r.setTitle(QStringLiteral("Contas a Receber - Tarvo Agenda 3.5"));
    r.setDataSource(&m_linhas);
    // An empty list still prints its title and its totals as R$ 0,00.
    r.setPrintIfEmpty(true);

    auto* titulo = r.addBand(report::BandType::Title, 24);
    titulo->setName(QStringLiteral("TitleBand1"));
    rotulo(titulo, QStringLiteral("QRLbl_empresa"), d.empresa, { 0, 0, 190, 8 }, 13, true, Qt::AlignHCenter);
    const QString tipoLinha = d.tipo == ListaReceber::Geral && !d.tipoGeral.isEmpty() ? d.tipoGeral : linhaTipo(d.tipo);
    rotulo(titulo, QStringLiteral("QRLbl_tipo"), tipoLinha, { 0, 9, 190, 6 }, 11, true, Qt::AlignHCenter);
    if (d.tipo == ListaReceber::Geral) {
        rotulo(titulo, QStringLiteral("QRLabel_periodo"), QStringLiteral("PERÍODO:"), { 0, 17, 20, 5 }, 9, true);
        rotulo(titulo, QStringLiteral("QRLbl_periodo"), d.de + QStringLiteral(" E ") + d.ate, { 20, 17, 120, 5 });
    } else {
        rotulo(titulo, QStringLiteral("QRLabel_contato"), QStringLiteral("Contato:"), { 0, 17, 18, 5 }, 9, true);
        // The contact code is padded to four digits, so contact 7 prints "0007 - " followed by the
        // name.
        rotulo(titulo, QStringLiteral("QRLbl_contato"),
            QStringLiteral("%1").arg(d.contato, 4, 10, QLatin1Char('0')) + QStringLiteral(" - ") + d.nomeContato,
            { 18, 17, 172, 5 });
    }
    linha(titulo, 23);

    const QList<Coluna> cols = colunas(d.tipo);
    auto* cab = r.addBand(report::BandType::ColumnHeader, 7);
    cab->setName(QStringLiteral("ColumnHeaderBand1"));
    auto* fundo = cab->addShape(report::Shape::Kind::Rectangle, { 0, 0.5, 190, 6 });
    fundo->setPen(QPen(Qt::NoPen));
    fundo->setBrush(QColor(225, 225, 225));
    auto* det = r.addBand(report::BandType::Detail, 5);
    det->setName(QStringLiteral("DetailBand1"));
    for (const Coluna& c : cols) {
        const Qt::Alignment al = c.direita ? Qt::AlignRight : Qt::AlignLeft;
        rotulo(cab, QStringLiteral("QRLabel_") + c.campo, c.titulo, { c.x, 1, c.largura, 5 }, 8, true, al);
        campo(det, c.campo, { c.x, 0, c.largura, 5 }, c.mascara, 8, false, al);
    }

    const QList<Total> ts = totais(d);
    // The summary band is 3 mm for its rule plus 6 mm per total, so Receber's three totals give 21
    // mm.
    auto* sumario = r.addBand(report::BandType::Summary, 3 + 6 * ts.size());
    sumario->setName(QStringLiteral("SummaryBand1"));
    linha(sumario, 1);
    for (int i = 0; i < ts.size(); ++i) {
        const double y = 3 + 6 * i;
        rotulo(sumario, QStringLiteral("QRLabel_total%1").arg(i + 1), ts.at(i).legenda, { 90, y, 60, 5 }, 9, true);
        rotulo(sumario, QStringLiteral("QRLbl_total%1").arg(i + 1), RegrasReceber::emReais(ts.at(i).valor),
            { 150, y, 40, 5 }, 9, true, Qt::AlignRight);
    }

    // Only the lists of open instalments carry the interest footnote, so their footer is 12 mm
    // instead of 7 mm and the page number moves from y 1.5 down to 6.5.
    const bool abertas = d.tipo == ListaReceber::Receber || d.tipo == ListaReceber::Atraso;
    auto* rodape = r.addBand(report::BandType::PageFooter, abertas ? 12 : 7);
    rodape->setName(QStringLiteral("PageFooterBand1"));
    linha(rodape, 0.5);
    if (abertas)
        rotulo(rodape, QStringLiteral("QRLabel_juros"),
            QStringLiteral("( * ) Valores de Juros serão calculados no ato do pagamento de acordo com os dias em "
                           "Atraso"),
            { 0, 1.5, 190, 4.5 }, 7);
    const double y = abertas ? 6.5 : 1.5;
    rotulo(rodape, QStringLiteral("QRLabel_pagina"), QStringLiteral("PÁG.:"), { 160, y, 12, 5 }, 8, true);
    auto* pagina = rodape->addExpression(QStringLiteral("PAGENUMBER"), { 172, y, 18, 5 });
    pagina->setName(QStringLiteral("QRSysData_pagina"));
    pagina->setFont(fonte(8));
    return r;
}

// Builds one 69 mm detail band per instalment row, with the 60 mm stub on the left and the
// client's part from 64 mm to the 190 mm edge. Unlike lista, it does not turn on printing when
// there are no rows.
report::Report& RelatorioReceber::carne(const DadosCarne& d)
{
    preencher(d.linhas);
    m_relatorio = std::make_unique<report::Report>();
    report::Report& r = *m_relatorio;
    r.setName(QStringLiteral("QRP_CARNE"));
    r.setTitle(QStringLiteral("Carnês - Tarvo Agenda 3.5"));
    r.setDataSource(&m_linhas);

    // Four coupons to a page; the dashed line is where they are cut apart.
    auto* det = r.addBand(report::BandType::Detail, 69);
    det->setName(QStringLiteral("DetailBand1"));
    constexpr double kCanhoto = 60;
    constexpr double kCliente = kCanhoto + 4;
    constexpr double kLarguraCliente = 190 - kCliente;
    // Each header places both the framed issuer name and the logo on the same rectangle, then
    // shows exactly one of them. The logo is shown when d.logo is not null; otherwise the frame
    // and the word-wrapped name are shown.
    const auto cabecalho = [&](const QString& sufixo, double x, double largura) {
        auto* moldura = det->addShape(report::Shape::Kind::Rectangle, { x, 1, largura, 10 });
        moldura->setPen(QPen(Qt::black, 0.3));
        moldura->setName(QStringLiteral("QRShape_nome") + sufixo);
        auto* nome = rotulo(det, QStringLiteral("QRLbl_nome") + sufixo, d.nomeEmitente, { x + 1, 2, largura - 2, 8 },
            10, true, Qt::AlignHCenter);
        nome->setWordWrap(true);
        auto* logo = det->addImage(d.logo, { x, 1, largura, 10 }, true);
        logo->setName(QStringLiteral("QRImage_logo") + sufixo);
        logo->setKeepAspect(true);
        logo->setCenter(true);
        const bool comLogo = !d.logo.isNull();
        logo->setVisible(comLogo);
        moldura->setVisible(!comLogo);
        nome->setVisible(!comLogo);
    };
    const auto frame = [&](double x, double largura) {
        // The coupon frame is 64 mm high inside the 69 mm band. The gap leaves room for the dashed
        // cut line at 66.5 mm.
        auto* s = det->addShape(report::Shape::Kind::Rectangle, { x, 0, largura, 64 });
        s->setPen(QPen(Qt::black, 0.4));
    };

    // The stub, kept by the business.
    frame(0, kCanhoto);
    cabecalho(QStringLiteral("_canhoto"), 1, kCanhoto - 2);
    rotulo(det, QStringLiteral("QRLabel_comprovante_canhoto"), QStringLiteral("COMPROVANTE DA PARCELA Nº____"),
        { 2, 13, 46, 5 }, 8, true);
    campo(det, QStringLiteral("NPAR_REC"), { 48, 13, 10, 5 }, {}, 9, true)
        ->setName(QStringLiteral("QRDBText_parcela_canhoto"));
    rotulo(det, QStringLiteral("QRLabel_juros_canhoto"), QStringLiteral("Juros:_____________"), { 2, 21, 56, 5 });
    rotulo(det, QStringLiteral("QRLabel_multa_canhoto"), QStringLiteral("Multa:_____________"), { 2, 27, 56, 5 });
    rotulo(det, QStringLiteral("QRLabel_pago_canhoto"), QStringLiteral("Vlr. Pago:____________"), { 2, 33, 56, 5 });
    rotulo(det, QStringLiteral("QRLabel_data_canhoto"), QStringLiteral("Data:_____/_____/_____"), { 2, 39, 56, 5 });
    rotulo(det, QStringLiteral("QRLabel_assinatura_canhoto"), QStringLiteral("___________________________"),
        { 2, 50, 56, 5 }, 9, false, Qt::AlignHCenter);
    rotulo(det, QStringLiteral("QRLabel_recebido_canhoto"), QStringLiteral("Recebido Por"), { 2, 55, 56, 5 }, 8, false,
        Qt::AlignHCenter);

    // The client's part.
    frame(kCliente, kLarguraCliente);
    // Texts of the client's part start 2 mm inside its frame, and every other x position in this
    // part is an offset from here.
    const double x = kCliente + 2;
    cabecalho(QStringLiteral("_cliente"), kCliente + 1, kLarguraCliente - 2);
    rotulo(det, QStringLiteral("QRLabel_comprovante"), QStringLiteral("COMPROVANTE DE PAGAMENTO"), { x, 13, 70, 5 }, 10,
        true);
    rotulo(det, QStringLiteral("QRLabel_parcela"), QStringLiteral("DA PARCELA Nº___"), { x + 72, 13, 30, 5 }, 9, true);
    campo(det, QStringLiteral("NPAR_REC"), { x + 102, 13, 20, 5 }, {}, 10, true);
    rotulo(det, QStringLiteral("QRLabel_cliente"), QStringLiteral("CLIENTE:"), { x, 20, 17, 5 }, 9, true);
    rotulo(det, QStringLiteral("QRLbl_cliente"),
        QStringLiteral("%1").arg(d.contato, 4, 10, QLatin1Char('0')) + QStringLiteral(" - ") + d.nomeContato,
        { x + 17, 20, kLarguraCliente - 21, 5 }, 9);
    rotulo(det, QStringLiteral("QRLabel_pedido"), QStringLiteral("PEDIDO"), { x, 28, 28, 5 }, 8, true);
    rotulo(det, QStringLiteral("QRLabel_vence"), QStringLiteral("VENCE EM"), { x + 30, 28, 28, 5 }, 8, true);
    rotulo(det, QStringLiteral("QRLabel_valor"), QStringLiteral("VALOR:"), { x + 60, 28, 30, 5 }, 8, true);
    rotulo(det, QStringLiteral("QRLabel_dtpagto"), QStringLiteral("DATA PAGTO"), { x + 94, 28, 28, 5 }, 8, true);
    campo(det, QStringLiteral("NUMPED_REC"), { x, 34, 28, 5 }, {}, 10, true);
    campo(det, QStringLiteral("VENC_REC"), { x + 30, 34, 28, 5 }, QStringLiteral("DD/MM/YYYY"), 10, true);
    campo(det, QStringLiteral("VLR_REC"), { x + 60, 34, 30, 5 }, kMoeda, 10, true);
    rotulo(det, QStringLiteral("QRLabel_dtpagto_branco"), QStringLiteral("____/____/____"), { x + 94, 34, 28, 5 }, 10);
    rotulo(det, QStringLiteral("QRLabel_assinatura"), QStringLiteral("___________________________"),
        { x + 40, 50, 70, 5 }, 9, false, Qt::AlignHCenter);
    rotulo(det, QStringLiteral("QRLabel_recebido"), QStringLiteral("Recebido Por"), { x + 40, 55, 70, 5 }, 8, false,
        Qt::AlignHCenter);
    linha(det, 66.5, 0, 190, Qt::DashLine);
    return r;
}

} // namespace agenda
