// A transfer keeps a record of what it carried: its numbered units, and the goods it took on
// before their numbers were typed with the receipt still waiting for them. SN1 entered at B and
// SN9 at C; a transfer C to B took SN9, a transfer T from B to C took SN1; a receipt of one at C
// waits for its number; a sale from C took SN1. T deleted, its line removed, put on another card
// or sent to A instead would leave B with two on hand and one unit, and C waiting for a number of
// goods it no longer has: each is refused naming the stock, the warehouse and the document that
// holds the units, and nothing changes. (A consignment return never waits: it brings back a
// unit the customer holds out.)
#include "SerialStockFixture.h"
#include "core/Session.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialNumbers.h"
#include "stock/StockOnHand.h"
#include "support/RefusalText.h"
#include "support/SerialInvariant.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

using stock::DocKind;

const QDate kDay(2026, 12, 14);

enum class Change { Deleted, LineRemoved, CardChanged, TargetMoved };
enum class Receipt { PurchaseInvoice, PurchaseWaybill, EntrySlip, Production };

struct Road
{
    const char* name;
    Change change;
    Receipt receipt;
};

void PrintTo(const Road& r, std::ostream* os)
{
    *os << r.name;
}

class CarriedUnitsFixture : public serial_test::SerialStockFixture
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN");
        SerialStockFixture::SetUp();
        db.tr().commit();
    }
    void TearDown() override { core::resetSession(); }

    trade::IrsFatDocument invoice(DocKind kind, int depot, int quantity = 1)
    {
        trade::IrsFatDocument d;
        d.windowKind = kind;
        d.header.CARIREFNO = customer;
        d.header.DEPOREFNO = depot;
        d.header.FATTARIHI = kDay;
        d.header.VADTAR = kDay;
        d.header.FATSERI =
            kind == DocKind::SatisFaturasi ? QStringLiteral("S") : QStringLiteral("A");
        d.header.FATNO = ++number;
        if (kind == DocKind::AlisIrsaliyesi) {
            d.header.IRSERI = d.header.FATSERI;
            d.header.IRNO = d.header.FATNO;
            d.header.IRTARIHI = kDay;
        }
        d.lines = {posting_test::line(phone, quantity, 150)};
        return d;
    }

    // One phone made at the warehouse out of a cable taken from A, before the phone's numbers
    // were tracked (a production of a tracked stock is refused: no window numbers what it makes).
    // Returns its key.
    int produce(int depot)
    {
        db::Transaction& tr = db.tr();
        db::Query::run(tr, QStringLiteral("UPDATE STOK SET SERITAKIP = 0 WHERE REFNO = :R"),
                       {{QStringLiteral("R"), phone}});
        cable = trade_build::stock(tr, QStringLiteral("KABLO"), QStringLiteral("C1"), vat, vat);
        stock::Recipe r;
        r.STOKREFNO = phone;
        r.URETIMMIKTARI = 1;
        r.lines = {{1, cable, 1, {}, {}, {}}};
        const int recipe = stock::RecipeStore(tr).save(r);
        stock::ProductionOrderDoc o;
        o.EVRAKSERI = QStringLiteral("US");
        o.EVRAKNO = ++number;
        o.TARIH = kDay;
        o.lines = {{recipe, phone, 1}};
        stock::ProductionResultDoc d;
        d.header.SEVKREFNO = stock::ProductionOrderStore(tr).save(o);
        d.header.EVRTARIHI = kDay;
        d.header.EVRSERI = QStringLiteral("SF");
        d.header.EVRNO = ++number;
        d.header.DEPOREFNO = depot;
        d.header.KAYNAKDEPO = a;
        stock::ProductionResultStore store(tr);
        d.lines = store.orderLines(d.header.SEVKREFNO);
        for (stock::ResultLine& l : d.lines)
            l.SONUCMIKTAR = 1;
        const int made = store.save(d);
        db::Query::run(tr, QStringLiteral("UPDATE STOK SET SERITAKIP = 1 WHERE REFNO = :R"),
                       {{QStringLiteral("R"), phone}});
        tr.commit();
        return made;
    }

    // The receipt of one phone at the warehouse, its number not typed.
    void receive(Receipt receipt, int depot)
    {
        trade::IrsFatPosting trade(db.tr(), {}, 0);
        switch (receipt) {
        case Receipt::PurchaseInvoice:
            trade.save(invoice(DocKind::AlisFaturasi, depot));
            break;
        case Receipt::PurchaseWaybill:
            trade.save(invoice(DocKind::AlisIrsaliyesi, depot));
            break;
        case Receipt::EntrySlip:
            stock::DepoHrkPosting(db.tr(), false).save(slip(DocKind::DepoGiris, 0, depot, 1));
            break;
        case Receipt::Production:
            produce(depot);
            break;
        }
    }

    double onHand(int depot)
    {
        return stock::stockSums(db.tr(), phone, depot, kDay).onHand().toDouble();
    }

    // On hand and the numbers in stock per warehouse, and the transfers' record.
    QStringList snapshot()
    {
        QStringList s;
        for (int d : {a, b, c})
            s << QStringLiteral("%1: %2 on hand, %3")
                     .arg(d)
                     .arg(onHand(d))
                     .arg(inStock(d).join(QLatin1Char(',')));
        for (const QVariantMap& r : db::Query::rows(
                 db.tr(), QStringLiteral("SELECT SEVKREFNO, EVRAKTIPI, EVRAKREFNO, ADET FROM "
                                         "SEVKSERI ORDER BY REFNO")))
            s << QStringLiteral("%1 carried %2 of %3 %4")
                     .arg(r.value(QStringLiteral("SEVKREFNO")).toInt())
                     .arg(r.value(QStringLiteral("ADET")).toInt())
                     .arg(r.value(QStringLiteral("EVRAKTIPI")).toString())
                     .arg(r.value(QStringLiteral("EVRAKREFNO")).toInt());
        return s;
    }
};

class TransferCarriedUnitsTest : public CarriedUnitsFixture,
                                 public ::testing::WithParamInterface<Road>
{
};

TEST_P(TransferCarriedUnitsTest, AChangeOfATransferWhoseUnitWasSoldIsRefused)
{
    const Road road = GetParam();
    stock::DepoHrkPosting posting(db.tr(), false);
    enter(b, {QStringLiteral("SN1")});
    enter(c, {QStringLiteral("SN9")});
    posting.save(slip(DocKind::DepoSevk, c, b, 1));
    const int t = posting.save(slip(DocKind::DepoSevk, b, c, 1));
    ASSERT_EQ(inStock(b), QStringList{QStringLiteral("SN9")});
    ASSERT_EQ(inStock(c), QStringList{QStringLiteral("SN1")});
    receive(road.receipt, c);
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = invoice(DocKind::SatisFaturasi, c);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, c, {QStringLiteral("SN1")});
    db.tr().commit();
    ASSERT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
    const QStringList before = snapshot();

    QString refused;
    if (road.change == Change::Deleted) {
        refused = refusalOf([&] { posting.remove(t, DocKind::DepoSevk); });
    } else {
        stock::DepoHrkDocument changed = *posting.load(t);
        if (road.change == Change::LineRemoved)
            takePhoneOut(changed);
        else if (road.change == Change::CardChanged)
            changed.lines[0].STOKREFNO = trade_build::stock(db.tr(), QStringLiteral("KILIF"),
                                                            QStringLiteral("K1"), vat, vat);
        else
            changed.header.HEDEFDEPO = a;
        refused = refusalOf([&] { posting.save(changed); });
    }
    // The stock, a warehouse whose records would part and the sale that took the unit.
    EXPECT_TRUE(refused.contains(QStringLiteral("\"TELEFON\" STOĞU"))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("DEPO DEPOSU")) ||
                refused.contains(QStringLiteral("ŞUBE DEPOSU")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("SATIŞ FATURASI"))) << refused.toStdString();
    db.tr().rollback();
    EXPECT_TRUE(posting.load(t).has_value());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
}

std::vector<Road> roads()
{
    const std::pair<Change, const char*> changes[] = {{Change::Deleted, "Deleted"},
                                                      {Change::LineRemoved, "LineRemoved"},
                                                      {Change::CardChanged, "CardChanged"},
                                                      {Change::TargetMoved, "TargetMoved"}};
    const std::pair<Receipt, const char*> receipts[] = {
        {Receipt::PurchaseInvoice, "PurchaseInvoice"},
        {Receipt::PurchaseWaybill, "PurchaseWaybill"},
        {Receipt::EntrySlip, "EntrySlip"},
        {Receipt::Production, "Production"}};
    static std::vector<std::string> names;
    std::vector<Road> out;
    names.reserve(16);
    for (const auto& [change, c] : changes)
        for (const auto& [receipt, r] : receipts) {
            names.push_back(std::string(c) + "Beside" + r);
            out.push_back({names.back().c_str(), change, receipt});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Roads, TransferCarriedUnitsTest, ::testing::ValuesIn(roads()),
                         [](const ::testing::TestParamInfo<Road>& i) {
                             return std::string(i.param.name);
                         });

// A firm's database from before the record: the update rebuilds what its transfers carried from
// what its warehouses show. A purchase of two at A waits for its numbers; a transfer took both
// to B, another one of them on to C; an entry brought SN1 into A. Rebuilt, the record is the one
// the postings kept, and every warehouse agrees again.
TEST_F(CarriedUnitsFixture, TheUpdateRebuildsWhatTheTransfersCarried)
{
    trade::IrsFatPosting(db.tr(), {}, 0).save(invoice(DocKind::AlisFaturasi, a, 2));
    stock::DepoHrkPosting posting(db.tr(), false);
    posting.save(slip(DocKind::DepoSevk, a, b, 2));
    posting.save(slip(DocKind::DepoSevk, b, c, 1));
    enter(a, {QStringLiteral("SN1")});
    const QString kept = QStringLiteral(
        "SELECT SEVKREFNO, STOKREFNO, EVRAKTIPI, EVRAKREFNO, SUM(ADET) AS N FROM SEVKSERI GROUP "
        "BY SEVKREFNO, STOKREFNO, EVRAKTIPI, EVRAKREFNO ORDER BY SEVKREFNO");
    const QList<QVariantMap> record = db::Query::rows(db.tr(), kept);
    ASSERT_EQ(record.size(), 2);
    ASSERT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());

    db::Query::run(db.tr(), QStringLiteral("DELETE FROM SEVKSERI"));
    // A, B and C part, and neither transfer accounts for what it moved by numbered units.
    EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()).size(), 5);
    EXPECT_EQ(serial::fillCarried(db.tr()), 2);
    EXPECT_EQ(db::Query::rows(db.tr(), kept), record);
    EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
    // A stock that has its record is left alone.
    EXPECT_EQ(serial::fillCarried(db.tr()), 0);
}

// A production has no serial window: one that makes the serial-tracked phone is refused naming
// it, in the recipes or outside them, and nothing is written.
TEST_F(CarriedUnitsFixture, AProductionOfASerialTrackedStockIsRefused)
{
    const int kit =
        trade_build::stock(db.tr(), QStringLiteral("KİT"), QStringLiteral("K1"), vat, vat);
    db.tr().commit();
    const QString expected = QStringLiteral("\"TELEFON\" STOĞU SERİ NUMARASI İLE İZLENİYOR: "
                                            "ÜRETİMLE GİREN ÜRÜNÜNÜN NUMARASI GİRİLEMEZ, ÜRETİM "
                                            "KAYDEDİLEMEZ");
    // In the recipes: the phone out of a cable. The card is tracked again after the production
    // is made untracked, so the save of the same result is what is refused.
    const int made = produce(c);
    stock::ProductionResultStore results(db.tr());
    std::optional<stock::ProductionResultDoc> result = results.load(made);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(refusalOf([&] { results.save(*result); }), expected);
    db.tr().rollback();
    // Outside them: the phone out of a kit.
    stock::DuretimDoc d;
    d.header.TARIH = kDay;
    d.header.EVRSERI = QStringLiteral("SD");
    d.header.EVRNO = ++number;
    d.header.KAYNAKDEPO = a;
    d.header.HEDEFDEPO = a;
    d.products = {{phone, db::Decimal(1), {}, {}, {}}};
    d.materials = {{phone, kit, db::Decimal(1), db::Decimal(100), {}, {}, {}}};
    EXPECT_EQ(refusalOf([&] { stock::NonStandardProductionStore(db.tr()).save(d); }), expected);
    db.tr().rollback();
    EXPECT_EQ(db::Query::scalar(db.tr(), QStringLiteral("SELECT COUNT(*) FROM DURETIM")).toInt(),
              0);
    EXPECT_DOUBLE_EQ(onHand(c), 1); // the one made before the phone was tracked
    EXPECT_DOUBLE_EQ(onHand(a), 0);
}

// A receipt waits for its number and a transfer carried its phone on from C to B: deleting the
// receipt would leave B with a phone that nothing brought in. Refused naming the transfer, the
// stock and C, whichever receipt it is; the transfer's record stays.
TEST_F(CarriedUnitsFixture, AReceiptWhoseGoodsATransferCarriedOnStays)
{
    for (const Receipt receipt :
         {Receipt::PurchaseInvoice, Receipt::EntrySlip, Receipt::Production}) {
        SCOPED_TRACE(static_cast<int>(receipt));
        for (const char* table :
             {"SEVKSERINO", "SEVKSERI", "SERI", "STKHAREKET", "DEPOHRK", "IRSFAT", "URSONUC"})
            db::Query::run(db.tr(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db.tr().commit();
        std::function<void()> removeIt;
        if (receipt == Receipt::PurchaseInvoice) {
            trade::IrsFatPosting trade(db.tr(), {}, 0);
            trade::IrsFatDocument bought = invoice(DocKind::AlisFaturasi, c);
            bought.header = trade.save(bought);
            removeIt = [this, key = bought.header.REFNO] {
                trade::IrsFatPosting(db.tr(), {}, 0).remove(key, DocKind::AlisFaturasi);
            };
        } else if (receipt == Receipt::EntrySlip) {
            const int key =
                stock::DepoHrkPosting(db.tr(), false).save(slip(DocKind::DepoGiris, 0, c, 1));
            removeIt = [this, key] {
                stock::DepoHrkPosting(db.tr(), false).remove(key, DocKind::DepoGiris);
            };
        } else {
            const int key = produce(c);
            removeIt = [this, key] { stock::ProductionResultStore(db.tr()).remove(key); };
        }
        stock::DepoHrkPosting(db.tr(), false).save(slip(DocKind::DepoSevk, c, b, 1));
        db.tr().commit();
        ASSERT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
        const QStringList before = snapshot();

        const QString refused = refusalOf(removeIt);
        EXPECT_TRUE(refused.contains(QStringLiteral("NOLU DEPOLAR ARASI SEVK \"TELEFON\" "
                                                    "STOĞUNDAN NUMARASI GİRİLMEMİŞ 1 ÜRÜNÜ "
                                                    "DEPO DEPOSUNDAN TAŞIMIŞ")))
            << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("SİLİNEMEZ"))) << refused.toStdString();
        db.tr().rollback();
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(serial_invariant::awaitingViolations(db.tr()), QStringList());
    }
}

} // namespace
