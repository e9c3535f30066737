/*
 * Builds the three contact report layouts (complete, detailed and summary) and feeds them all from
 * one dataset named ADO_REL_FONE. The constructor lays out each report once and points all three
 * at the same data source. preparar then reopens that dataset with the caller's statement and
 * parameters and writes the user's name into the chosen layout, so it must run before each print.
 * Every field binding, the group expression and the summary's birthday expression refer to the
 * dataset by that name, which must match the name given to the data source.
 */
#include "RelatorioContatos.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/print/LayoutsRelatorio.h"

namespace contacts {

namespace {
const QString kFone = QStringLiteral("ADO_REL_FONE");
}

QString nomeDoModelo(ModeloContatos modelo)
{
    switch (modelo) {
    case ModeloContatos::Completo:
        return QStringLiteral("QR_Contatos");
    case ModeloContatos::Detalhado:
        return QStringLiteral("QR_Contatos2");
    case ModeloContatos::Resumido:
        return QStringLiteral("QR_ContatosRes");
    }
    // Reached only by an enum value outside the three listed.
    return {};
}

void montarRelatorioContatos(report::Report& r, ModeloContatos modelo)
{
    using print::campo;
    using print::linha;
    using print::rotulo;
    r.setName(nomeDoModelo(modelo));
    r.setTitle(QStringLiteral("Contatos - Tarvo Agenda 3.5"));
    // The report is flagged not to print when its data holds no rows.
    r.setPrintIfEmpty(false);

    QString nome;
    switch (modelo) {
    case ModeloContatos::Completo:
        nome = QStringLiteral("RELATÓRIO DE CONTATOS (Mod. I )");
        break;
    case ModeloContatos::Detalhado:
        nome = QStringLiteral("RELATÓRIO DE CONTATOS ( Mod. II )");
        break;
    case ModeloContatos::Resumido:
        nome = QStringLiteral("RELATÓRIO DE CONTATOS (Resumido)");
        break;
    }

    auto* cab = r.addBand(report::BandType::PageHeader, 19);
    cab->setName(QStringLiteral("PageHeaderBand1"));
    rotulo(cab, nome, { 0, 1, 190, 8 }, 14, true)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rotulo(cab, QStringLiteral("Usuário:"), { 0, 11, 18, 6 }, 10, true);
    // Left empty here. preparar finds this label by its name and fills in the user, so the name
    // must stay as it is.
    rotulo(cab, QString(), { 19, 11, 120, 6 }, 10)->setName(QStringLiteral("QRLBL_USUARIO_FONE"));
    linha(cab, 18, 0.5);

    // Column positions: a dash, the name, the phones, the birthday.
    struct Coluna
    {
        QString titulo;
        QString campo;
        double x;
        double largura;
        QString mascara;
    };
    // Completo and Resumido share the name column and four phone columns and differ only in the
    // sixth column. Detalhado has wider columns and three phones.
    QList<Coluna> colunas;
    switch (modelo) {
    case ModeloContatos::Completo:
    case ModeloContatos::Resumido:
        colunas = { { QStringLiteral("NOME"), QStringLiteral("NomeAg"), 3, 57, {} },
            { QStringLiteral("FONE 1"), QStringLiteral("fone1"), 61, 25, {} },
            { QStringLiteral("FONE 2"), QStringLiteral("fone2"), 87, 25, {} },
            { QStringLiteral("FONE 3"), QStringLiteral("fone3"), 113, 25, {} },
            { QStringLiteral("FONE 4"), QStringLiteral("fone4"), 139, 25, {} } };
        // The summary's birthday column has no field, so the loop below skips its binding and the
        // birthday is drawn by an expression instead.
        if (modelo == ModeloContatos::Completo)
            colunas.append(
                { QStringLiteral("DATA NASC."), QStringLiteral("Datanasc"), 167, 23, QStringLiteral("DD/MM/YYYY") });
        else
            colunas.append({ QStringLiteral("Aniversário"), QString(), 167, 23, {} });
        break;
    case ModeloContatos::Detalhado:
        colunas = { { QStringLiteral("NOME"), QStringLiteral("NomeAg"), 3, 70, {} },
            { QStringLiteral("FONE 1"), QStringLiteral("fone1"), 75, 28, {} },
            { QStringLiteral("FONE 2"), QStringLiteral("fone2"), 105, 28, {} },
            { QStringLiteral("FONE 3"), QStringLiteral("fone3"), 135, 28, {} },
            { QStringLiteral("DATA NASC."), QStringLiteral("Datanasc"), 167, 23, QStringLiteral("DD/MM/YYYY") } };
        break;
    }

    auto* col = r.addBand(report::BandType::ColumnHeader, 8);
    col->setName(QStringLiteral("ColumnHeaderBand1"));
    // An unpenned grey rectangle behind the column titles.
    auto* fundo = col->addShape(report::Shape::Kind::Rectangle, { 0, 1, 190, 6 });
    fundo->setPen(QPen(Qt::NoPen));
    fundo->setBrush(QColor(225, 225, 225));
    for (const Coluna& c : colunas)
        rotulo(col, c.titulo, { c.x, 1.5, c.largura, 5 }, 9, true);

    // Groups the rows by the contact's TIPO, with the group's value printed in its header.
    auto* grupo = r.addGroup(QStringLiteral("ADO_REL_FONE.TIPO"), 9, true);
    grupo->setName(QStringLiteral("QRGroup_tipo"));
    rotulo(grupo, QStringLiteral("Grupo"), { 0, 2, 14, 6 }, 11, true);
    campo(grupo, kFone, QStringLiteral("TIPO"), { 15, 2, 120, 6 }, 11, true)->setName(QStringLiteral("QRDBText_tipo"));
    grupo->addShape(report::Shape::Kind::HorizontalLine, { 0, 8.5, 190, 0.5 })->setPen(QPen(Qt::gray, 0.2));

    const double alturaLinha = 4.6;
    // Lines per contact: Detalhado 6, Completo 2 (the name line and the address), Resumido 1.
    const int linhas = modelo == ModeloContatos::Detalhado ? 6 : (modelo == ModeloContatos::Completo ? 2 : 1);
    // The band height is the lines plus a margin: Detalhado 6 × 4.6 + 1.8 = 29.4, Completo 11.0,
    // Resumido 6.4.
    auto* det = r.addBand(report::BandType::Detail, linhas * alturaLinha + 1.8);
    det->setName(QStringLiteral("DetailBand1"));
    // Top of each line: y(0) = 0.6, y(1) = 5.2, y(5) = 23.6.
    auto y = [&](int linha) { return 0.6 + linha * alturaLinha; };

    rotulo(det, QStringLiteral("-"), { 0, y(0), 3, 4.5 }, 9, true);
    for (const Coluna& c : colunas) {
        if (c.campo.isEmpty())
            continue;
        // The sixth argument is true only for the name column. Where a mask is given, it formats
        // the birth date as DD/MM/YYYY.
        campo(det, kFone, c.campo, { c.x, y(0), c.largura, 4.5 }, 9, c.campo == QLatin1String("NomeAg"), c.mascara);
    }
    if (modelo == ModeloContatos::Resumido) {
        // A contact without a birthday shows nothing rather than a lone "/".
        auto* aniv = det->addExpression(
            QStringLiteral("IF(ADO_REL_FONE.DiaNasc + '' = '', '', ADO_REL_FONE.DiaNasc + '/' + ADO_REL_FONE.MesNasc)"),
            { 167, y(0), 23, 4.5 });
        aniv->setName(QStringLiteral("QRExpr_aniversario"));
        aniv->setFont(print::fonte(9));
        aniv->setAutoSize(false);
    } else {
        // Second line: the address.
        const double x0 = 6;
        campo(det, kFone, QStringLiteral("endereco"), { x0, y(1), 72, 4.5 }, 8.5);
        campo(det, kFone, QStringLiteral("Bairro"), { 80, y(1), 35, 4.5 }, 8.5);
        campo(det, kFone, QStringLiteral("cep"), { 117, y(1), 20, 4.5 }, 8.5);
        campo(det, kFone, QStringLiteral("cidade"), { 139, y(1), 38, 4.5 }, 8.5);
        campo(det, kFone, QStringLiteral("uf"), { 179, y(1), 11, 4.5 }, 8.5);
    }
    if (modelo == ModeloContatos::Detalhado) {
        // Label and value pairs, one line each.
        auto par = [&](int linha, double x, const QString& texto, double larguraRotulo, const QString& nomeCampo,
                       double larguraCampo, const QString& mascara = {}) {
            rotulo(det, texto, { x, y(linha), larguraRotulo, 4.5 }, 8.5, true);
            campo(det, kFone, nomeCampo, { x + larguraRotulo + 1, y(linha), larguraCampo, 4.5 }, 8.5, false, mascara);
        };
        const double x0 = 6;
        // Each pair places its value one unit after its label. "Renda:" at 6 with width 11 puts
        // the value at 18, 28 wide, ending at 46, before "EST. CIVIL:" at 50.
        par(2, x0, QStringLiteral("Renda:"), 11, QStringLiteral("RENDA"), 28, QStringLiteral("R$ #,##0.00"));
        par(2, 50, QStringLiteral("EST. CIVIL:"), 19, QStringLiteral("EST_CIVIL"), 25);
        par(2, 98, QStringLiteral("CÔNJUGE:"), 17, QStringLiteral("CONJ"), 74);
        par(3, x0, QStringLiteral("CPF/CNPJ:"), 17, QStringLiteral("CPF_CNPJ"), 30);
        par(3, 57, QStringLiteral("RG/INSC. EST.:"), 25, QStringLiteral("RG_INSC"), 30);
        par(3, 115, QStringLiteral("TÍTULO:"), 13, QStringLiteral("TITULO"), 61);
        par(4, x0, QStringLiteral("Outros:"), 12, QStringLiteral("documento"), 40);
        par(4, 62, QStringLiteral("PROFISSÃO:"), 19, QStringLiteral("PROFISSAO"), 108);
        par(5, x0, QStringLiteral("REF. COMERCIAL:"), 28, QStringLiteral("REF_COMERCIAL"), 43);
        // The commercial reference's phone has no label of its own and sits between the two
        // references.
        campo(det, kFone, QStringLiteral("FONE_REF_COM"), { 80, y(5), 26, 4.5 }, 8.5);
        par(5, 108, QStringLiteral("REF. PESSOAL:"), 24, QStringLiteral("REF_PESSOAL"), 57);
    }
    // The separator sits 0.6 below the last line's slot and stays inside the band: for Detalhado
    // it is at 28.8 of 29.4.
    det->addShape(report::Shape::Kind::HorizontalLine, { 3, linhas * alturaLinha + 1.2, 187, 0.3 })
        ->setPen(QPen(QColor(200, 200, 200), 0.1));

    print::sumario(r, QStringLiteral("Total de Contatos.................:"));
    print::rodapePagina(r);
}

RelatorioContatos::RelatorioContatos(data::Connection& connection)
    : m_fone(std::make_unique<data::DataSet>(connection))
{
    m_fone->setObjectName(QStringLiteral("ADO_REL_FONE"));
    m_fone->setSql(sqlContatos());
    // The source wraps m_fone, so the dataset is created first; all three reports share this one
    // source.
    m_fonteFone = std::make_unique<print::FonteDataSet>(QStringLiteral("ADO_REL_FONE"), *m_fone);
    const ModeloContatos modelos[] = { ModeloContatos::Completo, ModeloContatos::Detalhado, ModeloContatos::Resumido };
    // The count of three matches the three models in the array. Each report is built and then
    // bound to the source.
    for (int i = 0; i < 3; ++i) {
        m_qrContatos[i] = std::make_unique<report::Report>();
        montarRelatorioContatos(*m_qrContatos[i], modelos[i]);
        m_qrContatos[i]->setDataSource(m_fonteFone.get());
    }
}

RelatorioContatos::~RelatorioContatos() = default;

// Resumido, and any value outside the three, falls through to the summary report.
report::Report& RelatorioContatos::contatos(ModeloContatos modelo)
{
    switch (modelo) {
    case ModeloContatos::Completo:
        return QR_Contatos();
    case ModeloContatos::Detalhado:
        return QR_Contatos2();
    case ModeloContatos::Resumido:
        break;
    }
    return QR_ContatosRes();
}

report::Report& RelatorioContatos::preparar(
    ModeloContatos modelo, const QString& usuario, const QString& sql, const data::Params& params)
{
    // The dataset is closed before its statement changes, and parameters are cleared so none from
    // an earlier call linger.
    m_fone->close();
    // An empty statement falls back to the default contacts query.
    m_fone->setSql(sql.isEmpty() ? sqlContatos() : sql);
    m_fone->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_fone->setParam(it.key(), it.value());
    m_fone->open();

    report::Report& r = contatos(modelo);
    // The label is found through the name given in montarRelatorioContatos, and its caption is
    // rewritten on every call.
    r.find<report::Label>(QStringLiteral("QRLBL_USUARIO_FONE"))->setCaption(usuario);
    return r;
}

} // namespace contacts
