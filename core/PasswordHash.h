#pragma once
// User passwords as stored in PRGUSER.PS: an Argon2id hash (libsodium's string form) of the
// Turkish upper-case password. The one module that makes and checks them, for the login,
// the user editors, the administration program and the updater.
#include <QString>

#include <optional>

namespace PasswordHash {

// The longest password any edit accepts, in the login and in the user editors alike.
constexpr int MaxLength = 15;

// The hash string of an already upper-cased password. Throws std::runtime_error when the
// hashing library cannot work (out of memory).
QString hash(const QString& upperPassword);

// True when the stored value is a hash made by hash().
bool isHash(const QString& stored);

enum class Match { No, Yes, YesPlain };

// Compares an upper-cased typed password with the stored value, as the stored value's form
// says. A plain password left by an older program (at most MaxLength characters, as the edits
// took it) is still accepted: YesPlain tells the caller to store its hash now. A value in
// another hash form ("$argon2i$...", "$6$...") or longer than any password is no plain password
// and never matches, not even when typed verbatim; nor does an empty stored value (a NULL column
// reads as one). Every program checks its logins here and nowhere else.
Match verify(const QString& stored, const QString& upperPassword);

// A login's comparison with the stored value of the typed name's user, nullopt when no user has
// that name. Every call runs one Argon2id verification: an unknown name, or a stored value that
// is no Argon2id hash, is hashed against a fixed value whose answer counts for nothing, so the
// answer takes as long for an unknown name as for a wrong password and names cannot be found by
// timing. Otherwise as verify.
Match verifyLogin(const std::optional<QString>& stored, const QString& upperPassword);

// How many Argon2id verifications this process has run: what a login spends, counted.
quint64 argon2Verifications();

} // namespace PasswordHash
