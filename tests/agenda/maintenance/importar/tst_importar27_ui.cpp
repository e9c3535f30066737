/*
 * Tests the import window and its menu entry on a stub desk whose user is an administrator with
 * code 2. init builds an older database in the program's own format, in its own temporary folder,
 * with user 1 VELHO (password antiga) and one contact. A window is driven in a fixed order:
 * choosing a file (escolherBanco, or img_procurarClick with a queued file-dialog answer) fills
 * ComboBox1 with users, then a user is picked, the password is typed into ED_SENHA and
 * BTN_INICIARClick runs the import. A replaced modal runner receives the dialog opened from the
 * menu, so the dialog is driven in place of being shown. The message service records each text,
 * and ultima reads the last one.
 */
#include "agenda/core/data/Schema.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/maintenance/importar/ui/InstallImportar.h"
#include "agenda/maintenance/importar/ui/TForm_importar.h"

#include "support/AgendaFixture.h"
#include "support/Controls.h"
#include "support/ShellStub.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using agenda::importar::TForm_importar;

class TstImportar27Ui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuAbreAJanela();
    void escolhaRecusada_data();
    void escolhaRecusada();
    void senhaEImportacao();
    void importacaoConcluidaEncerraAAgenda_data();
    void importacaoConcluidaEncerraAAgenda();

private:
    // Last text shown through the message service; the window reports every outcome there.
    QString ultima() const { return m_fx->services.messages.lastText(); }
    // Counts contacts in the new database; it is nonzero only after a successful import.
    int contatos() const { return m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FONES")).toInt(); }

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
    // Kept apart from the fixture and released last in cleanup.
    std::unique_ptr<QTemporaryDir> m_dirVelho;
    QString m_velho;
    QString m_arquivo;
};

void TstImportar27Ui::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    // Imported rows are expected to carry this code.
    m_desk->current.code = 2;
    // Backup, restore and import are the administrator's.
    m_desk->current.level = QStringLiteral("Administrador");
    // Installed after the level is set, so the entries are registered for an administrator.
    agenda::installImportar(*m_desk);
    // An older database of our own format with one user and one contact.
    m_dirVelho = std::make_unique<QTemporaryDir>();
    m_velho = m_dirVelho->path();
    // Schema::create is given a folder; the database file inside it is TV_AGENDA.MDB, which
    // m_arquivo names.
    data::Schema::create(m_velho);
    m_arquivo = QDir(m_velho).filePath(QStringLiteral("TV_AGENDA.MDB"));
    data::Connection velho(m_velho);
    velho.execute(QStringLiteral("INSERT INTO SENHAS (COD_USU, USUARIO, SENHA_AG) VALUES (1, 'VELHO', 'antiga')"));
    velho.execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES ('CONTATO ANTIGO', 1)"));
}

void TstImportar27Ui::cleanup()
{
    // The runners capture locals of one test by reference, so they are cleared before those locals
    // could be used by a later test.
    agenda::setModalRunner({});
    // The desk was built on the fixture's connection, so it goes first.
    m_desk.reset();
    m_fx.reset();
    m_dirVelho.reset();
}

void TstImportar27Ui::menuAbreAJanela()
{
    int abertas = 0;
    // Called in place of showing the dialog; counting the calls proves the entry opened exactly
    // one window.
    agenda::setModalRunner([&](QDialog& d) {
        ++abertas;
        QCOMPARE(d.windowTitle(), TForm_importar::caption());
    });
    m_desk->runEntry(QStringLiteral("mnuImportar27"));
    QCOMPARE(abertas, 1);
}

void TstImportar27Ui::escolhaRecusada_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("inexistente") << "nada.mdb" << QByteArray() << "Arquivo não encontrado!";
    // Text that merely contains the Jet signature is not a database; its message starts with the
    // failure prefix followed by a detail.
    QTest::newRow("não é banco") << "texto.mdb" << QByteArray("Standard Jet DB, mas não")
                                 << "Falha na abertura desse Banco de Dados. Detalhe da Falha: ";
}

void TstImportar27Ui::escolhaRecusada()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, inicio);
    const QString caminho = QDir(m_velho).filePath(nome);
    // An empty content means no file is written, which gives the missing-file case.
    if (!conteudo.isEmpty()) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    TForm_importar janela(*m_desk);
    janela.escolherBanco(caminho);
    QVERIFY2(ultima().startsWith(inicio), qPrintable(ultima()));
    // After a refusal the user list stays empty, so BTN_INICIAR has no user to import and says so.
    QCOMPARE(testkit::control<QComboBox>(&janela, "ComboBox1")->count(), 0);
    janela.BTN_INICIARClick();
    QCOMPARE(ultima(), QStringLiteral("Não existe usuário Selecionado da versão 2.7 para Importar"));
}

void TstImportar27Ui::senhaEImportacao()
{
    TForm_importar janela(*m_desk);
    // The queued answer stands in for the file chosen in the dialog that img_procurarClick opens.
    m_fx->services.fileDialogs.answers.push_back(m_arquivo);
    janela.img_procurarClick();
    QCOMPARE(ultima(), QStringLiteral("Conexão com o banco de dados está OK. Proceda com a Importação!"));
    auto* usuarios = testkit::control<QComboBox>(&janela, "ComboBox1");
    QCOMPARE(usuarios->count(), 1);
    QCOMPARE(usuarios->itemText(0), QStringLiteral("1-VELHO"));
    usuarios->setCurrentIndex(0);

    // ANTIGA differs from antiga only in case, and it is refused.
    testkit::typeInto(testkit::control<QLineEdit>(&janela, "ED_SENHA"), QStringLiteral("ANTIGA"));
    janela.BTN_INICIARClick();
    QVERIFY(ultima().startsWith(QStringLiteral("SENHA INVÁLIDA!")));
    QCOMPARE(contatos(), 0);
    // The safety copy is made before the password is checked.
    QCOMPARE(QDir(m_fx->folder()).entryList({ QStringLiteral("tv_old*.mdb") }).size(), 1);

    testkit::typeInto(testkit::control<QLineEdit>(&janela, "ED_SENHA"), QStringLiteral("antiga"));
    janela.BTN_INICIARClick();
    QVERIFY(ultima().startsWith(QStringLiteral("Processo concluído com Sucesso.")));
    // Set only after a successful import.
    QVERIFY(janela.concluido());
    QCOMPARE(
        m_fx->connection->scalar(QStringLiteral("SELECT COD_USU FROM FONES WHERE NOMEAG='CONTATO ANTIGO'")).toInt(), 2);
}

void TstImportar27Ui::importacaoConcluidaEncerraAAgenda_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("encerramentos");
    // Only a completed import ends the agenda; a wrong password or closing the window must not.
    QTest::newRow("concluída") << "antiga" << 1;
    QTest::newRow("senha errada") << "ANTIGA" << 0;
    QTest::newRow("fechada sem importar") << QString() << 0;
}

void TstImportar27Ui::importacaoConcluidaEncerraAAgenda()
{
    // "a agenda será fechada": after a completed import the program really ends, through the desk.
    QFETCH(QString, senha);
    QFETCH(int, encerramentos);
    agenda::setModalRunner([&](QDialog& d) {
        // An empty password stands for closing the window without doing anything.
        if (senha.isEmpty())
            return;
        // The dialog the menu entry opens is a TForm_importar.
        auto& janela = static_cast<TForm_importar&>(d);
        janela.escolherBanco(m_arquivo);
        testkit::control<QComboBox>(&janela, "ComboBox1")->setCurrentIndex(0);
        testkit::typeInto(testkit::control<QLineEdit>(&janela, "ED_SENHA"), senha);
        janela.BTN_INICIARClick();
    });
    m_desk->runEntry(QStringLiteral("mnuImportar27"));
    QCOMPARE(m_desk->endings, encerramentos);
    // The single contact is imported only on success, so the counts match: 1 and 1, or 0 and 0.
    QCOMPARE(contatos(), encerramentos);
}

QTEST_MAIN(TstImportar27Ui)
#include "tst_importar27_ui.moc"
