#include "core/PasswordHash.h"

#include <QRegularExpression>

#include <atomic>

#include <sodium.h>
#include <stdexcept>

namespace PasswordHash {

namespace {

void ensureInitialised()
{
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

const QString kPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

// A hash made with hash()'s limits, so that verifying against it costs what a user's does.
const QString kSpendingHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$rhqDz68QueZWvczhSMLw9w$s9gDeeXFIJESQrmZVomqcZH/"
                   "wLgijVgKq43nVrEoTks");

std::atomic<quint64> verifications{0};

// A plain password as the older programs stored it: no longer than an edit took, and not the
// "$<scheme>$" form every hash string of another kind begins with.
bool isPlainPassword(const QString& stored)
{
    static const QRegularExpression otherHash(QStringLiteral("^\\$[A-Za-z0-9-]+\\$"));
    return stored.size() <= MaxLength && !otherHash.match(stored).hasMatch();
}

} // namespace

QString hash(const QString& upperPassword)
{
    ensureInitialised();
    const QByteArray bytes = upperPassword.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

Match verify(const QString& stored, const QString& upperPassword)
{
    if (stored.isEmpty())
        return Match::No;
    ensureInitialised();
    const QByteArray typed = upperPassword.toUtf8();
    if (isHash(stored)) {
        const QByteArray h = stored.toLatin1();
        ++verifications;
        return crypto_pwhash_str_verify(h.constData(), typed.constData(),
                                        static_cast<unsigned long long>(typed.size())) == 0
                   ? Match::Yes
                   : Match::No;
    }
    if (!isPlainPassword(stored))
        return Match::No;
    // A plain password: compared without an early exit on the first differing byte.
    const QByteArray plain = stored.toUtf8();
    if (plain.size() != typed.size())
        return Match::No;
    return sodium_memcmp(plain.constData(), typed.constData(), static_cast<size_t>(plain.size())) ==
                   0
               ? Match::YesPlain
               : Match::No;
}

Match verifyLogin(const std::optional<QString>& stored, const QString& upperPassword)
{
    if (stored && isHash(*stored))
        return verify(*stored, upperPassword);
    verify(kSpendingHash, upperPassword); // the time a hash takes, its answer left aside
    return stored ? verify(*stored, upperPassword) : Match::No;
}

quint64 argon2Verifications()
{
    return verifications.load();
}

} // namespace PasswordHash
