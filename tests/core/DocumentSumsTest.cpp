// Percentages entering the document calculation: an exact one keeps its value in the
// five-decimal count; a binary one from a box counts as the decimal it stands for.
#include "core/DocumentSums.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <type_traits>
#include <utility>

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

namespace {

db::Decimal D2(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

// A line of a VAT-included price as the window keeps it: the net at four decimals and its exact
// VAT, added into the document's running sums.
core::LineSums vatIncludedLines(const QList<std::pair<db::Decimal, int>>& grossAndRate)
{
    core::LineSums sums;
    for (const auto& [gross, rate] : grossAndRate)
        sums.add(exact::roundedDecimal(exact::of(gross) * 100 / (100 + rate), 4),
                 db::Decimal(rate));
    return sums;
}

} // namespace

// With VAT-included prices the total is the typed prices, rounded once: 1,23 at 20 % is a net of
// 1,025 (1,03) and VAT 0,20, not 1,03 + 0,21; 9.876.543,21 is 8.230.452,68 + 1.646.090,53.
TEST(DocumentSumsVatIncluded, TheTotalIsTheTypedPriceRoundedOnce)
{
    struct Case
    {
        const char* gross;
        const char* subtotal;
        const char* vat;
        const char* grand;
    };
    const Case cases[] = {
        {"1.23", "1.03", "0.20", "1.23"},
        {"9876543.21", "8230452.68", "1646090.53", "9876543.21"},
        {"1200", "1000", "200", "1200"},
    };
    for (const Case& c : cases) {
        const core::LineSums sums = vatIncludedLines({{D2(c.gross), 20}});
        const core::DocumentSums d = core::documentSums(sums.s0(), sums.s1(), db::ExactDouble(),
                                                        core::PriceBasis::VatIncluded);
        EXPECT_EQ(d.subtotal, D2(c.subtotal)) << c.gross;
        EXPECT_EQ(d.vat, D2(c.vat)) << c.gross;
        EXPECT_EQ(d.grand, D2(c.grand)) << c.gross;
        // VAT-excluded, the same sums are rounded apart.
        const core::DocumentSums apart =
            core::documentSums(sums.s0(), sums.s1(), db::ExactDouble());
        EXPECT_EQ(apart.grand, apart.subtotal + apart.vat) << c.gross;
    }
}

// Generated documents of VAT-included prices: the grand total is the exact sum of the lines' nets
// and VATs rounded once to the kuruş, which is the sum of the typed prices wherever the nets'
// four decimals lose less than half a kuruş; the VAT is that total less the rounded net.
TEST(DocumentSumsVatIncluded, AgreesWithAnExactRecomputationOverGeneratedDocuments)
{
    QRandomGenerator rng(1061);
    const int rates[] = {0, 1, 8, 10, 18, 20};
    int typedBack = 0;
    for (int i = 0; i < 3000; ++i) {
        QList<std::pair<db::Decimal, int>> lines;
        mpq_class typed = 0;
        const int count = 1 + int(rng.bounded(4));
        for (int l = 0; l < count; ++l) {
            const db::Decimal gross = exact::randomDecimal(rng, 99999999999, 2) + D2("0.01");
            lines.append({gross, rates[rng.bounded(6)]});
            typed += exact::of(gross);
        }
        const core::LineSums sums = vatIncludedLines(lines);
        const core::DocumentSums d = core::documentSums(sums.s0(), sums.s1(), db::ExactDouble(),
                                                        core::PriceBasis::VatIncluded);
        const mpq_class exactSum = exact::of(sums.s0()) + exact::of(sums.s1());
        ASSERT_EQ(d.grand, exact::roundedDecimal(exactSum, 2)) << i;
        ASSERT_EQ(d.vat, d.grand - exact::roundedDecimal(exact::of(sums.s0()), 2)) << i;
        if (d.grand == exact::roundedDecimal(typed, 2))
            ++typedBack;
    }
    // Up to four lines lose at most 4 x 0,00006 to their nets' four decimals: every total is
    // the typed one.
    EXPECT_EQ(typedBack, 3000);
}

// A discount amount typed on VAT-included prices comes off the VAT-included total exactly, the
// percentage it is kept as giving it back: 120 off 1.200 is 10 %; 12.345,67 off 9.876.543,21
// leaves 9.864.197,54; generated totals and amounts the same.
TEST(DocumentSumsVatIncluded, ADiscountAmountComesOffTheTotalExactly)
{
    struct Case
    {
        const char* gross;
        const char* amount;
        const char* grand;
    };
    const Case cases[] = {
        {"1200", "120", "1080"},
        {"9876543.21", "12345.67", "9864197.54"},
        {"1.23", "0.01", "1.22"},
    };
    for (const Case& c : cases) {
        const core::LineSums sums = vatIncludedLines({{D2(c.gross), 20}});
        const auto percent = core::vatIncludedDiscountPercent(sums.s0(), sums.s1(), D2(c.amount));
        ASSERT_TRUE(percent.has_value()) << c.gross;
        EXPECT_EQ(
            core::documentSums(sums.s0(), sums.s1(), *percent, core::PriceBasis::VatIncluded).grand,
            D2(c.grand))
            << c.gross;
    }
    EXPECT_EQ(*core::vatIncludedDiscountPercent(D2("1000"), D2("200"), D2("120")),
              db::ExactDouble(10));

    QRandomGenerator rng(1062);
    int found = 0;
    for (int i = 0; i < 2000; ++i) {
        const db::Decimal gross = exact::randomDecimal(rng, 99999999999, 2) + D2("1");
        const db::Decimal amount =
            db::Decimal::fromScaled(1 + qint64(rng.bounded(quint64(gross.scaled(2) - 1))), 2);
        const core::LineSums sums = vatIncludedLines({{gross, 18}});
        const auto percent = core::vatIncludedDiscountPercent(sums.s0(), sums.s1(), amount);
        if (!percent)
            continue;
        ++found;
        const db::Decimal before = core::documentSums(sums.s0(), sums.s1(), db::ExactDouble(),
                                                      core::PriceBasis::VatIncluded)
                                       .grand;
        // Independently: the total less the percentage of it, rounded once.
        const mpq_class after =
            (exact::of(sums.s0()) + exact::of(sums.s1())) * (100 - exact::of(*percent)) / 100;
        ASSERT_EQ(exact::roundedDecimal(after, 2), before - amount)
            << gross.toCText().toStdString() << " less " << amount.toCText().toStdString();
    }
    EXPECT_GT(found, 1990);
}
