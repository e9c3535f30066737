// The contact list and the appointments meet only through the services the
// features offer each other on the desk.
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/contacts/ui/InstallContacts.h"
#include "agenda/contacts/ui/ListaContatos.h"
#include "agenda/contacts/ui/Panel_contatos.h"
#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QLineEdit>
#include <QTest>

class TstContatosCompromissos : public QObject
{
    Q_OBJECT
private slots:
    void marcarCompromissoComOContato();
    void semAgendaDeCompromissosAvisa();
};

void TstContatosCompromissos::marcarCompromissoComOContato()
{
    testkit::AgendaFixture f;
    testkit::ShellStub desk(*f.connection);
    // User 1 is the current user and owner of the contact inserted below.
    desk.current.code = 1;
    // Installed in either order: the contacts look the appointments up when asked.
    contacts::ListaContatos& lista = agenda::installContacts(desk);
    agenda::installAppointments(desk);
    desk.main->show();
    f.connection->execute(
        QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU, COMPART) VALUES ('JOANA SILVA', 1, 'N')"));
    // The row is inserted after installing, so the list is read again for user 1 to include it.
    lista.reabrir(1);
    auto* painel = desk.main->findChild<contacts::Panel_contatos*>();
    QVERIFY(painel);
    painel->abrir();
    // With the contact open, this asks the appointment feature to start an appointment; its editor
    // must open with the contact's name in the title.
    painel->marcarCompromissoClick();

    // The appointment feature is reached only through the desk's service registry.
    auto* compromissos = desk.services().find<agenda::CompromissosApi>();
    QVERIFY(compromissos);
    QVERIFY(compromissos->editorAberto());
    auto* titulo = desk.main->findChild<QLineEdit*>(QStringLiteral("T_TITULO"));
    QVERIFY(titulo);
    QCOMPARE(titulo->text(), QStringLiteral("Falar com JOANA SILVA"));
}

void TstContatosCompromissos::semAgendaDeCompromissosAvisa()
{
    testkit::AgendaFixture f;
    testkit::ShellStub desk(*f.connection);
    desk.current.code = 1;
    // Only contacts are installed, so the panel finds no appointment service.
    contacts::ListaContatos& lista = agenda::installContacts(desk);
    f.connection->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU, COMPART) VALUES ('JOANA', 1, 'N')"));
    lista.reabrir(1);
    auto* painel = desk.main->findChild<contacts::Panel_contatos*>();
    QVERIFY(painel);
    painel->abrir();
    // Earlier messages are cleared so lastText can only come from the click.
    f.services.messages.clear();
    painel->marcarCompromissoClick();
    QCOMPARE(f.services.messages.lastText(), agenda::featureNotAvailableText());
}

QTEST_MAIN(TstContatosCompromissos)
#include "tst_contatos_compromissos.moc"
