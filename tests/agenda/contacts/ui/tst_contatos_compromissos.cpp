// The contact list and the appointments meet only through the services the
// features offer each other on the desk.
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/contacts/ui/InstallContacts.h"
#include "agenda/contacts/ui/ListaContatos.h"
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
    desk.current.code = 1;
    // Installed in either order: the contacts look the appointments up when asked.
    agenda::installContacts(desk);
    agenda::installAppointments(desk);
    desk.main->show();

    auto* lista = desk.services().find<contacts::ListaContatos>();
    QVERIFY(lista);
    QVERIFY(lista->ganchos().marcarCompromisso);
    lista->ganchos().marcarCompromisso(7, QStringLiteral("JOANA SILVA"));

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
    agenda::installContacts(desk);
    desk.services().find<contacts::ListaContatos>()->ganchos().marcarCompromisso(7, QStringLiteral("JOANA"));
    QCOMPARE(f.services.messages.lastText(), agenda::featureNotAvailableText());
}

QTEST_MAIN(TstContatosCompromissos)
#include "tst_contatos_compromissos.moc"
