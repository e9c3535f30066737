/*
 * Builds the monthly finance report from a request, its query and a one-row data source, lays it
 * out, and reads the text runs drawn on the single page. The test takes the left edge of the
 * "DESCRIÇÃO" header text as the start of the description column. It then looks for a run that
 * equals the whole description and requires it to end no further right than that edge plus the
 * column width.
 */
#include "agenda/finance/ledger/reports/RelatorioFinanceiro.h"
#include "report/PageSet.h"
#include "report/Report.h"

#include "report/EmfTestTools.h"

#include <QGuiApplication>
#include <QTest>

using namespace finance;

// Qt Test class: the _data slot supplies one row per case, and the slot of the same name runs once
// for each row.
class TstRelatorioFinanceiro : public QObject
{
    Q_OBJECT
private slots:
    void descricaoLongaSaiInteira_data();
    void descricaoLongaSaiInteira();
};

void TstRelatorioFinanceiro::descricaoLongaSaiInteira_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::newRow("curta") << QStringLiteral("ALUGUEL  3/12");
    QTest::newRow("50 letras") << QStringLiteral("PAGAMENTO DO FINANCIAMENTO DA MOTO HONDA ATE  1/12");
    // Wide letters press hardest on the width check: 44 'W' plus " 12/12" is 50 characters, the
    // column's full size.
    QTest::newRow("50 letras largas") << QString(44, u'W') + QStringLiteral(" 12/12");
}

// A description of the column's whole size (50 characters) ends with its
// instalment: it prints whole inside the description column, so "1/12" never
// reads "1/1".
void TstRelatorioFinanceiro::descricaoLongaSaiInteira()
{
    QFETCH(QString, descricao);
    PedidoRelatorio pedido;
    pedido.mes = QStringLiteral("MARÇO");
    pedido.ano = QStringLiteral("2026");
    // The query is derived from the request, so month and year are set on it first.
    const ConsultaRelatorio consulta = consultaRelatorio(pedido);
    DadosRelatorio dados;
    // The row below gives its values in exactly this column order; the amount and date go in as
    // typed values.
    dados.fonte = std::make_unique<report::TableDataSource>(QStringLiteral("ADO_FINANCE"),
        QStringList { QStringLiteral("CATEGORIA"), QStringLiteral("ESPECIE"), QStringLiteral("DESCRICAO"),
            QStringLiteral("DESPESAS"), QStringLiteral("RECEITAS"), QStringLiteral("DATA"),
            QStringLiteral("OCORRIDO") });
    dados.fonte->addRow({ QStringLiteral("CASA"), QStringLiteral("CARNÊ"), descricao,
        QVariant::fromValue(platform::Money::fromUnits(350)), QVariant(), QDate(2026, 3, 10), QStringLiteral("N") });
    // The expense total matches the single 350-unit row and is set apart from it.
    dados.despesas = platform::Money::fromUnits(350);
    const auto relatorio = montarQR_Financeiro(pedido, consulta, dados, QString());
    // prepare lays out the pages; a null result fails the test, and one row must fit on one page.
    const auto paginas = relatorio->prepare();
    QVERIFY(paginas);
    QCOMPARE(paginas->pageCount(), 1);
    const auto textos = emftest::texts(paginas->page(1));
    int esquerda = -1;
    const emftest::TextRun* linha = nullptr;
    // Only an exact text match counts, so a description broken or cut into several runs leaves
    // linha null.
    for (const emftest::TextRun& t : textos) {
        if (t.text == QStringLiteral("DESCRIÇÃO"))
            esquerda = t.bounds.left();
        if (t.text == descricao)
            linha = &t;
    }
    QVERIFY(esquerda > 0);
    QVERIFY2(linha, "the description is not printed whole");
    // The description column is 92 mm wide (100 units to the millimetre).
    QVERIFY2(linha->bounds.right() <= esquerda + 9200,
        qPrintable(QStringLiteral("ends at %1, column ends at %2").arg(linha->bounds.right()).arg(esquerda + 9200)));
}

QTEST_MAIN(TstRelatorioFinanceiro)
#include "tst_relatorio_financeiro.moc"
