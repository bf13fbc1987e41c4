/*
 * Checks core::AmountToWords against a table of amounts and the Turkish words expected for them,
 * written together without blanks.
 */
#include "core/AmountToWords.h"

#include <gtest/gtest.h>

TEST(AmountToWords, WritesTheIntegerPartAsOneWord)
{
    struct Case
    {
        double value;
        QString words;
    };
    // The fraction is cut off, not rounded: 1999.50 gives the words for 1999. A single thousand is
    // BİN without BİR, also inside 1001000, while a million keeps it as BİRMİLYON. The sign is
    // dropped, so -1500 reads as 1500. Amounts below one and 1e18 give an empty string.
    const Case cases[] = {
        {0, QString()},
        {0.99, QString()},
        {7, QStringLiteral("YEDİ")},
        {10, QStringLiteral("ON")},
        {45, QStringLiteral("KIRKBEŞ")},
        {100, QStringLiteral("YÜZ")},
        {101, QStringLiteral("YÜZBİR")},
        {199, QStringLiteral("YÜZDOKSANDOKUZ")},
        {200, QStringLiteral("İKİYÜZ")},
        {999, QStringLiteral("DOKUZYÜZDOKSANDOKUZ")},
        {1000, QStringLiteral("BİN")},
        {1001, QStringLiteral("BİNBİR")},
        {1234.56, QStringLiteral("BİNİKİYÜZOTUZDÖRT")},
        {1999.50, QStringLiteral("BİNDOKUZYÜZDOKSANDOKUZ")},
        {2000, QStringLiteral("İKİBİN")},
        {11000, QStringLiteral("ONBİRBİN")},
        {101000, QStringLiteral("YÜZBİRBİN")},
        {1000000, QStringLiteral("BİRMİLYON")},
        {1001000, QStringLiteral("BİRMİLYONBİN")},
        {2001001, QStringLiteral("İKİMİLYONBİNBİR")},
        {60070080, QStringLiteral("ALTMIŞMİLYONYETMİŞBİNSEKSEN")},
        {1e9, QStringLiteral("BİRMİLYAR")},
        {3e12, QStringLiteral("ÜÇTRİLYON")},
        {5e15, QStringLiteral("BEŞKATRİLYON")},
        {-1500, QStringLiteral("BİNBEŞYÜZ")},
        {1e18, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::AmountToWords(c.value), c.words) << c.value;
}
