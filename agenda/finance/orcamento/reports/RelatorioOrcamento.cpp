/*
 * Builds the printed quotation once as a banded report and refills it for each print. The
 * constructor names the data source columns and montar lays out the fixed bands and named labels
 * in millimetres. preparar then reloads the table source with the quotation's lines and sets every
 * label caption by looking the element up by name. Each name passed to find in preparar must
 * therefore match one created in montar, and the column names given to m_linhas must match the
 * detail fields' names.
 */
#include "RelatorioOrcamento.h"

#include "agenda/core/print/LayoutsRelatorio.h"
#include "platform/BrFormat.h"

#include <QFileInfo>
#include <QImageReader>

namespace agenda {

namespace {

// The same source name is given to m_linhas and to every detail field, which is what ties the
// detail band to the quotation lines.
const QString kFonte = QStringLiteral("ADO_ORCA_DET");

using print::fonte;
using print::linha;
using print::rotulo;

// Gives each detail field the same source and the same 9 / false style arguments to print::campo,
// so only name, box and mask change between columns.
report::DataText* campo(report::Band* b, const QString& nome, const QRectF& mm, const QString& mascara = {})
{
    return print::campo(b, kFonte, nome, mm, 9, false, mascara);
}

} // namespace

// The column order here must match the order of the values in each addRow call in preparar.
RelatorioOrcamento::RelatorioOrcamento()
    : m_linhas(kFonte,
        { QStringLiteral("CODIGO_IT"), QStringLiteral("DESCRICAO"), QStringLiteral("QUT_IT"),
            QStringLiteral("VALOR_IT"), QStringLiteral("TOTAL_IT") })
{
    // The layout is built only once; preparar only changes data, captions, the picture and its
    // visibility.
    montar();
}

void RelatorioOrcamento::montar()
{
    report::Report& r = m_relatorio;
    r.setName(QStringLiteral("QRP_ORCA_PRODA4"));
    r.setTitle(QStringLiteral("Orçamento - Tarvo Agenda 3.5"));
    r.setDataSource(&m_linhas);
    // A quotation with no lines still prints its letterhead, totals and remark.
    r.setPrintIfEmpty(true);

    auto* cab = r.addBand(report::BandType::PageHeader, 42);
    cab->setName(QStringLiteral("PageHeaderBand1"));
    // The logo starts empty and hidden; preparar gives it a picture and shows it only when one was
    // read.
    auto* logo = cab->addImage(QImage(), { 0, 0, 40, 30 }, true);
    logo->setName(QStringLiteral("QRImage_logo"));
    logo->setKeepAspect(true);
    logo->setCenter(true);
    logo->setVisible(false);
    // These letterhead captions start empty and are filled from the issuer in preparar.
    rotulo(cab, QStringLiteral("QRLbl_fantasia"), QString(), { 45, 0, 145, 7 }, 14, true);
    rotulo(cab, QStringLiteral("QRLbl_razao"), QString(), { 45, 7, 145, 5 }, 9);
    rotulo(cab, QStringLiteral("QRLbl_endereco"), QString(), { 45, 12, 145, 5 });
    rotulo(cab, QStringLiteral("QRLbl_bairro"), QString(), { 45, 17, 145, 5 });
    rotulo(cab, QStringLiteral("QRLbl_cep"), QString(), { 45, 22, 145, 5 });
    rotulo(cab, QStringLiteral("QRLabel_cnpj"), QStringLiteral("CNPJ:"), { 45, 27, 12, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_cnpj"), QString(), { 57, 27, 50, 5 });
    rotulo(cab, QStringLiteral("QRLabel_inscr"), QStringLiteral("Inscr. Estadual:"), { 110, 27, 30, 5 }, 9, true);
    rotulo(cab, QStringLiteral("QRLbl_inscr"), QString(), { 140, 27, 50, 5 });
    linha(cab, 40);

    auto* titulo = r.addBand(report::BandType::Title, 14);
    titulo->setName(QStringLiteral("TitleBand1"));
    rotulo(titulo, QStringLiteral("QRLabel_titulo"), QStringLiteral("O R Ç A M E N T O"), { 0, 1, 190, 8 }, 14, true)
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Number and date share one line below the title, number at the left and date right-aligned in
    // the 130–190 mm box.
    rotulo(titulo, QStringLiteral("QRLbl_numero"), QString(), { 0, 9, 60, 5 }, 9, true);
    rotulo(titulo, QStringLiteral("QRLbl_data"), QString(), { 130, 9, 60, 5 }, 9, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // The column titles head the lines on every page of a long quotation.
    auto* colunas = r.addBand(report::BandType::ColumnHeader, 6);
    colunas->setName(QStringLiteral("ColumnHeaderBand1"));
    auto* fundo = colunas->addShape(report::Shape::Kind::Rectangle, { 0, 0, 190, 6 });
    fundo->setPen(QPen(Qt::NoPen));
    fundo->setBrush(QColor(225, 225, 225));
    // The x positions and widths of these titles match the detail fields below, so each title sits
    // over its column.
    rotulo(colunas, QStringLiteral("QRLabel_codigo"), QStringLiteral("CÓDIGO"), { 1, 0.5, 18, 5 }, 9, true);
    rotulo(colunas, QStringLiteral("QRLabel_produto"), QStringLiteral("PRODUTO"), { 20, 0.5, 100, 5 }, 9, true);
    rotulo(colunas, QStringLiteral("QRLabel_quat"), QStringLiteral("QUAT"), { 121, 0.5, 14, 5 }, 9, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    rotulo(colunas, QStringLiteral("QRLabel_valor"), QStringLiteral("VALOR"), { 136, 0.5, 26, 5 }, 9, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    rotulo(colunas, QStringLiteral("QRLabel_total"), QStringLiteral("TOTAL"), { 163, 0.5, 27, 5 }, 9, true)
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* det = r.addBand(report::BandType::Detail, 5);
    det->setName(QStringLiteral("DetailBand1"));
    // CODIGO_IT, DESCRICAO, QUT_IT, VALOR_IT and TOTAL_IT are the column names given to m_linhas
    // in the constructor.
    campo(det, QStringLiteral("CODIGO_IT"), { 1, 0, 18, 5 }, QStringLiteral("#000"));
    campo(det, QStringLiteral("DESCRICAO"), { 20, 0, 100, 5 });
    campo(det, QStringLiteral("QUT_IT"), { 121, 0, 14, 5 })->setAlignment(Qt::AlignRight | Qt::AlignTop);
    campo(det, QStringLiteral("VALOR_IT"), { 136, 0, 26, 5 }, QStringLiteral("#,##0.00"))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);
    campo(det, QStringLiteral("TOTAL_IT"), { 163, 0, 27, 5 }, QStringLiteral("#,##0.00"))
        ->setAlignment(Qt::AlignRight | Qt::AlignTop);

    auto* sumario = r.addBand(report::BandType::Summary, 52);
    sumario->setName(QStringLiteral("SummaryBand1"));
    linha(sumario, 1);
    // Draws a caption and an empty value label on one row: right-hand pairs put the caption at x
    // 110, and the same flag is passed as rotulo's sixth argument for the value and right-aligns
    // it; left-hand pairs start at x 0.
    const auto par
        = [&](double y, const char* nome, const QString& texto, const char* valor, double xv, double wv, bool direita) {
              rotulo(sumario, QString::fromLatin1(nome), texto, { direita ? 110.0 : 0.0, y, direita ? 45.0 : 45.0, 5 },
                  9, true);
              auto* v = rotulo(sumario, QString::fromLatin1(valor), QString(), { xv, y, wv, 5 }, 9, direita);
              if (direita)
                  v->setAlignment(Qt::AlignRight | Qt::AlignTop);
          };
    // The three totals stack down the right side with their values in 155–190 mm.
    par(3, "QRLabel_subtotal", QStringLiteral("SUB-TOTAL...:"), "QRLbl_subtotal", 155, 35, true);
    par(8, "QRLabel_desconto", QStringLiteral("DESCONTO...:"), "QRLbl_desconto", 155, 35, true);
    par(13, "QRLabel_totalgeral", QStringLiteral("TOTAL............:"), "QRLbl_total", 155, 35, true);
    // Customer, delivery time and validity sit on the left with their values running from 45 mm
    // across the page.
    par(21, "QRLabel_para", QStringLiteral("ORÇAMENTO PARA..:"), "QRLbl_para", 45, 145, false);
    par(26, "QRLabel_prazo", QStringLiteral("PRAZO DE ENTREGA:"), "QRLbl_prazo", 45, 145, false);
    par(31, "QRLabel_validade", QStringLiteral("Orçamento Válido até:"), "QRLbl_validade", 45, 145, false);
    rotulo(sumario, QStringLiteral("QRLabel_obs"), QStringLiteral("OBSERVAÇÃO"), { 0, 37, 45, 5 }, 9, true);
    // Ten millimetres high and word-wrapped, so a longer remark takes two lines of the summary.
    auto* obs = rotulo(sumario, QStringLiteral("QRLbl_obs"), QString(), { 0, 42, 190, 10 });
    obs->setWordWrap(true);

    // Repeated on each page with the issuing user.
    auto* rodape = r.addBand(report::BandType::PageFooter, 8);
    rodape->setName(QStringLiteral("PageFooterBand1"));
    linha(rodape, 1);
    rotulo(rodape, QStringLiteral("QRLabel_usuario"), QStringLiteral("Usuário Emissor:"), { 0, 2, 32, 5 }, 8, true);
    rotulo(rodape, QStringLiteral("QRLbl_usuario"), QString(), { 32, 2, 100, 5 }, 8);
}

report::Report& RelatorioOrcamento::preparar(
    const Orcamento& o, const std::optional<Emitente>& emitente, const QString& usuario)
{
    // The table is cleared first because the same report object may be prepared again; each row's
    // values follow the column order given in the constructor.
    m_linhas.clear();
    for (const LinhaOrcamento& l : o.linhas)
        m_linhas.addRow(
            { l.codigo, l.descricao, l.quantidade, QVariant::fromValue(l.valor), QVariant::fromValue(l.total()) });

    report::Report& r = m_relatorio;
    // With no issuer stored the letterhead is filled from an empty Emitente, so only the fixed
    // texts such as "CEP:" and the parentheses around the company name remain.
    const Emitente e = emitente.value_or(Emitente {});
    QImage figura;
    const QString caminho = e.logo.trimmed();
    // The logo is read only when the trimmed path names an existing file; a failed read leaves a
    // null image and the logo stays hidden.
    if (!caminho.isEmpty() && QFileInfo::exists(caminho))
        figura = QImageReader(caminho).read();
    auto* logo = r.find<report::Image>(QStringLiteral("QRImage_logo"));
    logo->setPicture(figura);
    logo->setVisible(!figura.isNull());
    const auto texto
        = [&](const char* nome, const QString& t) { r.find<report::Label>(QString::fromLatin1(nome))->setCaption(t); };
    texto("QRLbl_fantasia", e.nomeFantasia);
    // An empty company name still prints as "()".
    texto("QRLbl_razao", QStringLiteral("(") + e.razaoSocial + QStringLiteral(")"));
    texto("QRLbl_endereco", e.endereco);
    texto("QRLbl_bairro", e.bairro + QStringLiteral("  ") + e.cidade + QStringLiteral("-") + e.uf);
    texto("QRLbl_cep", QStringLiteral("CEP: ") + e.cep + QStringLiteral("      FONE: ") + e.fone);
    texto("QRLbl_cnpj", e.cnpj);
    texto("QRLbl_inscr", e.inscricao);
    // A quotation not yet written has number 0 and prints no number; 7 prints as "Nº 0007".
    texto("QRLbl_numero", o.numero > 0 ? QStringLiteral("Nº %1").arg(o.numero, 4, 10, QLatin1Char('0')) : QString());
    texto("QRLbl_data", br::formatDate(QStringLiteral("dd/mm/yyyy"), o.data));
    // Sub-total and total are worked out from the lines and discount at print time, so an unsaved
    // quotation prints what the window holds.
    texto("QRLbl_subtotal", QStringLiteral("R$ ") + o.subTotal().format());
    texto("QRLbl_desconto", QStringLiteral("R$ ") + o.desconto.format());
    texto("QRLbl_total", QStringLiteral("R$ ") + o.total().format());
    texto("QRLbl_para", o.para);
    // A delivery time typed into the editable combo that is not one of the choices prints as "Não
    // Definido".
    texto("QRLbl_prazo", RegrasOrcamento::prazoImpresso(o.prazo));
    // An invalid date is how the quotation marks "no validity", printed the same way as an unknown
    // delivery time.
    texto("QRLbl_validade",
        o.validade.isValid() ? br::formatDate(QStringLiteral("dd/mm/yyyy"), o.validade)
                             : QStringLiteral("Não Definido"));
    texto("QRLbl_obs", o.obs);
    texto("QRLbl_usuario", usuario);
    return r;
}

} // namespace agenda
