// The checks the instalment windows make before they write: the plan total against what is
// spread, a collection against what is due and the due order, each amount taken at the cent.
#include "finance/InstalmentChecks.h"

#include "FinanceBuilders.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

using namespace finance::instalment;

namespace {

// The amounts are kept as decimal text because a half cent such as 100.005 has no exact binary
// value; fin::dec turns them into exact decimals in the test body.
struct PlanTotalCase
{
    const char* name;
    const char* amount;
    const char* down;
    const char* total;
    bool addsUp;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const PlanTotalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlanTotalTest : public ::testing::TestWithParam<PlanTotalCase>
{
};

TEST_P(PlanTotalTest, ThePlanAddsUpToTheAmountLessTheDownPaymentAtTheCent)
{
    const PlanTotalCase& c = GetParam();
    EXPECT_EQ(planAddsUp(fin::dec(c.amount), fin::dec(c.down), fin::dec(c.total)), c.addsUp);
}

// RoundedSeparately tells the two possible orders apart: 100.005 less 0.004 is 100.001, which
// would round to 100.00 and accept the total, while rounding each first gives 100.01 less 0.00 and
// refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTotalTest,
    ::testing::Values(PlanTotalCase{"Exact", "1000", "100", "900", true},
                      PlanTotalCase{"NoDownPayment", "1000", "0", "1000", true},
                      PlanTotalCase{"OneCentShort", "1000", "100", "899.99", false},
                      PlanTotalCase{"OneCentOver", "1000", "100", "900.01", false},
                      // Each is taken at the cent first: 100.005 is 100.01, 0.004 is 0.
                      PlanTotalCase{"HalfCentAmountRoundsUp", "100.005", "0.004", "100.01", true},
                      PlanTotalCase{"BelowHalfCentIsDropped", "100.0049", "0", "100", true},
                      PlanTotalCase{"RoundedSeparately", "100.005", "0.004", "100", false},
                      PlanTotalCase{"EmptyPlanOfNothing", "0", "0", "0", true},
                      PlanTotalCase{"EmptyPlan", "250", "0", "0", false}),
    [](const ::testing::TestParamInfo<PlanTotalCase>& i) { return std::string(i.param.name); });

// One typed amount against one due amount: collected is what must come back from collectedAmount,
// against how that result compares with the due.
struct CollectionCase
{
    const char* name;
    const char* typed;
    const char* due;
    const char* collected;
    AgainstDue against;
};

void PrintTo(const CollectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CollectionAmountTest : public ::testing::TestWithParam<CollectionCase>
{
};

// The two functions are chained: the amount returned by the first goes into the second. It comes
// back unrounded, so 0.005 stays 0.005 and 125.4049 stays 125.4049; the cent rounding happens
// inside the comparison, where 125.4049 counts as 125.40 and equals the due.
TEST_P(CollectionAmountTest, TheAmountTakenAndHowItStandsAgainstWhatIsDue)
{
    const CollectionCase& c = GetParam();
    const db::Decimal amount = collectedAmount(fin::dec(c.typed), fin::dec(c.due));
    EXPECT_EQ(amount, fin::dec(c.collected));
    EXPECT_EQ(compareWithDue(amount, fin::dec(c.due)), c.against);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionAmountTest,
    ::testing::Values(
        CollectionCase{"NothingTypedTakesWhatIsDue", "0", "125.40", "125.40", AgainstDue::Equal},
        CollectionCase{"BelowACentTypedIsNothingTyped", "0.004", "125.40", "125.40",
                       AgainstDue::Equal},
        CollectionCase{"AHalfCentTypedCounts", "0.005", "125.40", "0.005", AgainstDue::Below},
        CollectionCase{"TheDueTyped", "125.40", "125.40", "125.40", AgainstDue::Equal},
        CollectionCase{"LessThanDue", "100", "125.40", "100", AgainstDue::Below},
        CollectionCase{"ACentAbove", "125.41", "125.40", "125.41", AgainstDue::Above},
        CollectionCase{"AboveOnlyBeforeRounding", "125.4049", "125.40", "125.4049",
                       AgainstDue::Equal},
        CollectionCase{"AboveOnceRounded", "125.405", "125.40", "125.405", AgainstDue::Above}),
    [](const ::testing::TestParamInfo<CollectionCase>& i) { return std::string(i.param.name); });

// Sets the state alone. With no dates filled in, the order test below rests on the position in the
// list.
finance::Instalment row(bool isPaid)
{
    finance::Instalment t;
    t.DURUMU = isPaid ? paid() : unpaid();
    return t;
}

} // namespace

// Against exact rationals: each amount rounded once to the cent, an exact half up, then
// compared; over generated four-decimal amounts, halves and neighbours of the limit included.
TEST(InstalmentChecks, AgreeWithExactArithmeticOverGeneratedAmounts)
{
    // A fixed seed gives the same amounts on each run, so a failure can be repeated.
    QRandomGenerator rng(6512);
    for (int i = 0; i < 20000; ++i) {
        const db::Decimal amount = exact::randomDecimal(rng, 99'999'999'999, 4);
        const db::Decimal down = exact::randomDecimal(rng, 9'999'999'999, 4);
        // Near the rounded difference half of the time, so both answers come up.
        const qint64 near =
            exact::roundHalfUp(exact::of(amount), 2) - exact::roundHalfUp(exact::of(down), 2);
        // near is in cents, so times 100 it is in ten-thousandths, and the offset runs from -50 to
        // 50, half a cent either way. For near = 9000 the total lies between 89.9950, which still
        // rounds to 90.00, and 90.0050, which rounds to 90.01 and no longer adds up.
        const db::Decimal total =
            rng.bounded(2) == 0
                ? db::Decimal::fromScaled(near * 100 + qint64(rng.bounded(101)) - 50, 4)
                : exact::randomDecimal(rng, 99'999'999'999, 4);
        // Compared as whole cents after rounding each amount by itself; rounding the difference
        // instead would give another answer in the half-cent cases.
        const bool exactAnswer =
            exact::roundHalfUp(exact::of(amount), 2) - exact::roundHalfUp(exact::of(down), 2) ==
            exact::roundHalfUp(exact::of(total), 2);
        ASSERT_EQ(planAddsUp(amount, down, total), exactAnswer)
            << amount.toCText().toStdString() << " less " << down.toCText().toStdString()
            << " against " << total.toCText().toStdString();

        // The same generated pair serves the second check, with total in the place of the
        // collected amount and amount in the place of the due.
        const qint64 a = exact::roundHalfUp(exact::of(total), 2);
        const qint64 b = exact::roundHalfUp(exact::of(amount), 2);
        const AgainstDue expected =
            a > b ? AgainstDue::Above : (a < b ? AgainstDue::Below : AgainstDue::Equal);
        ASSERT_EQ(compareWithDue(total, amount), expected)
            << total.toCText().toStdString() << " against " << amount.toCText().toStdString();
    }
}

TEST(InstalmentChecks, CollectionsGoInDueOrder)
{
    // Unpaid rows stand at 1, 2 and 4. The answer is an index into the list, and -1 when no unpaid
    // row comes before the given one, as for the first row or an empty list.
    const QList<finance::Instalment> rows{row(true), row(false), row(false), row(true), row(false)};
    EXPECT_EQ(earlierUnpaid(rows, 0), -1);
    EXPECT_EQ(earlierUnpaid(rows, 1), -1); // only paid ones before it
    EXPECT_EQ(earlierUnpaid(rows, 2), 1);
    EXPECT_EQ(earlierUnpaid(rows, 4), 1); // the first unpaid one, not the nearest
    EXPECT_EQ(earlierUnpaid({}, 0), -1);
}

TEST(InstalmentChecks, TheTextsTheWindowsShow)
{
    // These texts are compared character for character, so the leading and trailing spaces and the
    // \r line breaks are part of what is checked.
    EXPECT_EQ(planTotalQuestion(), QStringLiteral(" Taksitler Toplamı Olması Gereken Tutar Değil. "
                                                  "\rYinede Bu Şekilde Kayıt Yapmak "
                                                  "İstiyormusunuz ?"));
    EXPECT_EQ(aboveDueMessage(), QStringLiteral("Taksit Tutarından Fazla Tahsilat Yapamazsınız."));
    EXPECT_EQ(
        belowDueQuestion(),
        QStringLiteral("Taksit Tutarından Düşük Bir Tutar Tahsil Ediyorsunuz. Eminmisiniz ?"));
    EXPECT_EQ(earlierUnpaidMessage(), QStringLiteral("Bu Taksitten Önce Tahsil Edilmemiş Taksit "
                                                     "Var!\r  Lütfen İlk Ödenmemiş Taksitten "
                                                     "Başlayınız   "));
}
