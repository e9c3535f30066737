/*
 * Tests the printing of the appointment report. Each test fills the COMPROMISSO table and replaces
 * the modal runner with a lambda, so dialogs are driven in place instead of being shown. It then
 * calls the print entry point or triggers one of the panel's menu actions. The lambda records what
 * the print dialog and the preview hold (subtitle, page count, label captions, the total), so the
 * checks run after the call returns. init builds a fresh fixture and shell stub for user 3 before
 * each test. cleanup clears the runner first, then tears down the objects.
 */
#include "support/AgendaFixture.h"

#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/ImprimirCompromissos.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/core/print/ui/TForm_impressao.h"
#include "agenda/core/print/ui/TForm_impressao_pers.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/BrFormat.h"
#include "report/Report.h"
#include "report/widgets/PreviewWidget.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "support/ShellStub.h"

#include <memory>

// The appointment prints: the query of the period, the print path and the
// panel's three entries as the program installs them.
class TstImpressaoCompromissos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void compromissosDoDia();
    void compromissosComErroNoBanco();
    void entradasDoPainel_data();
    void entradasDoPainel();

private:
    std::unique_ptr<testkit::AgendaFixture> m_f;
    // Points into m_f, like m_con below; both are reset before m_f is destroyed in cleanup.
    platform::ScriptedServices* m_services = nullptr;
    data::Connection* m_con = nullptr;
    std::unique_ptr<testkit::ShellStub> m_shell;
};

void TstImpressaoCompromissos::init()
{
    m_f = std::make_unique<testkit::AgendaFixture>();
    m_services = &m_f->services;
    m_con = m_f->connection.get();
    m_shell = std::make_unique<testkit::ShellStub>(*m_con);
    // Code 3 matches the COD_USU of the rows the tests insert, so those rows belong to the current
    // user.
    m_shell->current.code = 3;
    m_shell->current.name = QStringLiteral("ZE");
}

void TstImpressaoCompromissos::cleanup()
{
    // The runners capture a finished test's locals by reference; clearing the runner keeps a later
    // dialog from calling into them.
    agenda::setModalRunner({});
    m_shell.reset();
    m_con = nullptr;
    m_services = nullptr;
    m_f.reset();
    // Any override cursor the print path set and did not restore fails the test here.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstImpressaoCompromissos::compromissosDoDia()
{
    // MES takes the key br::monthKey derives from the same date as DATAMAR, so both date columns
    // of the row agree.
    m_con->execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, COD_USU, MES) "
                                  "VALUES ('Dentista', :D, :H, 3, :M)"),
        { { QStringLiteral("D"), QDate(2026, 3, 5) }, { QStringLiteral("H"), QTime(14, 0) },
            { QStringLiteral("M"), br::monthKey(QDate(2026, 3, 5)) } });
    QString subtitulo;
    int paginas = 0;
    // One runner serves both modals. Pressing start on the print dialog is what leads to the
    // preview, which reports its page count.
    agenda::setModalRunner([&](QDialog& d) {
        if (auto* dialogo = qobject_cast<agenda::TForm_impressao*>(&d)) {
            subtitulo = dialogo->subtitulo();
            dialogo->btnIniciarClick();
        } else if (auto* previa = qobject_cast<agenda::TForm_impressao_pers*>(&d)) {
            paginas = previa->QRPreview1()->pageCount();
        }
    });
    agenda::imprimirCompromissos(*m_shell, appointments::PeriodoRelatorio::Dia, QDate(2026, 3, 5));
    // The wait message is the last one shown, so no error followed it.
    QCOMPARE(m_services->messages.lastText(),
        QStringLiteral("Favor, aguarde o processo de montagem do relatório...isso pode demorar alguns minutos!"));
    QCOMPARE(subtitulo, QStringLiteral("Relatório de Compromissos"));
    QCOMPARE(paginas, 1);

    // A day without appointments: the dialog runs, no preview shows.
    paginas = -1;
    agenda::imprimirCompromissos(*m_shell, appointments::PeriodoRelatorio::Dia, QDate(2026, 3, 6));
    QCOMPARE(paginas, -1);
}

void TstImpressaoCompromissos::compromissosComErroNoBanco()
{
    // Without the table the period query fails: no dialog must open, and an error message is
    // expected instead.
    m_con->execute(QStringLiteral("DROP TABLE COMPROMISSO"));
    bool dialogo = false;
    agenda::setModalRunner([&](QDialog&) { dialogo = true; });
    agenda::imprimirCompromissos(*m_shell, appointments::PeriodoRelatorio::Semana, QDate(2026, 3, 11));
    QVERIFY(!dialogo);
    QCOMPARE(m_services->messages.messages.back().icon, platform::MsgIcon::Error);
}

void TstImpressaoCompromissos::entradasDoPainel_data()
{
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("linhas");
    // entrada is the position of the action in the print menu, and linhas is the report total. For
    // the three rows of user 3, 11 March counts 1, and the week of Monday 9 to Wednesday 11 counts
    // 2. The month counts 3 because it also includes 2 March.
    QTest::newRow("dia") << 0 << "quarta-feira 11 março/2026" << 1;
    QTest::newRow("semana") << 1 << "março/2026" << 2;
    QTest::newRow("mes") << 2 << "MAR/2026" << 3;
}

void TstImpressaoCompromissos::entradasDoPainel()
{
    QFETCH(int, entrada);
    QFETCH(QString, periodo);
    QFETCH(int, linhas);
    // The desk with the appointment panel and the print path, as the program installs them.
    data::Connection& con = *m_con;
    // The dates are spread so that day, week and month give different counts. The user 1 row
    // shares 11 March and must never be counted.
    const struct
    {
        QDate data;
        int usuario;
    } linhasDoBanco[] = {
        { QDate(2026, 3, 11), 3 },
        { QDate(2026, 3, 9), 3 },
        { QDate(2026, 3, 2), 3 },
        { QDate(2026, 3, 11), 1 },
    };
    for (const auto& l : linhasDoBanco)
        con.execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DATAMAR, HORAMAR, COD_USU, MES) "
                                   "VALUES ('x', :D, :H, :U, :M)"),
            { { QStringLiteral("D"), l.data }, { QStringLiteral("H"), QTime(10, 0) },
                { QStringLiteral("U"), l.usuario }, { QStringLiteral("M"), br::monthKey(l.data) } });
    agenda::CurrentUser usuario;
    usuario.code = 3;
    // CARLA differs from the shell's ZE, so the printed user proves the report takes the desk's
    // user.
    usuario.name = QStringLiteral("CARLA");
    agenda::TForm1_plus desk(con, usuario);
    agenda::TForm_login login(con, usuario);
    agenda::installAppointments(desk);
    // Selects 11 March, the date the menu entries print around.
    desk.services().find<agenda::CompromissosApi>()->mostrarDia(QDate(2026, 3, 11));
    // Cleared so the final anyContains only sees the messages of the print.
    m_services->messages.clear();

    QString rotulo;
    QString usuarioImpresso;
    int total = -1;
    agenda::setModalRunner([&](QDialog& d) {
        if (auto* dialogo = qobject_cast<agenda::TForm_impressao*>(&d)) {
            report::Report* r = dialogo->relatorio();
            // Captions are read before the start press; the total is read after it, once the
            // report has run over the rows.
            rotulo = r->find<report::Label>(QStringLiteral("QRLbl_comp_mes"))->caption();
            usuarioImpresso = r->find<report::Label>(QStringLiteral("QRLBL_USUARIO_COMP"))->caption();
            dialogo->btnIniciarClick();
            total = r->find<report::ExpressionItem>(QStringLiteral("QRExpr_total"))->value().toInt();
        }
    });
    auto* menu = desk.findChild<QMenu*>(QStringLiteral("PopupMenu_imprimir"));
    QVERIFY(menu);
    // The entry is chosen by position, so the menu order must be day, week, month.
    menu->actions().at(entrada)->trigger();
    QCOMPARE(rotulo, periodo);
    QCOMPARE(usuarioImpresso, QStringLiteral("CARLA"));
    QCOMPARE(total, linhas);
    QVERIFY(m_services->messages.anyContains(QStringLiteral("Favor, aguarde")));
}

QTEST_MAIN(TstImpressaoCompromissos)
#include "tst_impressao_compromissos.moc"
