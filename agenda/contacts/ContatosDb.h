#pragma once

#include "agenda/core/data/Connection.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The only writer of FONES (contacts), GRUPOS_CONTATO (the users' contact
// types) and ANEXOS (files attached to contacts): the contact window, the
// import and the deletion of a user write them through these functions.
// Every function throws data::DbError.
namespace data {
class DataSet;
}

namespace contacts::db {

// The contact list: the user's contacts and those shared by anyone, the user's code bound as :COD_USU.
QString consultaLista();
// Opens a data set on every contact of the user (the "export all" list).
void abrirContatosDoUsuario(data::DataSet& ds, int codUsu);
// Opens a data set on the user's extra contact types.
void abrirTipos(data::DataSet& ds, int codUsu);
// Opens a data set on a contact's attached files.
void abrirAnexos(data::DataSet& ds, int codContato);

// The contact window's save, on the contact list's data set (opened on
// consultaLista): a new row (novo) or the current one gets the values given
// (column -> value; an invalid value stores NULL, a column left out keeps its
// value). The data set's update writes only what changed since the list read
// the row and refuses a column another copy changed meanwhile. A NULL income
// (RENDA) and the window's zero for it are the same. prepararContato fails
// before anything is written, gravarContato when the row is written; either
// way the data set is back to browsing and the table as it was.
void prepararContato(data::DataSet& lista, bool novo, const QVariantMap& valores);
// Returns the contact's AUTOCOD.
int gravarContato(data::DataSet& lista);
// Deletes the list's current contact.
void excluirContato(data::DataSet& lista);

// A contact of an older file (column -> value), given to the user. A column the table lacks is refused.
void importarContato(data::Connection& connection, int codUsu, const QVariantMap& colunas);

// The user is being deleted: his contacts, their attached files and his contact
// types, inside the deletion's transaction. The failure texts name the table.
void excluirDoUsuario(data::Connection& connection, int codUsu);

// Records an attached file of a contact; returns its key.
qint64 incluirAnexo(data::Connection& connection, int codContato, const QString& caminho);
// Attachments added while a new contact was typed belong to it once it is saved.
void ligarAnexos(data::Connection& connection, int codContato, const QList<qint64>& anexos);
void excluirAnexos(data::Connection& connection, const QList<qint64>& anexos);

// The user's extra contact types (GRUPOS_CONTATO).
void incluirTipo(data::Connection& connection, int codUsu, const QString& nome);
// Contacts keep the old type text: only the type row is renamed.
void renomearTipo(data::Connection& connection, int codUsu, const QString& antigo, const QString& novo);
// The type and the user's contacts of that type, together or not at all.
void excluirTipoEContatos(data::Connection& connection, int codUsu, const QString& tipo);

} // namespace contacts::db
