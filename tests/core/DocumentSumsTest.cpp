// Percentages entering the document calculation: an exact one keeps its value in the
// five-decimal count; a binary one from a box counts as the decimal it stands for.
#include "core/DocumentSums.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(Percent5, ExactPercentagesKeepTheirValue)
{
    struct Case
    {
        const char* percent;
        qint64 count; // hundred-thousandths of a percent
    };
    const Case cases[] = {
        {"0", 0}, {"10", 1000000}, {"12.3456", 1234560}, {"-0.0001", -10}, {"0.0005", 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::percent5Of(db::Decimal::fromCText(QString::fromLatin1(c.percent)).value())
                      .units(),
                  c.count)
            << c.percent;
}

// Every percentage of four decimals gives the same count exactly and from its binary double.
TEST(Percent5, AgreesWithTheExactValueOverGeneratedPercentages)
{
    QRandomGenerator rng(4403);
    for (int i = 0; i < 10000; ++i) {
        const db::Decimal p = exact::randomDecimal(rng, 1000000, 4, true);
        const mpq_class expected = exact::of(p) * 100000;
        ASSERT_EQ(exact::scaled(core::percent5Of(p).units(), 0), expected)
            << p.toCText().toStdString();
        ASSERT_EQ(core::percent5Of(p.toDouble()), core::percent5Of(p)) << p.toCText().toStdString();
    }
}

// A stored percentage of six decimals rounds once to five, an exact half going up; from its
// binary double it gives the same count.
TEST(Percent5, SixDecimalPercentagesRoundOnceByTheRule)
{
    struct Case
    {
        const char* percent;
        qint64 count; // hundred-thousandths of a percent
    };
    const Case cases[] = {
        {"0.123455", 12346},     {"-0.123455", -12345}, {"12.345675", 1234568},
        {"99.999995", 10000000}, {"0.000004", 0},       {"-0.000005", 0},
    };
    for (const Case& c : cases) {
        const db::Rate r = db::Rate::fromCText(QString::fromLatin1(c.percent)).value();
        EXPECT_EQ(core::percent5Of(r).units(), c.count) << c.percent;
        EXPECT_EQ(core::percent5Of(r.toDouble()).units(), c.count) << c.percent;
    }
}

TEST(Percent5, SixDecimalPercentagesAgreeWithTheExactRoundingOverGeneratedValues)
{
    QRandomGenerator rng(4404);
    for (int i = 0; i < 10000; ++i) {
        const db::Rate r = db::Rate::fromUnits(exact::randomScaled(rng, 100000000, true));
        const qint64 expected = exact::roundHalfUp(exact::of(r), 5);
        ASSERT_EQ(core::percent5Of(r).units(), expected) << r.toCText().toStdString();
        ASSERT_EQ(core::percent5Of(r.toDouble()).units(), expected) << r.toCText().toStdString();
    }
}

// A percentage is a type of its own: a whole number converts as a percentage, a count of
// hundred-thousandths only by name, and it never mixes with a Decimal or a Rate unasked.
static_assert(std::is_same_v<core::Percent5, db::FixedDecimal<5>>);
static_assert(core::Percent5(10).units() == 1000000);
static_assert(!std::is_constructible_v<core::Percent5, double>);
static_assert(!std::is_constructible_v<db::Decimal, core::Percent5>);
static_assert(std::is_constructible_v<db::Rate, core::Percent5>);
static_assert(!std::is_convertible_v<core::Percent5, qint64>);
