#include "agenda/core/ui/kit/UiKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

using namespace agenda;

class TstUiKit : public QObject
{
    Q_OBJECT
private slots:
    void navegacao_data();
    void navegacao();
    void colunasMostramOConteudo_data();
    void colunasMostramOConteudo();
};

void TstUiKit::navegacao_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<int>("pedida");
    // Standing on the second of five records.
    QTest::newRow("primeiro") << "BTN_PRIMEIRO" << 0;
    QTest::newRow("anterior") << "BTN_ANTERIOR" << 0;
    QTest::newRow("proximo") << "BTN_PROXIMO" << 2;
    QTest::newRow("ultimo") << "BTN_ULTIMO" << 4;
}

void TstUiKit::navegacao()
{
    QFETCH(QString, botao);
    QFETCH(int, pedida);
    QWidget janela;
    auto* barra = new QHBoxLayout(&janela);
    int atual = 1;
    QList<int> pedidas;
    const QList<QPushButton*> botoes = botoesNavegacao(
        barra, &janela, [&atual] { return atual; }, [] { return 5; }, [&pedidas](int i) { pedidas << i; });
    QCOMPARE(botoes.size(), 4);
    QCOMPARE(barra->count(), 4);
    auto* b = janela.findChild<QPushButton*>(botao);
    QVERIFY(b);
    // Enter in an edit box of the window must not press a navigation button.
    QVERIFY(!b->autoDefault());
    b->click();
    QCOMPARE(pedidas, QList<int> { pedida });
}

void TstUiKit::colunasMostramOConteudo_data()
{
    QTest::addColumn<int>("largura"); // of the window
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("linha");
    QTest::addColumn<int>("elastica");
    const QStringList receber = { QStringLiteral("Pedido"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("PARC"),
        QStringLiteral("VALOR"), QStringLiteral("VENCTO"), QStringLiteral("DESCONTO"), QStringLiteral("Juros/Multa"),
        QStringLiteral("DATA PAGTO"), QStringLiteral("RECEBIDO"), QStringLiteral("MEIO PAGTO") };
    const QStringList parcela = { QStringLiteral("000123"), QStringLiteral("CONSERTO DO TELHADO E DA CALHA"),
        QStringLiteral("01/12"), QStringLiteral("1.250,00"), QStringLiteral("10/03/26"), QStringLiteral("0,00"),
        QStringLiteral("12,50"), QStringLiteral("10/03/26"), QStringLiteral("1.262,50"), QStringLiteral("Dinheiro") };
    QTest::newRow("nine fixed columns and a stretch one") << 980 << receber << parcela << 1;
    QTest::newRow("few columns: the elastic one fills")
        << 600 << QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("NOME") }
        << QStringList { QStringLiteral("0001"), QStringLiteral("ANA") } << 1;
    QStringList longa = parcela;
    longa[1] = QStringLiteral("PAGAMENTO DO FINANCIAMENTO DA MOTO HONDA ATE  1/12");
    QTest::newRow("more than the window: it scrolls") << 640 << receber << longa << 1;
}

void TstUiKit::colunasMostramOConteudo()
{
    QFETCH(int, largura);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, linha);
    QFETCH(int, elastica);
    QWidget janela;
    janela.resize(largura, 400);
    auto* grade = new QTableWidget(0, int(titulos.size()), &janela);
    grade->setHorizontalHeaderLabels(titulos);
    // As the windows used to ask: one column stretched among fixed ones.
    grade->horizontalHeader()->setSectionResizeMode(elastica, QHeaderView::Stretch);
    auto* layout = new QHBoxLayout(&janela);
    layout->addWidget(grade);
    ajustarColunas(grade, elastica);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Filled after the adjustment, as windows do on every query.
    grade->setRowCount(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < linha.size(); ++c)
            grade->setItem(r, c, new QTableWidgetItem(linha.at(c)));
    QApplication::processEvents();
    const QFontMetrics fm(grade->font());
    int total = 0;
    for (int c = 0; c < titulos.size(); ++c) {
        const int texto = qMax(fm.horizontalAdvance(linha.at(c)), fm.horizontalAdvance(titulos.at(c)));
        QVERIFY2(grade->columnWidth(c) > texto,
            qPrintable(QStringLiteral("%1: %2 px for %3 px").arg(titulos.at(c)).arg(grade->columnWidth(c)).arg(texto)));
        total += grade->columnWidth(c);
    }
    // The columns fill the grid; when they need more, the grid scrolls sideways.
    QVERIFY(total >= grade->viewport()->width());
    QCOMPARE(grade->horizontalScrollBar()->maximum() > 0, total > grade->viewport()->width());
    // A narrower window: still nothing squeezed.
    janela.resize(largura / 2, 400);
    QApplication::processEvents();
    for (int c = 0; c < titulos.size(); ++c)
        QVERIFY(grade->columnWidth(c) > fm.horizontalAdvance(linha.at(c)));
}

QTEST_MAIN(TstUiKit)
#include "tst_uikit.moc"
