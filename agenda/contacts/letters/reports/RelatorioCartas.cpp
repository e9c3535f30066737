/*
 * Builds the two report layouts, the merged letter and the label sheet. Both read the recipients
 * through a table data source named after kDataSetCartas. copiarDestinatarios must fill that
 * source, under the same name the bands use, before the report runs. montarCartaMesclada lays a
 * full-page detail band, so each row of the source prints as one page. montarEtiquetas lays one
 * 33.9 mm label band in two columns.
 */
#include "RelatorioCartas.h"

#include "agenda/core/data/DataSet.h"
#include "report/DataSource.h"
#include "report/Report.h"

namespace cartas {

namespace {

// Every data text names this source, so it has to equal the name given to the table built in
// copiarDestinatarios.
const QString kFonte = QString::fromLatin1(kDataSetCartas);

QFont fonte(double pontos, bool negrito = false, const QString& familia = QStringLiteral("Arial"))
{
    QFont f(familia);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

report::Label* rotulo(report::Band* b, const QString& texto, const QRectF& mm, bool negrito)
{
    auto* l = b->addLabel(texto, mm);
    l->setFont(fonte(10, negrito));
    return l;
}

report::DataText* campo(report::Band* b, const QString& coluna, const QRectF& mm)
{
    auto* t = b->addDataText(kFonte, coluna, mm);
    t->setFont(fonte(10));
    return t;
}

// A caption and, when an item is chosen, its value.
void linhaDeCampo(report::Band* b, double topo, double xLegenda, double xValor, const QString& legenda, int item)
{
    if (!legenda.isEmpty())
        rotulo(b, legenda, { xLegenda, topo, xValor - xLegenda, 5 }, true);
    const QString coluna = colunaDoCampo(item);
    if (!coluna.isEmpty())
        campo(b, coluna, { xValor, topo, 181 - xValor, 5 });
}

} // namespace

std::unique_ptr<report::TableDataSource> copiarDestinatarios(const data::DataSet& destinatarios)
{
    const QStringList campos = destinatarios.fieldNames();
    auto fonteDados = std::make_unique<report::TableDataSource>(kFonte, campos);
    for (int row = 0; row < destinatarios.recordCount(); ++row) {
        QVariantList valores;
        for (int c = 0; c < campos.size(); ++c) {
            const QVariant v = destinatarios.valueAt(row, c);
            // Every value is stored as text, and null becomes an empty string, so empty fields
            // print blank.
            valores << (v.isNull() ? QVariant(QString()) : QVariant(v.toString()));
        }
        fonteDados->addRow(valores);
    }
    return fonteDados;
}

void montarCartaMesclada(report::Report& r, const CartaMesclada& c)
{
    r.setName(QStringLiteral("QR_Rel"));
    r.setTitle(QStringLiteral("Cartas - Tarvo Agenda 3.5"));
    r.setMargins(QMarginsF(10, 10, 10, 10));
    r.setPrintIfEmpty(false);
    // The whole printable height: each recipient starts a new page.
    auto* pagina = r.addBand(report::BandType::Detail, r.printableRectMm().height());
    pagina->setName(QStringLiteral("DetailBand_carta"));

    // The text twice: what lies in its first 34 mm prints above the header
    // block, what lies 37.5 mm or more from its start prints below the block.
    auto* primeira = pagina->addRichText(c.html, { 9.5, 10.5, 171, 247 });
    primeira->setName(QStringLiteral("QRRichText1"));
    primeira->setBackground(Qt::white);
    // The numbers behind the 34 mm and 37.5 mm: the header block starts at 44.5 mm, 34 mm below
    // the first copy's top at 10.5, and ends at 82.5 mm, 37.5 mm below the second copy's top at
    // 45.
    auto* segunda = pagina->addRichText(c.html, { 9.5, 45, 171, 212.5 });
    segunda->setName(QStringLiteral("QRRichText2"));
    segunda->setBackground(Qt::white);

    if (!c.logo.isNull()) {
        auto* logo = pagina->addImage(c.logo, { 10, 11.5, 35, 20 }, c.logoEstendido);
        logo->setName(QStringLiteral("QRImage_logo"));
    }

    const LayoutCarta& l = c.layout;
    // Footer: captions 1 and 2 with footer fields 1 and 2; caption 3 with the address group.
    const double rodape[3] = { 259.5, 265, 270.5 };
    for (int k = 0; k < 2; ++k)
        linhaDeCampo(pagina, rodape[k], 9, 36.5, l.legendasRodape[k], l.camposRodape[k]);
    // Item 0 gives the third footer row only its caption; the address group, if any, fills the
    // rest of that row.
    linhaDeCampo(pagina, rodape[2], 9, 36.5, l.legendasRodape[2], 0);
    if (l.grupoRodape == 1) {
        campo(pagina, QStringLiteral("Bairro"), { 36.5, rodape[2], 52, 5 });
        campo(pagina, QStringLiteral("Cidade"), { 90, rodape[2], 52, 5 });
        campo(pagina, QStringLiteral("UF"), { 144, rodape[2], 10, 5 });
        campo(pagina, QStringLiteral("CEP"), { 155, rodape[2], 26, 5 });
    }

    // The white, borderless rectangle spans 44.5 to 82.5 mm and covers the text copies there,
    // which leaves room for the header captions and fields.
    auto* bloco = pagina->addShape(report::Shape::Kind::Rectangle, { 9, 44.5, 172, 38 });
    bloco->setName(QStringLiteral("QRShape_cabecalho"));
    bloco->setPen(QPen(Qt::NoPen));
    bloco->setBrush(Qt::white);

    const double cabecalho[4] = { 54.5, 60, 65.5, 70.5 };
    for (int k = 0; k < 3; ++k)
        linhaDeCampo(pagina, cabecalho[k], 9, 37, l.legendasCabecalho[k], l.camposCabecalho[k]);
    // The fourth header caption always stays at 70.5 mm, even when the address moves up.
    linhaDeCampo(pagina, cabecalho[3], 9, 37, l.legendasCabecalho[3], 0);
    // Without a third field the address takes its line.
    const double yEndereco = l.camposCabecalho[2] == 0 ? cabecalho[2] : cabecalho[3];
    if (l.grupoCabecalho == 1) {
        campo(pagina, QStringLiteral("Bairro"), { 37, yEndereco, 49, 5 });
        campo(pagina, QStringLiteral("CEP"), { 87.5, yEndereco, 25, 5 });
        campo(pagina, QStringLiteral("Cidade"), { 113.5, yEndereco, 47, 5 });
        campo(pagina, QStringLiteral("UF"), { 162, yEndereco, 10, 5 });
    } else if (l.grupoCabecalho == 2) {
        campo(pagina, QStringLiteral("CEP"), { 37, yEndereco, 20, 5 });
        rotulo(pagina, QStringLiteral(" - "), { 57.5, yEndereco, 6, 5 }, false);
        campo(pagina, QStringLiteral("CIDADE"), { 63.5, yEndereco, 44, 5 });
        campo(pagina, QStringLiteral("UF"), { 108.5, yEndereco, 10, 5 });
    }

    if (c.linhaRodape) {
        auto* s = pagina->addShape(report::Shape::Kind::HorizontalLine, { 8.5, 258, 170, 0.5 });
        s->setName(QStringLiteral("QRShape_rodape"));
        s->setPen(QPen(Qt::black, 0.3));
    }
    if (c.linhaCabecalho) {
        // At 32 mm this line sits just under the logo box, which ends at 31.5 mm.
        auto* s = pagina->addShape(report::Shape::Kind::HorizontalLine, { 10, 32, 169, 0.5 });
        s->setName(QStringLiteral("QRShape_linhaCab"));
        s->setPen(QPen(Qt::black, 0.3));
    }
}

void montarEtiquetas(report::Report& r, const Margens& m, const QString& nomeFonte, int tamanho)
{
    r.setName(QStringLiteral("QR_ETIQUETA"));
    r.setTitle(QStringLiteral("Etiquetas - Tarvo Agenda 3.5"));
    r.setPrintIfEmpty(false);
    // QMarginsF takes left, top, right, bottom, hence this order of the saved margins.
    r.setMargins(QMarginsF(m.esquerda, m.superior, m.direita, m.inferior));
    r.setColumns(2);
    r.setColumnSpace(m.espaco);
    r.setColumnWidth(99);

    auto* etiqueta = r.addBand(report::BandType::Detail, 33.9);
    etiqueta->setName(QStringLiteral("DetailBand_etiqueta"));
    auto texto = [&](const QString& coluna, const QRectF& mm, const QString& familia = QStringLiteral("Arial")) {
        auto* t = etiqueta->addDataText(kFonte, coluna, mm);
        t->setFont(fonte(tamanho, false, familia));
        t->setAutoSize(false);
        return t;
    };
    // Points are turned into millimetres (0.3528 mm per point) with 30% extra for the line, and
    // never go below 5 mm; size 10 gives 4.59, so 5 mm, and size 14 gives about 6.42 mm.
    const double altura = std::max(5.0, tamanho * 0.3528 * 1.3);
    // Only the name line uses the chosen font family; every other text of the label stays Arial at
    // the same size.
    texto(QStringLiteral("NomeAg"), { 3.5, 2.9, 93.5, altura }, nomeFonte)->setName(QStringLiteral("QRDBText_nome"));
    texto(QStringLiteral("endereco"), { 3.5, 10.3, 93.5, altura });
    texto(QStringLiteral("Bairro"), { 3.5, 18.0, 93.5, altura });
    texto(QStringLiteral("cep"), { 4, 25.7, 22.5, altura });
    auto* traco = etiqueta->addLabel(QStringLiteral(" - "), { 26.5, 25.7, 4, altura });
    traco->setFont(fonte(tamanho, true));
    texto(QStringLiteral("cidade"), { 30.5, 25.7, 57, altura })->setAlignment(Qt::AlignRight | Qt::AlignTop);
    texto(QStringLiteral("uf"), { 88.5, 25.7, 10, altura });
}

} // namespace cartas
