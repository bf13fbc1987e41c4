#pragma once
// User passwords as stored in PRGUSER.PS: an Argon2id hash (libsodium's string form) of the
// Turkish upper-case password. The one module that makes and checks them, for the login,
// the user editors, the administration program and the updater.
#include <QString>

namespace PasswordHash {

// The longest password any edit accepts, in the login and in the user editors alike.
constexpr int MaxLength = 15;

// The hash string of an already upper-cased password. Throws std::runtime_error when the
// hashing library cannot work (out of memory).
QString hash(const QString& upperPassword);

// True when the stored value is a hash made by hash().
bool isHash(const QString& stored);

enum class Match { No, Yes, YesPlain };

// Compares an upper-cased typed password with the stored value. A stored value that is not
// a hash is a plain password left by an older program: YesPlain tells the caller to rehash.
// An empty stored value (a NULL column reads as one) is no password at all and never
// matches, whatever was typed: every program checks its logins here and nowhere else.
Match verify(const QString& stored, const QString& upperPassword);

} // namespace PasswordHash
