/*
 * Pins upper-casing and ordering of Turkish text with fixed samples, checking compare only by the
 * sign of its result or by zero.
 */
#include "platform/TurkishText.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(TurkishText, UpperCaseFollowsTheTurkishDottedAndDotlessI)
{
    // Locale-independent upper-casing would turn both ı and i into I; here i must become İ.
    EXPECT_EQ(turkish::upper(QStringLiteral("ılık iğne çöşü az")),
              QStringLiteral("ILIK İĞNE ÇÖŞÜ AZ"));
    // Only the letters of the Turkish alphabet change.
    EXPECT_EQ(turkish::upper(QStringLiteral("âé 12-x µ")), QStringLiteral("âé 12-X µ"));
}

TEST(TurkishText, CompareUsesTheTurkishAlphabetAndIgnoresCase)
{
    // Each text sorts before the next one.
    const QStringList ordered = {
        QStringLiteral("12"),     QStringLiteral("Cem"),   QStringLiteral("çiçek"),
        QStringLiteral("Dilek"),  QStringLiteral("Gül"),   QStringLiteral("Ğ"),
        QStringLiteral("ılgaz"),  QStringLiteral("Irmak"), QStringLiteral("inci"),
        QStringLiteral("Ölçü"),   QStringLiteral("Sarı"),  QStringLiteral("şeker"),
        QStringLiteral("Uğur"),   QStringLiteral("Ümit"),  QStringLiteral("Zeki"),
        QStringLiteral("Zekiye"),
    };
    // Only neighbours are compared, 15 pairs from 16 texts, so a new text must go in at its sorted
    // place.
    for (int i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(turkish::compare(ordered[i], ordered[i + 1]), 0)
            << ordered[i].toStdString() << " < " << ordered[i + 1].toStdString();
        // The swapped call must flip the sign; a compare that always returned a negative number
        // would pass the check above.
        EXPECT_GT(turkish::compare(ordered[i + 1], ordered[i]), 0);
    }
    EXPECT_EQ(turkish::compare(QStringLiteral("istanbul"), QStringLiteral("İSTANBUL")), 0);
}
