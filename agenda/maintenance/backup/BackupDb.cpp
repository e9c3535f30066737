/*
 * Reads and writes the BKP table of backup folders with named SQL parameters on the caller's
 * connection, with no transaction of its own.
 */
#include "BackupDb.h"

#include "agenda/core/data/DataSet.h"

namespace agenda::backup::BackupDb {

QList<PastaBackup> listar(data::Connection& con)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT COD_BKP, CAMINHO, STATUS FROM BKP ORDER BY COD_BKP"));
    ds.open();
    QList<PastaBackup> pastas;
    // The rows arrive in COD_BKP order, which is the order the window shows and backs up.
    for (ds.first(); !ds.eof(); ds.next())
        pastas.append({ ds.value(QStringLiteral("COD_BKP")).toLongLong(), ds.asString(QStringLiteral("CAMINHO")),
            ds.asString(QStringLiteral("STATUS")) });
    return pastas;
}

qint64 incluir(data::Connection& con, const QString& caminho)
{
    // A new folder starts with an empty STATUS, and its generated code is returned.
    con.execute(QStringLiteral("INSERT INTO BKP (CAMINHO, STATUS) VALUES (:CAMINHO, '')"), { { "CAMINHO", caminho } });
    return con.lastInsertId();
}

void excluir(data::Connection& con, qint64 codigo)
{
    con.execute(QStringLiteral("DELETE FROM BKP WHERE COD_BKP=:COD"), { { "COD", codigo } });
}

void gravarStatus(data::Connection& con, qint64 codigo, const QString& status)
{
    // Status is cut to 30 characters; a timestamp of the form "dd/mm/yy ÀS hh:mm:ss" has 20 and
    // fits whole.
    con.execute(QStringLiteral("UPDATE BKP SET STATUS=:STATUS WHERE COD_BKP=:COD"),
        { { "STATUS", status.left(30) }, { "COD", codigo } });
}

} // namespace agenda::backup::BackupDb
