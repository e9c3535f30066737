/*
 * Checks the merged letter and the label sheet by where their words land on paper. Each report is
 * printed into an A4 PDF with no margins at 600 dpi, pdftotext -bbox lists every word with its
 * box, and the boxes, turned into millimetres, are compared with the expected spots within a
 * tolerance. The contacts source numbers every value, so a word tells which contact and page it
 * belongs to. For the letter, page one is also drawn as a picture with pdftoppm, to tell words
 * that show from words painted over in white.
 */
#include "agenda/contacts/letters/reports/RelatorioCartas.h"
#include "report/DataSource.h"
#include "report/Report.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace cartas;

namespace {

// pdftotext gives boxes in points; one point is 25.4 / 72, about 0.353 mm.
constexpr double kPt = 25.4 / 72.0; // millimetres per point

struct Palavra
{
    // Page number counted from 1 in the order the pages come out of pdftotext.
    int pagina;
    QString texto;
    double x, y, x2, y2; // mm from the paper's top-left corner
};

// The report printed into a PDF and read back word by word by poppler.
QList<Palavra> imprimirELer(report::Report& r, const QString& pasta, int* paginas)
{
    const QString pdf = pasta + QStringLiteral("/saida.pdf");
    {
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setResolution(600);
        // On a failed print the list is empty and *paginas is left as the caller set it.
        if (!r.print(w))
            return {};
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<Palavra> out;
    int pagina = 0;
    // One pattern matches either a page start or a word; each page start raises the count, so
    // words after it get that page number. Groups 1 to 4 are xMin, yMin, xMax and yMax, group 5
    // the text.
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++pagina;
            continue;
        }
        out.append({ pagina, m.captured(5), m.captured(1).toDouble() * kPt, m.captured(2).toDouble() * kPt,
            m.captured(3).toDouble() * kPt, m.captured(4).toDouble() * kPt });
    }
    *paginas = pagina;
    return out;
}

// Exact text match; page 0 means any page.
QList<Palavra> achar(const QList<Palavra>& palavras, const QString& texto, int pagina = 0)
{
    QList<Palavra> r;
    for (const Palavra& p : palavras)
        if (p.texto == texto && (pagina == 0 || p.pagina == pagina))
            r << p;
    return r;
}

// The first page as a grey picture of 100 dpi.
QImage imagemDaPagina(const QString& pdf)
{
    QProcess p;
    // With -singlefile and -gray, pdftoppm writes only page 1 to the base name plus .pgm.
    const QString base = pdf + QStringLiteral("-p");
    p.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base });
    if (!p.waitForFinished(60000))
        return {};
    return QImage(base + QStringLiteral(".pgm"));
}

// Anything dark inside the word's box.
bool temTinta(const QImage& pagina, const Palavra& w)
{
    // Pixels per millimetre at 100 dpi; a word at 20 mm starts at pixel 78. The box is scanned
    // with both edges included, and a grey value under 128 counts as ink.
    const double px = 100 / 25.4;
    for (int y = int(w.y * px); y <= int(w.y2 * px); ++y)
        for (int x = int(w.x * px); x <= int(w.x2 * px); ++x)
            if (qGray(pagina.pixel(x, y)) < 128)
                return true;
    return false;
}

// Row i holds Nome i, Rua i and so on; the CEP ends in i % 10, so contact 1 gets 49000-001.
std::unique_ptr<report::TableDataSource> contatos(int n)
{
    auto ds = std::make_unique<report::TableDataSource>(QString::fromLatin1(kDataSetCartas),
        QStringList { QStringLiteral("AutoCod"), QStringLiteral("Nomeag"), QStringLiteral("Endereco"),
            QStringLiteral("Bairro"), QStringLiteral("CEP"), QStringLiteral("Cidade"), QStringLiteral("UF"),
            QStringLiteral("FONE1"), QStringLiteral("Cargo"), QStringLiteral("Email") });
    for (int i = 1; i <= n; ++i)
        ds->addRow({ QString::number(i), QStringLiteral("Nome%1").arg(i), QStringLiteral("Rua%1").arg(i),
            QStringLiteral("Bairro%1").arg(i), QStringLiteral("49000-00%1").arg(i % 10),
            QStringLiteral("Cidade%1").arg(i), QStringLiteral("SE"), QStringLiteral("Fone%1").arg(i),
            QStringLiteral("Cargo%1").arg(i), QStringLiteral("mail%1@x.br").arg(i) });
    return ds;
}

// "TOPO" on the first line, then blank lines, then "CORPO".
QString textoCarta()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontFamilies({ QStringLiteral("Arial") });
    f.setFontPointSize(12);
    c.setBlockCharFormat(f);
    c.insertText(QStringLiteral("TOPO"), f);
    // Ten new blocks put CORPO on the eleventh line, nine empty lines below TOPO.
    for (int i = 0; i < 10; ++i)
        c.insertBlock(QTextBlockFormat(), f);
    c.insertText(QStringLiteral("CORPO"), f);
    return doc.toHtml();
}

} // namespace

class TstCartasPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Stops the run early when pdftotext is not on the path; pdftoppm is not checked.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils missing");
    }
    void cartaMesclada_umaPaginaPorContato();
    void cartaMesclada_enderecoSobeSemOTerceiroCampo();
    void etiquetas_duasColunasDe99mm_data();
    void etiquetas_duasColunasDe99mm();
};

void TstCartasPdf::cartaMesclada_umaPaginaPorContato()
{
    QTemporaryDir dir;
    auto ds = contatos(3);
    CartaMesclada carta;
    carta.html = textoCarta();
    carta.layout.legendasCabecalho
        = { QStringLiteral("Cliente:"), QStringLiteral("Rua:"), QStringLiteral("Tel:"), QStringLiteral("Local:") };
    // Header fields 12, 8 and 10 print the name, street and phone on the first three lines, and
    // group 1 the district and city on the fourth; footer fields 2 and 7 print the job title and
    // e-mail.
    carta.layout.camposCabecalho = { 12, 8, 10 };
    carta.layout.grupoCabecalho = 1;
    carta.layout.legendasRodape = { QStringLiteral("Cargo:"), QStringLiteral("Mail:"), QStringLiteral("End:") };
    carta.layout.camposRodape = { 2, 7 };
    carta.layout.grupoRodape = 1;
    report::Report r;
    r.setDataSource(ds.get());
    montarCartaMesclada(r, carta);
    int paginas = 0;
    const QList<Palavra> palavras = imprimirELer(r, dir.path(), &paginas);
    QCOMPARE(paginas, 3);

    for (int p = 1; p <= 3; ++p) {
        // Same text on every page: the first line above the header block, the
        // body below it, moved down by 34.5 mm.
        // The second copy's start and the first copy's body are in the file
        // too, painted over by white (checked on the picture below).
        const auto topo = achar(palavras, QStringLiteral("TOPO"), p);
        QCOMPARE(topo.size(), 2);
        // The report's origin sits 10 mm inside the paper's edge, so every expected spot adds 10
        // mm: the first TOPO sits near 19.5 mm right and 20.5 mm down.
        QVERIFY2(qAbs(topo[0].x - (10 + 9.5)) < 1.5, qPrintable(QString::number(topo[0].x)));
        QVERIFY2(qAbs(topo[0].y - (10 + 10.5)) < 1.5, qPrintable(QString::number(topo[0].y)));
        QVERIFY2(qAbs(topo[1].y - (10 + 45)) < 1.5, qPrintable(QString::number(topo[1].y)));
        const auto corpoPalavra = achar(palavras, QStringLiteral("CORPO"), p);
        QCOMPARE(corpoPalavra.size(), 2);
        // The body lies more than 37.5 mm from the text's start: it shows
        // below the block, moved down by 34.5 mm like the whole second copy.
        QVERIFY(corpoPalavra[0].y - topo[0].y > 37.5);
        QVERIFY2(
            qAbs(corpoPalavra[1].y - corpoPalavra[0].y - 34.5) < 0.2, qPrintable(QString::number(corpoPalavra[1].y)));
        // Only page 1 is drawn: the first TOPO has ink, the second copy's TOPO is covered in
        // white, and the body that shows is the second copy's.
        if (p == 1) {
            const QImage pagina = imagemDaPagina(dir.path() + QStringLiteral("/saida.pdf"));
            QVERIFY(!pagina.isNull());
            QVERIFY(temTinta(pagina, topo[0]));
            QVERIFY(!temTinta(pagina, topo[1]));
            QVERIFY(temTinta(pagina, corpoPalavra[1]));
        }

        // Header: captions at 9 mm, values at 37 mm, lines at 54.5, 60, 65.5, 70.5.
        const struct
        {
            QString texto;
            double x, y;
        } esperado[] = {
            { QStringLiteral("Cliente:"), 9, 54.5 },
            { QStringLiteral("Nome%1").arg(p), 37, 54.5 },
            { QStringLiteral("Rua%1").arg(p), 37, 60 },
            { QStringLiteral("Fone%1").arg(p), 37, 65.5 },
            { QStringLiteral("Local:"), 9, 70.5 },
            { QStringLiteral("Bairro%1").arg(p), 37, 70.5 },
            { QStringLiteral("Cidade%1").arg(p), 113.5, 70.5 },
            { QStringLiteral("Cargo%1").arg(p), 36.5, 259.5 },
            { QStringLiteral("mail%1@x.br").arg(p), 36.5, 265 },
            { QStringLiteral("End:"), 9, 270.5 },
            { QStringLiteral("Cidade%1").arg(p), 90, 270.5 },
        };
        for (const auto& e : esperado) {
            const auto achadas = achar(palavras, e.texto, p);
            bool ok = false;
            for (const Palavra& w : achadas)
                ok = ok || (qAbs(w.x - (10 + e.x)) < 1.5 && qAbs(w.y - (10 + e.y)) < 1.5);
            QVERIFY2(
                ok, qPrintable(QStringLiteral("%1 not at %2, %3 on page %4").arg(e.texto).arg(e.x).arg(e.y).arg(p)));
        }
        // Another contact's values never show on this page.
        QVERIFY(achar(palavras, QStringLiteral("Nome%1").arg(p % 3 + 1), p).isEmpty());
    }
}

void TstCartasPdf::cartaMesclada_enderecoSobeSemOTerceiroCampo()
{
    QTemporaryDir dir;
    auto ds = contatos(1);
    CartaMesclada carta;
    carta.html = QStringLiteral("<p>x</p>");
    // With the third header field at 0, its line is free and group 2 prints there: the CEP at 37
    // mm on the 65.5 mm line and the city at 63.5 mm, instead of the 70.5 mm line the header group
    // used above.
    carta.layout.camposCabecalho = { 12, 0, 0 };
    carta.layout.grupoCabecalho = 2;
    report::Report r;
    r.setDataSource(ds.get());
    montarCartaMesclada(r, carta);
    int paginas = 0;
    const QList<Palavra> palavras = imprimirELer(r, dir.path(), &paginas);
    QCOMPARE(paginas, 1);
    const auto cep = achar(palavras, QStringLiteral("49000-001"));
    QCOMPARE(cep.size(), 1);
    QVERIFY(qAbs(cep[0].x - (10 + 37)) < 1.5);
    QVERIFY2(qAbs(cep[0].y - (10 + 65.5)) < 1.5, qPrintable(QString::number(cep[0].y)));
    const auto cidade = achar(palavras, QStringLiteral("Cidade1"));
    QCOMPARE(cidade.size(), 1);
    QVERIFY(qAbs(cidade[0].x - (10 + 63.5)) < 1.5);
}

void TstCartasPdf::etiquetas_duasColunasDe99mm_data()
{
    // Top margin, left margin and the space between columns in mm, and the font size in points.
    QTest::addColumn<int>("superior");
    QTest::addColumn<int>("esquerda");
    QTest::addColumn<int>("espaco");
    QTest::addColumn<int>("tamanho");
    QTest::newRow("padrão") << 12 << 6 << 4 << 10;
    QTest::newRow("outras margens") << 15 << 4 << 2 << 8;
}

void TstCartasPdf::etiquetas_duasColunasDe99mm()
{
    QFETCH(int, superior);
    QFETCH(int, esquerda);
    QFETCH(int, espaco);
    QFETCH(int, tamanho);
    QTemporaryDir dir;
    auto ds = contatos(20);
    report::Report r;
    r.setDataSource(ds.get());
    // The five margins follow the order top, bottom, left, right and spacing.
    montarEtiquetas(r, Margens { superior, 8, esquerda, 6, espaco }, QStringLiteral("Times New Roman"), tamanho);
    int paginas = 0;
    const QList<Palavra> palavras = imprimirELer(r, dir.path(), &paginas);
    // Two columns of eight labels make 16 per page, so the 20 contacts fill one page and four
    // labels of a second.
    QCOMPARE(paginas, 2);
    auto posicao = [&](int n) {
        const auto w = achar(palavras, QStringLiteral("Nome%1").arg(n));
        // A name found zero times or twice gives a word at -100 mm, which fails the position
        // check.
        return w.size() == 1 ? w[0] : Palavra { 0, QString(), -100, -100, -100, -100 };
    };
    // Down the first column, then the second, 99 mm and the space further right.
    for (int n = 1; n <= 16; ++n) {
        const Palavra w = posicao(n);
        // Worked example with the default margins: contact 10 is on row 1 of column two, so x = 6
        // + 3.5 + 99 + 4 = 112.5 mm and y = 12 + 2.9 + 33.9 = 48.8 mm.
        const int linha = (n - 1) % 8;
        const double x = esquerda + 3.5 + (n > 8 ? 99 + espaco : 0);
        const double y = superior + 2.9 + linha * 33.9;
        QVERIFY2(w.pagina == 1 && qAbs(w.x - x) < 1 && qAbs(w.y - y) < 1.5,
            qPrintable(QStringLiteral("Nome%1 at %2, %3 on page %4").arg(n).arg(w.x).arg(w.y).arg(w.pagina)));
    }
    QCOMPARE(posicao(17).pagina, 2);
    // The city ends at the right of its 57 mm box; the state at 88.5 mm.
    const auto cidade = achar(palavras, QStringLiteral("Cidade9"));
    QCOMPARE(cidade.size(), 1);
    // Cidade9 is the first label of column two; with the default margins its right edge is at 6 +
    // 99 + 4 + 30.5 + 57 = 196.5 mm.
    QVERIFY(qAbs(cidade[0].x2 - (esquerda + 99 + espaco + 30.5 + 57)) < 1.5);
    QVERIFY(qAbs(cidade[0].y - (superior + 25.7)) < 1.5);
    bool uf = false;
    // SE appears on every label, so any word at contact 1's spot in the first column is enough.
    for (const Palavra& w : achar(palavras, QStringLiteral("SE"), 1))
        uf = uf || (qAbs(w.x - (esquerda + 88.5)) < 1 && qAbs(w.y - (superior + 25.7)) < 1.5);
    QVERIFY(uf);
}

QTEST_MAIN(TstCartasPdf)
#include "tst_cartas_pdf.moc"
