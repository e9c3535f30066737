#pragma once

#include <QString>

namespace agenda {

// Users' passwords are kept as salted Argon2id hashes. The users table gives
// the password column 50 characters, so the stored form is compact:
//   "$A2$" + base64(16-byte salt + 16-byte hash)  (48 characters)
// with libsodium's interactive limits fixed by the "$A2$" tag.
namespace password {

QString hash(const QString& plain);
bool isHashed(const QString& stored);
// Compares a typed password with the stored value, capitals distinct from
// small letters. A stored plain password (older databases) is compared as
// text; the caller then replaces it with hash(typed). A value with the hash's
// tag that is not a whole hash (damaged, cut) refuses every password.
bool verify(const QString& stored, const QString& typed);

} // namespace password
} // namespace agenda
