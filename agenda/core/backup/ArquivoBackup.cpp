#include "ArquivoBackup.h"

#include "agenda/core/data/Connection.h"
#include "agenda/core/data/Copy.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <memory>

namespace agenda::backup {

namespace {

QByteArray nativo(const QString& caminho)
{
    return QFile::encodeName(QDir::toNativeSeparators(caminho));
}

QString textoZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString t = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return t;
}

struct FechaZip
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;

// Replaces `destino` with `origem` (same folder): the old file goes only once
// the new one is in place under a name of its own.
bool substituir(const QString& origem, const QString& destino, QString* erro)
{
    if (QFile::exists(destino) && !QFile::remove(destino)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível substituir ") + QDir::toNativeSeparators(destino);
        return false;
    }
    if (!QFile::rename(origem, destino)) {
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

bool copiarBancoAberto(data::Connection& con, const QString& destino, QString* erro)
{
    const QString parcial = destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    // On either engine the copy is a file of the file engine, so a backup restores on both.
    try {
        data::copyToFile(con, parcial);
    } catch (const data::DbError& e) {
        if (erro)
            *erro = e.text();
        return false;
    }
    return substituir(parcial, destino, erro);
}

bool criarArquivo(data::Connection& con, const QString& destino, QString* erro)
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
            *erro = QString::fromUtf8(zip_strerror(z.get()));
        return false;
    }
    const zip_int64_t indice = zip_file_add(z.get(), nomeEntradaBanco().toUtf8().constData(), fonte, ZIP_FL_OVERWRITE);
    if (indice < 0) {
        zip_source_free(fonte);
        if (erro)
            *erro = QString::fromUtf8(zip_strerror(z.get()));
        return false;
    }
    if (zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 9) < 0
        || zip_close(z.get()) < 0) {
        if (erro)
            *erro = QString::fromUtf8(zip_strerror(z.get()));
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

// An archive taken apart beside the database, every check passed.
struct Extraido
{
    std::unique_ptr<QTemporaryDir> estagio;
    QString banco; // the extracted "TV_AGENDA.MDB"
    QStringList outras; // the other entries, relative to the stage
};

// Reads every entry of the archive whole (libzip checks its CRC at the end)
// into a folder of our own in `pasta`, on the same disk as the database so
// that putting the files in place is a rename, and checks that the database
// entry is a readable agenda database. On failure `r` says why.
Extraido extrair(const QString& arquivo, const QDir& pasta, const data::Connection::Options& opcoes, Restauracao& r)
{
    using Falha = Restauracao::Falha;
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

    x.estagio = std::make_unique<QTemporaryDir>(pasta.filePath(QStringLiteral(".restauracao-XXXXXX")));
    if (!x.estagio->isValid())
        return falhar(Falha::Gravacao, x.estagio->errorString());
    for (zip_int64_t i = 0; i < total; ++i) {
        const char* bruto = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        const QString nome = bruto ? QString::fromUtf8(bruto) : QString();
        if (!nomeSeguro(nome))
            return falhar(Falha::NomeInseguro, nome);
        const QString relativo = normalizado(nome);
        if (relativo.endsWith(QLatin1Char('/')))
            continue; // a folder entry
        const QString destino = QDir(x.estagio->path()).filePath(relativo);
        QDir().mkpath(QFileInfo(destino).absolutePath());
        QFile saida(destino);
        if (!saida.open(QIODevice::WriteOnly))
            return falhar(Falha::Gravacao, saida.errorString());
        zip_file_t* entrada = zip_fopen_index(z.get(), static_cast<zip_uint64_t>(i), 0);
        if (!entrada)
            return falhar(Falha::Danificado, nome + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(z.get())));
        char bloco[64 * 1024];
        zip_int64_t lidos = 0;
        bool escrita = true;
        while ((lidos = zip_fread(entrada, bloco, sizeof bloco)) > 0) {
            if (saida.write(bloco, lidos) != lidos) {
                escrita = false;
                break;
            }
        }
        const QString motivo = QString::fromUtf8(zip_error_strerror(zip_file_get_error(entrada)));
        zip_fclose(entrada);
        if (lidos < 0)
            return falhar(Falha::Danificado, nome + QStringLiteral(": ") + motivo);
        if (!escrita || !saida.flush())
            return falhar(Falha::Gravacao, saida.errorString());
        saida.close();
        if (relativo.compare(nomeEntradaBanco(), Qt::CaseInsensitive) == 0)
            x.banco = destino;
        else
            x.outras.append(relativo);
    }
    if (x.banco.isEmpty())
        return falhar(Falha::SemBanco, QString());

    try {
        data::Connection prova(x.banco, opcoes);
        if (!prova.hasTable(QStringLiteral("SENHAS")) || !prova.hasTable(QStringLiteral("COMPROMISSO")))
            return falhar(Falha::BancoInvalido, QStringLiteral("O arquivo não tem as tabelas da agenda."));
    } catch (const data::DbError& e) {
        return falhar(Falha::BancoInvalido, e.text());
    }
    return x;
}

// The archive's other entries (archives made by other programs), beside the
// database; never over the kept previous database.
void colocarOutras(const Extraido& x, const QDir& pasta, const QString& antigo, Restauracao& r)
{
    for (const QString& relativo : x.outras) {
        const QString alvo = pasta.filePath(relativo);
        if (QFileInfo(alvo).absoluteFilePath() == QFileInfo(antigo).absoluteFilePath())
            continue;
        QDir().mkpath(QFileInfo(alvo).absolutePath());
        if (substituir(QDir(x.estagio->path()).filePath(relativo), alvo, nullptr))
            r.outrasEntradas.append(relativo);
    }
}

} // namespace

namespace {

// On a database server the archive's database is copied into the server's
// tables, all of it or nothing; the data as they stood are kept first as
// TV_AGENDA_ANTIGO.MDB in this computer's data folder, as beside a file.
Restauracao restaurarNoServidor(data::Connection& con, const QString& arquivo)
{
    using Falha = Restauracao::Falha;
    Restauracao r;
    const QDir pasta(platform::dataFolder());
    const Extraido x = extrair(arquivo, pasta, data::Connection::Options {}, r);
    if (!r.ok())
        return r;
    const QString antigo = pasta.filePath(nomeBancoAntigo());
    QString erro;
    if (!copiarBancoAberto(con, antigo, &erro)) {
        r.falha = Falha::Gravacao;
        r.detalhe = erro;
        return r;
    }
    try {
        data::Connection restaurado(x.banco);
        data::copyAgenda(restaurado, con, true);
    } catch (const data::DbError& e) {
        r.falha = Falha::Gravacao;
        r.detalhe = e.text();
        return r;
    }
    colocarOutras(x, pasta, antigo, r);
    return r;
}

} // namespace

Restauracao restaurar(data::Connection& con, const QString& arquivo)
{
    using Falha = Restauracao::Falha;
    if (data::Connection::isServerAddress(con.filePath()))
        return restaurarNoServidor(con, arquivo);
    Restauracao r;
    const auto falhar = [&r](Falha f, const QString& detalhe) {
        r.falha = f;
        r.detalhe = detalhe;
        return r;
    };

    const QString atual = con.filePath();
    const QDir pasta = QFileInfo(atual).absoluteDir();
    const Extraido x = extrair(arquivo, pasta, con.options(), r);
    if (!r.ok())
        return r;

    // The previous database, as it stands now, becomes TV_AGENDA_ANTIGO.MDB;
    // the shared connection moves onto it while the restored file takes the
    // database's name, then comes back to that name.
    const QString antigo = pasta.filePath(nomeBancoAntigo());
    QString erro;
    if (!copiarBancoAberto(con, antigo, &erro))
        return falhar(Falha::Gravacao, erro);
    try {
        con.switchTo(antigo);
    } catch (const data::DbError& e) {
        return falhar(Falha::Gravacao, e.text());
    }
    const auto voltar = [&](const QString& motivo) {
        if (!QFile::exists(atual))
            QFile::copy(antigo, atual);
        try {
            con.switchTo(atual);
        } catch (const data::DbError&) {
            // Still on the copy of the previous database, which holds the same data.
        }
        return falhar(Falha::Gravacao, motivo);
    };
    if (!substituir(x.banco, atual, &erro))
        return voltar(erro);
    try {
        con.switchTo(atual);
    } catch (const data::DbError& e) {
        QFile::remove(atual);
        return voltar(e.text());
    }
    colocarOutras(x, pasta, antigo, r);
    return r;
}

Restauracao restaurarFechado(const QString& banco, const QString& arquivo, const data::Connection::Options& opcoes)
{
    Restauracao r;
    const QDir pasta = QFileInfo(banco).absoluteDir();
    const Extraido x = extrair(arquivo, pasta, opcoes, r);
    if (!r.ok())
        return r;
    // The file as it stands, byte for byte (it may be damaged: no engine
    // reads it), becomes TV_AGENDA_ANTIGO.MDB; only then the restored one
    // takes its name.
    const QString antigo = pasta.filePath(nomeBancoAntigo());
    const QString parcial = antigo + QStringLiteral(".parcial");
    QFile::remove(parcial);
    if (QFile::exists(banco) && !QFile::copy(banco, parcial)) {
        r.falha = Restauracao::Falha::Gravacao;
        r.detalhe = QStringLiteral("Não foi possível gravar ") + QDir::toNativeSeparators(antigo);
        return r;
    }
    QString erro;
    if (QFile::exists(parcial) && !substituir(parcial, antigo, &erro)) {
        QFile::remove(parcial);
        r.falha = Restauracao::Falha::Gravacao;
        r.detalhe = erro;
        return r;
    }
    if (!substituir(x.banco, banco, &erro)) {
        r.falha = Restauracao::Falha::Gravacao;
        r.detalhe = erro;
        return r;
    }
    colocarOutras(x, pasta, antigo, r);
    return r;
}

QString textoFalha(const Restauracao& r, const QString& mantido)
{
    using Falha = Restauracao::Falha;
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
            + QStringLiteral("\" seria gravado fora da pasta do banco de dados.") + mantido;
    case Falha::SemBanco:
    case Falha::BancoInvalido:
        return QStringLiteral("Problemas no arquivo de backup compactado!\r\rO arquivo não contém um banco de dados "
                              "da agenda (TV_AGENDA.MDB) legível.")
            + mantido + (r.detalhe.isEmpty() ? QString() : QStringLiteral("\r\rDetalhe: ") + r.detalhe);
    case Falha::Gravacao:
        return QStringLiteral("Não foi possível restaurar o backup.") + mantido + QStringLiteral("\r\rDetalhe: ")
            + r.detalhe;
    }
    return {};
}

} // namespace agenda::backup
