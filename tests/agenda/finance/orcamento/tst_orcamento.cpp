// The quotation's arithmetic, its storage, and numbering under two copies of
// the program saving at the same time (this test starts copies of itself).
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/finance/orcamento/OrcamentoDb.h"
#include "agenda/finance/orcamento/RegrasOrcamento.h"
#include "agenda/finance/orcamento/reports/RelatorioOrcamento.h"

#include "report/EmfTestTools.h"
#include "report/PageSet.h"
#include "support/AgendaFixture.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <cstdio>

using agenda::LinhaOrcamento;
using agenda::Orcamento;
using platform::Money;
namespace R = agenda::RegrasOrcamento;
namespace Db = agenda::OrcamentoDb;

namespace {

// Parses money text with a comma decimal separator. The result is dereferenced without a check, so
// only well-formed literals may be passed.
Money m(const char* texto)
{
    return *Money::parse(QString::fromLatin1(texto));
}

// Builds a quotation line from a code, a quantity and a unit price, leaving the description empty.
// salvarEReler expects Db::ler to fill the description in from the item.
LinhaOrcamento linha(qint64 codigo, int qt, const char* valor)
{
    LinhaOrcamento l;
    l.codigo = codigo;
    l.quantidade = qt;
    l.valor = m(valor);
    return l;
}

// One copy: saves new quotations for a second, each with two lines of its own item.
int runCopy(const QString& folder, int copy)
{
    data::Connection::Options options;
    // A 10-second busy timeout lets one copy wait for the other's write instead of failing at
    // once. A save that is still refused prints REFUSED, which the parent does not count.
    options.busyTimeoutMs = 10000;
    data::Connection con(folder, options);
    // The loop ends only once the second has passed and at least five saves have been attempted.
    // Each copy therefore makes at least five attempts, which the parent's ditos >= 10 check
    // relies on.
    const QDeadlineTimer ate(1000);
    int i = 0;
    while (!ate.hasExpired() || i < 5) {
        ++i;
        Orcamento o;
        o.data = QDate(2026, 3, 10);
        o.para = QStringLiteral("COPIA %1").arg(copy);
        // Both lines use item code copy+1. Copy 0 uses item 1 and copy 1 uses item 2, so the
        // parent can detect a quotation whose lines mix items from both copies.
        o.linhas = { linha(copy + 1, 1, "1,00"), linha(copy + 1, 2, "2,00") };
        try {
            const qint64 n = Db::salvar(con, o);
            // Each line is flushed at once so it arrives complete in the pipe the parent reads
            // after the copy exits.
            std::printf("NUM %lld\n", static_cast<long long>(n));
            std::fflush(stdout);
        } catch (const data::DbError& e) {
            std::printf("REFUSED %s\n", e.text().toUtf8().constData());
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

class TstOrcamento : public QObject
{
    Q_OBJECT
private slots:
    void totais_data();
    void totais();
    void percentualDoValor_data();
    void percentualDoValor();
    void numerosInteiros_data();
    void numerosInteiros();
    void salvarEReler();
    void primeiroNumeroEProximo();
    void excluirLevaAsLinhas();
    void duasCopiasNumerando();
    void relatorioUmaPagina();
    void titulosDasColunasEmCadaPagina_data();
    void titulosDasColunasEmCadaPagina();
    void prazoImpresso();
};

void TstOrcamento::totais_data()
{
    QTest::addColumn<QString>("percentual");
    QTest::addColumn<QString>("desconto");
    QTest::addColumn<QString>("total");
    // Every row works on the same subtotal of 25,50. At 10% the discount is 2,55 and the total
    // 22,95. At 33,333% the raw discount is 8,4999, which rounds to 8,50. At 0,1% it is 0,0255,
    // which rounds up to 0,03.
    QTest::newRow("sem desconto") << "0"
                                  << "0,00"
                                  << "25,50";
    QTest::newRow("10%") << "10"
                         << "2,55"
                         << "22,95";
    QTest::newRow("vazio") << ""
                           << "0,00"
                           << "25,50";
    QTest::newRow("33,333%") << "33,333"
                             << "8,50"
                             << "17,00";
    QTest::newRow("meio centavo arredonda para cima") << "0,1"
                                                      << "0,03"
                                                      << "25,47";
}

void TstOrcamento::totais()
{
    QFETCH(QString, percentual);
    QFETCH(QString, desconto);
    QFETCH(QString, total);
    Orcamento o;
    o.linhas = { linha(1, 2, "10,00"), linha(2, 1, "5,50") };
    QCOMPARE(o.subTotal(), m("25,50"));
    // The percentage text must parse even when empty: the "vazio" row expects it to give no
    // discount at all.
    const auto p = R::percentualMilesimos(percentual);
    QVERIFY(p);
    o.desconto = R::descontoDoPercentual(o.subTotal(), *p);
    QCOMPARE(o.desconto.format(), desconto);
    QCOMPARE(o.total().format(), total);
}

void TstOrcamento::percentualDoValor_data()
{
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("percentual");
    // The percentage is printed with at most three decimals and no trailing zeros. 10 of 30 gives
    // 33,333, 20 of 30 gives 66,667 and 1 of 8 gives 12,5. A zero subtotal gives 0 rather than
    // failing on the division.
    QTest::newRow("5,10 de 25,50") << "25,50"
                                   << "5,10"
                                   << "20";
    QTest::newRow("10,00 de 30,00") << "30,00"
                                    << "10,00"
                                    << "33,333";
    QTest::newRow("20,00 de 30,00") << "30,00"
                                    << "20,00"
                                    << "66,667";
    QTest::newRow("sub-total zero") << "0,00"
                                    << "5,00"
                                    << "0";
    QTest::newRow("valor zero") << "25,50"
                                << "0,00"
                                << "0";
    QTest::newRow("meio") << "8,00"
                          << "1,00"
                          << "12,5";
}

void TstOrcamento::percentualDoValor()
{
    QFETCH(QString, subtotal);
    QFETCH(QString, valor);
    QFETCH(QString, percentual);
    QCOMPARE(R::formatarPercentual(R::percentualDoDesconto(*Money::parse(subtotal), *Money::parse(valor))), percentual);
}

void TstOrcamento::numerosInteiros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("codigo");
    QTest::addColumn<bool>("quantidade");
    // Zero is a valid code but not a valid quantity. Fractions with either separator, empty text
    // and letters are refused by both.
    QTest::newRow("12") << "12" << true << true;
    QTest::newRow("1,5") << "1,5" << false << false;
    QTest::newRow("1.5") << "1.5" << false << false;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("vazio") << "" << false << false;
    QTest::newRow("letras") << "abc" << false << false;
}

void TstOrcamento::numerosInteiros()
{
    QFETCH(QString, texto);
    QFETCH(bool, codigo);
    QFETCH(bool, quantidade);
    QCOMPARE(R::numeroInteiro(texto).has_value(), codigo);
    QCOMPARE(R::quantidade(texto).has_value(), quantidade);
}

void TstOrcamento::salvarEReler()
{
    testkit::AgendaFixture fx;
    // An item with code 0 is stored as a new item, and the code it receives is returned for use in
    // the lines.
    const qint64 parafuso = Db::gravarItem(*fx.connection, { 0, QStringLiteral("PARAFUSO"), m("10,00") });
    const qint64 porca = Db::gravarItem(*fx.connection, { 0, QStringLiteral("PORCA"), m("5,50") });
    Orcamento o;
    o.data = QDate(2026, 3, 10);
    o.para = QStringLiteral("JOSE");
    o.prazo = QStringLiteral("5 dias úteis");
    o.validade = QDate(2026, 4, 10);
    o.obs = QStringLiteral("entrega no local");
    o.percentual = QStringLiteral("10");
    o.desconto = m("2,55");
    o.linhas = { linha(parafuso, 2, "10,00"), linha(porca, 1, "5,50") };
    // The first quotation in an empty database receives number 1.
    const qint64 n = Db::salvar(*fx.connection, o);
    QCOMPARE(n, 1);
    auto lido = Db::ler(*fx.connection, n);
    QVERIFY(lido);
    QCOMPARE(lido->linhas.size(), 2);
    QCOMPARE(lido->linhas.at(0).descricao, QStringLiteral("PARAFUSO"));
    QCOMPARE(lido->subTotal(), m("25,50"));
    QCOMPARE(lido->total(), m("22,95"));
    QCOMPARE(lido->percentual, QStringLiteral("10"));
    QCOMPARE(lido->validade, QDate(2026, 4, 10));
    data::DataSet ds(*fx.connection);
    // The stored columns are read directly, to show that the discounted total and the discount are
    // written to the table and not only computed on reading.
    ds.setSql(QStringLiteral("SELECT TOTALGERAL_ORC, VLR_DESC_ORC FROM ORCAMENTO"));
    ds.open();
    QCOMPARE(ds.asMoney(QStringLiteral("TOTALGERAL_ORC")), m("22,95"));
    QCOMPARE(ds.asMoney(QStringLiteral("VLR_DESC_ORC")), m("2,55"));
    ds.close();
    // Rewriting with one line fewer leaves exactly that line.
    lido->linhas.removeAt(0);
    // Saving an already numbered quotation again keeps its number.
    QCOMPARE(Db::salvar(*fx.connection, *lido), n);
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM ORCA_DET")).toInt(), 1);
    // Renaming the item renames it in the quotation.
    Db::gravarItem(*fx.connection, { porca, QStringLiteral("PORCA SEXTAVADA"), m("5,50") });
    QCOMPARE(Db::ler(*fx.connection, n)->linhas.at(0).descricao, QStringLiteral("PORCA SEXTAVADA"));
}

void TstOrcamento::primeiroNumeroEProximo()
{
    testkit::AgendaFixture fx;
    Orcamento o;
    o.linhas = { linha(1, 1, "1,00") };
    QCOMPARE(Db::salvar(*fx.connection, o), 1);
    // A row numbered 41 is inserted without salvar. The next save must then get 42, one above the
    // highest number present, and not 2.
    fx.connection->execute(QStringLiteral("INSERT INTO ORCAMENTO (NUM_ORC) VALUES (41)"));
    QCOMPARE(Db::salvar(*fx.connection, o), 42);
}

void TstOrcamento::excluirLevaAsLinhas()
{
    testkit::AgendaFixture fx;
    Orcamento o;
    o.linhas = { linha(1, 1, "1,00"), linha(1, 3, "2,00") };
    const qint64 a = Db::salvar(*fx.connection, o);
    const qint64 b = Db::salvar(*fx.connection, o);
    // Deleting quotation a must take its two lines with it and leave b's two lines untouched.
    Db::excluir(*fx.connection, a);
    QVERIFY(!Db::ler(*fx.connection, a));
    QCOMPARE(fx.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM ORCA_DET")).toInt(), 2);
    QCOMPARE(Db::ler(*fx.connection, b)->linhas.size(), 2);
}

void TstOrcamento::duasCopiasNumerando()
{
    testkit::AgendaFixture fx;
    // The test's own connection is dropped before the copies start, so only the two child
    // processes use the database while they run.
    fx.connection.reset();
    QList<QProcess*> copias;
    for (int c = 0; c < 2; ++c) {
        auto* p = new QProcess(this);
        // Starts this same program with --copy, the folder and the copy index. main sees those
        // arguments and runs runCopy instead of the tests.
        p->start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--copy"), fx.folder(), QString::number(c) });
        copias << p;
    }
    QSet<qint64> numeros;
    int ditos = 0;
    for (QProcess* p : copias) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
        // Only NUM lines are counted. REFUSED lines are ignored.
        for (const QByteArray& l : p->readAllStandardOutput().split('\n'))
            if (l.startsWith("NUM ")) {
                ++ditos;
                numeros.insert(l.mid(4).toLongLong());
            }
    }
    // Each copy attempts at least five saves, so ten is reached only if no save was refused.
    QVERIFY(ditos >= 10);
    QCOMPARE(numeros.size(), ditos); // no number given twice
    // A fresh connection checks what was actually stored once both copies have ended.
    data::Connection con(fx.folder());
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(), ditos);
    // Every quotation kept its own two lines: none merged with another's.
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT NUMORC_IT FROM ORCA_DET GROUP BY NUMORC_IT "
                                       "HAVING COUNT(*)<>2 OR MIN(CODIGO_IT)<>MAX(CODIGO_IT)) AS X"))
                 .toInt(),
        0);
    QCOMPARE(con.scalar(QStringLiteral("SELECT COUNT(*) FROM ORCA_DET")).toInt(), 2 * ditos);
    // The schema refuses a repeated number outright.
    QVERIFY_THROWS_EXCEPTION(data::DbError, con.execute(QStringLiteral("INSERT INTO ORCAMENTO (NUM_ORC) VALUES (1)")));
}

void TstOrcamento::relatorioUmaPagina()
{
    Orcamento o;
    o.numero = 7;
    o.data = QDate(2026, 3, 10);
    o.para = QStringLiteral("JOSE");
    for (int i = 0; i < 3; ++i)
        o.linhas << linha(i + 1, i + 1, "10,00");
    agenda::Emitente e;
    e.nomeFantasia = QStringLiteral("BOA LOJA");
    e.razaoSocial = QStringLiteral("BOA COMERCIO LTDA");
    agenda::RelatorioOrcamento rel;
    report::Report& r = rel.preparar(o, e, QStringLiteral("ANA"));
    QVERIFY(r.prepare());
    QCOMPARE(r.pageCount(), 1);
    QCOMPARE(rel.linhas().rowCount(), 3);
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_razao"))->caption(), QStringLiteral("(BOA COMERCIO LTDA)"));
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_total"))->caption(), QStringLiteral("R$ 60,00"));
    // No validity date was set, so that label shows "Não Definido".
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_validade"))->caption(), QStringLiteral("Não Definido"));
    QCOMPARE(r.find<report::Label>(QStringLiteral("QRLbl_usuario"))->caption(), QStringLiteral("ANA"));
}

void TstOrcamento::titulosDasColunasEmCadaPagina_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("paginas");
    // 3 lines fit on one page, 60 need two pages and 100 need three.
    QTest::newRow("uma página") << 3 << 1;
    QTest::newRow("duas páginas") << 60 << 2;
    QTest::newRow("três páginas") << 100 << 3;
}

void TstOrcamento::titulosDasColunasEmCadaPagina()
{
    QFETCH(int, linhas);
    QFETCH(int, paginas);
    Orcamento o;
    o.numero = 8;
    o.data = QDate(2026, 3, 10);
    o.para = QStringLiteral("JOSE");
    for (int i = 0; i < linhas; ++i)
        o.linhas << linha(i + 1, 1, "10,00");
    agenda::RelatorioOrcamento rel;
    report::Report& r = rel.preparar(o, std::nullopt, QStringLiteral("ANA"));
    const auto impresso = r.prepare();
    QVERIFY(impresso);
    QCOMPARE(impresso->pageCount(), paginas);
    for (int p = 1; p <= paginas; ++p) {
        // The text of each printed page is extracted, so every column title can be looked for on
        // every page, not only on the first.
        const QStringList textos = emftest::textList(impresso->page(p));
        for (const char* titulo : { "CÓDIGO", "PRODUTO", "QUAT", "VALOR", "TOTAL" })
            QVERIFY2(textos.contains(QString::fromUtf8(titulo)),
                qPrintable(QStringLiteral("página %1: %2").arg(p).arg(QString::fromUtf8(titulo))));
        // The quotation's own title only once, on its first page.
        QCOMPARE(textos.contains(QStringLiteral("O R Ç A M E N T O")), p == 1);
    }
}

void TstOrcamento::prazoImpresso()
{
    // "7 dias úteis" is printed as given, while "uma semana" and an empty text both print as "Não
    // Definido".
    QCOMPARE(R::prazoImpresso(QStringLiteral("7 dias úteis")), QStringLiteral("7 dias úteis"));
    QCOMPARE(R::prazoImpresso(QStringLiteral("uma semana")), QStringLiteral("Não Definido"));
    QCOMPARE(R::prazoImpresso(QString()), QStringLiteral("Não Definido"));
}

int main(int argc, char** argv)
{
    // Child mode runs when there are exactly three arguments after the program name, the first
    // being --copy. It needs only a QCoreApplication and returns runCopy's result as the exit
    // code.
    if (argc == 4 && qstrcmp(argv[1], "--copy") == 0) {
        QCoreApplication app(argc, argv);
        return runCopy(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    // The tests themselves run under QGuiApplication, which laying out and rendering report pages
    // with fonts needs.
    QGuiApplication app(argc, argv);
    TstOrcamento t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_orcamento.moc"
