/*
 * Builds the receipt printouts as report objects measured in millimetres. Each preparar call makes
 * a new Report that replaces the one held before. For Modelo 2 it lays out one band with the stub
 * on the left and the form beside it. Otherwise it lays out one form in a title band and, for two
 * copies, a second form in a detail band. formulario draws the full form at a given offset and
 * width, and canhoto draws the narrower stub. Both use emitente to place the issuer's logo or its
 * framed name. Name suffixes keep the elements of the copies and the stub distinct.
 */
#include "RelatorioRecibo.h"

#include "agenda/finance/recibo/RegrasRecibo.h"
#include "platform/BrFormat.h"

#include <QFileInfo>
#include <QImageReader>

namespace agenda {

namespace {

// The height of one receipt form: two fit on an A4 page.
constexpr double kAltura = 128;

// Arial at a fractional point size, optionally bold.
QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// A fixed label: auto-size is off, so the millimetre rectangle bounds it. Top alignment is always
// added to the horizontal alignment asked for.
report::Label* texto(report::Band* b, const QString& nome, const QString& t, const QRectF& mm, double pontos = 10,
    bool negrito = false, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto* l = b->addLabel(t, mm);
    l->setName(nome);
    l->setFont(fonte(pontos, negrito));
    l->setAutoSize(false);
    l->setAlignment(alinhamento | Qt::AlignTop);
    return l;
}

// A multi-line text block for words and reasons that may wrap.
report::Memo* paragrafo(report::Band* b, const QString& nome, const QString& t, const QRectF& mm, double pontos = 10)
{
    auto* m = b->addMemo(t, mm);
    m->setName(nome);
    m->setFont(fonte(pontos));
    return m;
}

// Returns an empty image when there is no issuer, the path is blank or the file is missing. A file
// that exists but cannot be decoded also gives a null image, since QImageReader::read returns one
// on failure, and the caller then falls back to the name.
QImage logoDe(const std::optional<Emitente>& e)
{
    if (!e || e->logo.trimmed().isEmpty() || !QFileInfo::exists(e->logo.trimmed()))
        return {};
    return QImageReader(e->logo.trimmed()).read();
}

// The issuer's name in a frame, or its logo in the same place.
void emitente(report::Band* b, const QString& sufixo, const DadosRecibo& d, const QRectF& mm, double pontos)
{
    const QImage logo = logoDe(d.emitente);
    if (!logo.isNull()) {
        auto* img = b->addImage(logo, mm, true);
        img->setName(QStringLiteral("QRImage_logo") + sufixo);
        img->setKeepAspect(true);
        img->setCenter(true);
        return;
    }
    auto* moldura = b->addShape(report::Shape::Kind::Rectangle, mm);
    moldura->setPen(QPen(Qt::black, 0.3));
    // A long name wraps inside its frame instead of being cut at both sides.
    auto* nome = texto(b, QStringLiteral("QRLbl_emitente") + sufixo, EmitenteDb::nomeEmpresa(d.emitente),
        mm.adjusted(1, 1, -1, -1), pontos, true, Qt::AlignHCenter);
    nome->setWordWrap(true);
}

// The receipt form (the body of both models), from x over the given width.
void formulario(report::Band* b, const QString& sufixo, const DadosRecibo& d, double x, double largura)
{
    // The frame runs from y 1 for kAltura - 4 mm, i.e. to y 125, leaving 3 mm below it inside the
    // 128 mm band.
    auto* moldura = b->addShape(report::Shape::Kind::Rectangle, { x, 1, largura, kAltura - 4 });
    moldura->setPen(QPen(Qt::black, 0.4));
    // A 4 mm inner margin on each side, so the content width is largura - 8.
    const double m = x + 4;
    const double w = largura - 8;
    texto(b, QStringLiteral("QRLabel_recibo") + sufixo, QStringLiteral("RECIBO"), { m, 5, 50, 10 }, 20, true);
    // A 55 mm value box at the right edge of the content area. The amount label sits 2 mm inside
    // it, from m+w-53 over 51 mm, ending at m+w-2.
    auto* caixaValor = b->addShape(report::Shape::Kind::Rectangle, { m + w - 55, 4, 55, 10 });
    caixaValor->setPen(QPen(Qt::black, 0.3));
    texto(b, QStringLiteral("QRLbl_valor") + sufixo, QStringLiteral("R$ ") + d.valor.format(), { m + w - 53, 5, 51, 8 },
        14, true, Qt::AlignRight);
    emitente(b, sufixo, d, { m, 17, w, 12 }, 14);
    texto(b, QStringLiteral("QRLbl_recebi") + sufixo, RegrasRecibo::linhaRecebiDe(d.recebi, d.pagador), { m, 33, w, 6 },
        11);
    texto(b, QStringLiteral("QRLabel_cnpj") + sufixo, QStringLiteral("CNPJ/CPF:"), { m, 40, 22, 6 }, 10, true);
    texto(b, QStringLiteral("QRLbl_cnpj") + sufixo, d.cnpjCpf, { m + 22, 40, w - 22, 6 }, 10);
    texto(b, QStringLiteral("QRLabel_valorde") + sufixo, QStringLiteral("O Valor de "), { m, 48, 22, 6 }, 10, true);
    paragrafo(b, QStringLiteral("QRMemo_extenso") + sufixo, QStringLiteral(" ") + RegrasRecibo::extenso(d.valor),
        { m + 22, 48, w - 22, 14 }, 10);
    paragrafo(b, QStringLiteral("QRMemo_referente") + sufixo,
        RegrasRecibo::textoReferente(d.motivo, d.compl1, d.compl2), { m, 64, w, 14 }, 10);
    texto(b, QStringLiteral("QRLbl_local") + sufixo, RegrasRecibo::linhaLocalEData(d.cidadeUf, d.data), { m, 82, w, 6 },
        10, false, Qt::AlignRight);
    // Centres a 90 mm signature line: it starts 45 mm left of the content's midpoint. For example,
    // with w = 182 it starts at m + 46.
    const double assinatura = m + w / 2 - 45;
    auto* linha = b->addShape(report::Shape::Kind::HorizontalLine, { assinatura, 103, 90, 0.5 });
    linha->setPen(QPen(Qt::black, 0.3));
    texto(b, QStringLiteral("QRLabel_assinatura") + sufixo, QStringLiteral("Assinatura do Emitente"),
        { assinatura, 105, 90, 5 }, 9, false, Qt::AlignHCenter);
    texto(b, QStringLiteral("QRLbl_endereco") + sufixo, RegrasRecibo::linhaEnderecoEmitente(d.emitente),
        { m, 114, w, 5 }, 8, false, Qt::AlignHCenter);
}

// The stub of "Modelo 2", kept by the issuer.
void canhoto(report::Band* b, const DadosRecibo& d, double largura)
{
    // The stub starts at x 0 with the form's height and a 3 mm margin.
    auto* moldura = b->addShape(report::Shape::Kind::Rectangle, { 0, 1, largura, kAltura - 4 });
    moldura->setPen(QPen(Qt::black, 0.4));
    const double m = 3;
    const double w = largura - 6;
    texto(b, QStringLiteral("QRLabel_recibo_c"), QStringLiteral("RECIBO"), { m, 5, w, 8 }, 14, true);
    texto(b, QStringLiteral("QRLabel_valor_c"), QStringLiteral("Valor:"), { m, 16, w, 5 }, 9, true);
    texto(b, QStringLiteral("QRLbl_valor_c"), QStringLiteral("R$ ") + d.valor.format(), { m, 21, w, 6 }, 11, true);
    texto(b, QStringLiteral("QRLabel_recebi_c"), QStringLiteral("Recebi de:"), { m, 30, w, 5 }, 9, true);
    paragrafo(b, QStringLiteral("QRMemo_recebi_c"), d.pagador.trimmed(), { m, 35, w, 12 }, 9);
    texto(b, QStringLiteral("QRLabel_referente_c"), QStringLiteral("Referente:"), { m, 49, w, 5 }, 9, true);
    paragrafo(b, QStringLiteral("QRMemo_referente_c"),
        d.motivo.trimmed() + QLatin1Char(' ') + d.compl1.trimmed() + QLatin1Char(' ') + d.compl2.trimmed(),
        { m, 54, w, 20 }, 9);
    // The stub shows the full date alone, not the form's "city, date" line.
    texto(b, QStringLiteral("QRLbl_data_c"), QStringLiteral("Em ") + br::fullDate(d.data), { m, 77, w, 5 }, 9);
    // The "_c" suffix keeps the stub's logo or name apart from the form's.
    emitente(b, QStringLiteral("_c"), d, { m, 84, w, 12 }, 8);
    auto* linha = b->addShape(report::Shape::Kind::HorizontalLine, { m, 103, w, 0.5 });
    linha->setPen(QPen(Qt::black, 0.3));
    texto(b, QStringLiteral("QRLabel_assinatura_c"), QStringLiteral("Assinatura do Emitente"), { m, 105, w, 5 }, 8,
        false, Qt::AlignHCenter);
}

} // namespace

// Each call resets m_relatorio, which destroys the previous Report, so a reference returned
// earlier is no longer valid after the next call.
report::Report& RelatorioRecibo::preparar(const DadosRecibo& d)
{
    m_relatorio = std::make_unique<report::Report>();
    report::Report& r = *m_relatorio;
    r.setTitle(QStringLiteral("Recibo - Tarvo Agenda 3.5"));
    // The report is given no data rows, so it is told to print even when empty.
    r.setPrintIfEmpty(true);
    // Widths come from the page's printable width in millimetres.
    const double largura = r.printableRectMm().width();
    // Any modelo other than 1 takes the Modelo 1 layout.
    if (d.modelo == 1) {
        r.setName(QStringLiteral("QRP_RECIBO_MOD2"));
        auto* b = r.addBand(report::BandType::Title, kAltura);
        b->setName(QStringLiteral("TitleBand1"));
        constexpr double kCanhoto = 52;
        canhoto(b, d, kCanhoto);
        // The stub takes 52 mm plus a 3 mm gap, and the form gets the rest. For example, 190 mm
        // printable puts the form at x 55 with a width of 135.
        formulario(b, QString(), d, kCanhoto + 3, largura - kCanhoto - 3);
        return r;
    }
    r.setName(QStringLiteral("QRP_RECIBO"));
    auto* primeira = r.addBand(report::BandType::Title, kAltura);
    primeira->setName(QStringLiteral("TitleBand1"));
    formulario(primeira, QString(), d, 0, largura);
    // Only vias == 2 adds the second copy; any other value prints one form.
    if (d.vias == 2) {
        auto* segunda = r.addBand(report::BandType::Detail, kAltura);
        segunda->setName(QStringLiteral("DetailBand1"));
        formulario(segunda, QStringLiteral("_2"), d, 0, largura);
    }
    return r;
}

} // namespace agenda
