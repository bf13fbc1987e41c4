/*
 * Checks two corrections of stored data, run in the caller's transaction on a temporary company
 * database. One gives expense debits the group of their item and reports those whose item is
 * missing; the other gives orders without a type the type 0. Each test mixes rows that need the
 * change with rows that must stay.
 */
#include "updater/update/DataCorrections.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using updater::correctExpenseDebits;
using updater::correctOrderTypes;
using updater::ExpenseDebitFix;

class DataCorrectionsTest : public ::testing::Test
{
protected:
    TempDatabase db_;

    void run(const QString& sql) { db::Query::run(db_.tr(), sql); }
    int intOf(const QString& sql) { return db::Query::scalar(db_.tr(), sql).toInt(); }
};

TEST_F(DataCorrectionsTest, DebitsTakeTheGroupOfTheirItemAndOrphansStay)
{
    run(QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) values (1, 10, 'Kira')"));
    run(QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) values (2, 20, 'Su')"));
    run(QStringLiteral("insert into GIDBORC (REFNO, GRUPREFNO, GIDREFNO) values (1, 99, 1)"));
    run(QStringLiteral("insert into GIDBORC (REFNO, GRUPREFNO, GIDREFNO) values (2, 20, 2)"));
    run(QStringLiteral("insert into GIDBORC (REFNO, GRUPREFNO, GIDREFNO) values (3, 5, 77)"));

    // Debit 1 goes from group 99 to 10, the group of item 1. Debit 2 already has 20 and isn't
    // counted. Debit 3 points to item 77, which doesn't exist, so it keeps 5 and is listed.
    const ExpenseDebitFix fix = correctExpenseDebits(db_.tr());

    EXPECT_EQ(fix.corrected, 1);
    EXPECT_EQ(fix.orphanRefNos, QList<int>{3});
    EXPECT_EQ(intOf(QStringLiteral("select GRUPREFNO from GIDBORC where REFNO = 1")), 10);
    EXPECT_EQ(intOf(QStringLiteral("select GRUPREFNO from GIDBORC where REFNO = 2")), 20);
    EXPECT_EQ(intOf(QStringLiteral("select GRUPREFNO from GIDBORC where REFNO = 3")), 5);
}

TEST_F(DataCorrectionsTest, OnlyOrdersWithoutTypeBecomeSalesOrders)
{
    run(QStringLiteral("insert into CARI (REFNO, UNVANI) values (1, 'ALICI')"));
    run(QStringLiteral("insert into SIPARIS (REFNO, CARIREFNO, TIP) values (1, 1, null)"));
    run(QStringLiteral("insert into SIPARIS (REFNO, CARIREFNO, TIP) values (2, 1, 1)"));
    run(QStringLiteral("insert into SIPARIS (REFNO, CARIREFNO, TIP) values (3, 1, 0)"));

    // Only the order with a null type counts; the one that already holds 0 does not.
    EXPECT_EQ(correctOrderTypes(db_.tr()), 1);

    EXPECT_EQ(intOf(QStringLiteral("select TIP from SIPARIS where REFNO = 1")), 0);
    EXPECT_EQ(intOf(QStringLiteral("select TIP from SIPARIS where REFNO = 2")), 1);
    EXPECT_EQ(intOf(QStringLiteral("select TIP from SIPARIS where REFNO = 3")), 0);
}
