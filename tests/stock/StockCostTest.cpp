// Stock cost by FIFO and by average: the valuation of receipt lists against hand-computed
// figures, and the same through the database with several warehouses, a transfer, a
// consignment out and its return at price 0, later movements and the group/brand filter.
#include "stock/StockCost.h"

#include "StockBuilders.h"
#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

// A receipt from the texts of its quantity, price and discount (a percentage with up to six
// decimals).
stock::CostReceipt rc(const char* quantity, const char* price, const char* discount = "0")
{
    return {dec(quantity), dec(price), *db::Rate::fromCText(QString::fromLatin1(discount))};
}

// A discount percentage with five decimals, as a general discount typed as an amount gives a
// line, or none.
db::Rate randomDiscount(QRandomGenerator& rng)
{
    return rng.bounded(3) == 0 ? db::Rate::fromScaled(rng.bounded(10000000), 5) : db::Rate();
}

struct CostCase
{
    const char* name;
    QVector<stock::CostReceipt> receipts;
    const char* issued;
    core::CostMethod method;
    const char* received;   // TOPGIRMAL
    const char* issuedCost; // TOPCIKMAL
    const char* remainingQty;
    const char* remainingValue;
};

void PrintTo(const CostCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComputeCostTest : public ::testing::TestWithParam<CostCase>
{
};

TEST_P(ComputeCostTest, MatchesTheHandComputedFigures)
{
    const CostCase& c = GetParam();
    const stock::StockCostRow row = stock::computeCost(c.receipts, dec(c.issued), c.method);
    EXPECT_EQ(row.TOPGIRMAL, dec(c.received));
    EXPECT_EQ(row.TOPCIKMIK, dec(c.issued));
    EXPECT_EQ(row.TOPCIKMAL, dec(c.issuedCost));
    EXPECT_EQ(row.TOPKALMIK, dec(c.remainingQty));
    EXPECT_EQ(row.TOPKALMAL, dec(c.remainingValue));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComputeCostTest,
    ::testing::Values(
        CostCase{"FifoConsumesAWholeLineThenPartOfTheNext",
                 {rc("10", "2.00"), rc("10", "3.00")},
                 "15",
                 core::CostMethod::Fifo,
                 "50.00",
                 "35.00",
                 "5",
                 "15.00"},
        CostCase{"AverageValuesTheIssueAtTheMeanPrice",
                 {rc("10", "2.00"), rc("10", "3.00")},
                 "15",
                 core::CostMethod::Average,
                 "50.00",
                 "37.50",
                 "5",
                 "12.50"},
        CostCase{"DiscountLowersTheLineValue",
                 {rc("3", "1.00", "10")},
                 "0",
                 core::CostMethod::Fifo,
                 "2.70",
                 "0",
                 "3",
                 "2.70"},
        CostCase{"FifoPartOfADiscountedLine",
                 {rc("4", "10.00", "10"), rc("6", "5.00")},
                 "6",
                 core::CostMethod::Fifo,
                 "66.00",
                 "46.00",
                 "4",
                 "20.00"},
        CostCase{"FifoIssuesBeyondReceiptsConsumeEverything",
                 {rc("10", "2.00"), rc("5", "4.00")},
                 "20",
                 core::CostMethod::Fifo,
                 "40.00",
                 "40.00",
                 "-5",
                 "0"},
        CostCase{"NoReceiptsWithIssuesFifo", {}, "5", core::CostMethod::Fifo, "0", "0", "-5", "0"},
        CostCase{
            "NoReceiptsWithIssuesAverage", {}, "5", core::CostMethod::Average, "0", "0", "-5", "0"},
        CostCase{"NothingIssued",
                 {rc("7", "1.50")},
                 "0",
                 core::CostMethod::Average,
                 "10.50",
                 "0",
                 "7",
                 "10.50"},
        CostCase{"FifoLineValuesRoundedToHundredths",
                 {rc("3", "0.333"), rc("3", "0.333")},
                 "4",
                 core::CostMethod::Fifo,
                 "2.00",
                 "1.33",
                 "2",
                 "0.67"},
        // Receipts of 0.1 and 0.2 against an issue of 0.3: nothing remains, neither quantity
        // nor value, by either method.
        CostCase{"TenthsThatCancelLeaveNothingFifo",
                 {rc("0.1", "7.00"), rc("0.2", "7.00")},
                 "0.3",
                 core::CostMethod::Fifo,
                 "2.10",
                 "2.10",
                 "0",
                 "0"},
        CostCase{"TenthsThatCancelLeaveNothingAverage",
                 {rc("0.1", "7.00"), rc("0.2", "7.00")},
                 "0.3",
                 core::CostMethod::Average,
                 "2.10",
                 "2.10",
                 "0",
                 "0"},
        // An exact half of a kuruş goes up: 1 x 0.125 is 0.13, 0.5 x 2751.41 x 0.92 of a
        // partly consumed line is 1265.6486 -> 1265.65.
        CostCase{"LineValueHalfGoesUp",
                 {rc("1", "0.125"), rc("1", "2751.41", "8")},
                 "1.5",
                 core::CostMethod::Fifo,
                 "2531.43",
                 "1265.78",
                 "0.5",
                 "1265.65"},
        // A general discount of 1.000,00 on 100 x 300,00 gives the line 3,33333 %: 30000 x
        // 0,9666667 = 29000,001, so 29000,00 (cut to 3,3333 % it would be 29000,01).
        CostCase{"FiveDecimalDiscountKeepsItsDigits",
                 {rc("100", "300.00", "3.33333")},
                 "10",
                 core::CostMethod::Average,
                 "29000.00",
                 "2900",
                 "90",
                 "26100"},
        // The average is not rounded to hundredths: 1 x 2531.43 / 2 = 1265.715.
        CostCase{"AverageKeepsFourDecimals",
                 {rc("1", "0.125"), rc("1", "2751.41", "8")},
                 "1",
                 core::CostMethod::Average,
                 "2531.43",
                 "1265.715",
                 "1",
                 "1265.715"}),
    [](const ::testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

// The report's calculation in exact rationals, as written for it: line values rounded to
// hundredths, FIFO's partial line the same way, the average issue rounded only to the four
// decimals the row holds.
struct ExactCost
{
    mpq_class q, exactQ, v, c;
};

mpq_class exactLineValue(const stock::CostReceipt& r, const mpq_class& quantity)
{
    // The whole of a formula quantity's line is worth the amount its document gave it.
    const mpq_class price = r.exactPrice
                                ? exact::scaled(r.exactPrice->digits(), r.exactPrice->places())
                                : exact::of(r.BFIYAT);
    mpq_class value = r.formulaAmount && quantity == exact::of(r.MIKTAR)
                          ? exact::of(*r.formulaAmount)
                          : price * quantity;
    if (r.ISKONTO > 0)
        value *= 1 - exact::of(r.ISKONTO) / 100;
    return exact::scaled(exact::roundHalfUp(value, 2), 2);
}

// A receipt's quantity as exactly as the test knows it: a formula line's exact area, which
// the test puts in formulaQuantity from its own fraction.
mpq_class exactQuantity(const stock::CostReceipt& r)
{
    return r.formulaQuantity ? exact::of(*r.formulaQuantity) : exact::of(r.MIKTAR);
}

// `exactOut` is the issued quantity with its formula lines' exact areas (the average's).
ExactCost exactCost(const QVector<stock::CostReceipt>& receipts, const mpq_class& out,
                    core::CostMethod method, const std::optional<mpq_class>& exactOut = {})
{
    ExactCost e;
    for (const stock::CostReceipt& r : receipts) {
        e.q += exact::of(r.MIKTAR);
        e.exactQ += exactQuantity(r);
        e.v += exactLineValue(r, exact::of(r.MIKTAR));
    }
    if (method == core::CostMethod::Average) {
        if (e.exactQ != 0)
            e.c = exact::of(exact::roundedDecimal(exactOut.value_or(out) * e.v / e.exactQ, 4));
        return e;
    }
    mpq_class consumed = 0;
    for (const stock::CostReceipt& r : receipts) {
        if (!(out > consumed))
            break;
        const mpq_class m = exact::of(r.MIKTAR);
        e.c += consumed + m <= out ? exactLineValue(r, m) : exactLineValue(r, out - consumed);
        consumed += m;
    }
    return e;
}

TEST(ComputeCost, AgreesWithExactArithmeticOverGeneratedReceipts)
{
    QRandomGenerator rng(4431);
    for (int i = 0; i < 10000; ++i) {
        QVector<stock::CostReceipt> receipts;
        const int count = static_cast<int>(rng.bounded(7));
        db::Decimal total;
        for (int k = 0; k < count; ++k) {
            const stock::CostReceipt r{exact::randomDecimal(rng, 10000000, 4),
                                       exact::randomDecimal(rng, 100000000, 4),
                                       randomDiscount(rng)};
            receipts.append(r);
            total += r.MIKTAR;
        }
        const db::Decimal issued = exact::randomDecimal(rng, total.units() + 20000, 4);
        const core::CostMethod method = i % 2 ? core::CostMethod::Average : core::CostMethod::Fifo;
        const stock::StockCostRow row = stock::computeCost(receipts, issued, method);
        const ExactCost e = exactCost(receipts, exact::of(issued), method);
        ASSERT_EQ(row.TOPGIRMIK, exact::roundedDecimal(e.q, 4)) << "case " << i;
        ASSERT_EQ(row.TOPGIRMAL, exact::roundedDecimal(e.v, 4)) << "case " << i;
        ASSERT_EQ(row.TOPCIKMAL, exact::roundedDecimal(e.c, 4)) << "case " << i;
        ASSERT_EQ(row.TOPKALMIK, exact::roundedDecimal(e.q - exact::of(issued), 4)) << "case " << i;
        ASSERT_EQ(row.TOPKALMAL, exact::roundedDecimal(e.v - e.c, 4)) << "case " << i;
    }
}

// A price derived from a typed amount, as its DOUBLE PRECISION column keeps it: the amount over
// the quantity at five to nine decimals; nullopt when the column would not give it back.
struct TypedPrice
{
    qint64 digits;
    int places;
    mpq_class exact() const { return exact::scaled(digits, places); }
};

std::optional<TypedPrice> randomTypedPrice(QRandomGenerator& rng, const db::Decimal& quantity)
{
    const mpq_class amount = exact::scaled(1 + rng.bounded(99999999), 2);
    const int places = 5 + static_cast<int>(rng.bounded(5));
    const qint64 digits = exact::roundHalfUp(amount / exact::of(quantity), places);
    if (digits <= 0 || !exact::doubleHolds(exact::scaled(digits, places), places))
        return std::nullopt;
    return TypedPrice{digits, places};
}

// A part FIFO takes of a receipt whose stored price has more than four decimals is that quantity
// x the price with every decimal, less the discount, rounded once: 1.000.000,00 typed over 3.000
// pieces stores 333,3333333, and 1.000 of them cost 333.333,33, not the 333.333,30 of the price
// at four decimals. Then generated receipts (stored as the documents store them) and issues,
// FIFO through the report's row and through the sales profit's history, against the exact
// recomputation from the stored decimals: the whole line is the amount its document gave it, a
// part its quantity x the stored price.
TEST(ComputeCost, APartOfAReceiptPricedByATypedAmountKeepsEveryDecimalOfItsPrice)
{
    const stock::CostReceipt thirds =
        stock::storedReceipt(dec("3000"), db::ExactDouble::fromScaled(3333333333, 7), {}, {});
    EXPECT_EQ(stock::computeCost({thirds}, dec("1000"), core::CostMethod::Fifo).TOPCIKMAL,
              dec("333333.33"));
    stock::ReceiptHistory one;
    one.append(QDate(2026, 1, 1), thirds);
    EXPECT_EQ(one.fifoCost(1, dec("0"), dec("1000")), dec("333333.3333"));

    QRandomGenerator rng(6113);
    int parts = 0;
    for (int i = 0; i < 10000; ++i) {
        QVector<stock::CostReceipt> receipts;
        QVector<mpq_class> prices, wholes;
        stock::ReceiptHistory history;
        db::Decimal total;
        const int count = 1 + static_cast<int>(rng.bounded(5));
        for (int k = 0; k < count; ++k) {
            const db::Decimal quantity =
                exact::randomDecimal(rng, 100000000, 4) + db::Decimal::fromUnits(1);
            const std::optional<TypedPrice> price = randomTypedPrice(rng, quantity);
            if (!price)
                continue;
            const db::Rate discount = randomDiscount(rng);
            const stock::CostReceipt r = stock::storedReceipt(
                quantity, db::ExactDouble::fromScaled(price->digits, price->places), discount, {});
            const mpq_class kept = 1 - exact::of(discount) / 100;
            receipts.append(r);
            history.append(QDate(2026, 1, 1).addDays(k), r);
            prices.append(price->exact() * kept);
            // A price of four decimals or fewer is no typed amount's: its line is quantity x price.
            const mpq_class whole = price->exact() * exact::of(quantity);
            const bool longer =
                exact::of(exact::roundedDecimal(price->exact(), 4)) != price->exact();
            wholes.append((longer ? exact::of(exact::roundedDecimal(whole, 4)) : whole) * kept);
            total += quantity;
        }
        const db::Decimal before = exact::randomDecimal(rng, total.units() + 1, 4);
        const db::Decimal issued = exact::randomDecimal(rng, total.units() + 20000, 4);
        // The report: each whole line and the last part rounded to hundredths on its own.
        mpq_class report = 0, consumed = 0;
        for (int k = 0; k < receipts.size() && exact::of(issued) > consumed; ++k) {
            const mpq_class m = exact::of(receipts[k].MIKTAR);
            const mpq_class value = consumed + m <= exact::of(issued)
                                        ? wholes[k]
                                        : prices[k] * (exact::of(issued) - consumed);
            report += exact::scaled(exact::roundHalfUp(value, 2), 2);
            consumed += m;
        }
        ASSERT_EQ(stock::computeCost(receipts, issued, core::CostMethod::Fifo).TOPCIKMAL,
                  exact::roundedDecimal(report, 4))
            << "case " << i;
        // The history: the parts after what was issued before, summed and rounded once.
        mpq_class fifo = 0, used = 0, need = exact::of(issued);
        for (int k = 0; k < receipts.size() && need > 0; ++k) {
            const mpq_class m = exact::of(receipts[k].MIKTAR);
            const mpq_class gone = exact::of(before) - used;
            const mpq_class left = gone > 0 ? mpq_class(m - gone) : m;
            used += m;
            if (left <= 0)
                continue;
            const mpq_class taken = left < need ? left : need;
            fifo += taken == m ? wholes[k] : prices[k] * taken;
            if (taken != m)
                ++parts;
            need -= taken;
        }
        ASSERT_EQ(history.fifoCost(history.size(), before, issued), exact::roundedDecimal(fifo, 4))
            << "case " << i;
    }
    EXPECT_GT(parts, 5000);
}

// A formula line's area as the test computes it, for a receipt's formulaQuantity.
db::Rate areaRate(const formula_lines::Formula& f)
{
    return db::Rate::fromScaled(exact::roundHalfUp(f.area, db::Rate::Places), db::Rate::Places);
}

// Receipts and issues with formula quantities: the average shares the values (computed from
// the exact areas) out by the exact areas, and the unit prices divide by them too.
TEST(ComputeCost, AnAverageOfFormulaQuantitiesAgreesWithExactArithmetic)
{
    QRandomGenerator rng(7307);
    for (int i = 0; i < 10000; ++i) {
        QVector<stock::CostReceipt> receipts;
        const int count = 1 + static_cast<int>(rng.bounded(5));
        for (int k = 0; k < count; ++k) {
            stock::CostReceipt r{exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1),
                                 exact::randomDecimal(rng, 100000000, 4), randomDiscount(rng)};
            if (rng.bounded(2) == 0) {
                const formula_lines::Formula f = formula_lines::randomFormula(rng);
                r.MIKTAR = f.stored;
                r.formulaAmount = f.amount(r.BFIYAT);
                r.formulaQuantity = areaRate(f);
            }
            receipts.append(r);
        }
        // An issue of one formula line, or a typed quantity.
        db::Decimal issued = exact::randomDecimal(rng, 100000, 4);
        mpq_class exactIssued = exact::of(issued);
        if (rng.bounded(2) == 0) {
            const formula_lines::Formula f = formula_lines::randomFormula(rng);
            issued = f.stored;
            exactIssued = f.area;
        }
        const stock::StockCostRow row = stock::computeCost(
            receipts, issued, db::Rate::fromScaled(exact::roundHalfUp(exactIssued, 6), 6),
            core::CostMethod::Average);
        const ExactCost e =
            exactCost(receipts, exact::of(issued), core::CostMethod::Average, exactIssued);
        ASSERT_EQ(row.TOPCIKMAL, exact::roundedDecimal(e.c, 4)) << "case " << i;
        ASSERT_EQ(row.TOPKALMAL, exact::roundedDecimal(e.v - e.c, 4)) << "case " << i;
        ASSERT_EQ(row.averageReceiptPrice(), exact::roundedDecimal(e.v / e.exactQ, 4))
            << "case " << i;
        const mpq_class remaining = e.exactQ - exactIssued;
        if (row.TOPKALMIK.isZero() || remaining == 0)
            continue;
        ASSERT_EQ(row.unitCost(), exact::roundedDecimal((e.v - e.c) / remaining, 4))
            << "case " << i;
    }
}

// The sales profit's pricing of one issued line: each FIFO part as quantity x unit cost and
// the average over the unrounded receipt values, summed unrounded and rounded once.
struct HistoryCase
{
    const char* name;
    QVector<stock::CostReceipt> receipts;
    const char* issuedBefore;
    const char* quantity;
    const char* fifo;
    const char* average;
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReceiptHistoryCostTest : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(ReceiptHistoryCostTest, PricesPartsUnroundedAndRoundsOnce)
{
    const HistoryCase& c = GetParam();
    stock::ReceiptHistory h;
    for (const stock::CostReceipt& r : c.receipts)
        h.append(QDate(2026, 1, 1), r);
    EXPECT_EQ(h.fifoCost(h.size(), dec(c.issuedBefore), dec(c.quantity)), dec(c.fifo));
    EXPECT_EQ(h.averageCost(h.size(), dec(c.quantity)), dec(c.average));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptHistoryCostTest,
    ::testing::Values(
        // Each part rounded to hundredths on its own would give 0.39 and an average of 0.13.
        HistoryCase{"ThreeHalvesOfAKurus",
                    {rc("1", "0.125"), rc("1", "0.125"), rc("1", "0.125")},
                    "0",
                    "3",
                    "0.375",
                    "0.375"},
        // 0.5 x 2751.41 x 0.92 = 1265.6486, kept to four decimals.
        HistoryCase{"PartOfADiscountedReceipt",
                    {rc("1", "2751.41", "8")},
                    "0.5",
                    "0.5",
                    "1265.6486",
                    "1265.6486"},
        // Tenths that the binary sums would not cancel: 0.1 and 0.2 issued before use both up.
        HistoryCase{"TenthsUsedUpByEarlierIssues",
                    {rc("0.1", "3.00"), rc("0.2", "3.00"), rc("1", "5.00")},
                    "0.3",
                    "0.5",
                    "2.50",
                    "2.2692"},
        HistoryCase{"PartOfTheFirstThenTheNext",
                    {rc("10", "5"), rc("10", "6")},
                    "8",
                    "5",
                    "28.00",
                    "27.50"}),
    [](const auto& info) { return std::string(info.param.name); });

mpq_class exactUnitCost(const stock::CostReceipt& r)
{
    mpq_class price = exact::of(r.BFIYAT);
    if (r.ISKONTO > 0)
        price *= 1 - exact::of(r.ISKONTO) / 100;
    return price;
}

TEST(ReceiptHistoryCost, AgreesWithExactArithmeticOverGeneratedHistories)
{
    QRandomGenerator rng(4432);
    for (int i = 0; i < 10000; ++i) {
        stock::ReceiptHistory h;
        QVector<stock::CostReceipt> receipts;
        const int count = static_cast<int>(rng.bounded(6)) + 1;
        db::Decimal total;
        for (int k = 0; k < count; ++k) {
            const stock::CostReceipt r{exact::randomDecimal(rng, 1000000, 4),
                                       exact::randomDecimal(rng, 100000000, 4),
                                       randomDiscount(rng)};
            h.append(QDate(2026, 1, 1).addDays(k), r);
            receipts.append(r);
            total += r.MIKTAR;
        }
        const db::Decimal before = exact::randomDecimal(rng, total.units(), 4);
        const db::Decimal quantity = exact::randomDecimal(rng, total.units() + 10000, 4);
        // The walk as written for the report: used-up receipts skipped, the first one left
        // offers its rest, the later ones all of theirs.
        mpq_class used = 0, need = exact::of(quantity), fifo = 0, q = 0, v = 0;
        bool skipping = true;
        for (const stock::CostReceipt& r : receipts) {
            const mpq_class m = exact::of(r.MIKTAR);
            q += m;
            v += m * exactUnitCost(r);
            if (need <= 0)
                continue;
            if (skipping && used + m <= exact::of(before)) {
                used += m;
                continue;
            }
            const mpq_class offered = skipping ? m - (exact::of(before) - used) : m;
            skipping = false;
            const mpq_class taken = offered >= need ? need : offered;
            fifo += taken * exactUnitCost(r);
            need -= taken;
        }
        ASSERT_EQ(h.fifoCost(count, before, quantity), exact::roundedDecimal(fifo, 4))
            << "history " << i;
        ASSERT_EQ(h.averageCost(count, quantity),
                  q == 0 ? db::Decimal() : exact::roundedDecimal(v / q * exact::of(quantity), 4))
            << "history " << i;
    }
}

// A cost or an average too large for the exact type is refused in Turkish, never with the
// decimal type's English text: an issue far beyond a tiny receipt at a large price, receipts
// whose value or quantity sums leave the range, and the same through the sales profit's
// history. Each throws core::RefusalError (amountOutOfRangeText under "DİKKAT").
struct OverflowCase
{
    const char* name;
    QVector<stock::CostReceipt> receipts;
    const char* issued;
    core::CostMethod method;
};

void PrintTo(const OverflowCase& c, std::ostream* os)
{
    *os << c.name;
}

class CostOverflowTest : public ::testing::TestWithParam<OverflowCase>
{
};

// The refusal a calculation threw, or nullopt.
std::optional<core::Refusal> refusalOfCost(const std::function<void()>& work)
{
    try {
        work();
    } catch (const core::RefusalError& e) {
        return e.refusal();
    }
    return std::nullopt;
}

TEST_P(CostOverflowTest, IsRefusedInTurkish)
{
    const OverflowCase& c = GetParam();
    const std::optional<core::Refusal> refused =
        refusalOfCost([&] { stock::computeCost(c.receipts, dec(c.issued), c.method); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, core::amountOutOfRangeText());
    EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CostOverflowTest,
    ::testing::Values(
        // 100 issued at the average of 0,0001 received at 900.000.000.000.000: 9 x 10^16.
        OverflowCase{"AnAverageFarBeyondATinyReceipt",
                     {rc("0.0001", "900000000000000")},
                     "100",
                     core::CostMethod::Average},
        OverflowCase{"ReceiptValuesBeyondTheRangeByAverage",
                     {rc("1", "900000000000000"), rc("1", "900000000000000")},
                     "1",
                     core::CostMethod::Average},
        OverflowCase{"ReceiptValuesBeyondTheRangeByFifo",
                     {rc("1", "900000000000000"), rc("1", "900000000000000")},
                     "1",
                     core::CostMethod::Fifo},
        OverflowCase{"ReceivedQuantitiesBeyondTheRange",
                     {rc("900000000000000", "0"), rc("900000000000000", "0")},
                     "1",
                     core::CostMethod::Average}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) {
        return std::string(info.param.name);
    });

TEST(ReceiptHistoryCost, AnAverageTooLargeIsRefusedInTurkish)
{
    stock::ReceiptHistory h;
    h.append(QDate(2026, 1, 1), rc("0.0001", "900000000000000"));
    const std::optional<core::Refusal> refused =
        refusalOfCost([&] { h.averageCost(h.size(), dec("100")); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, core::amountOutOfRangeText());
}

TEST(StockCostRuleTest, TransfersAndConsignmentNeverCount)
{
    using namespace stockcost;
    EXPECT_TRUE(countsAsReceipt(stockkind::in(), stockkind::alisFaturasi()));
    EXPECT_TRUE(countsAsReceipt(stockkind::in(), stockkind::uretimSonuc()));
    EXPECT_FALSE(countsAsReceipt(stockkind::transfer(), stockkind::depoSevk()));
    EXPECT_FALSE(countsAsReceipt(stockkind::in(), stockkind::konsinyeGiris()));
    EXPECT_TRUE(countsAsIssue(stockkind::out(), stockkind::satisFaturasi()));
    EXPECT_FALSE(countsAsIssue(stockkind::out(), stockkind::konsinyeCikis()));
    EXPECT_FALSE(countsAsIssue(stockkind::transfer(), stockkind::depoSevk()));
    EXPECT_FALSE(countsAsIssue(stockkind::in(), stockkind::alisFaturasi()));
}

const QDate kDay1(2026, 3, 1);

// One stock moved through two warehouses:
//   day 1  entry into A        10 at 2.00
//   day 2  purchase into B     10 at 3.00
//   day 3  transfer A -> B      5            (ignored)
//   day 3  sale out of B       12
//   day 4  consignment out of A 3, and its return into A 3 at 0.00 (both ignored)
//   day 5  purchase into A     10 at 4.00
class StockCostDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        a = build::depot(tr, QStringLiteral("MERKEZ"));
        b = build::depot(tr, QStringLiteral("ŞUBE"));
        const int tools = build::group(tr, QStringLiteral("ALET"));
        const int paint = build::group(tr, QStringLiteral("BOYA"));
        const int acme = build::brand(tr, QStringLiteral("ACME"));
        x = build::stock(
            tr, QStringLiteral("ÇEKİÇ"),
            {{QStringLiteral("GRUPREFNO"), tools}, {QStringLiteral("MARKAREFNO"), acme}});
        y = build::stock(tr, QStringLiteral("BOYA"), {{QStringLiteral("GRUPREFNO"), paint}});
        z = build::stock(tr, QStringLiteral("ANAHTAR"), {{QStringLiteral("MARKAREFNO"), acme}});
        post(1, stockkind::depoGiris(), kDay1, {move(stockkind::in(), a, 0, x, 10, 2.00)});
        post(2, stockkind::alisFaturasi(), kDay1.addDays(1),
             {move(stockkind::in(), b, 0, x, 10, 3.00), move(stockkind::in(), b, 0, y, 4, 2.50)});
        post(3, stockkind::depoSevk(), kDay1.addDays(2),
             {move(stockkind::transfer(), b, a, x, 5, 0)});
        post(4, stockkind::satisFaturasi(), kDay1.addDays(2),
             {move(stockkind::out(), 0, b, x, 12, 9.99)});
        post(5, stockkind::konsinyeCikis(), kDay1.addDays(3),
             {move(stockkind::out(), 0, a, x, 3, 0)});
        post(6, stockkind::konsinyeGiris(), kDay1.addDays(3),
             {move(stockkind::in(), a, 0, x, 3, 0)});
        post(7, stockkind::alisFaturasi(), kDay1.addDays(4),
             {move(stockkind::in(), a, 0, x, 10, 4.00)});
        tr.commit();
    }

    static stock::StockMovementLine move(const QString& tipi, int kabul, int veren, int stock,
                                         double qty, double price)
    {
        stock::StockMovementLine l = build::line(tipi, kabul, veren, stock, qty);
        l.BFIYAT = db::Decimal::fromDouble(price);
        return l;
    }

    void post(int key, const QString& kind, const QDate& date,
              const QVector<stock::StockMovementLine>& lines)
    {
        stock::StockDocument d;
        d.EVRAKREFNO = key;
        d.EVRAKTIPI = kind;
        d.EVRAKNO = key;
        d.EVRAKTARIHI = date;
        stock::StockMovementWriter(db.tr()).insertLines(d, lines,
                                                        stock::StockMovementWriter::Options{});
    }

    // Every generated stock's cost row, FIFO and average, against the exact recomputation of
    // its receipts and what was issued.
    void expectExactCosts(const QVector<int>& stocks,
                          const QHash<int, QVector<stock::CostReceipt>>& receipts,
                          const QHash<int, db::Decimal>& issued,
                          const QHash<int, mpq_class>& exactIssued = {})
    {
        for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
            for (const stock::StockCostRow& row : stock::stockCosts(db.tr(), 0, kDay1, method)) {
                if (!stocks.contains(row.STOKREFNO))
                    continue;
                const mpq_class out = exact::of(issued.value(row.STOKREFNO));
                const ExactCost e =
                    exactCost(receipts.value(row.STOKREFNO), out, method,
                              exactIssued.contains(row.STOKREFNO)
                                  ? std::optional<mpq_class>(exactIssued.value(row.STOKREFNO))
                                  : std::optional<mpq_class>(out));
                const std::string name = row.STOK.toStdString();
                ASSERT_EQ(row.TOPGIRMIK, exact::roundedDecimal(e.q, 4)) << name;
                ASSERT_EQ(row.TOPGIRMAL, exact::roundedDecimal(e.v, 4)) << name;
                ASSERT_EQ(row.TOPCIKMAL, exact::roundedDecimal(e.c, 4)) << name;
                ASSERT_EQ(row.TOPKALMAL, exact::roundedDecimal(e.v - e.c, 4)) << name;
            }
        }
    }

    TempDatabase db;
    int a = 0, b = 0, x = 0, y = 0, z = 0;
};

struct DbCase
{
    const char* name;
    int day; // 1-based day of the valuation
    core::CostMethod method;
    int qtyIn, valueIn, qtyOut, costOut;
};

void PrintTo(const DbCase& c, std::ostream* os)
{
    *os << c.name;
}

class StockCostDbCaseTest : public StockCostDbTest, public ::testing::WithParamInterface<DbCase>
{
};

TEST_P(StockCostDbCaseTest, ValuesTheStockAtTheDate)
{
    const DbCase& c = GetParam();
    const stock::StockCostRow row =
        stock::stockCost(db.tr(), x, kDay1.addDays(c.day - 1), c.method);
    EXPECT_EQ(row.STOK, QStringLiteral("ÇEKİÇ"));
    EXPECT_EQ(row.TOPGIRMIK, c.qtyIn);
    EXPECT_EQ(row.TOPGIRMAL, c.valueIn);
    EXPECT_EQ(row.TOPCIKMIK, c.qtyOut);
    EXPECT_EQ(row.TOPCIKMAL, c.costOut);
    EXPECT_EQ(row.TOPKALMIK, c.qtyIn - c.qtyOut);
    EXPECT_EQ(row.TOPKALMAL, c.valueIn - c.costOut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockCostDbCaseTest,
    ::testing::Values(
        // Receipts of both warehouses count together.
        DbCase{"Day2FifoBothWarehouses", 2, core::CostMethod::Fifo, 20, 50, 0, 0},
        // The transfer changes nothing; the sale of 12 takes 10 at 2.00 and 2 at 3.00.
        DbCase{"Day3FifoAfterTransferAndSale", 3, core::CostMethod::Fifo, 20, 50, 12, 26},
        DbCase{"Day3AverageAfterTransferAndSale", 3, core::CostMethod::Average, 20, 50, 12, 30},
        // The consignment out and its return at 0.00 leave the cost alone.
        DbCase{"Day4FifoConsignmentReturnIgnored", 4, core::CostMethod::Fifo, 20, 50, 12, 26},
        DbCase{"Day4AverageConsignmentReturnIgnored", 4, core::CostMethod::Average, 20, 50, 12, 30},
        // The purchase of day 5 counts from its own day on.
        DbCase{"Day5FifoLaterPurchase", 5, core::CostMethod::Fifo, 30, 90, 12, 26},
        DbCase{"Day5AverageLaterPurchase", 5, core::CostMethod::Average, 30, 90, 12, 36}),
    [](const ::testing::TestParamInfo<DbCase>& info) { return std::string(info.param.name); });

TEST_F(StockCostDbTest, EveryStockInNameOrderWithGroupBrandFilterAndTotals)
{
    const QList<stock::StockCostRow> rows =
        stock::stockCosts(db.tr(), 0, kDay1.addDays(4), core::CostMethod::Average);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].STOK, QStringLiteral("ANAHTAR")); // no movement, no group
    EXPECT_EQ(rows[0].TOPGIRMIK, 0);
    EXPECT_EQ(rows[0].GRUP, QString());
    EXPECT_EQ(rows[1].STOK, QStringLiteral("BOYA"));
    EXPECT_EQ(rows[1].TOPGIRMAL, 10);
    EXPECT_EQ(rows[2].STOK, QStringLiteral("ÇEKİÇ"));

    // Names holding an apostrophe are compared, never pasted into a filter text.
    stock::StockCostFilter byBrand{QString(), QStringLiteral("ACME")};
    stock::StockCostFilter byGroup{QStringLiteral("ALET"), QString()};
    stock::StockCostFilter both{QStringLiteral("ALET"), QStringLiteral("ACME")};
    stock::StockCostFilter quoted{QStringLiteral("A' OR '1'='1"), QString()};
    auto passing = [&](const stock::StockCostFilter& f) {
        QStringList names;
        for (const stock::StockCostRow& r : rows)
            if (f.matches(r))
                names << r.STOK;
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(passing(byBrand), QStringLiteral("ANAHTAR,ÇEKİÇ"));
    EXPECT_EQ(passing(byGroup), QStringLiteral("ÇEKİÇ"));
    EXPECT_EQ(passing(both), QStringLiteral("ÇEKİÇ"));
    EXPECT_EQ(passing(quoted), QString());
    EXPECT_FALSE(stock::StockCostFilter{}.active());

    const stock::StockCostTotals all = stock::costTotals(rows, stock::StockCostFilter{});
    EXPECT_EQ(all.received, 100);
    EXPECT_EQ(all.issued, 36);
    EXPECT_EQ(all.remaining(), 64);
    EXPECT_EQ(stock::costTotals(rows, byGroup).received, 90);
}

TEST_F(StockCostDbTest, AverageUnitCostIsNoneWithoutRemainingQuantity)
{
    EXPECT_FALSE(stock::averageUnitCost(db.tr(), z, kDay1.addDays(9)).has_value());
    EXPECT_EQ(*stock::averageUnitCost(db.tr(), x, kDay1.addDays(4)), 3);
    EXPECT_EQ(*stock::averageUnitCost(db.tr(), y, kDay1.addDays(4)), dec("2.50"));
}

} // namespace

namespace {

// The last purchase price: the latest receipt priced above 0, by date; transfers and the
// consignment return at price 0 never count.
TEST_F(StockCostDbTest, LastReceiptPriceIsTheLatestPricedReceipt)
{
    struct Case
    {
        int day;
        const char* x;
        const char* y;
    } cases[] = {{1, "2.00", "0"}, {2, "3.00", "2.50"}, {4, "3.00", "2.50"}, {5, "4.00", "2.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const QHash<int, db::Decimal> prices =
            stock::lastReceiptPrices(db.tr(), kDay1.addDays(c.day - 1));
        EXPECT_EQ(prices.value(x), dec(c.x));
        EXPECT_EQ(prices.value(y), dec(c.y));
        EXPECT_FALSE(prices.contains(z));
    }
}

// A discount percentage is a DOUBLE PRECISION column: read back with its five decimals, the
// purchase of 100 x 300,00 with 1.000,00 off (3,33333 %) is worth 29.000,00 and costs exactly
// 290 a unit, its last purchase price too.
TEST_F(StockCostDbTest, AFiveDecimalDiscountIsReadWhole)
{
    const int w = build::stock(db.tr(), QStringLiteral("VİDA"));
    stock::StockMovementLine line = move(stockkind::in(), a, 0, w, 100, 300);
    line.ISKONTO = 3.33333;
    post(8, stockkind::alisFaturasi(), kDay1, {line});
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
        const stock::StockCostRow row = stock::stockCost(db.tr(), w, kDay1, method);
        EXPECT_EQ(row.TOPGIRMAL, dec("29000.00"));
        EXPECT_EQ(row.unitCost(), std::optional<db::Decimal>(db::Decimal(290)));
    }
    EXPECT_EQ(stock::lastReceiptPrices(db.tr(), kDay1).value(w), db::Decimal(290));
}

// Receipts with five-decimal discounts stored in their DOUBLE PRECISION column and issues,
// valued through the database, against the exact recomputation from the typed decimals.
TEST_F(StockCostDbTest, StoredFiveDecimalDiscountsAgreeWithExactArithmetic)
{
    QRandomGenerator rng(4433);
    QHash<int, QVector<stock::CostReceipt>> receipts;
    QHash<int, db::Decimal> issued;
    QHash<int, db::Decimal> lastPrice;
    QVector<int> stocks;
    for (int k = 0; k < 8; ++k)
        stocks.append(build::stock(db.tr(), QStringLiteral("S%1").arg(k)));
    int key = 100;
    for (int i = 0; i < 120; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        const db::Decimal quantity =
            exact::randomDecimal(rng, 1000000, 4) + db::Decimal::fromUnits(1);
        if (rng.bounded(4) == 0) {
            post(++key, stockkind::satisFaturasi(), kDay1,
                 {move(stockkind::out(), 0, a, stock, quantity.toDouble(), 1)});
            issued[stock] += quantity;
            continue;
        }
        const stock::CostReceipt r{quantity,
                                   exact::randomDecimal(rng, 100000000, 4) + db::Decimal(1),
                                   db::Rate::fromScaled(1 + rng.bounded(9999999), 5)};
        stock::StockMovementLine line =
            move(stockkind::in(), a, 0, stock, quantity.toDouble(), r.BFIYAT.toDouble());
        line.ISKONTO = r.ISKONTO.toDouble();
        post(++key, stockkind::alisFaturasi(), kDay1, {line});
        receipts[stock].append(r);
        lastPrice[stock] = exact::roundedDecimal(
            exact::of(r.BFIYAT) * (1 - exact::of(r.ISKONTO) / 100), db::Decimal::Places);
    }
    expectExactCosts(stocks, receipts, issued);
    if (HasFatalFailure())
        return;
    const QHash<int, db::Decimal> prices = stock::lastReceiptPrices(db.tr(), kDay1);
    for (int stock : stocks)
        EXPECT_EQ(prices.value(stock), lastPrice.value(stock)) << stock;
}

// The last purchase price is the stored price with every decimal its column keeps, less the
// discount, rounded once to four decimals: 1.000,00 typed over 7 pieces stores 142,85714, and
// 25 % off it is 107,1429 (107,142855), not the 107,1428 of 142,8571. Then stocks whose last
// receipt is priced by a generated typed amount and discount, against the exact recomputation.
TEST_F(StockCostDbTest, ALastPurchasePriceKeepsEveryDecimalOfItsPrice)
{
    const int w = build::stock(db.tr(), QStringLiteral("VİDA"));
    stock::StockMovementLine line = move(stockkind::in(), a, 0, w, 7, 0);
    line.BFIYAT = db::ExactDouble::fromScaled(14285714, 5);
    line.ISKONTO = 25;
    post(8, stockkind::alisFaturasi(), kDay1, {line});
    EXPECT_EQ(stock::lastReceiptPrices(db.tr(), kDay1).value(w), dec("107.1429"));

    QRandomGenerator rng(6127);
    QHash<int, db::Decimal> expected;
    int key = 100;
    for (int k = 0; k < 60; ++k) {
        const int stock = build::stock(db.tr(), QStringLiteral("L%1").arg(k));
        const db::Decimal quantity =
            exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
        const std::optional<TypedPrice> price = randomTypedPrice(rng, quantity);
        if (!price)
            continue;
        const db::Rate discount = randomDiscount(rng);
        stock::StockMovementLine in = move(stockkind::in(), a, 0, stock, quantity.toDouble(), 0);
        in.BFIYAT = db::ExactDouble::fromScaled(price->digits, price->places);
        in.ISKONTO = discount.toDouble();
        post(++key, stockkind::alisFaturasi(), kDay1, {in});
        expected[stock] = exact::roundedDecimal(price->exact() * (1 - exact::of(discount) / 100),
                                                db::Decimal::Places);
    }
    const QHash<int, db::Decimal> prices = stock::lastReceiptPrices(db.tr(), kDay1);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(prices.value(it.key()), it.value()) << it.key();
}

// Receipts whose quantity came from a formula ("Miktar Hesabı") are stored with the formula's
// text. The whole line is worth the amount its document gave it (the formula's exact result x
// price, rounded once) less its discount; a part that FIFO takes of it is that quantity x
// price. "10,5*11,7" at 1.000,00 stores 0,0123 and is worth 12,29 (12,285), not 12,30; then
// generated receipts, formula and typed ones, and issues against the exact recomputation.
TEST_F(StockCostDbTest, AFormulaQuantityReceiptIsWorthItsLineAmount)
{
    const int w = build::stock(db.tr(), QStringLiteral("CAM"));
    stock::StockMovementLine line = move(stockkind::in(), a, 0, w, 0.0123, 1000);
    line.MIKTARHESAP = QStringLiteral("10,5*11,7");
    post(8, stockkind::alisFaturasi(), kDay1, {line});
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average})
        EXPECT_EQ(stock::stockCost(db.tr(), w, kDay1, method).TOPGIRMAL, dec("12.29"));

    QRandomGenerator rng(5809);
    QHash<int, QVector<stock::CostReceipt>> receipts;
    QHash<int, db::Decimal> issued;
    QHash<int, mpq_class> exactIssued;
    QVector<int> stocks;
    for (int k = 0; k < 8; ++k)
        stocks.append(build::stock(db.tr(), QStringLiteral("F%1").arg(k)));
    int key = 100;
    for (int i = 0; i < 160; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        if (rng.bounded(4) == 0) {
            const db::Decimal quantity =
                exact::randomDecimal(rng, 1000000, 4) + db::Decimal::fromUnits(1);
            stock::StockMovementLine out = move(stockkind::out(), 0, a, stock, 0, 1);
            out.MIKTAR = quantity;
            mpq_class exactOut = exact::of(quantity);
            // Every other issue by formula, some of them twice the same (one group of the sum).
            if (rng.bounded(2) == 0) {
                const formula_lines::Formula f = formula_lines::randomFormula(rng);
                out.MIKTAR = f.stored;
                out.MIKTARHESAP = f.text;
                exactOut = f.area;
            }
            const int times = 1 + static_cast<int>(rng.bounded(2));
            for (int t = 0; t < times; ++t) {
                post(++key, stockkind::satisFaturasi(), kDay1, {out});
                issued[stock] += out.MIKTAR;
                exactIssued[stock] += exactOut;
            }
            continue;
        }
        const db::Decimal price = exact::randomDecimal(rng, 100000000, 4) + db::Decimal(1);
        const db::Rate discount = randomDiscount(rng);
        stock::CostReceipt r{exact::randomDecimal(rng, 1000000, 4) + db::Decimal::fromUnits(1),
                             price, discount};
        QString text;
        if (rng.bounded(2) == 0) {
            const formula_lines::Formula f = formula_lines::randomFormula(rng);
            r.MIKTAR = f.stored;
            r.formulaAmount = f.amount(price);
            r.formulaQuantity = areaRate(f);
            text = f.text;
        }
        stock::StockMovementLine in =
            move(stockkind::in(), a, 0, stock, r.MIKTAR.toDouble(), price.toDouble());
        in.ISKONTO = discount.toDouble();
        in.MIKTARHESAP = text;
        post(++key, stockkind::alisFaturasi(), kDay1, {in});
        receipts[stock].append(r);
    }
    expectExactCosts(stocks, receipts, issued, exactIssued);
}

// A receipt whose price was derived from a typed amount keeps more than four decimals in its
// double column (1.000,00 over 3 pieces is 333,33333): the whole line is worth the amount its
// document gave it, quantity x the stored price rounded once (1.000,00), not 3 x 333,3333; a
// part FIFO takes of it is that quantity x the stored price with all its decimals. Generated
// receipts and issues against the exact recomputation from the stored values.
TEST_F(StockCostDbTest, AReceiptPricedByATypedAmountIsWorthItsLineAmount)
{
    const int w = build::stock(db.tr(), QStringLiteral("VİDA"));
    stock::StockMovementLine line = move(stockkind::in(), a, 0, w, 3, 0);
    line.BFIYAT = db::ExactDouble::fromScaled(33333333, 5);
    post(8, stockkind::alisFaturasi(), kDay1, {line});
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average})
        EXPECT_EQ(stock::stockCost(db.tr(), w, kDay1, method).TOPGIRMAL, dec("1000"));

    QRandomGenerator rng(7219);
    QHash<int, QVector<stock::CostReceipt>> receipts;
    QHash<int, db::Decimal> issued;
    QVector<int> stocks;
    for (int k = 0; k < 8; ++k)
        stocks.append(build::stock(db.tr(), QStringLiteral("T%1").arg(k)));
    int key = 100;
    int longer = 0;
    for (int i = 0; i < 160; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        const db::Decimal quantity =
            exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
        if (rng.bounded(4) == 0) {
            post(++key, stockkind::satisFaturasi(), kDay1,
                 {move(stockkind::out(), 0, a, stock, quantity.toDouble(), 1)});
            issued[stock] += quantity;
            continue;
        }
        // The typed amount over the quantity at five to nine decimals, as its column keeps it.
        const mpq_class amount = exact::scaled(1 + rng.bounded(99999999), 2);
        const int places = 5 + static_cast<int>(rng.bounded(5));
        const qint64 digits = exact::roundHalfUp(amount / exact::of(quantity), places);
        if (!exact::doubleHolds(exact::scaled(digits, places), places))
            continue;
        const mpq_class price = exact::scaled(digits, places);
        const db::Rate discount = randomDiscount(rng);
        stock::CostReceipt r{quantity, exact::roundedDecimal(price, 4), discount};
        r.formulaAmount = exact::roundedDecimal(price * exact::of(quantity), 4);
        r.formulaQuantity = db::Rate(quantity);
        if (exact::of(r.BFIYAT) != price) {
            ++longer;
            r.exactPrice = db::ExactDouble::fromScaled(digits, places);
        }
        stock::StockMovementLine in = move(stockkind::in(), a, 0, stock, quantity.toDouble(), 0);
        in.BFIYAT = db::ExactDouble::fromScaled(digits, places);
        in.ISKONTO = discount.toDouble();
        post(++key, stockkind::alisFaturasi(), kDay1, {in});
        receipts[stock].append(r);
    }
    EXPECT_GT(longer, 80);
    expectExactCosts(stocks, receipts, issued);
}

// Purchases of 10,5 x 11,7 and 33,3 x 33,3 cm² at 1.000 (worth 12,29 and 110,89), then a sale
// of 10,5 x 11,7: the average cost is 123,18 x 0,012285 / 0,123174 = 12,2856, not the 12,2980
// that the stored 0,0123 / 0,1232 give; the rest is worth 1.000,0487 a square metre, as the
// receipts were. FIFO gives the first receipt's 12,29 and 110,89 / 0,110889 = 1.000,0090.
TEST_F(StockCostDbTest, AnAverageCostOfFormulaQuantitiesIsExact)
{
    const int w = build::stock(db.tr(), QStringLiteral("CAM"));
    const auto formulaLine = [&](const QString& kind, const char* quantity, const char* text) {
        stock::StockMovementLine l =
            kind == stockkind::in() ? move(kind, a, 0, w, 0, 1000) : move(kind, 0, a, w, 0, 1000);
        l.MIKTAR = dec(quantity);
        l.MIKTARHESAP = QString::fromLatin1(text);
        return l;
    };
    post(8, stockkind::alisFaturasi(), kDay1.addDays(-2),
         {formulaLine(stockkind::in(), "0.0123", "10,5*11,7"),
          formulaLine(stockkind::in(), "0.1109", "33,3*33,3")});
    post(9, stockkind::satisFaturasi(), kDay1.addDays(-1),
         {formulaLine(stockkind::out(), "0.0123", "10,5*11,7")});
    struct Case
    {
        core::CostMethod method;
        const char* issued;
        const char* remaining;
        const char* unitCost;
    } cases[] = {{core::CostMethod::Average, "12.2856", "110.8944", "1000.0487"},
                 {core::CostMethod::Fifo, "12.29", "110.89", "1000.0090"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issued);
        const stock::StockCostRow row = stock::stockCost(db.tr(), w, kDay1, c.method);
        EXPECT_EQ(row.TOPGIRMAL, dec("123.18"));
        EXPECT_EQ(row.TOPCIKMAL, dec(c.issued));
        EXPECT_EQ(row.TOPKALMAL, dec(c.remaining));
        EXPECT_EQ(row.averageReceiptPrice(), dec("1000.0487"));
        EXPECT_EQ(row.unitCost(), dec(c.unitCost));
    }
    // A document opened again is costed without its own rows, by the same quotients: without
    // the sale, and without another document (the sale counts).
    for (int leftOut : {9, 10})
        EXPECT_EQ(stock::productionUnitCost(db.tr(), w, kDay1,
                                            {leftOut, {stock::DocKind::SatisFaturasi}}),
                  dec("1000.0487"))
            << leftOut;
}

// Receipts of 0.1 and 0.2 against an issue of 0.3 leave nothing on hand, and the mirror
// case no negative balance: the binary sums' residue never survives.
TEST_F(StockCostDbTest, TenthsThatCancelLeaveExactlyNothing)
{
    const int w = build::stock(db.tr(), QStringLiteral("VİDA"));
    post(8, stockkind::depoGiris(), kDay1, {move(stockkind::in(), a, 0, w, 0.1, 1)});
    post(9, stockkind::depoGiris(), kDay1, {move(stockkind::in(), a, 0, w, 0.2, 1)});
    post(10, stockkind::satisFaturasi(), kDay1, {move(stockkind::out(), 0, a, w, 0.3, 2)});
    post(11, stockkind::depoGiris(), kDay1, {move(stockkind::in(), b, 0, w, 0.3, 1)});
    post(12, stockkind::satisFaturasi(), kDay1, {move(stockkind::out(), 0, b, w, 0.1, 2)});
    post(13, stockkind::satisFaturasi(), kDay1, {move(stockkind::out(), 0, b, w, 0.2, 2)});
    for (const stock::DepotStockSums& s : stock::stockSumsByDepot(db.tr(), kDay1)) {
        if (s.STOKREFNO == w) {
            EXPECT_EQ(s.onHand(), 0) << s.DEPO;
        }
    }
    for (int depot : {a, b, 0})
        EXPECT_EQ(stock::stockSums(db.tr(), w, depot, kDay1).onHand(), 0) << depot;
}

// Against exact decimals: the difference of two binary sums of four-decimal quantities is the
// difference of the decimal sums.
TEST(QuantityDifference, AgreesWithExactSumsOverGeneratedMovements)
{
    QRandomGenerator rng(4430);
    for (int i = 0; i < 10000; ++i) {
        double in = 0;
        double out = 0;
        mpq_class exactIn = 0;
        mpq_class exactOut = 0;
        const int moves = static_cast<int>(rng.bounded(8)) + 1;
        for (int m = 0; m < moves; ++m) {
            const db::Decimal q = exact::randomDecimal(rng, 99999999, 4);
            (m % 2 ? out : in) += q.toDouble();
            (m % 2 ? exactOut : exactIn) += exact::of(q);
        }
        ASSERT_EQ(stock::quantityDifference(in, out), exact::roundedDecimal(exactIn - exactOut, 4));
    }
}

// The on hand of every stock and warehouse in one pass is the one-stock rule's figure.
TEST_F(StockCostDbTest, OnHandByWarehouseEqualsTheOneStockSums)
{
    for (int day = 1; day <= 5; ++day) {
        const QDate date = kDay1.addDays(day - 1);
        QHash<QPair<int, int>, stock::DepotStockSums> all;
        for (const stock::DepotStockSums& s : stock::stockSumsByDepot(db.tr(), date))
            all.insert({s.STOKREFNO, s.DEPO}, s);
        for (int stock : {x, y, z})
            for (int depot : {a, b}) {
                SCOPED_TRACE(QStringLiteral("day %1 stock %2 depot %3")
                                 .arg(day)
                                 .arg(stock)
                                 .arg(depot)
                                 .toStdString());
                const stock::StockSums one = stock::stockSums(db.tr(), stock, depot, date);
                const stock::DepotStockSums bulk = all.value({stock, depot});
                EXPECT_EQ(bulk.GIRMIKTAR, one.GIRMIKTAR);
                EXPECT_EQ(bulk.CIKMIKTAR, one.CIKMIKTAR);
                EXPECT_EQ(bulk.onHand(), one.onHand());
            }
    }
}

// Every stock's costs in one run (one pass over the movements in storage order with a sort)
// are the one-stock form's (the stock's rows through its index), for both methods.
TEST_F(StockCostDbTest, EveryStockInOneRunEqualsTheOneStockForm)
{
    for (const core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average})
        for (int day = 1; day <= 5; ++day) {
            const QDate date = kDay1.addDays(day - 1);
            const QList<stock::StockCostRow> all = stock::stockCosts(db.tr(), 0, date, method);
            ASSERT_EQ(all.size(), 3);
            for (const stock::StockCostRow& row : all) {
                SCOPED_TRACE(QStringLiteral("day %1 stock %2 %3")
                                 .arg(day)
                                 .arg(row.STOKREFNO)
                                 .arg(method == core::CostMethod::Fifo ? "FIFO" : "average")
                                 .toStdString());
                const QList<stock::StockCostRow> one =
                    stock::stockCosts(db.tr(), row.STOKREFNO, date, method);
                ASSERT_EQ(one.size(), 1);
                EXPECT_EQ(row.TOPGIRMIK, one[0].TOPGIRMIK);
                EXPECT_EQ(row.TOPGIRMAL, one[0].TOPGIRMAL);
                EXPECT_EQ(row.TOPCIKMIK, one[0].TOPCIKMIK);
                EXPECT_EQ(row.TOPCIKMAL, one[0].TOPCIKMAL);
                EXPECT_EQ(row.TOPKALMIK, one[0].TOPKALMIK);
                EXPECT_EQ(row.TOPKALMAL, one[0].TOPKALMAL);
            }
        }
}

} // namespace
