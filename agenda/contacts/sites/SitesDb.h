#pragma once

#include "agenda/core/data/DataSet.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

// The only writer of SITES. Logins and passwords are enciphered before they
// are written (agenda/core/secrets) and deciphered only when the panel shows
// them; older rows holding them in the clear are read as they stand and
// enciphered the next time they are saved.
namespace sites {

struct Site
{
    int codigo = 0; // AUTOCOD_S; 0 for a new site
    QString site;
    QString sobre;
    QString login; // clear text
    QString senha; // clear text
    // False when the login and password were not shown for editing: the
    // stored ones are kept as they are.
    bool segredos = true;
};

// The user's sites, sorted by address, with the display columns LOGIN_HIDE
// and SENHA_HIDE (always empty) and LOGIN_VER / SENHA_VER (the deciphered
// values, or "(ilegível)" for a value that cannot be deciphered). Throws
// data::DbError.
void abrirLista(data::DataSet& lista, int codUsu);
// The filter of the prefix search ("SITE LIKE 'te%'"), empty for no text.
QString filtroPesquisa(const QString& texto);

// The current row, login and password deciphered. Throws data::DbError, and
// secrets::SecretError when a login or password cannot be deciphered.
Site ler(const data::DataSet& lista);

// Inserts (codigo 0) or updates the user's site, stamping ULT_ACESSO with
// `hoje`; returns its code. The address is stored as enderecoParaGravar()
// gives it. Throws data::DbError or secrets::SecretError; nothing is written then.
int gravar(data::Connection& con, int codUsu, const Site& site, const QDate& hoje);
void excluir(data::Connection& con, int codUsu, int codigo);
void marcarAcesso(data::Connection& con, int codUsu, int codigo, const QDate& hoje);

// The user's protection preference and stored password hash, read fresh.
struct Protecao
{
    bool existe = false; // the user's row was found
    bool bloquear = false; // BLOQ_LOGIN
    QString senhaGuardada; // SENHA_AG
};
Protecao protecao(data::Connection& con, int codUsu);

// Databases made before the logins and passwords were enciphered give them
// columns too narrow for the enciphered form: widens them once (the table is
// rebuilt, rows kept). Throws data::DbError.
void garantirColunas(data::Connection& con);

// The text shown for a login or password that cannot be deciphered.
QString ilegivel();

// A site of an older file (column -> value), given to the user: its login and
// password (LOGIN, SENHA) are enciphered here like every other site's.
// Throws data::DbError (a column the table lacks, a key that cannot be made).
void importar(data::Connection& con, int codUsu, const QVariantMap& colunas);

// The user is being deleted: all of his sites, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& con, int codUsu);

} // namespace sites
