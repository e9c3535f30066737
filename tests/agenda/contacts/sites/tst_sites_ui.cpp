/*
 * Drives the sites panel through its real widgets against a fixture database. init gives every
 * SENHAS row a known hashed password and clears the login protection, installs the sites feature
 * on a ShellStub desk, and opens the panel by clicking its img_site icon. Dialogs never run
 * modally: setModalRunner swaps in a lambda that fills the site window, clicks save or close and
 * records what the window showed, and the runner is reset to empty afterwards. Checks then read
 * the panel's data set, the grid model by column title, the SITES table directly, the scripted
 * message service and the stubbed shell.
 */
#include "agenda/contacts/sites/SitesDb.h"
#include "agenda/contacts/sites/ui/InstallSites.h"
#include "agenda/contacts/sites/ui/Panel_SitesCadastros.h"
#include "agenda/contacts/sites/ui/TForm_site.h"
#include "agenda/core/PasswordHash.h"
#include "agenda/core/data/GridModel.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/core/ui/kit/Modal.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace sites;
using testkit::control;

namespace {

// Plain-text password that init hashes into SENHAS. The panel's password box must receive this
// text before hidden logins are revealed while protection is on.
const QString kSenhaAna = QStringLiteral("Segredo#1");

// Values to type into the site window. A null QString leaves that box exactly as the window opened
// it, which differs from an empty one that would clear it. gravar chooses BTN_GRAVAR over
// BTN_FECHAR.
struct Digitar
{
    QString site, sobre, login, senha;
    bool gravar = true;
};

} // namespace

class TestSitesUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Desk hosting the installed sites feature. It is built on the fixture's connection, so
    // cleanup resets it before the fixture.
    std::unique_ptr<testkit::ShellStub> m_desk;
    Panel_SitesCadastros* m_painel = nullptr;
    // What the site window showed the last time it opened.
    QString m_vistoLogin;
    // Whether edt_login was enabled when the site window last opened. It starts true and only
    // means something after naJanela has run.
    bool m_loginHabilitado = true;

    data::Connection& con() { return *m_fx->connection; }
    platform::ScriptedMessageService& msgs() { return m_fx->services.messages; }

    // Sets BLOQ_LOGIN for user code 1, the user the desk is logged in as. With it on, revealing
    // logins first asks for that user's own password.
    void proteger(bool on)
    {
        con().execute(
            QStringLiteral("UPDATE SENHAS SET BLOQ_LOGIN=:B WHERE COD_USU=1"), { { QStringLiteral("B"), on } });
    }

    // The site window opened by `acao`, filled as given (boxes left as they are when null).
    void naJanela(const Digitar& d, const std::function<void()>& acao)
    {
        // The login box is read before anything is typed, so m_vistoLogin holds what the window
        // opened with, not what the test typed.
        agenda::setModalRunner([&](QDialog& dlg) {
            dlg.show();
            auto* login = control<QLineEdit>(&dlg, "edt_login");
            m_vistoLogin = login->text();
            m_loginHabilitado = login->isEnabled();
            if (!d.site.isNull())
                testkit::typeInto(control<QLineEdit>(&dlg, "edt_site"), d.site);
            if (!d.sobre.isNull())
                testkit::typeInto(control<QLineEdit>(&dlg, "edt_sobre"), d.sobre);
            if (!d.login.isNull())
                testkit::typeInto(login, d.login);
            if (!d.senha.isNull())
                testkit::typeInto(control<QLineEdit>(&dlg, "edt_senha"), d.senha);
            QTest::mouseClick(control<QPushButton>(&dlg, d.gravar ? "BTN_GRAVAR" : "BTN_FECHAR"), Qt::LeftButton);
            // A refused save leaves the window open. Rejecting it ends the dialog so the
            // triggering action can return.
            if (dlg.isVisible()) // a refused save leaves the window open
                dlg.reject();
        });
        acao();
        // Clearing the runner keeps later dialogs from calling a lambda whose captures, d among
        // them, belong to this call.
        agenda::setModalRunner({});
    }

    void novo(const QString& site, const QString& login = {}, const QString& senha = {})
    {
        // The "sobre " prefix gives each site its own description. Login and password default to
        // null, so those boxes stay as the window opened them.
        naJanela({ site, QStringLiteral("sobre ") + site, login, senha },
            [&] { QTest::mouseClick(control<QPushButton>(m_painel, "img_novo"), Qt::LeftButton); });
    }

    // Reads SITE from the panel's data set row by row, so the result follows the data set's order
    // and reflects the current search.
    QStringList listados()
    {
        QStringList out;
        auto& ds = m_painel->lista();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QStringLiteral("SITE")).toString();
        return out;
    }

    // The texts the grid shows in a column, by title.
    QStringList coluna(const QString& titulo)
    {
        // Finds the column whose header equals titulo. If no header matches, c ends at
        // columnCount, the indexes are invalid and every row yields an empty string.
        auto* grade = control<QTableView>(m_painel, "DBGrid1");
        auto* m = grade->model();
        int c = 0;
        while (c < m->columnCount() && m->headerData(c, Qt::Horizontal).toString() != titulo)
            ++c;
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    void mostrar() { QTest::mouseClick(control<QPushButton>(m_painel, "BTN_MOSTRAR"), Qt::LeftButton); }
    void senha(const QString& s)
    {
        testkit::typeInto(control<QLineEdit>(m_painel, "edt_senha_usuario"), s);
        QTest::mouseClick(control<QPushButton>(m_painel, "BTN_OK"), Qt::LeftButton);
    }
    QFrame* caixaSenha() { return control<QFrame>(m_painel, "Panel_senha"); }
    QString total() { return control<QLabel>(m_painel, "lbl_total")->text(); }

private slots:
    void init()
    {
        m_fx = std::make_unique<testkit::AgendaFixture>();
        // Every SENHAS row gets the hash of kSenhaAna and BLOQ_LOGIN 0, so each test starts
        // unprotected and only proteger turns protection on.
        con().execute(QStringLiteral("UPDATE SENHAS SET SENHA_AG=:S, BLOQ_LOGIN=0"),
            { { QStringLiteral("S"), agenda::password::hash(kSenhaAna) } });
        m_desk = std::make_unique<testkit::ShellStub>(con());
        // With code 1, the panel lists and saves sites under COD_USU 1. Tests insert their visible
        // rows under that user.
        m_desk->current.code = 1;
        agenda::installSites(*m_desk);
        // The installer registers the panel under the icon name. If a panel of another type is
        // registered there, the cast yields null and the test stops.
        m_painel = qobject_cast<Panel_SitesCadastros*>(m_desk->panels.value(QStringLiteral("img_site")));
        QVERIFY(m_painel);
        m_desk->main->show();
        // The icon click must open this very panel, so the opening behaviour checked below
        // (totals, focus) has already run.
        QVERIFY(m_desk->clickIcon(QStringLiteral("img_site")));
        QCOMPARE(m_desk->openPanel(), m_painel);
    }
    void cleanup()
    {
        m_desk.reset();
        m_fx.reset();
    }

    void opensEmptyWithFocusInSearch()
    {
        // A fresh fixture has no sites, so both the total and position labels read 0, and focus
        // lands in the search box.
        QCOMPARE(total(), QStringLiteral("0"));
        QCOMPARE(control<QLabel>(m_painel, "lbl_posicao")->text(), QStringLiteral("0"));
        QCOMPARE(m_desk->main->focusWidget(), control<QLineEdit>(m_painel, "edt_pesquisa"));
    }

    void savedSitesAreSortedStampedAndEnciphered()
    {
        // The fixture clock, not the real one, supplies the day stored in ULT_ACESSO when a site
        // is saved.
        m_fx->services.clock.set(QDateTime(QDate(2026, 5, 4), QTime(15, 0)));
        novo(QStringLiteral("http://www.zeta.com"), QStringLiteral("ana.z"), QStringLiteral("pw1"));
        QCOMPARE(msgs().lastText(), QStringLiteral("Site gravado com sucesso!"));
        novo(QStringLiteral("WWW.Alfa.com"));
        QCOMPARE(listados(), QStringList({ QStringLiteral("www.alfa.com"), QStringLiteral("www.zeta.com") }));
        QCOMPARE(total(), QStringLiteral("2"));
        data::DataSet raw(con());
        raw.setSql(QStringLiteral("SELECT * FROM SITES WHERE SITE='www.zeta.com'"));
        raw.open();
        QCOMPARE(raw.asDate(QStringLiteral("ULT_ACESSO")), QDate(2026, 5, 4));
        QCOMPARE(raw.asInteger(QStringLiteral("COD_USU")), 1);
        const QString login = raw.asString(QStringLiteral("LOGIN"));
        // The stored LOGIN is recognised as enciphered and holds no clear text, yet decifrar on
        // the same connection returns the typed values.
        QVERIFY(agenda::secrets::cifrado(login));
        QVERIFY(!login.contains(QStringLiteral("ana.z")));
        QCOMPARE(agenda::secrets::decifrar(con(), login), QStringLiteral("ana.z"));
        QCOMPARE(agenda::secrets::decifrar(con(), raw.asString(QStringLiteral("SENHA"))), QStringLiteral("pw1"));
    }

    // Uses its own runner because the window has to be inspected right after the save click,
    // before it is rejected.
    void refusedSaveKeepsWindowAndWritesNothing()
    {
        bool aberta = false;
        agenda::setModalRunner([&](QDialog& dlg) {
            dlg.show();
            testkit::typeInto(control<QLineEdit>(&dlg, "edt_sobre"), QStringLiteral("sem endereco"));
            QTest::mouseClick(control<QPushButton>(&dlg, "BTN_GRAVAR"), Qt::LeftButton);
            // Still visible after BTN_GRAVAR means the refusal kept the window open for
            // correction. The count below confirms nothing reached SITES.
            aberta = dlg.isVisible();
            dlg.reject();
        });
        QTest::mouseClick(control<QPushButton>(m_painel, "img_novo"), Qt::LeftButton);
        agenda::setModalRunner({});
        QVERIFY(aberta);
        QCOMPARE(msgs().lastText(), QStringLiteral("Informe o Endereço do Site."));
        QCOMPARE(con().scalar(QStringLiteral("SELECT COUNT(*) FROM SITES")).toInt(), 0);
    }

    void otherUsersSitesNeverListed_data()
    {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QStringList>("esperado");
        // Rows come back sorted by SITE. The other user's site never appears, not even when the
        // search is a prefix of it.
        QTest::newRow("all") << "" << QStringList { "www.ana1.com", "www.ana2.com", "www.outro.com" };
        QTest::newRow("prefix") << "www.an" << QStringList { "www.ana1.com", "www.ana2.com" };
        QTest::newRow("prefix of another user's site") << "www.bru" << QStringList {};
        // A quote typed in the search must not break the query; it simply matches nothing.
        QTest::newRow("quote in search") << "www.a'" << QStringList {};
    }
    void otherUsersSitesNeverListed()
    {
        QFETCH(QString, busca);
        QFETCH(QStringList, esperado);
        // The rows are inserted out of sort order, so any order in the listing comes from the
        // panel's query.
        for (const char* s : { "www.ana2.com", "www.outro.com", "www.ana1.com" })
            con().execute(QStringLiteral("INSERT INTO SITES (SITE, COD_USU) VALUES (:S, 1)"),
                { { QStringLiteral("S"), QString::fromLatin1(s) } });
        con().execute(QStringLiteral("INSERT INTO SITES (SITE, COD_USU) VALUES ('www.bruno.com', 2)"));
        // The icon is clicked again after inserting directly into SITES, so the panel is reopened
        // with the new rows present before the search runs.
        QVERIFY(m_desk->clickIcon(QStringLiteral("img_site")));
        testkit::typeInto(control<QLineEdit>(m_painel, "edt_pesquisa"), busca);
        QCOMPARE(listados(), esperado);
        QCOMPARE(total(), QString::number(esperado.size()));
    }

    void deleteAsksWithNoPreselected_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("no keeps") << false;
        QTest::newRow("yes deletes") << true;
    }
    void deleteAsksWithNoPreselected()
    {
        QFETCH(bool, sim);
        novo(QStringLiteral("www.a.com"));
        novo(QStringLiteral("www.b.com"));
        msgs().clear();
        // The message list is cleared first, so only the confirmation is counted. It consumes the
        // one queued answer, and its preselected button must be No.
        msgs().queueAnswer(sim ? platform::Answer::Yes : platform::Answer::No);
        QTest::mouseClick(control<QPushButton>(m_painel, "img_excluir"), Qt::LeftButton);
        QCOMPARE(msgs().messages.size(), size_t(1));
        QCOMPARE(msgs().messages[0].text, QStringLiteral("Deseja excluir o site selecionado?"));
        QCOMPARE(msgs().messages[0].title, QStringLiteral("Tarvo Agenda 3.5"));
        QCOMPARE(msgs().messages[0].defaultButton, platform::Answer::No);
        // Two sites were saved: a Yes leaves one, a No leaves both.
        QCOMPARE(listados().size(), sim ? 1 : 2);
    }

    void openingInBrowser_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("abre");
        QTest::newRow("www") << "www.tarvo.com.br" << true;
        QTest::newRow("no www") << "tarvo.com.br" << false;
    }
    void openingInBrowser()
    {
        QFETCH(QString, site);
        QFETCH(bool, abre);
        // ULT_ACESSO starts at an old date so that a stamp is detectable. The clock is set only
        // after the panel opens.
        con().execute(QStringLiteral("INSERT INTO SITES (SITE, COD_USU, ULT_ACESSO) VALUES (:S, 1, :D)"),
            { { QStringLiteral("S"), site }, { QStringLiteral("D"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)) } });
        QVERIFY(m_desk->clickIcon(QStringLiteral("img_site")));
        m_fx->services.clock.set(QDateTime(QDate(2026, 7, 8), QTime(10, 0)));
        // Enter in the search box opens the current site, as a double click does.
        QTest::keyClick(control<QLineEdit>(m_painel, "edt_pesquisa"), Qt::Key_Return);
        data::DataSet raw(con());
        raw.setSql(QStringLiteral("SELECT ULT_ACESSO FROM SITES"));
        raw.open();
        const QDate acesso = raw.asDate(QStringLiteral("ULT_ACESSO"));
        if (abre) {
            QCOMPARE(m_fx->services.shell.opened, QStringList { QStringLiteral("Http://") + site });
            QCOMPARE(acesso, QDate(2026, 7, 8));
        } else {
            QVERIFY(m_fx->services.shell.opened.isEmpty());
            QVERIFY(msgs().lastText().startsWith(QStringLiteral("Esse Site selecionado não parace um site válido")));
            QCOMPARE(acesso, QDate(2020, 1, 1));
        }
    }

    void showWithoutProtection()
    {
        novo(QStringLiteral("www.a.com"), QStringLiteral("ana"), QStringLiteral("pw"));
        // Logins start hidden: the LOGIN column shows an empty text until Mostrar is pressed.
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QString() });
        mostrar();
        // Without BLOQ_LOGIN, the password box stays hidden and the values show at once. The
        // button's text flips between Ocultar and Mostrar on each press.
        QVERIFY(!caixaSenha()->isVisible());
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QStringLiteral("ana") });
        QCOMPARE(coluna(QStringLiteral("SENHA")), QStringList { QStringLiteral("pw") });
        QCOMPARE(control<QPushButton>(m_painel, "BTN_MOSTRAR")->text(), QStringLiteral("Ocultar"));
        mostrar();
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QString() });
        QCOMPARE(control<QPushButton>(m_painel, "BTN_MOSTRAR")->text(), QStringLiteral("Mostrar"));
    }

    // With the protection on, the user's own password first; asked once while
    // the panel stays open; asked again after the panel hides or the user changes.
    void protectedNeedsOwnPassword_data()
    {
        // depois picks how the remembered password is forgotten: by closing the panels and
        // reopening them, or by firing a user change.
        QTest::addColumn<QString>("depois");
        QTest::newRow("panel hidden") << "hide";
        QTest::newRow("user changed") << "user";
    }
    void protectedNeedsOwnPassword()
    {
        QFETCH(QString, depois);
        novo(QStringLiteral("www.a.com"), QStringLiteral("ana"), QStringLiteral("pw"));
        proteger(true);
        mostrar();
        QVERIFY(caixaSenha()->isVisible());
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QString() });
        // A wrong password shows Senha Inválida, hides the box and keeps values hidden, so the
        // next Mostrar has to ask again.
        senha(QStringLiteral("errada"));
        QCOMPARE(msgs().lastText(), QStringLiteral("Senha Inválida"));
        QVERIFY(!caixaSenha()->isVisible());
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QString() });
        mostrar();
        senha(kSenhaAna);
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QStringLiteral("ana") });
        mostrar(); // hide
        mostrar(); // at once: the password was given in this opening
        QVERIFY(!caixaSenha()->isVisible());
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QStringLiteral("ana") });

        // Either way the panel comes back with LOGIN blank, and the next Mostrar shows the
        // password box instead of revealing.
        if (depois == QLatin1String("hide")) {
            m_desk->fechar_paineis();
            QVERIFY(m_desk->clickIcon(QStringLiteral("img_site")));
        } else {
            m_desk->fireUserChanged();
        }
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QString() });
        mostrar();
        QVERIFY(caixaSenha()->isVisible());
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QString() });
    }

    // The site window shows the login and password only while they are shown
    // in the list; otherwise its boxes are locked and the stored ones kept.
    void siteWindowShowsSecretsOnlyWhenRevealed()
    {
        novo(QStringLiteral("www.a.com"), QStringLiteral("ana"), QStringLiteral("pw"));
        proteger(true);
        // Site, login and password are null, so only SOBRE is typed. The locked login box must
        // leave the stored enciphered login as it was.
        naJanela({ QString(), QStringLiteral("outro assunto"), QString(), QString() }, [&] {
            control<QMenu>(m_painel, "PopupMenu1")->findChild<QAction*>(QStringLiteral("mnuAcessar"))->trigger();
        });
        QVERIFY(!m_loginHabilitado);
        QVERIFY(m_vistoLogin.isEmpty());
        data::DataSet raw(con());
        raw.setSql(QStringLiteral("SELECT * FROM SITES"));
        raw.open();
        QCOMPARE(raw.asString(QStringLiteral("SOBRE")), QStringLiteral("outro assunto"));
        QCOMPARE(agenda::secrets::decifrar(con(), raw.asString(QStringLiteral("LOGIN"))), QStringLiteral("ana"));

        mostrar();
        senha(kSenhaAna);
        // After unlocking, the window opens with the clear login in an enabled box, and the newly
        // typed login is what the grid then shows.
        naJanela({ QString(), QString(), QStringLiteral("ana2"), QString() }, [&] {
            control<QMenu>(m_painel, "PopupMenu1")->findChild<QAction*>(QStringLiteral("mnuAcessar"))->trigger();
        });
        QVERIFY(m_loginHabilitado);
        QCOMPARE(m_vistoLogin, QStringLiteral("ana"));
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QStringLiteral("ana2") });
    }

    // A row with clear LOGIN and SENHA is shown as it is. Saving it through the window with
    // nothing typed stores the login enciphered.
    void olderClearValuesReadAndEncipheredOnSave()
    {
        con().execute(QStringLiteral("INSERT INTO SITES (SITE, LOGIN, SENHA, COD_USU) VALUES ('www.v.com', 'velho', "
                                     "'antiga', 1)"));
        QVERIFY(m_desk->clickIcon(QStringLiteral("img_site")));
        mostrar();
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QStringLiteral("velho") });
        // An empty Digitar has every text null and gravar true, so the window is saved unchanged.
        naJanela({}, [&] {
            control<QMenu>(m_painel, "PopupMenu1")->findChild<QAction*>(QStringLiteral("mnuAcessar"))->trigger();
        });
        const QString login = con().scalar(QStringLiteral("SELECT LOGIN FROM SITES")).toString();
        QVERIFY(agenda::secrets::cifrado(login));
        QCOMPARE(agenda::secrets::decifrar(con(), login), QStringLiteral("velho"));
    }

    void exportWritesNoSecrets()
    {
        novo(QStringLiteral("www.a.com"), QStringLiteral("loginsecreto"), QStringLiteral("senhasecreta"));
        mostrar();
        QCOMPARE(coluna(QStringLiteral("LOGIN")), QStringList { QStringLiteral("loginsecreto") });
        // Logins are revealed first, so the check proves the export leaves them out even while the
        // grid shows them. The desk's opened list receives exactly one file.
        control<QMenu>(m_painel, "PopupMenu1")->findChild<QAction*>(QStringLiteral("mnuExportar"))->trigger();
        QCOMPARE(m_desk->opened.size(), 1);
        const QString arquivo = m_desk->opened.constFirst();
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), arquivo });
        // unzip -p writes every member to standard output so the whole content can be searched;
        // the wait is bounded at 30 seconds.
        QVERIFY(unzip.waitForFinished(30000));
        const QString todo = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY(todo.contains(QStringLiteral("www.a.com")));
        QVERIFY(todo.contains(QStringLiteral("<dc:title>Sites - Tarvo Agenda Devo 3.5</dc:title>")));
        QVERIFY(!todo.contains(QStringLiteral("loginsecreto")));
        QVERIFY(!todo.contains(QStringLiteral("senhasecreta")));
        QFile::remove(arquivo);
    }

    void narrowColumnsOfOlderDatabasesWidened()
    {
        // SENHA is narrowed to 15 before a second desk installs the feature. Opening its panel
        // must bring the column back to 255, the bound the rules test checks enciphered sizes
        // against.
        con().execute(QStringLiteral("ALTER TABLE SITES ALTER COLUMN SENHA VARCHAR(15)"));
        auto desk = std::make_unique<testkit::ShellStub>(con());
        desk->current.code = 1;
        agenda::installSites(*desk);
        QVERIFY(desk->clickIcon(QStringLiteral("img_site")));
        QCOMPARE(con()
                     .tableInfo(QStringLiteral("SITES"))
                     ->columns[con().tableInfo(QStringLiteral("SITES"))->indexOf(QStringLiteral("SENHA"))]
                     .size,
            255);
    }
};

QTEST_MAIN(TestSitesUi)
#include "tst_sites_ui.moc"
