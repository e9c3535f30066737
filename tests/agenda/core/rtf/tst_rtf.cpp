/*
 * Checks the RTF reader and writer against what a reader of the document would see. The reading
 * rows feed small RTF byte strings to rtf::ler. They compare either the stored paragraph text, via
 * textoBruto, or the look of one run found by its text, via trechos. The round-trip cases build a
 * QTextDocument with a cursor, write it with rtf::escrever and read the bytes back with rtf::ler,
 * then require the same text and the same runs. Whatever the writer emits must therefore be
 * something the reader understands. Further cases check that input that is not RTF is refused
 * without touching the document, and that written output stays within seven bits.
 */
#include "Trechos.h"
#include "agenda/core/rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QtTest>

using rtftest::textoBruto;
using rtftest::Trecho;
using rtftest::trechos;

// Each slot ending in _data feeds rows to the slot of the same name without the suffix.
class TstRtf : public QObject
{
    Q_OBJECT

private slots:
    void ler_texto_data();
    void ler_texto();
    void ler_formato_data();
    void ler_formato();
    void ler_recusaOQueNaoERtf();
    void idaEVolta_data();
    void idaEVolta();
    void idaEVolta_paragrafosVaziosGuardamAltura();
    void escrever_textoDeSeteBits();
};

// Each row pairs an RTF input with its paragraphs' texts joined by "\n". A "\n" in an expected
// value is therefore a paragraph break, while \line is stored as U+2028 inside one paragraph.
void TstRtf::ler_texto_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("texto");

    QTest::newRow("acento em \\'xx") << QByteArray(R"({\rtf1\ansi Ol\'e1 mundo})") << QStringLiteral("Olá mundo");
    QTest::newRow("Windows-1252 acima de 7F")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252 \'80 \'93x\'94})") << QStringLiteral("€ “x”");
    QTest::newRow("bytes de 8 bits no texto") << QByteArray("{\\rtf1 a\xe7\xe3o}") << QStringLiteral("ação");
    QTest::newRow("\\u com substituto") << QByteArray(R"({\rtf1\uc1 \u937?mega})") << QStringLiteral("Ωmega");
    QTest::newRow("\\u negativo, par substituto")
        << QByteArray(R"({\rtf1 \u-10179?\u-8704?!})") << QString::fromUtf8("\xF0\x9F\x98\x80!");
    QTest::newRow("\\uc2 pula dois") << QByteArray(R"({\rtf1\uc2\u233 ??x})") << QStringLiteral("éx");
    // The substitute may itself be a \'xx escape; it is skipped like any other character, so the
    // cedilla appears once.
    QTest::newRow("\\u com \\'xx substituto") << QByteArray(R"({\rtf1 \u231\'e7a})") << QStringLiteral("ça");
    // The byte is read through the \fcharset of font 0 rather than through the document's
    // \ansicpg1252.
    QTest::newRow("página de código da fonte")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset238 Arial CE;}}\f0 \'b9})")
        << QStringLiteral("ą");
    QTest::newRow("destino desconhecido pulado")
        << QByteArray(R"({\rtf1{\*\destinoqualquer segredo {\b mais}}vis\'edvel})") << QStringLiteral("visível");
    QTest::newRow("tabelas e informações puladas")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fswiss{\*\panose 020b}Arial;}}{\colortbl;\red255\green0\blue0;})"
                      R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\generator X;}texto})")
        << QStringLiteral("texto");
    QTest::newRow("palavras de controle desconhecidas")
        << QByteArray(R"({\rtf1\foo123\barbaz texto\par\rtlch\ltrch\loch segundo})")
        << QStringLiteral("texto\nsegundo");
    // Of a field, only the \fldrslt text is kept; the \fldinst instruction and its URL are not.
    QTest::newRow("campo mostra o resultado")
        << QByteArray(R"({\rtf1 ver {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt o site}}.})")
        << QStringLiteral("ver o site.");
    QTest::newRow("figura pulada") << QByteArray(R"({\rtf1 a{\pict\pngblip\picw10 89504e470d0a}b})")
                                   << QStringLiteral("ab");
    QTest::newRow("\\bin pula os bytes") << QByteArray("{\\rtf1 a\\bin2 {}c}") << QStringLiteral("ac");
    QTest::newRow("símbolos escapados") << QByteArray(R"({\rtf1 a\\b\{c\}})") << QStringLiteral("a\\b{c}");
    QTest::newRow("tabulação, quebra de linha, espaço fixo")
        << QByteArray(R"({\rtf1 a\tab b\line c\~d})") << QStringLiteral("a\tb\u2028c\u00a0d");
    QTest::newRow("aspas e travessões") << QByteArray(R"({\rtf1 \ldblquote a\rdblquote\emdash b})")
                                        << QStringLiteral("“a”—b");
    // A trailing \par ends the paragraph without opening an empty one. A second \par does open
    // one, which is why the next row expects "a\n".
    QTest::newRow("marca final não abre parágrafo") << QByteArray(R"({\rtf1 a\par})") << QStringLiteral("a");
    QTest::newRow("parágrafo vazio no fim") << QByteArray(R"({\rtf1 a\par\par})") << QStringLiteral("a\n");
    // A backslash before a raw newline acts as a paragraph mark, while a bare CR LF in the file is
    // ignored as formatting of the file.
    QTest::newRow("barra antes do fim de linha") << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
    QTest::newRow("fim de linha do arquivo ignorado") << QByteArray("{\\rtf1 a\r\nb}") << QStringLiteral("ab");
    QTest::newRow("upr usa a alternativa Unicode")
        << QByteArray(R"({\rtf1{\upr{texto ansi}{\*\ud{texto \u231?}}}})") << QStringLiteral("texto ç");
    // Malformed endings are tolerated: a missing final brace reads to the end, text after the
    // outer group is ignored, and an extra closing brace stops reading there, so "b" is lost.
    QTest::newRow("sem a chave final") << QByteArray(R"({\rtf1 abc)") << QStringLiteral("abc");
    QTest::newRow("lixo depois do grupo") << QByteArray(R"({\rtf1 abc}xyz)") << QStringLiteral("abc");
    QTest::newRow("chave a mais fechando") << QByteArray(R"({\rtf1 {a}}}b)") << QStringLiteral("a");
}

void TstRtf::ler_texto()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, texto);
    QTextDocument doc;
    QString erro;
    // On failure, the reader's error text is shown as the failure message.
    QVERIFY2(rtf::ler(rtf, doc, &erro), qPrintable(erro));
    QCOMPARE(textoBruto(doc), texto);
}

// The run to check is picked by its exact text. Trechos joins neighbouring runs of the same look,
// so each target must differ in look from the text around it.
void TstRtf::ler_formato_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("alvo"); // the text whose look is checked
    QTest::addColumn<QString>("familia");
    QTest::addColumn<double>("pontos");
    QTest::addColumn<bool>("negrito");
    QTest::addColumn<bool>("italico");
    QTest::addColumn<bool>("sublinhado");
    QTest::addColumn<QString>("cor");
    QTest::addColumn<int>("alinhamento");

    // \deff0 makes Arial the default font. The colour table's empty first entry is the automatic
    // colour, so \cf1 is red and \cf2 is blue. Text without \fs is expected at 12 points.
    const QByteArray tabelas = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})"
                               R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})";
    // \fs counts half-points, so \fs36 gives 18 points, just as \fs20 gives 10 in a later row.
    QTest::newRow("tudo ligado") << tabelas + R"(\pard\qc\f1\fs36\b\i\ul\cf2 XYZ\par})"
                                 << "XYZ"
                                 << "Times New Roman" << 18.0 << true << true << true << "#0000ff"
                                 << int(Qt::AlignHCenter);
    QTest::newRow("\\plain volta ao padrão")
        << tabelas + R"(\f1\fs40\b\cf1 A\plain B})"
        << "B"
        << "Arial" << 12.0 << false << false << false << "#000000" << int(Qt::AlignLeft);
    QTest::newRow("grupo restaura") << tabelas + R"({\b\i A}B})"
                                    << "B"
                                    << "Arial" << 12.0 << false << false << false << "#000000" << int(Qt::AlignLeft);
    QTest::newRow("dentro do grupo") << tabelas + R"({\b\i\fs20 A}B})"
                                     << "A"
                                     << "Arial" << 10.0 << true << true << false << "#000000" << int(Qt::AlignLeft);
    QTest::newRow("desligados com 0") << tabelas + R"(\b\i\ul A\b0\i0\ul0 B})"
                                      << "B"
                                      << "Arial" << 12.0 << false << false << false << "#000000" << int(Qt::AlignLeft);
    QTest::newRow("\\ulnone e \\ulw") << tabelas + R"(\ulw A\ulnone B})"
                                      << "A"
                                      << "Arial" << 12.0 << false << false << true << "#000000" << int(Qt::AlignLeft);
    QTest::newRow("vermelho à direita") << tabelas + R"(\pard\qr\cf1 R\par})"
                                        << "R"
                                        << "Arial" << 12.0 << false << false << false << "#ff0000"
                                        << int(Qt::AlignRight);
    QTest::newRow("justificado") << tabelas + R"(\pard\qj J\par})"
                                 << "J"
                                 << "Arial" << 12.0 << false << false << false << "#000000" << int(Qt::AlignJustify);
    // \pard resets the paragraph, so "E" loses the centring given to "C".
    QTest::newRow("\\pard volta à esquerda")
        << tabelas + R"(\pard\qc C\par\pard E\par})"
        << "E"
        << "Arial" << 12.0 << false << false << false << "#000000" << int(Qt::AlignLeft);
    QTest::newRow("\\deff escolhe a fonte")
        << QByteArray(R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}X})") << "X"
        << "Courier New" << 12.0 << false << false << false << "#000000" << int(Qt::AlignLeft);
    // \cf0 is the automatic colour, which trechos reports as black because no foreground is set.
    QTest::newRow("cor automática \\cf0")
        << tabelas + R"(\cf1 A\cf0 B})"
        << "B"
        << "Arial" << 12.0 << false << false << false << "#000000" << int(Qt::AlignLeft);
}

void TstRtf::ler_formato()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, alvo);
    QFETCH(QString, familia);
    QFETCH(double, pontos);
    QFETCH(bool, negrito);
    QFETCH(bool, italico);
    QFETCH(bool, sublinhado);
    QFETCH(QString, cor);
    QFETCH(int, alinhamento);
    QTextDocument doc;
    QVERIFY(rtf::ler(rtf, doc));
    const auto lidos = trechos(doc);
    // Takes the first run whose whole text equals alvo; a run that merely contains alvo does not
    // match.
    const auto it = std::find_if(lidos.begin(), lidos.end(), [&](const Trecho& t) { return t.texto == alvo; });
    QVERIFY2(it != lidos.end(), qPrintable(QStringLiteral("sem o trecho ") + alvo));
    QCOMPARE(it->familia, familia);
    QCOMPARE(it->pontos, pontos);
    QCOMPARE(it->negrito, negrito);
    QCOMPARE(it->italico, italico);
    QCOMPARE(it->sublinhado, sublinhado);
    // The colour is compared as a "#rrggbb" name, ignoring alpha.
    QCOMPARE(QColor(it->cor).name(), cor);
    QCOMPARE(int(it->alinhamento), alinhamento);
}

// A failed read must leave the target document as it was and must fill erro. pareceRtf accepts
// leading blanks and line breaks but not a cut-off "{\rt".
void TstRtf::ler_recusaOQueNaoERtf()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("como estava"));
    QString erro;
    QVERIFY(!rtf::ler("texto simples {\\rtf1 x}", doc, &erro));
    QVERIFY(!erro.isEmpty());
    QCOMPARE(doc.toPlainText(), QStringLiteral("como estava"));
    QVERIFY(rtf::pareceRtf("  \r\n{\\rtf1 x}"));
    QVERIFY(!rtf::pareceRtf("{\\rt"));
}

// One paragraph per row, between two plain ones, written and read back.
void TstRtf::idaEVolta_data()
{
    // An invalid QColor means no foreground is set at all, which trechos reads back as black.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("familia");
    QTest::addColumn<double>("pontos");
    QTest::addColumn<bool>("negrito");
    QTest::addColumn<bool>("italico");
    QTest::addColumn<bool>("sublinhado");
    QTest::addColumn<QColor>("cor");
    QTest::addColumn<int>("alinhamento");

    QTest::newRow("simples") << "Prezado cliente,"
                             << "Arial" << 12.0 << false << false << false << QColor() << int(Qt::AlignLeft);
    QTest::newRow("acentos e cedilha") << "Atenção: São Paulo, açaí, ÀÉÎÕÜ ñ"
                                       << "Times New Roman" << 14.0 << true << false << false << QColor(Qt::red)
                                       << int(Qt::AlignHCenter);
    QTest::newRow("fora do Windows-1252")
        << "Ω ≠ ő – € “aspas”"
        << "Courier New" << 9.0 << false << true << true << QColor(0, 128, 0) << int(Qt::AlignRight);
    // Braces and the backslash must be escaped by the writer and unescaped by the reader.
    QTest::newRow("chaves e barra") << "{campo} \\ fim"
                                    << "Arial" << 72.0 << true << true << false << QColor(0x12, 0x34, 0x56)
                                    << int(Qt::AlignJustify);
    QTest::newRow("tabulação e quebra") << "a\tb\u2028c"
                                        << "Arial" << 6.0 << false << false << true << QColor() << int(Qt::AlignLeft);
    // Leading spaces must survive, which is why trechos is called without trimming below.
    QTest::newRow("espaços no começo") << "   recuado"
                                       << "Arial" << 10.5 << false << false << false << QColor() << int(Qt::AlignLeft);
    QTest::newRow("nome de fonte acentuado")
        << "x"
        << "Fonte Açúcar" << 11.0 << false << false << false << QColor(Qt::blue) << int(Qt::AlignLeft);
}

// Builds three paragraphs: "antes" in plain style; the row's text in its own look and alignment,
// followed by " depois" in plain style; and "fim". The runs are then compared one by one.
void TstRtf::idaEVolta()
{
    QFETCH(QString, texto);
    QFETCH(QString, familia);
    QFETCH(double, pontos);
    QFETCH(bool, negrito);
    QFETCH(bool, italico);
    QFETCH(bool, sublinhado);
    QFETCH(QColor, cor);
    QFETCH(int, alinhamento);

    QTextDocument original;
    QTextCursor c(&original);
    QTextCharFormat simples;
    simples.setFontFamilies({ QStringLiteral("Arial") });
    simples.setFontPointSize(12);
    c.insertText(QStringLiteral("antes"), simples);
    QTextBlockFormat bf;
    bf.setAlignment(Qt::Alignment(alinhamento));
    QTextCharFormat f;
    f.setFontFamilies({ familia });
    f.setFontPointSize(pontos);
    f.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italico);
    f.setFontUnderline(sublinhado);
    if (cor.isValid())
        f.setForeground(cor);
    // Passing f as the block's char format as well as the text format keeps the paragraph's own
    // format equal to its text's look.
    c.insertBlock(bf, f);
    c.insertText(texto, f);
    c.insertText(QStringLiteral(" depois"), simples);
    c.insertBlock(QTextBlockFormat(), simples);
    c.insertText(QStringLiteral("fim"), simples);

    const QByteArray bytes = rtf::escrever(original);
    QTextDocument lido;
    QString erro;
    QVERIFY2(rtf::ler(bytes, lido, &erro), qPrintable(erro));
    // Text is compared first, so a lost or changed character shows up as a text difference rather
    // than as a run mismatch.
    QCOMPARE(textoBruto(lido), textoBruto(original));
    const auto esperado = trechos(original);
    const auto obtido = trechos(lido);
    // A writer or reader that splits or merges runs differently fails on the count here, before
    // the loop indexes both lists.
    QCOMPARE(obtido.size(), esperado.size());
    for (int i = 0; i < esperado.size(); ++i) {
        QVERIFY2(obtido[i].mesmoAspecto(esperado[i]) && obtido[i].texto == esperado[i].texto
                && obtido[i].alinhamento == esperado[i].alinhamento,
            qPrintable(obtido[i].descricao() + QStringLiteral(" <> ") + esperado[i].descricao()));
    }
}

// The letter's blank lines keep the size they were typed with, so the text
// after them stays where the user put it.
void TstRtf::idaEVolta_paragrafosVaziosGuardamAltura()
{
    // Five paragraphs of 12, 28, 8, 40 and 12 points, where only the last receives text. Each
    // empty one's height comes from its block char format alone.
    QTextDocument original;
    QTextCursor c(&original);
    const QList<double> tamanhos { 12, 28, 8, 40, 12 };
    for (int i = 0; i < tamanhos.size(); ++i) {
        QTextCharFormat f;
        f.setFontFamilies({ QStringLiteral("Arial") });
        f.setFontPointSize(tamanhos[i]);
        // The document already holds one block, so the first size is set on it and the others get
        // new blocks.
        if (i == 0)
            c.setBlockCharFormat(f);
        else
            c.insertBlock(QTextBlockFormat(), f);
    }
    c.insertText(QStringLiteral("texto"));

    QTextDocument lido;
    QVERIFY(rtf::ler(rtf::escrever(original), lido));
    QCOMPARE(lido.blockCount(), original.blockCount());
    for (int i = 0; i < tamanhos.size(); ++i)
        QCOMPARE(lido.findBlockByNumber(i).charFormat().fontPointSize(), tamanhos[i]);
    // Both documents are laid out at the same width so that their total heights can be compared.
    original.setTextWidth(400);
    lido.setTextWidth(400);
    QCOMPARE(lido.size().height(), original.size().height());
}

void TstRtf::escrever_textoDeSeteBits()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("ação Ω"));
    const QByteArray bytes = rtf::escrever(doc);
    for (const char ch : bytes)
        QVERIFY(static_cast<unsigned char>(ch) < 0x80);
    QVERIFY(bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(bytes.contains("a\\'e7\\'e3o \\u937?"));
}

QTEST_MAIN(TstRtf)
#include "tst_rtf.moc"
