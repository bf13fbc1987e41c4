/*
 * Checks that incrementalMatch finds the index of the first title beginning with the typed text,
 * ignoring case by the Turkish rules, and -1 when there is none.
 */
#include "finance/IncrementalSearch.h"

#include <gtest/gtest.h>

TEST(IncrementalSearch, MatchesTheFirstTitleStartingWithTheTypedTextInTurkishUpperCase)
{
    const QStringList titles{QStringLiteral("ILGAZ TİCARET"), QStringLiteral("İNCİ GIDA"),
                             QStringLiteral("ÇAĞLAR YAPI"), QStringLiteral("ÇİÇEK EVİ")};
    // Empty text must match nothing, not the first title.
    const std::pair<const char*, int> cases[] = {
        {"i", 1}, // "i" is "İ", not "I"
        {"ı", 0}, // "ı" is "I"
        {"inc", 1}, {"ç", 2}, {"çi", 3}, {"ÇAĞ", 2}, {"x", -1}, {"", -1},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(finance::incrementalMatch(titles, QString::fromUtf8(typed)), expected) << typed;
}
