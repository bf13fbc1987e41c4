#include "trade/LinePricing.h"

#include "core/DocumentSums.h"

#include "TradeDecimals.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace trade::linepricing;

TEST(LinePricing, VatExclusivePriceToFourDecimals)
{
    EXPECT_EQ(vatExclusive(db::Decimal(118), 18), D("100"));
    EXPECT_EQ(vatExclusive(db::Decimal(10), 18), D("8.4746"));
    EXPECT_EQ(vatExclusive(db::Decimal(50), 0), D("50"));
}

struct ChainCase
{
    const char* text;
    const char* rate;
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
    EXPECT_EQ(discountChainRate(QString::fromUtf8(GetParam().text)), R(GetParam().rate));
}

INSTANTIATE_TEST_SUITE_P(Chains, DiscountChain,
                         ::testing::Values(ChainCase{"10+10", "19"}, ChainCase{"10+0+5", "10"},
                                           ChainCase{"10", "10"}, ChainCase{"12,5", "12.5"},
                                           ChainCase{"10+10+10+10+10", "34.39"}, ChainCase{"", "0"},
                                           // 33,33 + 33,33 = 55.551111: carried exactly and
                                           // kept at a rate's six decimals.
                                           ChainCase{"33,33+33,33", "55.551111"},
                                           ChainCase{"2+2+2+2", "7.763184"},
                                           // 33.0078125 and 4.4328375: rounded once, halves up.
                                           ChainCase{"12,5+12,5+12,5", "33.007813"},
                                           ChainCase{"1,5+1,5+1,5", "4.432838"}));

// The price follows the chain's exact combined rate, rounded once to four decimals, and the
// document's figures follow the price.
TEST(LinePricing, ChainPriceComesFromTheExactCombinedRate)
{
    struct Case
    {
        const char* text;
        const char* price;
        const char* subtotal;
        const char* vat;
        const char* total;
    };
    const Case cases[] = {
        // 1000 x 0.98^4 = 922.36816: the rate 7.7632 would give 922.368.
        {"2+2+2+2", "922.3682", "922368.2", "166026.28", "1088394.48"},
        // 1000 x 0.985^3 = 955.671625: the rate 4.4328 would give 955.672.
        {"1,5+1,5+1,5", "955.6716", "955671.6", "172020.89", "1127692.49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const db::Decimal price = discountedPrice(db::Decimal(1000), QString::fromLatin1(c.text));
        EXPECT_EQ(price, D(c.price));
        core::LineSums sums;
        sums.add(lineAmount(price, db::Decimal(1000)), db::Decimal(18));
        const core::DocumentSums document = core::documentSums(sums.s0(), sums.s1(), 0);
        EXPECT_EQ(document.subtotal, D(c.subtotal));
        EXPECT_EQ(document.vat, D(c.vat));
        EXPECT_EQ(document.grand, D(c.total));
    }
}

// A chain whose fraction is beyond any sense is refused as too large, never wrapped around.
TEST(LinePricing, AbsurdChainIsTooLarge)
{
    const QString text = QStringLiteral("99999999+99999999+99999999+99999999");
    EXPECT_THROW(discountChainRate(text), std::overflow_error);
    EXPECT_THROW(discountedPrice(db::Decimal(10), text), std::overflow_error);
    // The largest price through a chain is exact to its last unit.
    EXPECT_EQ(discountedPrice(db::Decimal::fromUnits(std::numeric_limits<qint64>::max()),
                              QStringLiteral("0")),
              db::Decimal::fromUnits(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(discountedPrice(db::Decimal::fromUnits(-std::numeric_limits<qint64>::max()),
                              QStringLiteral("50")),
              db::Decimal::fromUnits(-std::numeric_limits<qint64>::max() / 2));
}

TEST(LinePricing, DiscountTextAcceptsDigitsPlusAndComma)
{
    EXPECT_TRUE(discountTextValid(QStringLiteral("10+5,5")));
    EXPECT_FALSE(discountTextValid(QStringLiteral("10.5")));
    EXPECT_FALSE(discountTextValid(QStringLiteral("10-5")));
    EXPECT_FALSE(discountTextValid(QStringLiteral("%10")));
}

TEST(LinePricing, DiscountedPrice)
{
    EXPECT_EQ(discountedPrice(db::Decimal(200), db::Rate(19)), D("162"));
    EXPECT_EQ(discountedPrice(db::Decimal(200), db::Rate(0)), D("200"));
    // 0.35 x (1 - 0.15) = 0.2975 exactly; 2.01 x 0.9 = 1.809 (in binary 1.8089999...).
    EXPECT_EQ(discountedPrice(D("0.35"), db::Rate(15)), D("0.2975"));
    EXPECT_EQ(discountedPrice(D("2.01"), db::Rate(10)), D("1.809"));
}

TEST(LinePricing, ListPriceByGroup)
{
    const std::array<db::Decimal, 4> p{10, 20, 30, 40};
    EXPECT_EQ(listPrice(p, 2, D("1.5")), std::optional<db::Decimal>(D("30")));
    EXPECT_EQ(listPrice(p, 0, 1), std::nullopt);
    EXPECT_EQ(listPrice(p, 5, 1), std::nullopt);
}

TEST(LinePricing, AmountTyped)
{
    auto refused = amountTyped(50, 0, 0, false, false, 18);
    EXPECT_EQ(refused.kind, AmountResult::Refused);

    // With VAT included the line's amount is the amount without it: 236 is 200 and 36 VAT.
    auto price = amountTyped(236, 2, 0, true, true, 18);
    EXPECT_EQ(price.kind, AmountResult::PriceSet);
    EXPECT_EQ(price.price, D("100"));

    auto qty = amountTyped(236, 0, 100, true, true, 18);
    EXPECT_EQ(qty.kind, AmountResult::QuantitySet);
    EXPECT_EQ(qty.quantity, D("2"));

    auto plainQty = amountTyped(300, 0, 100, false, false, 18);
    EXPECT_EQ(plainQty.quantity, D("3"));

    // 0.3 typed over a price of 0.1: exactly 3 pieces.
    EXPECT_EQ(amountTyped(D("0.3"), 0, D("0.1"), false, false, 18).quantity, D("3"));
}

TEST(LinePricing, QuantityCalculators)
{
    EXPECT_EQ(formulaQuantity(QStringLiteral("120*80")), D("0.96"));
    EXPECT_EQ(formulaQuantity(QStringLiteral("120*(")), db::Decimal());
    EXPECT_EQ(measuredQuantity(db::Decimal(200), 50, 3), D("3"));
    // 10.1 cm x 10.1 cm = 0.010201 m², to four decimals 0.0102.
    EXPECT_EQ(measuredQuantity(D("10.1"), D("10.1"), 1), D("0.0102"));
}

TEST(LinePricing, PriceFromCurrencyRoundsToHundredths)
{
    EXPECT_EQ(priceFromCurrency(D("32.1234"), 10), D("321.23"));
    EXPECT_EQ(priceFromCurrency(2, D("0.005")), D("0.01"));
    // 1.15 x 1.5 = 1.725 exactly: the half goes up (in binary it is 1.72499...).
    EXPECT_EQ(priceFromCurrency(D("1.15"), D("1.5")), D("1.73"));
    EXPECT_EQ(currencyPrice(D("10"), D("3")), D("3.3333"));
    EXPECT_EQ(currencyPrice(D("10"), 0), db::Decimal());
}

// A stored rate keeps its six decimals in a conversion: rounding it to four first moves the
// result (32.123456 x 10 is 321.23456, at 32.1235 it would be 321.235 and show 321.24;
// 1 / 1.00005 is 0.99995000..., at 1.0001 it would be 0.9999).
TEST(LinePricing, ConversionsUseTheWholeRate)
{
    struct Case
    {
        const char* name;
        db::Decimal result;
        db::Decimal exact;
    };
    const std::array<db::Decimal, 4> prices{D("10"), D("2.5"), D("0"), D("0")};
    const Case cases[] = {
        {"PriceFromCurrency", priceFromCurrency(R("32.123456"), 10), D("321.23")},
        {"CurrencyPrice", currencyPrice(D("1"), R("1.000050")), D("1")},
        {"ListPrice", *listPrice(prices, 2, R("1.000030")), D("2.5001")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.exact) << c.name;
}

// The divisions by a stored quantity, price or rate: a currency price derived without a rate
// was 0, so is its price at any rate (no division by zero); an amount typed over a tiny
// quantity or price that gives a price or quantity beyond the exact type throws
// std::overflow_error, which the document grid refuses where the amount was typed (its change
// undone, amountOverflowMessage told), never a value nearby.
TEST(LinePricing, DivisionsByAStoredFigureAreSound)
{
    EXPECT_EQ(priceFromExactCurrency(D("10"), 0, R("32.5")), db::Decimal());
    EXPECT_EQ(priceFromExactCurrency(D("10"), R("2"), R("3")), D("15"));
    EXPECT_THROW(amountTyped(D("900000000000000"), D("0.0001"), 0, false, false, 18),
                 std::overflow_error);
    EXPECT_THROW(amountTyped(D("900000000000000"), 0, D("0.0001"), false, false, 18),
                 std::overflow_error);
}

TEST(LinePricing, LineAmountAndVat)
{
    // 0.5 x 2751.41 = 1375.705 and its 8 % VAT 110.0564 are exact at four decimals.
    EXPECT_EQ(lineAmount(D("2751.41"), D("0.5")), D("1375.705"));
    EXPECT_EQ(lineVat(8, D("1375.705")), D("110.0564"));
    EXPECT_EQ(lineAmount(D("0.1"), D("3")), D("0.3"));
}

// The rules against exact rationals over generated lines: typed prices, quantities, VAT rates,
// chains of up to four line discounts of two decimals and alternate-currency rates.
TEST(LinePricing, AgreesWithExactArithmeticOverGeneratedLines)
{
    QRandomGenerator rng(4451);
    static const int rates[] = {0, 1, 8, 10, 18, 20};
    for (int i = 0; i < 20000; ++i) {
        SCOPED_TRACE(i);
        const db::Decimal price = exact::randomDecimal(rng, 10000000, 4);
        const db::Decimal quantity =
            exact::randomDecimal(rng, 1000000, 3) + db::Decimal::fromUnits(10);
        const db::Decimal vatRate = rates[rng.bounded(6)];
        const mpq_class p = exact::of(price);
        const mpq_class q = exact::of(quantity);
        const mpq_class r = exact::of(vatRate);

        ASSERT_EQ(vatExclusive(price, vatRate), exact::roundedDecimal(p * 100 / (100 + r), 4));
        const db::Decimal amount = lineAmount(price, quantity);
        ASSERT_EQ(amount, exact::roundedDecimal(p * q, 4));
        ASSERT_EQ(lineVat(vatRate, amount), exact::roundedDecimal(r * exact::of(amount) / 100, 4));

        // The discount chain: c = d1, then c + dn (100 - c) / 100, kept exactly; the rate is
        // rounded once to six decimals, the price once to four from the exact c. Terms of two
        // to five decimals (a fifth decimal is rounded away by the rule, halves up).
        QStringList terms;
        mpq_class c = 0;
        const int count = static_cast<int>(rng.bounded(4)) + 1;
        for (int k = 0; k < count; ++k) {
            const int places = 2 + static_cast<int>(rng.bounded(4));
            const qint64 scale = exact::pow10q(places).get_num().get_si();
            const qint64 units = 1 + static_cast<qint64>(rng.bounded(quint64(50 * scale - 1)));
            const QString term =
                QString::number(units / scale) + QLatin1Char(',') +
                QString::number(units % scale).rightJustified(places, QLatin1Char('0'));
            terms << term;
            const mpq_class d =
                exact::scaled(exact::roundHalfUp(exact::scaled(units, places), 4), 4);
            c = k == 0 ? d : c + d * (100 - c) / 100;
        }
        const QString chain = terms.join(QLatin1Char('+'));
        ASSERT_EQ(discountChainRate(chain), db::Rate::fromUnits(exact::roundHalfUp(c, 6)))
            << chain.toStdString();
        ASSERT_EQ(discountedPrice(price, chain), exact::roundedDecimal(p * (100 - c) / 100, 4))
            << chain.toStdString();

        // Alternate currency: the price from a currency price, and back.
        // Rates carry all six decimals of a stored rate.
        const db::Rate rate = db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
        const db::Decimal currency = exact::randomDecimal(rng, 1000000, 4);
        ASSERT_EQ(priceFromCurrency(rate, currency),
                  exact::roundedDecimal(exact::of(rate) * exact::of(currency), 2));
        ASSERT_EQ(currencyPrice(price, rate), exact::roundedDecimal(p / exact::of(rate), 4));
        const std::array<db::Decimal, 4> list{price, currency, price, currency};
        ASSERT_EQ(listPrice(list, 2, rate),
                  exact::roundedDecimal(exact::of(currency) * exact::of(rate), 4));

        // An amount typed over a quantity gives a price whose product is the amount again.
        const db::Decimal typed =
            exact::randomDecimal(rng, 100000000, 2) + db::Decimal::fromUnits(100);
        const auto kept = amountTyped(typed, quantity, price, false, false, vatRate);
        ASSERT_EQ(kept.kind, trade::linepricing::AmountResult::PriceSet);
        ASSERT_EQ(exact::roundedDecimal(q * exact::of(kept.price), 4), typed);
    }
}

// An amount typed over a price without a quantity gives the quantity of four decimals (the
// quantity column's) whose product with the price is the amount again: 1 at 0,3 is 3,3333
// (0,99999 is 1,0000 to the line); 1 at 3 is refused (0,3333 gives 0,9999 and 0,3334 gives
// 1,0002), never kept as an amount that moves. Generated prices (of four decimals and longer
// ones derived from typed amounts) and amounts against a search of every quantity near the
// exact quotient.
TEST(LinePricing, AnAmountOverAPriceGivesAQuantityThatKeepsIt)
{
    const auto third = amountTyped(D("1"), 0, D("0.3"), false, false, 18);
    ASSERT_EQ(third.kind, AmountResult::QuantitySet);
    EXPECT_EQ(third.quantity, D("3.3333"));
    EXPECT_EQ(amountTyped(D("1"), 0, D("3"), false, false, 18).kind, AmountResult::Unkeepable);
    EXPECT_EQ(amountTyped(D("1"), 0, D("3"), false, false, 18).quantity, D("0"));

    QRandomGenerator rng(9292);
    int set = 0, unkeepable = 0;
    for (int i = 0; i < 20000; ++i) {
        SCOPED_TRACE(i);
        const db::Decimal amount = exact::randomDecimal(rng, 10000000, 2) + D("0.01");
        const int places = 4 + static_cast<int>(rng.bounded(4));
        const db::ExactDouble price = db::ExactDouble::fromScaled(
            1 + static_cast<qint64>(rng.bounded(i % 2 ? 999999 : 99999999)), places);
        const bool vat = rng.bounded(4) == 0;
        const mpq_class a =
            vat ? exact::scaled(exact::roundHalfUp(exact::of(amount) * 100 / 118, 4), 4)
                : exact::of(amount);
        const mpq_class p = exact::of(price);
        // Every quantity of four decimals within two of the exact quotient that gives the
        // amount back.
        const mpz_class centre = exact::roundHalfUpBig(a / p, 4);
        QList<mpq_class> keeping;
        for (int k = -2; k <= 2; ++k) {
            const mpq_class q = mpq_class(centre + k) / exact::pow10q(4);
            if (q > 0 && exact::roundHalfUpBig(q * p, 4) == exact::roundHalfUpBig(a, 4))
                keeping.append(q);
        }
        const AmountResult r = amountTyped(amount, 0, price, vat, vat, 18);
        if (keeping.isEmpty()) {
            EXPECT_EQ(r.kind, AmountResult::Unkeepable);
            ++unkeepable;
            continue;
        }
        ASSERT_EQ(r.kind, AmountResult::QuantitySet);
        EXPECT_TRUE(keeping.contains(exact::of(r.quantity)));
        // The nearest to the quotient of those that keep it.
        for (const mpq_class& q : keeping)
            EXPECT_LE(abs(exact::of(r.quantity) - a / p), abs(q - a / p));
        ++set;
    }
    EXPECT_GT(set, 2000);
    EXPECT_GT(unkeepable, 2000);
}

// An amount typed with its VAT included is the line's amount without it (the amount x 100 /
// (100 + rate), rounded once), to the last decimal: the price is taken from that amount, never
// rounded again by taking the VAT out of a price. Generated amounts, quantities and rates
// against the exact recomputation.
TEST(LinePricing, AnAmountTypedWithItsVatIsTheLineAmountWithoutIt)
{
    const auto hand = amountTyped(D("100"), D("3"), 0, true, true, 18);
    ASSERT_EQ(hand.kind, AmountResult::PriceSet);
    EXPECT_EQ(lineAmount(hand.price, D("3")), D("84.7458"));

    QRandomGenerator rng(9191);
    const int rates[] = {0, 1, 8, 10, 18, 20};
    int priced = 0;
    for (int i = 0; i < 6000; ++i) {
        SCOPED_TRACE(i);
        const db::Decimal amount = exact::randomDecimal(rng, 100000000, 2) + D("0.01");
        const db::Decimal quantity =
            exact::randomDecimal(rng, 10000000, 3 + static_cast<int>(rng.bounded(2))) +
            db::Decimal::fromUnits(1);
        const int rate = rates[rng.bounded(6)];
        const mpq_class q = exact::of(quantity);
        const mpq_class net =
            exact::scaled(exact::roundHalfUp(exact::of(amount) * 100 / (100 + rate), 4), 4);
        std::optional<mpq_class> expected;
        for (int places = 4; places <= 18 && !expected; ++places) {
            const mpq_class candidate =
                mpq_class(exact::roundHalfUpBig(net / q, places)) / exact::pow10q(places);
            if (!exact::doubleHolds(candidate, places))
                break;
            if (exact::roundHalfUpBig(q * candidate, 4) == exact::roundHalfUpBig(net, 4))
                expected = candidate;
        }
        const AmountResult r = amountTyped(amount, quantity, 0, true, true, rate);
        if (!expected) {
            EXPECT_EQ(r.kind, AmountResult::Unkeepable);
            continue;
        }
        ASSERT_EQ(r.kind, AmountResult::PriceSet);
        EXPECT_EQ(exact::of(r.price), *expected);
        EXPECT_EQ(exact::of(lineAmount(r.price, quantity)), net);
        ++priced;
    }
    EXPECT_GT(priced, 5900);
}

// An amount typed over a quantity is the line's amount again: 100,00 over 3 pieces is a price
// of 33,33333 (33,3333 would give 99,9999), 876.402,88 over 2.181,5 is no longer 876.402,79.
// Over generated lines (quantities with fractions and formula quantities, amounts ending in half
// a kuruş, amounts of many digits), the price is recomputed by exact rationals: the fewest
// decimals, four at least, whose product with the quantity rounds to the amount at four
// decimals, among the prices the DOUBLE PRECISION column gives back as themselves; an amount for
// which there is none is refused as unkeepable, never kept as a price whose amount moves.
TEST(LinePricing, ATypedAmountIsTheLineAmountAgain)
{
    const auto hand = amountTyped(D("100"), D("3"), 0, false, false, 18);
    ASSERT_EQ(hand.kind, AmountResult::PriceSet);
    EXPECT_EQ(hand.price.toCText(), QStringLiteral("33.33333"));
    EXPECT_EQ(lineAmount(hand.price, D("3")), D("100"));
    const auto reported = amountTyped(D("876402.88"), D("2181.5"), 0, false, false, 18);
    ASSERT_EQ(reported.kind, AmountResult::PriceSet);
    EXPECT_EQ(lineAmount(reported.price, D("2181.5")), D("876402.88"));
    // A quantity that divides the amount keeps the price of four decimals.
    EXPECT_EQ(amountTyped(D("50"), D("4"), 0, false, false, 18).price.toCText(),
              QStringLiteral("12.5"));

    struct Shape
    {
        const char* name;
        qint64 amountLimit; // in units of 10^-amountPlaces
        int amountPlaces;
        qint64 quantityLimit; // in units of 10^-quantityPlaces
        int quantityPlaces;
        bool formula; // the quantity is a formula's exact result (six decimals)
    };
    const Shape shapes[] = {
        {"kuruş over fractions", 100000000, 2, 10000000, 3, false},
        {"half a kuruş", 10000000, 3, 1000000, 4, false},
        {"formula quantities", 10000000, 2, 100000000, 6, true},
        {"large amounts", 99999999999999, 2, 100000000, 1, false},
        {"near the limit", 900000000000000, 0, 1000000, 4, false},
    };
    QRandomGenerator rng(9090);
    for (const Shape& shape : shapes) {
        int unkeepable = 0;
        for (int i = 0; i < 3000; ++i) {
            SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(i));
            db::Decimal amount = exact::randomDecimal(rng, shape.amountLimit, shape.amountPlaces);
            if (shape.amountPlaces == 3) // ends in half a kuruş
                amount = db::Decimal::fromScaled(amount.scaled(2) * 10 + 5, 3);
            if (amount.isZero())
                amount = D("0.01");
            const db::Rate exactQuantity =
                shape.formula ? exact::randomRate(rng, shape.quantityLimit) : db::Rate();
            const db::Decimal quantity =
                shape.formula
                    ? db::Decimal::roundedFrom(exactQuantity)
                    : exact::randomDecimal(rng, shape.quantityLimit, shape.quantityPlaces) +
                          db::Decimal::fromUnits(1);
            if (quantity.isZero())
                continue;
            const mpq_class a = exact::of(amount);
            const mpq_class q = shape.formula ? exact::of(exactQuantity) : exact::of(quantity);
            // The oracle: the fewest decimals (four at least) the column holds whose product
            // gives the amount.
            std::optional<mpq_class> expected;
            for (int places = 4; places <= 18 && !expected; ++places) {
                const mpq_class candidate =
                    mpq_class(exact::roundHalfUpBig(a / q, places)) / exact::pow10q(places);
                if (!exact::doubleHolds(candidate, places))
                    break;
                if (exact::roundHalfUpBig(q * candidate, 4) == exact::roundHalfUpBig(a, 4))
                    expected = candidate;
            }
            AmountResult r;
            try {
                r = amountTyped(amount, quantity, 0, false, false, 18, exactQuantity);
            } catch (const std::overflow_error&) {
                // Only a quotient beyond a line's figures is too large.
                ASSERT_GE(abs(a / q), mpq_class(900000000000000));
                continue;
            }
            if (!expected) {
                EXPECT_EQ(r.kind, AmountResult::Unkeepable);
                ++unkeepable;
                continue;
            }
            ASSERT_EQ(r.kind, AmountResult::PriceSet);
            EXPECT_EQ(exact::of(r.price), *expected);
            EXPECT_EQ(exact::roundedDecimal(q * exact::of(r.price), 4), amount);
            EXPECT_EQ(exact::ofDouble(r.price.toDouble()), exact::of(r.price));
        }
        // The column holds what is typed in all but amounts of many digits.
        if (std::string(shape.name) != "near the limit" &&
            std::string(shape.name) != "large amounts") {
            EXPECT_EQ(unkeepable, 0) << shape.name;
        }
    }
}
