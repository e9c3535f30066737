/*
 * Drives the reminder engine MotorLembretes with no windows, against a real database connection
 * and a clock the test sets. Reacoes, EmailDeTeste and FinanceiroDeTeste replace the window
 * reactions, the e-mail feature and the finance feature, and they record every call made to them.
 * Each test inserts COMPROMISSO rows through inserir and builds the engine with iniciar at a
 * chosen instant. It then moves the clock with tickEm or ticks, and each tick runs the engine's
 * four steps in one fixed order. The assertions read back what the doubles recorded and what the
 * engine reports, so init resets this shared state before every test function and every data row.
 */
#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include "agenda/appointments/reminders/MotorLembretes.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/core/CurrentUser.h"
#include "agenda/finance/ledger/FinanceiroApi.h"

#include <QTest>

#include <memory>

using namespace lembretes;

namespace {

// Every scenario runs on this one day, so only the time of day decides what is due; tests that
// cross midnight use kDia.addDays.
const QDate kDia(2026, 3, 10);

// What the windows would have done, in order.
struct Reacoes : ReacoesLembrete
{
    QStringList alertas; // titles, in alert order
    // Holds one entry for each time persistence was shown, and each entry keeps the overdue list
    // the engine passed; tests count the entries to count the showings.
    QList<QList<CompromissoAtrasado>> persistencias;
    // Counts how often the failure panel was requested; avisoSubstituidoDuranteEnvio expects an
    // answer to a replaced send to leave this at 0.
    int falhasEmail = 0;
    int contas = 0;
    // This is what podeAlertarContas answers; contasAPagar sets it to false to check that the
    // engine neither queries nor alerts while it is false.
    bool podeContas = true;
    // Messages passed to falhaGrave; falhaDoBancoParaOsLembretes expects exactly one, even after
    // later ticks.
    QStringList falhasGraves;
    QStringList falhas;

    // Only the title is kept and the flag is ignored, so tests can compare plain title lists in
    // alert order.
    void alertar(const CompromissoDevido& c, bool) override { alertas << c.titulo; }
    void mostrarPersistencia(const QList<CompromissoAtrasado>& a) override { persistencias << a; }
    void falhaEnvioEmail() override { ++falhasEmail; }
    bool podeAlertarContas() override { return podeContas; }
    void alertarContas() override { ++contas; }
    void falhaGrave(const QString& m) override { falhasGraves << m; }
    void falha(const QString& m) override { falhas << m; }
};

// The e-mail feature for a test: records the notices and answers when told.
struct EmailDeTeste : agenda::EmailApi
{
    // One recorded send. concluido is kept so that a test can answer the send later, or answer an
    // older send after the engine has moved on to another notice.
    struct Envio
    {
        int codUsu;
        QString assunto;
        QString corpo;
        std::function<void(Resultado)> concluido;
    };
    // Every send in call order: front() is the first send and back() the latest.
    std::vector<Envio> envios;
    // Answered at once when set; otherwise the test answers later (a send still running).
    std::optional<Resultado> resposta = Resultado::Enviado;

    // The send is recorded before any answer is given, so envios already holds it when concluido
    // runs, even with an immediate answer.
    void enviarAviso(
        int codUsu, const QString& assunto, const QString& corpo, std::function<void(Resultado)> concluido) override
    {
        envios.push_back({ codUsu, assunto, corpo, concluido });
        if (resposta)
            concluido(*resposta);
    }
    void acrescentarAoTextoEAbrir(const QString&) override { }
    void limparDestinatarios() override { }
    void adicionarDestinatario(const QString&) override { }
    // Always reports an account, so only resposta decides how a send ends.
    bool temConta(int) override { return true; }
};

// Finance double: contasAPagar returns contas, and consultas counts the queries, which lets
// contasAPagar tell a skipped query apart from a query that found no bills.
struct FinanceiroDeTeste : agenda::FinanceiroApi
{
    int contas = 0;
    int consultas = 0;
    int contasAPagar(int, const QDate&) override
    {
        ++consultas;
        return contas;
    }
    void abrirLancamentosDeHoje(bool) override { }
};

} // namespace

// Each test function gets a fresh fixture from init; cleanup destroys the engine before the
// fixture that owns its connection.
class TstMotor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TARVO_SERVER_OR_SKIP(); }
    void init();
    void cleanup();
    void verificacaoDoMinuto_data();
    void verificacaoDoMinuto();
    void adiadoParaODiaSeguinte();
    void persistenciaNuncaListaPendencias();
    void persistenciaACadaIntervalo();
    void persistenciaNaoRepeteOAtraso();
    void avisoPorEmail_data();
    void avisoPorEmail();
    void avisoSubstituidoDuranteEnvio();
    void contasAPagar_data();
    void contasAPagar();
    void falhaDoBancoParaOsLembretes();

private:
    qint64 inserir(const QString& titulo, const QDate& data, const QTime& hora, const QString& cumprido = "N",
        int usuario = 1, bool email = false);
    // Sets the clock to inicio before building the engine, because the engine's start instant
    // decides whether the first minute counts as watched (see the start rows of
    // verificacaoDoMinuto).
    void iniciar(const QDateTime& inicio);
    // One tick of the desk's timer at this instant.
    void tickEm(const QDateTime& t);
    // n ticks, one second apart, from the clock's instant.
    void ticks(int n);

    // Owns the database, the services and the clock. m_services and m_con point into it and are
    // cleared before it is reset.
    std::unique_ptr<testkit::AgendaFixture> m_f;
    platform::ScriptedServices* m_services = nullptr;
    data::Connection* m_con = nullptr;
    agenda::CurrentUser m_usuario;
    Reacoes m_reacoes;
    EmailDeTeste m_email;
    FinanceiroDeTeste m_financeiro;
    // The e-mail lambda reads this on every call, so a test can switch the e-mail feature off or
    // back on after the engine is built.
    bool m_comEmail = true;
    // Created by iniciar. It holds references to *m_con, m_usuario and m_reacoes, so it must be
    // destroyed before any of them.
    std::unique_ptr<MotorLembretes> m_motor;
};

// The doubles are members, not re-created objects: they are assigned fresh values here, so each
// test starts with empty records and the default answers.
void TstMotor::init()
{
    m_f = std::make_unique<testkit::AgendaFixture>();
    m_services = &m_f->services;
    m_con = m_f->connection.get();
    m_usuario = {};
    m_usuario.code = 1;
    // Assigning a default object also puts podeContas back to true.
    m_reacoes = {};
    m_email.envios.clear();
    // avisoSubstituidoDuranteEnvio empties resposta so that sends wait, so an immediate successful
    // answer is restored for the next test.
    m_email.resposta = agenda::EmailApi::Resultado::Enviado;
    m_financeiro = {};
    m_comEmail = true;
}

// The engine goes first because it refers to the connection and to the user. The fixture, which
// owns the connection, goes last.
void TstMotor::cleanup()
{
    m_motor.reset();
    m_con = nullptr;
    m_services = nullptr;
    m_f.reset();
}

// Inserts one appointment of type 'REUNIÃO' whose detail is 'Detalhe de ' plus the title;
// avisoPorEmail relies on this for its expected subject and body. Returns the new row's code,
// which the tests use with adiar and in queries.
qint64 TstMotor::inserir(
    const QString& titulo, const QDate& data, const QTime& hora, const QString& cumprido, int usuario, bool email)
{
    m_con->execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DETALHE, TIPO, DATAMAR, HORAMAR, CUMPRIDO, "
                                  "COD_USU, ENVIO_EMAIL) VALUES (:T, :DET, 'REUNIÃO', :D, :H, :C, :U, :E)"),
        { { QStringLiteral("T"), titulo }, { QStringLiteral("DET"), QStringLiteral("Detalhe de ") + titulo },
            { QStringLiteral("D"), data }, { QStringLiteral("H"), hora }, { QStringLiteral("C"), cumprido },
            { QStringLiteral("U"), usuario }, { QStringLiteral("E"), email ? 1 : 0 } });
    return m_con->lastInsertId();
}

void TstMotor::iniciar(const QDateTime& inicio)
{
    m_services->clock.set(inicio);
    // The engine reaches e-mail and finance through these lambdas; a nullptr for e-mail stands for
    // a program without the e-mail feature.
    m_motor = std::make_unique<MotorLembretes>(
        *m_con, m_usuario, m_reacoes, [this]() -> agenda::EmailApi* { return m_comEmail ? &m_email : nullptr; },
        [this]() -> agenda::FinanceiroApi* { return &m_financeiro; });
}

// The four steps always run in this order. Every timing checked below, such as 60 ticks before an
// e-mail goes or persistence ending on the same tick as a catch-up, is measured against this
// order.
void TstMotor::tickEm(const QDateTime& t)
{
    m_services->clock.set(t);
    m_motor->passoAvisoEmail();
    m_motor->passoPersistencia();
    m_motor->passoContas();
    m_motor->passoMinuto();
}

// Each tick is one second after the clock's current instant, so ticks(600) advances ten minutes
// from wherever the last tick left the clock.
void TstMotor::ticks(int n)
{
    for (int i = 0; i < n; ++i)
        tickEm(m_services->clock.now().addSecs(1));
}

// Each case: the appointments (title@hh:mm[/cumprido][#user]), the start, and
// the instants of the ticks; the titles alerted, in order.
void TstMotor::verificacaoDoMinuto_data()
{
    QTest::addColumn<QStringList>("compromissos");
    QTest::addColumn<QTime>("inicio");
    QTest::addColumn<QList<QTime>>("instantes");
    QTest::addColumn<QStringList>("alertados");
    using L = QList<QTime>;
    // Ticks before 10:15:00, and ticks later in that minute up to 10:16:00, must add nothing: the
    // 10:15 minute alerts A exactly once.
    QTest::newRow("due at 10:15 alerts once at 10:15:00")
        << QStringList { "A@10:15" } << QTime(10, 14, 30)
        << L { QTime(10, 14, 59), QTime(10, 15, 0), QTime(10, 15, 1), QTime(10, 15, 59), QTime(10, 16, 0) }
        << QStringList { "A" };
    // A start after the due minute means that minute was never watched, so the check leaves the
    // row to persistence and alerts nothing.
    QTest::newRow("start at 10:16 leaves it to persistence")
        << QStringList { "A@10:15" } << QTime(10, 16) << L { QTime(10, 16), QTime(10, 16, 1), QTime(10, 17) }
        << QStringList {};
    // A start at 10:15:20 is already inside the due minute, so that minute is skipped in the same
    // way.
    QTest::newRow("start inside its minute leaves it to persistence")
        << QStringList { "A@10:15" } << QTime(10, 15, 20) << L { QTime(10, 15, 21), QTime(10, 16) } << QStringList {};
    // A start at exactly 10:15:00 counts that minute as watched, so A alerts.
    QTest::newRow("start on its first second alerts")
        << QStringList { "A@10:15" } << QTime(10, 15) << L { QTime(10, 15), QTime(10, 15, 1) } << QStringList { "A" };
    // The 10:15:00 tick is missed and 10:15:03 is the first tick in that minute; A still alerts
    // once.
    QTest::newRow("late tick still alerts")
        << QStringList { "A@10:15" } << QTime(10, 14) << L { QTime(10, 14, 59), QTime(10, 15, 3), QTime(10, 15, 4) }
        << QStringList { "A" };
    // The jump from 10:14:01 to 10:19:30 owes the minutes 10:15 to 10:19, so A, B and C alert on
    // that tick. D, due at 10:21, alerts on its own tick, and none of them alerts twice.
    QTest::newRow("five minutes of sleep alert each skipped minute once")
        << QStringList { "A@10:15", "B@10:17", "C@10:19", "D@10:21" } << QTime(10, 14)
        << L { QTime(10, 14, 1), QTime(10, 19, 30), QTime(10, 19, 31), QTime(10, 20), QTime(10, 21) }
        << QStringList { "A", "B", "C", "D" };
    // Both rows of the same minute alert on one tick, in the order they are listed.
    QTest::newRow("two in one minute") << QStringList { "A@10:15", "B@10:15" } << QTime(10, 14) << L { QTime(10, 15) }
                                       << QStringList { "A", "B" };
    // Only D alerts: 'S', 'PEND' and user 2's row stay quiet, and a lowercase 'n' counts as not
    // done.
    QTest::newRow("done, pending and other users' rows are quiet")
        << QStringList { "A@10:15/S", "B@10:15/PEND", "C@10:15#2", "D@10:15/n" } << QTime(10, 14)
        << L { QTime(10, 15), QTime(10, 16) } << QStringList { "D" };
    // Moving the clock back to 10:13 and then forward into 10:15 again must not repeat A.
    QTest::newRow("clock set back alerts nothing twice")
        << QStringList { "A@10:15" } << QTime(10, 14) << L { QTime(10, 15), QTime(10, 13), QTime(10, 15, 30) }
        << QStringList { "A" };
}

void TstMotor::verificacaoDoMinuto()
{
    QFETCH(QStringList, compromissos);
    QFETCH(QTime, inicio);
    QFETCH(QList<QTime>, instantes);
    QFETCH(QStringList, alertados);
    // Parses 'title@hh:mm[/cumprido][#user]'. For example, 'C@10:15#2' gives title C, user 2 and
    // cumprido N, and 'A@10:15/S' gives user 1 and cumprido S.
    for (const QString& c : compromissos) {
        const QString titulo = c.section(u'@', 0, 0);
        QString resto = c.section(u'@', 1);
        int usuario = 1;
        // The user suffix is cut off before the '/' split, so '#' has to come last in an entry.
        if (resto.contains(u'#')) {
            usuario = resto.section(u'#', 1).toInt();
            resto = resto.section(u'#', 0, 0);
        }
        const QString cumprido = resto.contains(u'/') ? resto.section(u'/', 1) : QStringLiteral("N");
        inserir(titulo, kDia, QTime::fromString(resto.section(u'/', 0, 0), QStringLiteral("hh:mm")), cumprido, usuario);
    }
    iniciar(QDateTime(kDia, inicio));
    for (const QTime& t : instantes)
        tickEm(QDateTime(kDia, t));
    QCOMPARE(m_reacoes.alertas, alertados);
    // None of these rows may make the engine fail.
    QVERIFY(m_reacoes.falhasGraves.isEmpty());
}

// A 23:50 appointment postponed by 15 minutes moves to 00:05 of the next day. Ticks at 23:59 and
// at 00:04:59 must not alert it; 00:05 alerts it and 00:05:01 does not repeat it.
void TstMotor::adiadoParaODiaSeguinte()
{
    const qint64 a = inserir(QStringLiteral("A"), kDia, QTime(23, 50));
    iniciar(QDateTime(kDia, QTime(23, 49, 30)));
    tickEm(QDateTime(kDia, QTime(23, 50)));
    QCOMPARE(m_reacoes.alertas, QStringList { "A" });
    QVERIFY(m_motor->adiar(a, 15));
    // Only the date part of DATAMAR is checked: it must now be the next day.
    QCOMPARE(m_con->scalar(QStringLiteral("SELECT DATAMAR FROM COMPROMISSO WHERE CODIGO_N=:C"), { { "C", a } })
                 .toDateTime()
                 .date(),
        kDia.addDays(1));
    tickEm(QDateTime(kDia, QTime(23, 59)));
    tickEm(QDateTime(kDia.addDays(1), QTime(0, 4, 59)));
    QCOMPARE(m_reacoes.alertas.size(), 1);
    tickEm(QDateTime(kDia.addDays(1), QTime(0, 5)));
    tickEm(QDateTime(kDia.addDays(1), QTime(0, 5, 1)));
    QCOMPARE(m_reacoes.alertas, (QStringList { "A", "A" }));
    // Nothing to postpone: no row, no minutes.
    QVERIFY(!m_motor->adiar(a + 100, 5));
    // Zero minutes postpones nothing, so this returns false as well.
    QVERIFY(!m_motor->adiar(a, 0));
}

// At 9:30 the list holds only user 1's open 'N' rows that are already past: yesterday's 16:00 row
// and today's 8:00 row, in that order. The 'PEND' row, the 'S' row, the 11:00 row that is not yet
// due and user 2's row are left out.
void TstMotor::persistenciaNuncaListaPendencias()
{
    inserir(QStringLiteral("aberto ontem"), kDia.addDays(-1), QTime(16, 0));
    inserir(QStringLiteral("aberto hoje"), kDia, QTime(8, 0));
    inserir(QStringLiteral("pendente"), kDia, QTime(8, 30), QStringLiteral("PEND"));
    inserir(QStringLiteral("cumprido"), kDia, QTime(8, 45), QStringLiteral("S"));
    inserir(QStringLiteral("mais tarde"), kDia, QTime(11, 0));
    inserir(QStringLiteral("de outro"), kDia, QTime(8, 0), QStringLiteral("N"), 2);
    iniciar(QDateTime(kDia, QTime(9, 30)));
    QStringList titulos;
    for (const CompromissoAtrasado& c : m_motor->verificarPersistencia())
        titulos << c.titulo;
    QCOMPARE(titulos, (QStringList { "aberto ontem", "aberto hoje" }));
}

// With ten minutes set before the engine is built, persistence shows on the 600th one-second tick,
// not on the 599th, and then every 600 ticks. Setting the minutes to 0 stops it, which is checked
// over 1200 more ticks.
void TstMotor::persistenciaACadaIntervalo()
{
    inserir(QStringLiteral("atrasado"), kDia, QTime(8, 0));
    m_usuario.setPersistenceMinutes(10);
    iniciar(QDateTime(kDia, QTime(9, 30)));
    ticks(599);
    QVERIFY(m_reacoes.persistencias.isEmpty());
    ticks(1);
    QCOMPARE(m_reacoes.persistencias.size(), 1);
    QCOMPARE(m_reacoes.persistencias.first().first().titulo, QStringLiteral("atrasado"));
    ticks(600);
    QCOMPARE(m_reacoes.persistencias.size(), 2);
    // Off: nothing more.
    m_usuario.setPersistenceMinutes(0);
    ticks(1200);
    QCOMPARE(m_reacoes.persistencias.size(), 2);
}

void TstMotor::persistenciaNaoRepeteOAtraso()
{
    // The computer sleeps over 10:15; on waking, the persistence countdown
    // ends on the same tick as the catch-up: the appointment is alerted once,
    // and only later persistence insists on it.
    inserir(QStringLiteral("A"), kDia, QTime(10, 15));
    m_usuario.setPersistenceMinutes(1);
    iniciar(QDateTime(kDia, QTime(10, 14, 1)));
    // The countdown is cut to 2, so it ends on the second tick, at 10:17:30, which is also the
    // tick that catches up the missed 10:15 minute.
    m_motor->reiniciarPersistencia(2);
    tickEm(QDateTime(kDia, QTime(10, 14, 2)));
    tickEm(QDateTime(kDia, QTime(10, 17, 30)));
    QCOMPARE(m_reacoes.alertas, QStringList { "A" });
    // A row alerted on this tick is not also shown by persistence on the same tick.
    QVERIFY(m_reacoes.persistencias.isEmpty());
    // After its one-minute interval, persistence shows the row, and no second alert comes with it.
    ticks(60);
    QCOMPARE(m_reacoes.persistencias.size(), 1);
    QCOMPARE(m_reacoes.alertas.size(), 1);
}

// resposta is an EmailApi::Resultado cast to int. pendente tells whether the notice is still
// waiting after the first attempt, and envios and falhas count the sends and the failure panels.
void TstMotor::avisoPorEmail_data()
{
    QTest::addColumn<int>("resposta"); // -1: no e-mail feature
    QTest::addColumn<bool>("cumpridoAntes");
    QTest::addColumn<int>("envios");
    QTest::addColumn<int>("falhas");
    QTest::addColumn<bool>("pendente");
    using R = agenda::EmailApi::Resultado;
    QTest::newRow("sent after 60 s") << int(R::Enviado) << false << 1 << 0 << false;
    // Marking the row done after the alert does not cancel its notice.
    QTest::newRow("sent even when done meanwhile") << int(R::Enviado) << true << 1 << 0 << false;
    // Only Falhou asks for the failure panel; with either failure the notice stays pending.
    QTest::newRow("failure shows the panel and stays") << int(R::Falhou) << false << 1 << 1 << true;
    // An invalid account keeps the notice pending but shows no panel.
    QTest::newRow("invalid account stays, no panel") << int(R::ContaInvalida) << false << 1 << 0 << true;
    QTest::newRow("no e-mail feature stays") << -1 << false << 0 << 0 << true;
}

// The 10:15 alert creates the notice, and its send comes on the 60th one-second tick after the
// alert, never on the 59th.
void TstMotor::avisoPorEmail()
{
    QFETCH(int, resposta);
    QFETCH(bool, cumpridoAntes);
    QFETCH(int, envios);
    QFETCH(int, falhas);
    QFETCH(bool, pendente);
    const qint64 a = inserir(QStringLiteral("Dentista"), kDia, QTime(10, 15), QStringLiteral("N"), 1, true);
    m_comEmail = resposta >= 0;
    if (m_comEmail)
        m_email.resposta = agenda::EmailApi::Resultado(resposta);
    iniciar(QDateTime(kDia, QTime(10, 14, 50)));
    tickEm(QDateTime(kDia, QTime(10, 15)));
    QCOMPARE(m_reacoes.alertas, QStringList { "Dentista" });
    if (cumpridoAntes)
        m_con->execute(QStringLiteral("UPDATE COMPROMISSO SET CUMPRIDO='S' WHERE CODIGO_N=:C"), { { "C", a } });
    ticks(59);
    QCOMPARE(int(m_email.envios.size()), 0);
    ticks(1);
    QCOMPARE(int(m_email.envios.size()), envios);
    QCOMPARE(m_reacoes.falhasEmail, falhas);
    QCOMPARE(m_motor->avisoEmail().pendente(), pendente);
    if (envios) {
        // The subject is the type and the title, the body is the DETALHE column, and the user is
        // the row's owner.
        QCOMPARE(m_email.envios.front().assunto, QStringLiteral("REUNIÃO: Dentista"));
        QCOMPARE(m_email.envios.front().corpo, QStringLiteral("Detalhe de Dentista"));
        QCOMPARE(m_email.envios.front().codUsu, 1);
    }
    if (!pendente)
        return;
    // Tried again 256 s later, and then it goes.
    m_comEmail = true;
    // E-mail is switched on and success is set before the retry, so the retry clears pendente.
    m_email.resposta = agenda::EmailApi::Resultado::Enviado;
    ticks(255);
    QCOMPARE(int(m_email.envios.size()), envios);
    ticks(1);
    QCOMPARE(int(m_email.envios.size()), envios + 1);
    QVERIFY(!m_motor->avisoEmail().pendente());
}

void TstMotor::avisoSubstituidoDuranteEnvio()
{
    inserir(QStringLiteral("primeiro"), kDia, QTime(10, 15), QStringLiteral("N"), 1, true);
    inserir(QStringLiteral("segundo"), kDia, QTime(10, 16), QStringLiteral("N"), 1, true);
    m_email.resposta.reset(); // sends run until the test answers
    iniciar(QDateTime(kDia, QTime(10, 14, 50)));
    tickEm(QDateTime(kDia, QTime(10, 15)));
    // Sixty ticks after the 10:15 alert, the first notice goes to e-mail and is left unanswered.
    ticks(60);
    QCOMPARE(int(m_email.envios.size()), 1);
    // While the send runs, the ticks do not start another one.
    ticks(30);
    QCOMPARE(int(m_email.envios.size()), 1);
    // 10:16 replaces the notice; the first send's failure then changes nothing.
    tickEm(QDateTime(kDia, QTime(10, 16)));
    // A failure answer to the superseded send must neither ask for the panel nor clear the newer
    // notice.
    m_email.envios.front().concluido(agenda::EmailApi::Resultado::Falhou);
    QCOMPARE(m_reacoes.falhasEmail, 0);
    QVERIFY(m_motor->avisoEmail().pendente());
    // The pending notice now belongs to the 10:16 appointment.
    QCOMPARE(m_motor->avisoEmail().assunto(), QStringLiteral("REUNIÃO: segundo"));
    // The replacing notice waits its own 60 ticks before its send goes.
    ticks(60);
    QCOMPARE(int(m_email.envios.size()), 2);
    // Only an answer to the current send clears pendente.
    m_email.envios.back().concluido(agenda::EmailApi::Resultado::Enviado);
    QVERIFY(!m_motor->avisoEmail().pendente());
}

// consultas is how many times contasAPagar was queried after 1800 ticks, and alertas is how many
// times alertarContas ran. With pode false, neither happens.
void TstMotor::contasAPagar_data()
{
    QTest::addColumn<int>("contas");
    QTest::addColumn<bool>("pode");
    QTest::addColumn<int>("consultas");
    QTest::addColumn<int>("alertas");
    QTest::newRow("bills due, desk hidden") << 2 << true << 1 << 1;
    QTest::newRow("no bills") << 0 << true << 1 << 0;
    QTest::newRow("desk in use waits") << 2 << false << 0 << 0;
}

// The first bills check comes on the 1800th one-second tick after the engine starts.
void TstMotor::contasAPagar()
{
    QFETCH(int, contas);
    QFETCH(bool, pode);
    QFETCH(int, consultas);
    QFETCH(int, alertas);
    m_financeiro.contas = contas;
    m_reacoes.podeContas = pode;
    iniciar(QDateTime(kDia, QTime(9, 0)));
    ticks(1799);
    QCOMPARE(m_financeiro.consultas, 0);
    ticks(1);
    QCOMPARE(m_financeiro.consultas, consultas);
    QCOMPARE(m_reacoes.contas, alertas);
    if (!pode) {
        // The countdown stays at its end until the desk is hidden.
        QCOMPARE(m_motor->contagemContas(), 0);
        // Once the desk allows it, the very next tick both queries and alerts.
        m_reacoes.podeContas = true;
        ticks(1);
        QCOMPARE(m_financeiro.consultas, 1);
        QCOMPARE(m_reacoes.contas, 1);
    }
    // Whether it alerted or found no bills, the countdown restarts at the user's
    // financialAlertInterval.
    QCOMPARE(m_motor->contagemContas(), m_usuario.financialAlertInterval);
}

// Without COMPROMISSO, the 10:00 minute check fails: the engine reports one fatal failure asking
// the user to reopen, marks itself stopped, and the 10:01 tick reports nothing more.
void TstMotor::falhaDoBancoParaOsLembretes()
{
    iniciar(QDateTime(kDia, QTime(9, 59, 30)));
    m_con->execute(QStringLiteral("DROP TABLE COMPROMISSO"));
    tickEm(QDateTime(kDia, QTime(10, 0)));
    QCOMPARE(m_reacoes.falhasGraves.size(), 1);
    QVERIFY(m_reacoes.falhasGraves.first().contains(QStringLiteral("Em seguida, reabra.")));
    QVERIFY(m_motor->parado());
    tickEm(QDateTime(kDia, QTime(10, 1)));
    QCOMPARE(m_reacoes.falhasGraves.size(), 1);
}

QTEST_GUILESS_MAIN(TstMotor)
#include "tst_motor.moc"
