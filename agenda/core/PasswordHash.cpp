/*
 * Hashes and checks users' passwords with libsodium's Argon2id. hash draws a fresh random salt,
 * derives 16 bytes from the password, and stores the tag followed by the base64 of salt and hash.
 * verify splits a stored value back into salt and hash, derives again from the typed text, and
 * compares the two. Both go through derive, which initialises the library before any hashing call.
 */
#include "PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

#include <stdexcept>

namespace agenda::password {

namespace {

const QLatin1String kTag("$A2$");
constexpr int kHashBytes = 16;

void ensureInit()
{
    // The static is set by the first call only, so sodium_init runs once per process; a failed
    // start is remembered and every later call throws as well.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

QByteArray derive(const QString& plain, const QByteArray& salt)
{
    ensureInit();
    const QByteArray pw = plain.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(out.data()), out.size(), pw.constData(), pw.size(),
            reinterpret_cast<const unsigned char*>(salt.constData()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

} // namespace

QString hash(const QString& plain)
{
    ensureInit();
    QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(salt.data(), salt.size());
    return kTag + QString::fromLatin1((salt + derive(plain, salt)).toBase64());
}

bool isHashed(const QString& stored)
{
    // 48 is the 4-character tag plus 44 base64 characters: the 16-byte salt and the 16-byte hash
    // make 32 bytes, padded to 44.
    return stored.startsWith(kTag) && stored.size() == 48;
}

bool verify(const QString& stored, const QString& typed)
{
    // A value that carries the hash's tag is a hash: a damaged one refuses
    // every password, never compared as the typed text.
    if (stored.startsWith(kTag) && !isHashed(stored))
        return false;
    // Anything without the tag is a plain password from an older database. An empty stored value
    // never matches, not even an empty typed one.
    if (!isHashed(stored))
        return !stored.isEmpty() && stored == typed;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kTag.size()).toLatin1());
    // A well-sized text whose base64 decodes to another length is refused here, before the salt
    // and hash are split out of it.
    if (raw.size() != int(crypto_pwhash_SALTBYTES) + kHashBytes)
        return false;
    const QByteArray expected = raw.mid(crypto_pwhash_SALTBYTES);
    const QByteArray actual = derive(typed, raw.left(crypto_pwhash_SALTBYTES));
    // sodium_memcmp takes the same time wherever the bytes differ.
    return sodium_memcmp(expected.constData(), actual.constData(), kHashBytes) == 0;
}

} // namespace agenda::password
