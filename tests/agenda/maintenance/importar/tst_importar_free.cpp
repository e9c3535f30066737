/*
 * Tests the import of the free edition's FONES.DAT, a file of fixed-size records whose fields sit
 * at set offsets, each a length byte followed by the text. registro builds such records, and
 * gravarFonesDat writes them into the fixture's folder. A Yes or No answer is queued for the
 * question asked before importing, and then the mnuImportarFree entry runs. The tests check the
 * rows added to FONES, one failure message for each bad record, and a final message giving how
 * many records were read.
 */
#include "agenda/core/data/DataSet.h"
#include "agenda/maintenance/importar/FonesDat.h"
#include "agenda/maintenance/importar/ui/InstallImportar.h"

#include "support/AgendaFixture.h"
#include "support/ShellStub.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace importar = agenda::importar;

namespace {

// A record of the free edition: fields at their offsets, each a length byte
// and Windows-1252 characters (Latin-1 here, plus the euro sign's 0x80).
QByteArray registro(const QString& nome, const QString& nascimento, const QString& cidade = QStringLiteral("RECIFE"))
{
    // Zero-filled, so any field that is not written has length 0.
    QByteArray r(importar::kTamanhoRegistroFree, '\0');
    // Writes the length byte at inicio and the text right after it. For example, "ANA" at 11 puts
    // 3 at byte 11 and the letters in bytes 12 to 14.
    const auto campo = [&r](int inicio, const QString& texto) {
        // toLatin1 also turns characters outside Latin-1 into '?', so they too end up as 0x80.
        QByteArray b = texto.toLatin1();
        b.replace("?", "\x80"); // "?" stands for the euro sign
        r[inicio] = static_cast<char>(b.size());
        r.replace(inicio + 1, b.size(), b);
    };
    // Offsets as campos reads them back: 11 name, 52 FONE2, 88 address, 139 OBS, 395 e-mail, 436
    // birth date, 447 city, 478 BAIRRO, 509 CEP.
    campo(11, nome);
    campo(52, QStringLiteral("(81) 3333-4444"));
    campo(88, QStringLiteral("RUA DA CONCEIÇÃO, 10"));
    campo(139, QStringLiteral("deve 5 ?"));
    campo(395, QStringLiteral("x@exemplo.com.br"));
    campo(436, nascimento);
    campo(447, cidade);
    campo(478, QStringLiteral("BOA VISTA"));
    campo(509, QStringLiteral("50000-000"));
    return r;
}

} // namespace

class TstImportarFree : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registros_data();
    void registros();
    void campos();
    void cancelado();
    void semArquivo();

private:
    void gravarFonesDat(const QByteArray& conteudo)
    {
        QFile f(QDir(m_fx->folder()).filePath(QStringLiteral("FONES.DAT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    int contatos() const { return m_fx->connection->scalar(QStringLiteral("SELECT COUNT(*) FROM FONES")).toInt(); }

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    std::unique_ptr<testkit::ShellStub> m_desk;
};

void TstImportarFree::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    m_desk = std::make_unique<testkit::ShellStub>(*m_fx->connection);
    m_desk->current.code = 2;
    // Backup, restore and import are the administrator's.
    m_desk->current.level = QStringLiteral("Administrador");
    agenda::installImportar(*m_desk);
}

void TstImportarFree::cleanup()
{
    m_desk.reset();
    m_fx.reset();
}

void TstImportarFree::registros_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<int>("incluidos");
    QTest::addColumn<int>("falhas");
    QTest::addColumn<int>("lidos");
    // An empty birth date gives a length byte of 0.
    QByteArray ruim = registro(QStringLiteral("B"), QString());
    ruim[88] = static_cast<char>(200); // the address's length runs past its 51 bytes
    // 31/02 does not exist, so this record fails as a whole.
    QByteArray dataRuim = registro(QStringLiteral("C"), QStringLiteral("31/02/1980"));
    // Three records, the middle one bad: 2 included, 1 failure, 3 read.
    QTest::newRow("três, o segundo ruim") << registro(QStringLiteral("ANA"), QString()) + ruim
            + registro(QStringLiteral("CARLA"), QStringLiteral("05/03/1970"))
                                          << 2 << 1 << 3;
    // A last record cut to 200 bytes still counts as read, and as one failure.
    QTest::newRow("último registro pela metade") << registro(QStringLiteral("ANA"), QString())
            + registro(QStringLiteral("BIA"), QString()) + registro(QStringLiteral("CARLA"), QString()).left(200)
                                                 << 2 << 1 << 3;
    QTest::newRow("data inexistente") << registro(QStringLiteral("ANA"), QString()) + dataRuim << 1 << 1 << 2;
    // An empty file reads nothing but still ends with the completion message for 0.
    QTest::newRow("arquivo vazio") << QByteArray() << 0 << 0 << 0;
}

void TstImportarFree::registros()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(int, incluidos);
    QFETCH(int, falhas);
    QFETCH(int, lidos);
    gravarFonesDat(conteudo);
    // Answers the question asked before importing; cancelado shows it is the first message, under
    // the free title.
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    m_desk->runEntry(QStringLiteral("mnuImportarFree"));
    QCOMPARE(contatos(), incluidos);
    int erros = 0;
    for (const auto& m : m_fx->services.messages.messages) {
        // Each bad record gives its own message starting with the failure text, under the free
        // title.
        if (m.text.startsWith(importar::textoFalhaRegistroFree())) {
            ++erros;
            QCOMPARE(m.title, importar::tituloFree());
        }
    }
    QCOMPARE(erros, falhas);
    // Compared in the form toDisplay gives, since the service records the text that way.
    QCOMPARE(
        m_fx->services.messages.lastText(), platform::MessageService::toDisplay(importar::textoConcluidoFree(lidos)));
}

void TstImportarFree::campos()
{
    gravarFonesDat(registro(QStringLiteral("JOÃO"), QStringLiteral("05/03/1970"))
        + registro(QStringLiteral("SEM DATA"), QString()));
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    m_desk->runEntry(QStringLiteral("mnuImportarFree"));
    data::DataSet ds(*m_fx->connection);
    ds.setSql(QStringLiteral("SELECT * FROM FONES ORDER BY AUTOCOD"));
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.asString(QStringLiteral("NOMEAG")), QStringLiteral("JOÃO"));
    QCOMPARE(ds.asString(QStringLiteral("ENDERECO")), QStringLiteral("RUA DA CONCEIÇÃO, 10"));
    QCOMPARE(ds.asString(QStringLiteral("OBS")), QStringLiteral("deve 5 €"));
    // The phone at offset 52 goes to FONE2 and leaves FONE1 empty.
    QCOMPARE(ds.asString(QStringLiteral("FONE2")), QStringLiteral("(81) 3333-4444"));
    QCOMPARE(ds.asString(QStringLiteral("FONE1")), QString());
    // Not taken from the record: every imported contact gets this type.
    QCOMPARE(ds.asString(QStringLiteral("TIPO")), QStringLiteral("Pessoal"));
    QCOMPARE(ds.asString(QStringLiteral("BAIRRO")), QStringLiteral("BOA VISTA"));
    QCOMPARE(ds.asString(QStringLiteral("CEP")), QStringLiteral("50000-000"));
    QCOMPARE(ds.asString(QStringLiteral("EMAIL")), QStringLiteral("x@exemplo.com.br"));
    QCOMPARE(ds.asDate(QStringLiteral("DATANASC")), QDate(1970, 3, 5));
    // Day and month come from the birth date as two digits.
    QCOMPARE(ds.asString(QStringLiteral("DIANASC")), QStringLiteral("05"));
    QCOMPARE(ds.asString(QStringLiteral("MESNASC")), QStringLiteral("03"));
    QCOMPARE(ds.asInteger(QStringLiteral("COD_USU")), 2);
    ds.next();
    // A record without a date gives NULL, and empty day and month.
    QVERIFY(ds.isNull(QStringLiteral("DATANASC")));
    QCOMPARE(ds.asString(QStringLiteral("DIANASC")), QString());
    QCOMPARE(ds.asString(QStringLiteral("MESNASC")), QString());
}

void TstImportarFree::cancelado()
{
    gravarFonesDat(registro(QStringLiteral("ANA"), QString()));
    // With No, nothing is read; the last message is "Cancelado".
    m_fx->services.messages.queueAnswer(platform::Answer::No);
    m_desk->runEntry(QStringLiteral("mnuImportarFree"));
    QCOMPARE(m_fx->services.messages.messages.front().title, importar::tituloFree());
    QCOMPARE(m_fx->services.messages.lastText(), QStringLiteral("Cancelado"));
    QCOMPARE(contatos(), 0);
}

void TstImportarFree::semArquivo()
{
    // No FONES.DAT is written here; the message names the file in lower case.
    m_fx->services.messages.queueAnswer(platform::Answer::Yes);
    m_desk->runEntry(QStringLiteral("mnuImportarFree"));
    QVERIFY(m_fx->services.messages.lastText().contains(QStringLiteral("fones.dat não foi encontrado")));
    QCOMPARE(contatos(), 0);
}

QTEST_MAIN(TstImportarFree)
#include "tst_importar_free.moc"
