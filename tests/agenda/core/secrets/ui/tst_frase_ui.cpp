/*
 * Drives the office-phrase window through the desk's menu entry, and the prompt a second computer
 * gets when it meets a protected value. Each test builds a fresh fixture and desk stub, selects
 * computer A's folder, installs the secrets feature, and swaps in a scripted modal runner. Each
 * window that opens takes the next Preenchimento from m_roteiro, gets its boxes filled and its
 * button clicked, and has its warning label recorded. Calling em() between steps switches
 * computers, so the second one has no key until the phrase is given. The checks then read the
 * message service, the CHAVE_SEGREDOS table and the results of cifrar/decifrar.
 */
#include "agenda/core/data/DataSet.h"
#include "agenda/core/secrets/Secrets.h"
#include "agenda/core/secrets/ui/InstallSegredos.h"
#include "agenda/core/secrets/ui/TForm_frase.h"
#include "agenda/core/ui/kit/Modal.h"
#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testkit::control;

namespace {

// The correct phrase in every test; it holds an accented letter, which is why the runner fills
// boxes with setText.
const QString kFrase = QStringLiteral("o gato subiu no telhado às 7");

} // namespace

// The office phrase as the administrator sets it from the options menu, and
// as another computer is asked for it, through the real window.
class TstFraseUi : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Built on the fixture's connection, so it must be created after m_fx and destroyed before it.
    std::unique_ptr<testkit::ShellStub> m_desk;
    // What the window is given, in order, one list per window shown: the
    // boxes' texts (by name) and the button clicked.
    struct Preenchimento
    {
        // Box object name to text; the key chk_perdida ticks that checkbox instead and its value
        // is ignored.
        QMap<QString, QString> caixas;
        // Object name of the button clicked once the boxes are filled.
        const char* botao = "BTN_OK";
    };
    // Consumed from the front, one entry per window; a window that opens once it is empty is
    // rejected unfilled.
    QList<Preenchimento> m_roteiro;
    QStringList m_avisos; // the warning label of each window shown, "" when none
    // Counts every window shown, including those rejected for an empty script.
    int m_janelas = 0;

    data::Connection& con() { return *m_fx->connection; }
    // Calling it again with a name already used stands for a later run on that same computer.
    void em(const QString& computador) { agenda::secrets::usarPasta(m_fx->dir.filePath(computador)); }
    platform::ScriptedMessageService& msgs() { return m_fx->services.messages; }
    bool fraseDefinida()
    {
        // True only for exactly one FRASE row; none or two both read as not set.
        return con().scalar(QStringLiteral("SELECT COUNT(*) FROM CHAVE_SEGREDOS WHERE FRASE=TRUE")).toInt() == 1;
    }

private slots:
    void initTestCase() { agenda::secrets::usarCustoMinimo(true); }
    void init()
    {
        // A fresh fixture per test, so no phrase or key carries over between tests.
        m_fx = std::make_unique<testkit::AgendaFixture>();
        m_desk = std::make_unique<testkit::ShellStub>(con());
        m_desk->current.code = 1;
        m_desk->current.level = QStringLiteral("Administrador");
        em(QStringLiteral("computador-A"));
        agenda::installSegredos(*m_desk);
        m_roteiro.clear();
        m_avisos.clear();
        m_janelas = 0;
        // Every modal window the code under test opens runs through this lambda instead of waiting
        // for a user.
        agenda::setModalRunner([this](QDialog& d) {
            ++m_janelas;
            auto* aviso = d.findChild<QLabel*>(QStringLiteral("lbl_aviso"));
            // Read before filling, so it records what the window showed on opening.
            m_avisos << (aviso ? aviso->text() : QString());
            if (m_roteiro.isEmpty()) {
                d.reject();
                return;
            }
            const Preenchimento p = m_roteiro.takeFirst();
            for (auto it = p.caixas.begin(); it != p.caixas.end(); ++it) {
                if (it.key() == QLatin1String("chk_perdida"))
                    control<QCheckBox>(&d, "chk_perdida")->setChecked(true);
                else
                    control<QLineEdit>(&d, qPrintable(it.key()))->setText(it.value()); // accents: no key events
            }
            control<QPushButton>(&d, p.botao)->click();
            // A button that leaves the window open, such as a refused entry, would otherwise leave
            // it unfinished; rejecting closes it.
            if (d.result() != QDialog::Accepted)
                d.reject();
        });
    }
    void cleanup()
    {
        // Cleared first, so nothing calls back into this object while it is torn down.
        agenda::setModalRunner({});
        m_desk.reset(); // the request for the phrase ends with the desk
        // Cleared only after the desk is gone, then the fixture goes last.
        agenda::secrets::usarPasta(QString());
        m_fx.reset();
    }

    void menuSetsPhrase_data()
    {
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<int>("janelas");
        QTest::addColumn<QString>("mensagem"); // the start of the last message
        QTest::addColumn<bool>("definida");
        // One window; the trailing 1 is the single REG_EMAIL password the test inserts first,
        // protected again under the new key.
        QTest::newRow("administrator") << QStringLiteral("Administrador") << kFrase << kFrase << 1
                                       << QStringLiteral("Frase do escritório gravada. Senhas protegidas com a nova "
                                                         "chave: 1.")
                                       << true;
        // Refused before any window opens, so zero windows.
        QTest::newRow("ordinary user") << QStringLiteral("Usuário") << kFrase << kFrase << 0
                                       << QStringLiteral("Somente um usuário de nível Administrador") << false;
        // The window opens once, and the mismatch stops the phrase from being stored.
        QTest::newRow("confirmation differs") << QStringLiteral("Administrador") << kFrase << kFrase + QLatin1Char('!')
                                              << 1 << QStringLiteral("A confirmação não confere") << false;
        // "curta", five characters, fails the length rule.
        QTest::newRow("too short") << QStringLiteral("Administrador") << QStringLiteral("curta")
                                   << QStringLiteral("curta") << 1 << QStringLiteral("A frase do escritório deve ter")
                                   << false;
    }
    void menuSetsPhrase()
    {
        QFETCH(QString, nivel);
        QFETCH(QString, nova);
        QFETCH(QString, confirma);
        QFETCH(int, janelas);
        QFETCH(QString, mensagem);
        QFETCH(bool, definida);
        // A password saved before the phrase: under this computer's first key.
        con().execute(QStringLiteral("INSERT INTO REG_EMAIL (NOME_EMAIL, SENHA_ID, COD_USU) VALUES ('a@x.com', :S, 1)"),
            { { QStringLiteral("S"), agenda::secrets::cifrar(con(), QStringLiteral("smtp-ana")) } });
        // Set after the insert, so the password is always saved under A's key whatever the row's
        // level.
        m_desk->current.level = nivel;
        m_roteiro = { { { { QStringLiteral("edt_nova"), nova }, { QStringLiteral("edt_confirma"), confirma } } } };
        m_desk->runEntry(QStringLiteral("mnuFraseEscritorio"));
        QCOMPARE(m_janelas, janelas);
        // Only the start is compared, so the message's tail may vary.
        QVERIFY2(msgs().lastText().startsWith(mensagem), qPrintable(msgs().lastText()));
        QCOMPARE(fraseDefinida(), definida);
        // Another computer reads the password only with the phrase.
        const QString guardada = con().scalar(QStringLiteral("SELECT SENHA_ID FROM REG_EMAIL")).toString();
        em(QStringLiteral("computador-B"));
        // Scripted even when no phrase exists, so the throw shows that giving kFrase cannot help
        // without a stored phrase.
        m_roteiro = { { { { QStringLiteral("edt_frase"), kFrase } } } };
        if (definida)
            QCOMPARE(agenda::secrets::decifrar(con(), guardada), QStringLiteral("smtp-ana"));
        else
            QVERIFY_THROWS_EXCEPTION(agenda::secrets::SecretError, agenda::secrets::decifrar(con(), guardada));
    }

    void changeAsksCurrentPhrase()
    {
        // An empty current phrase sets the first phrase directly, with no window.
        agenda::secrets::definirFrase(con(), QString(), kFrase);
        const QString nova = QStringLiteral("outra frase bem comprida");
        // A wrong current phrase must be refused even though the new phrase and its confirmation
        // match.
        m_roteiro = { { { { QStringLiteral("edt_atual"), QStringLiteral("não é esta a frase") },
            { QStringLiteral("edt_nova"), nova }, { QStringLiteral("edt_confirma"), nova } } } };
        m_desk->runEntry(QStringLiteral("mnuFraseEscritorio"));
        QVERIFY2(
            msgs().lastText().startsWith(QStringLiteral("A frase atual não confere")), qPrintable(msgs().lastText()));
        m_roteiro = { { { { QStringLiteral("edt_atual"), kFrase }, { QStringLiteral("edt_nova"), nova },
            { QStringLiteral("edt_confirma"), nova } } } };
        m_desk->runEntry(QStringLiteral("mnuFraseEscritorio"));
        QVERIFY2(
            msgs().lastText().startsWith(QStringLiteral("Frase do escritório gravada")), qPrintable(msgs().lastText()));
    }

    // Computer B meets a protected value: the window asks, says when the phrase is wrong, and B keeps the key.
    void otherComputerAskedOnce()
    {
        agenda::secrets::definirFrase(con(), QString(), kFrase);
        const QString guardada = agenda::secrets::cifrar(con(), QStringLiteral("login do site"));
        em(QStringLiteral("computador-B"));
        // Two windows: the wrong phrase is refused and the window shown again, this time with the
        // warning.
        m_roteiro = { { { { QStringLiteral("edt_frase"), QStringLiteral("errada") } } },
            { { { QStringLiteral("edt_frase"), kFrase } } } };
        QCOMPARE(agenda::secrets::decifrar(con(), guardada), QStringLiteral("login do site"));
        QCOMPARE(m_janelas, 2);
        QVERIFY(m_avisos.at(0).isEmpty());
        QVERIFY(m_avisos.at(1).startsWith(QStringLiteral("Frase incorreta")));
        // The next run on B: nothing asked.
        em(QStringLiteral("computador-B"));
        // No new window: the count stays at 2, so B kept the key from the first run.
        QCOMPARE(agenda::secrets::decifrar(con(), guardada), QStringLiteral("login do site"));
        QCOMPARE(m_janelas, 2);
        // Computer C declines: a clear reason, and no key of its own to save with.
        em(QStringLiteral("computador-C"));
        // No boxes filled; the cancel button ends the prompt.
        m_roteiro = { { {}, "BTN_CANCELAR" } };
        try {
            agenda::secrets::cifrar(con(), QStringLiteral("novo"));
            QFAIL("saved without the office key");
        } catch (const agenda::secrets::SecretError& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("frase do escritório")));
        }
        QCOMPARE(m_janelas, 3);
        // Declining leaves no escritorio folder for C.
        QVERIFY(!QDir(m_fx->dir.filePath(QStringLiteral("computador-C/escritorio"))).exists());
    }
};

// A full GUI main, since these tests create real dialogs and widgets.
QTEST_MAIN(TstFraseUi)
#include "tst_frase_ui.moc"
