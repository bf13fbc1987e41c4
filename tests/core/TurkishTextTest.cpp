/*
 * Pins two text helpers by comparing whole strings: Turkish upper-casing, where i goes to İ and ı
 * to I, and the replacement of commas by points; both must give back an empty string for a null
 * one.
 */
#include "core/TurkishText.h"

#include <gtest/gtest.h>

TEST(TrUpperCase, TurkishLettersAndAsciiGoUpEverythingElseStays)
{
    struct Case
    {
        QString in, out;
    };
    // A general Unicode upper-casing would raise é as well and fail its row.
    const Case cases[] = {
        {QStringLiteral("şirket içi"), QStringLiteral("ŞİRKET İÇİ")},
        {QStringLiteral("ılık"), QStringLiteral("ILIK")},
        {QStringLiteral("çğıiöşü"), QStringLiteral("ÇĞIİÖŞÜ")},
        {QStringLiteral("abcdefghjklmnopqrstuvwxyz"), QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZ")},
        {QStringLiteral("ÇĞIİÖŞÜ ABC"), QStringLiteral("ÇĞIİÖŞÜ ABC")},
        {QStringLiteral("12,5 - x/y é"), QStringLiteral("12,5 - X/Y é")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::TrUpperCase(c.in), c.out) << c.in.toStdString();
}

TEST(TrUpperCase, ConvertsTextOfAnyLength)
{
    // İ is a single UTF-16 unit like i, so the length stays 300.
    const QString text = QString(300, u'i');
    EXPECT_EQ(core::TrUpperCase(text), QString(300, u'İ'));
}

TEST(CommaToPoint, EveryCommaBecomesAPoint)
{
    EXPECT_EQ(core::CommaToPoint(QStringLiteral("12,5")), QStringLiteral("12.5"));
    EXPECT_EQ(core::CommaToPoint(QStringLiteral("1,2,3 a;b")), QStringLiteral("1.2.3 a;b"));
    EXPECT_EQ(core::CommaToPoint(QString()), QString());
}
