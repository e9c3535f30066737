/*
 * Drives the user-registration window through real mouse clicks and key presses on one fixture
 * database, then checks the boxes it shows, the rows it stores, the settings it writes and what it
 * hands back to the main window's current-user record. Each test body builds a Desk, which owns
 * the fixture database, the scripted message boxes, settings and sound player, a stub main window
 * on the same connection, and the window under test. Desk::open must run before any control
 * lookup, since the window is only created there. Two faces are covered: Maintenance, with the
 * user fields, navigator and new/save/cancel/delete buttons, and Personal, with the alert sound
 * and birthday-warning choices. Answers queued on the scripted boxes feed the question boxes in
 * order, and the recorded box list lets a test read the last text shown.
 */
#include "../users/UsersFixture.h"

#include "agenda/appointments/CompromissoDb.h"
#include "agenda/contacts/ContatosDb.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/shell/AgendaShell.h"
#include "agenda/core/ui/TForm_cadsenha.h"
#include "platform/Services.h"

#include "support/ShellStub.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using agenda::TForm_cadsenha;
using fixture::User;
using fixture::UsersDb;
using platform::Answer;
using Face = TForm_cadsenha::Face;

namespace {

// The main window as the user window sees it: no window of its own.
class FakeShell : public testkit::ShellStub
{
public:
    using testkit::ShellStub::ShellStub;
    QWidget* window() override { return nullptr; }
};

// One window on one database, with scripted message boxes and settings.
struct Desk
{
    // Declared first because members are built in declaration order and the shell below takes this
    // database's connection; it is also destroyed last, after the form and shell that use it.
    UsersDb db;
    // Scripted boxes, settings and sound player that the tests both steer (queued answers, failing
    // writes) and read back (messages, stored settings, played files).
    platform::ScriptedServices services;
    // Built on the fixture's connection; its current-user record is what the window reads and
    // updates, and its counters (helps, pictures, refreshes) record calls the window makes on the
    // main window.
    FakeShell shell { db.connection() };
    // Null until open(); every helper below dereferences it, so none may run earlier. Declared
    // last, so it is destroyed before the shell and database it refers to.
    std::unique_ptr<TForm_cadsenha> form;

    // Creates the window on the shell and its current-user record, so saves change shell.current,
    // which the tests then inspect.
    void open(Face face)
    {
        form = std::make_unique<TForm_cadsenha>(shell, shell.current, face);
        form->show();
        form->activateWindow();
        // Keyboard clicks and focus checks need an active window. On failure QVERIFY returns from
        // open only, so the test goes on and the failure is still recorded.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Looks up a control by object name among all descendants of the window.
    template <class T> T* get(const char* name)
    {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        // qFatal aborts the whole test program, not one data row, so a renamed control stops every
        // test at once.
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QLineEdit* edit(const char* name) { return get<QLineEdit>(name); }
    QCheckBox* check(const char* name) { return get<QCheckBox>(name); }
    bool enabled(const char* name) { return get<QWidget>(name)->isEnabled(); }
    // Near the left edge: a check box stretched by its layout only takes clicks on its box and text.
    void click(const char* name)
    {
        auto* b = get<QAbstractButton>(name);
        // For a 20-pixel-high box the click lands at (6, 10).
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Appends to whatever the field already holds; firstUser types "ab" and then "c" to reach the
    // three-character password "abc".
    void type(const char* name, const QString& text)
    {
        QLineEdit* e = edit(name);
        e->setFocus();
        for (QChar ch : text) {
            // ASCII letters go through the normal key path, so the field's handling applies:
            // firstUser expects "ana lúcia" to show as "ANA LúCIA", the ú sent below with only its
            // text and Key_unknown being left as typed.
            if (ch.unicode() < 128)
                QTest::keyClick(e, char(ch.unicode()));
            else // an accented letter, as a keyboard layout delivers it
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Return on a field moves along the window's Enter chain (name, password, repeat, level), as
    // enterChain checks.
    void enter(const char* name) { QTest::keyClick(get<QWidget>(name), Qt::Key_Return); }
    // Selects a level by its shown text, the way a user choosing from the list would.
    void chooseLevel(const QString& level)
    {
        auto* combo = get<QComboBox>("DBC_NIVEL");
        // An unknown text gives -1, which clears the selection and still emits activated(-1).
        const int index = combo->findText(level);
        combo->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the window's handler for a chosen level would not run without this line.
        emit combo->activated(index); // as a choice made with the mouse
    }
    // Text of the most recent box of any kind, whether warning, information or question.
    QString lastText() { return services.messages.lastText(); }
    bool browsing()
    {
        // The button and navigator states that mean no row is being edited. BTN_EXCLUIR is left
        // out, so this holds whether or not deletion is offered.
        return enabled("BTN_NOVO") && !enabled("BTN_SALVAR") && !enabled("BTN_CANCELAR") && enabled("DBNavigator1");
    }
    bool editingButtons()
    {
        // Every button and navigator state while a row is being edited: only save and cancel are
        // usable.
        return !enabled("BTN_NOVO") && !enabled("BTN_EXCLUIR") && enabled("BTN_SALVAR") && enabled("BTN_CANCELAR")
            && !enabled("DBNavigator1");
    }
};

// The smallest header the sound player accepts as a WAV file.
QByteArray wav()
{
    // The explicit length of 16 is needed because the literal holds zero bytes, and without it the
    // array would end at the first zero; with the 64 zero bytes added the result is 80 bytes long.
    return QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(64, '\0');
}

} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data supplies the rows for
// the slot of the same name, which reads them with QFETCH.
class TstFormCadsenha : public QObject
{
    Q_OBJECT
private slots:
    void facesAndTexts_data();
    void facesAndTexts();
    void firstUser();
    void saveRefusals_data();
    void saveRefusals();
    void buttonStates_data();
    void buttonStates();
    void navigatorAndLockMode();
    void enterChain();
    void editExisting();
    void primaryUser();
    void deletion_data();
    void deletion();
    void closing_data();
    void closing();
    void personalSettings();
    void personalCancel();
    void databaseFailures();
    void failuresLeaveTheRow_data();
    void failuresLeaveTheRow();
};

// Each row names a face, a control's object name and the exact text it must show. The & in "&NOVO"
// is part of the text property, and the trailing space and double spaces in the radio texts must
// match character for character.
void TstFormCadsenha::facesAndTexts_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("maintenance heading") << false << "LBL_TITULO"
                                         << "CADASTRO DE USUÁRIOS DA AGENDA";
    QTest::newRow("level label") << false << "LBL_NIVEL"
                                 << "Defina o Nível do Usuário:";
    QTest::newRow("new") << false << "BTN_NOVO"
                         << "&NOVO";
    QTest::newRow("primary") << false << "DBCK_PRIMARIO"
                             << "Serei o primeiro o usuário a está ativo, ao inicializar a agenda na 1ª vez do Dia.";
    QTest::newRow("lock once") << false << "RB_INICIAL"
                               << "Pedir Senha apenas na 1ª Vez do Dia que a agenda for aberta e na troca de usuário. ";
    QTest::newRow("lock always") << false << "RB_SEMPRE"
                                 << "Pedir Senha Sempre ( Nos alertas, Troca de Usuário, 1ª Vez do Dia,  etc )";
    QTest::newRow("receivables") << false << "DBCK_PERM_REC"
                                 << "Permitir Acesso ao Contas a Receber dos Contatos";
    QTest::newRow("tips") << false << "BTN_DICAS"
                          << "Dicas básicas...";
    QTest::newRow("personal heading") << true << "LBL_TITULO_CONFIG"
                                      << "Ajustes pessoais na agenda";
    QTest::newRow("days ahead") << true << "LBL_ANTECIPAR"
                                << "Antecipar aviso de aniversário:";
    QTest::newRow("test sound") << true << "BTN_TESTAR"
                                << "Testar Som";
}

// One user is added first, so the window opens straight to the list with no first-user warning
// box.
void TstFormCadsenha::facesAndTexts()
{
    QFETCH(bool, personal);
    QFETCH(QString, control);
    QFETCH(QString, text);
    Desk d;
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.open(personal ? Face::Personal : Face::Maintenance);
    // The window has a fixed size per face: 434×295 for Personal, 624×448 for Maintenance.
    QCOMPARE(d.form->size(), personal ? QSize(434, 295) : QSize(624, 448));
    QCOMPARE(d.get<QWidget>("Panel_cadastro")->isVisible(), !personal);
    QCOMPARE(d.get<QWidget>("PaneL_Config")->isVisible(), personal);
    // Reads the generic "text" property, so labels, buttons, check boxes and radio buttons are
    // checked by the same code.
    QWidget* w = d.get<QWidget>(control.toLatin1().constData());
    const QString shown = w->property("text").toString();
    QCOMPARE(shown, text);
    // F1 anywhere on the window asks the main window for help once, counted by the shell stub.
    QTest::keyClick(d.form.get(), Qt::Key_F1);
    QCOMPARE(d.shell.helps, 1);
}

void TstFormCadsenha::firstUser()
{
    // An empty users table: opening warns once and leaves the fields closed until NOVO is pressed.
    Desk d;
    d.open(Face::Maintenance);
    QCOMPARE(d.services.messages.messages.size(), size_t(1));
    QVERIFY(d.lastText().startsWith(QStringLiteral("ATENÇÃO...Não há usuários cadastrados.")));
    QCOMPARE(d.services.messages.messages[0].title, QStringLiteral("TARVO AGENDA 3.5"));
    // The main window is asked for its picture exactly once while the first-user warning is shown.
    QCOMPARE(d.shell.pictures, 1);
    for (const char* field : { "DBE_USUARIO", "DBE_SENHA", "DBC_NIVEL" })
        QVERIFY2(!d.enabled(field), field);
    QVERIFY(d.enabled("BTN_NOVO") && !d.enabled("BTN_EXCLUIR") && !d.enabled("BTN_SALVAR"));

    d.click("BTN_NOVO");
    QVERIFY(d.editingButtons());
    QVERIFY(d.enabled("DBE_USUARIO"));
    QVERIFY(d.edit("DBE_USUARIO")->hasFocus());
    // The defaults for a first user: primary, login blocking and show-at-start ticked, and the
    // always-ask lock mode.
    QVERIFY(d.check("DBCK_PRIMARIO")->isChecked()); // the first user is the primary one
    QVERIFY(d.check("DBCK_BLOQ_LOGIN")->isChecked() && d.check("DBCK_MOSTRAR_INI")->isChecked());
    QVERIFY(d.get<QRadioButton>("RB_SEMPRE")->isChecked());

    d.type("DBE_USUARIO", QStringLiteral("ana lúcia"));
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("ANA LúCIA"));
    d.type("DBE_SENHA", QStringLiteral("ab"));
    d.click("BTN_SALVAR");
    // "ab" has two characters, one short of the three-character minimum.
    QCOMPARE(d.lastText(), QStringLiteral("Sua senha precisa ter pelo menos 3 caracteres."));
    d.type("DBE_SENHA", QStringLiteral("c"));
    d.chooseLevel(QStringLiteral("Usuário Comum"));
    d.click("BTN_SALVAR");
    // The first user must be an administrator; the refusal stores nothing and keeps the edit open
    // for a change.
    QCOMPARE(d.lastText(), QStringLiteral(" É Obrigatório que o 1º usuário tenha o Nível ADMINISTRADOR...Favor mude!"));
    QCOMPARE(d.db.users(), 0);
    QVERIFY(d.editingButtons()); // a refusal keeps the row being edited

    d.chooseLevel(QStringLiteral("Administrador"));
    d.click("BTN_SALVAR");
    QCOMPARE(d.lastText(), QStringLiteral("Usuário criado com Sucesso!"));
    QCOMPARE(d.db.users(), 1);
    QCOMPARE(d.db.column(1, QStringLiteral("USUARIO")).toString(), QStringLiteral("ANA LúCIA"));
    // The password is stored as a hash that verifies against the typed "abc", never as the typed
    // text.
    const QString stored = d.db.column(1, QStringLiteral("SENHA_AG")).toString();
    QVERIFY2(agenda::password::isHashed(stored), qPrintable(stored));
    QVERIFY(agenda::password::verify(stored, QStringLiteral("abc")));
    // A new row gets TEMPO_PERS 10; the current-user record below shows this as 600.
    QCOMPARE(d.db.column(1, QStringLiteral("TEMPO_PERS")).toInt(), 10);
    QCOMPARE(d.db.column(1, QStringLiteral("TIPO")).toString(), QStringLiteral("SEMPRE"));
    QCOMPARE(d.db.column(1, QStringLiteral("NIVEL")).toString(), QStringLiteral("Administrador"));
    QVERIFY(d.db.column(1, QStringLiteral("BLOQ_LOGIN")).toBool());
    QVERIFY(d.db.column(1, QStringLiteral("PRIMARIO")).toBool());
    // With a single user, MODO stays empty; saveRefusals shows it becoming "REDE" once a second
    // user exists.
    QCOMPARE(d.db.column(1, QStringLiteral("MODO")).toString(), QString());
    // Saving the primary user writes its code to USU_DIA and its name to NOME_PRIMARIO.
    QCOMPARE(d.services.settings.readString(QStringLiteral("USU_DIA")), QStringLiteral("1"));
    QCOMPARE(d.services.settings.readString(QStringLiteral("NOME_PRIMARIO")), QStringLiteral("ANA LúCIA"));

    // The saved first user becomes the current user, so its code, name, level, hash and settings
    // reach the shared record, and the main window is refreshed once.
    const agenda::CurrentUser& u = d.shell.current;
    QCOMPARE(u.code, 1);
    QCOMPARE(u.name, QStringLiteral("ANA LúCIA"));
    QVERIFY(u.isAdministrator());
    QVERIFY(agenda::password::verify(u.passwordHash, QStringLiteral("abc")));
    QCOMPARE(u.persistenceReload, 600);
    QVERIFY(u.settingsChanged);
    QCOMPARE(d.shell.refreshes, 1);
    QVERIFY(d.browsing());
    QVERIFY(d.edit("DBE_SENHA")->text().isEmpty()); // never shown back
}

void TstFormCadsenha::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // When true, Enter in the password field opens the repeat field and the repeat text is typed
    // there.
    QTest::addColumn<bool>("confirm"); // Enter in the password shows the repeat field
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("expected");
    // Object name of the control that must hold focus after the box; an empty value means focus is
    // not checked.
    QTest::addColumn<QString>("focus");

    const QString comum = QStringLiteral("Usuário Comum");
    QTest::newRow("two characters refused first") << ""
                                                  << "ab" << false << ""
                                                  << ""
                                                  << "Sua senha precisa ter pelo menos 3 caracteres."
                                                  << "";
    QTest::newRow("empty name") << ""
                                << "abc" << false << "" << comum << "Preencha o campo de Nome do Usuário!"
                                << "DBE_USUARIO";
    // Three spaces pass the length rule but are refused as a blank password.
    QTest::newRow("blank password") << "beto"
                                    << "   " << false << "" << comum << "Preencha o campo de Senha!"
                                    << "DBE_SENHA";
    QTest::newRow("different repeat") << "beto"
                                      << "abc" << true << "abd" << comum << "Senhas diferentes!"
                                      << "DBE_SENHA";
    QTest::newRow("no level") << "beto"
                              << "abc" << true << "abc"
                              << ""
                              << "Favor, defina o Nível do usuário que está sendo Criado!"
                              << "";
    // "ana" is upper-cased while typed, so it collides with the fixture's "ANA".
    QTest::newRow("duplicate name") << "ana"
                                    << "abc" << false << "" << comum << "Já existe um usuário com esse nome!"
                                    << "DBE_USUARIO";
    QTest::newRow("accepted") << "beto"
                              << "abc" << true << "abc" << comum << "Usuário criado com Sucesso!"
                              << "";
}

void TstFormCadsenha::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, confirm);
    QFETCH(QString, repeat);
    QFETCH(QString, level);
    QFETCH(QString, expected);
    QFETCH(QString, focus);
    Desk d;
    // With ANA already stored, a new user starts with the primary box unticked.
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.open(Face::Maintenance);
    d.click("BTN_NOVO");
    QVERIFY(!d.check("DBCK_PRIMARIO")->isChecked());
    d.type("DBE_USUARIO", name);
    d.type("DBE_SENHA", password);
    if (confirm) {
        d.enter("DBE_SENHA");
        d.type("ED_REPETE", repeat);
    }
    // An empty level leaves the level list untouched, which the "no level" row relies on.
    if (!level.isEmpty())
        d.chooseLevel(level);
    d.click("BTN_SALVAR");
    QCOMPARE(d.lastText(), expected);
    // Whether the save succeeded is derived from the box text alone: the database must then hold
    // two users and the window must be back to browsing.
    const bool accepted = expected == QStringLiteral("Usuário criado com Sucesso!");
    QCOMPARE(d.db.users(), accepted ? 2 : 1);
    QCOMPARE(d.browsing(), accepted);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), d.get<QWidget>(focus.toLatin1().constData()));
    if (accepted) {
        QCOMPARE(d.db.column(2, QStringLiteral("USUARIO")).toString(), QStringLiteral("BETO"));
        // Once there are two users, the new row and the shared record carry the multi-user marker
        // "REDE".
        QCOMPARE(d.db.column(2, QStringLiteral("MODO")).toString(), QStringLiteral("REDE"));
        QCOMPARE(d.shell.current.multiUserMarker, QStringLiteral("REDE"));
        QCOMPARE(d.shell.refreshes, 0); // not the current user
        // The repeat field hides again after a successful save.
        QVERIFY(d.edit("ED_REPETE")->isHidden());
    }
}

void TstFormCadsenha::buttonStates_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("typing the name") << "name";
    QTest::newRow("typing a password") << "password";
    QTest::newRow("ticking a permission") << "permission";
    QTest::newRow("lock-mode radio") << "radio";
    QTest::newRow("choosing the level") << "level";
}

void TstFormCadsenha::buttonStates()
{
    QFETCH(QString, trigger);
    Desk d;
    // ANA is the administrator shown first; BETO is a common user, so deletion is offered in the
    // list.
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum") });
    d.open(Face::Maintenance);
    QVERIFY(d.browsing());
    QVERIFY(d.enabled("BTN_EXCLUIR"));

    // A typed "x" is appended, so the name field shows "ANAX" until the cancel below.
    if (trigger == QLatin1String("name"))
        d.type("DBE_USUARIO", QStringLiteral("x"));
    else if (trigger == QLatin1String("password"))
        d.type("DBE_SENHA", QStringLiteral("x"));
    else if (trigger == QLatin1String("permission"))
        d.click("DBCK_PERM_ORCA");
    else if (trigger == QLatin1String("radio"))
        d.click("RB_INICIAL");
    else
        d.chooseLevel(QStringLiteral("Usuário Comum"));
    QVERIFY(d.editingButtons());

    // Cancel must put back every shown value from the stored row (name, permission, lock mode,
    // level) and leave the stored row unchanged.
    d.click("BTN_CANCELAR");
    QVERIFY(d.browsing());
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("ANA"));
    QVERIFY(!d.check("DBCK_PERM_ORCA")->isChecked());
    QVERIFY(d.get<QRadioButton>("RB_SEMPRE")->isChecked());
    QCOMPARE(d.get<QComboBox>("DBC_NIVEL")->currentText(), QStringLiteral("Administrador"));
    QCOMPARE(d.db.column(1, QStringLiteral("USUARIO")).toString(), QStringLiteral("ANA"));
}

void TstFormCadsenha::navigatorAndLockMode()
{
    Desk d;
    d.db.addUser({ 1, QStringLiteral("ANA") });
    // BETO is stored with the lock mode "INICIAL"; the other two use the default always-ask mode.
    d.db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum"), QStringLiteral("abc"),
        QStringLiteral("INICIAL") });
    d.db.addUser({ 3, QStringLiteral("CARLA"), QStringLiteral("Usuário Comum") });
    d.open(Face::Maintenance);
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("ANA"));
    // At the first row the first and previous buttons are off; at the last row the next and last
    // buttons are off.
    QVERIFY(!d.enabled("NAV_PRIMEIRO") && !d.enabled("NAV_ANTERIOR") && d.enabled("NAV_PROXIMO"));

    d.click("NAV_PROXIMO");
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("BETO"));
    QVERIFY(d.get<QRadioButton>("RB_INICIAL")->isChecked());
    QCOMPARE(d.get<QComboBox>("DBC_NIVEL")->currentText(), QStringLiteral("Usuário Comum"));

    d.click("NAV_ULTIMO");
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("CARLA"));
    QVERIFY(d.get<QRadioButton>("RB_SEMPRE")->isChecked());
    QVERIFY(!d.enabled("NAV_PROXIMO") && !d.enabled("NAV_ULTIMO") && d.enabled("NAV_ANTERIOR"));

    // Cancelling an edit of an "INICIAL" row shows its stored lock mode again.
    d.click("NAV_ANTERIOR");
    // Clicking a radio button starts an edit, as buttonStates shows, so the cancel below has
    // something to undo.
    d.click("RB_SEMPRE");
    d.click("BTN_CANCELAR");
    QVERIFY(d.get<QRadioButton>("RB_INICIAL")->isChecked());

    d.click("NAV_PRIMEIRO");
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("ANA"));
}

void TstFormCadsenha::enterChain()
{
    Desk d;
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.open(Face::Maintenance);
    auto* repeat = d.edit("ED_REPETE");
    // The repeat field starts hidden and only appears after Enter in a password field holding
    // text.
    QVERIFY(repeat->isHidden());
    d.edit("DBE_USUARIO")->setFocus();
    d.enter("DBE_USUARIO");
    QCOMPARE(QApplication::focusWidget(), d.get<QWidget>("DBE_SENHA"));
    d.type("DBE_SENHA", QStringLiteral("nova"));
    d.enter("DBE_SENHA");
    QVERIFY(repeat->isVisible() && d.get<QWidget>("LBL_REPETE")->isVisible());
    QCOMPARE(QApplication::focusWidget(), repeat);
    // "novx" differs from "nova" only in its last character, which is enough for the mismatch
    // warning when the field is left.
    QTest::keyClicks(repeat, QStringLiteral("novx"));
    d.enter("ED_REPETE");
    QCOMPARE(QApplication::focusWidget(), d.get<QWidget>("DBC_NIVEL"));
    // Leaving the repeat field with another text warns at once.
    QCOMPARE(d.lastText(), QStringLiteral("Senhas diferentes!"));
}

void TstFormCadsenha::editExisting()
{
    Desk d;
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum") });
    // Every row gets DIAS_ANTES 5, and the current user is ANA with 5 days ahead in the shared
    // record.
    d.db.connection().execute(QStringLiteral("UPDATE SENHAS SET DIAS_ANTES=5"));
    d.shell.current.code = 1;
    d.shell.current.birthdayDaysAhead = 5;
    d.open(Face::Maintenance);

    // Another user's permissions: the stored password stays, the state is untouched.
    d.click("NAV_PROXIMO");
    // Editing another user's row with no password typed keeps that user's stored hash, still
    // verifying against "abc".
    d.click("DBCK_PERM_CAIXA");
    d.click("BTN_SALVAR");
    QCOMPARE(d.lastText(), QStringLiteral("Dados do Usuário alterados com sucesso!"));
    QVERIFY(d.db.column(2, QStringLiteral("PERM_CAIXA")).toBool());
    QVERIFY(agenda::password::verify(d.db.column(2, QStringLiteral("SENHA_AG")).toString(), QStringLiteral("abc")));
    // BETO is not the current user, so the main window is not refreshed and his new permission
    // does not reach the shared record.
    QCOMPARE(d.shell.refreshes, 0);
    QVERIFY(!d.shell.current.permCaixa);

    // The current user's new password and lock mode reach the state.
    d.click("NAV_PRIMEIRO");
    // The password field is always shown empty, so the typed text is the whole new password.
    d.type("DBE_SENHA", QStringLiteral("Nova#1"));
    d.enter("DBE_SENHA");
    d.type("ED_REPETE", QStringLiteral("Nova#1"));
    d.click("RB_INICIAL");
    d.click("BTN_SALVAR");
    QCOMPARE(d.lastText(), QStringLiteral("Dados do Usuário alterados com sucesso!"));
    const QString stored = d.db.column(1, QStringLiteral("SENHA_AG")).toString();
    // The new hash verifies against the new password and no longer against the old one.
    QVERIFY(agenda::password::verify(stored, QStringLiteral("Nova#1")));
    QVERIFY(!agenda::password::verify(stored, QStringLiteral("abc")));
    QCOMPARE(d.db.column(1, QStringLiteral("TIPO")).toString(), QStringLiteral("INICIAL"));
    QCOMPARE(d.shell.current.lockMode, QStringLiteral("INICIAL"));
    QVERIFY(agenda::password::verify(d.shell.current.passwordHash, QStringLiteral("Nova#1")));
    // After this save of the current user, the record's days ahead reads 0, though every row was
    // set to 5.
    QCOMPARE(d.shell.current.birthdayDaysAhead, 0);
    QCOMPARE(d.shell.refreshes, 1);
    QVERIFY(d.edit("ED_REPETE")->isHidden());

    // The only administrator cannot make himself a common user.
    d.chooseLevel(QStringLiteral("Usuário Comum"));
    d.click("BTN_SALVAR");
    QVERIFY(d.lastText().startsWith(QStringLiteral("Somente esse usuário (ANA) é o ADMINISTRADOR")));
    QCOMPARE(d.db.column(1, QStringLiteral("NIVEL")).toString(), QStringLiteral("Administrador"));
}

void TstFormCadsenha::primaryUser()
{
    Desk d;
    // ANA is stored as the primary user, and the settings name her, code 1, as the primary user.
    d.db.addUser({ 1, QStringLiteral("ANA"), QStringLiteral("Administrador"), QStringLiteral("abc"),
        QStringLiteral("SEMPRE"), true });
    d.db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum") });
    d.services.settings.setValue(QStringLiteral("USU_DIA"), QStringLiteral("1"));
    d.services.settings.setValue(QStringLiteral("NOME_PRIMARIO"), QStringLiteral("ANA"));
    d.open(Face::Maintenance);

    // BETO cannot take the place while ANA holds it.
    d.click("NAV_PROXIMO");
    // Ticking primary for BETO while ANA holds it is refused with a box naming user 1; the box is
    // unticked again and no edit starts.
    d.click("DBCK_PRIMARIO");
    QVERIFY(d.lastText().contains(QStringLiteral("Usuário Primário:[ 1 ]")));
    QVERIFY(!d.check("DBCK_PRIMARIO")->isChecked());
    QVERIFY(d.browsing());

    // Unticking ANA frees it; the next start offers user 1 again.
    d.click("NAV_PRIMEIRO");
    QVERIFY(d.check("DBCK_PRIMARIO")->isChecked());
    d.click("DBCK_PRIMARIO");
    // Saving ANA unticked clears both settings entries as well as her PRIMARIO column.
    d.click("BTN_SALVAR");
    QCOMPARE(d.services.settings.readString(QStringLiteral("USU_DIA")), QString());
    QCOMPARE(d.services.settings.readString(QStringLiteral("NOME_PRIMARIO")), QString());
    QVERIFY(!d.db.column(1, QStringLiteral("PRIMARIO")).toBool());

    // Now BETO may; a settings failure is reported and the row is saved all the same.
    d.click("NAV_PROXIMO");
    d.click("DBCK_PRIMARIO");
    QVERIFY(d.check("DBCK_PRIMARIO")->isChecked());
    // Settings writes now fail: the failure box comes first, then the success box, and the row is
    // still stored.
    d.services.settings.failWrites = true;
    d.services.messages.clear();
    d.click("BTN_SALVAR");
    QCOMPARE(d.services.messages.messages.size(), size_t(2));
    QVERIFY(d.services.messages.messages[0].text.startsWith(QStringLiteral("Houve falha para ao tentar gravar")));
    QCOMPARE(d.lastText(), QStringLiteral("Dados do Usuário alterados com sucesso!"));
    QVERIFY(d.db.column(2, QStringLiteral("PRIMARIO")).toBool());
}

void TstFormCadsenha::deletion_data()
{
    QTest::addColumn<QString>("secondLevel");
    // Code of the user to delete: 1 is ANA, shown first, and 2 is BETO, reached with the next
    // button.
    QTest::addColumn<int>("deleted"); // 1 or 2
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("usersLeft");
    // BETO is common here, so ANA is the only administrator; no question is asked and both users
    // remain.
    QTest::newRow("only administrator refused") << "Usuário Comum" << 1 << true
                                                << "Somente esse usuário (ANA) é o ADMINISTRADOR do Sistema da Agenda, "
                                                   "e não é permitido excluir um Único Usuário Administrador... "
                                                   "assim, terá que Determinar para um Outro Usuário o Poder de Nível "
                                                   "Administrador ou criar um novo Usuário com Esse nível!"
                                                << 2;
    QTest::newRow("one of two administrators")
        << "Administrador" << 1 << true << "Usuário e seus Registros excluídos com Sucesso!" << 1;
    QTest::newRow("common user") << "Usuário Comum" << 2 << true << "Usuário e seus Registros excluídos com Sucesso!"
                                 << 1;
    // Answering No deletes nothing and reports the cancellation.
    QTest::newRow("answered no") << "Usuário Comum" << 2 << false << "Exclusão de Usuário Cancelada!" << 2;
}

void TstFormCadsenha::deletion()
{
    QFETCH(QString, secondLevel);
    QFETCH(int, deleted);
    QFETCH(bool, answerYes);
    QFETCH(QString, expected);
    QFETCH(int, usersLeft);
    Desk d;
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.db.addUser({ 2, QStringLiteral("BETO"), secondLevel });
    // Both rows marked multi-user, so the test can see the marker cleared once only one user is
    // left.
    d.db.connection().execute(QStringLiteral("UPDATE SENHAS SET MODO='REDE'"));
    // Each user owns rows in other tables: two in FONES, one in GRUPOS_CONTATO and one in
    // COMPROMISSO, as the counts below show.
    d.db.addOwnedRows(1);
    d.db.addOwnedRows(2);
    // USU_DIA names the user about to be deleted, so the test can see it cleared when that user
    // goes.
    d.services.settings.setValue(QStringLiteral("USU_DIA"), QString::number(deleted));
    // The two owners of these rows, as their features register with the desk.
    d.shell.addUserDeletedHook(contacts::db::excluirDoUsuario);
    d.shell.addUserDeletedHook(appointments::excluirDoUsuario);
    d.open(Face::Maintenance);
    if (deleted == 2)
        d.click("NAV_PROXIMO");
    // Queued before the click so that the confirmation question takes this answer.
    d.services.messages.queueAnswer(answerYes ? Answer::Yes : Answer::No);
    d.click("BTN_EXCLUIR");
    QCOMPARE(d.lastText(), expected);
    QCOMPARE(d.db.users(), usersLeft);

    const bool removed = usersLeft == 1;
    const bool asked = !expected.startsWith(QStringLiteral("Somente esse usuário"));
    if (asked) {
        // The question is the next-to-last box; the last is the result text checked above.
        const auto& question = d.services.messages.messages[d.services.messages.messages.size() - 2];
        QVERIFY(question.question);
        QCOMPARE(question.title, QStringLiteral("Exclusão de Usuário"));
        QCOMPARE(question.defaultButton, Answer::No);
    }
    QCOMPARE(d.db.count(QStringLiteral("FONES"), deleted), removed ? 0 : 2);
    QCOMPARE(d.db.count(QStringLiteral("GRUPOS_CONTATO"), deleted), removed ? 0 : 1);
    QCOMPARE(d.db.count(QStringLiteral("COMPROMISSO"), deleted), removed ? 0 : 1);
    // The user not deleted: 3 - 1 = 2, or 3 - 2 = 1.
    const int other = 3 - deleted;
    QCOMPARE(d.db.count(QStringLiteral("FONES"), other), 2);
    QCOMPARE(d.services.settings.readString(QStringLiteral("USU_DIA")).isEmpty(), removed);
    // After a deletion, the remaining user loses the multi-user marker and is the row the window
    // shows.
    if (removed) {
        QCOMPARE(d.db.column(other, QStringLiteral("MODO")).toString(), QString());
        QCOMPARE(d.edit("DBE_USUARIO")->text(), other == 1 ? QStringLiteral("ANA") : QStringLiteral("BETO"));
    }
    QVERIFY(d.browsing());
}

void TstFormCadsenha::closing_data()
{
    QTest::addColumn<bool>("withUser");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("forNetwork");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("leftWithoutUsers");
    QTest::newRow("unsaved, stay") << true << true << false << QList<Answer> { Answer::No } << false << false;
    QTest::newRow("unsaved, leave") << true << true << false << QList<Answer> { Answer::Yes } << true << false;
    QTest::newRow("saved, no question") << true << false << false << QList<Answer> {} << true << false;
    QTest::newRow("no users, stay") << false << false << false << QList<Answer> { Answer::No } << false << false;
    QTest::newRow("no users, leave") << false << false << false << QList<Answer> { Answer::Yes } << true << true;
    // Two questions: first about unsaved changes, then about leaving with no users.
    QTest::newRow("new first user dropped, leave")
        << false << true << false << QList<Answer> { Answer::Yes, Answer::Yes } << true << true;
    // A close for the network asks nothing and does not count as leaving without users.
    QTest::newRow("closing for network") << false << false << true << QList<Answer> {} << true << false;
}

void TstFormCadsenha::closing()
{
    QFETCH(bool, withUser);
    QFETCH(bool, editing);
    QFETCH(bool, forNetwork);
    QFETCH(QList<Answer>, answers);
    QFETCH(bool, closed);
    QFETCH(bool, leftWithoutUsers);
    Desk d;
    if (withUser)
        d.db.addUser({ 1, QStringLiteral("ANA") });
    d.open(Face::Maintenance);
    if (editing) {
        // With no users the fields are closed until NOVO, so it must be pressed before typing.
        if (!withUser)
            d.click("BTN_NOVO");
        d.type("DBE_USUARIO", QStringLiteral("ZE"));
    }
    d.form->setClosingForNetwork(forNetwork);
    // Clears the boxes from opening, such as the first-user warning, so only boxes raised by
    // closing are counted.
    d.services.messages.clear();
    for (Answer a : answers)
        d.services.messages.queueAnswer(a);
    d.form->close();

    // The close was refused when the window is still visible.
    QCOMPARE(!d.form->isVisible(), closed);
    QCOMPARE(d.form->leftWithoutUsers(), leftWithoutUsers);
    int questions = 0;
    for (const auto& m : d.services.messages.messages)
        questions += m.question ? 1 : 0;
    QCOMPARE(questions, int(answers.size()));
    if (editing) {
        // With unsaved changes the first box is this question, with an error icon and No as the
        // default; its text must match verbatim.
        const auto& q = d.services.messages.messages.front();
        QCOMPARE(q.text, QStringLiteral("Você fez alterções e NÃO SALVOU... Deseja sair Realmente?"));
        QCOMPARE(q.title, QStringLiteral("Tarvo Agenda"));
        QCOMPARE(q.icon, platform::MsgIcon::Error);
        QCOMPARE(q.defaultButton, Answer::No);
    }
    if (leftWithoutUsers)
        QVERIFY(d.lastText().startsWith(QStringLiteral("Atenção. A Agenda será fechada")));
    // Closing never stores the typed "ZE": ANA keeps her name, and an empty table stays empty.
    if (withUser)
        QCOMPARE(d.db.column(1, QStringLiteral("USUARIO")).toString(), QStringLiteral("ANA"));
    else
        QCOMPARE(d.db.users(), 0);
}

namespace {

// Creates an ALERTA folder in the program folder holding two WAV files for the Personal face to
// list and play.
void prepareSounds(const QString& programFolder)
{
    QDir(programFolder).mkdir(QStringLiteral("ALERTA"));
    for (const char* name : { "sino.wav", "apito.wav" }) {
        QFile f(QDir(programFolder).filePath(QStringLiteral("ALERTA/") + QString::fromLatin1(name)));
        // On failure QVERIFY returns from this helper only; the calling test keeps running.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wav());
    }
}

} // namespace

void TstFormCadsenha::personalSettings()
{
    Desk d; // its program folder is the fixture's
    prepareSounds(d.db.folder());
    d.db.addUser({ 1, QStringLiteral("ANA") });
    d.db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Usuário Comum") });
    // Only BETO's row gets a sound, the birthday warning and 5 days ahead, and BETO is made the
    // current user.
    d.db.connection().execute(
        QStringLiteral("UPDATE SENHAS SET ALERTA='sino.wav', AVISAR_ANIV=1, DIAS_ANTES=5 WHERE COD_USU=2"));
    d.shell.current.code = 2;
    d.open(Face::Personal);

    QCOMPARE(d.get<QLabel>("LBL_USUARIO_CONFIG")->text(), QStringLiteral("BETO"));
    auto* sounds = d.get<QComboBox>("CMB_ALERTA");
    QCOMPARE(sounds->count(), 2);
    QCOMPARE(sounds->currentText(), QStringLiteral("sino.wav"));
    auto* days = d.get<QComboBox>("CMB_DIAS");
    // The days list holds 13 entries, with 5 chosen from BETO's row.
    QCOMPARE(days->count(), 13);
    QCOMPARE(days->currentText(), QStringLiteral("5"));
    QVERIFY(d.get<QRadioButton>("RB_AVISAR_SIM")->isChecked());
    QVERIFY(days->isVisible() && d.get<QWidget>("LBL_DIAS")->isVisible());

    // The No radio hides the days list and its labels; Yes shows them again.
    d.click("RB_AVISAR_NAO");
    QVERIFY(!days->isVisible() && !d.get<QWidget>("LBL_ANTECIPAR")->isVisible());
    d.click("RB_AVISAR_SIM");
    QVERIFY(days->isVisible());

    sounds->setCurrentIndex(sounds->findText(QStringLiteral("apito.wav")));
    d.click("BTN_TESTAR");
    // The test button plays the chosen file by its full path under the ALERTA folder.
    QCOMPARE(d.services.sound.played, QStringList { QDir(d.db.folder()).filePath(QStringLiteral("ALERTA/apito.wav")) });

    days->setCurrentIndex(days->findText(QStringLiteral("15")));
    // Choosing 15 days marks the settings as changed at once; the flag is reset so the check after
    // confirming proves that confirming sets it too.
    emit days->activated(days->currentIndex());
    QVERIFY(d.shell.current.settingsChanged);
    d.shell.current.settingsChanged = false;
    d.click("BTN_CONFIRMAR");
    QVERIFY(!d.form->isVisible());
    QCOMPARE(d.db.column(2, QStringLiteral("ALERTA")).toString(), QStringLiteral("apito.wav"));
    QCOMPARE(d.db.column(2, QStringLiteral("DIAS_ANTES")).toInt(), 15);
    QVERIFY(d.db.column(2, QStringLiteral("AVISAR_ANIV")).toBool());
    // Only the current user's row is written; ANA's sound stays empty.
    QCOMPARE(d.db.column(1, QStringLiteral("ALERTA")).toString(), QString()); // only his own row
    QCOMPARE(d.shell.current.alertSound, QStringLiteral("apito.wav"));
    QCOMPARE(d.shell.current.birthdayDaysAhead, 15);
    QVERIFY(d.shell.current.settingsChanged);
}

void TstFormCadsenha::personalCancel()
{
    Desk d; // its program folder is the fixture's
    prepareSounds(d.db.folder());
    d.db.addUser({ 1, QStringLiteral("ANA") });
    // Every row is given the sino.wav sound, the warning and 5 days; ANA is current.
    d.db.connection().execute(QStringLiteral("UPDATE SENHAS SET ALERTA='sino.wav', AVISAR_ANIV=1, DIAS_ANTES=5"));
    d.shell.current.code = 1;
    d.open(Face::Personal);
    d.click("RB_AVISAR_NAO");
    auto* sounds = d.get<QComboBox>("CMB_ALERTA");
    sounds->setCurrentIndex(sounds->findText(QStringLiteral("apito.wav")));
    d.click("BTN_CANCELARCONFIG");
    QVERIFY(!d.form->isVisible());
    QCOMPARE(d.db.column(1, QStringLiteral("ALERTA")).toString(), QStringLiteral("sino.wav"));
    QVERIFY(d.db.column(1, QStringLiteral("AVISAR_ANIV")).toBool());
    // The shared record's sound stays at "cumpro.wav", a value this test never assigns, so
    // cancelling hands nothing back.
    QCOMPARE(d.shell.current.alertSound, QStringLiteral("cumpro.wav"));
}

void TstFormCadsenha::databaseFailures()
{
    {
        Desk d;
        d.db.addUser({ 1, QStringLiteral("ANA") });
        d.open(Face::Maintenance);
        // Ticking a permission starts an edit; the table is then dropped so that the save fails.
        d.click("DBCK_PERM_FOLHA");
        d.db.connection().execute(QStringLiteral("DROP TABLE SENHAS"));
        d.click("BTN_SALVAR");
        // The failure box is "Erro:", then the database's own text, then the fixed advice checked
        // below.
        QVERIFY2(d.lastText().startsWith(QStringLiteral("Erro:")), qPrintable(d.lastText()));
        QVERIFY(d.lastText().endsWith(QStringLiteral(", Falha na gravação do usuário. Saia dessa tela e volte pra "
                                                     "verificar se houve inclusão, caso não tenha havido, insira-o "
                                                     "novamente.")));
        QVERIFY(d.editingButtons()); // nothing lost: the row is still being edited
        QCOMPARE(d.shell.refreshes, 0);
    }
    {
        Desk d;
        d.db.addUser({ 1, QStringLiteral("ANA") });
        // Personal face: confirming with the table gone reports a failure, keeps the window open
        // and leaves the shared record's sound as it was.
        d.open(Face::Personal);
        d.db.connection().execute(QStringLiteral("DROP TABLE SENHAS"));
        d.click("RB_AVISAR_SIM");
        d.click("BTN_CONFIRMAR");
        QCOMPARE(d.lastText(), QStringLiteral("Houve problemas na gravação dos dados!"));
        QVERIFY(d.form->isVisible()); // the choices stay on screen
        QCOMPARE(d.shell.current.alertSound, QStringLiteral("cumpro.wav"));
    }
}

void TstFormCadsenha::failuresLeaveTheRow_data()
{
    QTest::addColumn<QString>("action");
    // Prefix the last box must start with: the hook's error text for deletion, the window's own
    // text for closing.
    QTest::addColumn<QString>("expected"); // the last box begins so
    QTest::addColumn<bool>("closed");
    // The users' table gone: the engine's own text, in the window's warning box.
    QTest::newRow("new user") << "new" << QString() << false;
    // A feature's owner refuses to delete the user's rows: nothing of the user is deleted.
    QTest::newRow("deletion") << "delete" << QStringLiteral("disco cheio") << false;
    // Closing still closes the window when the database refuses.
    QTest::newRow("closing") << "close" << QStringLiteral("Falha na base de dados.") << true;
}

// A step the database refuses leaves the row shown and stored as it was, with
// one box in the window's words and no success reported.
void TstFormCadsenha::failuresLeaveTheRow()
{
    QFETCH(QString, action);
    QFETCH(QString, expected);
    QFETCH(bool, closed);
    Desk d;
    d.db.addUser({ 1, QStringLiteral("ANA") });
    // BETO is also an administrator, so deleting ANA passes the only-administrator rule and
    // reaches the hook.
    d.db.addUser({ 2, QStringLiteral("BETO"), QStringLiteral("Administrador") });
    // This hook throws the database error for any user, so every deletion fails once the
    // confirmation is answered Yes.
    d.shell.addUserDeletedHook([](data::Connection&, int) { throw data::DbError(QStringLiteral("disco cheio")); });
    d.open(Face::Maintenance);
    // Drops the boxes from opening so the count and the last box come from the action alone.
    d.services.messages.clear();
    if (action == QLatin1String("delete")) {
        d.services.messages.queueAnswer(Answer::Yes);
        d.click("BTN_EXCLUIR");
    } else {
        // For creating and closing, the users table is dropped first, so the step fails on it.
        d.db.connection().execute(QStringLiteral("DROP TABLE SENHAS"));
        if (action == QLatin1String("new"))
            d.click("BTN_NOVO");
        else
            d.form->close();
    }

    QVERIFY2(d.lastText().startsWith(expected), qPrintable(d.lastText()));
    // No box in this run may report success.
    QVERIFY(!d.services.messages.anyContains(QStringLiteral("Sucesso")));
    QCOMPARE(!d.form->isVisible(), closed);
    if (closed)
        return;
    // The window is back to browsing, still on ANA.
    QVERIFY(d.browsing());
    QCOMPARE(d.edit("DBE_USUARIO")->text(), QStringLiteral("ANA"));
    if (action == QLatin1String("delete")) {
        // Neither user was deleted, and the final box carries no icon.
        QCOMPARE(d.db.users(), 2);
        QCOMPARE(d.services.messages.messages.back().icon, platform::MsgIcon::None);
    } else {
        // Exactly one box: a warning with the window's title.
        QCOMPARE(d.services.messages.messages.size(), size_t(1));
        QCOMPARE(d.services.messages.messages.back().title, QStringLiteral("Tarvo Agenda 3.5"));
        QCOMPARE(d.services.messages.messages.back().icon, platform::MsgIcon::Warning);
    }
}

// Creates the application object, runs every test slot in the class and returns the result; the
// moc include supplies the meta-object code for a class declared in this source file.
QTEST_MAIN(TstFormCadsenha)
#include "tst_form_cadsenha.moc"
