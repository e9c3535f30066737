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

// A consistent copy of the open database (SQLite's online backup: pages
// written by another copy meanwhile never tear it) into `destino`, replaced.
bool copiarBancoAberto(data::Connection& con, const QString& destino, QString* erro);

// Writes the archive `destino` ("BackupTarvo.zip") with one deflated entry
// "TV_AGENDA.MDB" holding a consistent copy of the open database. The previous
// archive of that name stays until the new one is complete.
bool criarArquivo(data::Connection& con, const QString& destino, QString* erro);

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
        Danificado, // an entry fails its CRC test or cannot be read
        NomeInseguro, // an entry would be written outside the database folder
        SemBanco, // no "TV_AGENDA.MDB" entry at the archive's root
        BancoInvalido, // the entry is not a readable agenda database
        Gravacao, // the files could not be put in place; the previous database stays
    };
    Falha falha = Falha::Nenhuma;
    QString detalhe;
    QStringList outrasEntradas; // other entries written beside the database
    bool ok() const { return falha == Falha::Nenhuma; }
};

// Restores the database in use (con.filePath()) from the archive. Every
// check comes first: the archive opens, every entry passes its CRC test, no
// entry names a place outside the database folder, and "TV_AGENDA.MDB" is a
// readable agenda database. Only then the previous database is kept as
// "TV_AGENDA_ANTIGO.MDB" beside it and the restored one takes its place; the
// connection is switched in place to it. On any failure the previous database
// stays in place and `con` stays (or is put back) on it.
Restauracao restaurar(data::Connection& con, const QString& arquivo);

// The same for a database nobody has open (the start-up found it damaged):
// the same checks first, then the file `banco` as it stands, byte for byte,
// becomes "TV_AGENDA_ANTIGO.MDB" beside it and the restored one takes its
// name. On any failure `banco` stays as it was.
Restauracao restaurarFechado(const QString& banco, const QString& arquivo, const data::Connection::Options& opcoes);

// What a failed restore says; `mantido` tells what stayed as it was.
QString textoFalha(const Restauracao& r, const QString& mantido);

} // namespace agenda::backup
