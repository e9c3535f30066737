#pragma once

#include "Connection.h"

#include <QList>
#include <QString>

namespace data {

// What a copy of an agenda compared, table by table.
struct CopyReport
{
    struct Table
    {
        QString name;
        qint64 rows = 0;
        QString checksum; // of every row's values, independent of their order
    };
    QList<Table> tables;
};

// Copies the agenda of `from` into `to`, between a file and a server in
// either direction: `to` must have no agenda tables yet (an empty database,
// schema or new file); the tables of `from`'s layout are created there, every
// row copied with its keys, and each table's auto-number carried over, all in
// one transaction of `to`. Before committing, each table's row count and a
// checksum of its values are read back from `to` and compared with `from`;
// any difference undoes the whole copy. Throws DbError.
// replace: `to` may hold an agenda, whose tables are dropped first inside the
// same transaction (a restore onto a server): all of it or nothing.
CopyReport copyAgenda(Connection& from, Connection& to, bool replace = false);

// Writes the agenda of `from`, as it stands, into a new file of the file
// engine (the database entry of a backup), whichever engine `from` is on: the
// file engine's online backup, or copyAgenda() from a server. The file must not
// exist. Throws DbError.
void copyToFile(Connection& from, const QString& file);

} // namespace data
