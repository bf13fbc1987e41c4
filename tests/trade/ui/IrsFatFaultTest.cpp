// Fault injection: the database fails at each write step of a save, a delete or a turn back
// into the waybill, through triggers that raise at the n-th row of a chosen step; afterwards
// the database must hold the whole old document or, once the fault is gone, the whole new one.
#include "trade/IrsFatPosting.h"

#include "db/DbError.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/PostingFixture.h"
#include "trade/TradeDecimals.h"
#include "trade/ui/IrsFatUn.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Puts a trigger on each write step that counts the rows passing through it and raises when the
// count reaches the number stored in FAULTAT. A test arms one fault with failAt, runs a save, a
// delete or a return to the waybill, and compares dumps taken before and after. The dumps in
// committed come over a second attachment, so changes merely pending in the tested transaction are
// not mistaken for stored ones. Generators are not rolled back with a transaction, so the counters
// keep running after a failure and failAt works out its target anew each time.
struct Step
{
    const char* name; // also the generator that counts its rows
    const char* table;
    const char* event;
};

// Tests may name only steps listed here: failAt builds the generator's name from the step, and a
// step without a generator would make its query fail.
const Step kSteps[] = {
    {"IRSFAT_I", "IRSFAT", "INSERT"},   {"IRSFAT_U", "IRSFAT", "UPDATE"},
    {"IRSFAT_D", "IRSFAT", "DELETE"},   {"HRK_D", "STKHAREKET", "DELETE"},
    {"HRK_I", "STKHAREKET", "INSERT"},  {"HRK_U", "STKHAREKET", "UPDATE"},
    {"RB_I", "RENBEDHRK", "INSERT"},    {"RB_D", "RENBEDHRK", "DELETE"},
    {"SI_I", "SATIRISKONTO", "INSERT"}, {"SI_D", "SATIRISKONTO", "DELETE"},
    {"FT_I", "FTDETAY", "INSERT"},      {"FT_D", "FTDETAY", "DELETE"},
    {"CH_D", "CARIHAREKET", "DELETE"},  {"CH_I", "CARIHAREKET", "INSERT"},
    {"KUR_I", "EVRAKKURU", "INSERT"},   {"KUR_U", "EVRAKKURU", "UPDATE"},
};

class IrsFatFaultTest : public ::testing::Test
{
protected:
    // The triggers go in before the seed, so seeding already moves the counters; failAt allows for
    // that by counting from the current value. The last commit lets the second attachment in
    // committed see the seeded rows.
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        installFaults(db.tr());
        s = seed(db.tr());
        splitColours(db.tr());
        db.tr().commit();
    }
    void TearDown() override { core::resetSession(); }

    static void installFaults(db::Transaction& tr)
    {
        db::Query::run(tr, QStringLiteral("CREATE EXCEPTION INJECTED_FAULT 'injected fault'"));
        db::Query::run(tr, QStringLiteral("CREATE TABLE FAULTAT (STEP VARCHAR(20), NTH INTEGER)"));
        for (const Step& st : kSteps) {
            const QString name = QString::fromLatin1(st.name);
            db::Query::run(tr, QStringLiteral("CREATE GENERATOR FI_") + name);
            db::Query q(tr);
            // The :N in the body is the trigger's own variable and not a parameter to bind, unlike
            // the :N in failAt. The high position runs the trigger after BEFORE triggers with
            // lower positions, and GEN_ID with 1 counts the row as it passes.
            q.prepareRaw(
                QStringLiteral("CREATE TRIGGER FI_%1 FOR %2 BEFORE %3 POSITION 32000 AS "
                               "DECLARE N BIGINT; BEGIN N = GEN_ID(FI_%1, 1); "
                               "IF (EXISTS (SELECT 1 FROM FAULTAT WHERE STEP = '%1' AND "
                               "NTH = :N)) THEN EXCEPTION INJECTED_FAULT; END")
                    .arg(name, QString::fromLatin1(st.table), QString::fromLatin1(st.event)));
            q.exec();
        }
        // Firebird lets statements use newly created tables and triggers once their creation is
        // committed, so seeding and failAt depend on this.
        tr.commit();
    }

    // The n-th row of the step from now on fails (committed, as another clerk would see it).
    void failAt(const QString& step, int nth)
    {
        // GEN_ID with a step of 0 reads the counter without moving it. If 12 rows have passed and
        // nth is 2, the stored target is 14, so row 13 gets through and row 14 raises.
        const qint64 now =
            db::Query::scalar(db.tr(),
                              QStringLiteral("SELECT GEN_ID(FI_%1, 0) FROM RDB$DATABASE").arg(step))
                .toLongLong();
        // Clearing first keeps one fault armed at a time; an older target that was never reached
        // could otherwise fire during a later step.
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM FAULTAT"));
        db::Query::run(db.tr(), QStringLiteral("INSERT INTO FAULTAT (STEP, NTH) VALUES (:S, :N)"),
                       {{QStringLiteral("S"), step}, {QStringLiteral("N"), now + nth}});
        db.tr().commitRetaining();
    }
    void noFaults()
    {
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM FAULTAT"));
        db.tr().commitRetaining();
    }
    // What another attachment sees: the committed state.
    QStringList committed(int doc)
    {
        // A new attachment and transaction for every call, so the snapshot is fresh and cannot
        // contain what db.tr() has written but not committed.
        db::Database other;
        other.attach(db.params());
        db::Transaction tr(other);
        return dump(tr, doc);
    }

    // Old: two lines (one discounted, one with colours), a rate. New: three other lines.
    trade::IrsFatDocument oldVersion()
    {
        // The lines come to 2 x 90 + 3 x 20 = 240, which with 18 % VAT gives 283.20. The colour
        // rows add up to the shirt's quantity, 1 + 2 = 3.
        trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("A"), 1);
        trade::StoredLine shirt = line(s.tracked, 3, 20);
        shirt.colourSize = {{7, 0, 1}, {8, 0, 2}};
        shirt.ACK = QStringLiteral("ESKİ");
        d.lines = {discounted(line(s.plain, 2, 90), 100, QStringLiteral("10"), 10), shirt};
        d.grandTotal = db::Decimal::fromDouble(283.2);
        d.alternateRate = D("30");
        return d;
    }
    // Differs from the old version in line count, quantities, colours, note, discount and rate, so
    // a half-written mixture matches neither dump. The key passed in makes it a re-save of the
    // same document.
    trade::IrsFatDocument newVersion(int refNo)
    {
        trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("A"), 1);
        d.header.REFNO = refNo;
        d.header.ISKONTO = 10;
        d.header.FATACK = QStringLiteral("YENİ");
        trade::StoredLine shirt = line(s.tracked, 4, 25);
        shirt.colourSize = {{9, 0, 4}};
        d.lines = {line(s.plain, 1, 10), shirt,
                   discounted(line(s.plain, 6, 45), 50, QStringLiteral("10"), 10)};
        d.grandTotal = db::Decimal::fromDouble(424.8);
        d.alternateRate = D("32");
        return d;
    }

    TempDatabase db;
    Seed s;
};

// The row number counts from the moment the fault is armed, not from the start of the test.
struct Fault
{
    QString step;
    int nth;
};

} // namespace

TEST_F(IrsFatFaultTest, AFailedResaveLeavesTheWholeOldDocument)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    const int refNo = posting.save(oldVersion()).REFNO;
    const QStringList before = committed(refNo);

    // The new version as a save without faults writes it, in a database of its own.
    QStringList expected;
    {
        TempDatabase reference;
        const Seed rs = seed(reference.tr());
        splitColours(reference.tr());
        // The two dumps are compared text by text, so both databases must have handed out the same
        // stock and document keys.
        ASSERT_EQ(rs.plain, s.plain);
        trade::IrsFatPosting refPosting(reference.tr(), fullSettings(rs), 0);
        const int refKey = refPosting.save(oldVersion()).REFNO;
        ASSERT_EQ(refKey, refNo);
        refPosting.save(newVersion(refKey));
        expected = dump(reference.tr(), refKey);
    }
    // If both versions dumped alike, the comparisons in the loop would pass without proving
    // anything.
    ASSERT_NE(before, expected);

    // Faults at a second or third row let earlier rows of the step through first: HRK_D at 2 fails
    // with one old line already deleted, HRK_I at 3 with two new lines already written. The rate
    // is met as KUR_U because the old document has already stored one.
    const QList<Fault> faults{
        {"IRSFAT_U", 1}, {"HRK_D", 1}, {"HRK_D", 2}, {"SI_D", 1}, {"FT_D", 2},
        {"RB_D", 2},     {"HRK_I", 1}, {"HRK_I", 3}, {"RB_I", 1}, {"SI_I", 1},
        {"FT_I", 1},     {"FT_I", 3},  {"CH_D", 1},  {"CH_I", 1}, {"KUR_U", 1},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.step.toStdString() + " #" + std::to_string(f.nth));
        failAt(f.step, f.nth);
        // Caught by hand to read the message: another database error would also throw DbError, and
        // would pass for the injected one.
        try {
            posting.save(newVersion(refNo));
            ADD_FAILURE() << "the save did not meet the fault";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("injected fault")))
                << e.message().toStdString();
        }
        EXPECT_EQ(committed(refNo), before);
        EXPECT_EQ(dump(db.tr(), refNo), before); // nothing left pending in the transaction
    }
    noFaults();
    // The same posting object and transaction go on after all those failures, so this also shows
    // that none of them left either unusable.
    posting.save(newVersion(refNo));
    EXPECT_EQ(committed(refNo), expected);
}

TEST_F(IrsFatFaultTest, AFailedFirstSaveLeavesNothing)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    // No document exists yet, so this is the dump of a missing one and serves as the measure for
    // every key below.
    const QStringList empty = committed(1);
    for (const Fault& f : QList<Fault>{{"IRSFAT_I", 1},
                                       {"HRK_I", 2},
                                       {"RB_I", 2},
                                       {"SI_I", 1},
                                       {"FT_I", 2},
                                       {"CH_I", 1},
                                       {"KUR_I", 1}}) {
        SCOPED_TRACE(f.step.toStdString());
        failAt(f.step, f.nth);
        EXPECT_THROW(posting.save(oldVersion()), db::DbError);
        // A failed attempt may use up a document key, so leftovers could sit under a later key
        // than 1. Ten keys cover the seven attempts.
        for (int key = 1; key <= 10; ++key)
            EXPECT_EQ(committed(key), empty) << key;
    }
}

TEST_F(IrsFatFaultTest, FailedDeleteAndBackToWaybillLeaveTheDocument)
{
    trade::IrsFatPosting posting(db.tr(), fullSettings(s), 0);
    trade::IrsFatDocument doc = oldVersion();
    // The waybill date, series and number give the invoice a waybill to be turned back into in the
    // second loop.
    doc.header.IRTARIHI = kDay;
    doc.header.IRSERI = QStringLiteral("W");
    doc.header.IRNO = 8.0;
    const int refNo = posting.save(doc).REFNO;
    const QStringList before = committed(refNo);
    for (const Fault& f : QList<Fault>{{"HRK_D", 2}, {"CH_D", 1}, {"IRSFAT_D", 1}}) {
        SCOPED_TRACE(f.step.toStdString());
        failAt(f.step, f.nth);
        EXPECT_THROW(posting.remove(refNo, doc.windowKind), db::DbError);
        EXPECT_EQ(committed(refNo), before);
    }
    // Turning back updates the header and the lines and deletes the ledger row. HRK_U at 2 fails
    // when the first of the two lines has already been changed.
    for (const Fault& f : QList<Fault>{{"IRSFAT_U", 1}, {"HRK_U", 2}, {"CH_D", 1}}) {
        SCOPED_TRACE(f.step.toStdString());
        failAt(f.step, f.nth);
        EXPECT_THROW(posting.backToWaybill(refNo, doc.windowKind), db::DbError);
        EXPECT_EQ(committed(refNo), before);
    }
}

TEST_F(IrsFatFaultTest, TheWindowReportsTheErrorAndKeepsTheTypedDocument)
{
    ScriptedMessageBox box;
    core::Session& ss = core::session();
    ss.WorkDate = kDay;
    ss.CompanySettings.DEFDEPO = s.depot;
    TIrsFatFrm w(db.tr(), TIrsFatFrm::Options{stock::DocKind::SatisFaturasi});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.prepare();
    w.setSeries(QStringLiteral("A"));
    w.setNumber(1.0);
    w.setAccount(s.customer);
    w.lines().chooseStock(0, s.plain);
    w.lines().setQuantity(0, 2);
    w.lines().typePrice(0, 10);
    // The ledger row is the one that fails, so the count of 0 below shows that no header stays
    // behind without its ledger entry.
    failAt(QStringLiteral("CH_I"), 1);
    w.save();
    EXPECT_EQ(box.last().Caption, QStringLiteral("Dikkat"));
    EXPECT_TRUE(box.last().Msg.startsWith(QStringLiteral("KAYIT İŞLEMİNDE HATA :")));
    EXPECT_TRUE(box.last().Msg.contains(QStringLiteral("injected fault")));
    // The key must stay 0 after the failure, because the window tells a new document by it; the
    // next save has to insert again.
    EXPECT_EQ(w.header().REFNO, 0);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM IRSFAT")).toInt(), 0);

    noFaults();
    // Nothing is typed again before this save, so it can succeed only if the window kept the
    // series, the account and the line.
    w.save();
    EXPECT_EQ(box.last().Msg, QStringLiteral("KAYIT İŞLEMİ BAŞARIYLA TAMAMLANDI"));
    ASSERT_GT(w.header().REFNO, 0);
    const QStringList rows = committed(w.header().REFNO);
    EXPECT_TRUE(rows.contains(QStringLiteral("COUNT STKHAREKET 1")));
    EXPECT_TRUE(rows.contains(QStringLiteral("COUNT CARIHAREKET 1")));
}
