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
    EXPECT_NE(PasswordHash::hash(QStringLiteral("A")), PasswordHash::hash(QStringLiteral("A")));
}

TEST(PasswordHash, APlainStoredPasswordMatchesOnlyItselfAndAsksForARehash)
{
    EXPECT_FALSE(PasswordHash::isHash(QStringLiteral("ESKİ")));
    EXPECT_EQ(PasswordHash::verify(QStringLiteral("ESKİ"), QStringLiteral("ESKİ")),
              Match::YesPlain);
    EXPECT_EQ(PasswordHash::verify(QStringLiteral("ESKİ"), QStringLiteral("ESKI")), Match::No);
    EXPECT_EQ(PasswordHash::verify(QStringLiteral("ESKİ"), QStringLiteral("ESKİ1")), Match::No);
}
