#include "core/Rounding.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

TEST(RoundToHundredths, HalvesGoUpOthersToNearest)
{
    struct Case
    {
        const char* value;
        qint64 hundredths;
    };
    const Case cases[] = {
        {"1.234", 123},     {"0.125", 13},          {"0.375", 38},
        {"-0.125", -12},    {"-0.375", -37},        {"2.5", 250},
        {"0", 0},           {"-1.236", -124},       {"0.005", 1},
        {"0.015", 2},       {"1.005", 101},         {"2.675", 268},
        {"1.115", 112},     {"-0.005", 0},          {"1375.705", 137571},
        {"822.885", 82289}, {"-1375.705", -137570}, {"10000000000000", 1000000000000000LL},
    };
    for (const Case& c : cases) {
        const db::Decimal exact = db::Decimal::fromCText(QString::fromLatin1(c.value)).value();
        EXPECT_EQ(core::RoundToHundredths(exact), c.hundredths) << c.value;
        EXPECT_EQ(core::RoundedMoney(exact), db::Decimal::fromHundredths(c.hundredths)) << c.value;
    }
}

TEST(RoundToHundredths, BinaryAmountsRoundAsTheDecimalTheyStandFor)
{
    // 0.015, 1.005 and 1375.705 as doubles lie just below the half; the decimal they stand
    // for is an exact half and goes up.
    EXPECT_EQ(core::RoundToHundredths(0.015), 2);
    EXPECT_EQ(core::RoundToHundredths(0.045), 5);
    EXPECT_EQ(core::RoundToHundredths(0.025), 3);
    EXPECT_EQ(core::RoundToHundredths(1.005), 101);
    EXPECT_EQ(core::RoundToHundredths(0.5 * 2751.41), 137571);
    EXPECT_EQ(core::RoundToHundredths(-0.125L), -12);
    EXPECT_EQ(core::RoundToHundredths(1e13L), 1000000000000000LL);
}

// Not a number, an infinity or a value beyond the 64-bit count of hundredths is refused: no
// made-up 0, no figure held at the end of the range, never wrapped to the other sign.
TEST(RoundToHundredths, NotANumberAndValuesPastTheRangeAreRefused)
{
    const long double refused[] = {std::numeric_limits<long double>::quiet_NaN(),
                                   std::numeric_limits<long double>::infinity(),
                                   -std::numeric_limits<long double>::infinity(),
                                   1e20L,
                                   -1e20L,
                                   1e17L,
                                   9.3e16L,
                                   -9.3e16L};
    for (long double v : refused)
        EXPECT_THROW(core::RoundToHundredths(v), std::overflow_error) << static_cast<double>(v);
    // The last counts that fit are still rounded.
    EXPECT_EQ(core::RoundToHundredths(9.2e16L), 9200000000000000000LL);
    EXPECT_EQ(core::RoundToHundredths(-9.2e16L), -9200000000000000000LL);
}

namespace {

// The exact value of a long double (a 64-bit mantissa times a power of two).
mpq_class exactOf(long double v)
{
    int exponent = 0;
    const long double normal = std::frexp(std::fabs(v), &exponent);
    const auto mantissa = static_cast<unsigned long>(std::ldexp(normal, 64));
    mpq_class q{mpz_class(mantissa)};
    if (exponent >= 64)
        q *= mpz_class(1) << static_cast<mp_bitcnt_t>(exponent - 64);
    else
        q /= mpz_class(1) << static_cast<mp_bitcnt_t>(64 - exponent);
    q.canonicalize();
    return v < 0 ? mpq_class(-q) : q;
}

} // namespace

// A long double amount is read at its nearest four decimals from all of its bits: beside a half
// step of the fourth decimal, where its nearest double lies on the other side of the step, the
// amount still rounds by the side it is on (taken through a double it would round twice).
TEST(RoundToHundredths, ALongDoubleBesideAHalfStepRoundsByItsOwnSide)
{
    static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision");
    const char* const steps[] = {"0.00495", "0.01495", "12.34995", "1375.70495", "-0.00495"};
    int checked = 0;
    for (const char* text : steps) {
        SCOPED_TRACE(text);
        const mpq_class step(QString::fromLatin1(text).remove(u'.').toStdString() + "/100000", 10);
        const long double nearest = std::strtold(text, nullptr);
        // The long doubles on each side of the step, walking away from it, up to the first one
        // whose nearest double lies on the other side.
        for (const long double direction : {1.0L, -1.0L}) {
            long double x = nearest;
            for (int i = 0; i < 5000; ++i, x = std::nextafter(x, direction * 1e6L)) {
                const int side = cmp(exactOf(x), step);
                const int doubleSide = cmp(exactOf(static_cast<double>(x)), step);
                if (side == 0 || side == doubleSide || (side > 0) != (direction > 0))
                    continue;
                const long tenThousandths = exact::roundHalfUp(exactOf(x), 4);
                const qint64 expected =
                    exact::roundHalfUp(mpq_class(mpz_class(tenThousandths), mpz_class(10000)), 2);
                EXPECT_EQ(core::RoundToHundredths(x), expected);
                ++checked;
                break;
            }
        }
    }
    // Each step has such a neighbour on one side at least.
    EXPECT_GE(checked, 5);
}

// Past the decimal's range (about 9.2 x 10^14) a binary amount still rounds by the same rule
// to the nearest count, whole hundredths counted in integers.
TEST(RoundToHundredths, AmountsPastTheDecimalRangeRoundByTheSameRule)
{
    struct Case
    {
        long double value;
        qint64 hundredths;
    };
    const Case cases[] = {
        {1e15L + 0.125L, 100000000000000013LL},
        {-(1e15L + 0.125L), -100000000000000012LL},
        {5e16L, 5000000000000000000LL},
        {-5e16L + 0.375L, -4999999999999999962LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::RoundToHundredths(c.value), c.hundredths) << static_cast<double>(c.value);
}

// Every value of four decimals against exact rationals, as doubles and as decimals.
TEST(RoundToHundredths, AgreesWithExactRoundingOverGeneratedAmounts)
{
    QRandomGenerator rng(4402);
    for (int i = 0; i < 20000; ++i) {
        const db::Decimal d = exact::randomDecimal(rng, 9999999999, 4, true);
        const qint64 expected = exact::roundHalfUp(exact::of(d), 2);
        ASSERT_EQ(core::RoundToHundredths(d), expected) << d.toCText().toStdString();
        ASSERT_EQ(core::RoundToHundredths(d.toDouble()), expected) << d.toCText().toStdString();
    }
}
