#include "agenda/core/PasswordHash.h"
#include "agenda/core/TentativasLogin.h"
#include "agenda/core/Users.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/CoreFeatures.h"
#include "agenda/core/ui/FeatureIcon.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace agenda;
using platform::Answer;

namespace {

struct UserRow
{
    int code;
    QString name;
    QString password;
    QString lockMode;
    QString alert;
    int persistence;
};

// A program folder with a fresh database holding the given users.
struct Fixture
{
    QTemporaryDir dir;
    platform::ScriptedServices services;
    std::unique_ptr<data::Connection> connection;
    CurrentUser user;

    explicit Fixture(const std::vector<UserRow>& users)
    {
        platform::setProgramFolder(dir.path());
        data::Schema::create(dir.path());
        connection = std::make_unique<data::Connection>(dir.path());
        for (const auto& u : users) {
            connection->execute(
                QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG, TIPO, ALERTA, TEMPO_PERS, NIVEL, "
                               "PERM_CAIXA) VALUES (:C, :U, :S, :T, :A, :P, 'Administrador', 1)"),
                { { QStringLiteral("C"), u.code }, { QStringLiteral("U"), u.name },
                    { QStringLiteral("S"), password::hash(u.password) }, { QStringLiteral("T"), u.lockMode },
                    { QStringLiteral("A"), u.alert }, { QStringLiteral("P"), u.persistence } });
        }
        services.clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
    }
    ~Fixture() { platform::setProgramFolder(QString()); }
};

const std::vector<UserRow> kTwoUsers = {
    { 1, QStringLiteral("ANA"), QStringLiteral("Abc123"), QStringLiteral("SEMPRE"), QStringLiteral("aviso.wav"), 10 },
    { 2, QStringLiteral("BRUNO"), QStringLiteral("xyz"), QStringLiteral("INICIAL"), QString(), 0 },
};

// A panel that refuses to close while it holds unsaved typing, as the notes panel does.
class GuardedPanel : public QWidget
{
public:
    bool unsaved = false;
    int asked = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        if (unsaved)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};

// The desk and login window of a copy whose database is kept from an older
// version (BRUNO's password as typed), on a connection that gives up at once
// when another copy holds the write lock.
struct DeskBesideALock
{
    static data::Connection::Options quick()
    {
        data::Connection::Options o;
        o.busyTimeoutMs = 50;
        return o;
    }
    static QString olderDatabase(Fixture& f)
    {
        f.connection->execute(QStringLiteral("UPDATE SENHAS SET SENHA_AG='xyz' WHERE COD_USU=2"));
        return f.dir.path();
    }

    explicit DeskBesideALock(Fixture& f)
        : mine(olderDatabase(f), quick())
        , main(mine, f.user)
        , login(mine, f.user)
    {
        login.setMainWindow(&main);
    }

    data::Connection mine;
    TForm1_plus main;
    TForm_login login;
};

} // namespace

class TstDesk : public QObject
{
    Q_OBJECT
private slots:
    void iconsGuardsAndPanels();
    void closeIconAsksThePanel_data();
    void closeIconAsksThePanel();
    void timerStepsInOrder();
    void iconDragIsKeptAndOpensNothing();
    void iconDragMovesOnlyTheIcon();
    void menuClosingClearsHighlights();
    void deskComesBackWhereItWas();
    void optionsMenuOrder();
    void endingAsksFirst();
    void endingWithoutAskingLeavesTheLoop_data();
    void endingWithoutAskingLeavesTheLoop();
    void freeImportEntryFollowsTheFile_data();
    void freeImportEntryFollowsTheFile();
    void passwordAttempts();
    void guessingSlowsDown_data();
    void guessingSlowsDown();
    void changeUser();
    void failedChangeKeepsTheUser();
    void lockedDatabaseStillChecksThePassword_data();
    void lockedDatabaseStillChecksThePassword();
    void personalSettingsRefreshAtOnce();
    void appearanceMenu();
    void bringBackHonoursLockMode_data();
    void bringBackHonoursLockMode();
    void aboutOverTheDesk();
};

void TstDesk::closeIconAsksThePanel_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing to lose: hidden") << false;
    QTest::newRow("unsaved typing: stays open") << true;
}

void TstDesk::closeIconAsksThePanel()
{
    QFETCH(bool, unsaved);
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    auto* panel = new GuardedPanel;
    panel->unsaved = unsaved;
    main.setPanel(QStringLiteral("Img_anotacao"), panel);
    main.show();
    main.clickIcon(QStringLiteral("Img_anotacao"));
    QVERIFY(panel->isVisible());
    QWidget* hidden = nullptr;
    main.addPanelHiddenHook([&](QWidget* p) { hidden = p; });
    auto* close = main.findChild<QPushButton*>(QStringLiteral("Painel_fechar"));
    close->click();
    QCOMPARE(panel->asked, 1);
    QCOMPARE(panel->isVisible(), unsaved);
    QCOMPARE(close->isVisible(), unsaved);
    QCOMPARE(main.openPanel(), unsaved ? panel : nullptr);
    QCOMPARE(hidden, unsaved ? nullptr : panel);
}

void TstDesk::iconsGuardsAndPanels()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    f.user.permCaixa = false;
    f.user.permRec = true;

    // Every feature icon is on the desk; a feature not installed says so.
    QCOMPARE(main.findChildren<FeatureIcon*>().size(), 15);
    main.clickIcon(QStringLiteral("img_tarefas"));
    QCOMPARE(f.services.messages.lastText(), TForm1_plus::notAvailableText());

    // A guarded icon refuses without the permission and opens nothing.
    bool opened = false;
    main.setIconAction(QStringLiteral("img_caixa"), [&] { opened = true; });
    main.clickIcon(QStringLiteral("img_caixa"));
    QVERIFY(!opened);
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Você não está com a permissão")));
    f.user.permCaixa = true;
    main.clickIcon(QStringLiteral("img_caixa"));
    QVERIFY(opened);

    // While the alarm rings every icon refuses.
    bool ringing = true;
    main.setAlarmRingingCheck([&] { return ringing; });
    opened = false;
    main.clickIcon(QStringLiteral("img_caixa"));
    QVERIFY(!opened);
    QCOMPARE(f.services.messages.lastText(), QStringLiteral("Desligue o Despertador"));
    ringing = false;

    // One panel at a time; the close button hides the open one.
    auto* contatos = new QWidget;
    auto* compromissos = new QWidget;
    main.setPanel(QStringLiteral("img_contatos"), contatos);
    main.setPanel(QStringLiteral("img_compromissos"), compromissos);
    main.show();
    main.clickIcon(QStringLiteral("img_contatos"));
    QVERIFY(contatos->isVisible());
    main.clickIcon(QStringLiteral("img_compromissos"));
    QVERIFY(!contatos->isVisible());
    QVERIFY(compromissos->isVisible());
    auto* close = main.findChild<QPushButton*>(QStringLiteral("Painel_fechar"));
    QVERIFY(close->isVisible());
    QWidget* hidden = nullptr;
    main.addPanelHiddenHook([&](QWidget* p) { hidden = p; });
    close->click();
    QVERIFY(!compromissos->isVisible());
    QCOMPARE(hidden, compromissos);
    QVERIFY(!close->isVisible());
    QCOMPARE(main.openPanel(), nullptr);
    // A feature hiding the open panel (before a window of its own) takes the close button with it.
    main.clickIcon(QStringLiteral("img_contatos"));
    QVERIFY(close->isVisible());
    main.fechar_paineis();
    QVERIFY(!contatos->isVisible());
    QVERIFY(!close->isVisible());
}

void TstDesk::timerStepsInOrder()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    QStringList steps;
    bool birthdays = false;
    auto& h = main.timerSteps();
    h.birthdaysToAnnounce = [&] { return birthdays; };
    h.birthdayBlink = [&] { steps << QStringLiteral("aniversario"); };
    h.emailNotice = [&] { steps << QStringLiteral("email"); };
    h.persistence = [&] { steps << QStringLiteral("persistencia"); };
    h.alarm = [&] { steps << QStringLiteral("despertador"); };
    h.billsDue = [&] { steps << QStringLiteral("contas"); };
    h.minuteCheck = [&] { steps << QStringLiteral("minuto"); };

    f.services.clock.set(QDateTime(QDate(2026, 12, 14), QTime(10, 14, 59)));
    main.Timer1Timer();
    QCOMPARE(steps, (QStringList { "email", "persistencia", "despertador", "contas", "minuto" }));
    QCOMPARE(main.clockLabel()->text(), QStringLiteral("10:14:59"));

    // The minute check runs last on every tick; the birthday blink only while there are birthdays.
    steps.clear();
    birthdays = true;
    f.services.clock.advanceSeconds(1);
    main.Timer1Timer();
    QCOMPARE(steps, (QStringList { "aniversario", "email", "persistencia", "despertador", "contas", "minuto" }));
}

void TstDesk::iconDragIsKeptAndOpensNothing()
{
    Fixture f(kTwoUsers);
    QPoint moved;
    {
        TForm1_plus main(*f.connection, f.user);
        main.show();
        FeatureIcon* icon = main.icon(QStringLiteral("img_contatos"));
        const QPoint start = icon->pos();
        bool opened = false;
        main.setIconAction(QStringLiteral("img_contatos"), [&] { opened = true; });

        QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(10, 10));
        main.Timer2Timer();
        main.Timer2Timer(); // the hold of two ticks is over
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), icon->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(icon, &move);
        QTest::mouseRelease(icon, Qt::LeftButton, {}, QPoint(40, 30));
        QVERIFY(!opened); // the click that ends a drag opens nothing
        moved = icon->pos();
        QCOMPARE(moved, start + QPoint(30, 20));
        QCOMPARE(f.services.settings.readString(QStringLiteral("IMG_CONTATOS"), {}, QStringLiteral("pos_icn")),
            QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y()));

        // A plain click still opens the feature.
        QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(opened);
    }
    // The next start puts the icon where it was left.
    TForm1_plus again(*f.connection, f.user);
    QCOMPARE(again.iconPosition(QStringLiteral("img_contatos")), moved);
}

namespace {

// A move of the held left button to a point on the screen, delivered as the icon would get it.
void dragTo(QWidget* icon, const QPoint& global)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(icon->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &move);
}

} // namespace

void TstDesk::iconDragMovesOnlyTheIcon()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    main.move(120, 90);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QPoint windowAt = main.pos();
    FeatureIcon* icon = main.icon(QStringLiteral("img_financeiro"));
    QVERIFY(icon);
    const QPoint start = icon->pos();
    const QPoint press = icon->mapToGlobal(QPoint(20, 20));

    QTest::mousePress(icon, Qt::LeftButton, {}, QPoint(20, 20));
    // Before the drag delay a move neither moves the icon nor the window.
    dragTo(icon, press + QPoint(15, 10));
    QCOMPARE(icon->pos(), start);
    QCOMPARE(main.pos(), windowAt);

    QTest::qWait(700); // the drag delay runs out on the desk's own timer
    // Each move puts the icon at the distance from the press point, never further.
    dragTo(icon, press + QPoint(25, 15));
    QCOMPARE(icon->pos(), start + QPoint(25, 15));
    dragTo(icon, press + QPoint(60, 35));
    QCOMPARE(icon->pos(), start + QPoint(60, 35));
    dragTo(icon, press + QPoint(40, -10));
    QCOMPARE(icon->pos(), start + QPoint(40, -10));
    QTest::mouseRelease(icon, Qt::LeftButton, {}, icon->mapFromGlobal(press + QPoint(40, -10)));

    QCOMPARE(main.pos(), windowAt);
    QCOMPARE(icon->pos(), start + QPoint(40, -10));
    QCOMPARE(f.services.settings.readString(QStringLiteral("IMG_FINANCEIRO"), {}, QStringLiteral("pos_icn")),
        QStringLiteral("%1,%2").arg(start.x() + 40).arg(start.y() - 10));

    // A press on the desk's own surface still drags the window.
    const QPoint surface(400, 60);
    QVERIFY(!main.childAt(surface));
    QTest::mousePress(&main, Qt::LeftButton, {}, surface);
    QMouseEvent move(QEvent::MouseMove, QPointF(surface + QPoint(30, 20)),
        QPointF(main.mapToGlobal(surface) + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main, &move);
    QTest::mouseRelease(&main, Qt::LeftButton, {}, surface + QPoint(30, 20));
    QCOMPARE(main.pos(), windowAt + QPoint(30, 20));
    QCOMPARE(icon->pos(), start + QPoint(40, -10));
}

void TstDesk::menuClosingClearsHighlights()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    main.move(50, 50);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    FeatureIcon* icon = main.icon(QStringLiteral("img_contatos"));
    auto* opcoes = main.findChild<QPushButton*>(QStringLiteral("lbl_opcoes"));
    auto* menu = main.findChild<QMenu*>(QStringLiteral("PopupMenu_opcoes"));
    QVERIFY(icon && opcoes && menu);

    // The cursor passed over the icon and rests on "Opções" when the menu opens.
    QEnterEvent enter(QPointF(10, 10), icon->mapToGlobal(QPointF(10, 10)), icon->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(icon, &enter);
    QVERIFY(icon->highlighted());
    QCursor::setPos(opcoes->mapToGlobal(opcoes->rect().center()));
    opcoes->setAttribute(Qt::WA_UnderMouse, true);
    opcoes->click();
    QTRY_VERIFY(menu->isVisible());
    // The menu opens right under its button (moved sideways only as far as the screen needs).
    const QRect button(opcoes->mapToGlobal(QPoint(0, 0)), opcoes->size());
    QCOMPARE(menu->geometry().top(), button.bottom() + 1);
    QVERIFY(menu->geometry().left() <= button.right() && menu->geometry().right() >= button.left());

    // The menu closes with the cursor away from both: neither stays highlighted.
    QCursor::setPos(main.mapToGlobal(QPoint(400, 60)));
    menu->hide();
    QTRY_VERIFY(!icon->highlighted());
    QVERIFY(!opcoes->testAttribute(Qt::WA_UnderMouse));

    // Closing with the cursor still on the icon keeps that one highlighted.
    QCursor::setPos(icon->mapToGlobal(QPoint(30, 30)));
    opcoes->click();
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QTRY_VERIFY(icon->highlighted());
    QVERIFY(!opcoes->testAttribute(Qt::WA_UnderMouse));
}

void TstDesk::deskComesBackWhereItWas()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    main.move(140, 70);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QPoint was = main.pos();

    // A change of user hides the desk; meanwhile the window system forgets where it was
    // (as a window manager that maps a hidden frameless window anew does).
    main.hide();
    main.move(0, 0);
    main.showDesk();
    QCOMPARE(main.pos(), was);
    auto* opcoes = main.findChild<QPushButton*>(QStringLiteral("lbl_opcoes"));
    QCOMPARE(opcoes->mapToGlobal(QPoint(0, 0)), was + opcoes->pos());
}

void TstDesk::optionsMenuOrder()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    QStringList texts;
    for (QAction* a : main.optionsMenu()->actions())
        if (a->isVisible())
            texts << (a->menu() ? a->menu()->title() : a->text());
    QCOMPARE(texts,
        (QStringList { "Manual de Ajuda...", "Criar ou Alterar Usuários", "Pendências de Compromissos",
            "Sistema de Persistência...", "Configurar Conta de E-mail", "Configurar Detalhes Pessoais",
            "Configurar a agenda em Rede", "Frase do Escritório (Senhas Protegidas)...", "Cadastrar Tipos de Contatos",
            "Cadastrar Espécies ( Finanças )", "Cadastrar Categoria ( Finanças )", "Cadastrar Funcionário...",
            "Manutenção", "Encerrar Agenda...", "Sobre..." }));
    // The help is missing from this program folder: the failure is explained.
    main.runEntry(QStringLiteral("mnuManualAjuda"));
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Falha na localização do arquivo de ajuda")));
    main.ativarCalculadora();
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Falha na localização do arquivo executável")));
    // Both there, but nothing to open them with: what failed is said, not that files are missing.
    {
        QFile help(f.dir.filePath(QStringLiteral("HelpTarvoPlus.html")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        QFile calc(f.dir.filePath(QStringLiteral("Numora")));
        QVERIFY(calc.open(QIODevice::WriteOnly));
        calc.setPermissions(calc.permissions() | QFileDevice::ExeOwner);
    }
    f.services.shell.openResult = 31;
    main.runEntry(QStringLiteral("mnuManualAjuda"));
    QVERIFY2(f.services.messages.lastText().contains(QStringLiteral("nenhum programa deste computador abriu")),
        qPrintable(f.services.messages.lastText()));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", f.dir.path().toLocal8Bit());
    main.ativarCalculadora();
    qputenv("PATH", path);
    QVERIFY2(f.services.messages.lastText().startsWith(QStringLiteral("Nenhuma calculadora está instalada")),
        qPrintable(f.services.messages.lastText()));
    QVERIFY(f.services.messages.lastText().contains(QStringLiteral("gnome-calculator")));
    QVERIFY(f.services.shell.started.empty());
    // The long date of the desk.
    QCOMPARE(main.dateLabel()->text(), QStringLiteral("segunda-feira, 14 de dezembro de 2026"));
}

void TstDesk::endingAsksFirst()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    f.services.messages.queueAnswer(Answer::No);
    main.encerrarAgenda();
    QCOMPARE(f.services.messages.messages.back().title, QStringLiteral("Tarvo Agenda 3.5"));
    QVERIFY(f.services.messages.messages.back().question);
    // Closing the window only hides it.
    main.show();
    QVERIFY(!main.close());
    QVERIFY(main.inTrayMode());
    QVERIFY(f.user.inTray);
    // "Sim" ends the program: the quit's close is no longer refused.
    main.show();
    f.services.messages.queueAnswer(Answer::Yes);
    main.encerrarAgenda();
    QVERIFY(main.close());
}

void TstDesk::endingWithoutAskingLeavesTheLoop_data()
{
    QTest::addColumn<bool>("deskShown");
    QTest::newRow("desk shown") << true;
    QTest::newRow("desk in the notification area") << false;
}

void TstDesk::endingWithoutAskingLeavesTheLoop()
{
    // A path that told the user the agenda closes (the import) must end the run: the desk's
    // close handler may not refuse the quit's close and leave a process without windows.
    QFETCH(bool, deskShown);
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    if (deskShown)
        main.show();
    else
        main.hideToTray();
    const auto said = f.services.messages.messages.size();
    QTimer::singleShot(0, &main, [&main] { main.encerrarPrograma(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(77); });
    QCOMPARE(QApplication::exec(), 0);
    // Nothing asked: the user was told before.
    QCOMPARE(f.services.messages.messages.size(), said);
    QVERIFY(!main.isVisible());
}

void TstDesk::freeImportEntryFollowsTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shown");
    QTest::newRow("FONES.DAT") << "FONES.DAT" << true;
    QTest::newRow("fones.dat") << "fones.dat" << true;
    QTest::newRow("Fones.Dat") << "Fones.Dat" << true;
    QTest::newRow("no file") << QString() << false;
    QTest::newRow("another name") << "fones.dat.bak" << false;
}

void TstDesk::freeImportEntryFollowsTheFile()
{
    QFETCH(QString, file);
    QFETCH(bool, shown);
    Fixture f(kTwoUsers);
    if (!file.isEmpty()) {
        QFile dat(QDir(f.dir.path()).filePath(file));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.write(QByteArray(521, ' '));
    }
    TForm1_plus main(*f.connection, f.user);
    QAction* entry = main.findChild<QAction*>(QStringLiteral("mnuImportarFree"));
    QVERIFY(entry);
    QCOMPARE(entry->isVisible(), shown);
}

void TstDesk::passwordAttempts()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    TForm_login login(*f.connection, f.user);
    login.setMainWindow(&main);
    QVERIFY(login.positionOnUser(1));
    f.user.code = 1;
    f.user.passwordHash = login.usersTable().asString(QStringLiteral("SENHA_AG"));
    f.user.lockMode = QStringLiteral("SEMPRE");

    auto* entry = login.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    login.showForPassword();
    QVERIFY(login.isVisible());
    // Other capitalisation is refused; two failures then the right one resets the count.
    for (const char* wrong : { "abc123", "ABC123" }) {
        entry->setText(QString::fromLatin1(wrong));
        login.checkPassword();
        QCOMPARE(f.services.messages.lastText(), TForm_login::invalidPasswordText());
        QVERIFY(entry->text().isEmpty());
    }
    QCOMPARE(login.failedAttempts(), 2);
    entry->setText(QStringLiteral("Abc123"));
    login.checkPassword();
    QCOMPARE(login.failedAttempts(), 0);
    QVERIFY(!login.isVisible());
    QVERIFY(main.isVisible());

    // Three failures in a row close the window; the agenda stays hidden.
    main.hide();
    login.showForPassword();
    for (int i = 0; i < 3; ++i) {
        entry->setText(QStringLiteral("errada"));
        login.checkPassword();
    }
    QVERIFY(!login.isVisible());
    QVERIFY(!main.isVisible());
    QCOMPARE(login.failedAttempts(), 0);
}

// Wrong passwords, on either panel: three free attempts, then a wait that
// doubles up to 30 s, kept in the user's row for every copy of the office,
// checked before the password (nothing typed meanwhile is tried), and a right
// password starts the count again.
void TstDesk::guessingSlowsDown_data()
{
    QTest::addColumn<bool>("changePanel");
    QTest::newRow("password panel") << false;
    QTest::newRow("change-user panel") << true;
}

void TstDesk::guessingSlowsDown()
{
    QFETCH(bool, changePanel);
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    auto login = std::make_unique<TForm_login>(*f.connection, f.user);
    login->setMainWindow(&main);
    QVERIFY(login->positionOnUser(1));
    users::loadIntoState(login->usersTable(), f.user);
    QDateTime now = f.services.clock.now();
    const auto attempt = [&](const QString& typed) {
        if (changePanel) {
            if (!login->isVisible() || login->findChild<QWidget*>(QStringLiteral("Panel2"))->isHidden())
                login->beginChangeUser(false);
            login->findChild<QComboBox*>(QStringLiteral("cmb_usuario"))->setCurrentIndex(0); // ANA
            login->findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(typed);
            login->acceptChange();
        } else {
            if (!login->isVisible())
                login->showForPassword();
            login->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(typed);
            login->checkPassword();
        }
    };
    const QString refusal = changePanel ? TForm_login::invalidUserPasswordText() : TForm_login::invalidPasswordText();
    const auto failures = [&] {
        return f.connection->scalar(QStringLiteral("SELECT FALHAS_LOGIN FROM SENHAS WHERE COD_USU=1")).toInt();
    };

    for (int i = 1; i <= 2; ++i) {
        attempt(QStringLiteral("errada"));
        QCOMPARE(f.services.messages.lastText(), refusal);
    }
    // Third: refused, and now the next attempt waits. Then 2, 4, 8, 16 and at most 30 seconds.
    const int waits[] = { 1, 2, 4, 8, 16, 30, 30 };
    for (int wait : waits) {
        attempt(QStringLiteral("errada"));
        QCOMPARE(f.services.messages.lastText(),
            platform::MessageService::toDisplay(refusal + QStringLiteral("\r\r") + users::textoEspera(wait)));
        QVERIFY(f.services.messages.lastText().contains(QStringLiteral("Aguarde %1 segundo").arg(wait)));
        // Within the wait even the right password is not tried.
        if (wait > 1)
            f.services.clock.set(now = now.addSecs(wait - 1));
        attempt(QStringLiteral("Abc123"));
        QCOMPARE(f.services.messages.lastText(), users::textoEspera(1));
        QVERIFY(!main.isVisible());
        f.services.clock.set(now = now.addSecs(1));
    }
    QCOMPARE(failures(), 9);

    // Another copy of the program (or the panel opened again) finds the same wait.
    attempt(QStringLiteral("errada"));
    login = std::make_unique<TForm_login>(*f.connection, f.user);
    login->setMainWindow(&main);
    QVERIFY(login->positionOnUser(1));
    attempt(QStringLiteral("Abc123"));
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Muitas tentativas")));
    QVERIFY(!main.isVisible());

    // After the wait the right password enters and the count starts again.
    f.services.clock.set(now = now.addSecs(30));
    attempt(QStringLiteral("Abc123"));
    QVERIFY(main.isVisible());
    QCOMPARE(f.user.name, QStringLiteral("ANA"));
    QCOMPARE(failures(), 0);
}

void TstDesk::changeUser()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    TForm_login login(*f.connection, f.user);
    login.setMainWindow(&main);
    login.positionOnUser(1);
    f.user.persistenceOn = true;
    // What the features are told: the event and the user they are given.
    QList<QPair<int, QString>> told;
    main.addUserObserver([&](const CurrentUser& u, UserEvent e) { told.append({ int(e), u.name }); });

    login.beginChangeUser(false);
    auto* list = login.findChild<QComboBox*>(QStringLiteral("cmb_usuario"));
    auto* entry = login.findChild<QLineEdit*>(QStringLiteral("MaskEdit2"));
    QCOMPARE(list->count(), 2);
    list->setCurrentIndex(1);
    entry->setText(QStringLiteral("XYZ"));
    login.acceptChange();
    QCOMPARE(f.services.messages.lastText(), TForm_login::invalidUserPasswordText());
    QCOMPARE(f.user.name, QString()); // nothing copied yet
    QVERIFY(told.isEmpty());

    entry->setText(QStringLiteral("xyz"));
    login.acceptChange();
    QCOMPARE(f.user.code, 2);
    QCOMPARE(f.user.name, QStringLiteral("BRUNO"));
    QCOMPARE(f.user.alertSound, QStringLiteral("cumpro.wav")); // empty ALERTA
    QVERIFY(!f.user.persistenceOn); // TEMPO_PERS 0
    QCOMPARE(f.user.lockMode, QStringLiteral("INICIAL"));
    // Once each, in the order of a change: reread, the desk in use, then the change itself.
    const QList<QPair<int, QString>> expected { { int(UserEvent::Changed), QStringLiteral("BRUNO") },
        { int(UserEvent::LoginAccepted), QStringLiteral("BRUNO") },
        { int(UserEvent::ChangeAccepted), QStringLiteral("BRUNO") } };
    QCOMPARE(told, expected);
    QVERIFY(main.isVisible());
    QCOMPARE(main.userLabel()->text(), QStringLiteral("BRUNO"));
}

void TstDesk::failedChangeKeepsTheUser()
{
    Fixture f(kTwoUsers);
    DeskBesideALock copy(f);
    TForm1_plus& main = copy.main;
    TForm_login& login = copy.login;
    login.positionOnUser(1);
    users::loadIntoState(login.usersTable(), f.user);
    int changed = 0;
    main.addUserObserver([&](const CurrentUser&, UserEvent e) { changed += e == UserEvent::Changed ? 1 : 0; });
    f.connection->beginTrans();

    login.beginChangeUser(false);
    login.findChild<QComboBox*>(QStringLiteral("cmb_usuario"))->setCurrentIndex(1);
    login.findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(QStringLiteral("xyz"));
    login.acceptChange();
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Houve falha ao acessar o Banco de Dados")));
    QCOMPARE(f.user.code, 1);
    QCOMPARE(f.user.name, QStringLiteral("ANA"));
    QCOMPARE(changed, 0);

    // A feature that refuses the change (the alarm while set) stops the password panel's button too.
    bool allowed = false;
    main.addUserChangeGuard([&] { return allowed; });
    login.findChild<QWidget*>(QStringLiteral("Panel2"))->hide();
    login.findChild<QPushButton*>(QStringLiteral("Img_trocar2"))->click();
    QVERIFY(login.findChild<QWidget*>(QStringLiteral("Panel2"))->isHidden());
    allowed = true;
    login.findChild<QPushButton*>(QStringLiteral("Img_trocar2"))->click();
    QVERIFY(!login.findChild<QWidget*>(QStringLiteral("Panel2"))->isHidden());

    // Once the other copy is done, the same change goes through and stores the hash.
    f.connection->commitTrans();
    login.findChild<QComboBox*>(QStringLiteral("cmb_usuario"))->setCurrentIndex(1);
    login.findChild<QLineEdit*>(QStringLiteral("MaskEdit2"))->setText(QStringLiteral("xyz"));
    login.acceptChange();
    QCOMPARE(f.user.code, 2);
    QVERIFY(password::isHashed(f.user.passwordHash));
    QCOMPARE(changed, 1);
}

void TstDesk::lockedDatabaseStillChecksThePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enters");
    QTest::newRow("right password") << QStringLiteral("xyz") << true;
    QTest::newRow("wrong password") << QStringLiteral("errada") << false;
}

// Another copy holds the write lock: the attempts' count and the hash of a
// password kept as typed cannot be written. The password is checked all the
// same, with no box about what was not written (it is written at the next
// login that can), and no wait added to a refusal.
void TstDesk::lockedDatabaseStillChecksThePassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, enters);
    Fixture f(kTwoUsers);
    DeskBesideALock copy(f);
    TForm1_plus& main = copy.main;
    TForm_login& login = copy.login;
    QVERIFY(login.positionOnUser(2));
    users::loadIntoState(login.usersTable(), f.user);
    login.showForPassword();
    f.services.messages.clear();
    f.connection->beginTrans();

    login.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(typed);
    login.checkPassword();
    f.connection->rollbackTrans();

    QCOMPARE(main.isVisible(), enters);
    QCOMPARE(login.isVisible(), !enters);
    if (enters)
        QVERIFY(f.services.messages.messages.empty());
    else
        QCOMPARE(f.services.messages.lastText(), TForm_login::invalidPasswordText());
    QCOMPARE(f.user.passwordHash, QStringLiteral("xyz"));
    QCOMPARE(f.connection->scalar(QStringLiteral("SELECT SENHA_AG FROM SENHAS WHERE COD_USU=2")).toString(),
        QStringLiteral("xyz"));
    QCOMPARE(f.connection->scalar(QStringLiteral("SELECT FALHAS_LOGIN FROM SENHAS WHERE COD_USU=2")).toInt(), 0);
}

void TstDesk::personalSettingsRefreshAtOnce()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    TForm_login login(*f.connection, f.user);
    login.setMainWindow(&main);
    login.positionOnUser(1);
    users::loadIntoState(login.usersTable(), f.user);
    installCoreFeatures(main, login);
    main.show();
    int refreshed = 0;
    main.addUserObserver([&](const CurrentUser&, UserEvent e) { refreshed += e == UserEvent::Changed ? 1 : 0; });
    main.perUserRefresh(true);
    refreshed = 0;

    // Closing the window without changing anything refreshes nothing.
    agenda::setModalRunner([](QDialog&) {});
    main.runEntry(QStringLiteral("mnuDetalhesPessoais"));
    QCOMPARE(refreshed, 0);
    // A change made in the window (the birthday notice) reaches the features at once.
    agenda::setModalRunner([&](QDialog&) { f.user.settingsChanged = true; });
    main.runEntry(QStringLiteral("mnuDetalhesPessoais"));
    agenda::setModalRunner(nullptr);
    QCOMPARE(refreshed, 1);
    QVERIFY(!f.user.settingsChanged);
}

void TstDesk::bringBackHonoursLockMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("asksPassword");
    QTest::newRow("INICIAL, first time") << "INICIAL" << false << true;
    QTest::newRow("INICIAL, after the first showing") << "INICIAL" << true << false;
    QTest::newRow("SEMPRE, first time") << "SEMPRE" << false << true;
    QTest::newRow("SEMPRE, after the first showing") << "SEMPRE" << true << true;
}

void TstDesk::bringBackHonoursLockMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, shownBefore);
    QFETCH(bool, asksPassword);
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    TForm_login login(*f.connection, f.user);
    login.setMainWindow(&main);
    login.positionOnUser(1);
    f.user.lockMode = mode;
    if (shownBefore)
        login.noteMainWindowShown();
    main.hideToTray();
    login.bringBack();
    QCOMPARE(login.isVisible(), asksPassword);
    QCOMPARE(main.isVisible() && !main.isMinimized(), !asksPassword);

    // With the network database lost, nothing comes back and the reason is shown.
    login.close();
    main.hide();
    f.user.networkFallback = true;
    login.bringBack();
    QVERIFY(!login.isVisible());
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("ATENÇÃO...")));
}

void TstDesk::appearanceMenu()
{
    Fixture f(kTwoUsers);
    TForm1_plus bare(*f.connection, f.user);
    // A bare program folder: the cover's file is missing and nothing changes.
    f.services.messages.clear();
    bare.chooseCover(1);
    QCOMPARE(f.services.messages.lastText(), QStringLiteral("Arquivo de Capa Modelo 2 não foi encontrado!"));
    QVERIFY(!f.services.settings.value(QStringLiteral("capa")).has_value());
    bare.loadIconSet(2);
    QCOMPARE(f.services.messages.messages.size(), size_t(1 + 15)); // one message per missing icon

    // The delivered program folder of this build.
    const QString delivered = qEnvironmentVariable("TARVO_PROGRAM_DIR");
    if (!QFileInfo::exists(delivered + QStringLiteral("/cp2.jpg")))
        QSKIP("the program folder's pictures are made by the full build");
    platform::setProgramFolder(delivered);
    TForm1_plus main(*f.connection, f.user);
    QVERIFY(main.roundedCorners()); // nothing stored: the rounded built-in cover
    f.services.messages.clear();
    main.chooseCover(1);
    QVERIFY(f.services.messages.messages.empty());
    QCOMPARE(f.services.settings.readString(QStringLiteral("CAPA")), delivered + QStringLiteral("/cp2.jpg"));
    QVERIFY(!main.roundedCorners());
    main.chooseCover(0);
    QVERIFY(main.roundedCorners());

    main.runEntry(QStringLiteral("mnuIcones4")); // "Padrão sem borda": the GIF set
    QVERIFY(f.services.messages.messages.empty());
    QCOMPARE(main.iconSet(), 4);
    QCOMPARE(f.services.settings.readString(QStringLiteral("fundoicone")), QStringLiteral("padrao4"));
    QVERIFY(!main.icon(QStringLiteral("img_receber"))->picture().isNull());

    main.choosePanelPicture(QStringLiteral("telaform3"));
    QCOMPARE(main.panelPictureName(), QStringLiteral("telaform3"));
    QVERIFY(f.services.messages.lastText().startsWith(QStringLiteral("Telas de fundo dos Formulários")));
    // A panel's picture follows the panel's later size.
    QWidget panel;
    auto* picture = new QLabel(&panel);
    main.image_painel(picture);
    QVERIFY(!picture->pixmap().isNull());
    panel.resize(612, 433);
    panel.show(); // a hidden widget gets its resize when shown
    QCOMPARE(picture->geometry(), QRect(0, 0, 612, 433));

    main.chooseBackgroundStretch(false);
    QVERIFY(!f.services.settings.readBool(QStringLiteral("modoimagem"), true));

    // A restart applies what was chosen.
    TForm1_plus again(*f.connection, f.user);
    QVERIFY(again.roundedCorners()); // model 1
    QCOMPARE(again.iconSet(), 4);
    QCOMPARE(again.panelPictureName(), QStringLiteral("telaform3"));
}

// The About box is shown through the kit's modal runner over the desk, so it
// blocks the desk alone (the kit's test covers what that blocks) and a test
// never waits in its loop.
void TstDesk::aboutOverTheDesk()
{
    Fixture f(kTwoUsers);
    TForm1_plus main(*f.connection, f.user);
    QStringList shown;
    QWidget* over = nullptr;
    agenda::setModalRunner([&](QDialog& d) {
        shown << d.objectName();
        over = d.parentWidget();
    });
    main.runEntry(QStringLiteral("mnuSobre"));
    agenda::setModalRunner(nullptr);
    QCOMPARE(shown, QStringList { QStringLiteral("TForm_sobre") });
    QCOMPARE(over, &main);
}

QTEST_MAIN(TstDesk)
#include "tst_desk.moc"
