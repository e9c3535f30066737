#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace data {
class Connection;
}

namespace agenda {

// Short secrets kept in the database (site logins and passwords, e-mail
// passwords) are stored enciphered with the office's key, which never lives
// in the database: a copy of the database or a backup archive alone does not
// reveal them.
//
//     p.insert("SENHA", secrets::cifrar(con, typed));      // inside the write's transaction
//     const QString clear = secrets::decifrar(con, stored);   // may ask for the office phrase
//
// The office key. One per database. An administrator sets the office phrase
// (definirFrase); the key is derived from it with Argon2id. The database keeps
// only the key's record (table CHAVE_SEGREDOS: the salt, the derivation cost
// and a check value from which neither the key nor the phrase can be read
// back). Each computer and account keeps the key it derived, owner-only, in
// its config folder ("TarvoAgenda/escritorio/<record>.key"), so it asks for
// the phrase once. Until a phrase is set, the first computer that saves a
// secret makes a random key recorded the same way (without a phrase): only that
// computer holds it until the phrase is set there. A computer that does not
// hold the key of the database never makes another one: it asks for the phrase
// or refuses, saying why.
//
// Stored forms: "$E1$" + base64(24-byte nonce + XSalsa20-Poly1305 box of the
// UTF-8 text padded to a multiple of 16 bytes) under the office key. "$S1$"
// (same shape) was written by earlier versions under a key of one computer
// ("TarvoAgenda/segredos.key"): read while that file exists, moved to the
// office key when the phrase is set or typed on that computer. A value
// without a tag comes from an older database and is read as it stands. The
// empty text stays empty both ways, so "no login" needs no key.
namespace secrets {

// A value that cannot be deciphered or enciphered: damaged, enciphered with
// another key, the key missing on this computer, the phrase not typed.
// what() is a Portuguese text (UTF-8) for the user.
class SecretError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Enciphers a value under the database's office key. Call it inside the
// transaction that writes the value: it then also checks, under the write
// lock, that the key did not change meanwhile. Inside a transaction it never
// asks for the phrase (call prepararChave first); outside one it may. Makes the
// database's first key when it has none and holds no secret this computer
// cannot read. Throws SecretError, or data::DbError on a database failure.
QString cifrar(data::Connection& con, const QString& clear);

// The clear text of a stored value: deciphered when it carries a tag, as it
// stands otherwise. May ask for the office phrase once when this computer does
// not hold the key. Throws SecretError; never returns garbage.
QString decifrar(data::Connection& con, const QString& stored);
// The same without ever asking (lists, grids): throws SecretError instead.
QString decifrarSemPedir(data::Connection& con, const QString& stored);

// True when the stored value carries the tag of an enciphered value.
bool cifrado(const QString& stored);

// Length in characters of the stored form of a clear text of `clearBytes`
// UTF-8 bytes, and the largest clear text (in UTF-8 bytes) whose stored form
// fits a text column of `columnChars` characters (0 when none fits).
int tamanhoCifrado(int clearBytes);
int maxClaro(int columnChars);

// Secrets of this computer alone, never of the database (the server's password
// kept in the settings): "$S1$" under this computer's key file
// ("segredos.key"), made owner-only on first use. Throws SecretError.
QString cifrarLocal(const QString& clear);
QString decifrarLocal(const QString& stored);

// ---- The office phrase ----

// How this computer stands towards the database's key.
struct Situacao
{
    bool registrada = false; // the database has a key record
    bool frase = false; // ... derived from an office phrase
    bool presente = false; // this computer holds that key
};
Situacao situacao(data::Connection& con);

// Asks the user for the office phrase; `aviso` is empty the first time and says
// why it asks again ("Frase incorreta..."). nullopt: the user declined.
using PedidoFrase = std::function<std::optional<QString>(const QString& aviso)>;
// Installed once by the program's windows; none (the default) never asks.
void definirPedidoFrase(PedidoFrase pedido);

// Makes sure this computer holds the database's key, asking for the phrase
// when needed (even if it was declined earlier in this run). Does nothing when
// the database has no key yet. Throws SecretError saying why the key cannot be
// had, or data::DbError.
void prepararChave(data::Connection& con);

// What a change of the phrase did.
struct Troca
{
    int recifrados = 0; // values now under the new key
    QStringList ilegiveis; // values that could not be read: left exactly as they were
};

// Sets the office phrase (no phrase yet: `atual` is ignored) or changes it.
// The current key must be at hand: the current phrase when there is one, or
// the random key held by this computer. `perdida` (the current phrase is
// lost) sets the new phrase without it: the values under the lost key stay as
// they are and are listed as unreadable. Every protected value this computer
// can read (under the office key, under its former per-computer key, or in
// the clear) is enciphered again under the new key in one transaction: a
// failure or a killed program leaves the database as it was. The caller checks
// who may do it (RegrasFrase.h). Throws SecretError or data::DbError.
Troca definirFrase(data::Connection& con, const QString& atual, const QString& nova, bool perdida = false);

// Moves the values under this computer's former per-computer key to the office
// key (one transaction). Run by itself when the phrase is typed here. Returns
// how many moved. Throws SecretError or data::DbError.
int moverChaveAntiga(data::Connection& con);

// ---- Where this computer keeps its keys ----

// The config folder of this computer and account: "TarvoAgenda" in the
// user's config location.
QString pastaPadrao();
// Uses another folder (tests standing for other computers, portable installs);
// empty goes back to the default. Keys held in memory are forgotten.
void usarPasta(const QString& folder);
QString pasta();
// The former per-computer key file of the folder in use ("segredos.key").
QString arquivoChaveAntiga();

// The Argon2id cost of new phrases; tests use the least (fast) one. The cost
// is recorded with the key, so a change here never hides an existing key.
void usarCustoMinimo(bool minimo);

} // namespace secrets
} // namespace agenda
