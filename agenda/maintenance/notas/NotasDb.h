#pragma once

#include "agenda/core/data/Connection.h"

#include <QString>

namespace agenda::notas {

// One note of a user (a row of NOTAS).
struct Nota
{
    int seq = 1; // 1 daily notes, 2 meeting notes, 3 drafts
    QString anota; // rich text, or the enciphered plain text when cifrada
    bool cifrada = false; // CP "1"
};

// The only code that writes NOTAS. Every function throws data::DbError.
namespace NotasDb {

// The user's note `seq`; its row is created (COD_USU and SEQ only) the first
// time it is asked for.
Nota abrir(data::Connection& con, int usuario, int seq);
void gravar(data::Connection& con, int usuario, const Nota& nota);

// The user is being deleted: all of his notes, inside the deletion's transaction.
void excluirDoUsuario(data::Connection& con, int codUsu);

} // namespace NotasDb
} // namespace agenda::notas
