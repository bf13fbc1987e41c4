// Two clerks on one company database (two attachments of the embedded engine): clerk A opens a
// waybill or invoice, clerk B changes, invoices, merges or deletes it, and A saves or deletes
// from the window opened before. A is refused naming the document, nothing of A's is written,
// and the stored document is B's. A's own saves from one window go on being accepted.
#include "trade/IrsFatPosting.h"

#include "PostingFixture.h"
#include "core/StoredState.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/WaybillMerge.h"

#include <functional>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

class StaleWindowTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(a());
        a().commitRetaining();
        otherDb.attach(db.params());
        other = std::make_unique<db::Transaction>(otherDb);
    }
    void TearDown() override
    {
        other.reset();
        otherDb.detach();
        core::resetSession();
    }

    db::Transaction& a() { return db.tr(); }
    db::Transaction& b() { return *other; }

    int waybill(db::Transaction& tr, double number, double qty)
    {
        trade::IrsFatDocument d = salesWaybill(s, QStringLiteral("I"), number);
        d.lines = {line(s.plain, qty, 10)};
        return trade::IrsFatPosting(tr, {}, 0).save(d).REFNO;
    }
    int invoice(db::Transaction& tr, double number, double qty)
    {
        trade::IrsFatDocument d = salesInvoice(s, QStringLiteral("F"), number);
        d.lines = {line(s.plain, qty, 10)};
        d.grandTotal =
            db::Decimal::mulDiv(db::Decimal::fromDouble(qty), db::Decimal(10), db::Decimal(1));
        return trade::IrsFatPosting(tr, {}, 0).save(d).REFNO;
    }
    QVariant scalar(const QString& sql, int refNo)
    {
        return db::Query::scalar(a(), sql, {{QStringLiteral("R"), refNo}});
    }
    // What the stored document holds, read by plain SQL apart from the posting.
    QString stored(int refNo)
    {
        return rowText(db::Query::rows(a(),
                                       QStringLiteral("SELECT TIPI, IRSACK, FATACK, FATSERI, "
                                                      "FATNO FROM IRSFAT WHERE REFNO = :R"),
                                       {{QStringLiteral("R"), refNo}})
                           .value(0),
                       {}) +
               QStringLiteral(" | ") +
               db::Query::scalar(
                   a(),
                   QStringLiteral("SELECT LIST(CAST(MIKTAR AS INTEGER), ',') FROM (SELECT MIKTAR "
                                  "FROM STKHAREKET WHERE EVRAKREFNO = :R ORDER "
                                  "BY REFNO)"),
                   {{QStringLiteral("R"), refNo}})
                   .toString();
    }

    TempDatabase db;
    db::Database otherDb;
    std::unique_ptr<db::Transaction> other;
    Seed s;
};

// What clerk B does to the document clerk A has open, and what A then does from the window.
struct StaleCase
{
    const char* name;
    trade::WindowKind aKind;
    std::function<int(StaleWindowTest&, db::Transaction&)> make; // the document, by A
    std::function<void(StaleWindowTest&, db::Transaction& b, int refNo)> meanwhile;
    bool aDeletes;
    QString named;
};

} // namespace

// Each of B's changes stands; A's save or delete from the older window is refused.
TEST_F(StaleWindowTest, ASaveOrDeleteOverAnotherClerksChangeIsRefused)
{
    const StaleCase cases[] = {
        {"waybill invoiced meanwhile, then saved as a waybill", stock::DocKind::SatisIrsaliyesi,
         [](StaleWindowTest& t, db::Transaction& tr) { return t.waybill(tr, 1, 4); },
         [](StaleWindowTest&, db::Transaction& b, int refNo) {
             trade::IrsFatDocument inv = opened(b, refNo, stock::DocKind::SatisFaturasi);
             inv.header.FATSERI = QStringLiteral("F");
             inv.header.FATNO = 1;
             inv.header.FATTARIHI = kDay;
             inv.grandTotal = db::Decimal(472);
             trade::IrsFatPosting(b, {}, 0).save(inv);
         },
         false, QStringLiteral("I-1 NOLU İRSALİYE")},
        {"invoice lowered meanwhile, then saved with a new note", stock::DocKind::SatisFaturasi,
         [](StaleWindowTest& t, db::Transaction& tr) { return t.invoice(tr, 2, 10); },
         [](StaleWindowTest&, db::Transaction& b, int refNo) {
             trade::IrsFatDocument inv = opened(b, refNo, stock::DocKind::SatisFaturasi);
             inv.lines[0].MIKTAR = db::Decimal(3);
             trade::IrsFatPosting(b, {}, 0).save(inv);
         },
         false, QStringLiteral("F-2 NOLU FATURA")},
        {"waybill merged into meanwhile, then saved", stock::DocKind::SatisIrsaliyesi,
         [](StaleWindowTest& t, db::Transaction& tr) { return t.waybill(tr, 2, 4); },
         [](StaleWindowTest& t, db::Transaction& b, int refNo) {
             const int source = t.waybill(b, 1, 3);
             trade::WaybillMerge merge(b);
             QList<trade::WaybillRow> rows(2);
             for (const trade::WaybillRow& w : merge.uninvoiced(stock::DocKind::SatisFaturasi))
                 if (w.REFNO == source || w.REFNO == refNo)
                     rows[w.REFNO == refNo ? 1 : 0] = w; // the target last
             merge.merge(rows);
         },
         false, QStringLiteral("I-2 NOLU İRSALİYE")},
        {"invoice changed meanwhile, then deleted", stock::DocKind::SatisFaturasi,
         [](StaleWindowTest& t, db::Transaction& tr) { return t.invoice(tr, 3, 10); },
         [](StaleWindowTest&, db::Transaction& b, int refNo) {
             trade::IrsFatDocument inv = opened(b, refNo, stock::DocKind::SatisFaturasi);
             inv.header.FATACK = QStringLiteral("B'NİN NOTU");
             trade::IrsFatPosting(b, {}, 0).save(inv);
         },
         true, QStringLiteral("F-3 NOLU FATURA")},
        {"waybill deleted meanwhile, then saved", stock::DocKind::SatisIrsaliyesi,
         [](StaleWindowTest& t, db::Transaction& tr) { return t.waybill(tr, 5, 4); },
         [](StaleWindowTest&, db::Transaction& b, int refNo) {
             trade::IrsFatPosting(b, {}, 0).remove(
                 refNo, stock::DocKind::SatisIrsaliyesi,
                 trade::IrsFatPosting::storedState(b, refNo, stock::DocKind::SatisIrsaliyesi));
         },
         false, QStringLiteral("I-5 NOLU İRSALİYE")},
    };
    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int refNo = c.make(*this, a());
        trade::IrsFatDocument window = opened(a(), refNo, c.aKind);
        c.meanwhile(*this, b(), refNo);
        const QString afterB = stored(refNo);
        const int ledgerRows =
            scalar(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE EVRAKREFNO = :R"), refNo)
                .toInt();
        trade::IrsFatPosting posting(a(), {}, 0);
        const QString refused = refusalOf([&] {
            if (c.aDeletes) {
                posting.remove(refNo, c.aKind, window.loaded);
            } else {
                window.header.IRSACK = QStringLiteral("A'NIN NOTU");
                window.header.FATACK = QStringLiteral("A'NIN NOTU");
                posting.save(window);
            }
        });
        EXPECT_EQ(refused, core::changedMeanwhileMessage(c.named));
        EXPECT_EQ(stored(refNo), afterB);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE EVRAKREFNO = :R"), refNo)
                .toInt(),
            ledgerRows);
    }
}

// The first case told in figures: B's invoice keeps its number claim, so no second F-1 can be
// saved, and its ledger row names an invoice that still is one.
TEST_F(StaleWindowTest, AnInvoicedWaybillStaysInvoicedWithItsNumberAndLedgerRow)
{
    const int w = waybill(a(), 1, 4);
    trade::IrsFatDocument window = opened(a(), w, stock::DocKind::SatisIrsaliyesi);
    trade::IrsFatDocument inv = opened(b(), w, stock::DocKind::SatisFaturasi);
    inv.header.FATSERI = QStringLiteral("F");
    inv.header.FATNO = 1;
    inv.header.FATTARIHI = kDay;
    inv.grandTotal = db::Decimal(472);
    trade::IrsFatPosting(b(), {}, 0).save(inv);

    window.header.IRSACK = QStringLiteral("NOT");
    EXPECT_FALSE(refusalOf([&] { trade::IrsFatPosting(a(), {}, 0).save(window); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIPI FROM IRSFAT WHERE REFNO = :R"), w).toString(),
              stock::docKindText(stock::DocKind::FaturalasmisSatisIrsaliyesi));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT BORC FROM CARIHAREKET WHERE EVRAKREFNO = :R"), w).toDouble(),
        472.0);
    trade::IrsFatDocument second = salesInvoice(s, QStringLiteral("F"), 1);
    second.lines = {line(s.plain, 1, 10)};
    trade::IrsFatPosting posting(a(), {}, 0);
    EXPECT_TRUE(posting.duplicateNumber(second).has_value());
}

// A clerk alone is never refused by his own saves: the window keeps the state its save wrote,
// and saves, turns back into a waybill and deletes one after another from the same window.
TEST_F(StaleWindowTest, OneClerksSavesFromOneWindowGoOn)
{
    const int w = waybill(a(), 1, 4);
    trade::IrsFatDocument window = opened(a(), w, stock::DocKind::SatisFaturasi);
    window.header.FATSERI = QStringLiteral("F");
    window.header.FATNO = 9;
    window.header.FATTARIHI = kDay;
    trade::IrsFatPosting posting(a(), {}, 0);
    for (const double qty : {5.0, 6.0, 6.0}) {
        window.lines[0].MIKTAR = db::Decimal::fromDouble(qty);
        EXPECT_EQ(refusalOf([&] { window.header = posting.save(window); }), QString());
        window.loaded = posting.savedState();
        // The window's lines are what it typed; their keys are the old ones, as in the window.
    }
    EXPECT_EQ(
        refusalOf([&] { posting.backToWaybill(w, stock::DocKind::SatisFaturasi, window.loaded); }),
        QString());
    const core::StoredState now =
        trade::IrsFatPosting::storedState(a(), w, stock::DocKind::SatisIrsaliyesi);
    EXPECT_EQ(refusalOf([&] { posting.remove(w, stock::DocKind::SatisIrsaliyesi, now); }),
              QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE REFNO = :R"), w).toInt(), 0);
}

// Turned back into a waybill from a window opened before B changed the invoice: refused.
TEST_F(StaleWindowTest, BackToWaybillOverAnotherClerksChangeIsRefused)
{
    const int w = waybill(a(), 1, 4);
    trade::IrsFatDocument inv = opened(a(), w, stock::DocKind::SatisFaturasi);
    inv.header.FATSERI = QStringLiteral("F");
    inv.header.FATNO = 4;
    inv.header.FATTARIHI = kDay;
    trade::IrsFatPosting posting(a(), {}, 0);
    posting.save(inv);
    const core::StoredState aSaw = posting.savedState();
    trade::IrsFatDocument bWindow = opened(b(), w, stock::DocKind::SatisFaturasi);
    bWindow.lines[0].MIKTAR = db::Decimal(2);
    trade::IrsFatPosting(b(), {}, 0).save(bWindow);
    EXPECT_EQ(refusalOf([&] { posting.backToWaybill(w, stock::DocKind::SatisFaturasi, aSaw); }),
              core::changedMeanwhileMessage(QStringLiteral("F-4 NOLU FATURA")));
    EXPECT_EQ(stored(w), QStringLiteral("FATACK=<null>;FATNO=4;FATSERI=F;IRSACK=<null>;TIPI=") +
                             stock::docKindText(stock::DocKind::FaturalasmisSatisIrsaliyesi) +
                             QStringLiteral(" | 2"));
}

// B's save still open when A saves: A is told that another clerk is saving the record, in
// Turkish, and nothing of A's is written; once B has committed, A is refused as above.
TEST_F(StaleWindowTest, ASaveWhileAnotherClerksSaveIsOpenIsToldToTryAgain)
{
    const int f = invoice(a(), 1, 10);
    trade::IrsFatDocument window = opened(a(), f, stock::DocKind::SatisFaturasi);
    {
        db::TransactionScope open(b());
        trade::IrsFatDocument bWindow = opened(b(), f, stock::DocKind::SatisFaturasi);
        bWindow.lines[0].MIKTAR = db::Decimal(3);
        trade::IrsFatPosting(b(), {}, 0).save(bWindow); // joins the open scope: not committed
        window.header.FATACK = QStringLiteral("A");
        try {
            trade::IrsFatPosting(a(), {}, 0).save(window);
            ADD_FAILURE() << "saved over an open save";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), db::concurrentSaveText());
        }
        open.commit();
    }
    EXPECT_EQ(refusalOf([&] { trade::IrsFatPosting(a(), {}, 0).save(window); }),
              core::changedMeanwhileMessage(QStringLiteral("F-1 NOLU FATURA")));
    EXPECT_EQ(stored(f), QStringLiteral("FATACK=<null>;FATNO=1;FATSERI=F;IRSACK=<null>;TIPI=") +
                             stock::docKindText(stock::DocKind::SatisFaturasi) +
                             QStringLiteral(" | 3"));
}
