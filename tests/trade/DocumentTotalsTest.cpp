#include "trade/DocumentTotals.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

QList<TotalsLine> hundredAt18()
{
    return {{100, 18, 18}};
}

} // namespace

TEST(DocumentTotals, PercentDiscountReducesBaseAndVat)
{
    DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountPercent(10);
    EXPECT_DOUBLE_EQ(t.subtotal(), 100.00);
    EXPECT_DOUBLE_EQ(t.discountAmount(), 10.0);
    EXPECT_DOUBLE_EQ(t.vat(), 16.20);
    EXPECT_DOUBLE_EQ(t.grandTotal(), 106.20);
}

TEST(DocumentTotals, AmountTypedWithVatInclusivePricesBecomesNetPercent)
{
    DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountAmount(11.80, true);
    EXPECT_DOUBLE_EQ(t.discountPercent(), 10.0);
    EXPECT_DOUBLE_EQ(t.discountAmount(), 10.0);
    EXPECT_DOUBLE_EQ(t.grandTotal(), 106.20);
}

TEST(DocumentTotals, AmountTypedWithoutVatInclusionIsThePercentOfTheSubtotal)
{
    DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountAmount(11.80, false);
    EXPECT_DOUBLE_EQ(t.discountPercent(), 11.8);
    EXPECT_DOUBLE_EQ(t.discountAmount(), 11.8);
}

TEST(DocumentTotals, ClearedPercentClearsAmountAndRecomputesTheGrandTotal)
{
    // A VAT-free document: the grand total must follow the cleared discount.
    DocumentTotals t;
    t.setLines({{200, 0, 0}});
    t.setDiscountPercent(10);
    EXPECT_DOUBLE_EQ(t.grandTotal(), 180.0);
    t.setDiscountPercent(0);
    EXPECT_DOUBLE_EQ(t.discountAmount(), 0.0);
    EXPECT_DOUBLE_EQ(t.grandTotal(), 200.0);
}

TEST(DocumentTotals, AlternateGrandTotalOnlyWithARate)
{
    DocumentTotals t;
    t.setAlternateRate(0, true);
    t.setLines(hundredAt18());
    EXPECT_DOUBLE_EQ(t.alternateGrandTotal(), 0.0);
    t.setAlternateRate(2, true);
    EXPECT_DOUBLE_EQ(t.alternateGrandTotal(), 59.0);
    t.setAlternateRate(0, true);
    t.setLines({{200, 0, 0}});
    EXPECT_DOUBLE_EQ(t.alternateGrandTotal(), 59.0); // not recomputed without a rate
}

TEST(DocumentTotals, AmountOnAnEmptyDocumentOnlyRecomputes)
{
    DocumentTotals t;
    t.setLines({});
    t.setDiscountAmount(5, true);
    EXPECT_DOUBLE_EQ(t.discountPercent(), 0.0);
    EXPECT_DOUBLE_EQ(t.subtotal(), 0.0);
}

TEST(DocumentTotals, NewDocumentLoadDoesNotCarryThePercentage)
{
    DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountPercent(10);
    // The next document is loaded with its own stored discount (none).
    t.setLines({{50, 8, 4}});
    t.setDiscountPercent(0);
    EXPECT_DOUBLE_EQ(t.discountAmount(), 0.0);
    EXPECT_DOUBLE_EQ(t.grandTotal(), 54.0);
}

TEST(DocumentTotals, BoxesRoundHalfAwayFromZero)
{
    EXPECT_DOUBLE_EQ(DocumentTotals::box(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(DocumentTotals::box(-1.005, 2), -1.01);
    EXPECT_DOUBLE_EQ(DocumentTotals::box(0.123456, 5), 0.12346);
}

TEST(DocumentTotals, SubtotalAndVatRoundToHundredths)
{
    DocumentTotals t;
    t.setLines({{10.005, 18, 1.8009}, {0.0049, 8, 0.0004}});
    EXPECT_DOUBLE_EQ(t.subtotal(), 10.01);
    EXPECT_DOUBLE_EQ(t.vat(), 1.80);
    EXPECT_DOUBLE_EQ(t.grandTotal(), 11.81);
}

TEST(DocumentTotals, VatBreakdownGroupsByRateWithTheDiscount)
{
    const QList<TotalsLine> lines{{100, 18, 18}, {50, 8, 4}, {200, 18, 36}};
    const auto plain = DocumentTotals::vatBreakdown(lines, 0);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_DOUBLE_EQ(plain.value(18).base, 300);
    EXPECT_DOUBLE_EQ(plain.value(18).vat, 54);
    EXPECT_DOUBLE_EQ(plain.value(8).vat, 4);
    const auto discounted = DocumentTotals::vatBreakdown(lines, 10);
    EXPECT_DOUBLE_EQ(discounted.value(18).vat, 48.6);
    EXPECT_DOUBLE_EQ(discounted.value(8).vat, 3.6);
}

// A general discount at or above the subtotal (100 % or more) is refused, whether typed as a
// percentage or as an amount (held as the percentage it comes to, VAT-inclusive or not).
TEST(DocumentTotals, DiscountReachingTheSubtotalIsRefused)
{
    struct Case
    {
        const char* name;
        QList<TotalsLine> lines;
        bool byAmount;
        double typed;
        bool vatInclusive;
        bool refused;
    };
    const QList<Case> cases{
        {"percent 99.99999", hundredAt18(), false, 99.99999, false, false},
        {"percent 100", hundredAt18(), false, 100, false, true},
        {"percent 250", hundredAt18(), false, 250, false, true},
        {"amount 10.52 on 0.58", {{0.58, 18, 0.1044}}, true, 10.52, false, true},
        {"amount equal to the subtotal", hundredAt18(), true, 100, false, true},
        {"amount just below the subtotal", hundredAt18(), true, 99.99, false, false},
        {"vat-inclusive amount of the grand total", hundredAt18(), true, 118, true, true},
        {"vat-inclusive amount below it", hundredAt18(), true, 117.99, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentTotals t;
        t.setLines(c.lines);
        if (c.byAmount)
            t.setDiscountAmount(c.typed, c.vatInclusive);
        else
            t.setDiscountPercent(c.typed);
        EXPECT_EQ(DocumentTotals::discountRefusal(t.discountPercent()).has_value(), c.refused);
        if (!c.refused) {
            EXPECT_GE(t.grandTotal(), 0);
        }
    }
    EXPECT_EQ(DocumentTotals::discountRefusal(100).value_or(QString()),
              QStringLiteral("GENEL İSKONTO ARA TOPLAMA EŞİT YA DA ARA TOPLAMDAN BÜYÜK OLAMAZ"));
}

namespace {

// A run of box entries; at the end the lines are those of `finalLines`.
struct DiscountRunCase
{
    const char* name;
    std::function<void(DocumentTotals&)> run;
    QList<TotalsLine> finalLines;
    double grandTotal;
    double discountAmount;
};

void PrintTo(const DiscountRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiscountAgreesAfterReload : public ::testing::TestWithParam<DiscountRunCase>
{
};

} // namespace

// Only the percentage is stored (IRSFAT.ISKONTO, 0 when not above 0); a document opened again
// re-applies it. Whatever the clerk typed, the reopened document must show the same discount
// and grand total as the window did when it saved (the ledger row carries that total).
TEST_P(DiscountAgreesAfterReload, StoredPercentGivesTheSameTotals)
{
    const DiscountRunCase& c = GetParam();
    DocumentTotals typed;
    c.run(typed);
    EXPECT_DOUBLE_EQ(typed.grandTotal(), c.grandTotal);
    EXPECT_DOUBLE_EQ(typed.discountAmount(), c.discountAmount);
    if (!(typed.discountPercent() > 0)) {
        EXPECT_DOUBLE_EQ(typed.discountAmount(), 0.0);
    }

    const double stored = typed.discountPercent() > 0 ? typed.discountPercent() : 0;
    DocumentTotals reloaded;
    reloaded.setLines(c.finalLines);
    reloaded.setDiscountPercent(stored);
    EXPECT_DOUBLE_EQ(reloaded.grandTotal(), typed.grandTotal());
    EXPECT_DOUBLE_EQ(reloaded.discountAmount(), typed.discountAmount());
}

INSTANTIATE_TEST_SUITE_P(DocumentTotals, DiscountAgreesAfterReload,
                         ::testing::Values(DiscountRunCase{"PercentTen",
                                                           [](DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountPercent(10);
                                                           },
                                                           hundredAt18(), 106.20, 10.0},
                                           DiscountRunCase{"AmountTypedBeforeAnyLine",
                                                           [](DocumentTotals& t) {
                                                               t.setLines({});
                                                               t.setDiscountAmount(5, false);
                                                               t.setLines(hundredAt18());
                                                           },
                                                           hundredAt18(), 118.0, 0.0},
                                           DiscountRunCase{"NegativePercentAfterAnAmount",
                                                           [](DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountAmount(5, false);
                                                               t.setDiscountPercent(-5);
                                                           },
                                                           hundredAt18(), 118.0, 0.0},
                                           DiscountRunCase{"NegativePercentAfterAPercent",
                                                           [](DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountPercent(10);
                                                               t.setDiscountPercent(-1);
                                                           },
                                                           hundredAt18(), 118.0, 0.0},
                                           DiscountRunCase{"AmountFollowsItsPercentWhenLinesChange",
                                                           [](DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountAmount(10, false);
                                                               t.setLines({{200, 18, 36}});
                                                           },
                                                           {{200, 18, 36}},
                                                           212.40,
                                                           20.0}),
                         [](const ::testing::TestParamInfo<DiscountRunCase>& info) {
                             return std::string(info.param.name);
                         });
