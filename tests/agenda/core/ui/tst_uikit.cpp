#include "agenda/core/ui/kit/UiKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace agenda;

class TstUiKit : public QObject
{
    Q_OBJECT
private slots:
    void navegacao_data();
    void navegacao();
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

QTEST_MAIN(TstUiKit)
#include "tst_uikit.moc"
