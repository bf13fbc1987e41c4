// Fault injection into a merge and an undo: the database fails at the n-th row of one write
// step (a trigger raises); what is committed afterwards must be exactly what was there before,
// and once the fault is gone the same merge goes through.
#include "trade/WaybillMerge.h"

#include "PostingFixture.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// One failure to inject: the nth row, counted from the moment failAt arms it, of one event on one
// table. The step names the trigger and its generator (FI_ plus step), and SetUp creates them only
// for the first entry with that name, so entries sharing a step must agree on table and event, as
// HRK_D, HRK_I and IRS_D do in both lists.
struct Fault
{
    const char* step; // also the generator that counts the step's rows
    const char* table;
    const char* event;
    int nth;
};

// An entry only works if the merge reaches that row. Three waybills of two lines archive 3
// IRSARSIV and 6 IRSARKALEM rows, so rows 3 and 4 fail with part of the work already written; row
// 2 of IRS_D is the second of two source headers.
const Fault kMergeFaults[] = {
    {"ARS_I", "IRSARSIV", "INSERT", 3},   {"ARK_I", "IRSARKALEM", "INSERT", 4},
    {"HRK_U", "STKHAREKET", "UPDATE", 1}, {"HRK_I", "STKHAREKET", "INSERT", 1},
    {"HRK_D", "STKHAREKET", "DELETE", 3}, {"IRS_D", "IRSFAT", "DELETE", 2},
};
const Fault kUndoFaults[] = {
    {"HRK_D", "STKHAREKET", "DELETE", 2},
    {"IRS_D", "IRSFAT", "DELETE", 1},
    {"IRS_I", "IRSFAT", "INSERT", 2},
    {"HRK_I", "STKHAREKET", "INSERT", 3},
};

// For example ARS_I with nth 3 gives "ARS_I_row3", which names the failing entry in the test
// trace.
std::string faultName(const Fault& f)
{
    return std::string(f.step) + "_row" + std::to_string(f.nth);
}

class WaybillMergeFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        db::Transaction& tr = db.tr();
        db::Query::run(tr, QStringLiteral("CREATE EXCEPTION INJECTED_FAULT 'injected fault'"));
        // Holds the armed fault; while it is empty the triggers only count, so seeding and saving
        // pass.
        db::Query::run(tr, QStringLiteral("CREATE TABLE FAULTAT (STEP VARCHAR(20), NTH INTEGER)"));
        QStringList made;
        std::vector<Fault> all(std::begin(kMergeFaults), std::end(kMergeFaults));
        all.insert(all.end(), std::begin(kUndoFaults), std::end(kUndoFaults));
        for (const Fault& f : all) {
            const QString name = QString::fromLatin1(f.step);
            if (made.contains(name))
                continue;
            made << name;
            db::Query::run(tr, QStringLiteral("CREATE GENERATOR FI_") + name);
            db::Query q(tr);
            // The :N in the body is a variable of the trigger, not a parameter to bind. GEN_ID
            // steps a generator outside transaction control, so rows of a rolled back merge stay
            // counted.
            q.prepareRaw(
                QStringLiteral("CREATE TRIGGER FI_%1 FOR %2 BEFORE %3 POSITION 32000 AS "
                               "DECLARE N BIGINT; BEGIN N = GEN_ID(FI_%1, 1); "
                               "IF (EXISTS (SELECT 1 FROM FAULTAT WHERE STEP = '%1' AND "
                               "NTH = :N)) THEN EXCEPTION INJECTED_FAULT; END")
                    .arg(name, QString::fromLatin1(f.table), QString::fromLatin1(f.event)));
            q.exec();
        }
        // The triggers must be committed before the seeding that follows runs under them.
        tr.commit();
        s = seed(db.tr());
        // Three waybills of one customer; the first and the last share a line.
        for (int n = 1; n <= 3; ++n) {
            trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("M"), n);
            // The plain line has one price in all three waybills and can be summed (1 + 2 + 3),
            // while the tracked lines cost 21, 22 and 23 and stay apart, so one merge has lines to
            // update and lines to move.
            d.lines = {line(s.plain, n, 10), line(s.tracked, 1, 20 + n)};
            keys << trade::IrsFatPosting(db.tr(), core::CompanySettingsRecord(), 0).save(d).REFNO;
        }
        db.tr().commitRetaining();
    }
    void TearDown() override { core::resetSession(); }

    // Arms one fault relative to the generator's present value, which GEN_ID with step 0 reads
    // without moving. With the generator at 9 and nth 3 it stores 12, and the third row from now
    // raises.
    void failAt(const Fault& f)
    {
        const QString step = QString::fromLatin1(f.step);
        const qint64 now =
            db::Query::scalar(db.tr(),
                              QStringLiteral("SELECT GEN_ID(FI_%1, 0) FROM RDB$DATABASE").arg(step))
                .toLongLong();
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM FAULTAT"));
        db::Query::run(db.tr(), QStringLiteral("INSERT INTO FAULTAT (STEP, NTH) VALUES (:S, :N)"),
                       {{QStringLiteral("S"), step}, {QStringLiteral("N"), now + f.nth}});
        // Committed, so that the rollback of the failing merge does not take the armed fault with
        // it.
        db.tr().commitRetaining();
    }
    void noFaults()
    {
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM FAULTAT"));
        db.tr().commitRetaining();
    }
    // Every row of the tables a merge writes, as another attachment sees them.
    QStringList committed()
    {
        // A second attachment sees only committed rows, so work left open on db.tr() cannot pass
        // for a stored result.
        db::Database otherDb;
        otherDb.attach(db.params());
        db::Transaction tr(otherDb);
        QStringList out;
        for (const char* table : {"IRSFAT", "STKHAREKET", "IRSARSIV", "IRSARKALEM"})
            for (const QVariantMap& r :
                 db::Query::rows(tr, QStringLiteral("SELECT * FROM %1 ORDER BY REFNO")
                                         .arg(QString::fromLatin1(table))))
                out << QString::fromLatin1(table) + QLatin1Char(' ') + rowText(r, {});
        return out;
    }
    // Read anew for each attempt. The last row is the merge target, which the tests expect to be
    // keys.last().
    QList<trade::WaybillRow> selection()
    {
        QList<trade::WaybillRow> rows =
            trade::WaybillMerge(db.tr()).uninvoiced(stock::DocKind::SatisFaturasi);
        return rows;
    }

    TempDatabase db;
    Seed s;
    QList<int> keys;
};

} // namespace

TEST_F(WaybillMergeFaultTest, AFailedMergeLeavesEveryWaybillAsItWas)
{
    // The faults run on one database: each round needs the three waybills that the failed round
    // before it left whole.
    for (const Fault& f : kMergeFaults) {
        SCOPED_TRACE(faultName(f));
        const QStringList before = committed();
        failAt(f);
        EXPECT_THROW(trade::WaybillMerge(db.tr()).merge(selection()), db::DbError);
        EXPECT_EQ(committed(), before);
    }
    noFaults();
    // The same transaction object carries on after six failures.
    EXPECT_EQ(trade::WaybillMerge(db.tr()).merge(selection()), keys.last());
    EXPECT_EQ(selection().size(), 1);
}

TEST_F(WaybillMergeFaultTest, AFailedUndoLeavesTheMergedWaybillAsItWas)
{
    // Nothing is armed yet, so this merge succeeds and gives the undo its archive.
    trade::WaybillMerge(db.tr()).merge(selection());
    for (const Fault& f : kUndoFaults) {
        SCOPED_TRACE(faultName(f));
        const QStringList before = committed();
        failAt(f);
        EXPECT_THROW(trade::WaybillMerge(db.tr()).undo(keys.last()), db::DbError);
        EXPECT_EQ(committed(), before);
    }
    noFaults();
    EXPECT_EQ(trade::WaybillMerge(db.tr()).undo(keys.last()).size(), 3);
}
