// A row of an expense table names its group and item: an accrual, a payment, a typed debit, a
// transfer voucher's line and an item's definition without them are refused in Turkish before
// anything is written, never handed to the database's required-column error.
#include "finance/ExpenseChoice.h"
#include "expense/ExpenseDefinitions.h"
#include "expense/ExpenseSlips.h"
#include "finance/VoucherPosting.h"

#include "ExpenseBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/UnfinishedLine.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerDocKind.h"
#include "support/TempDatabase.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 2, 3);

// Selects the save path a case goes through. The amount test further down shares it, but uses just
// the first three values.
enum class Slip { Accrual, Payment, Debit, TransferVoucher };
// Tells which key is left at 0. With ItemAndGroup both are 0, and the item's message is the one
// expected.
enum class Missing { Item, Group, ItemAndGroup };

struct ChoiceCase
{
    const char* name;
    Slip slip;
    Missing missing;
};

// Each name becomes part of a test name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates; hence no spaces here.
const ChoiceCase kCases[] = {
    {"AccrualWithoutItem", Slip::Accrual, Missing::Item},
    {"AccrualWithoutGroup", Slip::Accrual, Missing::Group},
    {"AccrualWithoutEither", Slip::Accrual, Missing::ItemAndGroup},
    {"PaymentWithoutItem", Slip::Payment, Missing::Item},
    {"PaymentWithoutGroup", Slip::Payment, Missing::Group},
    {"DebitWithoutItem", Slip::Debit, Missing::Item},
    {"DebitWithoutGroup", Slip::Debit, Missing::Group},
    {"TransferVoucherLineWithoutItem", Slip::TransferVoucher, Missing::Item},
    {"TransferVoucherLineWithoutGroup", Slip::TransferVoucher, Missing::Group},
};

// GoogleTest finds this overload through the namespace of ChoiceCase; without it a failure would
// print the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// The member initialisers depend on their order: the database first, then the group, then the item
// that takes the group's key. They run before SetUp, so both definitions are saved before the
// session is reset and given its user.
class ExpenseChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    // A table name cannot be a bound parameter, so it is put into the SQL text; callers pass
    // literals.
    int rows(const char* table)
    {
        return gx::count(t.tr(),
                         QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
    }

    TempDatabase t;
    int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    int i = gx::item(t.tr(), g, QStringLiteral("KİRA"));
};

} // namespace

// Leaves one or both keys at 0, sends the row through the chosen save and expects three things:
// the matching message, the caption on a slip's refusal, and empty tables afterwards.
TEST_P(ExpenseChoiceTest, ARowWithoutItsGroupOrItemIsRefusedAndNothingIsWritten)
{
    const ChoiceCase& c = GetParam();
    // Missing::Item gives the keys (g, 0), Missing::Group gives (0, i) and Missing::ItemAndGroup
    // gives (0, 0). The key that is kept is a real one, so the refusal can only be about the
    // other.
    const int group = c.missing == Missing::Item ? g : 0;
    const int item = c.missing == Missing::Group ? i : 0;
    // Only a missing group alone expects the group's message. When both are missing the item's
    // message is due, which pins the order of the two checks.
    const QString expected = c.missing == Missing::Group ? finance::expenseGroupMissingMessage()
                                                         : finance::expenseItemMissingMessage();
    expense::ExpenseSlips slips(t.tr());
    const db::Decimal amount(40);
    switch (c.slip) {
    case Slip::Accrual: {
        expense::Accrual a;
        a.GIDERGRPREFNO = group;
        a.GIDERREFNO = item;
        a.TARIH = Day;
        a.TUTAR = amount;
        try {
            slips.saveAccrual(a);
            // FAIL returns from the test at once, so the row counts at the end are not reached
            // after a save that should have been refused.
            FAIL() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), expected);
            EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
        }
        EXPECT_EQ(a.REFNO, 0);
        break;
    }
    // Payments and debits are both an ExpenseMove, so one block serves the two and only the call
    // differs.
    case Slip::Payment:
    case Slip::Debit: {
        expense::ExpenseMove m{0, Day, item, group, QStringLiteral("ÖDEME"), amount, 0, {}};
        try {
            c.slip == Slip::Payment ? slips.savePayment(m) : slips.saveDebit(m);
            FAIL() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), expected);
            EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
        }
        break;
    }
    case Slip::TransferVoucher: {
        finance::Voucher v;
        v.kind = finance::LedgerDocKind::GidereVirmanDek;
        v.CARIREFNO = fin::cari(t.tr(), QStringLiteral("CARİ"));
        v.TARIH = Day;
        // The complete line stands before the incomplete one. A check that stopped at the first
        // line would pass the voucher, and a save that wrote line by line would leave the first
        // line behind for the counts to find.
        finance::VoucherLine named;
        named.GIDGRPREFNO = g;
        named.GIDKALREFNO = i;
        named.BORC = 10;
        finance::VoucherLine unnamed;
        unnamed.GIDGRPREFNO = group;
        unnamed.GIDKALREFNO = item;
        unnamed.BORC = amount;
        v.lines = {named, unnamed};
        // The check needs no transaction and returns the refusal instead of throwing it. The
        // ASSERT below guards the access to its message.
        const std::optional<core::Refusal> refused = finance::VoucherPosting::check(v);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->message, expected);
        // The save is called although the check has already refused, so it has to refuse on its
        // own and not rely on its caller having checked.
        EXPECT_THROW(finance::VoucherPosting(t.tr()).save(v), core::RefusalError);
        // These two tables matter to a voucher alone; GIDBORC, where its lines also land, is
        // counted below for every kind of slip.
        EXPECT_EQ(rows("CARIHAREKET"), 0);
        EXPECT_EQ(rows("GIDEREVIRMAN"), 0);
        break;
    }
    }
    // All three slip tables are counted whatever the case, so a row written to another slip's
    // table would show up too.
    EXPECT_EQ(rows("GIDERHRK"), 0);
    EXPECT_EQ(rows("GIDODEME"), 0);
    EXPECT_EQ(rows("GIDBORC"), 0);
}

INSTANTIATE_TEST_SUITE_P(Slips, ExpenseChoiceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) {
                             return std::string(info.param.name);
                         });

// Covers the definition itself, one step before the slips: the item has a name but group 0. It
// uses no fixture, so it prepares and resets the session itself.
TEST(ExpenseItemChoiceTest, AnItemWithoutItsGroupIsRefusedAndNothingIsWritten)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    TempDatabase t;
    expense::ExpenseItem item{0, 0, QStringLiteral("KİRA"), {}, {}};
    try {
        expense::ExpenseDefinitions(t.tr()).saveItem(item);
        FAIL() << "saved";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), finance::expenseGroupMissingMessage());
    }
    EXPECT_EQ(item.REFNO, 0);
    // The database is new and no item was saved before, so the whole table can be expected empty.
    EXPECT_EQ(gx::count(t.tr(), QStringLiteral("select count(*) from GIDERKALEM")), 0);
    core::resetSession();
}

// An accrual, a payment and a typed debit are dated and never below 0: the slips refuse them in
// Turkish before anything is written, whoever calls them. A payment of 0 is refused too, and so
// is a debit of 0, naming the slip's row it is typed on.
TEST(ExpenseSlipAmountTest, AnUndatedOrNegativeRowIsRefusedAndNothingIsWritten)
{
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    TempDatabase t;
    const int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    const int i = gx::item(t.tr(), g, QStringLiteral("KİRA"));
    expense::ExpenseSlips slips(t.tr());
    // The wording is spelled out here, so a changed text for a missing date fails the test; the
    // other messages come from the functions that supply them.
    const QString noDate = QStringLiteral("TARİH OLMADAN KAYIT YAPILAMAZ");
    const QString negative = expense::negativeAmountMessage();
    struct Case
    {
        const char* name;
        Slip slip;
        QDate date;
        // Kept as text and parsed to a decimal, so that -0.01 and 0.01 are exact and do not pass
        // through a binary double.
        const char* amount;
        QString refusal; // empty: saved
        int row = 0;     // the slip's row of a debit, 0 up
    };
    // The amounts sit close to the limits: for a debit -0.01 is negative, 0 is no amount and 0.01
    // is saved. A debit of 0 appears twice because its message depends on the row: index 0 by
    // default and index 2 for the third row. An accrual of exactly 0 has no case here.
    const Case cases[] = {
        {"accrual without a date", Slip::Accrual, QDate(), "40", noDate},
        {"accrual below 0", Slip::Accrual, Day, "-0.01", negative},
        {"payment without a date", Slip::Payment, QDate(), "40", noDate},
        {"payment below 0", Slip::Payment, Day, "-40", negative},
        {"payment of 0", Slip::Payment, Day, "0", expense::zeroPaymentMessage()},
        {"debit without a date", Slip::Debit, QDate(), "40", noDate},
        {"debit below 0", Slip::Debit, Day, "-0.01", negative},
        {"debit of 0", Slip::Debit, Day, "0", core::noAmountLineRefusal(0).message},
        {"debit of 0 on the third row", Slip::Debit, Day, "0", core::noAmountLineRefusal(2).message,
         2},
        {"debit of 0,01", Slip::Debit, Day, "0.01", QString()},
        {"accrual of 40", Slip::Accrual, Day, "40", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto count = [&t](const char* table) {
            return gx::count(t.tr(),
                             QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        };
        // Each slip has a table of its own, and the count before and after is taken from that one.
        const char* table = c.slip == Slip::Accrual   ? "GIDERHRK"
                            : c.slip == Slip::Payment ? "GIDODEME"
                                                      : "GIDBORC";
        // All cases share one database and the saved ones leave their rows in it, so each case
        // compares with the count before it and not with 0.
        const int before = count(table);
        const db::Decimal amount = *db::Decimal::fromCText(QString::fromLatin1(c.amount));
        // Wrapped in a lambda so that the same save can run under EXPECT_NO_THROW and inside the
        // try block.
        const auto save = [&] {
            if (c.slip == Slip::Accrual) {
                expense::Accrual a;
                a.GIDERGRPREFNO = g;
                a.GIDERREFNO = i;
                a.TARIH = c.date;
                a.TUTAR = amount;
                slips.saveAccrual(a);
                return;
            }
            expense::ExpenseMove m{0, c.date, i, g, QStringLiteral("ÖDEME"), amount, 0, {}};
            c.slip == Slip::Payment ? slips.savePayment(m) : slips.saveDebit(m, c.row);
        };
        // An empty refusal marks a case that must be saved: exactly one row more, and the refusal
        // part below is skipped.
        if (c.refusal.isEmpty()) {
            EXPECT_NO_THROW(save());
            EXPECT_EQ(count(table), before + 1);
            continue;
        }
        try {
            save();
            // Unlike FAIL this does not return, so the count below and the remaining cases still
            // run.
            ADD_FAILURE() << "saved";
        } catch (const core::RefusalError& e) {
            EXPECT_EQ(e.message(), c.refusal);
            EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
        }
        EXPECT_EQ(count(table), before);
    }
}
