#include "ArquivoBackup.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Copy.h"
#include "agenda/core/data/Presence.h"
#include "agenda/core/data/SqliteSupport.h"
#include "platform/ProgramFolder.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

namespace agenda::backup {

namespace {

QByteArray nativo(const QString& caminho)
{
    return QFile::encodeName(QDir::toNativeSeparators(caminho));
}

// libzip's texts are English: the user reads what happened in Portuguese.
QString textoZip(int codigo)
{
    switch (codigo) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("o arquivo não é um arquivo zip.");
    case ZIP_ER_INCONS:
        return QStringLiteral("o arquivo zip está inconsistente (cortado ou alterado).");
    case ZIP_ER_CRC:
        return QStringLiteral("o conteúdo não confere com a soma de verificação (CRC): o arquivo está danificado.");
    case ZIP_ER_NOENT:
        return QStringLiteral("o arquivo não foi encontrado.");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("o arquivo não pôde ser lido.");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("o arquivo usa um método de compressão que a agenda não lê.");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("o arquivo zip está protegido por senha.");
    case ZIP_ER_ZLIB:
        return QStringLiteral("os dados comprimidos estão danificados.");
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("não foi possível gravar o arquivo zip.");
    default:
        return QStringLiteral("erro %1 do componente zip.").arg(codigo);
    }
}

struct FechaZip
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;

// Replaces `destino` with `origem` (same folder) in one rename: there is no
// moment without a file of that name, which another copy starting then would
// take for a missing database.
bool substituir(const QString& origem, const QString& destino, QString* erro)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(origem).toStdString()),
        std::filesystem::path(QFile::encodeName(destino).toStdString()), ec);
    if (ec) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar ") + QDir::toNativeSeparators(destino);
        return false;
    }
    return true;
}

// Entry names of foreign archives: relative, no "..", no drive.
bool nomeSeguro(const QString& nome)
{
    if (nome.isEmpty() || nome.startsWith(QLatin1Char('/')) || nome.startsWith(QLatin1Char('\\')))
        return false;
    if (nome.size() >= 2 && nome.at(1) == QLatin1Char(':'))
        return false;
    const QStringList partes = QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& p : partes) {
        if (p == QLatin1String(".."))
            return false;
    }
    return true;
}

QString normalizado(const QString& nome)
{
    return QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

namespace {

// SQLite's online backup of `origem` (a handle on the database) into `destino`, replaced.
bool copiarDe(sqlite3* origem, const QString& destino, QString* erro)
{
    const QString parcial = destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    sqlite3* dst = nullptr;
    if (sqlite3_open_v2(nativo(parcial).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        if (erro)
            *erro = QStringLiteral("Não foi possível criar ") + QDir::toNativeSeparators(parcial);
        sqlite3_close(dst);
        return false;
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", origem, "main");
    int rc = SQLITE_ERROR;
    if (b) {
        // Another copy of the program may hold the write lock for a moment.
        for (int tentativa = 0; tentativa < 50; ++tentativa) {
            rc = sqlite3_backup_step(b, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            sqlite3_sleep(100);
        }
        sqlite3_backup_finish(b);
    }
    sqlite3_close(dst);
    if (rc != SQLITE_DONE) {
        QFile::remove(parcial);
        if (erro)
            *erro = data::detail::engineError(nullptr, rc, 0);
        return false;
    }
    return substituir(parcial, destino, erro);
}

} // namespace

bool copiarBancoAberto(data::Connection& con, const QString& destino, QString* erro)
{
    if (data::Connection::isServerAddress(con.filePath())) {
        // A server's data go into a file of the file engine, so a backup restores on both.
        const QString parcial = destino + QStringLiteral(".parcial");
        QFile::remove(parcial);
        try {
            data::copyToFile(con, parcial);
        } catch (const data::DbError& e) {
            QFile::remove(parcial);
            if (erro)
                *erro = e.text();
            return false;
        }
        return substituir(parcial, destino, erro);
    }
    return copiarDe(con.handle(), destino, erro);
}

bool criarArquivo(data::Connection& con, const QString& destino, QString* erro, int nivel)
{
    QTemporaryDir temp;
    if (!temp.isValid()) {
        if (erro)
            *erro = temp.errorString();
        return false;
    }
    const QString copia = temp.filePath(nomeEntradaBanco());
    if (!copiarBancoAberto(con, copia, erro))
        return false;

    int codigo = 0;
    // ZIP_TRUNCATE: libzip writes a file of its own and puts it in place at close.
    Zip z(zip_open(nativo(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!z) {
        if (erro)
            *erro = textoZip(codigo);
        return false;
    }
    zip_source_t* fonte = zip_source_file(z.get(), nativo(copia).constData(), 0, -1);
    if (!fonte) {
        if (erro)
            *erro = textoZip(zip_error_code_zip(zip_get_error(z.get())));
        return false;
    }
    const zip_int64_t indice = zip_file_add(z.get(), nomeEntradaBanco().toUtf8().constData(), fonte, ZIP_FL_OVERWRITE);
    if (indice < 0) {
        zip_source_free(fonte);
        if (erro)
            *erro = textoZip(zip_error_code_zip(zip_get_error(z.get())));
        return false;
    }
    if (zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, zip_uint32_t(nivel)) < 0
        || zip_close(z.get()) < 0) {
        if (erro)
            *erro = textoZip(zip_error_code_zip(zip_get_error(z.get())));
        return false;
    }
    (void)z.release();
    return true;
}

bool copiarParaPasta(const QString& arquivo, const QString& pasta, QString* erro)
{
    const QDir dir(QDir::fromNativeSeparators(pasta));
    if (pasta.trimmed().isEmpty() || !dir.exists()) {
        if (erro)
            *erro = QStringLiteral("A pasta não existe.");
        return false;
    }
    const QString destino = dir.filePath(QFileInfo(arquivo).fileName());
    const QString parcial = destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    QFile origem(arquivo);
    if (!origem.copy(parcial)) {
        QFile::remove(parcial);
        if (erro)
            *erro = origem.errorString();
        return false;
    }
    {
        QFile copia(parcial);
        if (copia.open(QIODevice::ReadWrite))
            copia.setFileTime(QFileInfo(arquivo).lastModified(), QFileDevice::FileModificationTime);
    }
    if (QFileInfo(parcial).size() != QFileInfo(arquivo).size()) {
        QFile::remove(parcial);
        if (erro)
            *erro = QStringLiteral("A cópia ficou incompleta.");
        return false;
    }
    return substituir(parcial, destino, erro);
}

QString textoStatus(const QDateTime& quando)
{
    return quando.date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" ÀS ")
        + quando.time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {

using Falha = Restauracao::Falha;

// The engine's files beside a database: never restored, as a stale journal
// would be rolled into the restored file at its first opening.
bool arquivoDoMotor(const QString& nome)
{
    static const char* const sufixos[] = { "-journal", "-wal", "-shm" };
    for (const char* s : sufixos)
        if (nome.endsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// An archive taken apart beside the database, every check passed.
struct Extraido
{
    std::unique_ptr<QTemporaryDir> estagio;
    QString banco; // the extracted "TV_AGENDA.MDB"
    QStringList outras; // the other entries, relative to the stage
};

struct Entrada
{
    zip_uint64_t indice = 0;
    QString nome; // relative, with "/"
    zip_uint64_t tamanho = 0; // as declared
};

// Writes one entry into `destino` (a new file), never more bytes than it
// declares: an archive that lies about a size is refused at that size.
bool extrairEntrada(zip_t* z, const Entrada& e, const QString& destino, Restauracao& r)
{
    const auto falhar = [&r](Falha f, const QString& detalhe) {
        r.falha = f;
        r.detalhe = detalhe;
        return false;
    };
    QDir().mkpath(QFileInfo(destino).absolutePath());
    QFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (saida.exists())
            return falhar(Falha::NomeInseguro, e.nome);
        return falhar(Falha::Gravacao, QStringLiteral("Não foi possível criar ") + QDir::toNativeSeparators(destino));
    }
    zip_file_t* entrada = zip_fopen_index(z, e.indice, 0);
    if (!entrada)
        return falhar(
            Falha::Danificado, e.nome + QStringLiteral(": ") + textoZip(zip_error_code_zip(zip_get_error(z))));
    char bloco[64 * 1024];
    zip_int64_t lidos = 0;
    zip_uint64_t total = 0;
    bool escrita = true;
    bool excede = false;
    while ((lidos = zip_fread(entrada, bloco, sizeof bloco)) > 0) {
        total += zip_uint64_t(lidos);
        if (total > e.tamanho) {
            excede = true;
            break;
        }
        if (saida.write(bloco, lidos) != lidos) {
            escrita = false;
            break;
        }
    }
    const int codigo = zip_error_code_zip(zip_file_get_error(entrada));
    zip_fclose(entrada);
    if (excede)
        return falhar(Falha::Danificado,
            QStringLiteral("%1: o conteúdo é maior do que os %2 bytes que o arquivo zip declara.")
                .arg(e.nome)
                .arg(e.tamanho));
    if (lidos < 0)
        return falhar(Falha::Danificado, e.nome + QStringLiteral(": ") + textoZip(codigo));
    if (!escrita || !saida.flush())
        return falhar(Falha::Gravacao, QStringLiteral("Não foi possível gravar ") + QDir::toNativeSeparators(destino));
    if (total != e.tamanho)
        return falhar(Falha::Danificado,
            QStringLiteral("%1: o conteúdo tem %2 bytes e o arquivo zip declara %3.")
                .arg(e.nome)
                .arg(total)
                .arg(e.tamanho));
    return true;
}

// Reads the archive into a folder of our own in `pasta` (on the same disk as
// the database, so that putting the file in place is a rename). The list of
// entries comes first: names, the engine's journals skipped, the database
// entry found, and the declared sizes (plus `reserva`, the copy of the
// previous database) against the free space, before a byte is written. Then
// the database entry, checked as a readable agenda database, and only then
// the others. On failure `r` says why and the stage is gone.
Extraido extrair(
    const QString& arquivo, const QDir& pasta, data::Connection::Options opcoes, qint64 reserva, Restauracao& r)
{
    Extraido x;
    const auto falhar = [&r](Falha f, const QString& detalhe) {
        r.falha = f;
        r.detalhe = detalhe;
        return Extraido {};
    };
    int codigo = 0;
    Zip z(zip_open(nativo(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!z)
        return falhar(Falha::NaoAbre, textoZip(codigo));
    const zip_int64_t total = zip_get_num_entries(z.get(), 0);
    if (total <= 0)
        return falhar(Falha::Vazio, QString());

    Entrada banco;
    bool temBanco = false;
    QList<Entrada> outras;
    QSet<QString> nomes;
    qint64 declarado = 0;
    for (zip_int64_t i = 0; i < total; ++i) {
        const char* bruto = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        if (!nomeSeguro(nome))
            return falhar(Falha::NomeInseguro, nome);
        const QString relativo = normalizado(nome);
        if (relativo.endsWith(QLatin1Char('/')))
            continue; // a folder entry
        if (arquivoDoMotor(relativo)) {
            r.ignoradas.append(relativo);
            continue;
        }
        // Two entries of one name (in any case) would write one file twice.
        if (nomes.contains(relativo.toLower()))
            return falhar(Falha::NomeInseguro, nome);
        nomes.insert(relativo.toLower());
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
            return falhar(Falha::Danificado, nome);
        const Entrada e { zip_uint64_t(i), relativo, st.size };
        if (st.size > zip_uint64_t(std::numeric_limits<qint64>::max() / 4))
            return falhar(Falha::SemEspaco, megabytes(std::numeric_limits<qint64>::max() / 4));
        declarado += qint64(st.size);
        if (!temBanco && relativo.compare(nomeEntradaBanco(), Qt::CaseInsensitive) == 0) {
            banco = e;
            temBanco = true;
        } else {
            outras.append(e);
        }
    }
    if (!temBanco)
        return falhar(Falha::SemBanco, QString());
    const QStorageInfo disco(pasta.absolutePath());
    // A little room beyond the files, for the engine's journal of the check.
    const qint64 necessario = declarado + reserva + 4 * 1024 * 1024;
    if (disco.isValid() && disco.bytesAvailable() < necessario)
        return falhar(Falha::SemEspaco,
            QStringLiteral("são necessários %1 MB e há %2 MB livres.")
                .arg(megabytes(necessario), megabytes(disco.bytesAvailable())));

    x.estagio = std::make_unique<QTemporaryDir>(pasta.filePath(QStringLiteral(".restauracao-XXXXXX")));
    if (!x.estagio->isValid())
        return falhar(Falha::Gravacao, x.estagio->errorString());
    const QDir estagio(x.estagio->path());
    // The database entry goes alone into a folder of its own: an entry of
    // another name cannot be mistaken for its journal.
    x.banco = estagio.filePath(QStringLiteral(".banco/") + nomeEntradaBanco());
    if (!extrairEntrada(z.get(), banco, x.banco, r))
        return Extraido {};
    try {
        opcoes.checkIntegrity = true;
        opcoes.createIfMissing = false;
        data::Connection prova(x.banco, opcoes);
        if (!prova.hasTable(QStringLiteral("SENHAS")) || !prova.hasTable(QStringLiteral("COMPROMISSO")))
            return falhar(Falha::BancoInvalido, QStringLiteral("O arquivo não tem as tabelas da agenda."));
    } catch (const data::DbError& e) {
        return falhar(Falha::BancoInvalido, e.text());
    }
    for (const Entrada& e : std::as_const(outras)) {
        if (!extrairEntrada(z.get(), e, estagio.filePath(e.nome), r))
            return Extraido {};
        x.outras.append(e.nome);
    }
    return x;
}

// The archive's other entries are never put beside the database (in a
// program folder they could replace the program): the stage, without the
// database, becomes a new folder named after the restore.
void guardarOutras(Extraido& x, const QDir& pasta, Restauracao& r)
{
    // The database's own folder of the stage (the check left its presence file there).
    QDir(QDir(x.estagio->path()).filePath(QStringLiteral(".banco"))).removeRecursively();
    if (x.outras.isEmpty())
        return;
    const QString base = QStringLiteral("Restauração de ")
        + platform::clock().now().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss"));
    QString nome = base;
    for (int n = 2; QFileInfo::exists(pasta.filePath(nome)); ++n)
        nome = base + QStringLiteral(" (%1)").arg(n);
    const QString destino = pasta.filePath(nome);
    // A rename to a name that does not exist: nothing is written over.
    if (!QDir().rename(x.estagio->path(), destino))
        return;
    x.estagio->setAutoRemove(false);
    r.pastaOutras = destino;
    r.outrasEntradas = x.outras;
}

Restauracao falhou(Falha f, const QString& detalhe)
{
    Restauracao r;
    r.falha = f;
    r.detalhe = detalhe;
    return r;
}

// On a database server the archive's database is copied into the server's
// tables, all of it or nothing; the data as they stood are kept first as
// TV_AGENDA_ANTIGO.MDB in this computer's data folder, as beside a file.
Restauracao restaurarNoServidor(data::Connection& con, const QString& arquivo)
{
    Restauracao r;
    const QDir pasta(platform::dataFolder());
    Extraido x = extrair(arquivo, pasta, data::Connection::Options {}, 0, r);
    if (!r.ok())
        return r;
    const QString antigo = pasta.filePath(nomeBancoAntigo());
    QString erro;
    if (!copiarBancoAberto(con, antigo, &erro))
        return falhou(Falha::Gravacao, erro);
    try {
        data::Connection restaurado(x.banco);
        data::copyAgenda(restaurado, con, true);
    } catch (const data::DbError& e) {
        return falhou(Falha::Gravacao, e.text());
    }
    guardarOutras(x, pasta, r);
    return r;
}

} // namespace

Restauracao restaurar(data::Connection& con, const QString& arquivo)
{
    if (data::Connection::isServerAddress(con.filePath()))
        return restaurarNoServidor(con, arquivo);
    const QString atual = con.filePath();
    const QDir pasta = QFileInfo(atual).absoluteDir();
    const data::Presence::RestoreLock restauracao(atual);
    if (!restauracao.acquired())
        return falhou(Falha::OutraRestauracao, QString());
    // Said before the archive is read, and checked again under the engine's lock.
    QList<data::Presence::Copy> outras = data::Presence::otherCopies(atual);
    if (!outras.isEmpty())
        return falhou(Falha::EmUso, data::Presence::describe(outras));

    Restauracao r;
    Extraido x = extrair(arquivo, pasta, con.options(), QFileInfo(atual).size(), r);
    if (!r.ok())
        return r;

    // The engine's write lock, held until the restored file has the name: no
    // copy is inside a transaction, none can start one, so nothing a copy was
    // told was saved can land in the replaced file after the copy below.
    if (con.inTransaction())
        return falhou(Falha::Ocupado, QString());
    try {
        con.beginTrans();
    } catch (const data::DbError&) {
        return falhou(Falha::Ocupado, QString::number(con.options().busyTimeoutMs / 1000));
    }
    const auto soltar = [&con] {
        try {
            con.rollbackTrans();
        } catch (const data::DbError&) {
            // Nothing was written under the lock: there is nothing to undo.
        }
    };
    outras = data::Presence::otherCopies(atual);
    if (!outras.isEmpty()) {
        soltar();
        return falhou(Falha::EmUso, data::Presence::describe(outras));
    }
    // The previous database as it stands now: read through a handle of its
    // own, as the locked connection cannot be the source of a copy.
    const QString antigo = pasta.filePath(nomeBancoAntigo());
    QString erro;
    sqlite3* leitura = nullptr;
    bool copiado = false;
    if (sqlite3_open_v2(nativo(atual).constData(), &leitura, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        copiado = copiarDe(leitura, antigo, &erro);
    sqlite3_close(leitura);
    if (!copiado) {
        soltar();
        return falhou(Falha::Gravacao, erro);
    }
    if (!substituir(x.banco, atual, &erro)) {
        soltar();
        return falhou(Falha::Gravacao, erro);
    }
    soltar();
    try {
        con.switchTo(atual);
    } catch (const data::DbError& e) {
        // The checked file would not open here: the previous one comes back.
        const QString parcial = atual + QStringLiteral(".parcial");
        QFile::remove(parcial);
        if (QFile::copy(antigo, parcial))
            substituir(parcial, atual, nullptr);
        try {
            con.switchTo(atual);
        } catch (const data::DbError&) {
            // Still on the previous file, which holds the same data.
        }
        return falhou(Falha::Gravacao, e.text());
    }
    guardarOutras(x, pasta, r);
    return r;
}

Restauracao restaurarFechado(const QString& banco, const QString& arquivo, const data::Connection::Options& opcoes)
{
    const QDir pasta = QFileInfo(banco).absoluteDir();
    const data::Presence::RestoreLock restauracao(banco);
    if (!restauracao.acquired())
        return falhou(Falha::OutraRestauracao, QString());
    // Another computer may have the damaged file open.
    const QList<data::Presence::Copy> outras = data::Presence::otherCopies(banco);
    if (!outras.isEmpty())
        return falhou(Falha::EmUso, data::Presence::describe(outras));
    Restauracao r;
    Extraido x = extrair(arquivo, pasta, opcoes, QFileInfo(banco).size(), r);
    if (!r.ok())
        return r;
    // The file as it stands, byte for byte (it may be damaged: no engine
    // reads it), becomes TV_AGENDA_ANTIGO.MDB; only then the restored one
    // takes its name.
    const QString antigo = pasta.filePath(nomeBancoAntigo());
    const QString parcial = antigo + QStringLiteral(".parcial");
    QFile::remove(parcial);
    if (QFile::exists(banco) && !QFile::copy(banco, parcial)) {
        QFile::remove(parcial);
        return falhou(Falha::Gravacao, QStringLiteral("Não foi possível gravar ") + QDir::toNativeSeparators(antigo));
    }
    QString erro;
    if (QFile::exists(parcial) && !substituir(parcial, antigo, &erro)) {
        QFile::remove(parcial);
        return falhou(Falha::Gravacao, erro);
    }
    // A journal left by the damaged file's last writer belongs to it, not
    // to the restored one.
    QFile::remove(banco + QStringLiteral("-journal"));
    if (!substituir(x.banco, banco, &erro))
        return falhou(Falha::Gravacao, erro);
    guardarOutras(x, pasta, r);
    return r;
}

QStringList limparSobras(const QString& banco)
{
    QStringList removidas;
    const data::Presence::RestoreLock restauracao(banco);
    if (!restauracao.acquired())
        return removidas; // a restore is running: its stage is in use
    QDir pasta = QFileInfo(banco).absoluteDir();
    const QStringList estagios = pasta.entryList(
        { QStringLiteral(".restauracao-*") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& e : estagios)
        if (QDir(pasta.filePath(e)).removeRecursively())
            removidas.append(e);
    const QString parcial = nomeBancoAntigo() + QStringLiteral(".parcial");
    if (QFile::exists(pasta.filePath(parcial)) && QFile::remove(pasta.filePath(parcial)))
        removidas.append(parcial);
    return removidas;
}

QString textoFalha(const Restauracao& r, const QString& mantido)
{
    switch (r.falha) {
    case Falha::Nenhuma:
        return {};
    case Falha::Vazio:
        return QStringLiteral("Não há arquivos no zip no meio informado!") + mantido;
    case Falha::NaoAbre:
    case Falha::Danificado:
        return QStringLiteral("Problemas no arquivo de backup compactado!") + mantido + QStringLiteral("\r\rDetalhe: ")
            + r.detalhe;
    case Falha::NomeInseguro:
        return QStringLiteral("Problemas no arquivo de backup compactado!\r\rO arquivo \"") + r.detalhe
            + QStringLiteral("\" seria gravado fora da pasta do banco de dados ou sobre outro arquivo.") + mantido;
    case Falha::SemBanco:
    case Falha::BancoInvalido:
        return QStringLiteral("Problemas no arquivo de backup compactado!\r\rO arquivo não contém um banco de dados "
                              "da agenda (TV_AGENDA.MDB) legível.")
            + mantido + (r.detalhe.isEmpty() ? QString() : QStringLiteral("\r\rDetalhe: ") + r.detalhe);
    case Falha::SemEspaco:
        return QStringLiteral("Não há espaço livre suficiente no disco do banco de dados para restaurar este backup: ")
            + r.detalhe + mantido;
    case Falha::EmUso:
        return QStringLiteral("A restauração não foi feita: o banco de dados está aberto em mais %1 da agenda. "
                              "Feche a agenda nesses computadores e tente novamente.")
                   .arg(r.detalhe)
            + mantido;
    case Falha::Ocupado:
        return QStringLiteral("A restauração não foi feita: outra cópia da agenda está gravando no banco de dados e "
                              "não terminou%1. Tente novamente em instantes.")
                   .arg(r.detalhe.isEmpty() ? QString() : QStringLiteral(" em %1 s").arg(r.detalhe))
            + mantido;
    case Falha::OutraRestauracao:
        return QStringLiteral("Outra restauração deste banco de dados está em andamento. Aguarde que ela termine.")
            + mantido;
    case Falha::Gravacao:
        return QStringLiteral("Não foi possível restaurar o backup.") + mantido + QStringLiteral("\r\rDetalhe: ")
            + r.detalhe;
    }
    return {};
}

QString textoSucesso(const Restauracao& r)
{
    QString texto = QStringLiteral("Arquivos do Backup foram Restaurados com sucesso!");
    if (!r.outrasEntradas.isEmpty()) {
        texto += QStringLiteral("\r\rO backup trazia também arquivos que não são o banco de dados da agenda. Nenhum "
                                "deles foi posto no lugar de outro arquivo: estão guardados à parte na pasta\r")
            + QDir::toNativeSeparators(r.pastaOutras) + QLatin1Char('\r');
        const int mostrar = std::min<int>(int(r.outrasEntradas.size()), 10);
        for (int i = 0; i < mostrar; ++i)
            texto += QStringLiteral("\r- ") + QDir::toNativeSeparators(r.outrasEntradas.at(i));
        if (r.outrasEntradas.size() > mostrar)
            texto += QStringLiteral("\r(e mais %1)").arg(r.outrasEntradas.size() - mostrar);
    }
    if (!r.ignoradas.isEmpty())
        texto += QStringLiteral("\r\rArquivos de controle do banco de dados que vieram no backup foram ignorados: ")
            + r.ignoradas.join(QStringLiteral(", ")) + QLatin1Char('.');
    return texto;
}

} // namespace agenda::backup
