/*
 * Reads and writes the rows of NOTAS, keyed by user code and SEQ. abrir loads a note or creates
 * its empty row, gravar updates or inserts a whole note, and excluirDoUsuario removes all of one
 * user's rows.
 */
#include "NotasDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

namespace agenda::notas::NotasDb {

Nota abrir(data::Connection& con, int usuario, int seq)
{
    const data::Params p { { "USU", usuario }, { "SEQ", seq } };
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT ANOTA, CP FROM NOTAS WHERE COD_USU=:USU AND SEQ=:SEQ"));
    ds.setParam(QStringLiteral("USU"), usuario);
    ds.setParam(QStringLiteral("SEQ"), seq);
    ds.open();
    Nota n;
    n.seq = seq;
    // There is no row yet, so the count is repeated inside a transaction and the insert happens
    // only if the row is still absent; the caller gets an empty, unciphered note.
    if (ds.isEmpty()) {
        data::Transaction tx(con);
        if (!con.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE COD_USU=:USU AND SEQ=:SEQ"), p).toInt())
            con.execute(QStringLiteral("INSERT INTO NOTAS (COD_USU, SEQ) VALUES (:USU, :SEQ)"), p);
        tx.commit();
        return n;
    }
    n.anota = ds.value(QStringLiteral("ANOTA")).toString();
    // Only the exact string "1" in CP means enciphered; NULL or an empty string reads as plain.
    n.cifrada = ds.asString(QStringLiteral("CP")) == QLatin1String("1");
    return n;
}

void gravar(data::Connection& con, int usuario, const Nota& nota)
{
    const data::Params p { { "USU", usuario }, { "SEQ", nota.seq }, { "ANOTA", nota.anota },
        { "CP", nota.cifrada ? QStringLiteral("1") : QString() } };
    data::Transaction tx(con);
    // An UPDATE that touches no row means the row does not exist yet, so the same parameters
    // insert it. A plain note stores an empty string in CP.
    if (con.execute(QStringLiteral("UPDATE NOTAS SET ANOTA=:ANOTA, CP=:CP WHERE COD_USU=:USU AND SEQ=:SEQ"), p) == 0)
        con.execute(QStringLiteral("INSERT INTO NOTAS (COD_USU, SEQ, ANOTA, CP) VALUES (:USU, :SEQ, :ANOTA, :CP)"), p);
    tx.commit();
}

void excluirDoUsuario(data::Connection& con, int codUsu)
{
    // Opens no transaction of its own.
    con.execute(QStringLiteral("DELETE FROM NOTAS WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } });
}

} // namespace agenda::notas::NotasDb
