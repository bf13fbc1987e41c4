/*
 * Checks how a stored password is compared with a typed one. A match answers Yes against a hash
 * and YesPlain against a stored plain text, and all else is No; the login's variant must give the
 * same answers even for a name that has no stored value. The hash's length, its salt and the
 * number of verifications spent are fixed as well.
 */
#include "core/PasswordHash.h"

#include <gtest/gtest.h>

using PasswordHash::Match;

TEST(PasswordHash, HashVerifiesOnlyTheSamePassword)
{
    const QString h = PasswordHash::hash(QStringLiteral("GİZLİ-ŞİFRE"));
    EXPECT_TRUE(PasswordHash::isHash(h));
    EXPECT_FALSE(h.contains(QStringLiteral("GİZLİ")));
    EXPECT_LE(h.size(), 128); // PRGUSER.PS
    EXPECT_EQ(PasswordHash::verify(h, QStringLiteral("GİZLİ-ŞİFRE")), Match::Yes);
    EXPECT_EQ(PasswordHash::verify(h, QStringLiteral("GIZLI-ŞİFRE")), Match::No);
    EXPECT_EQ(PasswordHash::verify(h, QStringLiteral("gizli-şifre")), Match::No);
    EXPECT_EQ(PasswordHash::verify(h, QString()), Match::No);
}

TEST(PasswordHash, EachHashHasItsOwnSalt)
{
    // Two hashes of one password differ, so a stored hash cannot be checked by hashing again and
    // comparing the texts; it has to go through verify.
    EXPECT_NE(PasswordHash::hash(QStringLiteral("A")), PasswordHash::hash(QStringLiteral("A")));
}

TEST(PasswordHash, APlainStoredPasswordMatchesOnlyItselfAndAsksForARehash)
{
    EXPECT_FALSE(PasswordHash::isHash(QStringLiteral("ESKİ")));
    // YesPlain is kept apart from Yes so that the caller can tell that the stored value is still
    // plain text.
    EXPECT_EQ(PasswordHash::verify(QStringLiteral("ESKİ"), QStringLiteral("ESKİ")),
              Match::YesPlain);
    EXPECT_EQ(PasswordHash::verify(QStringLiteral("ESKİ"), QStringLiteral("ESKI")), Match::No);
    EXPECT_EQ(PasswordHash::verify(QStringLiteral("ESKİ"), QStringLiteral("ESKİ1")), Match::No);
}

// Only an Argon2id string is checked as a hash and only what could have been typed as plain:
// a hash of another form, or a value longer than any password, matches nothing.
TEST(PasswordHash, AStoredValueIsComparedOnlyAsItsFormSays)
{
    struct Case
    {
        const char* stored;
        Match typedVerbatim;
    };
    // Each row types the stored text itself, so YesPlain means it was taken as plain and No that
    // it was refused for its form or length. A dollar sign alone does not make a hash. The limit
    // is 15 characters, not bytes: ONBEŞ-KARAKTERL has 15 characters but 16 bytes in UTF-8.
    for (const Case& c : {
             Case{"$argon2i$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g", Match::No},
             Case{"$argon2id$v=19$m=65536,t=2,p=1$bm90dmFsaWQ$", Match::No},
             Case{"$2y$10$ABCDEFGHIJKLMNOPQRSTUV", Match::No},
             Case{"$6$TUZ$ÖZET", Match::No},
             Case{"ONALTI-KARAKTERL", Match::No}, // 16 characters: longer than an edit takes
             Case{"ONBEŞ-KARAKTERL", Match::YesPlain},
             Case{"$ESKİ", Match::YesPlain},
             Case{"A$B$", Match::YesPlain},
         }) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(PasswordHash::verify(stored, stored), c.typedVerbatim) << c.stored;
    }
}

// The login's comparison answers as verify does, and each answer, accepted or not, known name
// or unknown, costs exactly one Argon2id verification.
TEST(PasswordHash, ALoginsComparisonSpendsOneHashWhateverItAnswers)
{
    const QString hashed = PasswordHash::hash(QStringLiteral("PAROLA"));
    const struct
    {
        const char* name;
        // No value stands for a name that was not found, which is a different case from a user
        // whose stored password is empty.
        std::optional<QString> stored;
        QString typed;
        Match expected;
    } cases[] = {
        {"unknown name", std::nullopt, QStringLiteral("PAROLA"), Match::No},
        {"hash, right", hashed, QStringLiteral("PAROLA"), Match::Yes},
        {"hash, wrong", hashed, QStringLiteral("YANLIŞ"), Match::No},
        {"plain, right", QStringLiteral("ESKİ"), QStringLiteral("ESKİ"), Match::YesPlain},
        {"plain, wrong", QStringLiteral("ESKİ"), QStringLiteral("ESKI"), Match::No},
        {"empty", QString(), QString(), Match::No},
        {"other hash form", QStringLiteral("$6$TUZ$ÖZET"), QStringLiteral("$6$TUZ$ÖZET"),
         Match::No},
    };
    for (const auto& c : cases) {
        // Only the difference is checked, so verifications made by earlier rows and tests do not
        // count.
        const quint64 before = PasswordHash::argon2Verifications();
        EXPECT_EQ(PasswordHash::verifyLogin(c.stored, c.typed), c.expected) << c.name;
        EXPECT_EQ(PasswordHash::argon2Verifications() - before, 1u) << c.name;
    }
}
