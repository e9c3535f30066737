/*
 * Holds the SQL for contacts, contact types and attachments, run either through a data::DataSet
 * the caller keeps open or directly on a data::Connection. The contact save is split in two steps.
 * prepararContato puts the data set into insert or edit and fills its buffer, then gravarContato
 * posts it and returns the key. On failure each cancels the pending edit before rethrowing.
 * Changes of several statements run in a data::Transaction that is committed only after every
 * statement succeeded.
 */
#include "ContatosDb.h"

#include "agenda/core/data/DataSet.h"
#include "agenda/core/data/InsertColumns.h"
#include "agenda/core/data/Transaction.h"
#include "platform/Money.h"

namespace contacts::db {

QString consultaLista()
{
    return QStringLiteral("SELECT * From FONES WHERE COD_USU=:COD_USU OR COMPART='S'");
}

void abrirContatosDoUsuario(data::DataSet& ds, int codUsu)
{
    ds.setSql(QStringLiteral("SELECT * FROM FONES WHERE COD_USU=:USU"));
    ds.setParam(QStringLiteral("USU"), codUsu);
    ds.open();
}

void abrirTipos(data::DataSet& ds, int codUsu)
{
    ds.setSql(QStringLiteral("Select * from GRUPOS_CONTATO where COD_USU=:COD_USU"));
    ds.setParam(QStringLiteral("COD_USU"), codUsu);
    ds.open();
}

void abrirAnexos(data::DataSet& ds, int codContato)
{
    ds.setSql(QStringLiteral("select * from anexos where cod_contato=:COD_CONTATO"));
    ds.setParam(QStringLiteral("COD_CONTATO"), codContato);
    ds.open();
}

qint64 incluirAnexo(data::Connection& connection, int codContato, const QString& caminho)
{
    connection.execute(QStringLiteral("INSERT INTO ANEXOS (COD_CONTATO, CAMINHO) VALUES (:C, :P)"),
        { { QStringLiteral("C"), codContato }, { QStringLiteral("P"), caminho } });
    return connection.lastInsertId();
}

void ligarAnexos(data::Connection& connection, int codContato, const QList<qint64>& anexos)
{
    // A throwing execute skips commit, so the links are committed only when every update ran.
    data::Transaction tx(connection);
    for (const qint64 id : anexos)
        connection.execute(QStringLiteral("UPDATE ANEXOS SET COD_CONTATO=:C WHERE [Código]=:ID"),
            { { QStringLiteral("C"), codContato }, { QStringLiteral("ID"), id } });
    tx.commit();
}

void excluirAnexos(data::Connection& connection, const QList<qint64>& anexos)
{
    data::Transaction tx(connection);
    for (const qint64 id : anexos)
        connection.execute(QStringLiteral("DELETE FROM ANEXOS WHERE [Código]=:ID"), { { QStringLiteral("ID"), id } });
    tx.commit();
}

void incluirTipo(data::Connection& connection, int codUsu, const QString& nome)
{
    connection.execute(QStringLiteral("INSERT INTO GRUPOS_CONTATO (COD_USU, GRUPO) VALUES (:U, :G)"),
        { { QStringLiteral("U"), codUsu }, { QStringLiteral("G"), nome } });
}

void renomearTipo(data::Connection& connection, int codUsu, const QString& antigo, const QString& novo)
{
    connection.execute(QStringLiteral("UPDATE GRUPOS_CONTATO SET GRUPO=:NOVO WHERE COD_USU=:U AND GRUPO=:ANTIGO"),
        { { QStringLiteral("NOVO"), novo }, { QStringLiteral("U"), codUsu }, { QStringLiteral("ANTIGO"), antigo } });
}

void excluirTipoEContatos(data::Connection& connection, int codUsu, const QString& tipo)
{
    data::Transaction tx(connection);
    // Only the given user's type row and contacts are deleted; another user's contacts with the
    // same TIPO text are untouched.
    connection.execute(QStringLiteral("DELETE FROM GRUPOS_CONTATO WHERE COD_USU=:U AND GRUPO=:G"),
        { { QStringLiteral("U"), codUsu }, { QStringLiteral("G"), tipo } });
    connection.execute(QStringLiteral("DELETE FROM FONES WHERE TIPO=:G AND COD_USU=:U"),
        { { QStringLiteral("U"), codUsu }, { QStringLiteral("G"), tipo } });
    tx.commit();
}

namespace {

void voltarANavegar(data::DataSet& lista)
{
    try {
        // Only an insert or edit in progress is cancelled; an error from cancel is swallowed so
        // that the caller's first DbError is the one rethrown.
        if (lista.isOpen() && lista.state() != data::DataSet::State::Browse)
            lista.cancel();
    } catch (const data::DbError&) {
    }
}

} // namespace

void prepararContato(data::DataSet& lista, bool novo, const QVariantMap& valores)
{
    try {
        if (novo) {
            // A new row: the filter is turned off and the set is read again before append.
            lista.setFiltered(false);
            lista.close();
            lista.open();
            lista.append();
        } else {
            lista.edit();
        }
        for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
            const QString& coluna = it.key();
            // An invalid QVariant stores NULL; on an edit, a Money zero over a NULL RENDA is
            // skipped so the income stays NULL; a zero on a new row, or over a filled income, is
            // written.
            if (!it.value().isValid())
                lista.setNull(coluna);
            else if (!novo && coluna == QLatin1String("RENDA") && lista.isNull(coluna)
                && it.value().metaType() == QMetaType::fromType<platform::Money>()
                && it.value().value<platform::Money>().isZero())
                continue; // nothing typed over an income that was never filled
            else
                lista.setValue(coluna, it.value());
        }
    } catch (const data::DbError&) {
        voltarANavegar(lista);
        throw;
    }
}

int gravarContato(data::DataSet& lista)
{
    try {
        lista.post();
    } catch (const data::DbError&) {
        voltarANavegar(lista);
        throw;
    }
    // AUTOCOD is read from the current row only after post succeeded.
    return lista.asInteger(QStringLiteral("AUTOCOD"));
}

void excluirContato(data::DataSet& lista)
{
    lista.remove();
}

void importarContato(data::Connection& connection, int codUsu, const QVariantMap& colunas)
{
    QVariantMap linha = colunas;
    // COD_USU is set over whatever the imported row carried, so the contact always belongs to
    // codUsu.
    linha.insert(QStringLiteral("COD_USU"), codUsu);
    data::insertColumns(connection, QStringLiteral("INSERT INTO FONES"), linha);
}

void excluirDoUsuario(data::Connection& connection, int codUsu)
{
    const data::Params p { { QStringLiteral("COD"), codUsu } };
    try {
        // Attachments go first, because they are found through the user's FONES rows that the next
        // statement deletes.
        connection.execute(QStringLiteral("DELETE FROM ANEXOS WHERE COD_CONTATO IN (SELECT AUTOCOD FROM FONES WHERE "
                                          "COD_USU=:COD)"),
            p);
        connection.execute(QStringLiteral("DELETE FROM FONES WHERE COD_USU=:COD"), p);
    } catch (const data::DbError& e) {
        // The driver's text is kept after a message naming the table.
        throw data::DbError(QStringLiteral("Houve falha na exclusão dos registros de contatos da tabela FONES. Tente "
                                           "repetir a operação.\r\r")
            + e.text());
    }
    try {
        // The types are deleted last, with their own message naming GRUPOS_CONTATO.
        connection.execute(QStringLiteral("DELETE FROM GRUPOS_CONTATO WHERE COD_USU=:COD"), p);
    } catch (const data::DbError& e) {
        throw data::DbError(QStringLiteral("Houve falha na exclusão dos contatos da tabela Grupos_Contato. Tente "
                                           "repetir a operação.\r\r")
            + e.text());
    }
}

} // namespace contacts::db
