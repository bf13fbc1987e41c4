#include "trade/LinePricing.h"

#include <gtest/gtest.h>

using namespace linepricing;

TEST(LinePricing, VatExclusivePriceToFourDecimals)
{
    EXPECT_DOUBLE_EQ(vatExclusive(118, 18), 100.0);
    EXPECT_DOUBLE_EQ(vatExclusive(10, 18), 8.4746);
    EXPECT_DOUBLE_EQ(vatExclusive(50, 0), 50.0);
}

struct ChainCase
{
    const char* text;
    double rate;
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" -> " << c.rate;
}

class DiscountChain : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(DiscountChain, CombinedRate)
{
    EXPECT_NEAR(discountChainRate(QString::fromUtf8(GetParam().text)), GetParam().rate, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Chains, DiscountChain,
                         ::testing::Values(ChainCase{"10+10", 19}, ChainCase{"10+0+5", 10},
                                           ChainCase{"10", 10}, ChainCase{"12,5", 12.5},
                                           ChainCase{"10+10+10+10+10", 34.39}, ChainCase{"", 0}));

TEST(LinePricing, DiscountTextAcceptsDigitsPlusAndComma)
{
    EXPECT_TRUE(discountTextValid(QStringLiteral("10+5,5")));
    EXPECT_FALSE(discountTextValid(QStringLiteral("10.5")));
    EXPECT_FALSE(discountTextValid(QStringLiteral("10-5")));
    EXPECT_FALSE(discountTextValid(QStringLiteral("%10")));
}

TEST(LinePricing, DiscountedPrice)
{
    EXPECT_DOUBLE_EQ(discountedPrice(200, 19), 162);
    EXPECT_DOUBLE_EQ(discountedPrice(200, 0), 200);
}

TEST(LinePricing, ListPriceByGroup)
{
    const std::array<double, 4> p{10, 20, 30, 40};
    EXPECT_EQ(listPrice(p, 2, 1.5), std::optional<double>(30));
    EXPECT_EQ(listPrice(p, 0, 1), std::nullopt);
    EXPECT_EQ(listPrice(p, 5, 1), std::nullopt);
}

TEST(LinePricing, AmountTyped)
{
    auto refused = amountTyped(50, 0, 0, false, false, 18);
    EXPECT_EQ(refused.kind, AmountResult::Refused);

    auto price = amountTyped(236, 2, 0, true, true, 18);
    EXPECT_EQ(price.kind, AmountResult::PriceSet);
    EXPECT_DOUBLE_EQ(price.price, 118);
    EXPECT_TRUE(price.separateVat);

    auto qty = amountTyped(236, 0, 100, true, true, 18);
    EXPECT_EQ(qty.kind, AmountResult::QuantitySet);
    EXPECT_DOUBLE_EQ(qty.quantity, 2);

    auto plainQty = amountTyped(300, 0, 100, false, false, 18);
    EXPECT_DOUBLE_EQ(plainQty.quantity, 3);
}

TEST(LinePricing, QuantityCalculators)
{
    EXPECT_DOUBLE_EQ(formulaQuantity(QStringLiteral("120*80")), 0.96);
    EXPECT_DOUBLE_EQ(formulaQuantity(QStringLiteral("120*(")), 0);
    EXPECT_DOUBLE_EQ(measuredQuantity(200, 50, 3), 3);
}

TEST(LinePricing, PriceFromCurrencyRoundsToHundredths)
{
    EXPECT_DOUBLE_EQ(priceFromCurrency(32.1234, 10), 321.23);
    EXPECT_DOUBLE_EQ(priceFromCurrency(2, 0.005), 0.01);
}
