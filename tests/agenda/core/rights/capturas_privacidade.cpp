// Pictures of the windows that the privacy and stacking rules changed, taken
// from the screen of a real X display with a window manager, so frames and
// stacking are what a user sees:
//   capturas_privacidade OUT_DIR     (QT_QPA_PLATFORM=xcb, under Xvfb + openbox)
#include "agenda/appointments/reminders/LembretesDb.h"
#include "agenda/appointments/reminders/ui/ControleLembretes.h"
#include "agenda/appointments/reminders/ui/InstallLembretes.h"
#include "agenda/appointments/reminders/ui/TPanel_pendencias.h"
#include "agenda/appointments/ui/InstallAppointments.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Empilhamento.h"
#include "agenda/finance/folha/ui/InstallFolha.h"
#include "agenda/maintenance/backup/ui/InstallBackup.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"
#include "platform/widgets/BoxMessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace agenda;

namespace {

QString g_saida;

void foto(const QString& nome)
{
    QTest::qWait(700);
    QGuiApplication::primaryScreen()->grabWindow(0).save(g_saida + QLatin1Char('/') + nome);
}

// The next modal window or box: pictured (when named) once it is up, then closed.
void aoAbrir(const QString& nome = {})
{
    QTimer::singleShot(300, qApp, [nome] {
        if (!nome.isEmpty())
            foto(nome);
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    g_saida = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir dir;
    platform::ScriptedServices services;
    platform::BoxMessageService caixas(QStringLiteral("Tarvo Agenda 3.5"));
    platform::Services s = platform::services();
    s.messages = &caixas;
    platform::setServices(s);
    instalarEmpilhamento();
    const QDate hoje(2026, 3, 10);
    services.clock.set(QDateTime(hoje, QTime(10, 20)));
    platform::setProgramFolder(dir.path());
    data::Schema::create(dir.path());
    data::Connection con(dir.path());
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, TIPO, NIVEL, TEMPO_PERS) VALUES (1, "
                               "'ANA', :S, 'SEMPRE', 'Usuário Comum', 10)"),
        { { QStringLiteral("S"), password::hash(QStringLiteral("abc")) } });
    con.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, TIPO, NIVEL, TEMPO_PERS) VALUES (2, "
                               "'BETO', :S, 'SEMPRE', 'Administrador', 10)"),
        { { QStringLiteral("S"), password::hash(QStringLiteral("xyz")) } });
    const auto compromisso = [&](const QString& titulo, const QTime& hora, const QString& cumprido,
                                 const QString& grampo, const QDate& dia) {
        con.execute(
            QStringLiteral("INSERT INTO COMPROMISSO (TITULO, DETALHE, TIPO, DATAMAR, HORAMAR, CUMPRIDO, COD_USU, "
                           "GRAMPO, GRAMPO_IMG) VALUES (:T, 'Levar os documentos.', 'REUNIÃO', :D, :H, :C, 1, "
                           ":G, 'et3')"),
            { { QStringLiteral("T"), titulo }, { QStringLiteral("D"), dia }, { QStringLiteral("H"), hora },
                { QStringLiteral("C"), cumprido }, { QStringLiteral("G"), grampo } });
    };
    compromisso(QStringLiteral("Ligar para o contador"), QTime(16, 0), QStringLiteral("N"), QStringLiteral("S"), hoje);
    compromisso(QStringLiteral("Reunião de pauta"), QTime(8, 30), QStringLiteral("N"), QString(), hoje);
    compromisso(
        QStringLiteral("Renovar o seguro do carro"), QTime(9, 0), QStringLiteral("PEND"), QString(), hoje.addDays(-3));

    CurrentUser user;
    TForm_login login(con, user);
    login.positionOnUser(1);
    users::loadIntoState(login.usersTable(), user);
    TForm1_plus desk(con, user);
    login.setMainWindow(&desk);
    desk.setLoginAlerts(&login);
    installAppointments(desk);
    installLembretes(desk);
    installFolha(desk);
    installBackup(desk);
    user.mainWindowAllowed = true;
    desk.showDesk();
    user.mainWindowAllowed = false;
    QTest::qWait(800);
    auto* controle = desk.findChild<ControleLembretes*>();

    // A pinned note and the persistence list on the screen; the persistence settings over both.
    controle->mostrarPersistencia(lembretes::compromissosAtrasados(con, 1, services.clock.now()));
    QTest::qWait(500);
    aoAbrir(QStringLiteral("privacidade-modal-sobre-nota-e-persistencia.png"));
    desk.runEntry(QStringLiteral("mnuPersistencia"));
    // A message box over the note.
    aoAbrir(QStringLiteral("privacidade-caixa-sobre-nota.png"));
    platform::messages().error(QStringLiteral("Desligue o Despertador"));

    // The pending list in its panel, with the details of one row.
    desk.runEntry(QStringLiteral("mnuPendencias"));
    controle->painelPendencias()->DBGrid_pendDblClick(0);
    foto(QStringLiteral("privacidade-pendencias.png"));
    controle->painelPendencias()->detalhes()->hide();
    foto(QStringLiteral("privacidade-pendencias-lista.png"));
    desk.fechar_paineis();

    // A plain user: backup refused; the employee register without salaries.
    aoAbrir(QStringLiteral("privacidade-backup-recusado.png"));
    desk.runEntry(QStringLiteral("mnuBackup"));
    aoAbrir(QStringLiteral("privacidade-funcionario-sem-salario.png"));
    desk.runEntry(QStringLiteral("mnuFuncionario"));

    // Locked: the desk hidden, the persistence check finds overdue appointments;
    // only the login window's notice is on the screen.
    desk.hideToTray();
    QTest::qWait(500);
    controle->mostrarPersistencia(lembretes::compromissosAtrasados(con, 1, services.clock.now()));
    foto(QStringLiteral("privacidade-bloqueada-persistencia.png"));
    login.reject();

    // Guessing: three wrong passwords, then the wait, each box over the login window.
    auto* senha = login.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    for (int i = 0; i < 4; ++i) {
        if (!login.isVisible())
            login.showForPassword();
        QTest::qWait(300);
        senha->setText(QStringLiteral("errada"));
        aoAbrir(i == 0 ? QStringLiteral("privacidade-senha-invalida.png")
                       : (i == 3 ? QStringLiteral("privacidade-espera-senha.png") : QString()));
        login.checkPassword();
    }
    login.reject();

    // The change-user list opens over the window the first time.
    login.beginChangeUser(false);
    QTest::qWait(500);
    auto* lista = login.findChild<QComboBox*>(QStringLiteral("cmb_usuario"));
    lista->showPopup();
    foto(QStringLiteral("privacidade-troca-lista.png"));
    lista->hidePopup();
    login.reject();

    // The bills-due alert over the small start picture takes the window's full size.
    login.setCompact(true);
    login.show();
    QTest::qWait(300);
    login.showBillsDue(
        { QStringLiteral("30mi"), QStringLiteral("45mi"), QStringLiteral("1h") }, [] {}, [](const QString&) {});
    foto(QStringLiteral("privacidade-alerta-contas.png"));
    login.reject();

    platform::setProgramFolder(QString());
    return 0;
}
