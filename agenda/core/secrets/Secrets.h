#pragma once

#include <QString>

#include <stdexcept>

namespace agenda {

// Short secrets kept in the database (site logins and passwords, e-mail
// passwords) are stored enciphered, with a key that lives outside the
// database, so a copy of the database or a backup archive alone does not
// reveal them.
//
//     row.setValue("SENHA", secrets::cifrar(typed));          // before posting
//     const QString clear = secrets::decifrar(stored);        // when showing
//
// Stored form: "$S1$" + base64(24-byte nonce + XSalsa20-Poly1305 box of the
// UTF-8 text padded to a multiple of 16 bytes). The padding hides the exact
// length of short values. A stored value without the "$S1$" tag comes from an
// older database and is read as it stands; saving it again enciphers it.
// The empty text stays empty both ways, so "no login" needs no key.
//
// The key is 32 random bytes in a file of the user's config folder
// ("TarvoAgenda/segredos.key"), created with owner-only access the first time
// a value is enciphered. It is never written into the database or the backup.
// Every computer (and every account) that opens the same database must hold
// the same key file to read the enciphered values; without it decifrar fails
// clearly instead of showing something wrong.
namespace secrets {

// A value that cannot be deciphered: damaged, enciphered with another key, or
// the key file missing or unreadable. what() is a Portuguese text for the user.
class SecretError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Enciphers a value for storage. Creates the key file when it is missing.
// Throws SecretError when the key file cannot be created or read.
QString cifrar(const QString& clear);

// Returns the clear text of a stored value: deciphered when it carries the tag,
// as it stands otherwise. Throws SecretError for a damaged value; never returns
// garbage.
QString decifrar(const QString& stored);

// True when the stored value carries the tag of an enciphered value.
bool cifrado(const QString& stored);

// Length in characters of the stored form of a clear text of `clearBytes`
// UTF-8 bytes, and the largest clear text (in UTF-8 bytes) whose stored form
// fits a text column of `columnChars` characters (0 when none fits).
int tamanhoCifrado(int clearBytes);
int maxClaro(int columnChars);

// The key file used by default, in the user's config folder.
QString arquivoChavePadrao();
// Uses another key file (tests, portable installs); an empty path goes back to
// the default. The key read before is forgotten.
void usarArquivoChave(const QString& path);
// The key file in use.
QString arquivoChave();

} // namespace secrets
} // namespace agenda
