#include "ImpressaoAniversariantes.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace contacts {

namespace {

// The layout is measured in the units of a 600-dpi printer, the common
// office printer it was drawn for; other resolutions scale it, so the page
// looks the same on any printer and in a PDF.
constexpr double kUnidadesPorPolegada = 600;

QFont arial(double pontos, bool negrito = false, bool sublinhado = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setUnderline(sublinhado);
    return f;
}

QString fones(const ContatoResumo& c, bool porPeriodo)
{
    return QStringLiteral("Fones [ Comercial:") + c.fone1 + QStringLiteral(" Pessoal:") + c.fone2
        + (porPeriodo ? QStringLiteral("  Fone 3:") : QStringLiteral("  Outro F:")) + c.fone3 + QStringLiteral(" ]");
}

class Pagina
{
public:
    Pagina(QPagedPaintDevice& device, QPainter& painter)
        : m_device(device)
        , m_painter(painter)
        , m_unidade(device.logicalDpiY() / kUnidadesPorPolegada)
    {
    }

    double u(double unidades) const { return unidades * m_unidade; }
    double altura() const { return m_device.height(); }

    // Draws with its top at y, as printers place text; returns the line's height.
    double texto(const QFont& f, double x, double y, const QString& t)
    {
        m_painter.setFont(f);
        const QFontMetricsF fm(f, &m_device);
        m_painter.drawText(QPointF(x, y + fm.ascent()), t);
        return fm.height();
    }

    // Draws standing on the baseline y.
    void base(const QFont& f, double x, double y, const QString& t)
    {
        m_painter.setFont(f);
        m_painter.drawText(QPointF(x, y), t);
    }

    double largura(const QFont& f, const QString& t) const { return QFontMetricsF(f, &m_device).horizontalAdvance(t); }
    double alturaLinha(const QFont& f) const { return QFontMetricsF(f, &m_device).height(); }

    void regua(double y)
    {
        m_painter.setPen(QPen(Qt::black, u(3)));
        m_painter.drawLine(QPointF(u(70), y), QPointF(u(4530), y));
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    double m_unidade;
};

} // namespace

QStringList linhasDoAniversariante(int numero, const ContatoResumo& c, bool porPeriodo)
{
    return { QString::number(numero), c.diaNasc + u'/' + c.mesNasc, c.nome, fones(c, porPeriodo), c.endereco, c.bairro,
        c.cidade, c.uf, c.cep };
}

int imprimirAniversariantes(
    QPagedPaintDevice& device, const QString& usuario, const QList<ContatoResumo>& lista, bool porPeriodo)
{
    device.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    Pagina pg(device, painter);
    const QFont titulo = arial(14, true);
    const QFont usuarioFonte = arial(12);
    const QFont normal = arial(9);
    const QFont destaque = arial(9, true, true);
    const QFont sublinhado = arial(9, false, true);

    const double w = pg.largura(titulo, QStringLiteral("a"));
    const double x0 = pg.u(70);
    const double x1 = 2 * w + pg.u(70);
    const double x2 = 7 * w + pg.u(70);
    const double x3 = 32 * w + pg.u(70);
    const double x4 = 47 * w + pg.u(70);
    const double linha = pg.alturaLinha(normal);

    double y = 0;
    const auto cabecalho = [&] {
        y = pg.u(30);
        y += pg.texto(titulo, pg.u(800), y, QStringLiteral("LISTA DE ANIVERSARIANTES"));
        y += pg.texto(usuarioFonte, x0, y, QStringLiteral("USUÁRIO: ") + usuario);
        y += pg.u(10);
        pg.regua(y);
        y += pg.u(30);
    };

    int paginas = 1;
    cabecalho();
    for (int i = 0; i < lista.size(); ++i) {
        if (y + 2 * linha > pg.altura() - pg.u(100)) {
            device.newPage();
            ++paginas;
            cabecalho();
        }
        const QStringList t = linhasDoAniversariante(i + 1, lista.at(i), porPeriodo);
        pg.texto(normal, x0, y, t.at(0));
        pg.texto(destaque, x1, y, t.at(1));
        pg.texto(destaque, x2, y, t.at(2));
        pg.texto(sublinhado, x3, y, t.at(3));
        y += linha;
        pg.texto(normal, x2, y, t.at(4));
        pg.texto(normal, x3, y, t.at(5));
        pg.texto(normal, x4, y, t.at(6));
        pg.texto(normal, x4 + 15 * w, y, t.at(7));
        pg.texto(normal, x4 + 18 * w, y, t.at(8));
        y += linha;
    }
    // The foot's two lines stand on their distances from the bottom, so they
    // stay on the page; a list that reaches them leaves the foot to a page
    // of its own rather than printing over its last contact.
    const double fundo = pg.altura();
    if (y > fundo - pg.u(110) - linha) {
        device.newPage();
        ++paginas;
        cabecalho();
    }
    pg.base(normal, x0, fundo - pg.u(110), QString(175, u'-'));
    pg.base(normal, x0, fundo - pg.u(50), QStringLiteral("Elaborado pela Tarvo Agenda Devo 3.5"));
    painter.end();
    return paginas;
}

} // namespace contacts
