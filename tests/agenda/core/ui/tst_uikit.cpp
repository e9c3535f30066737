#include "agenda/core/ui/kit/Empilhamento.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/core/ui/kit/UiKit.h"
#include "platform/Services.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace agenda;

class TstUiKit : public QObject
{
    Q_OBJECT
private slots:
    void navegacao_data();
    void navegacao();
    void empilhamento_data();
    void empilhamento();
    void caixaSobreAJanelaModal();
};

namespace {

// Counts the times Qt told a window that a modal window blocks it.
struct Bloqueios : QObject
{
    int vezes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            ++vezes;
        return false;
    }
};

} // namespace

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

// A modal window opened through runModal: over whom, on top or not, and what it blocks.
void TstUiKit::empilhamento_data()
{
    QTest::addColumn<bool>("notaNaTela"); // a stay-on-top window without parent, as a pinned note
    QTest::newRow("a note on the screen: the window stays on top too") << true;
    QTest::newRow("nothing on top: an ordinary window") << false;
}

void TstUiKit::empilhamento()
{
    QFETCH(bool, notaNaTela);
    setModalRunner(nullptr);
    QWidget desk;
    desk.resize(400, 300);
    desk.show();
    QWidget nota(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    nota.resize(120, 100);
    Bloqueios daNota;
    Bloqueios doDesk;
    nota.installEventFilter(&daNota);
    desk.installEventFilter(&doDesk);
    if (notaNaTela)
        nota.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    QCOMPARE(haJanelaNoTopo(), notaNaTela);

    QDialog janela(&desk);
    janela.resize(200, 100);
    bool noTopo = false;
    Qt::WindowModality modalidade = Qt::NonModal;
    QWidget* dona = nullptr;
    QTimer::singleShot(50, &janela, [&] {
        noTopo = janela.windowFlags() & Qt::WindowStaysOnTopHint;
        modalidade = janela.windowModality();
        dona = janelaDona();
        janela.accept();
    });
    QCOMPARE(runModal(janela), int(QDialog::Accepted));
    QCOMPARE(noTopo, notaNaTela);
    QCOMPARE(modalidade, Qt::WindowModal);
    QCOMPARE(dona, &janela); // a box shown meanwhile belongs over the modal window
    // The desk under it is blocked; the note beside it keeps its buttons.
    QVERIFY(doDesk.vezes > 0);
    QCOMPARE(daNota.vezes, 0);
}

// A message box shown while a modal window is open comes over that window,
// above a stay-on-top window of the agenda.
void TstUiKit::caixaSobreAJanelaModal()
{
    QWidget nota(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    nota.show();
    QDialog janela;
    janela.setModal(true);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    QCOMPARE(janelaDona(), &janela);
    QMessageBox caixa(QMessageBox::Information, QStringLiteral("T"), QStringLiteral("Atividade excluída com Sucesso!"),
        QMessageBox::Ok, janelaDona());
    prepararSobreposicao(caixa);
    QCOMPARE(caixa.parentWidget(), &janela);
    QVERIFY(caixa.windowFlags() & Qt::WindowStaysOnTopHint);
    janela.hide();
    nota.hide();
    // With nothing of the agenda on top, a box is an ordinary window.
    QMessageBox outra(QMessageBox::Information, QStringLiteral("T"), QStringLiteral("x"));
    prepararSobreposicao(outra);
    QVERIFY(!(outra.windowFlags() & Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(TstUiKit)
#include "tst_uikit.moc"
