#include "core/Rounding.h"

#include <gtest/gtest.h>

TEST(RoundToHundredths, HalvesGoUpOthersToNearest)
{
    struct Case
    {
        long double value;
        qint64 hundredths;
    };
    const Case cases[] = {
        {1.234L, 123}, {0.125L, 13}, {0.375L, 38},    {-0.125L, -12}, {-0.375L, -37},
        {2.5L, 250},   {0.0L, 0},    {-1.236L, -124}, {0.005L, 1},    {1e13L, 1000000000000000LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToHundredths(c.value), c.hundredths) << static_cast<double>(c.value);
}

TEST(RoundToHundredths, DoubleAmountsAreScaledInExtendedPrecision)
{
    // 0.015 and 0.045 as doubles lie just below the half; scaled in double precision the
    // product would come out as an exact half and round up.
    EXPECT_EQ(RoundToHundredths(0.015), 1);
    EXPECT_EQ(RoundToHundredths(0.045), 4);
    EXPECT_EQ(RoundToHundredths(0.025), 3);
}
