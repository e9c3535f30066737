/*
 * Round-trips formatted text between the project's RTF code and LibreOffice in both directions.
 * One test builds a QTextDocument from a table of paragraphs and runs, writes it with
 * rtf::escrever, and has LibreOffice convert that file to plain text and to HTML. It then checks
 * that the text, and the per-run formats Qt reads back from the HTML, match the original. The
 * other test writes an HTML page, has LibreOffice turn it into RTF, reads that RTF with rtf::ler,
 * and compares the result with what Qt reads from the same page. Both comparisons go run by run
 * through trechos and comparar, and m_n gives every row its own file in the helper's folder.
 */
#include "LibreOffice.h"
#include "Trechos.h"
#include "agenda/core/rtf/Rtf.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextCursor>
#include <QtTest>

using rtftest::Trecho;
using rtftest::trechos;

namespace {

// Returns an empty array when the file can't be opened, so callers treat a missing conversion
// output the same as an empty one.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // The empty array on failure is what lets the callers' comparisons report a missing file as a
    // mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only when the file opens and every byte is written; a short write counts as a failure.
bool gravar(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// LibreOffice names fonts in HTML with a generic fallback ("Arial, serif").
QList<Trecho> semFamiliaGenerica(QList<Trecho> lista)
{
    for (Trecho& t : lista)
        t.familia = t.familia.section(QLatin1Char(','), 0, 0).trimmed();
    return lista;
}

// Compares the two lists position by position and returns one line per differing position, as "got
// <>  expected"; an empty result means they match. Example: with 3 runs obtained and 2 expected,
// position 2 gives "<run>  <>  (nada)".
QString comparar(const QList<Trecho>& obtido, const QList<Trecho>& esperado)
{
    QStringList diferencas;
    // The loop runs to the longer size, so extra runs on either side are reported instead of
    // silently ignored.
    for (int i = 0; i < std::max(obtido.size(), esperado.size()); ++i) {
        const QString a = i < obtido.size() ? obtido[i].descricao() : QStringLiteral("(nada)");
        const QString b = i < esperado.size() ? esperado[i].descricao() : QStringLiteral("(nada)");
        if (a != b)
            diferencas << a + QStringLiteral("  <>  ") + b;
    }
    return diferencas.join(QLatin1Char('\n'));
}

// Declared ahead so the Paragrafos alias can name it; each paragraph pairs one alignment with its
// list of runs.
struct Trecho_;
using Paragrafos = QList<std::pair<Qt::Alignment, QList<Trecho_>>>;

// One run as the test table gives it: the text plus the character formats montar applies, in the
// order of the aggregate initialisers in the data functions.
struct Trecho_
{
    QString texto;
    QString familia;
    double pontos;
    bool negrito;
    bool italico;
    bool sublinhado;
    // An invalid (default) colour means the run sets no colour at all.
    QColor cor;
};

// A letter as the editor makes it: a run per piece of the table, a new
// paragraph where the alignment changes.
void montar(QTextDocument& doc, const Paragrafos& paragrafos)
{
    // A single cursor appends to the end of the document, so paragraphs and runs appear in table
    // order.
    QTextCursor c(&doc);
    bool primeiro = true;
    for (const auto& [alinhamento, pedacos] : paragrafos) {
        QTextBlockFormat bf;
        bf.setAlignment(alinhamento);
        // A new QTextDocument already holds one empty block, so the first paragraph reformats it
        // instead of inserting a block; otherwise the text would start with an empty line.
        if (primeiro)
            c.setBlockFormat(bf);
        else
            c.insertBlock(bf);
        primeiro = false;
        for (const Trecho_& t : pedacos) {
            QTextCharFormat f;
            f.setFontFamilies({ t.familia });
            f.setFontPointSize(t.pontos);
            f.setFontWeight(t.negrito ? QFont::Bold : QFont::Normal);
            f.setFontItalic(t.italico);
            f.setFontUnderline(t.sublinhado);
            // Only a valid colour is set, so a run without one carries no foreground property and
            // compares as uncoloured.
            if (t.cor.isValid())
                f.setForeground(t.cor);
            c.insertText(t.texto, f);
        }
    }
}

} // namespace

// Registers Paragrafos as a metatype so QTest::addColumn and QFETCH can carry it as a test column.
Q_DECLARE_METATYPE(Paragrafos)

class TstRtfLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void libreOfficeLeONossoRtf_data();
    void libreOfficeLeONossoRtf();
    void lemoORtfDoLibreOffice_data();
    void lemoORtfDoLibreOffice();

private:
    rtftest::LibreOffice m_lo;
    // Shared by both tests and incremented before each file name, so the rows write nosso1.rtf,
    // nosso2.rtf, deles3.html and so on, and no row overwrites another's input.
    int m_n = 0;
};

void TstRtfLibreOffice::initTestCase()
{
    // Fails the whole test case up front when disponivel reports no LibreOffice, instead of
    // letting every row fail on its conversion.
    QVERIFY2(m_lo.disponivel(), "soffice not found: install libreoffice-writer-nogui (scripts/install-deps.sh)");
}

void TstRtfLibreOffice::libreOfficeLeONossoRtf_data()
{
    QTest::addColumn<Paragrafos>("paragrafos");
    // A default QColor is invalid, so the runs given nenhuma get no colour in montar.
    const QColor nenhuma;
    // One paragraph per alignment, mixing bold, italic, underline and colours with characters RTF
    // must escape or encode: braces, a backslash, non-Latin letters, the euro sign and typographic
    // quotes.
    QTest::newRow("carta com formatos") << Paragrafos {
        { Qt::AlignHCenter,
            { { QStringLiteral("Convite"), QStringLiteral("Times New Roman"), 18, true, false, false, nenhuma } } },
        { Qt::AlignLeft,
            { { QStringLiteral("Prezado cliente, "), QStringLiteral("Arial"), 12, false, false, false, nenhuma },
                { QStringLiteral("atenção"), QStringLiteral("Arial"), 12, true, true, false, QColor(Qt::red) },
                { QStringLiteral(" à promoção de "), QStringLiteral("Arial"), 12, false, false, false, nenhuma },
                { QStringLiteral("Março"), QStringLiteral("Arial"), 12, false, false, true, QColor(0, 0, 255) } } },
        { Qt::AlignRight,
            { { QStringLiteral("São Paulo, 5 de março"), QStringLiteral("Courier New"), 10, false, true, false,
                QColor(0, 128, 0) } } },
        { Qt::AlignJustify,
            { { QStringLiteral("Símbolos: Ω ≠ ő € “aspas” {chaves} \\barra"), QStringLiteral("Arial"), 9, false, false,
                false, nenhuma } } },
    };
    // Small, middle and large point sizes in one paragraph, so each size change must survive as
    // its own run.
    QTest::newRow("tamanhos da lista") << Paragrafos {
        { Qt::AlignLeft,
            { { QStringLiteral("seis "), QStringLiteral("Arial"), 6, false, false, false, nenhuma },
                { QStringLiteral("trinta e seis "), QStringLiteral("Arial"), 36, false, false, false, nenhuma },
                { QStringLiteral("setenta e dois"), QStringLiteral("Arial"), 72, true, false, false, nenhuma } } },
    };
}

void TstRtfLibreOffice::libreOfficeLeONossoRtf()
{
    QFETCH(Paragrafos, paragrafos);
    QTextDocument original;
    montar(original, paragrafos);
    const QString rtfPath = m_lo.pasta() + QStringLiteral("/nosso%1.rtf").arg(++m_n);
    // The RTF is written as raw bytes; a failed write stops the row before LibreOffice is run.
    QVERIFY(gravar(rtfPath, rtf::escrever(original)));

    QString erro;
    const QString txt
        = m_lo.converter(rtfPath, QStringLiteral("txt:Text (encoded):UTF8"), {}, QStringLiteral("txt"), &erro);
    QVERIFY2(!txt.isEmpty(), qPrintable(erro));
    QString texto = QString::fromUtf8(lerArquivo(txt));
    // Drops any byte order mark the UTF-8 export puts at the start; otherwise the first character
    // would differ from the original text.
    texto.remove(QChar(0xFEFF));
    // Trimmed because the export may add line breaks after the last paragraph.
    QCOMPARE(texto.trimmed(), original.toPlainText());

    const QString html = m_lo.converter(rtfPath, QStringLiteral("html"), {}, QStringLiteral("html"), &erro);
    QVERIFY2(!html.isEmpty(), qPrintable(erro));
    QTextDocument visto;
    // LibreOffice gives each font both an HTML size and the size in points;
    // only the points are exact.
    QString pagina = QString::fromUtf8(lerArquivo(html));
    // Capture group 1 keeps the tag up to the attribute, so '<font face="Arial" size="3"
    // style="font-size:12pt">' becomes '<font face="Arial" style="font-size:12pt">' and Qt takes
    // the size from the point value.
    pagina.replace(QRegularExpression(QStringLiteral(R"((<font[^>]*?)\s+size="\d+")")), QStringLiteral("\\1"));
    visto.setHtml(pagina);
    // Only LibreOffice's side has the fallback families stripped; the original already names a
    // single family per run.
    const QString diferencas = comparar(semFamiliaGenerica(trechos(visto, true)), trechos(original, true));
    QVERIFY2(diferencas.isEmpty(), qPrintable(diferencas));
}

// LibreOffice writes RTF from an HTML page in which every run names its font
// and size; what we read must be what Qt reads from the page itself.
void TstRtfLibreOffice::lemoORtfDoLibreOffice_data()
{
    QTest::addColumn<QString>("html");
    // The inner font tag sets only a colour, so "azul" must keep Arial 10 pt from the outer tag
    // while its colour changes.
    QTest::newRow("formatos") << QStringLiteral(
        R"(<p align="center"><font face="Times New Roman" style="font-size:18pt"><b>Negrito</b></font>)"
        R"(<font face="Arial" style="font-size:12pt"> e <i>itálico</i> e <u>sublinhado</u></font></p>)"
        R"(<p align="right"><font face="Arial" style="font-size:10pt" color="#ff0000">vermelho )"
        R"(<font color="#0000ff">azul</font></font></p>)");
    // Accented capitals, symbols outside Latin-1, braces and a backslash, then one run carrying
    // bold, italic and underline together.
    QTest::newRow("acentos e símbolos") << QStringLiteral(
        R"(<p align="justify"><font face="Courier New" style="font-size:9pt">ação, São, açaí, )"
        R"(ÀÉÎÕÜ, Ω ≠ ő, € “aspas” {chaves} \barra</font></p>)"
        R"(<p><font face="Arial" style="font-size:14pt"><b><i><u>tudo junto</u></i></b></font></p>)");
}

void TstRtfLibreOffice::lemoORtfDoLibreOffice()
{
    QFETCH(QString, html);
    // The fragment is wrapped in a full page with a UTF-8 charset declaration, so LibreOffice and
    // Qt both read the accents the same way.
    const QString pagina
        = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + html + QStringLiteral("</body></html>");
    const QString htmlPath = m_lo.pasta() + QStringLiteral("/deles%1.html").arg(++m_n);
    QVERIFY(gravar(htmlPath, pagina.toUtf8()));
    QString erro;
    // Names the HTML import filter explicitly and asks for an RTF file; an empty path means the
    // conversion failed and erro says why.
    const QString rtfPath = m_lo.converter(
        htmlPath, QStringLiteral("rtf"), QStringLiteral("HTML (StarWriter)"), QStringLiteral("rtf"), &erro);
    QVERIFY2(!rtfPath.isEmpty(), qPrintable(erro));

    QTextDocument lido;
    // rtf::ler reports failure through its return value and erro, and both are checked before
    // anything is compared.
    QVERIFY2(rtf::ler(lerArquivo(rtfPath), lido, &erro), qPrintable(erro));
    QTextDocument esperado;
    esperado.setHtml(pagina);
    // simplified() collapses whitespace and line breaks, so only the characters and their order
    // must agree, not the paragraph separators each reader produces.
    QCOMPARE(lido.toPlainText().simplified(), esperado.toPlainText().simplified());
    // The expected runs come from Qt reading the page itself, not from the HTML source, so both
    // sides go through the same trechos extraction.
    const QString diferencas = comparar(trechos(lido, true), trechos(esperado, true));
    QVERIFY2(diferencas.isEmpty(), qPrintable(diferencas));
}

// Generates main, which creates the application object and runs each private slot, with its data
// rows, in declaration order.
QTEST_MAIN(TstRtfLibreOffice)
#include "tst_rtf_libreoffice.moc"
