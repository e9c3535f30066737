#include "agenda/core/ui/CoreFeatures.h"
#include "agenda/core/ui/TForm1_plus.h"
#include "agenda/core/ui/TForm_login.h"
#include "agenda/core/ui/kit/Modal.h"
#include "agenda/maintenance/backup/ui/InstallBackup.h"
#include "agenda/maintenance/importar/ui/InstallImportar.h"
#include "support/AgendaFixture.h"

#include <QDialog>
#include <QTest>

using namespace agenda;

// Who may use what reaches every user's data at once: backup, restore, the
// imports, the network configuration and the database upgrade are the
// administrator's; a plain user is refused with the users maintenance's text
// and icon, and nothing opens.
class TstDireitos : public QObject
{
    Q_OBJECT
private slots:
    void entradas_data();
    void entradas();
};

void TstDireitos::entradas_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("abre"); // what an administrator gets: a window, a question or a message
    const struct
    {
        const char* entrada;
        const char* abre;
    } linhas[] = {
        { "mnuBackup", "janela:TForm_bacrest" },
        { "mnuRestaurar", "janela:TForm_bacrest" },
        { "mnuImportar27", "janela:TForm_importar" },
        { "mnuImportarFree", "pergunta" },
        { "mnuRede", "janela:TForm_restaura" },
        { "mnuReconfigurarRede", "janela:TForm_restaura" },
        { "mnuAtualizarBanco", "mensagem:Base de dados de CONTAS RECEBER já estava OK!" },
    };
    for (const auto& l : linhas) {
        QTest::addRow("%s, plain user refused", l.entrada) << QString::fromLatin1(l.entrada) << false << QString();
        QTest::addRow("%s, administrator", l.entrada)
            << QString::fromLatin1(l.entrada) << true << QString::fromUtf8(l.abre);
    }
}

void TstDireitos::entradas()
{
    QFETCH(QString, entrada);
    QFETCH(bool, administrador);
    QFETCH(QString, abre);
    testkit::AgendaFixture fx;
    CurrentUser user;
    user.code = 2;
    user.name = QStringLiteral("BRUNO");
    user.level = administrador ? QStringLiteral("Administrador") : QStringLiteral("Usuário Comum");
    // Every other permission on: only the level decides.
    user.permFolha = user.permCaixa = user.permOrca = user.permRec = true;
    TForm1_plus main(*fx.connection, user);
    TForm_login login(*fx.connection, user);
    login.setMainWindow(&main);
    installCoreFeatures(main, login);
    installBackup(main);
    installImportar(main);
    QStringList janelas;
    setModalRunner([&](QDialog& d) {
        janelas << d.objectName();
        d.reject();
    });
    // What the desk said while it was built (a bare program folder has no pictures) is not under test.
    fx.services.messages.clear();
    fx.services.messages.queueAnswer(platform::Answer::No);
    main.runEntry(entrada);
    setModalRunner(nullptr);

    const auto& mensagens = fx.services.messages.messages;
    if (!administrador) {
        QVERIFY(janelas.isEmpty());
        QCOMPARE(mensagens.size(), size_t(1));
        QCOMPARE(mensagens.front().text,
            QStringLiteral("Você não tem permissão para acessar o Cadastro de Usuários. Somente usuários com nível "
                           "Administrador tem esse poder!"));
        QCOMPARE(mensagens.front().title, QStringLiteral("Tarvo Agenda 3.5"));
        QCOMPARE(mensagens.front().icon, platform::MsgIcon::Error);
        QVERIFY(!mensagens.front().question);
        return;
    }
    QVERIFY(!fx.services.messages.anyContains(QStringLiteral("Você não tem permissão")));
    if (abre.startsWith(QLatin1String("janela:"))) {
        QCOMPARE(janelas, QStringList { abre.mid(7) });
    } else if (abre == QLatin1String("pergunta")) {
        QVERIFY(!mensagens.empty());
        QVERIFY(mensagens.front().question);
    } else {
        QCOMPARE(fx.services.messages.messages.front().text, abre.mid(9));
    }
}

QTEST_MAIN(TstDireitos)
#include "tst_direitos.moc"
