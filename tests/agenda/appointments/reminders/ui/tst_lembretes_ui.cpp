/*
 * Exercises the reminder windows end to end on a ShellStub desk. The desk carries the appointments
 * panel and the reminders, installed over a program folder that has two users. LoginDeTeste
 * records what the reminders ask of the login window, EmailDeTeste fails every send and collects
 * list texts, and Fixture bundles the database, desk, clock and helpers to insert rows, tick,
 * switch users and read columns. Tests drive the desk as the program would, with fireShown,
 * fireLoginAccepted and clock ticks. They then check the login requests, the visible panels, the
 * sounds and the stored COMPROMISSO and SENHAS rows. init makes every modal dialog reject itself
 * unless a test installs its own runner.
 */
#include "agenda/appointments/CompromissoDb.h"
#include "agenda/appointments/reminders/LembretesDb.h"
#include "agenda/appointments/reminders/ui/ControleLembretes.h"
#include "agenda/appointments/reminders/ui/InstallLembretes.h"
#include "agenda/appointments/reminders/ui/TFORM_TICK.h"
#include "agenda/appointments/reminders/ui/TPanel_pendencias.h"
#include "agenda/appointments/reminders/ui/TPanel_persistencia.h"
#include "agenda/appointments/ui/CompromissosApi.h"
#include "agenda/appointments/ui/GradeCompromissos.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/appointments/ui/TPanel_compromissos.h"
#include "agenda/contacts/email/EmailApi.h"
#include "agenda/core/shell/LoginAlerts.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/finance/ledger/FinanceiroApi.h"
#include "platform/ProgramFolder.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace agenda;
using testkit::control;

namespace {

// Fixture starts the clock at 10:14:30 on this day, just before the 10:15 appointments that most
// tests use.
const QDate kHoje(2026, 3, 10);

// The login window as the reminders see it: records what it was asked to show.
struct LoginDeTeste : LoginAlerts
{
    // isUp reports this widget's visibility, so every request that shows it marks the login window
    // as up.
    QWidget janela;
    // One entry per request, tagged by kind, for example 'senha:' followed by the message. Tests
    // compare the whole list, so both the order and the count of requests matter.
    QStringList pedidos;
    QString tipo;
    QString mensagem;
    bool focoNeutro = false;
    // Callback of the locked alert. Tests call it with a number of minutes to postpone, as the
    // user's choice would.
    std::function<void(int)> adiar;
    bool contas = false;
    std::function<void()> irAoFinanceiro;
    std::function<void(const QString&)> fechouContas;

    QWidget* loginWindow() override { return &janela; }
    void setHeading(const QString& t) override { pedidos << QStringLiteral("titulo:") + t; }
    void setMessage(const QString& t) override { pedidos << QStringLiteral("mensagem:") + t; }
    void showForPassword(const QString& m) override
    {
        pedidos << QStringLiteral("senha:") + m;
        janela.show();
    }
    // Keeps the alert's type, message and callback so the test can check them and answer later.
    void showLockedAlert(const QString& t, const QString& m, bool neutro, std::function<void(int)> a) override
    {
        pedidos << QStringLiteral("bloqueado");
        tipo = t;
        mensagem = m;
        focoNeutro = neutro;
        adiar = std::move(a);
        janela.show();
    }
    // The bills list is ignored; the two callbacks are kept, and contas makes billsDueShown report
    // true from now on.
    void showBillsDue(const QStringList&, std::function<void()> ir, std::function<void(const QString&)> fechou) override
    {
        pedidos << QStringLiteral("contas");
        contas = true;
        irAoFinanceiro = std::move(ir);
        fechouContas = std::move(fechou);
        janela.show();
    }
    bool billsDueShown() const override { return contas; }
    // Calls seguir at once, as if the user had acknowledged the notice straight away.
    void showPersistenceNotice(std::function<void()> seguir) override
    {
        pedidos << QStringLiteral("persistencia");
        janela.show();
        seguir();
    }
    bool isUp() const override { return janela.isVisible(); }
};

// Every send fails at once. Texts passed to acrescentarAoTextoEAbrir are collected for
// enviarTodosPorEmail to inspect.
struct EmailDeTeste : EmailApi
{
    QStringList textos;
    void enviarAviso(int, const QString&, const QString&, std::function<void(Resultado)> concluido) override
    {
        concluido(Resultado::Falhou);
    }
    void acrescentarAoTextoEAbrir(const QString& linhas) override { textos << linhas; }
    void limparDestinatarios() override { }
    void adicionarDestinatario(const QString&) override { }
    bool temConta(int) override { return true; }
};

// A program folder with ANA (code 1) and the desk stand-in with the
// appointment panel and the reminders installed.
struct Fixture
{
    // Two users, with codes 1 and 2 as the tests use them, and the clock at 10:14:30 on kHoje.
    testkit::AgendaFixture base { { QStringLiteral("ANA"), QStringLiteral("BRUNO") },
        QDateTime(kHoje, QTime(10, 14, 30)) };
    // Re-created by instalar. Members are destroyed in reverse order, so the destructor resets the
    // desk first, while the login and e-mail doubles it points to still exist.
    std::unique_ptr<testkit::ShellStub> desk;
    LoginDeTeste login;
    EmailDeTeste email;

    // modo becomes the desk user's lockMode. The tests use 'SEMPRE' and 'INICIAL', and the mode
    // decides whether an alert on a hidden desk is locked.
    explicit Fixture(const QString& modo = QStringLiteral("SEMPRE")) { instalar(modo); }
    ~Fixture() { desk.reset(); }

    // A new run of the program on the same folder.
    void instalar(const QString& modo = QStringLiteral("SEMPRE"))
    {
        // The old desk is destroyed before the new one is built on the same connection. This
        // stands for a program restart: in-memory state goes, and rows persist.
        desk.reset();
        desk = std::make_unique<testkit::ShellStub>(*base.connection);
        desk->current.code = 1;
        desk->current.name = QStringLiteral("ANA");
        desk->current.lockMode = modo;
        desk->setLoginAlerts(&login);
        desk->services().provide<EmailApi>(&email);
        installAppointments(*desk);
        installLembretes(*desk);
    }
    // The appointment panel behind the service, whose widgets the test looks at.
    TPanel_compromissos* painel() const
    {
        // dynamic_cast gives nullptr if the service registered for CompromissosApi is not a
        // TPanel_compromissos.
        return dynamic_cast<TPanel_compromissos*>(desk->services().find<CompromissosApi>());
    }
    // Found by type among the children of the desk's main window.
    ControleLembretes* controle() const { return desk->main->findChild<ControleLembretes*>(); }

    // Every row gets GRAMPO_IMG 'et1' and ENVIO_EMAIL 0. grampo 'S' pins the row, and desbloq lets
    // its alert open a hidden desk in 'SEMPRE' mode (see caminhoDoAlerta).
    qint64 inserir(const QString& titulo, const QDate& data, const QTime& hora, const QString& cumprido = "N",
        const QString& grampo = QString(), bool desbloq = false, int usuario = 1,
        const QString& tipo = QStringLiteral("REUNIÃO"))
    {
        base.connection->execute(
            QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DETALHE, TIPO, DATAMAR, HORAMAR, CUMPRIDO, COD_USU, "
                           "GRAMPO, GRAMPO_IMG, DESBLOQ, ENVIO_EMAIL) VALUES (:T, 'detalhe', :TP, :D, :H, :C, :U, :G, "
                           "'et1', :B, 0)"),
            { { QStringLiteral("T"), titulo }, { QStringLiteral("D"), data }, { QStringLiteral("H"), hora },
                { QStringLiteral("C"), cumprido }, { QStringLiteral("G"), grampo }, { QStringLiteral("B"), desbloq },
                { QStringLiteral("U"), usuario }, { QStringLiteral("TP"), tipo } });
        return base.connection->lastInsertId();
    }
    // The desk's user becomes BRUNO (code 2), as an accepted change of user leaves it, and the desk says so.
    void trocarParaBruno()
    {
        // Switches the desk user to code 2 and then fires: user changed, desk shown (not as the
        // first showing), login accepted, change accepted. trocaDeUsuarioFechaAsJanelas checks the
        // windows after this sequence.
        desk->current.code = 2;
        desk->current.name = QStringLiteral("BRUNO");
        desk->fireUserChanged();
        desk->showDesk();
        desk->fireShown(false);
        desk->fireLoginAccepted();
        desk->fireUserChangeAccepted();
    }
    // The column name is pasted into the SQL. A missing row gives an invalid QVariant, which
    // pendencias uses to confirm a deletion.
    QVariant coluna(const QString& col, qint64 codigo) const
    {
        return base.connection->scalar(QStringLiteral("SELECT %1 FROM COMPROMISSO WHERE CODIGO_N=:C").arg(col),
            { { QStringLiteral("C"), codigo } });
    }
    // Sets the clock and runs one desk tick; the tick is what drives the reminder engine.
    void tickEm(const QTime& t, const QDate& d = kHoje)
    {
        base.services.clock.set(QDateTime(d, t));
        desk->tick();
    }
    // Played and refused sounds count together, so an alert counts as sounded even when playback
    // was refused.
    QStringList sons() const { return base.services.sound.played + base.services.sound.refused; }
    QList<TFORM_TICK*> notas() const { return controle()->notas(); }
    QString titulo() const { return control<QLineEdit>(desk->main.get(), "T_TITULO")->text(); }
};

// A label picture as the build makes it: JPEG bytes under the ".epr" name.
void escreverEtiqueta(const QString& pasta, const QString& nome)
{
    // The picture is made at 247 x 232, the note size grampoSobreviveAoReinicioNoSeuDia expects.
    QImage img(247, 232, QImage::Format_RGB32);
    img.fill(QColor(0xf0, 0xf7, 0x9a));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QVERIFY(img.save(&buf, "JPEG"));
    // The picture goes under ic/ETIC in the program folder with the .epr name; the pin test checks
    // that no .jpg copy is created.
    QDir(pasta).mkpath(QStringLiteral("ic/ETIC"));
    QFile f(pasta + QStringLiteral("/ic/ETIC/") + nome + QStringLiteral(".epr"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstLembretesUi : public QObject
{
    Q_OBJECT
private slots:
    // Any dialog run while no other runner is set is rejected at once, so no test waits on a modal
    // dialog.
    void init()
    {
        setModalRunner([](QDialog& d) { d.reject(); });
    }
    void caminhoDoAlerta_data();
    void caminhoDoAlerta();
    void alertaBloqueadoAdiaOuAbreAposSenha_data();
    void alertaBloqueadoAdiaOuAbreAposSenha();
    void grampoSobreviveAoReinicioNoSeuDia();
    void grampoCumprirEFechar();
    void grampoSemCompromisso();
    void enviarTodosPorEmail();
    void pendencias();
    void copiaCompartilhadaApagaOAvisoAoFechar();
    void persistenciaAbreOEditor();
    void persistenciaComAgendaOculta_data();
    void persistenciaComAgendaOculta();
    void configuracaoDaPersistencia_data();
    void configuracaoDaPersistencia();
    void falhaDoAvisoPorEmailMostraPainel();
    void janelaDeLoginBloqueada_data();
    void janelaDeLoginBloqueada();
    void janelaDeLoginContasAPagar();
    void variosNoMesmoMinuto_data();
    void variosNoMesmoMinuto();
    void trocaDeUsuarioFechaAsJanelas();
    void acoesSoNoUsuarioAtual_data();
    void acoesSoNoUsuarioAtual();
    void falhaDoBancoNaoMudaNada_data();
    void falhaDoBancoNaoMudaNada();
};

// Who sees the 10:15 appointment: lock mode, desk shown, DESBLOQ and pinning decide.
void TstLembretesUi::caminhoDoAlerta_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("deskVisivel");
    QTest::addColumn<bool>("jaMostrado"); // the desk was shown before in this run
    QTest::addColumn<bool>("desbloq");
    QTest::addColumn<bool>("grampo");
    QTest::addColumn<QString>("caminho"); // "bloqueado", "aberto", "grampo"
    QTest::addColumn<QString>("som");
    // Every row plays exactly one sound. Locked and open paths use ALERTA/cumpro.wav; only a
    // pinned note on a shown desk plays aviso.wav.
    QTest::newRow("SEMPRE, hidden: locked") << "SEMPRE" << false << true << false << false << "bloqueado"
                                            << "ALERTA/cumpro.wav";
    QTest::newRow("SEMPRE, shown: open") << "SEMPRE" << true << true << false << false << "aberto"
                                         << "ALERTA/cumpro.wav";
    QTest::newRow("SEMPRE, hidden, DESBLOQ: open") << "SEMPRE" << false << true << true << false << "aberto"
                                                   << "ALERTA/cumpro.wav";
    // In 'INICIAL' mode, once the desk has been shown in this run, a hidden desk is opened rather
    // than locked.
    QTest::newRow("INICIAL, hidden after the first showing: open")
        << "INICIAL" << false << true << false << false << "aberto"
        << "ALERTA/cumpro.wav";
    // Before that first showing, 'INICIAL' locks just as 'SEMPRE' does.
    QTest::newRow("INICIAL, before the first password: locked")
        << "INICIAL" << false << false << false << false << "bloqueado"
        << "ALERTA/cumpro.wav";
    // A pinned note on a shown desk is itself the alert: no login request, no editor and no extra
    // showing.
    QTest::newRow("pinned, desk in use: the note is the alert") << "SEMPRE" << true << true << false << true << "grampo"
                                                                << "aviso.wav";
    // A locked agenda keeps the note off the screen: its appointment is locked like any other.
    QTest::newRow("pinned, locked: locked like any other") << "SEMPRE" << false << true << false << true << "bloqueado"
                                                           << "ALERTA/cumpro.wav";
}

void TstLembretesUi::caminhoDoAlerta()
{
    QFETCH(QString, modo);
    QFETCH(bool, deskVisivel);
    QFETCH(bool, jaMostrado);
    QFETCH(bool, desbloq);
    QFETCH(bool, grampo);
    QFETCH(QString, caminho);
    QFETCH(QString, som);
    Fixture f(modo);
    f.inserir(QStringLiteral("Reunião de pauta"), kHoje, QTime(10, 15), QStringLiteral("N"),
        grampo ? QStringLiteral("S") : QString(), desbloq);
    // fireShown(true) marks the first showing of the run, which is what 'INICIAL' waits for.
    if (jaMostrado) {
        f.desk->showDesk();
        f.desk->fireShown(true);
    }
    // Visibility is set after the showing, so a run can have shown the desk and still be hidden at
    // 10:15.
    f.desk->main->setVisible(deskVisivel);
    // deskShows is counted from here, so the checks below only see showings caused by the alert.
    const int mostrasAntes = f.desk->deskShows;
    // One second before the due minute, the login window must not have been asked anything.
    f.tickEm(QTime(10, 14, 59));
    QVERIFY(f.login.pedidos.isEmpty());
    f.tickEm(QTime(10, 15, 0));
    // A second tick in the same minute must not alert again, so exactly one sound is expected.
    f.tickEm(QTime(10, 15, 1));
    QCOMPARE(f.sons().size(), 1);
    // On the locked path every note must be hidden, so a pinned row's note cannot show on a locked
    // screen.
    if (caminho == QLatin1String("bloqueado"))
        for (TFORM_TICK* n : f.notas())
            QVERIFY(!n->isVisible());
    QVERIFY(f.sons().first().endsWith(som));
    // Locked: one login request with the type and the 'HÁ COMPROMISSO AGORA' message,
    // alertInProgress set, and neither the editor nor a new showing of the desk.
    if (caminho == QLatin1String("bloqueado")) {
        QCOMPARE(f.login.pedidos, QStringList { "bloqueado" });
        QCOMPARE(f.login.tipo, QStringLiteral("REUNIÃO"));
        QCOMPARE(f.login.mensagem, QStringLiteral("HÁ COMPROMISSO AGORA: (10:15)"));
        QVERIFY(f.desk->current.alertInProgress);
        QVERIFY(!f.painel()->editorAberto());
        QCOMPARE(f.desk->deskShows, mostrasAntes);
    } else if (caminho == QLatin1String("aberto")) {
        QVERIFY(f.login.pedidos.isEmpty());
        QVERIFY(f.desk->main->isVisible());
        QCOMPARE(f.desk->deskShows, deskVisivel ? mostrasAntes : mostrasAntes + 1);
        QVERIFY(f.painel()->editorAberto());
        QCOMPARE(f.titulo(), QStringLiteral("Reunião de pauta"));
        QVERIFY(!f.desk->current.alertInProgress);
    } else {
        // Pinned: the note alone alerts, so nothing else opens.
        QVERIFY(f.login.pedidos.isEmpty());
        QVERIFY(!f.painel()->editorAberto());
        QCOMPARE(f.desk->deskShows, mostrasAntes);
    }
}

void TstLembretesUi::alertaBloqueadoAdiaOuAbreAposSenha_data()
{
    QTest::addColumn<int>("minutos"); // 0: the password is given instead
    QTest::newRow("password opens the editor") << 0;
    QTest::newRow("postponed by 15") << 15;
}

// From the locked alert, postponing moves HORAMAR by the chosen minutes and clears
// alertInProgress, so a later password only opens the desk. Without postponing, the password opens
// the editor on the alerted row.
void TstLembretesUi::alertaBloqueadoAdiaOuAbreAposSenha()
{
    QFETCH(int, minutos);
    Fixture f;
    const qint64 a = f.inserir(QStringLiteral("Banco"), kHoje, QTime(10, 15));
    f.tickEm(QTime(10, 15));
    QCOMPARE(f.login.pedidos, QStringList { "bloqueado" });
    if (minutos > 0) {
        f.login.adiar(minutos);
        QCOMPARE(f.coluna(QStringLiteral("HORAMAR"), a).toDateTime().time(), QTime(10, 30));
        QVERIFY(!f.desk->current.alertInProgress);
        // The password then only opens the desk.
        f.desk->showDesk();
        f.desk->fireLoginAccepted();
        QVERIFY(!f.painel()->editorAberto());
        // And the appointment comes again at its new minute.
        f.tickEm(QTime(10, 29, 59));
        f.desk->main->hide();
        f.tickEm(QTime(10, 30));
        QCOMPARE(f.login.pedidos, (QStringList { "bloqueado", "bloqueado" }));
        return;
    }
    f.desk->showDesk();
    f.desk->fireLoginAccepted();
    QVERIFY(f.painel()->editorAberto());
    QCOMPARE(f.titulo(), QStringLiteral("Banco"));
    QVERIFY(!f.desk->current.alertInProgress);
}

void TstLembretesUi::grampoSobreviveAoReinicioNoSeuDia()
{
    Fixture f;
    escreverEtiqueta(f.base.folder(), QStringLiteral("et3"));
    const qint64 a = f.inserir(QStringLiteral("Ligar para o contador"), kHoje, QTime(16, 0));
    f.desk->showDesk();
    f.desk->fireShown(true);
    // Opening the appointments icon and clicking the calendar fill the day grid, whose menu holds
    // one pin action per label style.
    f.desk->clickIcon(QStringLiteral("img_compromissos"));
    f.painel()->MonthCalendar1Click();
    // The action is named 'mnuGrampo_' plus the style name, so et3 matches the picture written
    // above.
    auto* acao = f.painel()->menuDaGrade()->findChild<QAction*>(QStringLiteral("mnuGrampo_et3"));
    QVERIFY(acao);
    QCOMPARE(acao->text(), QStringLiteral("Limão"));
    acao->trigger();
    QCOMPARE(f.notas().size(), 1);
    TFORM_TICK* nota = f.notas().first();
    QVERIFY(nota->isVisible());
    QVERIFY(nota->temImagem());
    QVERIFY(nota->windowFlags() & Qt::WindowStaysOnTopHint);
    // The note takes its picture's size, which escreverEtiqueta made 247 x 232.
    QCOMPARE(nota->size(), QSize(247, 232));
    QVERIFY(nota->x() >= 0 && nota->x() <= 989 && nota->y() >= 0 && nota->y() <= 399);
    QCOMPARE(control<QLabel>(nota, "LBL_TIT_GRAMPO")->text(), QStringLiteral("Ligar para o contador"));
    QCOMPARE(control<QLabel>(nota, "LBL_HORA")->text(), QStringLiteral("16:00"));
    QCOMPARE(f.coluna(QStringLiteral("GRAMPO"), a).toString(), QStringLiteral("S"));
    QCOMPARE(f.coluna(QStringLiteral("GRAMPO_IMG"), a).toString(), QStringLiteral("et3"));
    // The picture was read where it lies: no file renamed.
    QVERIFY(QFile::exists(f.base.folder() + QStringLiteral("/ic/ETIC/et3.epr")));
    QVERIFY(!QFile::exists(f.base.folder() + QStringLiteral("/ic/ETIC/et3.jpg")));

    // A restart on the same day brings it back with its picture.
    f.instalar();
    // Installing alone restores no note; notes come back on the run's first showing.
    QCOMPARE(f.notas().size(), 0);
    f.desk->showDesk();
    f.desk->fireShown(true);
    QCOMPARE(f.notas().size(), 1);
    QVERIFY(f.notas().first()->temImagem());
    QCOMPARE(f.notas().first()->codigo(), a);
    // Only the first showing of a run restores.
    f.desk->fireShown(false);
    QCOMPARE(f.notas().size(), 1);

    // The next day it stays in the database but not on the screen.
    f.base.services.clock.set(QDateTime(kHoje.addDays(1), QTime(8, 0)));
    // Restarting on the next day: the row stays pinned in the database, but its note is no longer
    // restored.
    f.instalar();
    f.desk->showDesk();
    f.desk->fireShown(true);
    QCOMPARE(f.notas().size(), 0);
    QCOMPARE(f.coluna(QStringLiteral("GRAMPO"), a).toString(), QStringLiteral("S"));
}

void TstLembretesUi::grampoCumprirEFechar()
{
    Fixture f;
    const qint64 a
        = f.inserir(QStringLiteral("Pagar a luz"), kHoje, QTime(16, 0), QStringLiteral("N"), QStringLiteral("S"));
    // Every row's GRAMPO_IMG becomes 'et99', a name with no picture.
    f.base.connection->execute(QStringLiteral("UPDATE COMPROMISSO SET GRAMPO_IMG='et99'"));
    f.desk->showDesk();
    f.desk->fireShown(true);
    QCOMPARE(f.notas().size(), 1);
    TFORM_TICK* nota = f.notas().first();
    QVERIFY(!nota->temImagem()); // an unknown picture leaves the note without one
    f.desk->clickIcon(QStringLiteral("img_compromissos"));
    // The grid model is read directly to check that the day list follows what the note does.
    auto* grade = qobject_cast<GradeCompromissos*>(control<QTableView>(f.desk->main.get(), "DBGrid1")->model());
    QVERIFY(grade);
    QVERIFY(!grade->cumprido(0));
    // Cumprir toggles: the first click writes 'S' and strikes the title out, and the second writes
    // 'N' and clears both.
    control<QPushButton>(nota, "BTN_CUMPRIR_GRAMPO")->click();
    QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), a).toString(), QStringLiteral("S"));
    QVERIFY(control<QLabel>(nota, "LBL_TIT_GRAMPO")->font().strikeOut());
    QVERIFY(grade->cumprido(0)); // the day list shows it done at once
    control<QPushButton>(nota, "BTN_CUMPRIR_GRAMPO")->click();
    QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), a).toString(), QStringLiteral("N"));
    QVERIFY(!control<QLabel>(nota, "LBL_TIT_GRAMPO")->font().strikeOut());
    QVERIFY(!grade->cumprido(0));

    // Deleted meanwhile: "Cumprir" says so and the note stays.
    f.base.connection->execute(QStringLiteral("DELETE FROM COMPROMISSO"));
    // With every row deleted, Cumprir finds no record: it shows its message and the note stays.
    control<QPushButton>(nota, "BTN_CUMPRIR_GRAMPO")->click();
    QCOMPARE(f.base.services.messages.lastText(),
        platform::MessageService::toDisplay(QStringLiteral(
            "Não foi possível encontrar o registro do compromisso para cumprir. Tente fazer esse processo normalmente "
            "na tela de compromissos!")));
    QCOMPARE(f.notas().size(), 1);
    f.inserir(QStringLiteral("Outro"), kHoje, QTime(17, 0), QStringLiteral("N"), QStringLiteral("S"));
    control<QPushButton>(nota, "BTN_FECHAR_GRAMPO")->click();
    // processEvents lets the close finish before the notes are counted.
    QApplication::processEvents();
    QCOMPARE(f.base.services.messages.lastText(),
        QStringLiteral("Não foi possível encontrar o registro para atualizar, talvez você já o tenha excluído."));
    QCOMPARE(f.notas().size(), 0);
}

// Pinning with no appointment on the grid shows a message and creates no note.
void TstLembretesUi::grampoSemCompromisso()
{
    Fixture f;
    f.desk->showDesk();
    f.desk->fireShown(true);
    f.desk->clickIcon(QStringLiteral("img_compromissos"));
    f.painel()->menuDaGrade()->findChild<QAction*>(QStringLiteral("mnuGrampo_et1"))->trigger();
    QCOMPARE(f.base.services.messages.lastText(), QStringLiteral("Impossível está operação sem compromisso."));
    QCOMPARE(f.notas().size(), 0);
}

// The list is built from the calendar's day. An empty day shows a message and sends nothing to
// e-mail. Today gives one text with the user's heading and the rows in time order, so 11:00 comes
// before 16:00.
void TstLembretesUi::enviarTodosPorEmail()
{
    Fixture f;
    f.inserir(QStringLiteral("Dentista"), kHoje, QTime(16, 0));
    f.inserir(QStringLiteral("Escola"), kHoje, QTime(11, 0));
    f.desk->showDesk();
    f.desk->fireShown(true);
    f.desk->clickIcon(QStringLiteral("img_compromissos"));
    auto* acao = f.painel()->menuDaGrade()->findChild<QAction*>(QStringLiteral("mnuEnviarTodosEmail"));
    QCOMPARE(acao->text(), QStringLiteral("Enviar Todos por E-mail"));
    // A day without appointments.
    f.painel()->setDataDoCalendario(kHoje.addDays(5));
    f.painel()->MonthCalendar1Click();
    acao->trigger();
    QCOMPARE(f.base.services.messages.lastText(), QStringLiteral("Não há compromissos a enviar!"));
    QVERIFY(f.email.textos.isEmpty());

    f.painel()->setDataDoCalendario(kHoje);
    f.painel()->MonthCalendar1Click();
    acao->trigger();
    QCOMPARE(f.email.textos.size(), 1);
    const QString t = f.email.textos.first();
    QVERIFY(t.startsWith(QStringLiteral("***** LISTA DE COMPROMISSOS ******\nUSUÁRIO: ANA\n")));
    QVERIFY(
        t.indexOf(QStringLiteral("TITULO/ASSUNTO: Escola")) < t.indexOf(QStringLiteral("TITULO/ASSUNTO: Dentista")));
    QVERIFY(t.contains(QStringLiteral("DATA: 10/03/26   HORÁRIO: 11:00")));
}

// The alert of a copy another user shared: closing the editor that shows it
// empties the user's copy mark (SENHAS.MSG), and only hers.
void TstLembretesUi::copiaCompartilhadaApagaOAvisoAoFechar()
{
    Fixture f;
    // Both users start with MSG 'SIM', so the test can show that only user 1's mark is emptied.
    f.base.connection->execute(QStringLiteral("UPDATE SENHAS SET MSG='SIM' WHERE COD_USU IN (1, 2)"));
    f.inserir(QStringLiteral("Copiado(BRUNO)"), kHoje, QTime(10, 15));
    f.desk->showDesk();
    f.desk->fireShown(true);
    f.tickEm(QTime(10, 15));
    QVERIFY(f.painel()->editorAberto());
    const auto msg = [&f](int usuario) {
        return f.base.connection
            ->scalar(QStringLiteral("SELECT MSG FROM SENHAS WHERE COD_USU=:C"), { { QStringLiteral("C"), usuario } })
            .toString();
    };
    QCOMPARE(msg(1), QStringLiteral("SIM"));
    // Closing the editor that the alert opened is the step that empties the mark.
    control<QPushButton>(f.desk->main.get(), "BTN_FECHAR")->click();
    QVERIFY(!f.painel()->editorAberto());
    QCOMPARE(msg(1), QString());
    QCOMPARE(msg(2), QStringLiteral("SIM"));
    QVERIFY(!f.desk->current.alertInProgress);
}

// Two 'PEND' rows, three days and one day old. The panel's notice and the menu entry open the same
// list. Double-click shows the details, Cumprir writes 'S' and drops the row from the grid,
// Excluir deletes the other row, and Fechar closes the panel.
void TstLembretesUi::pendencias()
{
    Fixture f;
    const qint64 a
        = f.inserir(QStringLiteral("Renovar seguro"), kHoje.addDays(-3), QTime(9, 0), QStringLiteral("PEND"));
    const qint64 b
        = f.inserir(QStringLiteral("Devolver livro"), kHoje.addDays(-1), QTime(9, 0), QStringLiteral("PEND"));
    f.desk->showDesk();
    f.desk->fireShown(true);
    // The notice of the appointment panel opens the list and hides itself.
    f.desk->clickIcon(QStringLiteral("img_compromissos"));
    // The notice is visible because user 1 has pending rows; clicking it opens the list and hides
    // the notice.
    QLabel* aviso = f.painel()->avisoPendencias();
    QVERIFY(aviso->isVisible());
    QTest::mouseClick(aviso, Qt::LeftButton);
    TPanel_pendencias* painel = f.controle()->painelPendencias();
    QCOMPARE(f.desk->openPanel(), painel);
    QVERIFY(aviso->isHidden());
    f.desk->fechar_paineis();
    f.desk->runEntry(QStringLiteral("mnuPendencias"));
    QCOMPARE(f.desk->openPanel(), painel);
    auto* grade = control<QTableWidget>(painel, "DBGrid_pend");
    QCOMPARE(grade->rowCount(), 2);
    QCOMPARE(grade->item(0, 2)->text(), QStringLiteral("Renovar seguro"));
    QCOMPARE(grade->horizontalHeaderItem(0)->text(), QStringLiteral("COD"));

    painel->DBGrid_pendDblClick(0);
    QVERIFY(painel->detalhes()->isVisible());
    // The date in 'desde' is written dd/MM/yy, followed by two spaces and the time.
    QCOMPARE(
        control<QLabel>(painel, "LBL_DESDE")->text(), QStringLiteral("Compromisso pendente desde: 07/03/26  09:00"));
    control<QPushButton>(painel, "BTN_CUMPRIR_PEND")->click();
    QCOMPARE(f.base.services.messages.lastText(), QStringLiteral("Pendência de Compromisso cumprido com sucesso!"));
    QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), a).toString(), QStringLiteral("S"));
    QVERIFY(!painel->detalhes()->isVisible());
    QCOMPARE(grade->rowCount(), 1);

    painel->DBGrid_pendDblClick(0);
    control<QPushButton>(painel, "BTN_EXCLUIR_PEND")->click();
    QCOMPARE(f.base.services.messages.lastText(), QStringLiteral("Compromisso excluído"));
    // An invalid value from coluna means the row is gone.
    QVERIFY(!f.coluna(QStringLiteral("CODIGO_N"), b).isValid());
    QCOMPARE(grade->rowCount(), 0);

    control<QPushButton>(painel, "BTN_FECHAR_PEND")->click();
    QVERIFY(f.desk->openPanel() != painel);
}

// 'INICIAL' mode with the desk already shown, so the persistence panel opens on the desk itself.
// After 180 one-second ticks, three minutes, it lists yesterday's open row but not the 'PEND' one,
// and plays ALERTA/persist.wav.
void TstLembretesUi::persistenciaAbreOEditor()
{
    Fixture f(QStringLiteral("INICIAL"));
    f.inserir(QStringLiteral("Atrasado de ontem"), kHoje.addDays(-1), QTime(15, 0));
    f.inserir(QStringLiteral("Pendente"), kHoje.addDays(-1), QTime(15, 30), QStringLiteral("PEND"));
    f.desk->current.setPersistenceMinutes(3);
    f.desk->showDesk();
    f.desk->fireShown(true);
    for (int i = 0; i < 180; ++i)
        f.tickEm(QTime(10, 14, 30).addSecs(i + 1));
    TPanel_persistencia* pers = f.controle()->painelPersistencia();
    QVERIFY(pers->isVisible());
    auto* grade = control<QTableWidget>(pers, "DBGrid_pers");
    QCOMPARE(grade->rowCount(), 1);
    QCOMPARE(grade->item(0, 2)->text(), QStringLiteral("Atrasado de ontem"));
    QVERIFY(f.sons().contains(platform::programPath(QStringLiteral("ALERTA/persist.wav"))));

    // Double-click opens the editor on that row, with the calendar moved to the row's day.
    pers->DBGrid_persDblClick(0);
    QVERIFY(f.painel()->editorAberto());
    QCOMPARE(f.titulo(), QStringLiteral("Atrasado de ontem"));
    QCOMPARE(f.painel()->diaMostrado(), kHoje.addDays(-1));
    // Done in the editor: the check runs again and the empty panel hides.
    control<QPushButton>(f.desk->main.get(), "BTN_CUMPRIR")->click();
    QVERIFY(!pers->isVisible());
}

void TstLembretesUi::persistenciaComAgendaOculta_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("jaMostrado"); // the desk was shown before in this run
    QTest::addColumn<QStringList>("login"); // what the login window showed
    QTest::addColumn<bool>("deskMostrado");
    // A hidden desk in 'SEMPRE' mode: the login window gets the persistence notice and then the
    // password prompt, and the desk stays hidden.
    QTest::newRow("SEMPRE: notice, then the password")
        << "SEMPRE" << true << QStringList { "persistencia", "senha:ABRINDO TARVO AGENDA DIÁRIA" } << false;
    QTest::newRow("INICIAL before the first password: the same")
        << "INICIAL" << false << QStringList { "persistencia", "senha:ABRINDO TARVO AGENDA DIÁRIA" } << false;
    // In 'INICIAL' mode after a showing, the desk itself opens with the list, and nothing is asked
    // of the login window.
    QTest::newRow("INICIAL: the desk opens") << "INICIAL" << true << QStringList {} << true;
}

// While the agenda is locked the list of overdue appointments waits for the
// password: the login window only says there is one.
void TstLembretesUi::persistenciaComAgendaOculta()
{
    QFETCH(QString, modo);
    QFETCH(bool, jaMostrado);
    QFETCH(QStringList, login);
    QFETCH(bool, deskMostrado);
    Fixture f(modo);
    f.inserir(QStringLiteral("Atrasado"), kHoje, QTime(8, 0));
    f.desk->current.setPersistenceMinutes(1);
    if (jaMostrado) {
        f.desk->showDesk();
        f.desk->fireShown(true);
        // Hidden after its showing, so the persistence round finds the agenda hidden.
        f.desk->main->hide();
    }
    TPanel_persistencia* pers = f.controle()->painelPersistencia();
    for (int i = 1; i <= 60; ++i)
        f.tickEm(QTime(10, 14, 30).addSecs(i));
    QCOMPARE(pers->isVisible(), deskMostrado);
    QCOMPARE(f.login.pedidos, login);
    QCOMPARE(f.desk->main->isVisible(), deskMostrado);
    // The next round, with the login window up, asks nothing more of it.
    for (int i = 61; i <= 120; ++i)
        f.tickEm(QTime(10, 14, 30).addSecs(i));
    QCOMPARE(f.login.pedidos, login);
    QCOMPARE(pers->isVisible(), deskMostrado);
    if (deskMostrado)
        return;
    // The password given, the desk shows the list it waited with.
    f.login.janela.hide();
    // The login window was hidden just before, so it no longer counts as up when the desk shows.
    f.desk->showDesk();
    // Marked as the first showing only when the desk had not been shown earlier in this run.
    f.desk->fireShown(!jaMostrado);
    f.desk->fireLoginAccepted();
    QVERIFY(pers->isVisible());
    QCOMPARE(control<QTableWidget>(pers, "DBGrid_pers")->item(0, 2)->text(), QStringLiteral("Atrasado"));
}

void TstLembretesUi::configuracaoDaPersistencia_data()
{
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<QString>("minutos");
    QTest::addColumn<int>("gravado"); // -1: refused, nothing written
    QTest::newRow("every 10 minutes") << true << "10" << 10;
    QTest::newRow("ticked without minutes is refused") << true << "0" << -1;
    // Unticked saves 0, whatever minutes are typed.
    QTest::newRow("switched off") << false << "15" << 0;
}

// TEMPO_PERS is set to 5 first, and the dialog must open ticked with 5 shown. On acceptance,
// TEMPO_PERS, persistenceReload (minutes times 60) and persistenceOn follow the new value. On
// refusal, a message explains it and 5 is kept.
void TstLembretesUi::configuracaoDaPersistencia()
{
    QFETCH(bool, marcado);
    QFETCH(QString, minutos);
    QFETCH(int, gravado);
    Fixture f;
    f.base.connection->execute(QStringLiteral("UPDATE SENHAS SET TEMPO_PERS=5 WHERE COD_USU=1"));
    bool aceito = false;
    setModalRunner([&](QDialog& d) {
        auto* ck = control<QCheckBox>(&d, "CK_PERSISTENCIA");
        auto* cmb = control<QComboBox>(&d, "CMB_MINUTOS");
        QVERIFY(ck->isChecked());
        QCOMPARE(cmb->currentText(), QStringLiteral("5"));
        cmb->setEditText(minutos);
        ck->setChecked(marcado);
        control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
        // A refused confirmation leaves the dialog open, so the runner rejects it to end the modal
        // run.
        aceito = d.result() == QDialog::Accepted;
        if (!aceito)
            d.reject();
    });
    f.desk->runEntry(QStringLiteral("mnuPersistencia"));
    const int tempo
        = f.base.connection->scalar(QStringLiteral("SELECT TEMPO_PERS FROM SENHAS WHERE COD_USU=1")).toInt();
    if (gravado < 0) {
        QVERIFY(!aceito);
        QVERIFY(f.base.services.messages.lastText().startsWith(
            QStringLiteral("Foi marcado para Ativar o Alerta de Persistência")));
        QCOMPARE(tempo, 5);
        return;
    }
    QVERIFY(aceito);
    QCOMPARE(tempo, gravado);
    QCOMPARE(f.desk->current.persistenceReload, gravado * 60);
    QCOMPARE(f.desk->current.persistenceOn, gravado > 0);
}

void TstLembretesUi::falhaDoAvisoPorEmailMostraPainel()
{
    Fixture f;
    // An e-mail row of type 'LEMBRETE' with no detail; EmailDeTeste fails its send.
    f.base.connection->execute(QStringLiteral("INSERT INTO COMPROMISSO (TITULO, TIPO, DATAMAR, HORAMAR, CUMPRIDO, "
                                              "COD_USU, ENVIO_EMAIL) VALUES ('Aviso', 'LEMBRETE', :D, :H, 'N', 1, 1)"),
        { { QStringLiteral("D"), kHoje }, { QStringLiteral("H"), QTime(10, 15) } });
    f.desk->showDesk();
    f.tickEm(QTime(10, 15));
    auto* painel = f.controle()->painelFalhaEmail();
    // Sixty seconds after the 10:15 alert, the send fails: the panel shows and the notice stays
    // pending. Its button only hides the panel.
    for (int i = 1; i <= 60; ++i)
        f.tickEm(QTime(10, 15).addSecs(i));
    QVERIFY(painel->isVisible());
    QCOMPARE(control<QLabel>(painel, "LBL_FALHA_EMAIL")->text(),
        QStringLiteral("Houve falha no envio de compromisso(s) por e-mail "));
    QVERIFY(f.controle()->motor().avisoEmail().pendente());
    control<QPushButton>(painel, "BTN_FALHA_EMAIL")->click();
    QVERIFY(!painel->isVisible());
}

// The real login window in the locked alert: the postponement list, its "+",
// the postpone button in the close button's place, and how the window closes.
void TstLembretesUi::janelaDeLoginBloqueada_data()
{
    QTest::addColumn<QString>("saida"); // "adiar", "fechar", "fecharSemEscolha"
    QTest::addColumn<QTime>("novaHora");
    QTest::addColumn<bool>("continuaAberta");
    // The postpone button keeps the window open on the password panel.
    QTest::newRow("postpone button") << "adiar" << QTime(10, 30) << true;
    // Closing the window with minutes chosen still postpones by them.
    QTest::newRow("close button with minutes chosen") << "fechar" << QTime(10, 30) << false;
    // Closing without a choice leaves HORAMAR at 10:15 and keeps alertInProgress set.
    QTest::newRow("close button without a choice") << "fecharSemEscolha" << QTime(10, 15) << false;
}

void TstLembretesUi::janelaDeLoginBloqueada()
{
    QFETCH(QString, saida);
    QFETCH(QTime, novaHora);
    QFETCH(bool, continuaAberta);
    Fixture f;
    // The real login window replaces the double, so its own widgets can be checked.
    TForm_login login(*f.base.connection, f.desk->current);
    f.desk->setLoginAlerts(&login);
    const qint64 a = f.inserir(QStringLiteral("Banco"), kHoje, QTime(10, 15));
    f.tickEm(QTime(10, 15));
    QVERIFY(login.isVisible());
    QCOMPARE(control<QLabel>(&login, "LBL_TIT_LOGIN")->text(), QStringLiteral("BLOQUEADO"));
    QCOMPARE(control<QLabel>(&login, "LBL_TIPO")->text(), QStringLiteral("TIPO: REUNIÃO"));
    QCOMPARE(control<QLabel>(&login, "Lbl_vejacompro")->text(), QStringLiteral("HÁ COMPROMISSO AGORA: (10:15)"));
    QVERIFY(control<QWidget>(&login, "Img_trocar2")->isHidden());
    QVERIFY(control<QTimer>(&login, "Timer_login")->isActive());
    QCOMPARE(control<QTimer>(&login, "Timer_login")->interval(), 250);
    auto* lista = control<QComboBox>(&login, "cmb_adiar");
    // Nine entries in the postponement list.
    QCOMPARE(lista->count(), 9);
    auto* adiar = control<QPushButton>(&login, "Img_adiar");
    auto* fechar = control<QPushButton>(&login, "img_sair");

    // "+" explains and clears the choice.
    lista->setCurrentIndex(lista->findText(QStringLiteral("+")));
    // activated is emitted by hand, because setCurrentIndex alone does not emit it.
    emit lista->activated(lista->currentIndex());
    QVERIFY(f.base.services.messages.lastText().startsWith(QStringLiteral("Para adiar por um período superior")));
    QCOMPARE(lista->currentIndex(), 0);
    QVERIFY(adiar->isHidden());

    if (saida != QLatin1String("fecharSemEscolha")) {
        // Choosing 15 shows the postpone button and hides the close button in its place.
        lista->setCurrentIndex(lista->findText(QStringLiteral("15")));
        emit lista->activated(lista->currentIndex());
        QVERIFY(!adiar->isHidden());
        QVERIFY(fechar->isHidden());
    }
    // reject stands for the close button; how it ends depends on whether minutes were chosen.
    if (saida == QLatin1String("adiar"))
        adiar->click();
    else
        login.reject();
    QCOMPARE(f.coluna(QStringLiteral("HORAMAR"), a).toDateTime().time(), novaHora);
    QCOMPARE(login.isVisible(), continuaAberta);
    // The window that stays open still has to be closed, without undoing the postponement.
    if (continuaAberta) {
        // Locked still, on the password panel.
        QCOMPARE(control<QLabel>(&login, "LBL_TIT_LOGIN")->text(), TForm_login::fullCaption());
        QVERIFY(control<QWidget>(&login, "Panel_adiar")->isHidden());
        login.reject();
    }
    // Only the close without a choice leaves the alert in progress.
    QCOMPARE(f.desk->current.alertInProgress, saida == QLatin1String("fecharSemEscolha"));
}

void TstLembretesUi::janelaDeLoginContasAPagar()
{
    Fixture f;
    TForm_login login(*f.base.connection, f.desk->current);
    f.desk->setLoginAlerts(&login);
    // Always reports one bill, and records each opening of today's entries together with its flag.
    struct Financeiro : FinanceiroApi
    {
        int abertos = 0;
        bool mostrar = true;
        int contasAPagar(int, const QDate&) override { return 1; }
        void abrirLancamentosDeHoje(bool m) override
        {
            ++abertos;
            mostrar = m;
        }
    } financeiro;
    f.desk->services().provide<FinanceiroApi>(&financeiro);
    // reaviseContasEm sets the bills countdown directly; 2 makes the second tick the one that
    // alerts.
    f.controle()->motor().reaviseContasEm(2);
    f.tickEm(QTime(10, 0, 1));
    QVERIFY(!login.isVisible());
    f.tickEm(QTime(10, 0, 2));
    QVERIFY(login.isVisible());
    QVERIFY(login.billsDueShown());
    QCOMPARE(control<QLabel>(&login, "LBL_ALERTA_FIN")->text(), QStringLiteral("ALERTA FINANCEIRO"));
    // The bills alert uses the same sound as an appointment alert.
    QVERIFY(f.sons().last().endsWith(QStringLiteral("ALERTA/cumpro.wav")));
    auto* reavise = control<QComboBox>(&login, "cmb_reavise");
    // The re-alert list opens on '30mi'.
    QCOMPARE(reavise->currentText(), QStringLiteral("30mi"));
    // While the panel is up, the countdown brings no second one.
    const qsizetype sons = f.sons().size();
    // The countdown is shortened again while the panel is up: it reaches 0 and stays there, with
    // no second sound.
    f.controle()->motor().reaviseContasEm(1);
    f.tickEm(QTime(10, 0, 3));
    QCOMPARE(f.sons().size(), sons);
    QCOMPARE(f.controle()->motor().contagemContas(), 0);

    // "SEMPRE": the button turns the window into the password panel; the finance panel comes after it.
    control<QPushButton>(&login, "BTN_IR_FINANCEIRO")->click();
    // The ledger was opened once, with false as its argument.
    QCOMPARE(financeiro.abertos, 1);
    QVERIFY(!financeiro.mostrar);
    QCOMPARE(control<QLabel>(&login, "LBL_TIT_LOGIN")->text(), TForm_login::fullCaption());

    // With the countdown at 0 and the window still up, one more tick passes before it closes.
    f.controle()->motor().reaviseContasEm(0);
    f.tickEm(QTime(10, 0, 4));
    // Closing with '2h' chosen stores 7200 seconds as the user's interval and restarts the
    // countdown at that value.
    reavise->setCurrentIndex(reavise->findText(QStringLiteral("2h")));
    login.reject();
    QCOMPARE(f.desk->current.financialAlertInterval, 7200);
    QCOMPARE(f.controle()->motor().contagemContas(), 7200);
}

void TstLembretesUi::variosNoMesmoMinuto_data()
{
    QTest::addColumn<bool>("bloqueada");
    QTest::newRow("locked: each with its own postponement") << true;
    QTest::newRow("desk in use: one after the other in the editor") << false;
}

// Three appointments due at 10:15: each reaches the user, one after the
// other, and each is postponed (or closed) on its own.
void TstLembretesUi::variosNoMesmoMinuto()
{
    QFETCH(bool, bloqueada);
    Fixture f;
    // Three rows in the same minute, each with its own type, so each locked alert can be told
    // apart by tipo.
    const qint64 a = f.inserir(QStringLiteral("Banco"), kHoje, QTime(10, 15), "N", {}, false, 1, "BANCO");
    const qint64 b = f.inserir(QStringLiteral("Dentista"), kHoje, QTime(10, 15), "N", {}, false, 1, "SAÚDE");
    const qint64 c = f.inserir(QStringLiteral("Escola"), kHoje, QTime(10, 15), "N", {}, false, 1, "FAMÍLIA");
    if (!bloqueada) {
        f.desk->showDesk();
        f.desk->fireShown(true);
    }
    f.tickEm(QTime(10, 15));
    if (bloqueada) {
        QCOMPARE(f.login.pedidos, QStringList { "bloqueado" });
        QCOMPARE(f.login.tipo, QStringLiteral("BANCO"));
        // Only the first alert is shown, and the other two wait in the controller's queue.
        QCOMPARE(f.controle()->alertasNaFila(), 2);
        // Postponing by 5, 10 and 15 minutes moves each 10:15 row on its own, to 10:20, 10:25 and
        // 10:30.
        const int minutos[] = { 5, 10, 15 };
        const QString tipos[] = { QStringLiteral("BANCO"), QStringLiteral("SAÚDE"), QStringLiteral("FAMÍLIA") };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.login.tipo, tipos[i]);
            f.login.adiar(minutos[i]);
            // The next queued alert reaches the login window once events are processed.
            QApplication::processEvents();
        }
        QCOMPARE(f.login.pedidos, (QStringList { "bloqueado", "bloqueado", "bloqueado" }));
        QCOMPARE(f.coluna(QStringLiteral("HORAMAR"), a).toDateTime().time(), QTime(10, 20));
        QCOMPARE(f.coluna(QStringLiteral("HORAMAR"), b).toDateTime().time(), QTime(10, 25));
        QCOMPARE(f.coluna(QStringLiteral("HORAMAR"), c).toDateTime().time(), QTime(10, 30));
        QCOMPARE(f.controle()->alertasNaFila(), 0);
        return;
    }
    QVERIFY(f.login.pedidos.isEmpty());
    // On a shown desk the editor opens each row in turn, and closing it brings the next; each
    // alert plays its own sound, three in all.
    for (const QString& titulo : { QStringLiteral("Banco"), QStringLiteral("Dentista"), QStringLiteral("Escola") }) {
        QVERIFY(f.painel()->editorAberto());
        QCOMPARE(f.titulo(), titulo);
        control<QPushButton>(f.desk->main.get(), "BTN_FECHAR")->click();
        QApplication::processEvents();
    }
    QVERIFY(!f.painel()->editorAberto());
    QCOMPARE(f.sons().size(), 3);
}

// ANA leaves her notes, lists and an alert on the screen and BRUNO logs in:
// nothing of hers stays, BRUNO's own pinned note comes up, and his windows
// act on his rows only.
void TstLembretesUi::trocaDeUsuarioFechaAsJanelas()
{
    Fixture f;
    // User 1's pinned row at 16:00 and user 2's pinned row at 17:00; only the current user's note
    // shows.
    const qint64 notaAna
        = f.inserir(QStringLiteral("Segredo da ANA"), kHoje, QTime(16, 0), QStringLiteral("N"), QStringLiteral("S"));
    const qint64 notaBruno = f.inserir(
        QStringLiteral("Do BRUNO"), kHoje, QTime(17, 0), QStringLiteral("N"), QStringLiteral("S"), false, 2);
    f.inserir(QStringLiteral("Atrasado da ANA"), kHoje, QTime(8, 0));
    const qint64 pendAna = f.inserir(QStringLiteral("Pendente da ANA"), kHoje.addDays(-2), QTime(9, 0), "PEND");
    // A one-minute persistence, so the 60 ticks below put user 1's overdue list on screen.
    f.desk->current.setPersistenceMinutes(1);
    f.desk->showDesk();
    f.desk->fireShown(true);
    ControleLembretes* ctl = f.controle();
    QCOMPARE(f.notas().size(), 1);
    // A QPointer becomes null when its note is deleted, which the flush after the user change
    // checks.
    QPointer<TFORM_TICK> daAna = f.notas().first();
    for (int i = 1; i <= 60; ++i)
        f.tickEm(QTime(10, 14, 30).addSecs(i));
    QVERIFY(ctl->painelPersistencia()->isVisible());
    f.desk->runEntry(QStringLiteral("mnuPendencias"));
    ctl->painelPendencias()->DBGrid_pendDblClick(0);
    QVERIFY(ctl->painelPendencias()->detalhes()->isVisible());
    // Calls the failure reaction directly to put the e-mail failure panel up.
    ctl->falhaEnvioEmail();
    QVERIFY(ctl->painelFalhaEmail()->isVisible());

    // The change of user: the desk hides for the change panel, then shows BRUNO.
    f.desk->main->hide();
    f.trocarParaBruno();
    // Deleted widgets go through deferred deletion; this flush lets the QPointer see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(daAna.isNull());
    // Only user 2's own pinned note comes up.
    QCOMPARE(f.notas().size(), 1);
    QCOMPARE(f.notas().first()->codigo(), notaBruno);
    QVERIFY(f.notas().first()->isVisible());
    QVERIFY(!ctl->painelPersistencia()->isVisible());
    // The panels are emptied as well as hidden, so nothing of user 1's can be read from them.
    QCOMPARE(ctl->painelPersistencia()->atrasados().size(), 0);
    QVERIFY(!ctl->painelPendencias()->isVisible());
    QVERIFY(ctl->painelPendencias()->pendencias().isEmpty());
    QVERIFY(!ctl->painelPendencias()->detalhes()->isVisible());
    QVERIFY(!ctl->painelFalhaEmail()->isVisible());
    // ANA's rows are as she left them: still pinned for her next login, still pending.
    QCOMPARE(f.coluna(QStringLiteral("GRAMPO"), notaAna).toString(), QStringLiteral("S"));
    // The user change closes windows but writes nothing: user 1's rows keep their values.
    QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), pendAna).toString(), QStringLiteral("PEND"));
    // BRUNO's persistence finds nothing of ANA's.
    for (int i = 61; i <= 120; ++i)
        f.tickEm(QTime(10, 14, 30).addSecs(i));
    // With user 2 current, another 60 ticks show no persistence, because the overdue row belongs
    // to user 1.
    QVERIFY(!ctl->painelPersistencia()->isVisible());
    // His note acts on his row.
    control<QPushButton>(f.notas().first(), "BTN_CUMPRIR_GRAMPO")->click();
    // Cumprir on user 2's note writes only his row.
    QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), notaBruno).toString(), QStringLiteral("S"));
    QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), notaAna).toString(), QStringLiteral("N"));
}

// Every action of a reminder window reaches the current user's row only: with
// another user's appointment it finds nothing and changes nothing.
void TstLembretesUi::acoesSoNoUsuarioAtual_data()
{
    QTest::addColumn<QString>("acao");
    for (const char* a :
        { "cumprir nota", "fechar nota", "adiar", "cumprir pendência", "excluir pendência", "grampear" })
        QTest::newRow(a) << QString::fromUtf8(a);
}

// Calls the data helpers directly, as user 2, on user 1's pinned 'PEND' row. Each call must report
// that it found nothing, and the five columns must read the same before and after.
void TstLembretesUi::acoesSoNoUsuarioAtual()
{
    QFETCH(QString, acao);
    Fixture f;
    data::Connection& con = *f.base.connection;
    const qint64 ana = f.inserir(QStringLiteral("Da ANA"), kHoje, QTime(16, 0), QStringLiteral("PEND"), "S");
    const auto estado = [&] {
        QStringList l;
        for (const char* c : { "CUMPRIDO", "GRAMPO", "GRAMPO_IMG", "DATAMAR", "HORAMAR" })
            l << f.coluna(QString::fromLatin1(c), ana).toString();
        return l;
    };
    const QStringList antes = estado();
    bool achou = true;
    const int bruno = 2;
    if (acao == QLatin1String("cumprir nota"))
        achou = appointments::alternarCumprido(con, bruno, ana).has_value();
    else if (acao == QLatin1String("fechar nota"))
        achou = appointments::retirarGrampo(con, bruno, ana);
    else if (acao == QLatin1String("adiar"))
        achou = lembretes::adiarCompromisso(con, bruno, ana, 15);
    else if (acao == QLatin1String("cumprir pendência"))
        achou = appointments::gravarCumprido(con, bruno, ana, QStringLiteral("S"));
    else if (acao == QLatin1String("excluir pendência"))
        achou = appointments::excluirCompromisso(con, bruno, ana);
    else {
        // Pinning is checked twice: writing the pin, and reading the row for a note. Both must
        // find nothing for another user.
        achou = appointments::gravarGrampo(con, bruno, ana, QStringLiteral("et9"));
        QVERIFY(!achou);
        achou = lembretes::lerParaGrampo(con, bruno, ana).has_value();
    }
    QVERIFY(!achou);
    QCOMPARE(estado(), antes);
}

void TstLembretesUi::falhaDoBancoNaoMudaNada_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("tabela"); // whose writes the engine refuses
    QTest::addColumn<QString>("texto"); // the box begins so; the engine's text follows
    // Both actions of the pending list share one failure message.
    const QString pendentes = QStringLiteral("Houve falha ao acessar os compromissos pendentes.");
    QTest::newRow("cumprir pela nota") << "notaCumprir"
                                       << "COMPROMISSO"
                                       << "Não foi possível encontrar o registro do compromisso para cumprir.";
    QTest::newRow("fechar a nota") << "notaFechar"
                                   << "COMPROMISSO"
                                   << "Não foi possível encontrar o registro para atualizar";
    QTest::newRow("cumprir a pendência") << "pendCumprir"
                                         << "COMPROMISSO" << pendentes;
    QTest::newRow("excluir a pendência") << "pendExcluir"
                                         << "COMPROMISSO" << pendentes;
    QTest::newRow("tempo da persistência") << "persistencia"
                                           << "SENHAS"
                                           << "Houve falha no Sistema de Persistência: ";
}

// A write the engine refuses: one box with the window's text and the engine's,
// the row as it was, and the note, list or window still there for another try.
void TstLembretesUi::falhaDoBancoNaoMudaNada()
{
    QFETCH(QString, acao);
    QFETCH(QString, tabela);
    QFETCH(QString, texto);
    Fixture f;
    // The note actions use a pinned open row for today; the pending actions use a 'PEND' row three
    // days old.
    const qint64 codigo = acao.startsWith(QLatin1String("nota"))
        ? f.inserir(QStringLiteral("Pagar a luz"), kHoje, QTime(16, 0), QStringLiteral("N"), QStringLiteral("S"))
        : f.inserir(QStringLiteral("Renovar seguro"), kHoje.addDays(-3), QTime(9, 0), QStringLiteral("PEND"));
    // Lets the persistence row check that the stored 5 survives the refused write.
    f.base.connection->execute(QStringLiteral("UPDATE SENHAS SET TEMPO_PERS=5 WHERE COD_USU=1"));
    f.desk->showDesk();
    f.desk->fireShown(true);
    // A raw query on the same database adds triggers that abort every UPDATE and DELETE on the
    // chosen table with 'disco cheio'. That text must reach the message box.
    QSqlQuery direto(f.base.connection->database());
    for (const char* quando : { "UPDATE", "DELETE" })
        QVERIFY(direto.exec(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                           "'disco cheio'); END")
                                .arg(QLatin1String(quando), tabela)));
    // Messages from the setup are cleared, so the single box counted below is the failure's.
    f.base.services.messages.clear();

    TPanel_pendencias* pendencias = f.controle()->painelPendencias();
    if (acao.startsWith(QLatin1String("nota"))) {
        QCOMPARE(f.notas().size(), 1);
        TFORM_TICK* nota = f.notas().first();
        control<QPushButton>(nota, acao == QLatin1String("notaCumprir") ? "BTN_CUMPRIR_GRAMPO" : "BTN_FECHAR_GRAMPO")
            ->click();
        QApplication::processEvents();
        QCOMPARE(f.notas().size(), 1);
        // The note stays and its title is not struck out, because the write did not happen.
        QVERIFY(!control<QLabel>(nota, "LBL_TIT_GRAMPO")->font().strikeOut());
    } else if (acao.startsWith(QLatin1String("pend"))) {
        f.desk->runEntry(QStringLiteral("mnuPendencias"));
        pendencias->DBGrid_pendDblClick(0);
        control<QPushButton>(pendencias, acao == QLatin1String("pendCumprir") ? "BTN_CUMPRIR_PEND" : "BTN_EXCLUIR_PEND")
            ->click();
        // The details stay open and the grid keeps its row for another try.
        QVERIFY(pendencias->detalhes()->isVisible());
        QCOMPARE(control<QTableWidget>(pendencias, "DBGrid_pend")->rowCount(), 1);
    } else {
        bool aceito = true;
        setModalRunner([&](QDialog& d) {
            control<QComboBox>(&d, "CMB_MINUTOS")->setEditText(QStringLiteral("10"));
            control<QPushButton>(&d, "BTN_CONFIRMAR")->click();
            aceito = d.result() == QDialog::Accepted;
            if (!aceito)
                d.reject();
        });
        f.desk->runEntry(QStringLiteral("mnuPersistencia"));
        QVERIFY(!aceito);
        QCOMPARE(f.base.connection->scalar(QStringLiteral("SELECT TEMPO_PERS FROM SENHAS WHERE COD_USU=1")).toInt(), 5);
        // The refused write leaves persistenceReload at 0.
        QCOMPARE(f.desk->current.persistenceReload, 0);
    }
    // Exactly one box: the window's own text followed by the engine's.
    QCOMPARE(f.base.services.messages.messages.size(), size_t(1));
    QVERIFY2(f.base.services.messages.lastText().startsWith(texto), qPrintable(f.base.services.messages.lastText()));
    QVERIFY(f.base.services.messages.lastText().contains(QStringLiteral("disco cheio")));
    // CUMPRIDO still holds its starting value: 'N' for the note row, 'PEND' for the pending row.
    if (tabela == QLatin1String("COMPROMISSO"))
        QCOMPARE(f.coluna(QStringLiteral("CUMPRIDO"), codigo).toString(),
            acao.startsWith(QLatin1String("nota")) ? QStringLiteral("N") : QStringLiteral("PEND"));
}

QTEST_MAIN(TstLembretesUi)
#include "tst_lembretes_ui.moc"
