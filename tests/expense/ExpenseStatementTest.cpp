// The expense statement: the merge order of accruals, payments and debits, the opening balance
// carried from before the range, and the "DEVİR" rows of a new period, which the statement
// keeps as balances while the cash report never counts them as cash.
#include "expense/ExpenseStatement.h"
#include "expense/CashReport.h"

#include "ExpenseBuilders.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// Takes the month before the day and fixes the year, so the cases read as short dates.
QDate d(int month, int day)
{
    return QDate(2026, month, day);
}

// The two keys 1 and 7 are the same in every movement, so the cases differ in day, amount and text
// alone.
expense::ExpenseMovement mv(const QDate& day, double amount, const QString& text)
{
    return expense::ExpenseMovement{day, 1, 7, db::Decimal::fromDouble(amount), text};
}

// The rows as "text:B|A amount", in order.
QStringList shown(const expense::ExpenseStatementResult& r)
{
    // Folds each row into one string, so a case can compare order, side and amount in one list. A
    // row with a debit reads ":B", otherwise its credit is shown with ":A"; an accrual of 1000
    // named fatura becomes "fatura:A1000".
    QStringList out;
    for (const expense::ExpenseStatementRow& row : r.rows)
        out << row.ACK + (row.BORC != 0 ? QStringLiteral(":B") : QStringLiteral(":A")) +
                   (row.BORC != 0 ? row.BORC : row.ALACAK).toCText();
    return out;
}

// One input and its expected result. The input's braces hold accruals, payments and debits in that
// order, and the balances are signed: positive when the accruals outweigh the rest.
struct MergeCase
{
    const char* name;
    expense::ExpenseStatementInput in;
    QDate from;
    QStringList rows;
    db::Decimal opening;
    db::Decimal closing;
};

// Prints the case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExpenseStatementMerge : public ::testing::TestWithParam<MergeCase>
{
};

// Calls the pure computation without a database. The input has no last date, because the function
// takes only the first one; everything from that day on becomes a row.
TEST_P(ExpenseStatementMerge, OrdersRowsAndCarriesTheOpeningBalance)
{
    const MergeCase& c = GetParam();
    const expense::ExpenseStatementResult r = expense::computeExpenseStatement(c.in, c.from);
    EXPECT_EQ(shown(r), c.rows);
    EXPECT_EQ(r.opening.signedValue, c.opening);
    EXPECT_EQ(r.closing.signedValue, c.closing);
}

// An accrual adds to the balance, while payments and debits subtract from it. Rows go by date, and
// on the same day accruals precede payments and payments precede debits. Only what lies strictly
// before the first date is carried: a payment on 1 April stays a row, so the opening is 1000 and
// the closing 1000 - 400 = 600. The last case carries 100 - 250 = -150 and lists nothing, so
// opening and closing agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpenseStatementMerge,
    ::testing::Values(MergeCase{"AccrualThenPaymentInRange",
                                {{mv(d(3, 5), 1000, "fatura")}, {mv(d(3, 20), 400, "ödeme")}, {}},
                                d(3, 1),
                                {"fatura:A1000", "ödeme:B400"},
                                0,
                                600},
                      MergeCase{"EverythingBeforeTheRangeIsCarried",
                                {{mv(d(3, 5), 1000, "fatura")}, {mv(d(3, 20), 400, "ödeme")}, {}},
                                d(4, 1),
                                {},
                                600,
                                600},
                      MergeCase{"PaymentOnTheFirstDateIsListed",
                                {{mv(d(3, 5), 1000, "fatura")}, {mv(d(4, 1), 400, "ödeme")}, {}},
                                d(4, 1),
                                {"ödeme:B400"},
                                1000,
                                600},
                      MergeCase{"PaymentBeforeDebitOfTheSameDay",
                                {{}, {mv(d(3, 9), 10, "ödeme")}, {mv(d(3, 9), 20, "çek")}},
                                d(3, 1),
                                {"ödeme:B10", "çek:B20"},
                                0,
                                -30},
                      MergeCase{"EarlierDebitBeforeLaterPayment",
                                {{}, {mv(d(3, 10), 10, "ödeme")}, {mv(d(3, 9), 20, "çek")}},
                                d(3, 1),
                                {"çek:B20", "ödeme:B10"},
                                0,
                                -30},
                      MergeCase{"AccrualBeforePaymentOfTheSameDay",
                                {{mv(d(3, 9), 50, "fatura")}, {mv(d(3, 9), 10, "ödeme")}, {}},
                                d(3, 1),
                                {"fatura:A50", "ödeme:B10"},
                                0,
                                40},
                      MergeCase{"NoRowsAtAll", {}, d(3, 1), {}, 0, 0},
                      MergeCase{"DevirAccrualOfANewPeriodIsTheFirstRow",
                                {{mv(d(1, 1), 600, "DEVİR"), mv(d(1, 15), 100, "fatura")}, {}, {}},
                                d(1, 1),
                                {"DEVİR:A600", "fatura:A100"},
                                0,
                                700},
                      MergeCase{"DevirDebitBeforeTheRangeCarriesAsBalance",
                                {{mv(d(1, 15), 100, "fatura")}, {}, {mv(d(1, 1), 250, "DEVİR")}},
                                d(2, 1),
                                {},
                                -150,
                                -150}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// The signed closing is 100 - 250 = -150. It is shown as 150, and the sign moves into the mark [B]
// and print type 1. The opening balance of 0 takes the credit side, [A] and 0.
TEST(ExpenseStatementMarks, MoreDebitThanCreditShowsPositiveWithB)
{
    const expense::ExpenseStatementResult r = expense::computeExpenseStatement(
        {{mv(d(3, 5), 100, "f")}, {mv(d(3, 6), 250, "ö")}, {}}, d(3, 1));
    EXPECT_EQ(r.closing.shown(), db::Decimal(150));
    EXPECT_EQ(r.closing.mark(), QStringLiteral("[B]"));
    EXPECT_EQ(r.closing.printType(), 1);
    EXPECT_EQ(r.opening.mark(), QStringLiteral("[A]"));
    EXPECT_EQ(r.opening.printType(), 0);
    EXPECT_EQ(r.debitTotal, db::Decimal(250));
    EXPECT_EQ(r.creditTotal, db::Decimal(100));
}

// The statements show a balance to two places with its mark.
TEST(ExpenseStatementMarks, TextIsTheShownValueAndItsMark)
{
    struct Case
    {
        db::Decimal value;
        const char* text;
    };
    // The four values cover both sides, an exact zero and a debit below one unit. A negative value
    // loses its sign and gains [B], and zero belongs to [A]; thousands are set off with a point
    // and decimals with a comma.
    for (const Case& c : {Case{db::Decimal::fromHundredths(-123450), "1.234,50 [B]"},
                          Case{db::Decimal(600), "600,00 [A]"}, Case{db::Decimal(), "0,00 [A]"},
                          Case{db::Decimal::fromHundredths(-5), "0,05 [B]"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expense::MarkedBalance{c.value}.text(), QString::fromUtf8(c.text));
    }
}

// Generated movements of any sign with up to four decimals, around a generated first date: the
// opening balance, the totals and the closing balance are the exact sums of the movements each
// rounded once to the cent, whatever their number.
TEST(ExpenseStatementProperty, BalancesMatchExactRationals)
{
    // A fixed seed, so that the case number printed on failure leads to the same input on the next
    // run.
    QRandomGenerator rng(4406);
    for (int i = 0; i < 10000; ++i) {
        expense::ExpenseStatementInput in;
        // Lies between 1 and 30 March. The movements start in February and can reach 12 April, so
        // many cases have some on each side of this date.
        const QDate from = d(3, 1).addDays(int(rng.bounded(30)));
        const auto generate = [&](QList<expense::ExpenseMovement>& list) {
            // Each list holds up to five movements whose dates never go back, as in the cases
            // written by hand. A step of 0 days puts several movements on one day.
            QDate day = d(2, 1);
            for (int k = int(rng.bounded(6)); k > 0; --k) {
                day = day.addDays(int(rng.bounded(15)));
                list << expense::ExpenseMovement{
                    day, 1, 7, exact::randomDecimal(rng, 1'000'000'000, 4, true), {}};
            }
        };
        generate(in.accruals);
        generate(in.payments);
        generate(in.debits);

        // The expected values are added up as whole cents in integers, so the sums bring in no
        // rounding of their own.
        qint64 opening = 0, credit = 0, debit = 0;
        int rows = 0;
        for (const QList<expense::ExpenseMovement>* list :
             {&in.accruals, &in.payments, &in.debits}) {
            // The list's address tells its kind: accruals count positive, payments and debits
            // negative.
            const int sign = list == &in.accruals ? 1 : -1;
            for (const expense::ExpenseMovement& m : *list) {
                // Rounded per movement and not on the sum: two accruals of 0.004 give 0.00, while
                // their sum of 0.008 would round to 0.01.
                const qint64 cents = exact::roundHalfUp(exact::of(m.TUTAR), 2);
                // The first date itself belongs to the range, so only earlier days go to the
                // opening balance.
                if (m.TARIH < from) {
                    opening += sign * cents;
                } else {
                    // Counted whatever the amount, so a movement that rounds to 0 still has to
                    // appear as a row.
                    ++rows;
                    (sign > 0 ? credit : debit) += cents;
                }
            }
        }
        const expense::ExpenseStatementResult r = expense::computeExpenseStatement(in, from);
        // ASSERT ends the test at the first wrong case, so one fault does not print thousands of
        // failures.
        ASSERT_EQ(r.rows.size(), rows) << "case " << i;
        ASSERT_EQ(r.opening.signedValue, db::Decimal::fromHundredths(opening)) << "case " << i;
        ASSERT_EQ(r.creditTotal, db::Decimal::fromHundredths(credit)) << "case " << i;
        ASSERT_EQ(r.debitTotal, db::Decimal::fromHundredths(debit)) << "case " << i;
        ASSERT_EQ(r.closing.signedValue, db::Decimal::fromHundredths(opening + credit - debit))
            << "case " << i;
        ASSERT_EQ(r.closing.shown(),
                  db::Decimal::fromHundredths(std::abs(opening + credit - debit)))
            << "case " << i;
    }
}

// The members are built from top to bottom: the database, two groups, then items that need a
// group's key. They are saved before SetUp gives the session its user.
class ExpenseStatementDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase t;
    int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    int other = gx::group(t.tr(), QStringLiteral("DİĞER"));
    int rent = gx::item(t.tr(), g, QStringLiteral("KİRA"));
    int power = gx::item(t.tr(), g, QStringLiteral("ELEKTRİK"));
    int fuel = gx::item(t.tr(), other, QStringLiteral("YAKIT"));
};

TEST_F(ExpenseStatementDbTest, GroupOrItemSelectsTheRowsAndNamesTheirItems)
{
    gx::accrual(t.tr(), g, rent, d(3, 5), 1000, QStringLiteral("mart kira"));
    gx::payment(t.tr(), g, power, d(3, 7), 80, QStringLiteral("fatura"));
    gx::debit(t.tr(), g, rent, d(3, 8), 300, QStringLiteral("çek"));
    // Two payments that must not appear: this one belongs to the other group, and the next is
    // dated after the last day.
    gx::payment(t.tr(), other, fuel, d(3, 7), 55);
    gx::payment(t.tr(), g, rent, d(4, 2), 99); // after the range

    expense::ExpenseStatement st(t.tr());
    // Item 0 selects the whole group: 1000 - 80 - 300 = 620, with each row naming its own item.
    // With the rent alone, the payment for electricity drops out and 1000 - 300 = 700 remains.
    const auto whole = st.compute(g, 0, d(3, 1), d(3, 31));
    ASSERT_EQ(whole.rows.size(), 3);
    EXPECT_EQ(whole.rows[0].KALEM, QStringLiteral("KİRA"));
    EXPECT_EQ(whole.rows[1].KALEM, QStringLiteral("ELEKTRİK"));
    EXPECT_EQ(whole.closing.signedValue, db::Decimal(620));

    const auto one = st.compute(g, rent, d(3, 1), d(3, 31));
    ASSERT_EQ(one.rows.size(), 2);
    EXPECT_EQ(one.closing.signedValue, db::Decimal(700));

    // With neither a group nor an item the statement is empty; it does not fall back to all
    // movements.
    EXPECT_TRUE(st.compute(0, 0, d(3, 1), d(3, 31)).rows.isEmpty());
}

// "DEVİR" rows are balances of the new period: the statement lists them, the cash report
// never takes them for cash (they are accruals and debits, not payments).
TEST_F(ExpenseStatementDbTest, DevirRowsCountInTheStatementButNotAsCash)
{
    fin::currency(t.tr(), QStringLiteral("TL"));
    struct Case
    {
        const char* name;
        bool accrual; // else a debit
        QString text;
    };
    // The last case is an ordinary debit. It stays out of the cash report just like the other two,
    // so the text DEVİR is not what decides; an accrual or a debit is no payment.
    const QList<Case> cases{{"devir accrual", true, QStringLiteral("DEVİR")},
                            {"devir debit", false, QStringLiteral("DEVİR")},
                            {"plain debit", false, QStringLiteral("çek")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's row, so that each statement holds exactly one. No payment is
        // saved in this test, so GIDODEME needs no clearing.
        db::Query::run(t.tr(), QStringLiteral("delete from GIDERHRK"));
        db::Query::run(t.tr(), QStringLiteral("delete from GIDBORC"));
        t.tr().commitRetaining();
        if (c.accrual)
            gx::accrual(t.tr(), g, rent, d(1, 1), 500, c.text);
        else
            gx::debit(t.tr(), g, rent, d(1, 1), 500, c.text);
        const auto st = expense::ExpenseStatement(t.tr()).compute(g, rent, d(1, 1), d(1, 31));
        ASSERT_EQ(st.rows.size(), 1);
        EXPECT_EQ(st.rows[0].ACK, c.text);
        // The same 500 closes at +500 as an accrual and at -500 as a debit.
        EXPECT_EQ(st.closing.signedValue, db::Decimal(c.accrual ? 500 : -500));

        const auto cash = expense::CashReport(t.tr()).compute({d(1, 1), d(1, 31), 0, 0});
        // Rows, balance and position are checked separately, since a movement could slip into a
        // total without being listed.
        EXPECT_TRUE(cash.rows.isEmpty());
        EXPECT_EQ(cash.balance.signedValue, db::Decimal(0));
        EXPECT_TRUE(cash.position.isEmpty());
    }
}

} // namespace
