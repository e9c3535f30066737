#pragma once

#include "agenda/core/data/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace agenda::backup {

inline QString nomeArquivoBackup()
{
    return QStringLiteral("BackupTarvo.zip");
}
inline QString nomeEntradaBanco()
{
    return QStringLiteral("TV_AGENDA.MDB");
}
inline QString nomeBancoAntigo()
{
    return QStringLiteral("TV_AGENDA_ANTIGO.MDB");
}

// The compression level of the archive: zlib's default. Level 9 cost about
// three times as long for an archive 7% smaller (see bench/backup).
constexpr int kNivelCompressao = 6;

// A consistent copy of the open database (SQLite's online backup: pages
// written by another copy meanwhile never tear it) into `destino`, replaced.
bool copiarBancoAberto(data::Connection& con, const QString& destino, QString* erro);

// Writes the archive `destino` ("BackupTarvo.zip") with one deflated entry
// "TV_AGENDA.MDB" holding a consistent copy of the open database. The previous
// archive of that name stays until the new one is complete.
bool criarArquivo(data::Connection& con, const QString& destino, QString* erro, int nivel = kNivelCompressao);

// Copies the archive into `pasta` under its own name, replacing a copy there
// only once the new one is whole, with the archive's modification time.
bool copiarParaPasta(const QString& arquivo, const QString& pasta, QString* erro);

// The status text of a folder served at `quando`: "dd/mm/yy ÀS hh:mm:ss".
QString textoStatus(const QDateTime& quando);

struct Restauracao
{
    enum class Falha {
        Nenhuma,
        NaoAbre, // not a ZIP archive, or unreadable
        Vazio, // no entries
        Danificado, // an entry fails its CRC test, cannot be read, or is longer than it declares
        NomeInseguro, // an entry would be written outside the database folder
        SemBanco, // no "TV_AGENDA.MDB" entry at the archive's root
        BancoInvalido, // the entry is not a readable agenda database
        SemEspaco, // the entries declare more than the database's disk has free
        EmUso, // other copies of the agenda hold the database open
        Ocupado, // another copy kept writing (inside a transaction) past the wait
        OutraRestauracao, // another restore of this database is running
        Gravacao, // the files could not be put in place; the previous database stays
    };
    Falha falha = Falha::Nenhuma;
    QString detalhe;
    // The archive's other entries, never put beside the database: they are
    // kept in a new folder of their own (pastaOutras), named after the restore.
    QString pastaOutras;
    QStringList outrasEntradas; // relative to pastaOutras
    QStringList ignoradas; // the engine's journal entries (-journal, -wal, -shm), never written
    bool ok() const { return falha == Falha::Nenhuma; }
};

// Restores the database in use (con.filePath()) from the archive, without
// losing anything another copy was told was saved:
// - the archive is read first: every name stays inside the folder, the
//   engine's journals are skipped, the sizes the entries declare fit in the
//   free space, the database entry is extracted (never past its declared
//   size) and checked as a readable agenda database before anything else;
// - the restore refuses while another copy of the agenda is connected to the
//   database (Presence says how many and on which computers), and takes the
//   engine's write lock, so no copy is inside a transaction, for the whole
//   swap: the previous database as it stands becomes "TV_AGENDA_ANTIGO.MDB",
//   the restored one takes its name in one rename, and `con` moves onto it;
// - a copy that connects during the swap, or that does not announce itself,
//   finds at its next write that the file was replaced, and is told so
//   instead of writing into the replaced file.
// On any failure the previous database stays in place and `con` on it.
Restauracao restaurar(data::Connection& con, const QString& arquivo);

// The same for a database nobody has open (the start-up found it damaged):
// the same checks first, then the file `banco` as it stands, byte for byte,
// becomes "TV_AGENDA_ANTIGO.MDB" beside it and the restored one takes its
// name. On any failure `banco` stays as it was.
Restauracao restaurarFechado(const QString& banco, const QString& arquivo, const data::Connection::Options& opcoes);

// What a failed restore says; `mantido` tells what stayed as it was.
QString textoFalha(const Restauracao& r, const QString& mantido);
// What a restore that succeeded says: the kept folder of other entries and
// the skipped ones, when there were any.
QString textoSucesso(const Restauracao& r);

// Removes what an interrupted restore left beside the database `banco`
// (its staging folders ".restauracao-*" and "TV_AGENDA_ANTIGO.MDB.parcial"),
// only when no restore of it is running. Returns the names removed.
QStringList limparSobras(const QString& banco);

} // namespace agenda::backup
