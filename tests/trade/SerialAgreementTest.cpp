// The serial units of a stock agree with its quantities through every posting: a lowered sale
// or exit gives its newest units back, a transfer chain or a purchase cannot move away from
// the units that went on from it, a merged waybill holding units is not taken apart, a
// production's invoice sells no more than was made, and a merge refuses what its selection
// refuses. Each state is checked with the plain-SQL reading of the two records.
#include "stock/SerialAgreement.h"
#include "SerialStockFixture.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "stock/StockCard.h"
#include "support/RefusalText.h"
#include "support/SerialInvariant.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"
#include "trade/WaybillMerge.h"

#include <gtest/gtest.h>

namespace {

using stock::DocKind;

const QDate kDay(2026, 12, 14);

class SerialAgreementTest : public serial_test::SerialStockFixture
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        SerialStockFixture::SetUp();
        other = trade_build::account(db.tr(), QStringLiteral("DİĞER"), 0);
        db.tr().commit();
    }
    void TearDown() override { core::resetSession(); }

    trade::IrsFatDocument invoice(DocKind kind, int depot, int quantity)
    {
        trade::IrsFatDocument d;
        d.windowKind = kind;
        d.header.CARIREFNO = customer;
        d.header.DEPOREFNO = depot;
        d.header.FATTARIHI = kDay;
        d.header.VADTAR = kDay;
        d.header.FATSERI =
            kind == DocKind::AlisFaturasi ? QStringLiteral("A") : QStringLiteral("S");
        d.header.FATNO = ++number;
        d.lines = {posting_test::line(phone, quantity, 150)};
        return d;
    }

    QStringList violations() { return serial_invariant::violations(db.tr()); }

    // A sales waybill of one phone from A to the account, saved: its key.
    int waybill(trade::IrsFatPosting& trade, int account)
    {
        trade::IrsFatDocument w;
        w.windowKind = DocKind::SatisIrsaliyesi;
        w.header.CARIREFNO = account;
        w.header.DEPOREFNO = a;
        w.header.IRTARIHI = kDay;
        w.header.IRHRKTAR = kDay;
        w.header.VADTAR = kDay;
        w.header.IRSERI = QStringLiteral("W");
        w.header.IRNO = ++number;
        w.lines = {posting_test::line(phone, 1, 150)};
        return trade.save(w).REFNO;
    }

    // The waybills of the keys among those the merge lists as not invoiced.
    static QList<trade::WaybillRow> uninvoiced(trade::WaybillMerge& merge, const QList<int>& keys)
    {
        QList<trade::WaybillRow> rows;
        for (const trade::WaybillRow& w : merge.uninvoiced(DocKind::SatisFaturasi))
            if (keys.contains(w.REFNO))
                rows << w;
        return rows;
    }

    int other = 0;
};

} // namespace

// A sale or a warehouse exit of SN1 and SN2 lowered to 1 gives SN2 back, its phone taken out
// gives both: on hand and the units in stock move together, and a later exit may take them again.
TEST_F(SerialAgreementTest, ALoweredSaleOrExitGivesItsNewestUnitsBack)
{
    const QStringList three{QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")};
    for (const bool sale : {true, false}) {
        SCOPED_TRACE(sale ? "sale" : "exit");
        const int depot = sale ? a : b;
        enter(depot, sale ? three : QStringList{QStringLiteral("EX1"), QStringLiteral("EX2")});
        trade::IrsFatPosting trade(db.tr(), {}, 0);
        stock::DepoHrkPosting posting(db.tr(), false);
        trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, depot, 2);
        stock::DepoHrkDocument exit = slip(DocKind::DepoCikis, depot, 0, 2);
        const QString first = sale ? QStringLiteral("SN1") : QStringLiteral("EX1");
        const QString second = sale ? QStringLiteral("SN2") : QStringLiteral("EX2");
        if (sale) {
            sold.header = trade.save(sold);
            typeSerials(serial::Kind::Sales, sold.header.REFNO, depot, {first, second});
        } else {
            exit.header.REFNO = posting.save(exit);
            typeSerials(serial::Kind::Exit, exit.header.REFNO, depot, {first, second});
        }
        for (const int lowered : {1, 0}) {
            if (sale) {
                if (lowered == 0)
                    takePhoneOut(sold);
                else
                    sold.lines[0].MIKTAR = lowered;
                sold.header = trade.save(sold);
            } else {
                if (lowered == 0)
                    takePhoneOut(exit);
                else
                    exit.lines[0].MIKTAR = lowered;
                posting.save(exit);
            }
            EXPECT_EQ(violations(), QStringList()) << lowered;
            EXPECT_TRUE(inStock(depot).contains(second)) << lowered;
            EXPECT_EQ(inStock(depot).contains(first), lowered == 0) << lowered;
        }
        EXPECT_TRUE(exitMayTake(depot, first));
        EXPECT_TRUE(exitMayTake(depot, second));
    }
}

// A to B, B to C, SN1 sold from C: the first transfer can no longer go, nor can it send its
// unit elsewhere, as the second took SN1 on from B (the refusal names it); A keeps SN2 and SN3
// and B nothing, as before.
TEST_F(SerialAgreementTest, ATransferChainKeepsItsFirstLinkWhileItsUnitIsSold)
{
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int ab = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    const int bc = posting.save(slip(DocKind::DepoSevk, b, c, 1));
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, c, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, c, {QStringLiteral("SN1")});
    ASSERT_EQ(violations(), QStringList());

    const QString name = QStringLiteral("A 2 NOLU DEPOLAR ARASI SEVK");
    const QString onward = QStringLiteral("A 3 NOLU DEPOLAR ARASI SEVK");
    EXPECT_EQ(refusalOf([&] { posting.remove(ab, DocKind::DepoSevk); }),
              serial::unitsHeldMessage(name, true, QStringLiteral("TELEFON"),
                                       QStringLiteral("ŞUBE"), db::Decimal(-1), 0, onward));
    ASSERT_TRUE(posting.load(ab).has_value());
    stock::DepoHrkDocument elsewhere = *posting.load(ab);
    elsewhere.header.HEDEFDEPO = c;
    EXPECT_EQ(refusalOf([&] { posting.save(elsewhere); }),
              serial::unitsHeldMessage(name, false, QStringLiteral("TELEFON"),
                                       QStringLiteral("ŞUBE"), db::Decimal(-1), 0, onward));
    EXPECT_EQ(violations(), QStringList());
    EXPECT_EQ(inStock(a), (QStringList{QStringLiteral("SN2"), QStringLiteral("SN3")}));
    EXPECT_TRUE(inStock(b).isEmpty());

    // Once the sale is gone the chain may be taken apart from its end: with B to C still
    // there, B would have sent C a unit it never had.
    trade.remove(sold.header.REFNO, sold.windowKind);
    EXPECT_FALSE(refusalOf([&] { posting.remove(ab, DocKind::DepoSevk); }).isEmpty());
    EXPECT_EQ(refusalOf([&] { posting.remove(bc, DocKind::DepoSevk); }), QString());
    EXPECT_EQ(refusalOf([&] { posting.remove(ab, DocKind::DepoSevk); }), QString());
    EXPECT_EQ(inStock(a),
              (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")}));
    EXPECT_EQ(violations(), QStringList());
}

// Two transfers of one phone each from A to B, B holding an older one of its own: the first
// transfer's delete takes back the unit it moved, not the oldest one at B.
TEST_F(SerialAgreementTest, ADeletedTransferTakesBackTheUnitItMoved)
{
    enter(b, {QStringLiteral("SN0")});
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int first = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    posting.save(slip(DocKind::DepoSevk, a, b, 1));
    ASSERT_EQ(inStock(b),
              (QStringList{QStringLiteral("SN0"), QStringLiteral("SN1"), QStringLiteral("SN2")}));

    EXPECT_EQ(refusalOf([&] { posting.remove(first, DocKind::DepoSevk); }), QString());
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN1")});
    EXPECT_EQ(inStock(b), (QStringList{QStringLiteral("SN0"), QStringLiteral("SN2")}));
    EXPECT_EQ(violations(), QStringList());
}

// SN1 transferred from A to B and sold there, B holding SN2 of its own: the transfer can neither
// go nor send its unit elsewhere, the refusal naming the sale; SN2 stays at B.
TEST_F(SerialAgreementTest, ATransferWhoseUnitWasSoldAtItsTargetStays)
{
    enter(a, {QStringLiteral("SN1")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int ab = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    enter(b, {QStringLiteral("SN2")});
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, b, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, b, {QStringLiteral("SN1")});
    ASSERT_EQ(violations(), QStringList());
    const QString sale = serial::issuerName(db.tr(), serial::Kind::Sales, sold.header.REFNO);
    const QString name = QStringLiteral("A 2 NOLU DEPOLAR ARASI SEVK");

    // Gone, B would have on hand nothing of its own SN2.
    EXPECT_EQ(refusalOf([&] { posting.remove(ab, DocKind::DepoSevk); }),
              serial::unitsHeldMessage(name, true, QStringLiteral("TELEFON"),
                                       QStringLiteral("ŞUBE"), db::Decimal(0), 1, sale));
    stock::DepoHrkDocument elsewhere = *posting.load(ab);
    elsewhere.header.HEDEFDEPO = c;
    EXPECT_EQ(refusalOf([&] { posting.save(elsewhere); }),
              serial::unitsHeldMessage(name, false, QStringLiteral("TELEFON"),
                                       QStringLiteral("ŞUBE"), db::Decimal(0), 1, sale));
    EXPECT_EQ(inStock(a), QStringList());
    EXPECT_EQ(inStock(b), QStringList{QStringLiteral("SN2")});
    EXPECT_TRUE(inStock(c).isEmpty());
    EXPECT_EQ(violations(), QStringList());

    // Re-saved as it is, it keeps its sold unit.
    EXPECT_EQ(refusalOf([&] { posting.save(*posting.load(ab)); }), QString());
    EXPECT_EQ(violations(), QStringList());
}

// SN1 went from A to B and back: A holds it again, and its entry's delete or its number taken
// off would leave both transfers having moved a unit that never was. Refused naming the
// transfer that moved it last; SN1 stays.
TEST_F(SerialAgreementTest, AUnitATransferMovedStaysWithItsEntry)
{
    const int entry = enter(a, {QStringLiteral("SN1")});
    stock::DepoHrkPosting posting(db.tr(), false);
    posting.save(slip(DocKind::DepoSevk, a, b, 1));
    posting.save(slip(DocKind::DepoSevk, b, a, 1));
    ASSERT_EQ(inStock(a), QStringList{QStringLiteral("SN1")});
    const QString back = QStringLiteral("A 3 NOLU DEPOLAR ARASI SEVK");

    EXPECT_EQ(refusalOf([&] { posting.remove(entry, DocKind::DepoGiris); }),
              serial::unitsHeldMessage(QStringLiteral("A 1 NOLU DEPO GİRİŞ FİŞİ"), true,
                                       QStringLiteral("TELEFON"), QStringLiteral("MERKEZ"),
                                       db::Decimal(0), 0, back));
    stock::SerialEntry window(db.db(), serial::Kind::Entry, entry, a);
    window.open({{phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(window.setSerial(0, QString()).has_value());
    const QString cleared = refusalOf([&] { window.save(); });
    EXPECT_TRUE(cleared.contains(QStringLiteral("KAYDEDİLEMEZ")) && cleared.contains(back))
        << cleared.toStdString();
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN1")});
    EXPECT_EQ(violations(), QStringList());
}

// A purchase at A of SN1 and SN2, SN1 transferred to B and sold there: the purchase cannot move
// to C, as A would have sent B a unit it never had. With nothing gone on, it moves with both
// units.
TEST_F(SerialAgreementTest, APurchaseCannotMoveAwayFromAUnitATransferTook)
{
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument bought = invoice(DocKind::AlisFaturasi, a, 2);
    bought.header = trade.save(bought);
    typeSerials(serial::Kind::Purchase, bought.header.REFNO, a,
                {QStringLiteral("SN1"), QStringLiteral("SN2")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int ab = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, b, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, b, {QStringLiteral("SN1")});

    trade::IrsFatDocument moved = bought;
    moved.header.DEPOREFNO = c;
    EXPECT_EQ(refusalOf([&] { trade.save(moved); }),
              serial::agreementMessage(
                  serial::issuerName(db.tr(), serial::Kind::Purchase, bought.header.REFNO), false,
                  QStringLiteral("TELEFON"), QStringLiteral("MERKEZ"), db::Decimal(-1), 0));
    EXPECT_EQ(violations(), QStringList());
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN2")});

    trade.remove(sold.header.REFNO, sold.windowKind);
    posting.remove(ab, DocKind::DepoSevk);
    EXPECT_EQ(refusalOf([&] { trade.save(moved); }), QString());
    EXPECT_EQ(inStock(c), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
    EXPECT_EQ(violations(), QStringList());
}

// Two sales waybills merged, SN1 and SN2 typed on the merged one: the merge is not undone while
// it holds them (the archive keeps no numbers); with the numbers taken off, it is, and the
// units are in stock.
TEST_F(SerialAgreementTest, AMergeHoldingUnitsIsNotUndone)
{
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    QList<int> keys;
    for (int i = 0; i < 2; ++i)
        keys << waybill(trade, customer);
    trade::WaybillMerge merge(db.tr());
    const QList<trade::WaybillRow> rows = uninvoiced(merge, keys);
    ASSERT_EQ(rows.size(), 2);
    const int merged = merge.merge(rows);
    typeSerials(serial::Kind::Sales, merged, a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    ASSERT_EQ(violations(), QStringList());

    const QString held = trade::WaybillMerge::serialsHeldMessage(
        serial::issuerName(db.tr(), serial::Kind::Sales, merged));
    EXPECT_EQ(merge.undoRefusal(merged)->message, held);
    EXPECT_EQ(refusalOf([&] { merge.undo(merged); }), held);
    EXPECT_EQ(violations(), QStringList());

    typeSerials(serial::Kind::Sales, merged, a, {QString(), QString()});
    QList<int> restored;
    EXPECT_EQ(refusalOf([&] { restored = merge.undo(merged); }), QString());
    EXPECT_EQ(inStock(a), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
    ASSERT_EQ(restored.size(), 2);
    typeSerials(serial::Kind::Sales, restored[0], a, {QStringLiteral("SN1")});
    typeSerials(serial::Kind::Sales, restored[1], a, {QStringLiteral("SN2")});
    EXPECT_EQ(violations(), QStringList());
}

// merge() itself refuses waybills of two accounts, read as stored even when the caller's rows
// say one account; nothing is written.
TEST_F(SerialAgreementTest, MergeRefusesWhatItsSelectionRefuses)
{
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    QList<int> keys;
    for (const int account : {customer, other})
        keys << waybill(trade, account);
    trade::WaybillMerge merge(db.tr());
    const QList<trade::WaybillRow> rows = uninvoiced(merge, keys);
    ASSERT_EQ(rows.size(), 2);
    const QString refused = merge.mergeRefusal(rows)->message;
    QList<trade::WaybillRow> oneAccount = rows;
    oneAccount[1].CARIREFNO = customer;
    for (const QList<trade::WaybillRow>& given : {rows, oneAccount})
        EXPECT_EQ(refusalOf([&] { merge.merge(given); }), refused);
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM IRSARSIV")).toInt(),
              0);
    EXPECT_EQ(db::Query::scalar(
                  db.tr(), QStringLiteral("SELECT COUNT(*) FROM IRSFAT WHERE REFNO IN (:A, :B)"),
                  {{QStringLiteral("A"), keys[0]}, {QStringLiteral("B"), keys[1]}})
                  .toInt(),
              2);
}

// A non-standard production made 5; the invoice that sold all 5 re-saved selling 8 is refused
// naming both documents; selling 4 it is saved.
TEST_F(SerialAgreementTest, AProductionsInvoiceSellsNoMoreThanWasMade)
{
    const int kdv = trade_build::vatRate(db.tr(), 8);
    const int table =
        trade_build::stock(db.tr(), QStringLiteral("MASA"), QStringLiteral("M1"), kdv, kdv);
    db.tr().commitRetaining();
    stock::NonStandardProductionStore store(db.tr());
    stock::DuretimDoc made;
    made.header.TARIH = kDay;
    made.header.EVRSERI = QStringLiteral("SD");
    made.header.EVRNO = 1;
    made.header.KAYNAKDEPO = a;
    made.header.HEDEFDEPO = b;
    made.products = {{table, 5, {}, {}, {}}};
    made.header.REFNO = store.save(made);

    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, b, 5);
    sold.lines = {posting_test::line(table, 5, 150, 8)};
    sold.header.KAYNAKEVRREFNO = made.header.REFNO;
    sold.header = trade.save(sold);

    trade::IrsFatDocument more = sold;
    more.lines[0].MIKTAR = 8;
    EXPECT_EQ(refusalOf([&] { trade.save(more); }),
              productionsale::oversoldMessage(
                  serial::issuerName(db.tr(), serial::Kind::Sales, sold.header.REFNO),
                  QStringLiteral("SD 1"), QStringLiteral("MASA"), db::Decimal(5), db::Decimal(8)));
    const QList<stock::ProductionSaleProduct> products =
        productionsale::products(db.tr(), made.header.REFNO);
    ASSERT_EQ(products.size(), 1);
    EXPECT_EQ(products[0].remainder(), db::Decimal(0));

    trade::IrsFatDocument fewer = sold;
    fewer.lines[0].MIKTAR = 4;
    EXPECT_EQ(refusalOf([&] { trade.save(fewer); }), QString());
    EXPECT_EQ(productionsale::products(db.tr(), made.header.REFNO)[0].remainder(), db::Decimal(1));
}

// A sale issued SN1 and SN1 came in again at B: the sale can neither be lowered nor move to
// another warehouse, as SN1 would be in stock twice; it is refused naming the entry, never
// answered in the engine's words.
TEST_F(SerialAgreementTest, ASaleWhoseUnitCameBackKeepsIt)
{
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, a, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, a, {QStringLiteral("SN1")});
    const int back = enter(b, {QStringLiteral("SN1")});
    const QString refused = serial::cameBackMessage(
        QStringLiteral("SN1"), serial::issuerName(db.tr(), serial::Kind::Entry, back), false);

    trade::IrsFatDocument lowered = sold;
    takePhoneOut(lowered);
    trade::IrsFatDocument moved = sold;
    moved.header.DEPOREFNO = b;
    for (const trade::IrsFatDocument& changed : {lowered, moved})
        EXPECT_EQ(refusalOf([&] { trade.save(changed); }), refused);
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN2")});
    EXPECT_EQ(violations(), QStringList());

    // A warehouse exit of SN2 likewise, once SN2 came in at C.
    stock::DepoHrkPosting posting(db.tr(), false);
    stock::DepoHrkDocument exit = slip(DocKind::DepoCikis, a, 0, 1);
    exit.header.REFNO = posting.save(exit);
    typeSerials(serial::Kind::Exit, exit.header.REFNO, a, {QStringLiteral("SN2")});
    const int again = enter(c, {QStringLiteral("SN2")});
    exit.header.KAYNAKDEPO = b;
    EXPECT_EQ(refusalOf([&] { posting.save(exit); }),
              serial::cameBackMessage(QStringLiteral("SN2"),
                                      serial::issuerName(db.tr(), serial::Kind::Entry, again),
                                      false));
    EXPECT_EQ(violations(), QStringList());
}

// The serial window posts against its document as stored, whatever the window that opened it
// counted or showed: more numbers than the stored lines count, a unit of a warehouse the
// document does not sell from, a document another clerk deleted and a key of no document are
// refused, nothing written.
TEST_F(SerialAgreementTest, TheSerialWindowPostsAgainstItsDocumentAsStored)
{
    const QStringList three{QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")};
    enter(a, three);
    enter(b, {QStringLiteral("SB1")});
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    const int sale = trade.save(invoice(DocKind::SatisFaturasi, a, 1)).REFNO;
    const int purchase = trade.save(invoice(DocKind::AlisFaturasi, a, 1)).REFNO;
    const trade::IrsFatDocument gone = invoice(DocKind::SatisFaturasi, a, 1);
    const int deleted = trade.save(gone).REFNO;
    const QString notThere =
        QStringLiteral("Evrak bulunamadı (başka bir kullanıcı silmiş olabilir)");
    struct Case
    {
        const char* name;
        serial::Kind kind;
        int doc;
        int shownDepot; // the warehouse the opening window showed
        QStringList numbers;
        QString refusal;
    };
    const Case cases[] = {
        {"a sale of 1 given 3", serial::Kind::Sales, sale, a, three,
         serial::heldMessage(serial::issuerName(db.tr(), serial::Kind::Sales, sale), false,
                             serial::issuerName(db.tr(), serial::Kind::Sales, sale),
                             QStringLiteral("TELEFON"), 3, 1)},
        {"a purchase of 1 given 3",
         serial::Kind::Purchase,
         purchase,
         a,
         {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")},
         serial::heldMessage(serial::issuerName(db.tr(), serial::Kind::Purchase, purchase), false,
                             serial::issuerName(db.tr(), serial::Kind::Purchase, purchase),
                             QStringLiteral("TELEFON"), 3, 1)},
        {"a sale from A shown unsaved at B",
         serial::Kind::Sales,
         sale,
         b,
         {QStringLiteral("SB1")},
         QStringLiteral("SB1 : ") + serial::notInStockMessage()},
        {"a sale deleted by another clerk",
         serial::Kind::Sales,
         deleted,
         a,
         {QStringLiteral("SN1")},
         notThere},
        {"a purchase key of no document",
         serial::Kind::Purchase,
         987654,
         a,
         {QStringLiteral("P9")},
         notThere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stock::SerialEntry e(db.db(), c.kind, c.doc, c.shownDepot);
        e.open({{phone, QStringLiteral("TELEFON"), static_cast<int>(c.numbers.size()), true}});
        for (int i = 0; i < c.numbers.size(); ++i)
            ASSERT_FALSE(e.setSerial(i, c.numbers[i]).has_value());
        if (c.doc == deleted)
            trade.remove(deleted, gone.windowKind);
        EXPECT_EQ(refusalOf([&] { e.save(); }), c.refusal);
        EXPECT_EQ(inStock(a), three);
        EXPECT_EQ(inStock(b), QStringList{QStringLiteral("SB1")});
        EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SERI")).toInt(),
                  4);
    }

    // As many as the stored lines count, from the stored warehouse, go through.
    typeSerials(serial::Kind::Sales, sale, a, {QStringLiteral("SN2")});
    typeSerials(serial::Kind::Purchase, purchase, a, {QStringLiteral("P1")});
    EXPECT_EQ(inStock(a),
              (QStringList{QStringLiteral("P1"), QStringLiteral("SN1"), QStringLiteral("SN3")}));
    EXPECT_EQ(violations(), QStringList());
}

// Switching serial tracking off or on for a stock with units in stock is refused: a sale while
// it is off would leave the units behind its quantity. With no unit in stock it switches.
TEST_F(SerialAgreementTest, TrackingIsNotSwitchedWhileUnitsAreInStock)
{
    stock::StockCardStore cards(db.tr());
    const int unit = enter(a, {QStringLiteral("SN1")});
    stock::StockCardRecord card = *cards.load(phone);
    card.SERITAKIP = 0;
    EXPECT_EQ(refusalOf([&] { cards.save(card, std::nullopt); }),
              QStringLiteral("BU STOĞUN STOKTA 1 SERİ NUMARALI ÜRÜNÜ VAR, SERİ NO TAKİBİ "
                             "DEĞİŞTİRİLEMEZ!"));
    EXPECT_EQ(cards.load(phone)->SERITAKIP, 1);
    // Renamed with tracking kept, it saves.
    card = *cards.load(phone);
    card.STOKADI = QStringLiteral("TELEFON X");
    EXPECT_EQ(refusalOf([&] { cards.save(card, std::nullopt); }), QString());

    stock::DepoHrkPosting(db.tr(), false).remove(unit, DocKind::DepoGiris);
    card.SERITAKIP = 0;
    EXPECT_EQ(refusalOf([&] { cards.save(card, std::nullopt); }), QString());
    EXPECT_EQ(cards.load(phone)->SERITAKIP, 0);
}

// A unit a document issued comes back to stock when the document goes: tracking is not switched
// while a sale or a consignment slip holds one, though none is in stock. With the documents
// gone it switches.
TEST_F(SerialAgreementTest, TrackingIsNotSwitchedWhileADocumentHoldsUnits)
{
    stock::StockCardStore cards(db.tr());
    const int unit = enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, a, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, a, {QStringLiteral("SN1")});
    trade::ConsignmentSlip out;
    out.TARIH = kDay;
    out.EVRSERI = QStringLiteral("K");
    out.EVRNO = 1;
    out.TIPI = QStringLiteral("Ç");
    out.KAYNAKDEPO = a;
    const int slip = trade::Consignment::save(db.tr(), out, {{phone, 1}});
    ASSERT_EQ(inStock(a), QStringList());

    stock::StockCardRecord card = *cards.load(phone);
    card.SERITAKIP = 0;
    EXPECT_EQ(refusalOf([&] { cards.save(card, std::nullopt); }),
              QStringLiteral("BU STOĞUN EVRAKLARIN ÇIKARDIĞI 2 SERİ NUMARALI ÜRÜNÜ VAR, SERİ NO "
                             "TAKİBİ DEĞİŞTİRİLEMEZ!"));
    EXPECT_EQ(cards.load(phone)->SERITAKIP, 1);

    trade.remove(sold.header.REFNO, sold.windowKind);
    trade::Consignment::remove(db.tr(), slip);
    stock::DepoHrkPosting(db.tr(), false).remove(unit, DocKind::DepoGiris);
    card = *cards.load(phone);
    card.SERITAKIP = 0;
    EXPECT_EQ(refusalOf([&] { cards.save(card, std::nullopt); }), QString());
    EXPECT_EQ(cards.load(phone)->SERITAKIP, 0);
}

// A serial window opened while the phone tracked numbers, saved after another clerk switched the
// tracking off (no unit anywhere then), is refused: the numbers would be units of a stock that
// tracks none, and its tracking could not be switched on again.
TEST_F(SerialAgreementTest, ASerialWindowTakesNoNumbersOfAStockNoLongerTracked)
{
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument bought = invoice(DocKind::AlisFaturasi, a, 1);
    bought.header = trade.save(bought);
    stock::SerialEntry e(db.db(), serial::Kind::Purchase, bought.header.REFNO, a);
    e.open({{phone, QStringLiteral("TELEFON"), 1, true}});
    ASSERT_FALSE(e.setSerial(0, QStringLiteral("SN1")).has_value());

    stock::StockCardStore cards(db.tr());
    stock::StockCardRecord card = *cards.load(phone);
    card.SERITAKIP = 0;
    cards.save(card, std::nullopt);
    EXPECT_EQ(refusalOf([&] { e.save(); }),
              serial::untrackedMessage(
                  serial::issuerName(db.tr(), serial::Kind::Purchase, bought.header.REFNO),
                  QStringLiteral("TELEFON")));
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM SERI")).toInt(), 0);
}
