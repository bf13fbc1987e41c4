// Stock efficiency and ABC: the classification at its boundaries and the period rule as tables,
// then the whole analysis on a small fixture of March 2026:
//   ALFA (group X)  bought 01.03 20 at 10.00; a consignment return of 20 at 0.00 on 02.03 (not a
//                   receipt for cost); sold 05.03 4 at 15.00 and 06.03 6 at 15.00
//                   -> 10 sold for 150.00, cost 100.00
//   BETA (group Y)  never bought; sold 07.03 10 at 150.00 less 10 % -> 1,350.00, cost 0
//   GAMA            never sold
// Total turnover 1,500.00.
#include "stock/StockEfficiency.h"

#include "StockBuilders.h"
#include "stock/StockKinds.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

struct ClassCase
{
    const char* name;
    const char* running;
    const char* total;
    const char* expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << c.name;
}

class AbcClassTest : public ::testing::TestWithParam<ClassCase>
{
};

// A is a share below 0.81, B one below 0.96 and C the rest. Both comparisons are strict, so a
// share exactly on a bound falls into the next class.
TEST_P(AbcClassTest, StrictComparisons)
{
    const auto value = [](const char* text) {
        return db::Decimal::fromCText(QString::fromLatin1(text)).value();
    };
    EXPECT_EQ(stock::abcClass(value(GetParam().running), value(GetParam().total)),
              QString::fromLatin1(GetParam().expected));
}

// Each bound is tried just below and exactly on it: 0.8099 is A and 0.81 is B, 0.9599 is B and
// 0.96 is C. The cases with a total of 100 show that it is the ratio that counts, not the running
// amount.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, AbcClassTest,
    ::testing::Values(ClassCase{"Half", "0.5", "1", "A"},
                      ClassCase{"JustBelowA", "0.8099", "1", "A"},
                      ClassCase{"AtA", "0.81", "1", "B"},
                      ClassCase{"JustBelowB", "0.9599", "1", "B"},
                      ClassCase{"AtB", "0.96", "1", "C"}, ClassCase{"Whole", "1", "1", "C"},
                      // 80.996 / 100 is 0.8100 at four decimals but below 0.81 exactly.
                      ClassCase{"BelowAOnlyExactly", "80.996", "100", "A"},
                      ClassCase{"AtAWithAnotherTotal", "81", "100", "B"}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

// A chosen month, a length in months and the period expected for them. Both from and to are days
// inside the period: it covers whole months and ends on the day before the chosen month begins.
struct PeriodCase
{
    const char* name;
    int month;
    int months;
    QDate from;
    QDate to;
};

void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << c.name;
}

class AbcPeriodTest : public ::testing::TestWithParam<PeriodCase>
{
};

// The day passed in is fixed, so the result does not depend on when the test runs. It supplies the
// year of the chosen month: July gives a period ending on 30.06.2026 although July still lies
// ahead of 20.05.2026.
TEST_P(AbcPeriodTest, MonthsBeforeTheChosenMonth)
{
    // Both start as invalid dates, so a period that abcPeriod left unset would fail the
    // comparisons.
    QDate from, to;
    stock::abcPeriod(GetParam().month, GetParam().months, QDate(2026, 5, 20), from, to);
    EXPECT_EQ(from, GetParam().from);
    EXPECT_EQ(to, GetParam().to);
}

// January with three months reaches back over the turn of the year, to October through December
// 2025. March with one month ends on the last day of February, which is the 28th in 2026.
INSTANTIATE_TEST_SUITE_P(
    Periods, AbcPeriodTest,
    ::testing::Values(PeriodCase{"TemmuzTwelve", 7, 12, QDate(2025, 7, 1), QDate(2026, 6, 30)},
                      PeriodCase{"OcakThree", 1, 3, QDate(2025, 10, 1), QDate(2025, 12, 31)},
                      PeriodCase{"MartOneEndsOnLeapFebruary", 3, 1, QDate(2026, 2, 1),
                                 QDate(2026, 2, 28)}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// Five stocks each sold 12 in 12 months (1 a month) at unit costs 50, 30, 15, 5 and one not sold.
struct InvestmentCase
{
    const char* name;
    std::vector<double> unitCosts;    // 0: not sold
    // There must be one class for each unit cost, because a stock that was not sold still gets a
    // row.
    std::vector<const char*> classes; // in the order of the rows (highest investment first)
};

void PrintTo(const InvestmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class AbcRowsTest : public ::testing::TestWithParam<InvestmentCase>
{
};

// The three inputs of abcRows are built by hand, so the classification is tested apart from the
// queries that normally supply them.
TEST_P(AbcRowsTest, ClassesByCumulativeShare)
{
    const InvestmentCase& c = GetParam();
    QList<stock::StockListEntry> stocks;
    QHash<int, stock::StockSales> sales;
    QHash<int, stock::LineCostSums> costs;
    for (int i = 0; i < static_cast<int>(c.unitCosts.size()); ++i) {
        stocks.append({i + 1, QStringLiteral("S%1").arg(i + 1), {}, {}});
        // An unsold stock gets no entry in either hash, not an entry of zeros, so abcRows has to
        // cope with a missing key.
        if (c.unitCosts[i] > 0) {
            // 12 sold over 12 months is 1 a month, which makes the monthly investment equal to the
            // unit cost. The turnover of 100 is the same for each sold stock, so it cannot
            // influence the order.
            sales.insert(i + 1, {i + 1, 12, 0, 100, {}, {}});
            // The sums hold the total cost and the quantity it covers. A unit cost of 5 goes in as
            // 60 over 12 and comes out of the division as 5 again.
            costs.insert(i + 1, {db::Decimal::fromDouble(c.unitCosts[i] * 12), 12});
        }
    }
    const QList<stock::AbcRow> rows = stock::abcRows(stocks, sales, costs, 12);
    // This has to stop the test on a mismatch, since the loop below indexes the expected classes
    // by row.
    ASSERT_EQ(rows.size(), static_cast<int>(c.classes.size()));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].GRUP, QString::fromLatin1(c.classes[i])) << i;
}

// The first case gives its costs out of order, so its classes come out right only when the rows
// are sorted before the shares are added up. In the second the running shares are 0.81, 0.96 and
// 1.00, so even the largest stock misses A. In the third the total is zero, and each stock is then
// A.
INSTANTIATE_TEST_SUITE_P(
    Classes, AbcRowsTest,
    ::testing::Values(
        // Shares 0.50, 0.80, 0.95, 1.00, and the unsold stock at 1.00 too.
        InvestmentCase{"FiftyThirtyFifteenFive", {5, 50, 15, 30, 0}, {"A", "A", "B", "C", "C"}},
        InvestmentCase{"ExactlyAtTheBoundaries", {81, 15, 4}, {"B", "C", "C"}},
        InvestmentCase{"NothingSoldMakesEveryStockA", {0, 0}, {"A", "A"}}),
    [](const ::testing::TestParamInfo<InvestmentCase>& info) {
        return std::string(info.param.name);
    });

// K comes first in the input but has the smaller investment, so the test also shows that the rows
// are reordered.
TEST(AbcRowsOrder, HighestInvestmentFirstWithTheShares)
{
    const QList<stock::StockListEntry> stocks{{1, QStringLiteral("K"), {}, {}},
                                              {2, QStringLiteral("L"), {}, {}}};
    // Over the 3 months passed below, K sells 6, which is 2 a month, and L sells 3, which is 1 a
    // month. L has the larger turnover.
    const QHash<int, stock::StockSales> sales{{1, {1, 6, 0, 60, {}, {}}},
                                              {2, {2, 3, 0, 90, {}, {}}}};
    // The unit costs are 30 / 6 = 5 for K and 60 / 3 = 20 for L, so the monthly investments are 2
    // x 5 = 10 and 1 x 20 = 20, 30 together.
    const QHash<int, stock::LineCostSums> costs{{1, {30, 6}}, {2, {60, 3}}};
    const QList<stock::AbcRow> rows = stock::abcRows(stocks, sales, costs, 3);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].STOK, QStringLiteral("L")); // 1 a month at 20.00
    EXPECT_EQ(rows[0].AOSATIS, db::Decimal(1));
    EXPECT_EQ(rows[0].MALIYET, db::Decimal(20));
    EXPECT_EQ(rows[0].AOSY, db::Decimal(20));
    EXPECT_EQ(rows[1].AOSY, db::Decimal(10));                   // 2 a month at 5.00
    // TYORANI is a percentage kept to four decimals, 20 / 30 x 100. CUMORAN below is a fraction of
    // one: the last row has 30 of 30, which is 1.
    EXPECT_EQ(rows[0].TYORANI, db::Decimal::fromUnits(666667)); // 66.6667
    EXPECT_EQ(rows[1].CUMULATIVE, db::Decimal(30));
    EXPECT_EQ(rows[1].CUMORAN, db::Decimal(1));
}

// One stock's figures where the quotient is rounded to hundredths: the exact quotient decides,
// not its four-decimal value (0.0099 / 2 = 0.00495 is 0.00, where 0.0050 would give 0.01).
struct EfficiencyCase
{
    // The sales and cost figures of one stock, with the results expected from them. The results
    // are texts so that they are compared as exact decimals, while the inputs pass through
    // Decimal::fromDouble.
    const char* name;
    double qty, discounted, normal; // sales
    double lineCost, lineQty;       // the sales lines' cost sums
    const char *price, *cost, *profit, *margin;
};

void PrintTo(const EfficiencyCase& c, std::ostream* os)
{
    *os << c.name;
}

class EfficiencyCaseTest : public ::testing::TestWithParam<EfficiencyCase>
{
};

// Price and unit cost are each rounded to hundredths. The cost is the rounded unit cost times the
// quantity sold, the profit is the turnover less that cost, and the margin is the profit as a
// percentage of the cost, or 100 in the cases where the cost is zero.
TEST_P(EfficiencyCaseTest, FiguresOfOneStock)
{
    const EfficiencyCase& c = GetParam();
    const auto value = [](const char* text) {
        return db::Decimal::fromCText(QString::fromLatin1(text)).value();
    };
    const QList<stock::EfficiencyRow> rows = stock::efficiencyRows(
        {{1, QStringLiteral("S"), {}, {}}},
        {{1,
          {1,
           db::Decimal::fromDouble(c.qty),
           db::Decimal::fromDouble(c.discounted),
           db::Decimal::fromDouble(c.normal),
           {},
           {}}}},
        {{1, {db::Decimal::fromDouble(c.lineCost), db::Decimal::fromDouble(c.lineQty)}}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].ORTSFIYAT, value(c.price));
    EXPECT_EQ(rows[0].MALIYET, value(c.cost));
    EXPECT_EQ(rows[0].KAR, value(c.profit));
    EXPECT_EQ(rows[0].KARORAN, value(c.margin));
    // The only stock sold holds the whole turnover, however small the amount is.
    EXPECT_EQ(rows[0].SATORANI, db::Decimal(100));
}

// In the last case 0.01 / 2 is exactly 0.005 and rounds up to a unit cost of 0.01, so the cost is
// 0.02, the profit 0.01 - 0.02 = -0.01 and the margin -50. In the third case 0.1 + 0.2 must be
// exactly 0.3: the binary sum is slightly more and could leave a trace of profit.
INSTANTIATE_TEST_SUITE_P(Cases, EfficiencyCaseTest,
                         ::testing::Values(EfficiencyCase{"PriceOfAnInexactHalfCentGoesDown", 2, 0,
                                                          0.0099, 0, 0, "0", "0", "0.0099", "100"},
                                           EfficiencyCase{"UnitCostOfAnInexactHalfCentGoesDown", 2,
                                                          0, 1, 0.0099, 2, "0.5", "0", "1", "100"},
                                           EfficiencyCase{"TurnoverOfTwoPartsIsExact", 3, 0.1, 0.2,
                                                          0.3, 3, "0.1", "0.3", "0", "0"},
                                           EfficiencyCase{"ExactHalfCentGoesUp", 2, 0, 0.01, 0.01,
                                                          2, "0.01", "0.02", "-0.01", "-50"}),
                         [](const ::testing::TestParamInfo<EfficiencyCase>& info) {
                             return std::string(info.param.name);
                         });

// The slices are 97, 1.5 and 1.5 of a total of 100. With a limit of 2 percent both small ones fall
// below it and become one slice of 3, placed after the slice that is kept.
TEST(TurnoverSlices, SmallSharesJoinIntoDiger)
{
    const QList<stock::TurnoverSlice> slices{{QStringLiteral("A"), 97},
                                             {QStringLiteral("B"), db::Decimal::fromScaled(15, 1)},
                                             {QStringLiteral("C"), db::Decimal::fromScaled(15, 1)}};
    const QList<stock::TurnoverSlice> joined = stock::joinSmallSlices(slices, 2);
    ASSERT_EQ(joined.size(), 2);
    EXPECT_EQ(joined[1].label, QStringLiteral("Diğer"));
    EXPECT_EQ(joined[1].TOPTUT, db::Decimal(3));
    // With a limit of 0 or 1 no slice is below it, as 1.5 percent is more than either, so the list
    // keeps its three slices and gains no joined one.
    EXPECT_EQ(stock::joinSmallSlices(slices, 0).size(), 3);
    EXPECT_EQ(stock::joinSmallSlices(slices, 1).size(), 3);
}

namespace {

// A slice's share as its label shows it: part / total x 100 to hundredths, an exact half up.
struct ShareCase
{
    const char* name;
    const char* part;
    const char* total;
    const char* share;
};

void PrintTo(const ShareCase& c, std::ostream* os)
{
    *os << c.name;
}

class SliceShareTest : public ::testing::TestWithParam<ShareCase>
{
};

} // namespace

// The expected value fixes both the precision and the direction of the rounding, so a share that
// was first cut to four decimals and then to two could fail here.
TEST_P(SliceShareTest, RoundsOnceToHundredths)
{
    const ShareCase& c = GetParam();
    EXPECT_EQ(stock::sliceShare(*db::Decimal::fromCText(QString::fromLatin1(c.part)),
                                *db::Decimal::fromCText(QString::fromLatin1(c.total))),
              *db::Decimal::fromCText(QString::fromLatin1(c.share)));
}

// 2.01 of 200 is exactly 1.005 percent and gives 1.01. -0.25 of 200 is exactly -0.125 and gives
// -0.12, so a half goes towards the larger number and not away from zero. A total of zero or below
// gives 0 in place of a division.
INSTANTIATE_TEST_SUITE_P(Cases, SliceShareTest,
                         ::testing::Values(ShareCase{"AnEighth", "1", "8", "12.5"},
                                           ShareCase{"ExactHalfGoesUp", "2.01", "200", "1.01"},
                                           ShareCase{"AThirdRoundsDown", "1", "3", "33.33"},
                                           ShareCase{"TwoThirdsRoundUp", "2", "3", "66.67"},
                                           ShareCase{"NegativeHalfGoesUp", "-0.25", "200", "-0.12"},
                                           ShareCase{"TheWhole", "1234.5678", "1234.5678", "100"},
                                           ShareCase{"NoTotal", "5", "0", "0"},
                                           ShareCase{"NegativeTotal", "5", "-10", "0"}),
                         [](const ::testing::TestParamInfo<ShareCase>& info) {
                             return std::string(info.param.name);
                         });

// Over random amounts of up to 10 million with four decimals, the share agrees with the exact
// rational rounded half up to hundredths.
TEST(SliceShareProperty, AgreesWithTheExactRatio)
{
    // The seed is fixed, so each run goes through the same pairs and a failure can be repeated.
    QRandomGenerator rng(4441);
    for (int i = 0; i < 20000; ++i) {
        // The bound is in ten-thousandths, which makes it 10 million. The extra unit keeps the
        // total above zero: the exact ratio below divides by it, and sliceShare answers 0 for an
        // empty total.
        const db::Decimal total =
            exact::randomDecimal(rng, 100000000000LL, 4) + db::Decimal::fromUnits(1);
        const db::Decimal part = exact::randomDecimal(rng, total.units(), 4, true);
        // The percentage is formed as a rational number and rounded only here, so the expected
        // value has been rounded exactly once.
        const db::Decimal expected =
            exact::roundedDecimal(exact::of(part) * 100 / exact::of(total), 2);
        ASSERT_EQ(stock::sliceShare(part, total), expected)
            << part.toCText().toStdString() << " of " << total.toCText().toStdString();
    }
}

// A discount percentage with five decimals (a general discount typed as an amount gives a line
// one) half of the time, else none.
db::Rate randomFiveDecimalDiscount(QRandomGenerator& rng)
{
    // The draw runs from 1 to 9999999 at five decimals, so a discount lies between 0.00001 and
    // 99.99999 percent. It is never zero, which lets callers treat a rate equal to db::Rate() as
    // no discount, and it never takes away the whole amount.
    return rng.bounded(2) == 0 ? db::Rate::fromScaled(1 + rng.bounded(9999999), 5) : db::Rate();
}

// Each test gets a new fixture object with its own database, already holding the three stocks and
// six documents posted in SetUp. Tests that post more lines must leave these out of their checks.
class StockEfficiencyDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        const int depot = build::depot(tr, QStringLiteral("MERKEZ"));
        const int x = build::group(tr, QStringLiteral("X"));
        const int y = build::group(tr, QStringLiteral("Y"));
        // The numbers of ALFA and BETA are kept because lines are posted for them. GAMA has no
        // lines and no group, and its number is not needed.
        alfa = build::stock(tr, QStringLiteral("ALFA"), {{QStringLiteral("GRUPREFNO"), x}});
        beta = build::stock(tr, QStringLiteral("BETA"), {{QStringLiteral("GRUPREFNO"), y}});
        build::stock(tr, QStringLiteral("GAMA"));
        post(1, stockkind::alisFaturasi(), 1, {move(stockkind::in(), depot, 0, alfa, 20, 10)});
        // If this return counted as a receipt, the mean cost would be 200 / 40 = 5 and the cost of
        // ALFA's sales 50 instead of 100.
        post(2, stockkind::konsinyeGiris(), 2, {move(stockkind::in(), depot, 0, alfa, 20, 0)});
        post(3, stockkind::satisFaturasi(), 5, {move(stockkind::out(), 0, depot, alfa, 4, 15)});
        // A delivery note counts as a sale just as the invoice before it does, which brings ALFA
        // to 4 + 6 = 10 sold.
        post(4, stockkind::satisIrsaliyesi(), 6, {move(stockkind::out(), 0, depot, alfa, 6, 15)});
        stock::StockMovementLine discounted = move(stockkind::out(), 0, depot, beta, 10, 150);
        // The discount is a percentage of the line: 10 x 150 less 10 percent is 1,350, so the mean
        // price is 135 and not the 150 stored on the line.
        discounted.ISKONTO = 10;
        post(5, stockkind::faturalasmisSatisIrsaliyesi(), 7, {discounted});
        // A warehouse exit is no sale.
        post(6, stockkind::depoCikis(), 8, {move(stockkind::out(), 0, depot, beta, 5, 150)});
    }

    // Receipts pass the depot as kabul and 0 as veren, and issues the other way round. The price
    // is set afterwards because build::line takes only the quantity.
    static stock::StockMovementLine move(const QString& tipi, int kabul, int veren, int stock,
                                         double qty, double price)
    {
        stock::StockMovementLine l = build::line(tipi, kabul, veren, stock, qty);
        l.BFIYAT = db::Decimal::fromDouble(price);
        return l;
    }

    // Writes one document of March 2026 through the same writer and transaction that the analysis
    // then reads from. The key serves as both the reference and the document number, so each call
    // needs one not used before: SetUp takes 1 to 6, and the tests start at 20 or 101.
    void post(int key, const QString& kind, int day, const QVector<stock::StockMovementLine>& lines)
    {
        stock::StockDocument d;
        d.EVRAKREFNO = key;
        d.EVRAKTIPI = kind;
        d.EVRAKNO = key;
        d.EVRAKTARIHI = QDate(2026, 3, day);
        stock::StockMovementWriter(db.tr()).insertLines(d, lines,
                                                        stock::StockMovementWriter::Options{});
    }

    TempDatabase db;
    int alfa = 0, beta = 0;
};

TEST_F(StockEfficiencyDbTest, EfficiencyOfEachStock)
{
    const QList<stock::EfficiencyRow> rows =
        stock::stockEfficiency(db.tr(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(rows.size(), 3);
    // Whole numbers are enough here because the fixture was chosen so that no figure has a
    // fraction.
    struct Expected
    {
        const char* stock;
        int qty, price, amount, share, cost, profit, margin, efficiency;
    };
    // The rows come with the largest turnover first. The efficiency is the share times the margin:
    // 90 x 100 = 9,000 for BETA, whose margin is 100 because it has no cost, and 10 x 50 = 500 for
    // ALFA.
    const Expected expected[] = {
        {"BETA", 10, 135, 1350, 90, 0, 1350, 100, 9000},
        {"ALFA", 10, 15, 150, 10, 100, 50, 50, 500},
    };
    for (int i = 0; i < 2; ++i) {
        const stock::EfficiencyRow& r = rows[i];
        SCOPED_TRACE(expected[i].stock);
        EXPECT_EQ(r.STOK, QString::fromLatin1(expected[i].stock));
        EXPECT_EQ(r.SMIKTARI, db::Decimal(expected[i].qty));
        EXPECT_EQ(r.ORTSFIYAT, db::Decimal(expected[i].price));
        EXPECT_EQ(r.SATTUT, db::Decimal(expected[i].amount));
        EXPECT_EQ(r.SATORANI, db::Decimal(expected[i].share));
        EXPECT_EQ(r.MALIYET, db::Decimal(expected[i].cost));
        EXPECT_EQ(r.KAR, db::Decimal(expected[i].profit));
        EXPECT_EQ(r.KARORAN, db::Decimal(expected[i].margin));
        EXPECT_EQ(r.ETKINLIK, db::Decimal(expected[i].efficiency));
    }
    EXPECT_EQ(rows[2].STOK, QStringLiteral("GAMA"));
    // A stock without sales has no share and no efficiency at all, which is different from a
    // figure of zero. It still has a row, after the stocks that were sold.
    EXPECT_FALSE(rows[2].SATORANI.has_value());
    EXPECT_FALSE(rows[2].ETKINLIK.has_value());
}

TEST_F(StockEfficiencyDbTest, AbcOverTheMonthsBeforeTheChosenMonth)
{
    // Nisan, 1 month: March. ALFA 10 a month at 10.00 = 100; BETA cost 0; GAMA nothing.
    const QList<stock::AbcRow> rows = stock::abcAnalysis(db.tr(), 4, 1, QDate(2026, 5, 20));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].STOK, QStringLiteral("ALFA"));
    EXPECT_EQ(rows[0].AOSY, db::Decimal(100));
    EXPECT_EQ(rows[0].GRUP, QStringLiteral("C")); // its own share makes 1.00
    // BETA has no cost and GAMA no sales, so both add 0 to the running sum. Whichever of them
    // comes second, the share stays at 1.00.
    EXPECT_EQ(rows[1].GRUP, QStringLiteral("C"));
    // Mart, 1 month: February, nothing sold, so every stock is A.
    for (const stock::AbcRow& r : stock::abcAnalysis(db.tr(), 3, 1, QDate(2026, 5, 20)))
        EXPECT_EQ(r.GRUP, QStringLiteral("A"));
}

TEST_F(StockEfficiencyDbTest, MonthlySalesAndTheGroupSplit)
{
    const QList<stock::MonthlySalesRow> all = stock::monthlySales(db.tr(), 2026, {});
    // Each month has a row, including those without sales, so the index is the month less one.
    ASSERT_EQ(all.size(), 12);
    EXPECT_EQ(all[2].AY, QStringLiteral("Mart"));
    // This is 4 + 6 of ALFA and 10 of BETA. The 5 that left on the warehouse slip are not in it.
    EXPECT_EQ(all[2].SATMIKTAR, db::Decimal(20));
    EXPECT_EQ(all[2].SATTUT, db::Decimal(1500));
    EXPECT_EQ(all[3].SATTUT, db::Decimal(0));
    // Only ALFA belongs to group X, so its 150 is all that is left of March. The criteria also
    // supply the title's suffix, which is empty when nothing is chosen.
    stock::SalesCriteria byGroup;
    byGroup.group = QStringLiteral("X");
    EXPECT_EQ(stock::monthlySales(db.tr(), 2026, byGroup)[2].SATTUT, db::Decimal(150));
    EXPECT_EQ(byGroup.titleSuffix(), QStringLiteral(" (Grup :X )"));
    EXPECT_EQ(stock::SalesCriteria{}.titleSuffix(), QString());

    const QList<stock::TurnoverSlice> groups =
        stock::turnoverSplit(db.tr(), QDate(2026, 3, 1), QDate(2026, 3, 31), false);
    // GAMA has neither sales nor a group and brings no slice of its own. The smaller turnover
    // comes first here, so the slices are not ordered by amount.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].label, QStringLiteral("X"));
    EXPECT_EQ(groups[0].TOPTUT, db::Decimal(150));
    EXPECT_EQ(groups[1].TOPTUT, db::Decimal(1350));
}

// The sales figures are summed from the lines, never by the server in binary: generated sales
// lines with five-decimal discounts stored in their DOUBLE PRECISION column, against the exact
// sums rounded once (the turnover once from the exact sum of both parts), and the average
// receipt cost of each line from the receipts with their discounts.
TEST_F(StockEfficiencyDbTest, SalesFiguresAgreeWithExactSumsOfGeneratedLines)
{
    QRandomGenerator rng(5805);
    const int depot = build::depot(db.tr(), QStringLiteral("ŞUBE"));
    QVector<int> stocks;
    for (int k = 0; k < 5; ++k)
        stocks.append(build::stock(db.tr(), QStringLiteral("S%1").arg(k)));
    // The sums are kept as rational numbers, so nothing is rounded until the comparison.
    struct Exact
    {
        mpq_class quantity, discounted, normal;
    };
    QHash<int, Exact> expected;
    int key = 100;
    for (int i = 0; i < 150; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        // The extra unit keeps the quantity above zero. The bound is 1,000 with four decimals.
        const db::Decimal quantity =
            exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
        const db::Decimal price = exact::randomDecimal(rng, 100000000, 4);
        const db::Rate discount =
            rng.bounded(2) == 0 ? db::Rate::fromScaled(1 + rng.bounded(9999999), 5) : db::Rate();
        stock::StockMovementLine line =
            move(stockkind::out(), 0, depot, stock, quantity.toDouble(), price.toDouble());
        line.ISKONTO = discount.toDouble();
        // The day runs from 1 to 28, which keeps each line within March and so within the period
        // asked for below.
        post(++key, stockkind::satisFaturasi(), 1 + static_cast<int>(rng.bounded(28)), {line});
        Exact& e = expected[stock];
        e.quantity += exact::of(quantity);
        const mpq_class amount = exact::of(quantity) * exact::of(price);
        if (discount > db::Rate())
            e.discounted += amount * (1 - exact::of(discount) / 100);
        else
            e.normal += amount;
    }
    const QHash<int, stock::StockSales> sales =
        stock::salesByStock(db.tr(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    for (int stock : stocks) {
        // The stocks are drawn at random, so one of them may have no line. It is skipped, as there
        // is nothing to compare.
        if (!expected.contains(stock))
            continue;
        const Exact& e = expected[stock];
        const stock::StockSales s = sales.value(stock);
        EXPECT_EQ(s.SMIKTARI, exact::roundedDecimal(e.quantity, 4)) << stock;
        EXPECT_EQ(s.TOPISKONTOLU, exact::roundedDecimal(e.discounted, 4)) << stock;
        EXPECT_EQ(s.TOPNORMAL, exact::roundedDecimal(e.normal, 4)) << stock;
        // The turnover is not the sum of the two rounded parts above. Parts of 0.00004 each would
        // round to 0.0000, but their sum of 0.00008 rounds to 0.0001.
        EXPECT_EQ(s.turnover(), exact::roundedDecimal(e.discounted + e.normal, 4)) << stock;
    }
}

// Lines whose quantity came from a formula ("Miktar Hesabı") count with the amount their document
// gave them (the formula's exact result x price, rounded once), sales and receipts alike:
// generated formula and typed lines with five-decimal discounts, against the exact sums, and
// each sales line's cost from the receipts before it (their exact value over their quantity to
// hundredths, times the line's quantity).
TEST_F(StockEfficiencyDbTest, FormulaQuantityLinesCountWithTheirLineAmount)
{
    QRandomGenerator rng(5810);
    const int depot = build::depot(db.tr(), QStringLiteral("ŞUBE"));
    QVector<int> stocks;
    for (int k = 0; k < 5; ++k)
        stocks.append(build::stock(db.tr(), QStringLiteral("F%1").arg(k)));
    // The quantity sums the stored four-decimal values, which is what SMIKTARI shows. The
    // exactQuantity sums the unrounded formula results, which is what the mean price divides by.
    // The received fields build the average cost in the same exact way.
    struct Exact
    {
        mpq_class quantity, exactQuantity, discounted, normal, received, receivedValue;
    };
    QHash<int, Exact> expected;
    QHash<QString, mpq_class> areas; // each formula text's exact result
    // A line of the stock with a formula quantity half of the time: its stored quantity, and the
    // exact value it counts with.
    auto line = [&](const QString& tipi, int stock, const db::Rate& discount, mpq_class& value) {
        const db::Decimal price = exact::randomDecimal(rng, 100000000, 4) + db::Decimal(1);
        // The quantity of 1 and the price of 0 only fill the parameters and are overwritten below.
        // The type of movement decides on which side the depot stands.
        stock::StockMovementLine l = tipi == stockkind::in() ? move(tipi, depot, 0, stock, 1, 0)
                                                             : move(tipi, 0, depot, stock, 1, 0);
        l.BFIYAT = price;
        l.ISKONTO = discount.toDouble();
        mpq_class amount;
        if (rng.bounded(2) == 0) {
            const formula_lines::Formula f = formula_lines::randomFormula(rng);
            // The line carries both the rounded quantity and the formula's text. The text is the
            // only way back to the exact result, so later checks look it up in areas.
            l.MIKTAR = f.stored;
            l.MIKTARHESAP = f.text;
            areas.insert(f.text, f.area);
            amount = exact::of(f.amount(price));
        } else {
            l.MIKTAR = exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
            // A typed quantity and the price have four decimals each, so their product has at most
            // eight and is kept unrounded. The amount of a formula line has already been rounded
            // once.
            amount = exact::of(l.MIKTAR) * exact::of(price);
        }
        value = amount * (1 - exact::of(discount) / 100);
        return l;
    };
    int key = 100;
    // All receipts fall on day 1 and the sales start on day 2. Each sale therefore has every
    // receipt of its stock before it, and one average cost per stock is enough to check all its
    // lines.
    for (int i = 0; i < 60; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        mpq_class value;
        const stock::StockMovementLine l =
            line(stockkind::in(), stock, randomFiveDecimalDiscount(rng), value);
        post(++key, stockkind::alisFaturasi(), 1, {l});
        // The receipts are divided by their exact quantity later, so a formula line adds its exact
        // result here and not the stored MIKTAR.
        expected[stock].received +=
            l.MIKTARHESAP.isEmpty() ? exact::of(l.MIKTAR) : areas.value(l.MIKTARHESAP);
        expected[stock].receivedValue += value;
    }
    for (int i = 0; i < 150; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        const db::Rate discount = randomFiveDecimalDiscount(rng);
        mpq_class value;
        const stock::StockMovementLine l = line(stockkind::out(), stock, discount, value);
        post(++key, stockkind::satisFaturasi(), 2 + static_cast<int>(rng.bounded(27)), {l});
        Exact& e = expected[stock];
        e.quantity += exact::of(l.MIKTAR);
        e.exactQuantity +=
            l.MIKTARHESAP.isEmpty() ? exact::of(l.MIKTAR) : areas.value(l.MIKTARHESAP);
        (discount > db::Rate() ? e.discounted : e.normal) += value;
    }
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const QHash<int, stock::StockSales> sales = stock::salesByStock(db.tr(), from, to);
    for (int stock : stocks) {
        const Exact& e = expected[stock];
        const stock::StockSales s = sales.value(stock);
        EXPECT_EQ(s.SMIKTARI, exact::roundedDecimal(e.quantity, 4)) << stock;
        EXPECT_EQ(s.TOPISKONTOLU, exact::roundedDecimal(e.discounted, 4)) << stock;
        EXPECT_EQ(s.TOPNORMAL, exact::roundedDecimal(e.normal, 4)) << stock;
        EXPECT_EQ(s.turnover(), exact::roundedDecimal(e.discounted + e.normal, 4)) << stock;
    }
    // The mean sales price: the turnover over the exact quantity sold, rounded once.
    for (const stock::EfficiencyRow& r : stock::stockEfficiency(db.tr(), from, to)) {
        // The stock's index is read back from its name: F3 gives 3. The names of the fixture's
        // stocks give no number and so index 0, which is why the check of the first letter below
        // is needed.
        const int stock = stocks.value(static_cast<int>(r.STOK.mid(1).toInt()));
        if (!r.STOK.startsWith(QLatin1Char('F')) || !expected.contains(stock))
            continue;
        const Exact& e = expected[stock];
        // The turnover is rounded to four decimals before the division, because that is the figure
        // turnover() returns. The quotient is then rounded to hundredths.
        const mpq_class turnover = exact::of(exact::roundedDecimal(e.discounted + e.normal, 4));
        EXPECT_EQ(r.ORTSFIYAT, exact::roundedDecimal(turnover / e.exactQuantity, 2)) << stock;
    }
    int costed = 0;
    for (const stock::SalesLine& l : stock::salesLinesWithCost(db.tr(), from, to)) {
        if (!stocks.contains(l.STOKREFNO))
            continue;
        ++costed;
        const Exact& e = expected[l.STOKREFNO];
        // A stock without receipts costs nothing, and the test also avoids dividing by zero. The
        // average is rounded to hundredths before it is multiplied by the quantity, so the order
        // of the two steps matters.
        const db::Decimal unit = e.received == 0
                                     ? db::Decimal()
                                     : exact::roundedDecimal(e.receivedValue / e.received, 2);
        const mpq_class quantity =
            l.MIKTARHESAP.isEmpty() ? exact::of(l.MIKTAR) : areas.value(l.MIKTARHESAP);
        ASSERT_EQ(l.MALIYET, exact::roundedDecimal(exact::of(unit) * quantity, 4)) << l.REFNO;
    }
    // Without this count a sales line that was left out of the result would go unnoticed, since
    // the loop checks only the lines it is given.
    EXPECT_EQ(costed, 150);
}

// Lines whose price was derived from a typed amount keep more than four decimals in their double
// column: they count with the amount their document gave them (quantity x the stored price,
// rounded once), sales and receipts alike. Generated lines against the exact sums of the stored
// values, and each sales line's cost from the receipts before it.
TEST_F(StockEfficiencyDbTest, LinesPricedByATypedAmountCountWithTheirLineAmount)
{
    QRandomGenerator rng(5821);
    const int depot = build::depot(db.tr(), QStringLiteral("ŞUBE"));
    QVector<int> stocks;
    for (int k = 0; k < 5; ++k)
        stocks.append(build::stock(db.tr(), QStringLiteral("P%1").arg(k)));
    struct Exact
    {
        mpq_class discounted, normal, received, receivedValue;
    };
    QHash<int, Exact> expected;
    // Counts the lines whose price really needs more than four decimals, to show at the end that
    // the test reached the case it is meant for.
    int longer = 0;
    // A line at a price of five to nine decimals its column holds, and the value it counts with.
    auto line = [&](const QString& tipi, int stock, const db::Rate& discount, mpq_class& value) {
        stock::StockMovementLine l = tipi == stockkind::in() ? move(tipi, depot, 0, stock, 1, 0)
                                                             : move(tipi, 0, depot, stock, 1, 0);
        l.MIKTAR = exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
        int places = 5 + static_cast<int>(rng.bounded(5));
        // The price is found as a typed amount would give it: an amount from 0.01 to 999,999.99
        // divided by the quantity, rounded to five to nine decimals.
        qint64 digits = exact::roundHalfUp(
            exact::scaled(1 + rng.bounded(99999999), 2) / exact::of(l.MIKTAR), places);
        // The price must be one that the double column gives back digit for digit, otherwise the
        // exact sums would start from another value. One decimal is dropped and the rest rounded
        // again until this holds, so some prices end with fewer than five decimals.
        while (!exact::doubleHolds(exact::scaled(digits, places), places)) {
            const mpq_class held = exact::scaled(digits, places);
            --places;
            digits = exact::roundHalfUp(held, places);
        }
        const mpq_class price = exact::scaled(digits, places);
        if (exact::of(exact::roundedDecimal(price, 4)) != price)
            ++longer;
        // The price is passed with its digits and its number of decimals, because a Decimal's four
        // would cut it.
        l.BFIYAT = db::ExactDouble::fromScaled(digits, places);
        l.ISKONTO = discount.toDouble();
        // The amount is rounded once, before the discount. For example, 3 x 3.33333 = 9.99999
        // becomes 10.0000, where a price cut to 3.3333 would give 9.9999.
        const mpq_class amount = exact::of(exact::roundedDecimal(exact::of(l.MIKTAR) * price, 4));
        value = amount * (1 - exact::of(discount) / 100);
        return l;
    };
    int key = 100;
    for (int i = 0; i < 60; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        mpq_class value;
        const stock::StockMovementLine l =
            line(stockkind::in(), stock, randomFiveDecimalDiscount(rng), value);
        post(++key, stockkind::alisFaturasi(), 1, {l});
        expected[stock].received += exact::of(l.MIKTAR);
        expected[stock].receivedValue += value;
    }
    // As in the test before, the sales start on day 2, after all the receipts.
    for (int i = 0; i < 150; ++i) {
        const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
        const db::Rate discount = randomFiveDecimalDiscount(rng);
        mpq_class value;
        const stock::StockMovementLine l = line(stockkind::out(), stock, discount, value);
        post(++key, stockkind::satisFaturasi(), 2 + static_cast<int>(rng.bounded(27)), {l});
        (discount > db::Rate() ? expected[stock].discounted : expected[stock].normal) += value;
    }
    // Of the 210 generated lines more than 150 must have such a price. Otherwise the comparisons
    // below could pass on ordinary four-decimal prices.
    EXPECT_GT(longer, 150);
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const QHash<int, stock::StockSales> sales = stock::salesByStock(db.tr(), from, to);
    for (int stock : stocks) {
        const Exact& e = expected[stock];
        const stock::StockSales s = sales.value(stock);
        EXPECT_EQ(s.TOPISKONTOLU, exact::roundedDecimal(e.discounted, 4)) << stock;
        EXPECT_EQ(s.TOPNORMAL, exact::roundedDecimal(e.normal, 4)) << stock;
    }
    int costed = 0;
    for (const stock::SalesLine& l : stock::salesLinesWithCost(db.tr(), from, to)) {
        if (!stocks.contains(l.STOKREFNO))
            continue;
        ++costed;
        const Exact& e = expected[l.STOKREFNO];
        const db::Decimal unit = e.received == 0
                                     ? db::Decimal()
                                     : exact::roundedDecimal(e.receivedValue / e.received, 2);
        ASSERT_EQ(l.MALIYET, exact::roundedDecimal(exact::of(unit) * exact::of(l.MIKTAR), 4))
            << l.REFNO;
    }
    EXPECT_EQ(costed, 150);
}

// Purchases of 10,5 x 11,7 and 33,3 x 33,3 cm² at 1.000 (lines of 12,285 and 110,889), then
// sales of 10,5 x 11,7: the mean receipt price is 123,174 / 0,123174 = 1.000,00 (not
// 123,174 / 0,1232 = 999,79) and a sale costs 1.000 x 0,012285 = 12,285, not 0,0123's 12,2974.
TEST_F(StockEfficiencyDbTest, AnAverageCostOfFormulaQuantitiesIsExact)
{
    const int depot = build::depot(db.tr(), QStringLiteral("ŞUBE"));
    const int glass = build::stock(db.tr(), QStringLiteral("CAM"));
    // The stored quantity is given apart from the formula, as the rounded value a document would
    // hold. 10.5 x 11.7 is 122.85 cm², which is 0.012285 in square metres and is stored as 0.0123.
    const auto formulaLine = [&](const QString& tipi, const char* quantity, const char* text) {
        stock::StockMovementLine l = tipi == stockkind::in() ? move(tipi, depot, 0, glass, 0, 1000)
                                                             : move(tipi, 0, depot, glass, 0, 1000);
        l.MIKTAR = *db::Decimal::fromCText(QString::fromLatin1(quantity));
        l.MIKTARHESAP = QString::fromLatin1(text);
        return l;
    };
    post(20, stockkind::alisFaturasi(), 1,
         {formulaLine(stockkind::in(), "0.0123", "10,5*11,7"),
          formulaLine(stockkind::in(), "0.1109", "33,3*33,3")});
    post(21, stockkind::satisFaturasi(), 2, {formulaLine(stockkind::out(), "0.0123", "10,5*11,7")});
    post(22, stockkind::satisFaturasi(), 3, {formulaLine(stockkind::out(), "0.0123", "10,5*11,7")});
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    const QList<stock::SalesLine> lines = stock::salesLinesWithCost(db.tr(), from, to);
    int costed = 0;
    for (const stock::SalesLine& l : lines) {
        if (l.STOKREFNO != glass)
            continue;
        ++costed;
        EXPECT_EQ(l.MALIYET, db::Decimal::fromScaled(12285, 3));
    }
    EXPECT_EQ(costed, 2);
    // The mean cost of the sold quantity: 24,57 / 0,02457 = 1.000,00 (not 24,57 / 0,0246).
    EXPECT_EQ(stock::costSumsByStock(lines).value(glass).unitCost(), db::Decimal(1000));
    // The efficiency and ABC figures share the sales out by the same exact quantity: sold at
    // 1.000 on average for 24,57, at a cost of 24,57; a monthly 12,285 over two months.
    for (const stock::EfficiencyRow& r : stock::stockEfficiency(db.tr(), from, to)) {
        if (r.STOK != QStringLiteral("CAM"))
            continue;
        EXPECT_EQ(r.ORTSFIYAT, db::Decimal(1000));
        // Two sales of 12.285 each. Turnover and cost are the same amount, so the profit must be
        // exactly zero, which a quantity rounded on one side only would spoil.
        EXPECT_EQ(r.SATTUT, db::Decimal::fromHundredths(2457));
        EXPECT_EQ(r.MALIYET, db::Decimal::fromHundredths(2457));
        EXPECT_EQ(r.KAR, db::Decimal());
    }
    for (const stock::AbcRow& r :
         stock::abcRows(stock::stockListEntries(db.tr()), stock::salesByStock(db.tr(), from, to),
                        stock::costSumsByStock(lines), 2)) {
        if (r.STOK == QStringLiteral("CAM")) {
            // The exact quantity of 0.02457 over two months is 0.012285 a month, at 1,000 each.
            // The rounded 0.0246 would give 12.30.
            EXPECT_EQ(r.AOSY, db::Decimal::fromScaled(12285, 3));
        }
    }
}

} // namespace
