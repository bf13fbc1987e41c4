// The expense analyses over a small company of 2024 whose figures are worked out by hand:
// shares per group (groups of the same name in any case share a row), per item of a group,
// the twelve months of a year (29 February counted in February) and one item's accrued
// quantity against its spending; "DEVİR" debits never count, any other text does.
#include "expense/ExpenseAnalysis.h"

#include "ExpenseBuilders.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Parses a literal with a point, such as "1250.50", without going through a double. The result is
// dereferenced unchecked, so the text must be a valid number.
db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

// Keeps the order of the texts, so in the month tests index 0 is January and index 11 December.
QList<db::Decimal> decs(const QStringList& texts)
{
    QList<db::Decimal> out;
    for (const QString& t : texts)
        out << *db::Decimal::fromCText(t);
    return out;
}

// A row with its share of `whole`: amount / whole x 100, exact and rounded once to four
// decimals.
struct ShareRow
{
    // Read as UTF-8 when compared, unlike the amounts, because names such as "KİRA" are not
    // Latin-1.
    const char* name;
    const char* amount;
    // Must not be zero, since the expected share divides by it. A range without spending is
    // therefore given as an empty list of rows.
    const char* whole;
};

class ExpenseAnalysisTest : public ::testing::Test
{
protected:
    // March 2024 is the busiest month: GENEL has 1000 + 250.50 = 1250.50, SU 300 and Su 200,
    // together 1750.50. A new row here changes the figures expected in several tests.
    void SetUp() override
    {
        gx::payment(t.tr(), general, rent, QDate(2024, 2, 29), 1000);
        gx::payment(t.tr(), general, rent, QDate(2024, 3, 15), 1000);
        gx::payment(t.tr(), general, rent, QDate(2024, 4, 5), 999);
        // Lies outside 2024. If only the month were compared, January for GENEL would be 177
        // instead of 100.
        gx::payment(t.tr(), general, rent, QDate(2025, 1, 2), 77);
        gx::debit(t.tr(), general, power, QDate(2024, 3, 20), 250.50);
        gx::debit(t.tr(), general, power, QDate(2024, 1, 1), 5000, QStringLiteral("DEVİR"));
        // Contains the word but is not exactly "DEVİR", so these 100 are the whole of January's
        // spending.
        gx::debit(t.tr(), general, power, QDate(2024, 1, 2), 100, QStringLiteral("devir payı"));
        gx::payment(t.tr(), water, waterMains, QDate(2024, 3, 10), 300);
        gx::debit(t.tr(), waterToo, waterTooMains, QDate(2024, 3, 12), 200);
        accrual(rent, QDate(2024, 2, 1), 2);
        accrual(rent, QDate(2024, 3, 1), 1.5);
        accrual(power, QDate(2024, 3, 1), 40);
        t.tr().commitRetaining();
    }

    // Books under GENEL whatever the item, so pass only items of that group.
    void accrual(int item, const QDate& day, double quantity)
    {
        expense::Accrual a;
        a.GIDERGRPREFNO = general;
        a.GIDERREFNO = item;
        a.TARIH = day;
        a.MIKTAR = db::Decimal::fromDouble(quantity);
        // A nonzero amount that must not reach the spending: with it, February for KİRA would be
        // 1001 instead of 1000.
        a.TUTAR = 1;
        expense::ExpenseSlips(t.tr()).saveAccrual(a);
    }

    // Rows are compared by position, so their order counts. A wrong row count leaves only this
    // helper, before any row is indexed; the calling test goes on.
    static void expectShares(const expense::ExpenseShares& got, const QList<ShareRow>& rows,
                             const db::Decimal& total)
    {
        EXPECT_EQ(got.total, total);
        ASSERT_EQ(got.rows.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(got.rows[i].name, QString::fromUtf8(rows[i].name));
            EXPECT_EQ(got.rows[i].amount, dec(rows[i].amount));
            // In March GENEL has 1250.50 / 1750.50 x 100 = 71.4367 and SU 28.5633. The rational
            // stays exact until the single rounding to four decimals.
            const mpq_class share =
                exact::of(dec(rows[i].amount)) / exact::of(dec(rows[i].whole)) * 100;
            EXPECT_EQ(db::Decimal::fromVariant(got.rows[i].share), exact::roundedDecimal(share, 4));
        }
    }

    // Must stay the first member: the initialisers below run in declaration order and write
    // through its transaction, and each item needs its group's key.
    TempDatabase t;
    int general = gx::group(t.tr(), QStringLiteral("GENEL"));
    int rent = gx::item(t.tr(), general, QStringLiteral("KİRA"));
    int power = gx::item(t.tr(), general, QStringLiteral("ELEKTRİK"));
    int water = gx::group(t.tr(), QStringLiteral("SU"));
    int waterMains = gx::item(t.tr(), water, QStringLiteral("ŞEBEKE"));
    // A second group with its own key and an item of the same name, so merging by name and
    // selecting by key give different figures.
    int waterToo = gx::group(t.tr(), QStringLiteral("Su"));
    int waterTooMains = gx::item(t.tr(), waterToo, QStringLiteral("ŞEBEKE"));
};

TEST_F(ExpenseAnalysisTest, SharesPerGroupOverARange)
{
    struct Case
    {
        const char* name;
        QDate from, to;
        QList<ShareRow> rows;
        db::Decimal total;
    };
    // The range of 10 to 12 March has a move on each of its end dates, so both ends must be
    // included to reach 500. Unmerged, SU and Su would be two rows of 60 and 40 %.
    const QList<Case> cases{
        {"March: payments and debits of each group, SU and Su one row",
         QDate(2024, 3, 1),
         QDate(2024, 3, 31),
         {{"GENEL", "1250.50", "1750.50"}, {"SU", "500", "1750.50"}},
         dec("1750.50")},
        {"SU and Su alone: one row of 500 at 100 %",
         QDate(2024, 3, 10),
         QDate(2024, 3, 12),
         {{"SU", "500", "500"}},
         500},
        {"February of a leap year ends on the 29th",
         QDate(2024, 2, 1),
         QDate(2024, 2, 29),
         {{"GENEL", "1000", "1000"}},
         1000},
        {"January: the DEVİR debit left out, another text counted",
         QDate(2024, 1, 1),
         QDate(2024, 1, 31),
         {{"GENEL", "100", "100"}},
         100},
        {"June: nothing spent, no rows and a total of 0",
         QDate(2024, 6, 1),
         QDate(2024, 6, 30),
         {},
         0},
        {"no first date: nothing computed", QDate(), QDate(2024, 12, 31), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expense::ExpenseAnalysis a(t.tr());
        expectShares(a.byGroup(c.from, c.to), c.rows, c.total);
        // The separate total must agree with the one delivered along with the rows, also for an
        // empty range and a missing first date.
        EXPECT_EQ(a.total(c.from, c.to), c.total);
    }
}

TEST_F(ExpenseAnalysisTest, SharesPerItemOfOneGroup)
{
    expense::ExpenseAnalysis a(t.tr());
    expectShares(a.byItem(general, QDate(2024, 3, 1), QDate(2024, 3, 31)),
                 {{"KİRA", "1000", "1250.50"}, {"ELEKTRİK", "250.50", "1250.50"}}, dec("1250.50"));
    // The group is chosen by key here: the 200 of Su stay out, although byGroup joins them to SU.
    expectShares(a.byItem(water, QDate(2024, 3, 1), QDate(2024, 3, 31)), {{"ŞEBEKE", "300", "300"}},
                 300);
    // Group 0 gives no rows here, whereas byMonth takes 0 as every group.
    expectShares(a.byItem(0, QDate(2024, 3, 1), QDate(2024, 3, 31)), {}, 0);
}

TEST_F(ExpenseAnalysisTest, TwelveMonthsOfTheYear)
{
    struct Case
    {
        const char* name;
        int group;
        QStringList months;
    };
    // February's 1000 is the payment of the 29th alone, so a month cut off at the 28th would show
    // 0. Su shows its own 200 without the 300 of SU.
    const QList<Case> cases{
        {"every group",
         0,
         {"100", "1000", "1750.50", "999", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"GENEL",
         general,
         {"100", "1000", "1250.50", "999", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"Su", waterToo, {"0", "0", "200", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<expense::ExpenseMonth> got =
            expense::ExpenseAnalysis(t.tr()).byMonth(2024, c.group);
        ASSERT_EQ(got.size(), 12);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(got[m].month, expense::turkishMonthNames()[m]);
            EXPECT_EQ(got[m].amount, decs(c.months)[m]) << m + 1;
        }
    }
    // The loop compares the months with this same list, so the literal first and last names tie it
    // to fixed values.
    EXPECT_EQ(expense::turkishMonthNames().first(), QStringLiteral("Ocak"));
    EXPECT_EQ(expense::turkishMonthNames().last(), QStringLiteral("Aralık"));
}

TEST_F(ExpenseAnalysisTest, OneItemsQuantityAgainstItsSpendingByMonth)
{
    struct Case
    {
        const char* name;
        int item;
        QStringList quantities;
        QStringList expenses;
    };
    // Quantity and spending are independent: KİRA has 999 spent in April with no accrual, and
    // ELEKTRİK 100 in January, where the 5000 of "DEVİR" is left out.
    const QList<Case> cases{
        {"KİRA",
         rent,
         {"0", "2", "1.5", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
         {"0", "1000", "1000", "999", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {"ELEKTRİK",
         power,
         {"0", "0", "40", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
         {"100", "0", "250.50", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<expense::ExpenseItemMonth> got =
            expense::ExpenseAnalysis(t.tr()).itemByMonth(c.item, 2024);
        ASSERT_EQ(got.size(), 12);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(got[m].quantity, decs(c.quantities)[m]) << m + 1;
            EXPECT_EQ(got[m].expense, decs(c.expenses)[m]) << m + 1;
        }
    }
    // No item gives an empty list, not twelve months of zeros.
    EXPECT_TRUE(expense::ExpenseAnalysis(t.tr()).itemByMonth(0, 2024).isEmpty());
}

} // namespace
