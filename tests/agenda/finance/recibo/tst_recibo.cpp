/*
 * Checks the receipt rules, storage and report layouts without opening any window: the amount in
 * words, the CPF/CNPJ messages, the checks run before saving, the fixed text lines, saving by
 * title with and without confirmation, title search by prefix, and which layout and fields each
 * model and copy count produces. init builds a new AgendaFixture before every test function and
 * cleanup drops it afterwards, so each database test works on its own fixture. Each data-driven
 * test pairs a _data function with the test of the same name, and QTest runs the test once for
 * every row.
 */
#include "agenda/finance/recibo/ReciboDb.h"
#include "agenda/finance/recibo/RegrasRecibo.h"
#include "agenda/finance/recibo/reports/RelatorioRecibo.h"

#include "support/AgendaFixture.h"

#include <QImage>
#include <QTest>

using agenda::Recibo;
using platform::Money;
namespace ReciboDb = agenda::ReciboDb;
namespace Regras = agenda::RegrasRecibo;

class TstRecibo : public QObject
{
    Q_OBJECT
private slots:
    // A fixture per test function matters because gravarSubstituir and localizarPorPrefixo count
    // the RECIBO rows and expect only the rows they saved themselves.
    void init() { m_fx = std::make_unique<testkit::AgendaFixture>(); }
    void cleanup() { m_fx.reset(); }
    void extenso();
    void cpfCnpj_data();
    void cpfCnpj();
    void verificarSalvar_data();
    void verificarSalvar();
    void linhas();
    void gravarSubstituir();
    void localizarPorPrefixo();
    void modelos_data();
    void modelos();

private:
    // Holds the connection and the temporary directory for the running test, and is null between
    // cleanup and the next init.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
};

// textoExtenso puts the "O valor de" lead-in in front of the words, and extenso gives the words
// alone.
void TstRecibo::extenso()
{
    // 123456 cents is 1.234,56, so the thousands, hundreds, tens and cents each appear in the
    // text, joined by "e".
    QCOMPARE(Regras::textoExtenso(Money::fromCents(123456)),
        QStringLiteral("O valor de um mil e duzentos e trinta e quatro reais e cinquenta e seis centavos"));
    QCOMPARE(Regras::extenso(Money::fromCents(1700)), QStringLiteral("dezessete reais"));
    // A negative amount gives an empty string instead of words.
    QCOMPARE(Regras::extenso(Money::fromCents(-100)), QString());
}

// An empty message means the text is accepted. Seven digits are checked as a CPF and twelve as a
// CNPJ, and the punctuated rows show that dots, slashes and dashes do not change the result.
void TstRecibo::cpfCnpj_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // Empty input is accepted, so the document number is optional.
    QTest::newRow("vazio") << ""
                           << "";
    QTest::newRow("cpf válido") << "52998224725"
                                << "";
    QTest::newRow("cpf com pontuação") << "529.982.247-25"
                                       << "";
    QTest::newRow("cpf último dígito errado") << "52998224726"
                                              << "CPF Inválido!";
    QTest::newRow("cpf curto") << "5299822"
                               << "CPF Inválido!";
    QTest::newRow("cnpj válido") << "11222333000181"
                                 << "";
    QTest::newRow("cnpj com pontuação") << "11.222.333/0001-81"
                                        << "";
    QTest::newRow("cnpj errado") << "11222333000182"
                                 << "CNPJ Inválido!";
    QTest::newRow("doze dígitos") << "112223330001"
                                  << "CNPJ Inválido!";
}

void TstRecibo::cpfCnpj()
{
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    QCOMPARE(Regras::verificarCpfCnpj(texto), mensagem);
}

// campo names the field the window should focus: 0 is the value, 1 the lead-in and 2 the payer.
// The -1 in the complete row is never compared, because the field is only read when something is
// missing.
void TstRecibo::verificarSalvar_data()
{
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("recebi");
    QTest::addColumn<QString>("pagador");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("campo");
    QTest::newRow("completo") << qint64(100) << "Recebi de"
                              << "JOSE"
                              << "" << -1;
    QTest::newRow("valor zero") << qint64(0) << "Recebi de"
                                << "JOSE"
                                << "Informe o Valor!" << 0;
    // A negative value is refused with the same message as zero.
    QTest::newRow("valor negativo") << qint64(-5) << "Recebi de"
                                    << "JOSE"
                                    << "Informe o Valor!" << 0;
    // A lead-in of a single space counts as missing, so the text is judged after trimming.
    QTest::newRow("sem introdução") << qint64(100) << " "
                                    << "JOSE"
                                    << "Informe Dados para o campo 1!" << 1;
    QTest::newRow("sem pagador") << qint64(100) << "Recebi de"
                                 << ""
                                 << "Informe Dados para o campo 2!" << 2;
}

void TstRecibo::verificarSalvar()
{
    QFETCH(qint64, centavos);
    QFETCH(QString, recebi);
    QFETCH(QString, pagador);
    QFETCH(QString, mensagem);
    QFETCH(int, campo);
    const auto falta = Regras::verificarSalvar(Money::fromCents(centavos), recebi, pagador);
    // has_value must match whether a message is expected. The fields are read only when it holds,
    // because dereferencing an empty optional is undefined.
    QCOMPARE(falta.has_value(), !mensagem.isEmpty());
    if (falta) {
        QCOMPARE(falta->mensagem, mensagem);
        QCOMPARE(falta->campo, campo);
    }
}

// Each line builder trims its parts. Outer spaces disappear, yet textoReferente still ends with
// one trailing space when the last part is empty.
void TstRecibo::linhas()
{
    QCOMPARE(Regras::linhaRecebiDe(QStringLiteral(" Recebi de "), QStringLiteral(" JOSE ")),
        QStringLiteral("Recebi de JOSE"));
    QCOMPARE(Regras::textoReferente(QStringLiteral("ao Pagamento de "), QStringLiteral(" aluguel"), QString()),
        QStringLiteral("Correspondente ao Pagamento de aluguel "));
    // The day is written with two digits and the month as its Portuguese name.
    QCOMPARE(Regras::linhaLocalEData(QStringLiteral("Campinas/SP"), QDate(2024, 3, 5)),
        QStringLiteral("Campinas/SP, 05 de março de 2024"));
    agenda::Emitente e;
    e.endereco = QStringLiteral("RUA A, 1");
    e.bairro = QStringLiteral("CENTRO");
    e.cidade = QStringLiteral("Campinas");
    e.uf = QStringLiteral("SP");
    // The neighbourhood and the city are separated by two spaces, and the city and UF by a hyphen.
    QCOMPARE(Regras::linhaEnderecoEmitente(e), QStringLiteral("RUA A, 1 - CENTRO  Campinas-SP"));
    // The window's motive combo is expected to hold these same nine entries, and entry 5 is pinned
    // here word for word.
    QCOMPARE(Regras::motivos().size(), 9);
    QCOMPARE(Regras::motivos().at(5), QStringLiteral("ao Pgto. da Taxa mensal de assinatura de "));
}

// The title works as the key. A second save under the same title is refused unless confirmed, and
// a confirmed save replaces that row, so the table still holds two rows afterwards.
void TstRecibo::gravarSubstituir()
{
    auto& con = *m_fx->connection;
    Recibo a;
    a.titulo = QStringLiteral("ALUGUEL MARÇO");
    a.valor = Money::fromCents(150000);
    a.data = QDate(2026, 3, 10);
    a.recebiCompl = QStringLiteral("JOSE");
    // b differs from a only in its title, so it is a separate receipt with the same amount.
    Recibo b = a;
    b.titulo = QStringLiteral("OUTRO");
    QCOMPARE(ReciboDb::gravar(con, a, false), ReciboDb::Gravacao::Incluido);
    QCOMPARE(ReciboDb::gravar(con, b, false), ReciboDb::Gravacao::Incluido);
    Recibo novo = a;
    novo.valor = Money::fromCents(160000);
    novo.modelo = 1;
    novo.cnpjCpf = QStringLiteral("52998224725");
    // Not confirmed: nothing changes.
    QCOMPARE(ReciboDb::gravar(con, novo, false), ReciboDb::Gravacao::TituloExiste);
    // The refused save left the stored amount at 1.500,00.
    QCOMPARE(ReciboDb::porTitulo(con, a.titulo)->valor, Money::fromCents(150000));
    QCOMPARE(ReciboDb::gravar(con, novo, true), ReciboDb::Gravacao::Substituido);
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM RECIBO")).toInt(), 2);
    const auto lido = ReciboDb::porTitulo(con, a.titulo);
    QCOMPARE(lido->valor, Money::fromCents(160000));
    // The model, the CPF and the amount come from the replacement. The date stays 10/03/2026
    // because novo copied it from a.
    QCOMPARE(lido->modelo, 1);
    QCOMPARE(lido->cnpjCpf, QStringLiteral("52998224725"));
    QCOMPARE(lido->data, QDate(2026, 3, 10));
    // The replacement touched only the row with a's title.
    const auto outro = ReciboDb::porTitulo(con, b.titulo);
    QCOMPARE(outro->valor, Money::fromCents(150000));
    QCOMPARE(outro->modelo, 0);
}

// Search matches the start of the title and ignores case: "alu" finds ALUGUEL and "aluguel sala",
// and "A" finds those two plus AGUA.
void TstRecibo::localizarPorPrefixo()
{
    auto& con = *m_fx->connection;
    for (const char* t : { "ALUGUEL", "aluguel sala", "AGUA", "50% DESCONTO", "_X" }) {
        Recibo r;
        r.titulo = QString::fromUtf8(t);
        r.valor = Money::fromCents(100);
        // The result is not checked, because all five titles differ and each is a plain insert.
        ReciboDb::gravar(con, r, false);
    }
    // With no prefix, every saved receipt is listed.
    QCOMPARE(ReciboDb::localizar(con).size(), 5);
    QCOMPARE(ReciboDb::localizar(con, QStringLiteral("alu")).size(), 2);
    QCOMPARE(ReciboDb::localizar(con, QStringLiteral("A")).size(), 3);
    // Pattern characters are plain text.
    QCOMPARE(ReciboDb::localizar(con, QStringLiteral("%")).size(), 0);
    // "_" matches only the title that starts with an underscore, and "50%" matches only the title
    // that starts with "50%".
    QCOMPARE(ReciboDb::localizar(con, QStringLiteral("_")).size(), 1);
    QCOMPARE(ReciboDb::localizar(con, QStringLiteral("50%")).size(), 1);
}

// modelo 0 is the first layout and 1 the second. formularios is the number of receipt forms
// expected on the page, and comLogo decides whether the issuer has a logo file.
void TstRecibo::modelos_data()
{
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("vias");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("formularios");
    QTest::addColumn<bool>("comLogo");
    QTest::newRow("modelo 1, uma via") << 0 << 1 << "QRP_RECIBO" << 1 << false;
    QTest::newRow("modelo 1, duas vias") << 0 << 2 << "QRP_RECIBO" << 2 << false;
    QTest::newRow("modelo 2") << 1 << 1 << "QRP_RECIBO_MOD2" << 1 << false;
    QTest::newRow("modelo 1 com logo") << 0 << 1 << "QRP_RECIBO" << 1 << true;
}

void TstRecibo::modelos()
{
    QFETCH(int, modelo);
    QFETCH(int, vias);
    QFETCH(QString, nome);
    QFETCH(int, formularios);
    QFETCH(bool, comLogo);
    agenda::DadosRecibo d;
    d.valor = Money::fromCents(123456);
    d.recebi = QStringLiteral("Recebi de");
    d.pagador = QStringLiteral("JOSE DA SILVA");
    d.data = QDate(2026, 3, 10);
    d.modelo = modelo;
    d.vias = vias;
    agenda::Emitente e;
    e.razaoSocial = QStringLiteral("BOA COMERCIO LTDA");
    if (comLogo) {
        // The logo is written into the fixture's directory. QVERIFY stops the row if the save
        // fails, so the report never looks for a file that is not there.
        e.logo = m_fx->dir.filePath(QStringLiteral("logo.png"));
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(e.logo));
    }
    d.emitente = e;
    agenda::RelatorioRecibo rel;
    report::Report& r = rel.preparar(d);
    // The report name shows which layout preparar chose for the model.
    QCOMPARE(r.name(), nome);
    // prepare must run before the errors and the page count are read.
    r.prepare();
    QVERIFY2(r.errors().isEmpty(), qPrintable(r.errors().join(QLatin1Char('\n'))));
    // Even with two copies, everything fits on one page.
    QCOMPARE(r.pageCount(), 1);
    const auto* memo = r.find<report::Memo>(QStringLiteral("QRMemo_extenso"));
    QVERIFY(memo);
    // The amount-in-words memo has no "O valor de" lead-in and starts with a space.
    QCOMPARE(memo->text(), QStringLiteral(" um mil e duzentos e trinta e quatro reais e cinquenta e seis centavos"));
    // The value is formatted in Brazilian style: a dot between thousands and a comma before the
    // cents.
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_valor"))->caption(), QStringLiteral("R$ 1.234,56"));
    // The second copy's memo exists only when two forms are printed.
    QCOMPARE(r.find<report::Memo>(QStringLiteral("QRMemo_extenso_2")) != nullptr, formularios == 2);
    // The logo replaces the name.
    QCOMPARE(r.find<report::Image>(QStringLiteral("QRImage_logo")) != nullptr, comLogo);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_emitente")) != nullptr, !comLogo);
    if (!comLogo)
        QCOMPARE(
            r.find<report::Label>(QStringLiteral("QRLbl_emitente"))->caption(), QStringLiteral("BOA COMERCIO LTDA"));
    // Only the second model has its own memo for the payer's name.
    if (modelo == 1)
        QCOMPARE(r.find<report::Memo>(QStringLiteral("QRMemo_recebi_c"))->text(), QStringLiteral("JOSE DA SILVA"));
}

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TstRecibo)
#include "tst_recibo.moc"
