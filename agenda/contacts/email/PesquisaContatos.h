#pragma once

#include "agenda/core/data/Connection.h"

#include <QList>
#include <QString>

// The e-mail panel's search over the contacts the user sees (his own and the
// shared ones), by one chosen field. Reads FONES only.
namespace email {

struct ContatoEncontrado
{
    QString nome;
    QString endereco;
    QString cidade;
    QString uf;
    QString dataNasc; // "dd/mm/yyyy" or empty
    QString email;
};

// The items of "Pesquisar Por:".
QStringList itensPesquisa();
// Whether the item searches by dates ("Data Nascimento", "Aniversário") and the mask of its date boxes.
bool pesquisaPorDatas(const QString& item);
QString mascaraDatas(const QString& item);

struct ConsultaPesquisa
{
    QString sql;
    data::Params params;
};
// The query of an item with what was typed; throws std::invalid_argument for
// an unknown item, a code that is not a number or a date that is not a date.
ConsultaPesquisa consultaPesquisa(
    const QString& item, const QString& texto, const QString& de, const QString& ate, int codUsu);

// Runs the query; throws data::DbError (and std::invalid_argument as above).
QList<ContatoEncontrado> pesquisarContatos(data::Connection& con, const QString& item, const QString& texto,
    const QString& de, const QString& ate, int codUsu);

} // namespace email
