#pragma once

#include "agenda/core/data/Connection.h"

#include <QList>
#include <QString>

// The writes of the contact windows to their tables (attachments and the
// user's contact types); the contact rows themselves go through the contact
// list's data set. Every function throws data::DbError.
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
