/*
 * Reads and writes the COMPROMISSO and SENHAS rows behind reminders: due and overdue open
 * appointments, pending ones (CUMPRIDO='PEND'), clipped ones (GRAMPO), the done mark, and each
 * user's persistence time. Each function opens its own DataSet or statement on the given
 * Connection, so none depends on an earlier call. adiarCompromisso and alternarCumprido read and
 * then write inside one Transaction, which is committed only after the update.
 */
#include "LembretesDb.h"

#include "RegrasLembrete.h"
#include "agenda/core/data/Connection.h"
#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

namespace lembretes {

namespace {

// Field names arrive as Latin-1 literals; converting them here keeps the call sites short.
QString texto(const data::DataSet& ds, const char* campo)
{
    return ds.asString(QString::fromLatin1(campo));
}

} // namespace

// The SQL narrows by date only, because DATAMAR and HORAMAR are separate columns. The exact window
// from primeiro to ultimo is applied to each row below.
QList<CompromissoDevido> compromissosDevidos(
    data::Connection& con, int codUsu, const QDateTime& primeiro, const QDateTime& ultimo)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT CODIGO_N, DATAMAR, HORAMAR, TIPO, TITULO, DETALHE, GRAMPO, DESBLOQ, ENVIO_EMAIL "
                             "FROM COMPROMISSO WHERE COD_USU=:USU AND CUMPRIDO='N' AND DATAMAR>=:DE AND DATAMAR<=:ATE "
                             "ORDER BY DATAMAR, HORAMAR, CODIGO_N"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.setParam(QStringLiteral("DE"), primeiro.date());
    ds.setParam(QStringLiteral("ATE"), ultimo.date());
    ds.open();
    QList<CompromissoDevido> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        // An appointment with no time has no moment to remind at, so it is never returned.
        if (ds.isNull(QStringLiteral("HORAMAR")))
            continue;
        CompromissoDevido c;
        c.codigo = ds.value(QStringLiteral("CODIGO_N")).toLongLong();
        c.data = ds.asDate(QStringLiteral("DATAMAR"));
        const QTime h = ds.asTime(QStringLiteral("HORAMAR"));
        // Seconds and milliseconds are dropped, so 09:30:45 becomes 09:30 and reminders fall on
        // whole minutes.
        c.hora = QTime(h.hour(), h.minute());
        const QDateTime m = c.momento();
        // Rows on the edge days can fall outside the window. With primeiro at 14:00, a row whose
        // momento() is 13:50 that day passes the SQL date test but is dropped here. Both ends are
        // inclusive.
        if (m < primeiro || m > ultimo)
            continue;
        c.tipo = texto(ds, "TIPO");
        c.titulo = texto(ds, "TITULO");
        c.detalhe = texto(ds, "DETALHE");
        // GRAMPO counts as set only for "S" in any case; empty or other values read as false.
        c.grampo = texto(ds, "GRAMPO").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        c.desbloq = ds.asBoolean(QStringLiteral("DESBLOQ"));
        // Only the value 1 turns e-mail sending on; null or any other number leaves it off.
        c.envioEmail = ds.asInteger(QStringLiteral("ENVIO_EMAIL")) == 1;
        lista.append(c);
    }
    return lista;
}

// Every SENHAS row is read. modoPreenchido becomes true when any user's MODO is non-blank, while
// copiaCompartilhada looks only at this user's row, with MSG equal to "SIM" in any case. With no
// rows, both stay false.
MarcasUsuarios lerMarcasUsuarios(data::Connection& con, int codUsu)
{
    MarcasUsuarios m;
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT COD_USU, MODO, MSG FROM SENHAS"));
    ds.open();
    for (ds.first(); !ds.eof(); ds.next()) {
        if (!texto(ds, "MODO").trimmed().isEmpty())
            m.modoPreenchido = true;
        if (ds.asInteger(QStringLiteral("COD_USU")) == codUsu
            && texto(ds, "MSG").compare(QLatin1String("SIM"), Qt::CaseInsensitive) == 0)
            m.copiaCompartilhada = true;
    }
    return m;
}

// With limite at 10:00 on a given day, the query returns this user's open appointments from
// earlier days at any hour, plus those of that day before 10:00. One at exactly 10:00 is not yet
// returned.
QString sqlPersistencia()
{
    // "DATAMAR<=:DATA" outside the alternatives bounds the index range on
    // (COD_USU, CUMPRIDO, DATAMAR): the user's future open appointments are not read.
    return QStringLiteral("SELECT CODIGO_N, DATAMAR, HORAMAR, TITULO, TIPO FROM COMPROMISSO WHERE CUMPRIDO='N' AND "
                          "COD_USU=:USUARIO AND DATAMAR<=:DATA AND ((DATAMAR<:DATA) or (HORAMAR<:HORA))");
}

QList<CompromissoAtrasado> compromissosAtrasados(data::Connection& con, int codUsu, const QDateTime& limite)
{
    data::DataSet ds(con);
    ds.setSql(sqlPersistencia());
    ds.setParam(QStringLiteral("DATA"), limite.date());
    ds.setParam(QStringLiteral("HORA"), limite.time());
    ds.setParam(QStringLiteral("USUARIO"), codUsu);
    ds.open();
    QList<CompromissoAtrasado> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        CompromissoAtrasado c;
        c.codigo = ds.value(QStringLiteral("CODIGO_N")).toLongLong();
        c.data = ds.asDate(QStringLiteral("DATAMAR"));
        c.hora = ds.asTime(QStringLiteral("HORAMAR"));
        c.titulo = texto(ds, "TITULO");
        c.tipo = texto(ds, "TIPO");
        lista.append(c);
    }
    // The query has no ORDER BY, so the list is sorted here by date and time, oldest first. Ties
    // have no fixed order.
    std::sort(lista.begin(), lista.end(), [](const CompromissoAtrasado& a, const CompromissoAtrasado& b) {
        return QDateTime(a.data, a.hora) < QDateTime(b.data, b.hora);
    });
    return lista;
}

bool adiarCompromisso(data::Connection& con, int codUsu, qint64 codigo, int minutos)
{
    // The read and the update share one transaction, so the new time is computed from the value it
    // replaces. The commit happens only on the path that wrote.
    data::Transaction t(con);
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT DATAMAR, HORAMAR FROM COMPROMISSO WHERE CODIGO_N=:C AND COD_USU=:USU"));
    ds.setParam(QStringLiteral("C"), codigo);
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
    // A code that is not this user's, or that has no row, returns false without writing.
    if (ds.isEmpty())
        return false;
    // The new date and time come from adiar and are written together in one UPDATE.
    const Horario novo = adiar(ds.asDate(QStringLiteral("DATAMAR")), ds.asTime(QStringLiteral("HORAMAR")), minutos);
    con.execute(QStringLiteral("UPDATE COMPROMISSO SET DATAMAR=:D, HORAMAR=:H WHERE CODIGO_N=:C AND COD_USU=:USU"),
        { { QStringLiteral("D"), novo.data }, { QStringLiteral("H"), novo.hora }, { QStringLiteral("C"), codigo },
            { QStringLiteral("USU"), codUsu } });
    t.commit();
    return true;
}

QList<Pendencia> pendencias(data::Connection& con, int codUsu)
{
    data::DataSet ds(con);
    // Pending rows come oldest date first; rows on the same date have no defined order by time.
    ds.setSql(QStringLiteral("SELECT * FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=:USU order by datamar"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
    QList<Pendencia> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        Pendencia p;
        p.codigo = ds.value(QStringLiteral("CODIGO_N")).toLongLong();
        p.data = ds.asDate(QStringLiteral("DATAMAR"));
        p.hora = ds.asTime(QStringLiteral("HORAMAR"));
        p.titulo = texto(ds, "TITULO");
        p.detalhe = texto(ds, "DETALHE");
        p.tipo = texto(ds, "TIPO");
        lista.append(p);
    }
    return lista;
}

int contarPendencias(data::Connection& con, int codUsu)
{
    // A null result reads as 0 through toInt.
    return con
        .scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSO WHERE CUMPRIDO='PEND' AND COD_USU=:USU"),
            { { QStringLiteral("USU"), codUsu } })
        .toInt();
}

bool cumprirPendencia(data::Connection& con, int codUsu, qint64 codigo)
{
    // The row is marked done whatever its current state. True means a row of this user changed;
    // false means the code matched none of this user's rows.
    return con.execute(QStringLiteral("UPDATE COMPROMISSO SET CUMPRIDO='S' WHERE CODIGO_N=:C AND COD_USU=:USU"),
               { { QStringLiteral("C"), codigo }, { QStringLiteral("USU"), codUsu } })
        > 0;
}

bool excluirCompromisso(data::Connection& con, int codUsu, qint64 codigo)
{
    // Removes the row outright; false means no row of this user had that code.
    return con.execute(QStringLiteral("DELETE FROM COMPROMISSO WHERE CODIGO_N=:C AND COD_USU=:USU"),
               { { QStringLiteral("C"), codigo }, { QStringLiteral("USU"), codUsu } })
        > 0;
}

namespace {

// Maps the current row of a query built on kCamposGrampo. cumprido is true only for "S" in any
// case, so "N" and "PEND" both read as not done.
Grampeado lerGrampeado(const data::DataSet& ds)
{
    Grampeado g;
    g.codigo = ds.value(QStringLiteral("CODIGO_N")).toLongLong();
    g.data = ds.asDate(QStringLiteral("DATAMAR"));
    g.hora = ds.asTime(QStringLiteral("HORAMAR"));
    g.tipo = texto(ds, "TIPO");
    g.titulo = texto(ds, "TITULO");
    g.detalhe = texto(ds, "DETALHE");
    g.imagem = texto(ds, "GRAMPO_IMG");
    g.cumprido = texto(ds, "CUMPRIDO").compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    return g;
}

// The trailing space lets each caller append its WHERE clause directly.
const QString kCamposGrampo = QStringLiteral(
    "SELECT CODIGO_N, DATAMAR, HORAMAR, TIPO, TITULO, DETALHE, GRAMPO_IMG, CUMPRIDO FROM COMPROMISSO ");

} // namespace

std::optional<Grampeado> lerParaGrampo(data::Connection& con, int codUsu, qint64 codigo)
{
    data::DataSet ds(con);
    ds.setSql(kCamposGrampo + QStringLiteral("WHERE CODIGO_N=:C AND COD_USU=:USU"));
    ds.setParam(QStringLiteral("C"), codigo);
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
    if (ds.isEmpty())
        return std::nullopt;
    return lerGrampeado(ds);
}

QList<Grampeado> grampeadosDoDia(data::Connection& con, int codUsu, const QDate& dia)
{
    data::DataSet ds(con);
    // Only open, clipped appointments of that day are read, ordered by hour and then by code.
    ds.setSql(kCamposGrampo
        + QStringLiteral("WHERE COD_USU=:USU AND DATAMAR=:D AND CUMPRIDO='N' AND GRAMPO='S' ORDER BY HORAMAR, "
                         "CODIGO_N"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.setParam(QStringLiteral("D"), dia);
    ds.open();
    QList<Grampeado> lista;
    for (ds.first(); !ds.eof(); ds.next())
        lista.append(lerGrampeado(ds));
    return lista;
}

void gravarGrampo(data::Connection& con, int codUsu, qint64 codigo, const QString& imagem)
{
    // Sets the flag and the image together. It returns nothing, so an unknown code passes
    // silently.
    con.execute(QStringLiteral("UPDATE COMPROMISSO SET GRAMPO='S', GRAMPO_IMG=:I WHERE CODIGO_N=:C AND COD_USU=:USU"),
        { { QStringLiteral("I"), imagem }, { QStringLiteral("C"), codigo }, { QStringLiteral("USU"), codUsu } });
}

bool retirarGrampo(data::Connection& con, int codUsu, qint64 codigo)
{
    // Clearing writes empty strings, not NULL, to both columns; the result is true when a row of
    // this user changed.
    return con.execute(
               QStringLiteral("UPDATE COMPROMISSO SET GRAMPO='', GRAMPO_IMG='' WHERE CODIGO_N=:C AND COD_USU=:USU"),
               { { QStringLiteral("C"), codigo }, { QStringLiteral("USU"), codUsu } })
        > 0;
}

std::optional<bool> alternarCumprido(data::Connection& con, int codUsu, qint64 codigo)
{
    data::Transaction t(con);
    const QVariant atual
        = con.scalar(QStringLiteral("SELECT CUMPRIDO FROM COMPROMISSO WHERE CODIGO_N=:C AND COD_USU=:USU"),
            { { QStringLiteral("C"), codigo }, { QStringLiteral("USU"), codUsu } });
    // An invalid value from the read ends the call with nullopt, and nothing is written.
    if (!atual.isValid())
        return std::nullopt;
    // The mark flips between done and open: "S" (any case) becomes "N", and "N", "PEND" or
    // anything else becomes "S". The returned bool is the new state.
    const bool cumprido = atual.toString().compare(QLatin1String("S"), Qt::CaseInsensitive) != 0;
    con.execute(QStringLiteral("UPDATE COMPROMISSO SET CUMPRIDO=:V WHERE CODIGO_N=:C"),
        { { QStringLiteral("V"), cumprido ? QStringLiteral("S") : QStringLiteral("N") },
            { QStringLiteral("C"), codigo } });
    t.commit();
    return cumprido;
}

QList<LinhaDaLista> linhasParaEmail(data::Connection& con, const QList<qint64>& codigos)
{
    QList<LinhaDaLista> linhas;
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT TIPO, DATAMAR, HORAMAR, TITULO, DETALHE FROM COMPROMISSO WHERE CODIGO_N=:C"));
    for (const qint64 codigo : codigos) {
        // One DataSet serves every code: it is closed before the parameter changes and then
        // reopened. Rows are looked up by code alone, codes with no row are skipped so the result
        // can be shorter than codigos, and the order of codigos is kept.
        ds.close();
        ds.setParam(QStringLiteral("C"), codigo);
        ds.open();
        if (ds.isEmpty())
            continue;
        linhas.append({ texto(ds, "TIPO"), ds.asDate(QStringLiteral("DATAMAR")), ds.asTime(QStringLiteral("HORAMAR")),
            texto(ds, "TITULO"), texto(ds, "DETALHE") });
    }
    return linhas;
}

int lerTempoPersistencia(data::Connection& con, int codUsu)
{
    // A user with no SENHAS row, or a null value, reads as 0 minutes, since an invalid QVariant
    // converts to 0.
    return con
        .scalar(
            QStringLiteral("SELECT TEMPO_PERS FROM SENHAS WHERE COD_USU=:USU"), { { QStringLiteral("USU"), codUsu } })
        .toInt();
}

void gravarTempoPersistencia(data::Connection& con, int codUsu, int minutos)
{
    // Only an existing SENHAS row is updated; for a code with no row, nothing is written.
    con.execute(QStringLiteral("UPDATE SENHAS SET TEMPO_PERS=:M WHERE COD_USU=:USU"),
        { { QStringLiteral("M"), minutos }, { QStringLiteral("USU"), codUsu } });
}

} // namespace lembretes
