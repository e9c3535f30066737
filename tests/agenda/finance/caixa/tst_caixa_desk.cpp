/*
 * Checks what a click on each desk icon does, depending on the user's cash permission. Caixa and
 * recibo are installed on the desk. The modal runner is then swapped for one that records dialog
 * object names, and the icon is clicked. Either nothing opened and a permission message was shown,
 * or exactly the expected window opened. The receipts icon is expected to open its window even
 * without cash permission.
 */
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/caixa/ui/InstallCaixa.h"
#include "agenda/finance/recibo/ReciboApi.h"
#include "agenda/finance/recibo/ui/InstallRecibo.h"

#include "support/AgendaFixture.h"

#include <QDialog>
#include <QTest>

class TstCaixaDesk : public QObject
{
    Q_OBJECT
private slots:
    void icones_data();
    void icones();
};

void TstCaixaDesk::icones_data()
{
    QTest::addColumn<QString>("icone");
    QTest::addColumn<bool>("permCaixa");
    QTest::addColumn<QString>("janela");
    QTest::newRow("caixa sem permissão") << "img_caixa" << false << "";
    QTest::newRow("caixa") << "img_caixa" << true << "TForm_caixa";
    QTest::newRow("recibos sem permissão de caixa") << "img_recibo" << false << "TForm_recibo";
}

void TstCaixaDesk::icones()
{
    QFETCH(QString, icone);
    QFETCH(bool, permCaixa);
    QFETCH(QString, janela);
    testkit::AgendaFixture fx;
    agenda::CurrentUser usuario;
    usuario.code = 1;
    usuario.name = QStringLiteral("ANA");
    usuario.permCaixa = permCaixa;
    agenda::TForm1_plus desk(*fx.connection, usuario);
    agenda::TForm_login login(*fx.connection, usuario);
    agenda::installCaixa(desk);
    agenda::installRecibo(desk);
    QVERIFY(desk.services().find<agenda::ReciboApi>());
    // Setup messages are cleared, so the later lastText check can only see what the click
    // produced.
    fx.services.messages.clear();
    QStringList abertas;
    agenda::setModalRunner([&](QDialog& d) { abertas << d.objectName(); });
    desk.clickIcon(icone);
    // Reset before any check can return early, because the recorder holds the local list by
    // reference.
    agenda::setModalRunner({});
    if (janela.isEmpty()) {
        QVERIFY(abertas.isEmpty());
        QVERIFY(fx.services.messages.lastText().startsWith(QStringLiteral("Você não está com a permissão")));
    } else {
        QCOMPARE(abertas, QStringList { janela });
    }
}

QTEST_MAIN(TstCaixaDesk)
#include "tst_caixa_desk.moc"
