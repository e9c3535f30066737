#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/Connection.h"
#include "agenda/maintenance/backup/BackupDb.h"

#include "support/AgendaFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace backup = agenda::backup;
using Falha = backup::Restauracao::Falha;

Q_DECLARE_METATYPE(Falha)

namespace {

// Runs a Debian tool; the test stops with its output when it fails.
QString rodar(const QString& programa, const QStringList& argumentos, const QString& pasta = {}, int* saida = nullptr)
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    if (saida)
        *saida = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

void escrever(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstBackupArquivo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void arquivoPadrao();
    void copiaMarcaFalhaSemPasta();
    void restauraEGuardaAntigo();
    void restaurarDuasVezes();
    void variasEntradas();
    void recusados_data();
    void recusados();

private:
    void marcar(const QString& nome);
    QString marcado();
    QString fazerBackup();

    std::unique_ptr<testkit::AgendaFixture> m_fx;
    QTemporaryDir m_fora;
};

void TstBackupArquivo::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    marcar(QStringLiteral("ANTES"));
}

void TstBackupArquivo::cleanup()
{
    m_fx.reset();
}

// The database's state, kept in one row of BKP.
void TstBackupArquivo::marcar(const QString& nome)
{
    m_fx->connection->execute(QStringLiteral("DELETE FROM BKP"));
    backup::BackupDb::incluir(*m_fx->connection, nome);
}

QString TstBackupArquivo::marcado()
{
    const auto pastas = backup::BackupDb::listar(*m_fx->connection);
    return pastas.size() == 1 ? pastas.first().caminho : QStringLiteral("?");
}

QString TstBackupArquivo::fazerBackup()
{
    const QString arquivo = QDir(m_fora.path()).filePath(backup::nomeArquivoBackup());
    QString erro;
    if (!backup::criarArquivo(*m_fx->connection, arquivo, &erro))
        qWarning("%s", qPrintable(erro));
    return arquivo;
}

void TstBackupArquivo::arquivoPadrao()
{
    const QString arquivo = fazerBackup();
    int saida = 0;
    const QString teste = rodar(QStringLiteral("unzip"), { QStringLiteral("-t"), arquivo }, {}, &saida);
    QVERIFY2(saida == 0, qPrintable(teste));
    const QString lista = rodar(QStringLiteral("unzip"), { QStringLiteral("-v"), arquivo }, {}, &saida);
    QCOMPARE(saida, 0);
    QVERIFY2(lista.contains(QStringLiteral("Defl:X")), qPrintable(lista)); // deflated at the highest level
    QVERIFY(lista.contains(QStringLiteral(" TV_AGENDA.MDB\n")));
    QVERIFY2(lista.contains(QStringLiteral("1 file")), qPrintable(lista));
    // The entry is a whole database with the data of the moment.
    QTemporaryDir saidaDir;
    rodar(QStringLiteral("unzip"), { QStringLiteral("-q"), arquivo, QStringLiteral("-d"), saidaDir.path() });
    data::Connection copia(QDir(saidaDir.path()).filePath(QStringLiteral("TV_AGENDA.MDB")));
    QCOMPARE(backup::BackupDb::listar(copia).first().caminho, QStringLiteral("ANTES"));
}

void TstBackupArquivo::copiaMarcaFalhaSemPasta()
{
    const QString arquivo = fazerBackup();
    QTemporaryDir destino;
    QVERIFY(backup::copiarParaPasta(arquivo, destino.path(), nullptr));
    QCOMPARE(ler(QDir(destino.path()).filePath(backup::nomeArquivoBackup())), ler(arquivo));
    QCOMPARE(QFileInfo(QDir(destino.path()).filePath(backup::nomeArquivoBackup())).lastModified(),
        QFileInfo(arquivo).lastModified());
    QString erro;
    QVERIFY(!backup::copiarParaPasta(arquivo, destino.filePath(QStringLiteral("nao-existe")), &erro));
    QVERIFY(!erro.isEmpty());
    QCOMPARE(
        backup::textoStatus(QDateTime(QDate(2026, 3, 5), QTime(14, 2, 11))), QStringLiteral("05/03/26 ÀS 14:02:11"));
}

void TstBackupArquivo::restauraEGuardaAntigo()
{
    const QString arquivo = fazerBackup();
    marcar(QStringLiteral("DEPOIS"));
    const QString caminho = m_fx->connection->filePath();
    const backup::Restauracao r = backup::restaurar(*m_fx->connection, arquivo);
    QVERIFY2(r.ok(), qPrintable(r.detalhe));
    QCOMPARE(m_fx->connection->filePath(), caminho);
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    // The replaced database stays beside it, whole.
    data::Connection antigo(QDir(m_fx->folder()).filePath(backup::nomeBancoAntigo()));
    QCOMPARE(backup::BackupDb::listar(antigo).first().caminho, QStringLiteral("DEPOIS"));
    // The shared connection writes again.
    marcar(QStringLiteral("NOVO"));
    QCOMPARE(marcado(), QStringLiteral("NOVO"));
    // Nothing of the work is left in the folder.
    const QStringList sobras = QDir(m_fx->folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& s : sobras)
        QVERIFY2(!s.contains(QStringLiteral("restauracao")) && !s.endsWith(QStringLiteral(".parcial")), qPrintable(s));
}

void TstBackupArquivo::restaurarDuasVezes()
{
    const QString arquivo = fazerBackup();
    marcar(QStringLiteral("SEGUNDO"));
    QVERIFY(backup::restaurar(*m_fx->connection, arquivo).ok());
    marcar(QStringLiteral("TERCEIRO"));
    QVERIFY(backup::restaurar(*m_fx->connection, arquivo).ok());
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    data::Connection antigo(QDir(m_fx->folder()).filePath(backup::nomeBancoAntigo()));
    QCOMPARE(backup::BackupDb::listar(antigo).first().caminho, QStringLiteral("TERCEIRO"));
}

void TstBackupArquivo::variasEntradas()
{
    // An archive made by Info-ZIP from a folder holding the database and two other files.
    QTemporaryDir origem;
    QVERIFY(backup::copiarBancoAberto(
        *m_fx->connection, QDir(origem.path()).filePath(QStringLiteral("TV_AGENDA.MDB")), nullptr));
    escrever(QDir(origem.path()).filePath(QStringLiteral("LEIAME.TXT")), "leia-me");
    QDir(origem.path()).mkdir(QStringLiteral("docs"));
    escrever(QDir(origem.path()).filePath(QStringLiteral("docs/carta.rtf")), "{\\rtf1 carta}");
    marcar(QStringLiteral("DEPOIS"));
    const QString arquivo = QDir(m_fora.path()).filePath(QStringLiteral("varios.zip"));
    int saida = 0;
    const QString log = rodar(QStringLiteral("zip"),
        { QStringLiteral("-r"), arquivo, QStringLiteral("TV_AGENDA.MDB"), QStringLiteral("LEIAME.TXT"),
            QStringLiteral("docs") },
        origem.path(), &saida);
    QVERIFY2(saida == 0, qPrintable(log));

    const backup::Restauracao r = backup::restaurar(*m_fx->connection, arquivo);
    QVERIFY2(r.ok(), qPrintable(r.detalhe));
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    QCOMPARE(ler(QDir(m_fx->folder()).filePath(QStringLiteral("LEIAME.TXT"))), QByteArray("leia-me"));
    QCOMPARE(ler(QDir(m_fx->folder()).filePath(QStringLiteral("docs/carta.rtf"))), QByteArray("{\\rtf1 carta}"));
}

void TstBackupArquivo::recusados_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<Falha>("falha");
    QTest::newRow("não é zip") << "texto" << Falha::NaoAbre;
    QTest::newRow("zip vazio") << "vazio" << Falha::Vazio;
    QTest::newRow("danificado") << "danificado" << Falha::Danificado;
    QTest::newRow("de outro programa") << "estranho" << Falha::SemBanco;
    QTest::newRow("banco que não é da agenda") << "outrobanco" << Falha::BancoInvalido;
    QTest::newRow("texto com o nome do banco") << "falsobanco" << Falha::BancoInvalido;
    QTest::newRow("sai da pasta com ../") << "subir" << Falha::NomeInseguro;
    QTest::newRow("nome absoluto") << "absoluto" << Falha::NomeInseguro;
}

void TstBackupArquivo::recusados()
{
    QFETCH(QString, tipo);
    QFETCH(Falha, falha);
    QTemporaryDir origem;
    const QString arquivo = QDir(m_fora.path()).filePath(tipo + QStringLiteral(".zip"));
    const auto zipar = [&](const QStringList& arquivos) {
        int saida = 0;
        const QString log = rodar(
            QStringLiteral("zip"), QStringList { QStringLiteral("-q"), arquivo } + arquivos, origem.path(), &saida);
        QVERIFY2(saida == 0, qPrintable(log));
    };
    const auto pythonZip = [&](const QString& nome) {
        int saida = 0;
        const QString log = rodar(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-c"),
                QStringLiteral("import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n"
                               "z.writestr(sys.argv[2],b'x')\nz.close()"),
                arquivo, nome },
            {}, &saida);
        QVERIFY2(saida == 0, qPrintable(log));
    };
    if (tipo == QLatin1String("texto")) {
        escrever(arquivo, "isto não é um arquivo zip");
    } else if (tipo == QLatin1String("vazio")) {
        escrever(arquivo, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    } else if (tipo == QLatin1String("danificado")) {
        QByteArray bytes = ler(fazerBackup());
        // Damage the compressed data, past the local header.
        for (int i = 200; i < 260; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        escrever(arquivo, bytes);
    } else if (tipo == QLatin1String("estranho")) {
        escrever(QDir(origem.path()).filePath(QStringLiteral("planilha.xls")), "dados");
        escrever(QDir(origem.path()).filePath(QStringLiteral("foto.jpg")), "imagem");
        zipar({ QStringLiteral("planilha.xls"), QStringLiteral("foto.jpg") });
    } else if (tipo == QLatin1String("outrobanco")) {
        int saida = 0;
        rodar(QStringLiteral("sqlite3"),
            { QDir(origem.path()).filePath(QStringLiteral("TV_AGENDA.MDB")), QStringLiteral("CREATE TABLE X (A);") },
            {}, &saida);
        QCOMPARE(saida, 0);
        zipar({ QStringLiteral("TV_AGENDA.MDB") });
    } else if (tipo == QLatin1String("falsobanco")) {
        escrever(QDir(origem.path()).filePath(QStringLiteral("TV_AGENDA.MDB")), QByteArray(4096, 'x'));
        zipar({ QStringLiteral("TV_AGENDA.MDB") });
    } else if (tipo == QLatin1String("subir")) {
        pythonZip(QStringLiteral("../../fora.txt"));
    } else if (tipo == QLatin1String("absoluto")) {
        pythonZip(QDir(m_fora.path()).filePath(QStringLiteral("absoluto.txt")));
    }

    const QByteArray antes = ler(m_fx->connection->filePath());
    const backup::Restauracao r = backup::restaurar(*m_fx->connection, arquivo);
    QCOMPARE(r.falha, falha);
    // The database in use is the same file with the same data, and still writes.
    QCOMPARE(ler(m_fx->connection->filePath()), antes);
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    QVERIFY(!QFile::exists(QDir(m_fx->folder()).filePath(backup::nomeBancoAntigo())));
    QVERIFY(!QFile::exists(QDir(m_fx->folder()).filePath(QStringLiteral("../fora.txt"))));
    QVERIFY(!QFile::exists(QDir(m_fora.path()).filePath(QStringLiteral("absoluto.txt"))));
    marcar(QStringLiteral("DEPOIS"));
    QCOMPARE(marcado(), QStringLiteral("DEPOIS"));
}

QTEST_GUILESS_MAIN(TstBackupArquivo)
#include "tst_backup_arquivo.moc"
