// The units of work of the series and points-of-sale windows, on a copy of the system database:
// what is written waits for the save, a failed save rolls back everything since the last one,
// and finishing keeps what was written.
#include "admin/EvrSeriWork.h"
#include "admin/SanokWork.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

namespace {

const QString kInvoice = QStringLiteral("Satış Faturası");
const QString kReceipt = QStringLiteral("Tahsilat Makbuzu");

class WindowWorkTest : public ::testing::Test
{
protected:
    // What another program sees: committed rows only.
    int committedCount(const QString& sql)
    {
        DirectDatabase other(inst.demo().systemDatabase);
        return db::Query::scalar(other.tr, sql).toInt();
    }
    int committedSeries() { return committedCount(QStringLiteral("select count(*) from EVRSERI")); }
    int committedAssignments()
    {
        return committedCount(QStringLiteral("select count(*) from SANOKUSER"));
    }
    core::EvrSeriRow series(const QString& kind, const QString& text) const
    {
        core::EvrSeriRow row;
        row.FREFNO = firm;
        row.EVRTIPI = kind;
        row.SERI = text;
        return row;
    }
    void seedPointAndUser()
    {
        DirectDatabase seed(inst.demo().systemDatabase);
        db::Query::run(seed.tr,
                       QStringLiteral("insert into PRGUSER (REFNO, KADI) values (101, 'AYŞE')"));
        db::Query::run(seed.tr,
                       QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                                      "values (500, :F, 'MERKEZ')"),
                       {{QStringLiteral("F"), firm}});
        seed.tr.commit();
    }

    TestInstallation inst;
    DirectDatabase sys{inst.demo().systemDatabase};
    int firm = inst.demo().companyRefNo;
};

TEST_F(WindowWorkTest, PostedSeriesWaitForTheSave)
{
    const int before = committedSeries();
    ravon::EvrSeriWork work(sys.db);
    core::EvrSeriRow invoice = series(kInvoice, QStringLiteral("A"));
    work.post(invoice);
    EXPECT_GT(invoice.REFNO, 0);
    EXPECT_EQ(committedSeries(), before);

    core::EvrSeriRow receipt = series(kReceipt, QStringLiteral("M"));
    work.save(&receipt);
    EXPECT_GT(receipt.REFNO, 0);
    EXPECT_EQ(committedSeries(), before + 2);

    // A save with no row in edit commits what was posted since.
    invoice.SERI = QStringLiteral("B");
    work.post(invoice);
    work.save(nullptr);
    EXPECT_EQ(committedCount(QStringLiteral("select count(*) from EVRSERI where SERI = 'B'")), 1);
}

TEST_F(WindowWorkTest, AFailedSeriesSaveRollsBackEverythingSinceTheLastSave)
{
    const int before = committedSeries();
    ravon::EvrSeriWork work(sys.db);
    const qsizetype shown = work.seriesOf(firm).size();
    core::EvrSeriRow first = series(kInvoice, QStringLiteral("A"));
    work.save(&first);
    core::EvrSeriRow posted = series(kReceipt, QStringLiteral("M"));
    work.post(posted);

    core::EvrSeriRow duplicate = series(kInvoice, QStringLiteral("B"));
    try {
        work.save(&duplicate);
        FAIL() << "a second series of the kind was saved";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(ravon::isDuplicateSeries(e)) << e.message().toStdString();
    }
    EXPECT_EQ(duplicate.REFNO, 0); // the refused row keeps the key it had
    const QList<core::EvrSeriRow> rows = work.seriesOf(firm);
    ASSERT_EQ(rows.size(), shown + 1); // the row posted before the failure is gone too
    EXPECT_EQ(rows.last().SERI, QStringLiteral("A"));

    // The work goes on after the failure.
    duplicate.EVRTIPI = kReceipt;
    work.save(&duplicate);
    EXPECT_EQ(committedSeries(), before + 2);
}

TEST_F(WindowWorkTest, FinishingKeepsWhatWasPostedAndLeavingWithoutItDropsIt)
{
    const int before = committedSeries();
    int key = 0;
    {
        ravon::EvrSeriWork work(sys.db);
        core::EvrSeriRow row = series(kInvoice, QStringLiteral("A"));
        work.post(row);
        key = row.REFNO;
        work.finish();
    }
    EXPECT_EQ(committedSeries(), before + 1);
    {
        ravon::EvrSeriWork work(sys.db);
        core::EvrSeriRow row = series(kReceipt, QStringLiteral("M"));
        work.post(row);
        work.remove(key);
    } // never finished: nothing of it stays
    EXPECT_EQ(committedSeries(), before + 1);
    {
        ravon::EvrSeriWork work(sys.db);
        work.remove(key);
        work.finish();
    }
    EXPECT_EQ(committedSeries(), before);
}

TEST_F(WindowWorkTest, APointIsSavedWithItsAssignmentsAndAFailedSaveUndoesThem)
{
    seedPointAndUser();
    ravon::SanokWork work(sys.db);
    ASSERT_EQ(work.assign(500, 101), ravon::SanokStore::Assign::Done);
    EXPECT_EQ(work.assign(500, 101), ravon::SanokStore::Assign::AlreadyHere);
    EXPECT_EQ(committedAssignments(), 0);

    // Another program holds the point's row, so saving its new name fails.
    DirectDatabase other(inst.demo().systemDatabase);
    db::Query::run(other.tr, QStringLiteral("update SANOK set TEL = '1' where REFNO = 500"));
    ravon::SanokRow point = work.pointsOf(firm).value(0);
    ASSERT_EQ(point.REFNO, 500);
    point.SANOKADI = QStringLiteral("MERKEZ 2");
    EXPECT_THROW(work.save(&point), db::DbError);
    other.tr.rollback();
    EXPECT_TRUE(work.usersOf(500).isEmpty()); // the assignment went with the failed save

    // A new point and the assignment again, saved together.
    ravon::SanokRow added;
    added.SIRKETREFNO = firm;
    added.SANOKADI = QStringLiteral("ŞUBE");
    ASSERT_EQ(work.assign(500, 101), ravon::SanokStore::Assign::Done);
    const int key = work.save(&added);
    EXPECT_GT(key, 0);
    EXPECT_EQ(committedAssignments(), 1);
    EXPECT_EQ(committedCount(QStringLiteral("select count(*) from SANOK where SANOKADI = 'ŞUBE'")),
              1);
    EXPECT_EQ(work.save(nullptr), 0); // nothing typed: only what was written is committed
}

TEST_F(WindowWorkTest, FinishingThePointsWorkKeepsTheAssignments)
{
    seedPointAndUser();
    {
        ravon::SanokWork work(sys.db);
        ASSERT_EQ(work.assign(500, 101), ravon::SanokStore::Assign::Done);
        work.finish();
    }
    EXPECT_EQ(committedAssignments(), 1);
    {
        ravon::SanokWork work(sys.db);
        work.unassign(work.usersOf(500).value(0).REFNO);
    } // never finished: the removal is dropped
    EXPECT_EQ(committedAssignments(), 1);
}

} // namespace
