/*
 * Tests that the appointment panel rereads the database at each calendar click. Rows inserted,
 * changed or deleted through the fixture's second connection appear, move or vanish at the next
 * click. Each test installs the appointment module on a shell stub for user 1 and drives the panel
 * it finds behind the CompromissosApi service. inserir writes rows through DadosDeInserir and
 * returns their codes. The editor tests load an appointment by code, let the second connection
 * change or delete it, and then check what a save shows and stores.
 */
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/appointments/ui/TPanel_compromissos.h"
#include "agenda/core/data/Connection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <memory>

using agenda::CompromissosApi;

// The appointment list reads its rows at each click: what another copy of the
// program wrote on the same file shows up at the next click, without a
// database folder or a multi-user marker set.
class TstListaOutraCopia : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void diaMostraOQueOutraCopiaGravou();
    void mesMostraOQueOutraCopiaGravou();
    void compromissoDeOutroDiaAbreNoEditor();
    void editorEOutraCopia_data();
    void editorEOutraCopia();

private:
    // Inserts a LEMBRETE appointment for dono and returns the code of the new row.
    qint64 inserir(data::Connection& con, int dono, const QDate& dia, const QTime& hora, const QString& titulo);
    std::unique_ptr<testkit::AgendaFixture> m_f;
    std::unique_ptr<testkit::ShellStub> m_shell;
    // The panel behind the service: the test clicks its calendar.
    agenda::TPanel_compromissos* m_api = nullptr;
};

void TstListaOutraCopia::init()
{
    m_f = std::make_unique<testkit::AgendaFixture>();
    m_shell = std::make_unique<testkit::ShellStub>(*m_f->connection);
    m_shell->current.code = 1;
    m_shell->current.name = QStringLiteral("ANA");
    agenda::installAppointments(*m_shell);
    // The cast reaches panel methods the service interface lacks; null means the service is not
    // the panel, and the test stops.
    m_api = dynamic_cast<agenda::TPanel_compromissos*>(m_shell->services().find<CompromissosApi>());
    QVERIFY(m_api);
}

void TstListaOutraCopia::cleanup()
{
    m_api = nullptr;
    m_shell.reset();
    m_f.reset();
}

qint64 TstListaOutraCopia::inserir(
    data::Connection& con, int dono, const QDate& dia, const QTime& hora, const QString& titulo)
{
    appointments::NovoCompromisso c;
    c.titulo = titulo;
    c.data = dia;
    c.hora = hora;
    c.tipo = QStringLiteral("LEMBRETE");
    c.dono = dono;
    return appointments::DadosDeInserir(con, c, dono, QStringLiteral("ANA"));
}

void TstListaOutraCopia::diaMostraOQueOutraCopiaGravou()
{
    const QDate dia(2026, 3, 10);
    // Written through the panel's own connection; the later inserts use the second connection.
    const qint64 nosso = inserir(*m_f->connection, 1, dia, QTime(10, 0), QStringLiteral("Nosso"));
    m_api->setDataDoCalendario(dia);
    m_api->MonthCalendar1Click();
    QCOMPARE(m_api->codigosListados(), QList<qint64> { nosso });

    auto outra = m_f->secondConnection();
    const qint64 dela = inserir(*outra, 1, dia, QTime(9, 0), QStringLiteral("Da outra cópia"));
    // Two rows that must stay hidden: another user's on the same day, and this user's on the next
    // day.
    inserir(*outra, 2, dia, QTime(8, 0), QStringLiteral("De outro usuário"));
    inserir(*outra, 1, dia.addDays(1), QTime(8, 0), QStringLiteral("Do dia seguinte"));
    m_api->MonthCalendar1Click();
    // The list follows the hour: dela at 9:00 comes before nosso at 10:00.
    QCOMPARE(m_api->codigosListados(), (QList<qint64> { dela, nosso }));

    // A change and a deletion by the other copy, too.
    outra->execute(QStringLiteral("UPDATE COMPROMISSO SET HORAMAR=:H WHERE CODIGO_N=:C"),
        { { QStringLiteral("H"), QTime(11, 0) }, { QStringLiteral("C"), dela } });
    m_api->MonthCalendar1Click();
    // Moving dela to 11:00 flips the order, which shows the hour is reread too.
    QCOMPARE(m_api->codigosListados(), (QList<qint64> { nosso, dela }));
    outra->execute(QStringLiteral("DELETE FROM COMPROMISSO WHERE CODIGO_N=:C"), { { QStringLiteral("C"), nosso } });
    m_api->MonthCalendar1Click();
    // nosso was deleted by the other connection and drops out of the list.
    QCOMPARE(m_api->codigosListados(), QList<qint64> { dela });
}

void TstListaOutraCopia::mesMostraOQueOutraCopiaGravou()
{
    const QDate dia(2026, 3, 10);
    // Rows on 31 March, 1 April and 28 February test both edges of March; the day view of 10 March
    // lists none of them.
    const qint64 primeiro = inserir(*m_f->connection, 1, QDate(2026, 3, 31), QTime(8, 0), QStringLiteral("Fim"));
    inserir(*m_f->connection, 1, QDate(2026, 4, 1), QTime(8, 0), QStringLiteral("Abril"));
    inserir(*m_f->connection, 1, QDate(2026, 2, 28), QTime(8, 0), QStringLiteral("Fevereiro"));
    m_api->setDataDoCalendario(dia);
    m_api->MonthCalendar1Click();
    QCOMPARE(m_api->codigosListados(), QList<qint64> {});

    auto outra = m_f->secondConnection();
    // 1 March at 00:00, the earliest moment of the month, written by the other connection.
    const qint64 dela = inserir(*outra, 1, QDate(2026, 3, 1), QTime(0, 0), QStringLiteral("Início do mês"));
    // The month view is the second radio of the panel.
    QWidget* painel = m_shell->panels.value(QStringLiteral("img_compromissos"));
    QVERIFY(painel);
    auto* mensais = painel->findChild<QAbstractButton*>(QStringLiteral("RB_MENSAIS"));
    QVERIFY(mensais);
    // The month view lists March only: dela (1 March) before primeiro (31 March), with April and
    // February left out.
    mensais->click();
    QCOMPARE(m_api->codigosListados(), (QList<qint64> { dela, primeiro }));
    // MES is moved together with DATAMAR so the row keeps a consistent month key for April.
    outra->execute(QStringLiteral("UPDATE COMPROMISSO SET DATAMAR=:D, MES=:M WHERE CODIGO_N=:C"),
        { { QStringLiteral("D"), QDate(2026, 4, 2) },
            { QStringLiteral("M"), appointments::chaveMes(QDate(2026, 4, 2)) }, { QStringLiteral("C"), dela } });
    // The month radio stays chosen, so this click rereads March and only primeiro is left.
    m_api->MonthCalendar1Click();
    QCOMPARE(m_api->codigosListados(), QList<qint64> { primeiro });
}

void TstListaOutraCopia::compromissoDeOutroDiaAbreNoEditor()
{
    const QDate dia(2026, 3, 10);
    const qint64 hoje = inserir(*m_f->connection, 1, dia, QTime(10, 0), QStringLiteral("Hoje"));
    auto outra = m_f->secondConnection();
    const qint64 depois = inserir(*outra, 1, dia.addDays(20), QTime(9, 0), QStringLiteral("Daqui a 20 dias"));
    // Same day but user 2, so it must never open for user 1.
    const qint64 alheio = inserir(*outra, 2, dia, QTime(9, 0), QStringLiteral("Do Bruno"));
    m_api->setDataDoCalendario(dia);
    m_api->MonthCalendar1Click();
    QCOMPARE(m_api->codigosListados(), QList<qint64> { hoje });

    // An alert of another day shows that appointment, read from the file.
    QVERIFY(m_api->Chamar_dados_compromisso(depois));
    QVERIFY(m_api->editorAberto());
    QCOMPARE(m_api->codigoAtual(), std::optional<qint64>(depois));
    // Another user's appointment is not shown.
    QVERIFY(!m_api->Chamar_dados_compromisso(alheio));
    // The list of the calendar's day again at the next click.
    m_api->MonthCalendar1Click();
    // Opening an appointment of another day leaves the calendar's day unchanged for the next
    // listing.
    QCOMPARE(m_api->codigosListados(), QList<qint64> { hoje });
}

// The editor shows an appointment; another copy changes it before the save.
void TstListaOutraCopia::editorEOutraCopia_data()
{
    QTest::addColumn<QString>("outraCopia");
    QTest::addColumn<bool>("gravado");
    QTest::addColumn<QString>("aviso"); // part of the message shown
    QTest::addColumn<QString>("titulo"); // stored afterwards

    // A change to DETALHE alone does not block the save, so the typed title is stored.
    QTest::newRow("details changed there: both kept")
        << "UPDATE COMPROMISSO SET DETALHE='da outra' WHERE CODIGO_N=:C" << true << "Compromisso Alterado com Sucesso!"
        << "Novo titulo";
    // A change to the same field refuses the save, names the field by its label, and keeps the
    // other copy's title.
    QTest::newRow("title changed there: refused, named by its label")
        << "UPDATE COMPROMISSO SET TITULO='Da outra' WHERE CODIGO_N=:C" << false << "(Título)"
        << "Da outra";
    // After the deletion, the scalar over no row gives an empty string.
    QTest::newRow("deleted there") << "DELETE FROM COMPROMISSO WHERE CODIGO_N=:C" << false << "não existe mais"
                                   << QString();
}

void TstListaOutraCopia::editorEOutraCopia()
{
    QFETCH(QString, outraCopia);
    QFETCH(bool, gravado);
    QFETCH(QString, aviso);
    QFETCH(QString, titulo);
    const QDate dia(2026, 3, 11);
    const qint64 codigo = inserir(*m_f->connection, 1, dia, QTime(10, 0), QStringLiteral("Título lido"));
    m_api->setDataDoCalendario(dia);
    m_api->MonthCalendar1Click();
    QVERIFY(m_api->Chamar_dados_compromisso(codigo));
    QWidget* painel = m_shell->panels.value(QStringLiteral("img_compromissos"));
    auto* campoTitulo = painel->findChild<QLineEdit*>(QStringLiteral("T_TITULO"));
    auto* salvar = painel->findChild<QAbstractButton*>(QStringLiteral("BTN_SALVAR"));
    QVERIFY(campoTitulo && salvar);
    // Selecting everything first makes the typed text replace the loaded title.
    campoTitulo->selectAll();
    QTest::keyClicks(campoTitulo, QStringLiteral("Novo titulo"));
    // The typed change must leave save enabled before the other copy writes.
    QVERIFY(salvar->isEnabled());

    auto outra = m_f->secondConnection();
    // The other copy writes between the load and the save; :C binds the code of the loaded row.
    outra->execute(outraCopia, { { QStringLiteral("C"), codigo } });
    // Cleared so lastText is the message of the save.
    m_f->services.messages.clear();
    salvar->click();

    QVERIFY2(m_f->services.messages.lastText().contains(aviso), qPrintable(m_f->services.messages.lastText()));
    // A successful save closes the editor; a refused one keeps it open.
    QCOMPARE(m_api->editorAberto(), !gravado);
    if (!gravado)
        QCOMPARE(campoTitulo->text(), QStringLiteral("Novo titulo")); // what was typed stays
    // Reads through the second connection what is stored at the end.
    QCOMPARE(outra
                 ->scalar(QStringLiteral("SELECT TITULO FROM COMPROMISSO WHERE CODIGO_N=:C"),
                     { { QStringLiteral("C"), codigo } })
                 .toString(),
        titulo);
}

QTEST_MAIN(TstListaOutraCopia)
#include "tst_lista_outra_copia.moc"
