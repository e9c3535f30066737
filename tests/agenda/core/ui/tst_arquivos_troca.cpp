/*
 * Checks that files exchanged with other programs are read and written whole through
 * lerArquivoEscolhido and gravarArquivoInteiro. Each case builds a platform::ScriptedServices,
 * queues the path the file dialog answers where a choice is needed, and then counts the messages
 * it recorded. A failure must give exactly one warning naming the file, and a failed or finished
 * write must leave no extra file in the folder.
 */
#include "agenda/core/ui/kit/ArquivosTroca.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace agenda;

// Files of other programs are read and written whole: a failure is told once
// with the file and the system's reason, and never leaves a half file.
class TstArquivosTroca : public QObject
{
    Q_OBJECT
private slots:
    void leitura_data();
    void leitura();
    void gravacao_data();
    void gravacao();
};

namespace {

// A QVERIFY failure here returns from this helper only, so the calling test keeps running.
void escrever(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

} // namespace

void TstArquivosTroca::leitura_data()
{
    QTest::addColumn<QString>("escolhido"); // relative to the folder; empty: cancelled
    QTest::addColumn<bool>("lido");
    QTest::addColumn<bool>("avisado");
    QTest::newRow("a file") << "agenda.ics" << true << false;
    QTest::newRow("cancelled") << "" << false << false;
    // sumiu.ics is never written, so the dialog names a file that is not there.
    QTest::newRow("gone before it was read") << "sumiu.ics" << false << true;
}

void TstArquivosTroca::leitura()
{
    QFETCH(QString, escolhido);
    QFETCH(bool, lido);
    QFETCH(bool, avisado);
    platform::ScriptedServices s;
    QTemporaryDir pasta;
    escrever(pasta.filePath(QStringLiteral("agenda.ics")), "BEGIN:VCALENDAR");
    // An empty answer stands for a cancelled dialog, which gives no value and no warning.
    const QString caminho = escolhido.isEmpty() ? QString() : pasta.filePath(escolhido);
    s.fileDialogs.answers.push_back(caminho);

    const std::optional<QByteArray> conteudo
        = lerArquivoEscolhido(QStringLiteral("Importar"), QStringLiteral("*.ics"), QStringLiteral("Calendário"));

    QCOMPARE(conteudo.has_value(), lido);
    if (lido)
        QCOMPARE(*conteudo, QByteArray("BEGIN:VCALENDAR"));
    QCOMPARE(s.messages.messages.size(), std::size_t(avisado ? 1 : 0));
    if (avisado) {
        QVERIFY(s.messages.lastText().startsWith(QStringLiteral("Não foi possível ler o arquivo")));
        // The warning shows the path in the system's separators, so the check converts it the same
        // way.
        QVERIFY(s.messages.lastText().contains(QDir::toNativeSeparators(caminho)));
        QCOMPARE(s.messages.messages.back().title, QStringLiteral("Calendário"));
    }
}

void TstArquivosTroca::gravacao_data()
{
    QTest::addColumn<QString>("destino"); // relative to the folder
    QTest::addColumn<bool>("gravado");
    QTest::newRow("a new file") << "novo.vcf" << true;
    // antigo.vcf already holds older content, which must be replaced whole.
    QTest::newRow("over an older file") << "antigo.vcf" << true;
    // The subfolder is never created, so the write must fail with one warning and no file.
    QTest::newRow("into a folder that is not there") << "faltando/novo.vcf" << false;
}

void TstArquivosTroca::gravacao()
{
    QFETCH(QString, destino);
    QFETCH(bool, gravado);
    platform::ScriptedServices s;
    QTemporaryDir pasta;
    escrever(pasta.filePath(QStringLiteral("antigo.vcf")), "BEGIN:VCARD velho");
    const QString caminho = pasta.filePath(destino);

    QCOMPARE(gravarArquivoInteiro(caminho, "BEGIN:VCARD novo", QStringLiteral("Contatos")), gravado);

    QCOMPARE(s.messages.messages.size(), std::size_t(gravado ? 0 : 1));
    if (gravado) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("BEGIN:VCARD novo"));
    } else {
        QVERIFY(s.messages.lastText().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
        QVERIFY(!QFile::exists(caminho));
    }
    // Only the file itself: nothing left beside it.
    QCOMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), destino == QLatin1String("novo.vcf") ? 2 : 1);
}

// No window is needed, since dialogs and messages come from the scripted services.
QTEST_GUILESS_MAIN(TstArquivosTroca)
#include "tst_arquivos_troca.moc"
