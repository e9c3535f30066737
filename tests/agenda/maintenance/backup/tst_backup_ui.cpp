/*
 * Exercises the backup and restore window through its button handlers and the desk's menu entries,
 * on a fresh agenda fixture and shell stub whose current user is an administrator. init builds
 * both for every test function, and cleanup tears them down again. Menu-driven tests install a
 * modal runner that receives the opened dialog instead of showing it, so the checks and clicks
 * happen inside that lambda. Messages are read back from the fixture's message service, queued
 * answers drive the confirmations, and stored backup paths are checked through BackupDb.
 */
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/maintenance/backup/BackupDb.h"
#include "agenda/maintenance/backup/ui/InstallBackup.h"
#include "agenda/maintenance/backup/ui/TForm_bacrest.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using agenda::backup::TForm_bacrest;
namespace BackupDb = agenda::backup::BackupDb;

class TstBackupUi : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menusAbremOPainel_data();
    void menusAbremOPainel();
    void novoCaminho();
    void semCaminhos();
    void duasPastasUmaAusente();
    void todasAusentes();
    void restaurarPeloMenu();
    void restaurarRecusado();

private:
    // Text of the most recent message shown through the fixture's message service; the tests
    // compare the user-facing Portuguese wording exactly or by its prefix.
    QString ultima() const { return m_fx->services.messages.lastText(); }

    // Recreated in init for each test function, so every test starts from its own database; the
    // desk is built from this fixture's connection.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
};

void TstBackupUi::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.code = 1;
    // Backup, restore and import are the administrator's.
    m_desk->current.level = QStringLiteral("Administrador");
    // The menu entries the tests run (mnuBackup, mnuRestaurar) are run on this desk only after
    // this install.
    agenda::installBackup(*m_desk);
}

void TstBackupUi::cleanup()
{
    // The runner lambdas capture test locals by reference, so clearing it keeps a stale lambda
    // from reaching the next test; the desk is reset before the fixture whose connection it was
    // built from.
    agenda::setModalRunner({});
    m_desk.reset();
    m_fx.reset();
}

void TstBackupUi::menusAbremOPainel_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("painel");
    QTest::newRow("backup") << "mnuBackup" << TForm_bacrest::captionBackup() << "Panel_backup";
    QTest::newRow("restaurar") << "mnuRestaurar" << TForm_bacrest::captionRestaurar() << "Panel_restaurar";
}

void TstBackupUi::menusAbremOPainel()
{
    QFETCH(QString, entrada);
    QFETCH(QString, titulo);
    QFETCH(QString, painel);
    int abertas = 0;
    // Counts each dialog and checks its title and that the named panel is among its children;
    // abertas ending at 1 shows that the entry opened exactly one dialog.
    agenda::setModalRunner([&](QDialog& d) {
        ++abertas;
        QCOMPARE(d.windowTitle(), titulo);
        QVERIFY(d.findChild<QWidget*>(painel));
    });
    m_desk->runEntry(entrada);
    QCOMPARE(abertas, 1);
}

void TstBackupUi::novoCaminho()
{
    TForm_bacrest janela(*m_desk, TForm_bacrest::Modo::Backup);
    // Novo disables itself while a new path is being typed and is enabled again only after a
    // successful Incluir.
    janela.BTN_NOVOClick();
    QVERIFY(!testkit::control<QPushButton>(&janela, "BTN_NOVO")->isEnabled());
    testkit::typeInto(testkit::control<QLineEdit>(&janela, "ED_CAMINHO"), QStringLiteral("/nao/existe/aqui"));
    janela.BTN_INCLUIRClick();
    QCOMPARE(ultima(), QStringLiteral("O caminho informado não existe ou não está disponível no momento!"));
    QVERIFY(BackupDb::listar(*m_fx->connection).isEmpty());
    QTemporaryDir pasta;
    testkit::typeInto(testkit::control<QLineEdit>(&janela, "ED_CAMINHO"), pasta.path());
    // With an existing folder the path is stored, the window's list holds it, and the field is
    // emptied.
    janela.BTN_INCLUIRClick();
    QCOMPARE(janela.pastas().size(), 1);
    QCOMPARE(janela.pastas().first().caminho, pasta.path());
    QVERIFY(testkit::control<QPushButton>(&janela, "BTN_NOVO")->isEnabled());
    QCOMPARE(testkit::control<QLineEdit>(&janela, "ED_CAMINHO")->text(), QString());

    // Excluir without a selection, then answered No, then Yes.
    testkit::control<QTableWidget>(&janela, "DBGrid1")->clearSelection();
    // Clearing both the selection and the current cell leaves no row for Excluir to act on.
    testkit::control<QTableWidget>(&janela, "DBGrid1")->setCurrentCell(-1, -1);
    janela.BTN_EXCLUIRClick();
    QCOMPARE(ultima(), QStringLiteral("Favor, click no caminho a Excluir!"));
    testkit::control<QTableWidget>(&janela, "DBGrid1")->selectRow(0);
    // The confirmation offers No as its default; a No answer leaves the one stored path, and a Yes
    // answer removes it.
    m_fx->services.messages.queueAnswer(platform::Answer::No);
    janela.BTN_EXCLUIRClick();
    QCOMPARE(m_fx->services.messages.messages.back().defaultButton, platform::Answer::No);
    QCOMPARE(BackupDb::listar(*m_fx->connection).size(), 1);
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    janela.BTN_EXCLUIRClick();
    QVERIFY(BackupDb::listar(*m_fx->connection).isEmpty());
}

void TstBackupUi::semCaminhos()
{
    TForm_bacrest janela(*m_desk, TForm_bacrest::Modo::Backup);
    janela.BitBtn1Click();
    QCOMPARE(ultima(),
        QStringLiteral(
            "Não existe ainda caminhos/diretórios definidos para efetuar o Backup.Favor click no botão NOVO"));
}

void TstBackupUi::duasPastasUmaAusente()
{
    QTemporaryDir pasta;
    BackupDb::incluir(*m_fx->connection, pasta.path());
    BackupDb::incluir(*m_fx->connection, pasta.filePath(QStringLiteral("disco-ausente")));
    // A fixed clock gives a known status stamp: 5 March 2026 14:02:11 is written as "05/03/26 ÀS
    // 14:02:11".
    m_fx->services.clock.set(QDateTime(QDate(2026, 3, 5), QTime(14, 2, 11)));
    TForm_bacrest janela(*m_desk, TForm_bacrest::Modo::Backup);
    janela.BitBtn1Click();
    QVERIFY(ultima().startsWith(QStringLiteral("Backup Completo. Muito Bem")));
    // The zip lands both in the reachable folder and in the fixture's own folder, while the
    // missing subfolder is marked Falhou in the table, in the grid's row 1, and in falhas().
    QVERIFY(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("BackupTarvo.zip"))));
    QVERIFY(QFile::exists(QDir(m_fx->folder()).filePath(QStringLiteral("BackupTarvo.zip"))));
    const auto pastas = BackupDb::listar(*m_fx->connection);
    QCOMPARE(pastas.at(0).status, QStringLiteral("05/03/26 ÀS 14:02:11"));
    QCOMPARE(pastas.at(1).status, QStringLiteral("Falhou"));
    QCOMPARE(janela.falhas(), QStringList { pasta.filePath(QStringLiteral("disco-ausente")) });
    QCOMPARE(testkit::control<QTableWidget>(&janela, "DBGrid1")->item(1, 1)->text(), QStringLiteral("Falhou"));
}

void TstBackupUi::todasAusentes()
{
    // When no path is reachable, a different message titled MORVELANE is shown, and both paths
    // still get Falhou.
    BackupDb::incluir(*m_fx->connection, QStringLiteral("/nao/existe/um"));
    BackupDb::incluir(*m_fx->connection, QStringLiteral("/nao/existe/dois"));
    TForm_bacrest janela(*m_desk, TForm_bacrest::Modo::Backup);
    janela.BitBtn1Click();
    const auto& m = m_fx->services.messages.messages.back();
    QCOMPARE(m.title, QStringLiteral("MORVELANE"));
    QVERIFY(m.text.startsWith(QStringLiteral("Não houve se quer um caminho disponível")));
    for (const auto& p : BackupDb::listar(*m_fx->connection))
        QCOMPARE(p.status, QStringLiteral("Falhou"));
    QCOMPARE(janela.falhas().size(), 2);
}

void TstBackupUi::restaurarPeloMenu()
{
    QTemporaryDir pasta;
    BackupDb::incluir(*m_fx->connection, pasta.path());
    {
        TForm_bacrest janela(*m_desk, TForm_bacrest::Modo::Backup);
        janela.BitBtn1Click();
    }
    // This path exists only in the live database, so a single stored path afterwards shows that
    // the archive's table replaced the live one.
    BackupDb::incluir(*m_fx->connection, QStringLiteral("/depois/do/backup"));
    int logins = 0;
    m_desk->setMenuAction(QStringLiteral("mnuTrocarUsuario"), [&logins] { ++logins; });
    agenda::setModalRunner([&](QDialog& d) {
        // The file list of the chosen folder fills the path field.
        auto& janela = static_cast<TForm_bacrest&>(d);
        // The first click comes before any file is chosen and must warn; choosing the folder then
        // lists its one zip, and clicking that item fills ED_ARQUIVO with native separators.
        janela.BitBtn3Click();
        QVERIFY(ultima().startsWith(QStringLiteral(" Você não informou um arquivo de backup!")));
        janela.escolherPasta(pasta.path());
        auto* lista = testkit::control<QListWidget>(&d, "FileListBox1");
        QCOMPARE(lista->count(), 1);
        emit lista->itemClicked(lista->item(0));
        QCOMPARE(testkit::control<QLineEdit>(&d, "ED_ARQUIVO")->text(),
            QDir::toNativeSeparators(QDir(pasta.path()).filePath(QStringLiteral("BackupTarvo.zip"))));
        janela.BitBtn3Click();
    });
    m_desk->runEntry(QStringLiteral("mnuRestaurar"));
    QCOMPARE(ultima(), QStringLiteral("Arquivos do Backup foram Restaurados com sucesso!"));
    QCOMPARE(BackupDb::listar(*m_fx->connection).size(), 1);
    // The replaced database stays in the folder as TV_AGENDA_ANTIGO.MDB.
    QVERIFY(QFile::exists(QDir(m_fx->folder()).filePath(QStringLiteral("TV_AGENDA_ANTIGO.MDB"))));
    // Everything reloads through a new login on the restored file.
    QCOMPARE(logins, 1);
}

void TstBackupUi::restaurarRecusado()
{
    QTemporaryDir pasta;
    // The file has the expected name but its content is not an archive, so the restore is refused
    // with no login, and the live path list still holds /continua.
    const QString falso = QDir(pasta.path()).filePath(QStringLiteral("BackupTarvo.zip"));
    QFile f(falso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("danificado");
    f.close();
    BackupDb::incluir(*m_fx->connection, QStringLiteral("/continua"));
    int logins = 0;
    m_desk->setMenuAction(QStringLiteral("mnuTrocarUsuario"), [&logins] { ++logins; });
    agenda::setModalRunner([&](QDialog& d) {
        testkit::typeInto(testkit::control<QLineEdit>(&d, "ED_ARQUIVO"), falso);
        static_cast<TForm_bacrest&>(d).BitBtn3Click();
    });
    m_desk->runEntry(QStringLiteral("mnuRestaurar"));
    QVERIFY(ultima().startsWith(QStringLiteral("Problemas no arquivo de backup compactado!")));
    QCOMPARE(logins, 0);
    QCOMPARE(BackupDb::listar(*m_fx->connection).size(), 1);
    // The timer's steps (reminders) keep reading the database.
    m_desk->tick();
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM SENHAS")).toInt(), 2);
}

QTEST_MAIN(TstBackupUi)
#include "tst_backup_ui.moc"
