// Serial numbers from the waybill and invoice window: F11 opens the serial window on the saved
// document, the completeness warning follows the numbers typed, and a purchase whose serial
// has been sold is locked.
#include "trade/ui/IrsFatUn.h"

#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/ui/SeriNoUn.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "trade/PostingFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace posting_test;

namespace {

// Each test gets a new fixture object, so the database, the seed ids in s and the scripted message
// box are its own; the session and the window runner are shared by the process and have to be put
// back by hand.
class IrsFatSerialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = kDay;
        core::session().CompanySettings.SERIKONTROL = 1;
        s = seed(db.tr());
        // Serial tracking is switched on for s.plain alone, next to the company setting above, so
        // the tests build their document lines from that item.
        db::Query::run(db.tr(), QStringLiteral("UPDATE STOK SET SERITAKIP = 1 WHERE REFNO = :R"),
                       {{QStringLiteral("R"), s.plain}});
        db.tr().commit();
    }
    void TearDown() override
    {
        // The tests install lambdas that capture their locals by reference. Left in place, such a
        // runner would dangle once the test body returns, so the modal default goes back here.
        TSeriNoFrm::runner() = [](TSeriNoFrm& w) { w.exec(); };
        core::resetSession();
    }

    std::unique_ptr<TIrsFatFrm> window(const QString& kind)
    {
        auto w = std::make_unique<TIrsFatFrm>(
            db.tr(), TIrsFatFrm::Options{trade::windowKindOf(kind).value()});
        // The unique_ptr owns the window; if Qt also deleted it on close, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->prepare();
        return w;
    }
    // Takes the document by value, so the warehouse set here and the new REFNO don't reach the
    // caller's copy. A caller that wants to save the same document again has to write the returned
    // number into its header.
    int stored(trade::IrsFatDocument doc)
    {
        doc.header.DEPOREFNO = s.depot;
        return trade::IrsFatPosting(db.tr(), {}, 0).save(doc).REFNO;
    }

    ScriptedMessageBox box;
    TempDatabase db;
    Seed s;
};

} // namespace

TEST_F(IrsFatSerialTest, F11RecordsTheSerialsOfASavedPurchaseAndASaleLocksIt)
{
    trade::IrsFatDocument bought = salesInvoice(s, QStringLiteral("P"), 1);
    // The sales builder is reused for a purchase, so the kind, the party and the lines are all
    // replaced before saving.
    bought.windowKind = stock::DocKind::AlisFaturasi;
    bought.header.CARIREFNO = s.supplier;
    bought.lines = {line(s.plain, 2, 10)};
    const int purchase = stored(bought);

    auto w = window(stockkind::alisFaturasi());
    w->openDocument(purchase);
    // The window is never shown, so isVisible() would be false either way; isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(w->serialWarningLabel()->isHidden());
    int opened = 0;
    // Stands in for the modal loop, which would block the test. The counter is needed because the
    // expectations inside the lambda would be skipped unnoticed if the window never opened.
    TSeriNoFrm::runner() = [&](TSeriNoFrm& sw) {
        ++opened;
        EXPECT_EQ(sw.options().mode, 1);
        EXPECT_EQ(sw.options().docKind, serial::Kind::Purchase);
        EXPECT_EQ(sw.options().docRefNo, purchase);
        EXPECT_EQ(sw.options().depotRefNo, s.depot);
        // One row per unit: the line bought 2, so there are two numbers to type.
        EXPECT_EQ(sw.grid()->rowCount(), 2);
        sw.typeSerial(0, QStringLiteral("SN1"));
        sw.typeSerial(1, QStringLiteral("SN2"));
        EXPECT_TRUE(sw.saveAndClose());
    };
    w->serialNumbers();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->serialWarningLabel()->isHidden());

    // The sale of SN1 locks the purchase.
    trade::IrsFatDocument sold = salesInvoice(s, QStringLiteral("S"), 1);
    // Only one of the two units is sold; SN2 stays in stock, and the purchase must lock all the
    // same.
    sold.lines = {line(s.plain, 1, 15)};
    const int sale = stored(sold);
    auto seller = window(stockkind::satisFaturasi());
    seller->openDocument(sale);
    // Replaces the purchase runner, whose checks on kind and document would fail for a sale.
    TSeriNoFrm::runner() = [&](TSeriNoFrm& sw) {
        EXPECT_EQ(sw.options().docKind, serial::Kind::Sales);
        sw.typeSerial(0, QStringLiteral("SN1"));
        EXPECT_TRUE(sw.saveAndClose());
    };
    seller->serialNumbers();

    // A second window loads the purchase after the sale, since w was opened before SN1 was sold.
    auto again = window(stockkind::alisFaturasi());
    again->openDocument(purchase);
    EXPECT_FALSE(again->serialLockLabel()->isHidden());
    EXPECT_FALSE(again->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->isEnabled());
    EXPECT_FALSE(again->findChild<QPushButton*>(QStringLiteral("SilBtn"))->isEnabled());
    // The lock belongs to the loaded document, so starting a new one in the same window must allow
    // saving again.
    again->newDocument();
    EXPECT_TRUE(again->findChild<QPushButton*>(QStringLiteral("KaydetBtn"))->isEnabled());
}

// A stored purchase saved again with another warehouse takes its serial numbers with it. Once
// one of its units was sold from the old warehouse it stays: moved, the sale would have sold
// from a warehouse left at -1 while the new one had two on hand and one number.
TEST_F(IrsFatSerialTest, APurchaseMovedToAnotherWarehouseTakesItsSerialsWithIt)
{
    trade::IrsFatDocument bought = salesInvoice(s, QStringLiteral("P"), 1);
    bought.windowKind = stock::DocKind::AlisFaturasi;
    bought.header.CARIREFNO = s.supplier;
    bought.lines = {line(s.plain, 2, 10)};
    // The stored number goes back into the header so that the later saves change this purchase
    // instead of adding another.
    bought.header.REFNO = stored(bought);
    trade::IrsFatDocument sold = salesInvoice(s, QStringLiteral("S"), 1);
    sold.lines = {line(s.plain, 1, 10)};
    sold.header.REFNO = stored(sold);
    // Writes the serial rows directly, without the window. Both came in with the purchase; SN1 has
    // null outgoing fields and is still in stock, while SN2 points to the sale.
    for (const auto& [number, out] : {std::pair{"SN1", false}, std::pair{"SN2", true}})
        testrows::row(
            db.tr(), QStringLiteral("SERI"),
            {{QStringLiteral("STOKREFNO"), s.plain},
             {QStringLiteral("SERINO"), QString::fromLatin1(number)},
             {QStringLiteral("DEPO"), s.depot},
             {QStringLiteral("GEVRTIPI"), QStringLiteral("Alış İrs./Fat.")},
             {QStringLiteral("GEVRREFNO"), bought.header.REFNO},
             {QStringLiteral("CEVRTIPI"),
              out ? QVariant(QStringLiteral("Satış İrs./Fat.")) : QVariant()},
             {QStringLiteral("CEVRREFNO"), out ? QVariant(sold.header.REFNO) : QVariant()}});
    const int branch = trade_build::depot(db.tr(), QStringLiteral("ŞUBE"));
    db.tr().commit();

    const auto depotOf = [&](const char* number) {
        return db::Query::scalar(db.tr(), QStringLiteral("SELECT DEPO FROM SERI WHERE SERINO = :S"),
                                 {{QStringLiteral("S"), QString::fromLatin1(number)}})
            .toInt();
    };
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    bought.header.DEPOREFNO = branch;
    try {
        // The old warehouse holds 2 - 1 = 1 unit; moving the purchase takes 2 away and leaves -1,
        // the quantity expected in the message.
        posting.save(bought);
        ADD_FAILURE() << "the move was accepted";
    } catch (const core::RefusalError& e) {
        // The warehouse's unit left with the sale, which the refusal names.
        EXPECT_EQ(e.message(),
                  serial::unitsHeldMessage(
                      serial::issuerName(db.tr(), serial::Kind::Purchase, bought.header.REFNO),
                      false, QStringLiteral("KALEM"), QStringLiteral("MERKEZ"), db::Decimal(-1), 0,
                      serial::issuerName(db.tr(), serial::Kind::Sales, sold.header.REFNO)));
    }
    // The refused save must leave both rows where they were, including SN1, which was never sold.
    EXPECT_EQ(depotOf("SN1"), s.depot);
    EXPECT_EQ(depotOf("SN2"), s.depot);

    // The sale has to go first, because it is what holds the purchase; the same document that was
    // refused is then accepted.
    posting.remove(sold.header.REFNO, sold.windowKind);
    posting.save(bought);
    EXPECT_EQ(depotOf("SN1"), branch);
    EXPECT_EQ(depotOf("SN2"), branch);
}
