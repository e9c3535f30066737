/*
 * Checks the receivables module as reached from the desktop: the icon opens the receivables window
 * only when the user holds permRec, and opening a contact's accounts through the ReceberApi
 * service leads on to the receipt window. Each test builds a fixture, a desktop and a login form
 * over one connection, then installs the modules it needs. A lambda replaces the modal runner and
 * records each dialog's object name in place of running it. The runner is reset before the checks.
 */
#include "agenda/contacts/ui/InstallContacts.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/receber/ReceberApi.h"
#include "agenda/finance/receber/ReceberDb.h"
#include "agenda/finance/receber/ui/InstallReceber.h"
#include "agenda/finance/receber/ui/TForm_receber.h"
#include "agenda/finance/recibo/ui/InstallRecibo.h"

#include "support/AgendaFixture.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

class TstReceberDesk : public QObject
{
    Q_OBJECT
private slots:
    void icone_data();
    void icone();
    void f10EReciboReal();
};

// Two rows feed icone: one user without the receivables permission and one with it.
void TstReceberDesk::icone_data()
{
    QTest::addColumn<bool>("permRec");
    QTest::newRow("sem permissão") << false;
    QTest::newRow("com permissão") << true;
}

void TstReceberDesk::icone()
{
    QFETCH(bool, permRec);
    testkit::AgendaFixture fx;
    agenda::CurrentUser usuario;
    usuario.code = 1;
    usuario.name = QStringLiteral("ANA");
    usuario.permRec = permRec;
    agenda::TForm1_plus desk(*fx.connection, usuario);
    agenda::TForm_login login(*fx.connection, usuario);
    agenda::installContacts(desk);
    agenda::installReceber(desk);
    // Cleared so that the refusal message checked below can only come from the icon click.
    fx.services.messages.clear();
    QStringList abertas;
    agenda::setModalRunner([&](QDialog& d) { abertas << d.objectName(); });
    desk.clickIcon(QStringLiteral("img_receber"));
    // The lambda holds a reference to the local list, so it is removed before the function can
    // return.
    agenda::setModalRunner({});
    if (permRec) {
        QCOMPARE(abertas, QStringList { QStringLiteral("TForm_receber") });
    } else {
        QVERIFY(abertas.isEmpty());
        QVERIFY(fx.services.messages.lastText().startsWith(QStringLiteral("Você não está com a permissão")));
    }
}

void TstReceberDesk::f10EReciboReal()
{
    testkit::AgendaFixture fx;
    agenda::CurrentUser usuario;
    usuario.code = 1;
    usuario.name = QStringLiteral("ANA");
    usuario.permRec = true;
    agenda::TForm1_plus desk(*fx.connection, usuario);
    agenda::TForm_login login(*fx.connection, usuario);
    agenda::installContacts(desk);
    agenda::installReceber(desk);
    agenda::installRecibo(desk);
    // lastInsertId gives the new contact's code, which the sale and the service call below both
    // use.
    fx.connection->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU, COMPART) VALUES ('JOSE', 1, 'N')"));
    const int jose = int(fx.connection->lastInsertId());
    agenda::NovaVenda v;
    v.contato = jose;
    v.usuario = 1;
    v.descricao = QStringLiteral("TV");
    v.valor = platform::Money::fromCents(25000);
    v.parcelas = 2;
    v.primeiroVencimento = QDate(2026, 4, 1);
    // Writes the two instalments directly, so the window opened below has rows to show.
    agenda::ReceberDb::gravarParcelas(*fx.connection, v);

    QStringList abertas;
    // EmitirReciboClick opens the receipt window through this same runner, so TForm_recibo is
    // recorded after TForm_receber. Any dialog not named TForm_receber is only recorded, which
    // stops the nested call from running the checks again.
    agenda::setModalRunner([&](QDialog& d) {
        abertas << d.objectName();
        if (d.objectName() != QLatin1String("TForm_receber"))
            return;
        // The cast relies on the object name TForm_receber marking that window type.
        auto& janela = static_cast<agenda::TForm_receber&>(d);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("LBL_NOME"))->text(), QStringLiteral("JOSE"));
        QCOMPARE(janela.linhas().size(), 2);
        d.findChild<QTableWidget*>(QStringLiteral("DBGrid1"))->selectRow(1);
        janela.EmitirReciboClick();
    });
    // installReceber registered this service on the desk, and QVERIFY stops the test if it is
    // absent.
    auto* receber = desk.services().find<agenda::ReceberApi>();
    QVERIFY(receber);
    receber->abrirContasDoContato(jose, QStringLiteral("JOSE"));
    agenda::setModalRunner({});
    QCOMPARE(abertas, (QStringList { QStringLiteral("TForm_receber"), QStringLiteral("TForm_recibo") }));
}

QTEST_MAIN(TstReceberDesk)
#include "tst_receber_desk.moc"
