// The instalment rules without the database: the payment plan (dates, equal amounts cut to the
// cent, the remainder on the last row), the late fee, and one amount spread over open
// instalments.
#include "finance/Instalments.h"

#include "finance/InstalmentStore.h"
#include "support/ExactRational.h"
#include "support/RefusalText.h"

#include <gtest/gtest.h>

using namespace finance::instalment;

namespace {

// Arguments go year, month, day. QDate turns an impossible day into an invalid date without an
// error, so a slip in a table below shows up only as a date that doesn't match.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// One sale and the plan expected from it. The lists dates and amounts run in parallel, one entry
// per row; the test compares the row count with dates only and then indexes both, so amounts must
// be just as long.
struct PlanCase
{
    // Also becomes the end of the generated test's name, so it must be unique in the table and
    // made of letters and digits, which is what googletest accepts there.
    const char* name;
    PlanInput input;
    QList<QDate> dates;
    QList<qint64> amounts; // hundredths
};

// googletest finds this by argument-dependent lookup and prints the name when a case fails, in
// place of a dump of the struct's bytes. It has to stay in the same namespace as PlanCase.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

// Amounts are in hundredths, so 100000 is 1000.00. The defaults stand for a sale whose first date
// is not ticked; passing ticked alone leaves first an invalid QDate, which is how the table
// describes a ticked box without a date.
PlanInput plan(qint64 amount, qint64 down, int count, int schedule, int days, QDate sale,
               bool ticked = false, QDate first = QDate())
{
    PlanInput in;
    in.amount = amount;
    in.downPayment = down;
    in.count = count;
    in.schedule = schedule;
    in.days = days;
    in.saleDate = sale;
    in.firstDateSet = ticked;
    in.firstDate = first;
    return in;
}

class PaymentPlanTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(PaymentPlanTest, DatesAndAmountsAddUpToTheAmountLessTheDownPayment)
{
    const PlanCase& c = GetParam();
    const QList<PlanRow> rows = buildPlan(c.input);
    // Must be an ASSERT: the loop below indexes the expected lists by row, so a plan of another
    // length has to end the test here.
    ASSERT_EQ(rows.size(), c.dates.size());
    qint64 sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].TARIH, c.dates[i]);
        EXPECT_EQ(rows[i].TAKSIT, c.amounts[i]);
        EXPECT_EQ(rows[i].DURUMU, QStringLiteral("Ödenmedi"));
        sum += rows[i].TAKSIT;
    }
    // An empty plan spreads nothing, so its sum of 0 can't match: the case with no instalments
    // still has an amount of 100000.
    if (!rows.isEmpty()) {
        EXPECT_EQ(sum, c.input.amount - c.input.downPayment);
    }
}

// Amounts: 200 over 3 is 66.67, cut to 66, and the last row takes 200 - 132 = 68. Dates: unticked,
// the first row falls one step after the sale, so 10 January plus 30 days is 9 February; ticked,
// the given date is itself the first row. Monthly steps go from the previous row and not from the
// sale: 31 January gives 28 February, then 28 March and not 31 March. Ticked without a valid date,
// the first row is the sale date with no step added.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentPlanTest,
    ::testing::Values(
        PlanCase{"ThreeOfAThousandLeaveACentForTheLast",
                 plan(100000, 0, 3, EveryNDays, 30, d(2026, 1, 10)),
                 {d(2026, 2, 9), d(2026, 3, 11), d(2026, 4, 10)},
                 {33333, 33333, 33334}},
        PlanCase{"DownPaymentLeavesNoRemainder",
                 plan(100000, 10000, 3, EveryNDays, 30, d(2026, 1, 10)),
                 {d(2026, 2, 9), d(2026, 3, 11), d(2026, 4, 10)},
                 {30000, 30000, 30000}},
        PlanCase{"CutNotRoundedEvenAboveHalfACent",
                 plan(200, 0, 3, EveryNDays, 10, d(2026, 1, 1)),
                 {d(2026, 1, 11), d(2026, 1, 21), d(2026, 1, 31)},
                 {66, 66, 68}},
        PlanCase{"MonthlyFromThe31stStaysCutAfterFebruary",
                 plan(40000, 0, 4, SameDayEveryMonth, 0, d(2026, 1, 31)),
                 {d(2026, 2, 28), d(2026, 3, 28), d(2026, 4, 28), d(2026, 5, 28)},
                 {10000, 10000, 10000, 10000}},
        PlanCase{"MonthlyInALeapYear",
                 plan(20000, 0, 2, SameDayEveryMonth, 0, d(2028, 1, 31)),
                 {d(2028, 2, 29), d(2028, 3, 29)},
                 {10000, 10000}},
        PlanCase{"FirstDateTickedWithDays",
                 plan(90000, 0, 3, EveryNDays, 30, d(2026, 3, 1), true, d(2026, 3, 15)),
                 {d(2026, 3, 15), d(2026, 4, 14), d(2026, 5, 14)},
                 {30000, 30000, 30000}},
        PlanCase{"FirstDateTickedMonthly",
                 plan(30000, 0, 3, SameDayEveryMonth, 0, d(2026, 3, 1), true, d(2026, 3, 15)),
                 {d(2026, 3, 15), d(2026, 4, 15), d(2026, 5, 15)},
                 {10000, 10000, 10000}},
        PlanCase{"TickedWithoutADateStartsOnTheSaleDate",
                 plan(20000, 0, 2, EveryNDays, 30, d(2026, 3, 1), true),
                 {d(2026, 3, 1), d(2026, 3, 31)},
                 {10000, 10000}},
        PlanCase{"NoInstalmentsNoPlan", plan(100000, 0, 0, EveryNDays, 30, d(2026, 1, 1)), {}, {}}),
    [](const ::testing::TestParamInfo<PlanCase>& i) { return std::string(i.param.name); });

// The plan window's two refusals before it builds: no amount to spread, no count of
// instalments; each in the window's words.
TEST(PaymentPlanRefusal, NoAmountOrNoCountBuildsNoPlan)
{
    EXPECT_EQ(refusalText(planRequestRefusal(0, 3)),
              QStringLiteral("Taksitlendirilecek Tutar Yok"));
    EXPECT_EQ(refusalText(planRequestRefusal(100000, 0)),
              QStringLiteral("Taksit Sayısı Girilmeden Ödeme Planı Oluşturulamaz"));
    // With both missing, the amount is reported: it is checked before the count, and only one
    // refusal comes back.
    EXPECT_EQ(refusalText(planRequestRefusal(0, 0)),
              QStringLiteral("Taksitlendirilecek Tutar Yok"));
    EXPECT_FALSE(planRequestRefusal(100000, 3).has_value());
}

// A plan with nothing to spread is refused by the plan itself, not only by the window's field
// check: a down payment above the amount would give negative instalments.
TEST(PaymentPlanRefusal, ADownPaymentAtOrAboveTheAmountOrBelowZeroIsRefused)
{
    // Both amounts are in hundredths; refused says whether planRefusal has an answer and buildPlan
    // throws for the same input.
    struct Case
    {
        const char* name;
        qint64 amount;
        qint64 down;
        int count;
        bool refused;
    };
    // The edge lies between a down payment of 100000, which leaves nothing, and 99999, which
    // leaves one cent for one row. The last case has a down payment above the amount and still
    // passes, because a count of 0 asks for no rows and so none can be negative.
    const QList<Case> cases{
        {"down payment above the amount", 100000, 120000, 3, true},
        {"down payment equal to the amount", 100000, 100000, 3, true},
        {"negative down payment", 100000, -1, 3, true},
        {"negative amount", -100000, 0, 3, true},
        {"a cent left to spread", 100000, 99999, 1, false},
        {"no instalments asked", 100000, 120000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanInput in = plan(c.amount, c.down, c.count, EveryNDays, 30, d(2026, 1, 1));
        EXPECT_EQ(planRefusal(in).has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(refusalText(planRefusal(in)), nothingLeftToSpreadMessage());
            // buildPlan must refuse by itself, so a caller that skips planRefusal can't get a plan
            // with zero or negative rows.
            EXPECT_THROW(buildPlan(in), core::RefusalError);
            continue;
        }
        // With a count of 0 the plan is empty and this loop has nothing to check; that case only
        // shows that buildPlan doesn't throw.
        for (const PlanRow& r : buildPlan(in))
            EXPECT_GT(r.TAKSIT, 0);
    }
}

// The rate is a monthly percentage kept as text, so that a value such as 1.5 reaches the decimal
// type without passing through a double. Amount and fee are in hundredths.
struct FeeCase
{
    const char* name;
    qint64 amount;
    const char* rate;
    int days;
    qint64 fee;
};

void PrintTo(const FeeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LateFeeTest : public ::testing::TestWithParam<FeeCase>
{
};

TEST_P(LateFeeTest, MonthlyRateSpreadOverThirtyDayMonths)
{
    const FeeCase& c = GetParam();
    // The parsed rate is dereferenced without a check, so each rate in the table has to be a text
    // that fromCText can read.
    EXPECT_EQ(lateFee(c.amount, *db::Decimal::fromCText(QString::fromLatin1(c.rate)), c.days),
              c.fee);
}

// 100000 at 3 is 3000 a month, 100 a day, so 45 days give 4500. 100 at 1.5 for one day is 0.05 of
// a cent and rounds to 0; 33333 at 10 is 111.11 a day and gives 111. The last case lands on a
// half: 242025 at 6 is 14521.5 a month, 484.05 a day, 82288.5 for 170 days, and goes up to 82289.
// Rounding the month or the day first would miss it.
INSTANTIATE_TEST_SUITE_P(Cases, LateFeeTest,
                         ::testing::Values(FeeCase{"FortyFiveDaysAtThree", 100000, "3", 45, 4500},
                                           FeeCase{"NotOverdue", 100000, "3", 0, 0},
                                           FeeCase{"LessThanHalfACentIsNone", 100, "1.5", 1, 0},
                                           FeeCase{"OneDayAtTen", 33333, "10", 1, 111},
                                           FeeCase{"NoRate", 100000, "0", 90, 0},
                                           FeeCase{"ExactHalfGoesUp", 242025, "6", 170, 82289}),
                         [](const ::testing::TestParamInfo<FeeCase>& i) {
                             return std::string(i.param.name);
                         });

// Amounts are in hundredths. A step names its instalment by REFNO, which the test hands out as
// position plus one, so step 1 refers to the first entry of open.
struct AllocationCase
{
    const char* name;
    QList<qint64> open;
    qint64 amount;
    QList<AllocationStep> steps;
    // A fully paid instalment is gone from this list, while a split one stays with its unpaid
    // part.
    QList<qint64> left; // the open amounts afterwards
    // What allocate returns: the part of the amount that found no open instalment.
    qint64 rest;
};

void PrintTo(const AllocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class InstalmentAllocationTest : public ::testing::TestWithParam<AllocationCase>
{
};

TEST_P(InstalmentAllocationTest, PaysInDueOrderAndSplitsTheFirstOneAboveWhatIsLeft)
{
    const AllocationCase& c = GetParam();
    QList<OpenInstalment> open;
    for (int i = 0; i < c.open.size(); ++i)
        open.append({i + 1, c.open[i]});
    QList<AllocationStep> steps;
    // One call gives three results: the unspent rest as return value, the steps through the last
    // argument, and open changed in place. The checks on open further down therefore see the state
    // after payment.
    EXPECT_EQ(allocate(open, c.amount, steps), c.rest);
    ASSERT_EQ(steps.size(), c.steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].REFNO, c.steps[i].REFNO);
        EXPECT_EQ(steps[i].paidAmount, c.steps[i].paidAmount);
        EXPECT_EQ(steps[i].split, c.steps[i].split);
    }
    QList<qint64> left;
    for (const OpenInstalment& o : open)
        left.append(o.TUTAR);
    EXPECT_EQ(left, c.left);
}

// 70000 over three times 50000 pays the first in full; the 20000 left is less than the second,
// which is split and keeps 30000, and the third is untouched. An amount equal to an instalment
// pays it without a split. 45000 against 10000 and 20000 closes both and returns 15000. An amount
// of 0 makes no step at all, not a split of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstalmentAllocationTest,
    ::testing::Values(
        AllocationCase{"PaysOneAndSplitsTheNext",
                       {50000, 50000, 50000},
                       70000,
                       {{1, 50000, false}, {2, 20000, true}},
                       {30000, 50000},
                       0},
        AllocationCase{
            "ExactAmountPaysInFull", {50000, 50000}, 50000, {{1, 50000, false}}, {50000}, 0},
        AllocationCase{"MoreThanAllLeavesTheRest",
                       {10000, 20000},
                       45000,
                       {{1, 10000, false}, {2, 20000, false}},
                       {},
                       15000},
        AllocationCase{"NothingOpenLeavesItAll", {}, 5000, {}, {}, 5000},
        AllocationCase{"ZeroAmountTouchesNothing", {10000}, 0, {}, {10000}, 0},
        AllocationCase{"OneCentSplitsOff", {10000}, 1, {{1, 1, true}}, {9999}, 0}),
    [](const ::testing::TestParamInfo<AllocationCase>& i) { return std::string(i.param.name); });

} // namespace

// Against exact rationals: amount x rate / 100 / 30 x days, rounded once, an exact half up.
TEST(LateFee, AgreesWithExactArithmeticOverGeneratedInstalments)
{
    // The fixed seed gives the same cases on each run, so a failure can be repeated.
    QRandomGenerator rng(4411);
    for (int i = 0; i < 20000; ++i) {
        const qint64 amount = exact::randomScaled(rng, 99999999, false);
        const db::Decimal rate = exact::randomDecimal(rng, 1000, 2);
        // bounded(720) yields 0 to 719, so the days run from 1 to 720; zero days is covered by the
        // table above.
        const int days = static_cast<int>(rng.bounded(720)) + 1;
        // mpq_class keeps fractions exact, so dividing by 30 before multiplying by the days loses
        // nothing here. The only rounding is the one in the comparison below.
        const mpq_class fee = exact::scaled(amount, 2) * exact::of(rate) / 100 / 30 * days;
        ASSERT_EQ(lateFee(amount, rate, days), exact::roundHalfUp(fee, 2))
            << amount << " at " << rate.toCText().toStdString() << " for " << days;
    }
}

// Plans of generated sales against exact rationals: each instalment is (amount - down
// payment) / count cut toward zero to the cent, the last one takes the rest, and the
// instalments as the store writes them add up exactly to the amount less the down payment.
TEST(PaymentPlan, AddsUpExactlyOverGeneratedSales)
{
    QRandomGenerator rng(4462);
    for (int n = 0; n < 10000; ++n) {
        const db::Decimal amount =
            exact::randomDecimal(rng, 10'000'000'000, 2) + db::Decimal::fromUnits(100);
        // One sale in three has no down payment. Otherwise it is drawn in cents below the amount,
        // as bounded excludes its upper end, so at least one cent is left and buildPlan has no
        // reason to refuse.
        const db::Decimal down =
            rng.bounded(3) == 0
                ? db::Decimal()
                : db::Decimal::fromHundredths(qint64(rng.bounded(quint64(amount.scaled(2)))));
        const int count = 1 + int(rng.bounded(60));
        // The schedule is 0 or 1 at random. Only amounts are compared in this test; the dates are
        // left to the table.
        PlanInput in =
            plan(amount.scaled(2), down.scaled(2), count, int(rng.bounded(2)), 30, d(2026, 1, 31));
        const QList<PlanRow> rows = buildPlan(in);
        SCOPED_TRACE(amount.toCText().toStdString() + " less " + down.toCText().toStdString() +
                     " in " + std::to_string(count));
        ASSERT_EQ(rows.size(), count);

        const mpq_class spread = exact::of(amount) - exact::of(down);
        mpz_class eachCents;
        // The share of one row in cents, still as a fraction. mpz_tdiv_q then divides numerator by
        // denominator and drops the remainder toward zero, so 100 cents over 3 rows give 33.
        const mpq_class perRow = spread * 100 / count;
        mpz_tdiv_q(eachCents.get_mpz_t(), perRow.get_num_mpz_t(), perRow.get_den_mpz_t());
        const qint64 each = std::stoll(eachCents.get_str());
        db::Decimal written;
        for (int i = 0; i < count; ++i) {
            // The last row is left out because it carries the remainder; with a count of 1 it is
            // the whole plan and only the checks after the loop apply.
            if (i + 1 < count) {
                ASSERT_EQ(rows[i].TAKSIT, each);
            }
            written += db::Decimal::fromHundredths(rows[i].TAKSIT);
        }
        // The last row is what the equal rows leave over: 100 cents over 3 rows make 100 - 2 x 33
        // = 34.
        ASSERT_EQ(exact::of(db::Decimal::fromHundredths(rows.last().TAKSIT)),
                  spread - mpq_class(eachCents * (count - 1)) / 100);
        ASSERT_EQ(written, amount - down);
    }
}
