/*
 * Checks the agenda's backup archive from both ends: making it, copying it to a folder, restoring
 * it into the open database, and refusing archives it must not restore. Each test gets a fresh
 * AgendaFixture from init, whose database is marked ANTES in BKP; marcar replaces that single row
 * and marcado reads it back, so a restore is judged by which mark the live connection shows
 * afterwards. Archives are written into m_fora, outside the database's folder, so listings of that
 * folder see only what a restore left there. Archives of other shapes are built with zip, unzip,
 * sqlite3 and python3 through rodar, including a hand-written ZIP whose entries declare sizes
 * other than their contents'.
 */
#include "agenda/core/backup/ArquivoBackup.h"
#include "agenda/core/data/Connection.h"
#include "agenda/maintenance/backup/BackupDb.h"

#include "support/AgendaFixture.h"
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace backup = agenda::backup;
using Falha = backup::Restauracao::Falha;

// Registering Falha lets it be a column of recusados_data and be read back by QFETCH.
Q_DECLARE_METATYPE(Falha)

namespace {

// Runs a Debian tool; the test stops with its output when it fails.
QString rodar(const QString& programa, const QStringList& argumentos, const QString& pasta = {}, int* saida = nullptr)
{
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    // Error output is merged into the returned text so callers can show a failing tool's
    // complaints in QVERIFY2.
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
    // On failure QVERIFY ends only this helper; the failure is still recorded against the running
    // test.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    // A missing or unreadable file reads as empty, so a comparison with expected bytes fails
    // instead of stopping here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes a ZIP archive by hand, so that an entry can declare a size other
// than its content's: arguments "name=file" or "name=file@declared". Sizes
// above 4 GB are written as ZIP64.
const char* const kZipMentiroso = R"(
import struct, sys, zlib
out = sys.argv[1]
dados = bytearray()
central = bytearray()
n = 0
for arg in sys.argv[2:]:
    nome, resto = arg.split('=', 1)
    caminho, _, declarado = resto.partition('@')
    conteudo = open(caminho, 'rb').read()
    declarado = int(declarado) if declarado else len(conteudo)
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    comp = c.compress(conteudo) + c.flush()
    crc = zlib.crc32(conteudo) & 0xffffffff
    z64 = declarado > 0xffffffff
    extra = struct.pack('<HHQQ', 1, 16, declarado, len(comp)) if z64 else b''
    u = 0xffffffff if z64 else declarado
    k = 0xffffffff if z64 else len(comp)
    v = 45 if z64 else 20
    nb = nome.encode()
    pos = len(dados)
    dados += struct.pack('<IHHHHHIIIHH', 0x04034b50, v, 0, 8, 0, 0x21, crc, k, u, len(nb), len(extra)) + nb + extra + comp
    central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, v, v, 0, 8, 0, 0x21, crc, k, u, len(nb), len(extra), 0, 0, 0, 0, pos) + nb + extra
    n += 1
inicio = len(dados)
dados += central + struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, n, n, len(central), inicio, 0)
open(out, 'wb').write(dados)
)";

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
    void entradasAlheias_data();
    void entradasAlheias();
    void recusados_data();
    void recusados();

private:
    void marcar(const QString& nome);
    QString marcado();
    QString fazerBackup();

    // Held by pointer so that init and cleanup give each test function, and each data row, a fresh
    // fixture and database.
    std::unique_ptr<testkit::AgendaFixture> m_fx;
    // Lives as long as the test object; archives are written here so they never sit in the folder
    // whose contents the tests list.
    QTemporaryDir m_fora;
};

void TstBackupArquivo::init()
{
    m_fx = std::make_unique<testkit::AgendaFixture>();
    // Every backup made before another marcar carries ANTES, the mark each successful restore is
    // expected to bring back.
    marcar(QStringLiteral("ANTES"));
}

void TstBackupArquivo::cleanup()
{
    m_fx.reset();
}

// The database's state, kept in one row of BKP.
void TstBackupArquivo::marcar(const QString& nome)
{
    // Deleting first keeps BKP at one row, which marcado requires; any other count reads as ? and
    // fails the comparison.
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
    // A failure is only warned about; the path is still returned, and the checks that read the
    // archive then fail.
    if (!backup::criarArquivo(*m_fx->connection, arquivo, &erro))
        qWarning("%s", qPrintable(erro));
    return arquivo;
}

void TstBackupArquivo::arquivoPadrao()
{
    const QString arquivo = fazerBackup();
    int saida = 0;
    // unzip -t tests every entry's data without extracting it.
    const QString teste = rodar(QStringLiteral("unzip"), { QStringLiteral("-t"), arquivo }, {}, &saida);
    QVERIFY2(saida == 0, qPrintable(teste));
    const QString lista = rodar(QStringLiteral("unzip"), { QStringLiteral("-v"), arquivo }, {}, &saida);
    QCOMPARE(saida, 0);
    QVERIFY2(lista.contains(QStringLiteral("Defl:N")), qPrintable(lista)); // deflated at zlib's default level
    // The trailing newline makes the name column end in exactly the database's name.
    QVERIFY(lista.contains(QStringLiteral(" TV_AGENDA.MDB\n")));
    QVERIFY2(lista.contains(QStringLiteral("1 file")), qPrintable(lista));
    // The entry is a whole database with the data of the moment.
    QTemporaryDir saidaDir;
    rodar(QStringLiteral("unzip"), { QStringLiteral("-q"), arquivo, QStringLiteral("-d"), saidaDir.path() });
    // The extracted entry opens as a database on its own and still holds the mark made before the
    // backup.
    data::Connection copia(QDir(saidaDir.path()).filePath(QStringLiteral("TV_AGENDA.MDB")));
    QCOMPARE(backup::BackupDb::listar(copia).first().caminho, QStringLiteral("ANTES"));
}

void TstBackupArquivo::copiaMarcaFalhaSemPasta()
{
    const QString arquivo = fazerBackup();
    QTemporaryDir destino;
    // A null error pointer is accepted when the caller wants no message.
    QVERIFY(backup::copiarParaPasta(arquivo, destino.path(), nullptr));
    QCOMPARE(ler(QDir(destino.path()).filePath(backup::nomeArquivoBackup())), ler(arquivo));
    // The copy keeps the archive's modification time as well as its name and bytes.
    QCOMPARE(QFileInfo(QDir(destino.path()).filePath(backup::nomeArquivoBackup())).lastModified(),
        QFileInfo(arquivo).lastModified());
    QString erro;
    // A destination folder that does not exist makes the copy fail and fills the message.
    QVERIFY(!backup::copiarParaPasta(arquivo, destino.filePath(QStringLiteral("nao-existe")), &erro));
    QVERIFY(!erro.isEmpty());
    QCOMPARE(
        backup::textoStatus(QDateTime(QDate(2026, 3, 5), QTime(14, 2, 11))), QStringLiteral("05/03/26 ÀS 14:02:11"));
}

void TstBackupArquivo::restauraEGuardaAntigo()
{
    const QString arquivo = fazerBackup();
    // The mark changes after the backup, so only a restore brings ANTES back.
    marcar(QStringLiteral("DEPOIS"));
    // The path is kept to show the restored database sits at the same file the connection already
    // used.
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
    // The second restore succeeds although the first one's replaced database is already there;
    // that file then holds the database this restore replaced, marked TERCEIRO.
    QVERIFY(backup::restaurar(*m_fx->connection, arquivo).ok());
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    data::Connection antigo(QDir(m_fx->folder()).filePath(backup::nomeBancoAntigo()));
    QCOMPARE(backup::BackupDb::listar(antigo).first().caminho, QStringLiteral("TERCEIRO"));
}

void TstBackupArquivo::variasEntradas()
{
    // An archive made by Info-ZIP from a folder holding the database and two other files.
    QTemporaryDir origem;
    // The database is copied while still marked ANTES and changed afterwards, so the restore's
    // result shows which state came back.
    QVERIFY(backup::copiarBancoAberto(
        *m_fx->connection, QDir(origem.path()).filePath(QStringLiteral("TV_AGENDA.MDB")), nullptr));
    escrever(QDir(origem.path()).filePath(QStringLiteral("LEIAME.TXT")), "leia-me");
    QDir(origem.path()).mkdir(QStringLiteral("docs"));
    escrever(QDir(origem.path()).filePath(QStringLiteral("docs/carta.rtf")), "{\\rtf1 carta}");
    marcar(QStringLiteral("DEPOIS"));
    const QString arquivo = QDir(m_fora.path()).filePath(QStringLiteral("varios.zip"));
    int saida = 0;
    // zip runs inside origem so the entries have relative names, docs/carta.rtf among them.
    const QString log = rodar(QStringLiteral("zip"),
        { QStringLiteral("-r"), arquivo, QStringLiteral("TV_AGENDA.MDB"), QStringLiteral("LEIAME.TXT"),
            QStringLiteral("docs") },
        origem.path(), &saida);
    QVERIFY2(saida == 0, qPrintable(log));

    const backup::Restauracao r = backup::restaurar(*m_fx->connection, arquivo);
    QVERIFY2(r.ok(), qPrintable(r.detalhe));
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    // The other files are kept in a folder of their own, named after the
    // restore, and listed in the message; nothing of them beside the database.
    QCOMPARE(QFileInfo(r.pastaOutras).absolutePath(), QFileInfo(m_fx->folder()).absoluteFilePath());
    QCOMPARE(QFileInfo(r.pastaOutras).fileName(), QStringLiteral("Restauração de 2026-03-10 09h30m00"));
    QCOMPARE(ler(QDir(r.pastaOutras).filePath(QStringLiteral("LEIAME.TXT"))), QByteArray("leia-me"));
    QCOMPARE(ler(QDir(r.pastaOutras).filePath(QStringLiteral("docs/carta.rtf"))), QByteArray("{\\rtf1 carta}"));
    // The other entries are not put beside the database, not even under their own names.
    QVERIFY(!QFile::exists(QDir(m_fx->folder()).filePath(QStringLiteral("LEIAME.TXT"))));
    QVERIFY(!QFile::exists(QDir(m_fx->folder()).filePath(QStringLiteral("docs"))));
    const QString texto = backup::textoSucesso(r);
    QVERIFY(texto.startsWith(QStringLiteral("Arquivos do Backup foram Restaurados com sucesso!")));
    // The message shows paths with the platform's separators.
    QVERIFY2(texto.contains(QDir::toNativeSeparators(r.pastaOutras)), qPrintable(texto));
    QVERIFY(texto.contains(QStringLiteral("LEIAME.TXT")));
    QVERIFY(texto.contains(QDir::toNativeSeparators(QStringLiteral("docs/carta.rtf"))));
    // A second restore of the same archive the same second gets a folder of its own.
    const backup::Restauracao r2 = backup::restaurar(*m_fx->connection, arquivo);
    QVERIFY(r2.ok());
    QVERIFY(r2.pastaOutras != r.pastaOutras);
    QCOMPARE(ler(QDir(r.pastaOutras).filePath(QStringLiteral("LEIAME.TXT"))), QByteArray("leia-me"));
}

// Archives that carry more than the agenda's data: whatever they hold, only
// the database is put in place; nothing else is written over a file.
void TstBackupArquivo::entradasAlheias_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("entrada com o nome do programa") << "programa";
    QTest::newRow("diário do banco de dados") << "diario";
    QTest::newRow("entrada extra grande") << "grande";
}

void TstBackupArquivo::entradasAlheias()
{
    QFETCH(QString, tipo);
    // These are checks of the file put beside the program (its bytes, its
    // journal, its folder); a server's restore copies rows and is checked by
    // the server cases.
    if (testkit::onServer())
        QSKIP("the database is not a file on the server engine");
    const QDir pasta(m_fx->folder());
    // The program folder: the program and its help beside the database.
    escrever(pasta.filePath(QStringLiteral("TarvoAgendaPlus3_5")), "o programa");
    escrever(pasta.filePath(QStringLiteral("HelpTarvoPlus.html")), "a ajuda");
    // Many contacts: the journal below spans several pages.
    for (int i = 0; i < 300; ++i)
        m_fx->connection->execute(QStringLiteral("INSERT INTO FONES (NOMEAG, COD_USU) VALUES (:N, 1)"),
            { { QStringLiteral("N"), QStringLiteral("CONTATO %1 COM UM NOME BEM COMPRIDO").arg(i) } });

    QTemporaryDir origem;
    const QDir o(origem.path());
    QStringList entradas { QStringLiteral("TV_AGENDA.MDB") };
    QStringList alheias;
    if (tipo == QLatin1String("diario")) {
        // A real journal of this database at the state "ANTES", which the
        // engine would roll into the archived state at its first opening.
        const QString estado = o.filePath(QStringLiteral("estado.db"));
        // A copy of the database is opened with the engine directly, where a transaction can be
        // left open.
        QVERIFY(backup::copiarBancoAberto(*m_fx->connection, estado, nullptr));
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(estado).constData(), &h), SQLITE_OK);
        // A cache of two pages makes the engine write changed pages to the file during the open
        // transaction, so the journal on disk holds the pages as they were before the updates.
        QCOMPARE(sqlite3_exec(h,
                     "PRAGMA cache_size=2; BEGIN; UPDATE BKP SET CAMINHO='DIARIO'; "
                     "UPDATE FONES SET NOMEAG=NOMEAG||'!';",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The journal is copied while the transaction is still open, under the archived database's
        // journal name.
        QVERIFY(QFile::copy(estado + QStringLiteral("-journal"), o.filePath(QStringLiteral("TV_AGENDA.MDB-journal"))));
        // The copy is then rolled back, closed and removed; only its journal is kept.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        QFile::remove(estado);
        // A WAL file of plain bytes joins the journal, so the archive carries both kinds of
        // companion file.
        escrever(o.filePath(QStringLiteral("TV_AGENDA.MDB-wal")), QByteArray(100, 'w'));
        entradas << QStringLiteral("TV_AGENDA.MDB-journal") << QStringLiteral("TV_AGENDA.MDB-wal");
    } else if (tipo == QLatin1String("programa")) {
        escrever(o.filePath(QStringLiteral("TarvoAgendaPlus3_5")), "um programa falso");
        escrever(o.filePath(QStringLiteral("HelpTarvoPlus.html")), "uma ajuda falsa");
        alheias << QStringLiteral("TarvoAgendaPlus3_5") << QStringLiteral("HelpTarvoPlus.html");
    } else {
        // 24 MB of zeros, small in the archive but full size once extracted, compared by size
        // below.
        escrever(o.filePath(QStringLiteral("grande.bin")), QByteArray(24 * 1024 * 1024, '\0'));
        alheias << QStringLiteral("grande.bin");
    }
    // ARQUIVO is set before the archived copy is taken and DEPOIS after the archive is made, so
    // the live database shows ARQUIVO only if the restore used the archived bytes.
    marcar(QStringLiteral("ARQUIVO"));
    QVERIFY(backup::copiarBancoAberto(*m_fx->connection, o.filePath(QStringLiteral("TV_AGENDA.MDB")), nullptr));
    const QByteArray arquivado = ler(o.filePath(QStringLiteral("TV_AGENDA.MDB")));
    const QString arquivo = QDir(m_fora.path()).filePath(tipo + QStringLiteral(".zip"));
    int saida = 0;
    const QString log = rodar(
        QStringLiteral("zip"), QStringList { QStringLiteral("-q"), arquivo } + entradas + alheias, o.path(), &saida);
    QVERIFY2(saida == 0, qPrintable(log));
    marcar(QStringLiteral("DEPOIS"));

    const backup::Restauracao r = backup::restaurar(*m_fx->connection, arquivo);
    QVERIFY2(r.ok(), qPrintable(backup::textoFalha(r, QString())));
    // The database is the archived one, byte for byte: no journal was rolled into it.
    QCOMPARE(marcado(), QStringLiteral("ARQUIVO"));
    // Equal bytes show that neither the journal nor the WAL was applied to the restored file.
    QCOMPARE(ler(m_fx->connection->filePath()), arquivado);
    QCOMPARE(m_fx->connection->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The program folder is as it was.
    QCOMPARE(ler(pasta.filePath(QStringLiteral("TarvoAgendaPlus3_5"))), QByteArray("o programa"));
    QCOMPARE(ler(pasta.filePath(QStringLiteral("HelpTarvoPlus.html"))), QByteArray("a ajuda"));
    // No database companion file, large entry or dot-named work folder may be left beside the
    // database.
    const QStringList junto = pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& nome : junto)
        QVERIFY2(!nome.startsWith(QStringLiteral("TV_AGENDA.MDB-")) && !nome.startsWith(QStringLiteral("grande"))
                && !nome.startsWith(QStringLiteral(".restauracao")),
            qPrintable(nome));
    const QString texto = backup::textoSucesso(r);
    // With only the database's own companion files in the archive, nothing goes to a separate
    // folder: they are listed as ignored, in archive order, and named in the message.
    if (alheias.isEmpty()) {
        QVERIFY(r.pastaOutras.isEmpty());
        QCOMPARE(
            r.ignoradas, QStringList({ QStringLiteral("TV_AGENDA.MDB-journal"), QStringLiteral("TV_AGENDA.MDB-wal") }));
        QVERIFY2(texto.contains(QStringLiteral("ignorados: TV_AGENDA.MDB-journal")), qPrintable(texto));
    } else {
        // Other entries are reported in archive order and extracted at full size into their own
        // folder; the message lists each after a dash.
        QCOMPARE(r.outrasEntradas, alheias);
        for (const QString& a : alheias) {
            QCOMPARE(QFileInfo(QDir(r.pastaOutras).filePath(a)).size(), QFileInfo(o.filePath(a)).size());
            QVERIFY2(texto.contains(QStringLiteral("- ") + a), qPrintable(texto));
        }
    }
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
    QTest::newRow("tamanho declarado acima do espaço livre") << "semespaco" << Falha::SemEspaco;
    QTest::newRow("banco maior do que declara") << "bancomente" << Falha::Danificado;
    QTest::newRow("entrada maior do que declara") << "outramente" << Falha::Danificado;
    QTest::newRow("banco menor do que declara") << "bancocurto" << Falha::Danificado;
    QTest::newRow("dois nomes iguais") << "repetido" << Falha::NomeInseguro;
}

void TstBackupArquivo::recusados()
{
    QFETCH(QString, tipo);
    QFETCH(Falha, falha);
    QTemporaryDir origem;
    const QString arquivo = QDir(m_fora.path()).filePath(tipo + QStringLiteral(".zip"));
    // zip runs inside origem so each entry is named as given; on failure QVERIFY2 here ends only
    // the lambda.
    const auto zipar = [&](const QStringList& arquivos) {
        int saida = 0;
        const QString log = rodar(
            QStringLiteral("zip"), QStringList { QStringLiteral("-q"), arquivo } + arquivos, origem.path(), &saida);
        QVERIFY2(saida == 0, qPrintable(log));
    };
    // Python's zipfile writes one entry of one byte under the name given as its second argument.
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
        // 22 bytes that restaurar must report as Falha::Vazio.
        escrever(arquivo, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    } else if (tipo == QLatin1String("danificado")) {
        // A real backup with part of its bytes altered, which must be refused as Danificado.
        QByteArray bytes = ler(fazerBackup());
        // Damage the compressed data, past the local header.
        for (int i = 200; i < 260; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        escrever(arquivo, bytes);
    } else if (tipo == QLatin1String("estranho")) {
        // An archive of ordinary files with no entry named as the database.
        escrever(QDir(origem.path()).filePath(QStringLiteral("planilha.xls")), "dados");
        escrever(QDir(origem.path()).filePath(QStringLiteral("foto.jpg")), "imagem");
        zipar({ QStringLiteral("planilha.xls"), QStringLiteral("foto.jpg") });
    } else if (tipo == QLatin1String("outrobanco")) {
        int saida = 0;
        // The sqlite3 shell makes a real database under the right name, holding one table foreign
        // to the agenda.
        rodar(QStringLiteral("sqlite3"),
            { QDir(origem.path()).filePath(QStringLiteral("TV_AGENDA.MDB")), QStringLiteral("CREATE TABLE X (A);") },
            {}, &saida);
        QCOMPARE(saida, 0);
        zipar({ QStringLiteral("TV_AGENDA.MDB") });
    } else if (tipo == QLatin1String("falsobanco")) {
        // A file under the database's name that is not a database.
        escrever(QDir(origem.path()).filePath(QStringLiteral("TV_AGENDA.MDB")), QByteArray(4096, 'x'));
        zipar({ QStringLiteral("TV_AGENDA.MDB") });
    } else if (tipo == QLatin1String("subir")) {
        // The name climbs two folders; after the restore the test looks for the file one folder
        // above the database's.
        pythonZip(QStringLiteral("../../fora.txt"));
    } else if (tipo == QLatin1String("absoluto")) {
        // The absolute name points into m_fora, where the test later checks that nothing was
        // written.
        pythonZip(QDir(m_fora.path()).filePath(QStringLiteral("absoluto.txt")));
    } else {
        // The database as it is, and 4 MB of zeros that compress to a few KB.
        const QString banco = QDir(origem.path()).filePath(QStringLiteral("banco"));
        // The remaining cases are built by kZipMentiroso from a copy of the live database and 4 MB
        // of zeros.
        QVERIFY(backup::copiarBancoAberto(*m_fx->connection, banco, nullptr));
        const QString zeros = QDir(origem.path()).filePath(QStringLiteral("zeros"));
        escrever(zeros, QByteArray(4 * 1024 * 1024, '\0'));
        // Each argument is name=file, with @size when the declared size must differ: bancomente
        // declares 4096 bytes for the database, outramente 1000 for the zeros, bancocurto 4096
        // more than the database has; repetido holds leiame.txt and LEIAME.TXT, equal once case is
        // folded, and must be refused as NomeInseguro.
        QStringList entradas;
        if (tipo == QLatin1String("semespaco")) // a petabyte, declared honestly in ZIP64
            entradas = { "TV_AGENDA.MDB=" + banco, "enorme.bin=" + zeros + "@1125899906842624" };
        else if (tipo == QLatin1String("bancomente"))
            entradas = { "TV_AGENDA.MDB=" + banco + "@4096" };
        else if (tipo == QLatin1String("outramente"))
            entradas = { "TV_AGENDA.MDB=" + banco, "pequeno.txt=" + zeros + "@1000" };
        else if (tipo == QLatin1String("bancocurto"))
            entradas = { "TV_AGENDA.MDB=" + banco + "@" + QString::number(QFileInfo(banco).size() + 4096) };
        else
            entradas = { "TV_AGENDA.MDB=" + banco, "leiame.txt=" + zeros, "LEIAME.TXT=" + zeros };
        int saida = 0;
        const QString log = rodar(QStringLiteral("/usr/bin/python3"),
            QStringList { QStringLiteral("-c"), QString::fromUtf8(kZipMentiroso), arquivo } + entradas, {}, &saida);
        QVERIFY2(saida == 0, qPrintable(log));
    }
    // The folder is listed beforehand so a refused restore can be shown to leave it exactly as it
    // was.
    const QStringList antesNaPasta
        = QDir(m_fx->folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QByteArray antes = ler(m_fx->connection->filePath());
    const backup::Restauracao r = backup::restaurar(*m_fx->connection, arquivo);
    // Each archive must fail for its own reason, not merely fail.
    QCOMPARE(r.falha, falha);
    // The database in use is the same file with the same data, and still writes.
    QCOMPARE(ler(m_fx->connection->filePath()), antes);
    QCOMPARE(marcado(), QStringLiteral("ANTES"));
    // No replaced-database file appears, since nothing was replaced.
    QVERIFY(!QFile::exists(QDir(m_fx->folder()).filePath(backup::nomeBancoAntigo())));
    // Neither climbing nor absolute name produced a file where it points.
    QVERIFY(!QFile::exists(QDir(m_fx->folder()).filePath(QStringLiteral("../fora.txt"))));
    QVERIFY(!QFile::exists(QDir(m_fora.path()).filePath(QStringLiteral("absoluto.txt"))));
    // Nothing was left in the folder: no stage, no entry.
    QCOMPARE(QDir(m_fx->folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antesNaPasta);
    // Every kind of failure has a message for the user.
    QVERIFY(!backup::textoFalha(r, QString()).isEmpty());
    // The live connection still writes after a refusal.
    marcar(QStringLiteral("DEPOIS"));
    QCOMPARE(marcado(), QStringLiteral("DEPOIS"));
}

// Runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TstBackupArquivo)
#include "tst_backup_arquivo.moc"
