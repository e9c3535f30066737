/*
 * Reads and writes RECIBO rows through the data layer. lerLinha maps one DataSet row onto a Recibo
 * and is shared by the title lookup and the prefix search. gravar cuts each text to its column's
 * declared size with cortar, looks for a row with the same title, and then updates that row or
 * inserts a new one inside a single data::Transaction.
 */
#include "ReciboDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/Transaction.h"

namespace agenda {

namespace {

// Cuts texto to the declared size of the named RECIBO column, whose name is matched without regard
// to case. If the table info, the column or a positive size is missing, the text passes whole. For
// example, a 60-character title with TITULO sized 40 keeps its first 40 characters.
QString cortar(data::Connection& con, const char* coluna, const QString& texto)
{
    if (const data::TableInfo* info = con.tableInfo(QStringLiteral("RECIBO"))) {
        for (const data::ColumnInfo& c : info->columns) {
            if (c.name.compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0 && c.size > 0)
                return texto.left(c.size);
        }
    }
    return texto;
}

// Reads whatever row the DataSet is on, so callers must first position it on a row.
Recibo lerLinha(const data::DataSet& ds)
{
    Recibo r;
    r.autocod = ds.value(QStringLiteral("AUTOCOD")).toLongLong();
    r.titulo = ds.asString(QStringLiteral("TITULO"));
    r.valor = ds.asMoney(QStringLiteral("VALOR"));
    r.data = ds.asDate(QStringLiteral("DATA"));
    r.recebi = ds.asString(QStringLiteral("RECEBI"));
    r.recebiCompl = ds.asString(QStringLiteral("RECEBI_COMPL"));
    r.corresp = ds.asString(QStringLiteral("CORRESP"));
    r.correspCompl1 = ds.asString(QStringLiteral("CORRESP_COMPL1"));
    r.correspCompl2 = ds.asString(QStringLiteral("CORRESP_COMPL2"));
    r.cidade = ds.asString(QStringLiteral("CIDADE"));
    r.modelo = ds.asInteger(QStringLiteral("MODELO"));
    r.cnpjCpf = ds.asString(QStringLiteral("CNPJ_CPF"));
    return r;
}

} // namespace

namespace ReciboDb {

// Several rows can share a title. ORDER BY AUTOCOD makes this return the lowest-numbered one,
// which is the same row gravar picks with MIN(AUTOCOD).
std::optional<Recibo> porTitulo(data::Connection& con, const QString& titulo)
{
    data::DataSet ds(con);
    ds.setSql(QStringLiteral("SELECT * FROM RECIBO WHERE TITULO=:TITULO ORDER BY AUTOCOD"));
    ds.setParam(QStringLiteral("TITULO"), titulo);
    ds.open();
    // No row with this exact title yields nullopt.
    if (ds.isEmpty())
        return std::nullopt;
    ds.first();
    return lerLinha(ds);
}

QList<Recibo> localizar(data::Connection& con, const QString& prefixo)
{
    data::DataSet ds(con);
    // Every row is read and filtered in C++ instead of with LIKE, so characters such as % or _ in
    // the prefix match only themselves.
    ds.setSql(QStringLiteral("SELECT * FROM RECIBO ORDER BY TITULO, AUTOCOD"));
    ds.open();
    QList<Recibo> lista;
    for (ds.first(); !ds.eof(); ds.next()) {
        Recibo r = lerLinha(ds);
        if (r.titulo.startsWith(prefixo, Qt::CaseInsensitive))
            lista.append(r);
    }
    return lista;
}

Gravacao gravar(data::Connection& con, const Recibo& r, bool substituir)
{
    data::Transaction tx(con);
    // The title is cut before the lookup, so the existence check compares the same value that gets
    // stored.
    const QString titulo = cortar(con, "TITULO", r.titulo);
    const QVariant existente = con.scalar(QStringLiteral("SELECT MIN(AUTOCOD) FROM RECIBO WHERE TITULO=:TITULO"),
        { { QStringLiteral("TITULO"), titulo } });
    // MIN over no rows gives SQL NULL, so only a non-null result means the title is taken.
    const bool existe = existente.isValid() && !existente.isNull();
    // Returns without calling commit and without any write.
    if (existe && !substituir)
        return Gravacao::TituloExiste;
    data::Params p;
    p.insert(QStringLiteral("TITULO"), titulo);
    p.insert(QStringLiteral("VALOR"), QVariant::fromValue(r.valor));
    p.insert(QStringLiteral("DATA"), r.data);
    p.insert(QStringLiteral("RECEBI"), cortar(con, "RECEBI", r.recebi));
    p.insert(QStringLiteral("RECEBI_COMPL"), cortar(con, "RECEBI_COMPL", r.recebiCompl));
    p.insert(QStringLiteral("CORRESP"), cortar(con, "CORRESP", r.corresp));
    // The parameter names COMPL1 and COMPL2 differ from the column names; the SQL below binds them
    // by these names.
    p.insert(QStringLiteral("COMPL1"), cortar(con, "CORRESP_COMPL1", r.correspCompl1));
    p.insert(QStringLiteral("COMPL2"), cortar(con, "CORRESP_COMPL2", r.correspCompl2));
    p.insert(QStringLiteral("CIDADE"), cortar(con, "CIDADE", r.cidade));
    p.insert(QStringLiteral("MODELO"), r.modelo);
    p.insert(QStringLiteral("CNPJ_CPF"), cortar(con, "CNPJ_CPF", r.cnpjCpf));
    Gravacao g;
    if (existe) {
        // The UPDATE rewrites every column of the lowest-numbered row with this title, TITULO
        // included.
        p.insert(QStringLiteral("COD"), existente.toLongLong());
        con.execute(QStringLiteral("UPDATE RECIBO SET TITULO=:TITULO, VALOR=:VALOR, DATA=:DATA, RECEBI=:RECEBI, "
                                   "RECEBI_COMPL=:RECEBI_COMPL, CORRESP=:CORRESP, CORRESP_COMPL1=:COMPL1, "
                                   "CORRESP_COMPL2=:COMPL2, CIDADE=:CIDADE, MODELO=:MODELO, CNPJ_CPF=:CNPJ_CPF "
                                   "WHERE AUTOCOD=:COD"),
            p);
        g = Gravacao::Substituido;
    } else {
        con.execute(QStringLiteral("INSERT INTO RECIBO (TITULO, VALOR, DATA, RECEBI, RECEBI_COMPL, CORRESP, "
                                   "CORRESP_COMPL1, CORRESP_COMPL2, CIDADE, MODELO, CNPJ_CPF) VALUES (:TITULO, "
                                   ":VALOR, :DATA, :RECEBI, :RECEBI_COMPL, :CORRESP, :COMPL1, :COMPL2, :CIDADE, "
                                   ":MODELO, :CNPJ_CPF)"),
            p);
        g = Gravacao::Incluido;
    }
    // Commit comes last: if either execute throws, it is never reached.
    tx.commit();
    return g;
}

} // namespace ReciboDb

} // namespace agenda
