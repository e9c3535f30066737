/*
 * Unit tests for the letter helpers: writing and reading the layout file, telling RTF paths apart,
 * choosing the text and layout names on save, finding a layout file whatever its case, checking
 * and storing margins, and building the contact search. Layout tests pass gravarLayout's bytes
 * straight to lerLayout, sometimes cut short or altered on one line. Name tests create real files
 * in a temporary folder, because an existing layout file changes the answer. The search test seeds
 * FONES in an AgendaFixture database, opens the returned SQL with its bound parameters and
 * compares the sorted names found.
 */
#include "agenda/contacts/letters/Cartas.h"
#include "agenda/core/data/DataSet.h"
#include "support/AgendaFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace cartas;

namespace {

// Every field gets a distinct value, so any swapped or missing line in the written file is caught;
// the logo path holds a space and an accent.
LayoutCarta exemplo()
{
    LayoutCarta l;
    l.logo = QStringLiteral("/pasta com espaço/logo.png");
    l.legendasCabecalho
        = { QStringLiteral("Nome:"), QStringLiteral("Endereço:"), QStringLiteral("Fone:"), QStringLiteral("Cidade:") };
    l.legendasRodape = { QStringLiteral("Cargo:"), QStringLiteral("E-mail:"), QStringLiteral("Local:") };
    l.camposCabecalho = { 12, 8, 10 };
    l.grupoCabecalho = 1;
    l.camposRodape = { 2, 7 };
    l.grupoRodape = 1;
    l.margens
        = { QStringLiteral("13"), QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("3") };
    l.fonteEtiqueta = QStringLiteral("Times New Roman");
    l.tamanhoEtiqueta = QStringLiteral("11");
    return l;
}

// Creates an empty file for the name tests to find; a failed open fails the current test.
void tocar(const QString& caminho)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class TstCartas : public QObject
{
    Q_OBJECT

private slots:
    void layout_gravaAs22LinhasEmOrdem();
    void layout_leOQueGravou();
    void layout_leWindows1252();
    void layout_incompletoOuInvalido_data();
    void layout_incompletoOuInvalido();
    void ehDocumentoRtf_data();
    void ehDocumentoRtf();
    void nomes_data();
    void nomes();
    void caminhoLayout_achaSemDiferencaDeCaixa();
    void margens_data();
    void margens();
    void margens_salvasELidas();
    void pesquisa_data();
    void pesquisa();
};

// Line order: logo, four header captions, three footer captions, three header fields, header
// group, two footer fields, footer group, five margins, font and size, which is 1 + 4 + 3 + 3 + 1
// + 2 + 1 + 5 + 1 + 1 = 22 lines.
void TstCartas::layout_gravaAs22LinhasEmOrdem()
{
    const QByteArray bytes = gravarLayout(exemplo());
    QVERIFY(bytes.endsWith("\r\n"));
    // After the final CRLF, splitting on LF leaves one empty last piece, and every other piece
    // keeps its CR.
    QList<QByteArray> linhas = bytes.split('\n');
    QVERIFY(linhas.takeLast().isEmpty());
    QCOMPARE(linhas.size(), 22);
    for (const QByteArray& l : linhas)
        QVERIFY(l.endsWith('\r'));
    const QStringList esperado { QStringLiteral("/pasta com espaço/logo.png"), QStringLiteral("Nome:"),
        QStringLiteral("Endereço:"), QStringLiteral("Fone:"), QStringLiteral("Cidade:"), QStringLiteral("Cargo:"),
        QStringLiteral("E-mail:"), QStringLiteral("Local:"), QStringLiteral("12"), QStringLiteral("8"),
        QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("7"), QStringLiteral("1"),
        QStringLiteral("13"), QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("3"),
        QStringLiteral("Times New Roman"), QStringLiteral("11") };
    for (int i = 0; i < 22; ++i)
        QCOMPARE(QString::fromUtf8(linhas[i].chopped(1)), esperado[i]);
}

void TstCartas::layout_leOQueGravou()
{
    const LeituraLayout r = lerLayout(gravarLayout(exemplo()));
    QVERIFY(r.completo);
    QVERIFY(r.layout == exemplo());

    // Without a logo every other choice still comes back.
    LayoutCarta semLogo = exemplo();
    semLogo.logo.clear();
    const LeituraLayout r2 = lerLayout(gravarLayout(semLogo));
    QVERIFY(r2.completo);
    QVERIFY(r2.layout == semLogo);
}

void TstCartas::layout_leWindows1252()
{
    QByteArray bytes = "c:\\fotos\\logo\xe7.bmp\r\nEndere\xe7o:\r\n\r\n\r\n\r\nS\xe3o\r\n\r\n\r\n12\r\n0\r\n0\r\n2\r\n"
                       "0\r\n0\r\n0\r\n12\r\n8\r\n6\r\n6\r\n4\r\nArial\r\n10\r\n";
    const LeituraLayout r = lerLayout(bytes);
    QVERIFY(r.completo);
    QCOMPARE(r.layout.logo, QStringLiteral("c:\\fotos\\logoç.bmp"));
    QCOMPARE(r.layout.legendasCabecalho[0], QStringLiteral("Endereço:"));
    QCOMPARE(r.layout.legendasRodape[0], QStringLiteral("São"));
    QCOMPARE(r.layout.camposCabecalho[0], 12);
    QCOMPARE(r.layout.grupoCabecalho, 2);
}

void TstCartas::layout_incompletoOuInvalido_data()
{
    // Each row keeps the first lines of the example and may replace one of them before reading.
    QTest::addColumn<int>("linhas"); // lines kept of the example
    QTest::addColumn<int>("trocar"); // line (from 1) replaced by "x", 0 for none
    QTest::addColumn<int>("campo1"); // header field 1 after reading
    QTest::newRow("só o logo") << 1 << 0 << 0;
    QTest::newRow("até as legendas") << 8 << 0 << 0;
    QTest::newRow("sem a fonte e o tamanho") << 20 << 0 << 12;
    QTest::newRow("item que não é número") << 22 << 9 << 0;
    QTest::newRow("item fora da lista") << 22 << 12 << 12;
}

void TstCartas::layout_incompletoOuInvalido()
{
    QFETCH(int, linhas);
    QFETCH(int, trocar);
    QFETCH(int, campo1);
    QList<QByteArray> partes = gravarLayout(exemplo()).split('\n').mid(0, linhas);
    if (trocar)
        partes[trocar - 1] = trocar == 12 ? "7\r" : "x\r";
    const LeituraLayout r = lerLayout(partes.join('\n'));
    QVERIFY(!r.completo);
    QCOMPARE(r.layout.logo, exemplo().logo);
    QCOMPARE(r.layout.camposCabecalho[0], campo1);
    QVERIFY(!textoErroLayout().isEmpty());
}

void TstCartas::ehDocumentoRtf_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<bool>("rtf");
    // Only the last suffix of the file name counts, in any case: a dot in a folder, or .rtf on a
    // folder name, does not make a document RTF, and an empty path is not one.
    QTest::newRow("pasta com ponto") << "C:/Meus.Docs/carta.rtf" << true;
    QTest::newRow("pasta com ponto, Windows") << "C:\\Meus.Docs\\carta.Rtf" << true;
    QTest::newRow("maiúsculas") << "/home/ana/CARTA.RTF" << true;
    QTest::newRow("texto") << "/home/ana/carta.txt" << false;
    QTest::newRow("rtf só na pasta") << "/home/ana/cartas.rtf.d/carta" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("dois pontos no nome") << "/x/carta.v2.rtf" << true;
}

void TstCartas::ehDocumentoRtf()
{
    QFETCH(QString, caminho);
    QFETCH(bool, rtf);
    // Backslashes become slashes before the call, so the Windows rows test the same rule with
    // forward separators.
    QCOMPARE(cartas::ehDocumentoRtf(QString(caminho).replace(QLatin1Char('\\'), QLatin1Char('/'))), rtf);
}

void TstCartas::nomes_data()
{
    QTest::addColumn<QString>("aberto");
    QTest::addColumn<QString>("escolhido");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("layout");
    // A new document (empty aberto) takes the chosen name; a typed .Ltv or .RTF in any case is
    // dropped, and .Rtf and .Ltv are added, while other dots stay part of the name. An opened
    // document keeps its own text name even when nothing is chosen, and pairs it with an existing
    // layout file in that file's own case (velha.ltv), or else with .Ltv.
    QTest::newRow("novo sem extensão") << ""
                                       << "/d/carta"
                                       << "/d/carta.Rtf"
                                       << "/d/carta.Ltv";
    QTest::newRow("novo com .Ltv digitado") << ""
                                            << "/d/x.Ltv"
                                            << "/d/x.Rtf"
                                            << "/d/x.Ltv";
    QTest::newRow("novo com .ltv minúsculo") << ""
                                             << "/d/x.ltv"
                                             << "/d/x.Rtf"
                                             << "/d/x.Ltv";
    QTest::newRow("novo com .RTF digitado") << ""
                                            << "/d/x.RTF"
                                            << "/d/x.Rtf"
                                            << "/d/x.Ltv";
    QTest::newRow("novo com ponto no nome") << ""
                                            << "/d/carta.v2"
                                            << "/d/carta.v2.Rtf"
                                            << "/d/carta.v2.Ltv";
    QTest::newRow("aberto volta ao mesmo nome") << "@/carta.rtf"
                                                << ""
                                                << "@/carta.rtf"
                                                << "@/carta.Ltv";
    QTest::newRow("aberto com o .ltv existente") << "@/velha.RTF"
                                                 << "@/velha.RTF"
                                                 << "@/velha.RTF"
                                                 << "@/velha.ltv";
}

void TstCartas::nomes()
{
    QFETCH(QString, aberto);
    QFETCH(QString, escolhido);
    QFETCH(QString, texto);
    QFETCH(QString, layout);
    QTemporaryDir dir;
    // velha.RTF and velha.ltv exist so the last row can find its layout in a case other than .Ltv.
    tocar(dir.filePath(QStringLiteral("velha.RTF")));
    tocar(dir.filePath(QStringLiteral("velha.ltv")));
    const QString raiz = dir.path();
    for (QString* s : { &aberto, &escolhido, &texto, &layout })
        s->replace(QLatin1Char('@'), raiz);
    const NomesDocumento n = nomesParaSalvar(aberto, escolhido);
    QCOMPARE(n.texto, texto);
    QCOMPARE(n.layout, layout);
}

void TstCartas::caminhoLayout_achaSemDiferencaDeCaixa()
{
    QTemporaryDir dir;
    tocar(dir.filePath(QStringLiteral("carta.rtf")));
    tocar(dir.filePath(QStringLiteral("carta.LTV")));
    tocar(dir.filePath(QStringLiteral("outra.Ltv.bak")));
    // An existing layout whose suffix differs only in case is returned with its own spelling; when
    // none exists the .Ltv name comes back, and outra.Ltv.bak is not taken as outra's layout.
    QCOMPARE(caminhoLayout(dir.filePath(QStringLiteral("carta.rtf"))), dir.filePath(QStringLiteral("carta.LTV")));
    QCOMPARE(caminhoLayout(dir.filePath(QStringLiteral("outra.rtf"))), dir.filePath(QStringLiteral("outra.Ltv")));
}

void TstCartas::margens_data()
{
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<bool>("valido");
    // Only whole numbers of zero or more pass, spaces around them are ignored (the spacing 0 is
    // valid), while a decimal comma, an empty box, letters or a minus sign reject all five.
    QTest::newRow("padrão") << QStringList { "12", "8", "6", "6", "4" } << true;
    QTest::newRow("com espaços") << QStringList { " 12", "8 ", "6", "6", "0" } << true;
    QTest::newRow("decimal") << QStringList { "12,5", "8", "6", "6", "4" } << false;
    QTest::newRow("vazia") << QStringList { "12", "", "6", "6", "4" } << false;
    QTest::newRow("letras") << QStringList { "12", "8", "seis", "6", "4" } << false;
    QTest::newRow("negativa") << QStringList { "12", "8", "6", "-6", "4" } << false;
}

void TstCartas::margens()
{
    QFETCH(QStringList, caixas);
    QFETCH(bool, valido);
    // The boxes are passed in the order top, bottom, left, right and spacing; a valid " 12" must
    // come back as the number 12.
    const auto m = validarMargens({ caixas[0], caixas[1], caixas[2], caixas[3], caixas[4] });
    QCOMPARE(m.has_value(), valido);
    if (valido)
        QCOMPARE(m->superior, caixas[0].trimmed().toInt());
}

void TstCartas::margens_salvasELidas()
{
    testkit::AgendaFixture f;
    // With nothing stored yet the defaults are 12, 8, 6, 6 and 4 mm.
    const MargensTexto padrao = margensSalvas();
    QCOMPARE(padrao.superior, QStringLiteral("12"));
    QCOMPARE(padrao.inferior, QStringLiteral("8"));
    QCOMPARE(padrao.esquerda, QStringLiteral("6"));
    QCOMPARE(padrao.direita, QStringLiteral("6"));
    QCOMPARE(padrao.espaco, QStringLiteral("4"));
    salvarMargens(
        { QStringLiteral("15"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5") });
    // The stored settings show key MS holding the top margin (15) and MSP the spacing (5).
    QCOMPARE(platform::settings().value(QStringLiteral("MS")).value_or(QString()), QStringLiteral("15"));
    QCOMPARE(platform::settings().value(QStringLiteral("MSP")).value_or(QString()), QStringLiteral("5"));
    const MargensTexto lidas = margensSalvas();
    QCOMPARE(lidas.direita, QStringLiteral("3"));
}

void TstCartas::pesquisa_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QStringList>("nomes"); // sorted; empty with a message
    QTest::addColumn<QString>("mensagem");

    // The search runs for user 1. ANA, BETO and DORA are user 1's; CAIO is user 2's but shared
    // (S); EVA is user 2's and not shared, so she never appears. Texts compare without case: ara
    // finds ARACAJU and Araraquara, as DORA's city is changed to MACEIO; Cen finds CENTRO and
    // Centro.
    QTest::newRow("cidade começa por") << "Cidade"
                                       << "ara"
                                       << ""
                                       << "" << QStringList { "ANA", "BETO" } << "";
    QTest::newRow("bairro") << "Bairro"
                            << "Cen"
                            << ""
                            << "" << QStringList { "ANA", "CAIO" } << "";
    QTest::newRow("nome") << "Nome"
                          << "be"
                          << ""
                          << "" << QStringList { "BETO" } << "";
    QTest::newRow("estado igual") << "Estado"
                                  << "SE"
                                  << ""
                                  << "" << QStringList { "ANA" } << "";
    QTest::newRow("CEP igual") << "CEP"
                               << "49.000-000"
                               << ""
                               << "" << QStringList { "ANA" } << "";
    // The code is trimmed first, and 2 is BETO, the second row inserted; text that is not a whole
    // number gives the failure message and no query.
    QTest::newRow("código") << "Código"
                            << " 2 "
                            << ""
                            << "" << QStringList { "BETO" } << "";
    QTest::newRow("código inválido") << "Código"
                                     << "2 or 1=1"
                                     << ""
                                     << "" << QStringList {}
                                     << "Falha na pesquisa, veja os dados que você informou para a pesquisa";
    // The quotes are bound as a plain value, so this text matches no city and the query finds no
    // rows.
    QTest::newRow("aspas não mudam a consulta") << "Cidade"
                                                << "x' OR '1'='1"
                                                << ""
                                                << "" << QStringList {} << "";
    QTest::newRow("tipo") << "Tipo de Contato"
                          << "cli"
                          << ""
                          << "" << QStringList { "BETO" } << "";
    QTest::newRow("cargo") << "Cargo"
                           << "GER"
                           << ""
                           << "" << QStringList { "CAIO" } << "";
    QTest::newRow("CPF") << "CPF/CNPJ"
                         << "111.444.777-35"
                         << ""
                         << "" << QStringList { "CAIO" } << "";
    QTest::newRow("sem texto") << "Nome"
                               << ""
                               << ""
                               << "" << QStringList {} << "Informe os dados para a pesquisa";
    QTest::newRow("mostrar todos") << "Mostrar todos..."
                                   << ""
                                   << ""
                                   << "" << QStringList { "ANA", "BETO", "CAIO", "DORA" } << "";
    // Birthdays between day 1 and day 20 of month 5 take ANA (05) and DORA (20), so the last day
    // counts; BETO (21) falls outside.
    QTest::newRow("nascimento no período") << "Data Nascimento"
                                           << ""
                                           << "01/05"
                                           << "20/05" << QStringList { "ANA", "DORA" } << "";
    QTest::newRow("meses diferentes") << "Data Nascimento"
                                      << ""
                                      << "01/05"
                                      << "20/06" << QStringList {}
                                      << "MESES DIFERENTES...\r\rNão é permitido fazer pesquisas de meses "
                                         "diferentes, mas, a pesquisa pode ser feita em qualquer mês, desde que os "
                                         "dias da pesquisa sejam do mesmo mês.";
}

void TstCartas::pesquisa()
{
    QFETCH(QString, item);
    QFETCH(QString, texto);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QStringList, nomes);
    QFETCH(QString, mensagem);

    testkit::AgendaFixture f;
    const QString ins = QStringLiteral(
        "INSERT INTO FONES (NOMEAG, BAIRRO, CIDADE, UF, CEP, TIPO, CARGO, CPF_CNPJ, COD_USU, COMPART, DIANASC, "
        "MESNASC) VALUES (:N, :B, :C, :UF, :CEP, :T, :CARGO, :CPF, :U, :S, :D, :M)");
    // Seed row in the order of the INSERT placeholders; u is COD_USU and s the shared flag.
    struct Linha
    {
        const char *n, *b, *c, *uf, *cep, *t, *cargo, *cpf;
        int u;
        const char *s, *d, *m;
    };
    const Linha linhas[] = {
        { "ANA", "CENTRO", "ARACAJU", "SE", "49.000-000", "Pessoal", "", "", 1, "N", "05", "05" },
        { "BETO", "JARDIM", "Araraquara", "SP", "14.800-000", "Clientes", "", "", 1, "N", "21", "05" },
        { "CAIO", "Centro", "SÃO PAULO", "SP", "01.000-000", "Comercial", "GERENTE", "111.444.777-35", 2, "S", "01",
            "01" },
        { "DORA", "", "ARAPIRACA", "AL", "", "Pessoal", "", "", 1, "N", "20", "05" },
        // Another user's contact that is not shared is never a recipient.
        { "EVA", "CENTRO", "ARACAJU", "SE", "49.000-000", "Pessoal", "GERENTE", "111.444.777-35", 2, "N", "05", "05" },
    };
    for (const Linha& l : linhas)
        f.connection->execute(ins,
            { { "N", l.n }, { "B", l.b }, { "C", QString::fromUtf8(l.c) }, { "UF", l.uf }, { "CEP", l.cep },
                { "T", l.t }, { "CARGO", l.cargo }, { "CPF", l.cpf }, { "U", l.u }, { "S", l.s }, { "D", l.d },
                { "M", l.m } });
    // DORA lives elsewhere for the city searches.
    f.connection->execute(QStringLiteral("UPDATE FONES SET CIDADE='MACEIO' WHERE NOMEAG='DORA'"));

    const Pesquisa p = consultaPesquisa(item, texto, de, ate, 1, 2026);
    QCOMPARE(p.mensagem, mensagem);
    // A query is returned exactly when there is no message.
    QCOMPARE(p.consulta.has_value(), mensagem.isEmpty());
    if (!p.consulta)
        return;
    // Text under three characters may appear in the SQL words by chance, so only longer texts must
    // be absent from the SQL, that is, passed as parameters.
    QVERIFY(!p.consulta->sql.contains(texto.trimmed()) || texto.isEmpty() || texto.size() < 3);
    data::DataSet ds(*f.connection);
    ds.setSql(p.consulta->sql);
    // Every parameter the search returned is bound before the data set is opened.
    for (auto it = p.consulta->parametros.cbegin(); it != p.consulta->parametros.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    QStringList achados;
    for (int r = 0; r < ds.recordCount(); ++r)
        achados << ds.valueAt(r, QStringLiteral("NOMEAG")).toString();
    achados.sort();
    QCOMPARE(achados, nomes);
}

QTEST_MAIN(TstCartas)
#include "tst_cartas.moc"
