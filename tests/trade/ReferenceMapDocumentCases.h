#pragma once
// The rows of the reference map whose holder is a document the logic writes in several tables
// (an invoice sold from a production, an order's recipe, a serial unit's entry and exit, a
// delivery's waybill line, a bordereau's instruments, an expense voucher's debt rows, an
// archived waybill's lines, a document's number claim): a bare holding row would not show
// what the guard reads, so each is walked by storing the documents through their logic,
// changing and deleting the target through its logic, and checking the refusal or the
// unchanged stored figures.
#include "PostingFixture.h"
#include "core/Refusal.h"
#include "db/Query.h"
#include "expense/ExpenseBuilders.h"
#include "finance/LedgerKinds.h"
#include "finance/PortfolioBuilders.h"
#include "finance/PortfolioKinds.h"
#include "finance/VoucherPosting.h"
#include "stock/DepoHrkPosting.h"
#include "stock/NonStandardProduction.h"
#include "stock/ProductionOrder.h"
#include "stock/ProductionRecipe.h"
#include "stock/ProductionResult.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"
#include "trade/Deliveries.h"
#include "trade/IrsFatStore.h"
#include "trade/OrderClosing.h"
#include "trade/OrderStore.h"
#include "trade/WaybillMerge.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace refwalk {

// Keyed "TABLE.COLUMN" as the map names the row.
using DocumentCase = std::function<void(TempDatabase&)>;

namespace detail {

using posting_test::kDay;

// Every row the select returns, as text: what a stored document holds.
inline QStringList stored(db::Transaction& tr, const QString& sql, const QVariantMap& params = {})
{
    QStringList out;
    for (const QVariantMap& r : db::Query::rows(tr, sql, params))
        out << posting_test::rowText(r, {});
    return out;
}

inline QStringList movementsOf(db::Transaction& tr, int doc, const QString& kindPattern)
{
    return stored(tr,
                  QStringLiteral("SELECT * FROM STKHAREKET WHERE EVRAKREFNO = :R AND EVRAKTIPI "
                                 "LIKE :K ORDER BY REFNO"),
                  {{QStringLiteral("R"), doc}, {QStringLiteral("K"), kindPattern}});
}

inline QStringList units(db::Transaction& tr)
{
    return stored(tr, QStringLiteral("SELECT * FROM SERI ORDER BY REFNO"));
}

// IRSFAT.KAYNAKEVRREFNO: a sales invoice sold all 5 of a non-standard production's product.
// Lowering the production below what was sold, moving its products to another warehouse and
// deleting it are refused naming the invoice; the production's rows and the invoice stay.
inline void invoiceSoldFromAProduction(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const posting_test::Seed s = posting_test::seed(tr);
    const int materials = trade_build::depot(tr, QStringLiteral("HAMMADDE"));
    const int kdv = trade_build::vatRate(tr, 18);
    const int wood =
        trade_build::stock(tr, QStringLiteral("KERESTE"), QStringLiteral("W1"), kdv, kdv);
    stock::NonStandardProductionStore store(tr);
    stock::DuretimDoc made;
    made.header.TARIH = kDay;
    made.header.EVRSERI = QStringLiteral("SD");
    made.header.EVRNO = 1;
    made.header.KAYNAKDEPO = materials;
    made.header.HEDEFDEPO = s.depot;
    made.products = {{s.plain, 5, {}, {}, {}}};
    made.materials = {{s.plain, wood, 10, 0, {}, {}, {}}};
    made.header.REFNO = store.save(made);

    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument sale = posting_test::salesInvoice(s, QStringLiteral("F"), 7);
    sale.header.KAYNAKEVRREFNO = made.header.REFNO;
    sale.lines = {posting_test::line(s.plain, 5, 40)};
    const int invoice = posting.save(sale).REFNO;
    // The invoice's key may be the production's too: the rows are told by their kinds.
    const auto productionRows = [&] {
        return movementsOf(tr, made.header.REFNO, stockkind::standartDisiUretim()) +
               movementsOf(tr, made.header.REFNO, stockkind::standartDisiUretimHm());
    };
    const QStringList production = productionRows();
    const QStringList invoiceRows = posting_test::dump(tr, invoice);
    ASSERT_EQ(production.size(), 2);

    const QStringList invoices{QStringLiteral("F 7")};
    stock::DuretimDoc lowered = made;
    lowered.products[0].MIKTAR = 2;
    EXPECT_EQ(refusalOf([&] { store.save(lowered); }),
              duretim::soldBelowMessage(QStringLiteral("KALEM"), invoices, 5));
    stock::DuretimDoc moved = made;
    moved.header.HEDEFDEPO = materials;
    EXPECT_EQ(refusalOf([&] { store.save(moved); }), duretim::soldDepotMessage(invoices));
    EXPECT_EQ(refusalOf([&] { store.remove(made.header.REFNO); }),
              duretim::soldDeleteMessage(invoices));
    EXPECT_EQ(productionRows(), production);
    EXPECT_EQ(posting_test::dump(tr, invoice), invoiceRows);
}

// SEVKKALEM.URREFNO: recipe MASA = 2 wood, an order of 3 makes it and a result consumed 6.
// The recipe cannot lose its product to another, change what it consumes, or go; the order's
// line and the result's rows stay, and the result saved again consumes what it did.
inline void orderedRecipe(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const int depot = trade_build::depot(tr, QStringLiteral("MERKEZ"));
    const int kdv = trade_build::vatRate(tr, 18);
    const int table =
        trade_build::stock(tr, QStringLiteral("MASA"), QStringLiteral("M1"), kdv, kdv);
    const int chair =
        trade_build::stock(tr, QStringLiteral("SANDALYE"), QStringLiteral("S1"), kdv, kdv);
    const int wood =
        trade_build::stock(tr, QStringLiteral("KERESTE"), QStringLiteral("W1"), kdv, kdv);
    stock::RecipeStore recipes(tr);
    stock::Recipe recipe;
    recipe.STOKREFNO = table;
    recipe.URETIMMIKTARI = 1;
    recipe.lines = {{1, wood, 2, {}, {}, {}}};
    recipe.REFNO = recipes.save(recipe);
    stock::ProductionOrderDoc order;
    order.EVRAKSERI = QStringLiteral("US");
    order.EVRAKNO = 1;
    order.TARIH = kDay;
    order.lines = {{recipe.REFNO, table, 3}};
    const int orderKey = stock::ProductionOrderStore(tr).save(order);
    stock::ProductionResultStore results(tr);
    stock::ProductionResultDoc result;
    result.header.EVRTARIHI = kDay;
    result.header.EVRSERI = QStringLiteral("SF");
    result.header.EVRNO = 1;
    result.header.SEVKREFNO = orderKey;
    result.header.DEPOREFNO = depot;
    result.header.KAYNAKDEPO = depot;
    result.lines = results.orderLines(orderKey);
    const int resultKey = results.save(result);
    const QString lineSql = QStringLiteral("SELECT * FROM SEVKKALEM WHERE URSEVKREFNO = :R");
    const QStringList orderLines = stored(tr, lineSql, {{QStringLiteral("R"), orderKey}});
    const QStringList consumed = movementsOf(tr, resultKey, stockkind::uretimSonuc());
    ASSERT_FALSE(consumed.isEmpty());

    stock::Recipe moreWood = recipe;
    moreWood.lines[0].MIKTAR = 5;
    EXPECT_EQ(refusalOf([&] { recipes.save(moreWood); }),
              stock::recipeMaterialsInUseMessage({QStringLiteral("SF 1")}));
    stock::Recipe otherProduct = recipe;
    otherProduct.STOKREFNO = chair;
    EXPECT_EQ(refusalOf([&] { recipes.save(otherProduct); }),
              stock::recipeProductInUseMessage({QStringLiteral("US 1")}));
    EXPECT_EQ(refusalOf([&] { recipes.remove(recipe.REFNO); }),
              stock::recipeInUseMessage({QStringLiteral("US 1")}));
    EXPECT_EQ(recipes.load(recipe.REFNO)->lines[0].MIKTAR, db::Decimal(2));
    EXPECT_EQ(stored(tr, lineSql, {{QStringLiteral("R"), orderKey}}), orderLines);
    stock::ProductionResultDoc again = *results.load(resultKey);
    again.header.ACIKLAMA = QStringLiteral("DÜZELTME");
    results.save(again);
    // Keys of the rewritten rows are new; what they hold is not.
    const auto withoutKeys = [&](QStringList rows) {
        for (QString& r : rows)
            r.replace(QRegularExpression(QStringLiteral(";REFNO=[0-9]+;")), QStringLiteral(";"));
        return rows;
    };
    EXPECT_EQ(withoutKeys(movementsOf(tr, resultKey, stockkind::uretimSonuc())),
              withoutKeys(consumed));
}

// Serial-numbered stock and the clerk's serial window on a document.
struct SerialStock
{
    explicit SerialStock(TempDatabase& db) : db(db), s(posting_test::seed(db.tr()))
    {
        db::Query::run(db.tr(), QStringLiteral("UPDATE STOK SET SERITAKIP = 1 WHERE REFNO = :R"),
                       {{QStringLiteral("R"), s.plain}});
        db.tr().commitRetaining();
    }
    void typeSerials(serial::Kind kind, int doc, int depot, const QStringList& numbers)
    {
        stock::SerialEntry e(db.db(), kind, doc, depot);
        e.open({{s.plain, QStringLiteral("KALEM"), static_cast<int>(numbers.size()), true}});
        for (int i = 0; i < numbers.size(); ++i)
            ASSERT_FALSE(e.setSerial(i, numbers[i]).has_value()) << numbers[i].toStdString();
        e.save();
    }
    trade::IrsFatDocument invoice(const QString& kind, int depot, int quantity)
    {
        trade::IrsFatDocument d = posting_test::salesInvoice(s, QStringLiteral("S"), ++number);
        d.windowKind = trade::windowKindOf(kind);
        d.header.DEPOREFNO = depot;
        d.lines = {posting_test::line(s.plain, quantity, 100)};
        return d;
    }
    int transfer(int from, int to, int quantity)
    {
        stock::DepoHrkDocument d;
        d.kind = stock::DocKind::DepoSevk;
        d.header.EVRAKSERI = QStringLiteral("T");
        d.header.EVRAKNO = ++number;
        d.header.EVRAKTARIHI = kDay;
        d.header.KAYNAKDEPO = from;
        d.header.HEDEFDEPO = to;
        stock::DepoHrkLine l;
        l.STOKREFNO = s.plain;
        l.MIKTAR = quantity;
        d.lines = {l};
        return stock::DepoHrkPosting(db.tr(), false).save(d);
    }
    QVariantMap unit(const QString& number)
    {
        return db::Query::rows(db.tr(), QStringLiteral("SELECT * FROM SERI WHERE SERINO = :S"),
                               {{QStringLiteral("S"), number}})
            .value(0);
    }

    TempDatabase& db;
    posting_test::Seed s;
    int number = 0;
};

// SERI.GEVRREFNO: a purchase brought SN1 and SN2 and a sale issued SN1. The purchase cannot go
// nor bring in fewer units than left stock; saved again unchanged its units stay as they were.
// A transfer that took SN3 to a warehouse a sale then issued it from cannot go either.
inline void unitsEntryStays(TempDatabase& db)
{
    SerialStock x(db);
    db::Transaction& tr = db.tr();
    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument bought = x.invoice(stockkind::alisFaturasi(), x.s.depot, 2);
    bought.header = posting.save(bought);
    x.typeSerials(serial::Kind::Purchase, bought.header.REFNO, x.s.depot,
                  {QStringLiteral("SN1"), QStringLiteral("SN2")});
    trade::IrsFatDocument sold = x.invoice(stockkind::satisFaturasi(), x.s.depot, 1);
    sold.header = posting.save(sold);
    x.typeSerials(serial::Kind::Sales, sold.header.REFNO, x.s.depot, {QStringLiteral("SN1")});
    const QString saleName = serial::issuerName(tr, serial::Kind::Sales, sold.header.REFNO);
    const QStringList before = units(tr);

    // The clerk takes KALEM out (a line left at quantity 0 is refused naming its row); the
    // invoice keeps a line of another stock.
    trade::IrsFatDocument none = bought;
    none.lines[0] = posting_test::line(x.s.tracked, 1, 100);
    EXPECT_EQ(
        refusalOf([&] { posting.save(none); }),
        serial::cutBelowIssuedMessage(QStringLiteral("SN1"), saleName, QStringLiteral("KALEM"), 1));
    EXPECT_FALSE(
        refusalOf([&] { posting.remove(bought.header.REFNO, bought.windowKind); }).isEmpty());
    EXPECT_EQ(units(tr), before);
    trade::IrsFatDocument described = bought;
    described.header.FATACK = QStringLiteral("DÜZELTME");
    posting.save(described);
    EXPECT_EQ(units(tr), before);

    const int branch = trade_build::depot(tr, QStringLiteral("ŞUBE"));
    const int moved = x.transfer(x.s.depot, branch, 1);
    trade::IrsFatDocument soldThere = x.invoice(stockkind::satisFaturasi(), branch, 1);
    soldThere.header = posting.save(soldThere);
    x.typeSerials(serial::Kind::Sales, soldThere.header.REFNO, branch, {QStringLiteral("SN2")});
    const QStringList issued = units(tr);
    EXPECT_EQ(refusalOf([&] {
                  stock::DepoHrkPosting(tr, false).remove(moved, stock::DocKind::DepoSevk);
              }),
              serial::transferIssuedMessage(
                  QStringLiteral("SN2"), QStringLiteral("ŞUBE"),
                  serial::issuerName(tr, serial::Kind::Sales, soldThere.header.REFNO), true));
    EXPECT_EQ(units(tr), issued);
}

// SERI.CEVRREFNO: a sale issued SN1 and a consignment exit SN2. Each deleted puts its unit back
// in stock where it was, its entry untouched; a sale whose unit came back in stock on a later
// entry cannot go, as the number would be in stock twice.
inline void unitsExitGivesThemBack(TempDatabase& db)
{
    SerialStock x(db);
    db::Transaction& tr = db.tr();
    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument bought = x.invoice(stockkind::alisFaturasi(), x.s.depot, 3);
    bought.header = posting.save(bought);
    x.typeSerials(serial::Kind::Purchase, bought.header.REFNO, x.s.depot,
                  {QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")});
    const QStringList inStock = units(tr);
    trade::IrsFatDocument sold = x.invoice(stockkind::satisFaturasi(), x.s.depot, 1);
    sold.header = posting.save(sold);
    x.typeSerials(serial::Kind::Sales, sold.header.REFNO, x.s.depot, {QStringLiteral("SN1")});
    trade::ConsignmentSlip slip;
    slip.TARIH = kDay;
    slip.EVRSERI = QStringLiteral("K");
    slip.EVRNO = 1;
    slip.TIPI = QStringLiteral("Ç");
    slip.CARIREFNO = x.s.customer;
    slip.KAYNAKDEPO = x.s.depot;
    const int consigned = trade::Consignment::save(tr, slip, {{x.s.plain, 1}});
    EXPECT_EQ(x.unit(QStringLiteral("SN2")).value(QStringLiteral("CEVRREFNO")).toInt(), consigned);

    posting.remove(sold.header.REFNO, sold.windowKind);
    trade::Consignment::remove(tr, consigned);
    EXPECT_EQ(units(tr), inStock);

    trade::IrsFatDocument again = x.invoice(stockkind::satisFaturasi(), x.s.depot, 1);
    again.header = posting.save(again);
    x.typeSerials(serial::Kind::Sales, again.header.REFNO, x.s.depot, {QStringLiteral("SN3")});
    trade::IrsFatDocument back = x.invoice(stockkind::alisFaturasi(), x.s.depot, 1);
    back.header = posting.save(back);
    x.typeSerials(serial::Kind::Purchase, back.header.REFNO, x.s.depot, {QStringLiteral("SN3")});
    const QStringList cameBack = units(tr);
    EXPECT_EQ(refusalOf([&] { posting.remove(again.header.REFNO, again.windowKind); }),
              serial::cameBackMessage(
                  QStringLiteral("SN3"),
                  serial::issuerName(tr, serial::Kind::Purchase, back.header.REFNO), true));
    EXPECT_EQ(units(tr), cameBack);
}

// TESLIMAT.EVRAKREFNO: a waybill line owed 3 of 5 and 2 were delivered. Saved again, the
// waybill writes its lines under new keys and the delivery follows its line with its figures;
// the waybill cannot go nor drop the delivered line.
inline void deliveredWaybillLine(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const posting_test::Seed s = posting_test::seed(tr);
    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument waybill = posting_test::salesWaybill(s, QStringLiteral("I"), 1);
    trade::StoredLine owed = posting_test::line(s.plain, 5, 10);
    owed.EMIKTAR = 3.0;
    waybill.lines = {owed};
    waybill.header = posting.save(waybill);
    const trade::MissingDelivery missing = trade::Deliveries::missing(tr).value(0);
    ASSERT_EQ(missing.EKSIK, db::Decimal(3));
    const int d = trade::Deliveries::deliver(tr, missing, kDay, 2, QStringLiteral("İLK"));
    const auto delivery = [&] {
        return stored(tr,
                      QStringLiteral("SELECT T.STKREFNO, T.TARIH, T.CARIREFNO, T.TESMIKTAR, T.ACK, "
                                     "T.TIP, H.EVRAKREFNO AS DOC, H.STOKREFNO, H.EMIKTAR FROM "
                                     "TESLIMAT T LEFT JOIN STKHAREKET H ON H.REFNO = T.EVRAKREFNO "
                                     "WHERE T.REFNO = :R"),
                      {{QStringLiteral("R"), d}});
    };
    const QStringList before = delivery();
    ASSERT_TRUE(before.value(0).contains(QStringLiteral("DOC=%1;").arg(waybill.header.REFNO)));

    trade::IrsFatDocument again = waybill;
    again.lines =
        trade::IrsFatStore::loadLines(tr, waybill.header.REFNO, *waybill.windowKind, false, false);
    again.header.IRSACK = QStringLiteral("DÜZELTME");
    posting.save(again);
    EXPECT_EQ(delivery(), before);
    trade::IrsFatDocument emptied = again;
    emptied.lines.clear();
    emptied.lines.append(posting_test::line(s.tracked, 1, 10));
    EXPECT_EQ(refusalOf([&] { posting.save(emptied); }),
              trade::Deliveries::lineGoneMessage(QStringLiteral("KALEM"), kDay));
    EXPECT_EQ(refusalOf([&] { posting.remove(waybill.header.REFNO, waybill.windowKind); }),
              trade::Deliveries::deletedMessage(kDay));
    EXPECT_EQ(delivery(), before);
}

// CEKHRK/SENETHRK: an instrument received on bordereau A 1 and endorsed on A 2. The instrument
// a later bordereau moved stays with the bordereau that brought it: that bordereau can neither
// go nor change it. A bordereau's own movement rows go with it, and the instrument is where it
// was before.
inline void movedInstrument(TempDatabase& db, finance::portfolio::Family family)
{
    db::Transaction& tr = db.tr();
    const bool cheque = family == finance::portfolio::Family::Cheque;
    const QString movement = cheque ? QStringLiteral("CEKHRK") : QStringLiteral("SENETHRK");
    const QString instrument = cheque ? QStringLiteral("CEKV2") : QStringLiteral("SENETV2");
    const int customer = fin::cari(tr, QStringLiteral("MÜŞTERİ"));
    const int party = fin::cari(tr, QStringLiteral("TEDARİKÇİ"));
    finance::BordereauPosting posting(tr, family);
    finance::Bordereau in = pf::bordereau(family, 1, customer, kDay, QStringLiteral("A"), 1);
    pf::typed(in, pf::instrument(QStringLiteral("C1"), 100, kDay.addDays(60)));
    const int received = posting.save(in);
    const int key = pf::instrumentsOf(tr, family, received).value(0);
    ASSERT_GT(key, 0);
    finance::Bordereau out = pf::bordereau(family, 5, party, kDay, QStringLiteral("A"), 2);
    pf::picked(tr, out, key);
    const int endorsed = posting.save(out);
    // A re-save writes the movement and ledger rows anew: what they hold is compared.
    const auto rows = [&] {
        return stored(tr, QStringLiteral("SELECT BORDROREFNO, BRDTARIH, YON FROM %1 ORDER BY "
                                         "BORDROREFNO")
                              .arg(movement)) +
               stored(tr, QStringLiteral("SELECT * FROM %1 ORDER BY REFNO").arg(instrument)) +
               stored(tr, QStringLiteral("SELECT CARIREFNO, EVRAKTIPI, EVRAKREFNO, BORC, ALACAK "
                                         "FROM CARIHAREKET ORDER BY EVRAKREFNO, EVRAKTIPI, "
                                         "CARIREFNO"));
    };
    const QStringList before = rows();

    EXPECT_EQ(refusalOf([&] { posting.remove(received); }),
              finance::portfolio::texts(family).deleteMoved);
    // Another amount typed on the moved instrument is not written: neither the instrument nor
    // the ledger row of the bordereau takes it.
    finance::Bordereau changed = *posting.load(received);
    ASSERT_TRUE(changed.lines[0].moved);
    changed.lines[0].data.TUTAR = 250;
    EXPECT_EQ(refusalOf([&] { posting.save(changed); }), QString());
    EXPECT_EQ(rows(), before);

    const auto count = [&](int bordereau) {
        return db::Query::scalar(
                   tr,
                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BORDROREFNO = :B").arg(movement),
                   {{QStringLiteral("B"), bordereau}})
            .toInt();
    };
    ASSERT_EQ(count(endorsed), 1);
    posting.remove(endorsed);
    EXPECT_EQ(count(endorsed), 0);
    EXPECT_EQ(count(received), 1);
    posting.remove(received);
    EXPECT_EQ(count(received), 0);
}

// GIDBORC.CRVIRMAN: an account-to-expense voucher's debit rows are its own: saved again they
// follow its lines, deleted they go with it.
inline void expenseVoucherRows(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const int supplier = fin::cari(tr, QStringLiteral("TEDARİKÇİ"));
    const int group = gx::group(tr, QStringLiteral("GENEL"));
    finance::VoucherLine rent;
    rent.GIDGRPREFNO = group;
    rent.GIDKALREFNO = gx::item(tr, group, QStringLiteral("KİRA"));
    rent.BORC = 40;
    finance::Voucher v;
    v.kind = finance::LedgerDocKind::GidereVirmanDek;
    v.TARIH = kDay;
    v.EVRAKSERI = QStringLiteral("GV");
    v.EVRAKNO = 1;
    v.CARIREFNO = supplier;
    v.lines = {rent};
    finance::VoucherPosting posting(tr);
    v.REFNO = posting.save(v);
    const auto debts = [&] {
        return stored(tr,
                      QStringLiteral("SELECT GRUPREFNO, GIDREFNO, TARIH, ODTUTAR FROM GIDBORC "
                                     "WHERE CRVIRMAN = :V ORDER BY REFNO"),
                      {{QStringLiteral("V"), v.REFNO}});
    };
    ASSERT_EQ(debts().size(), 1);
    finance::Voucher twice = v;
    twice.lines[0].BORC = 60;
    posting.save(twice);
    const QStringList resaved = debts();
    ASSERT_EQ(resaved.size(), 1);
    EXPECT_TRUE(resaved[0].contains(QStringLiteral("ODTUTAR=60"))) << resaved[0].toStdString();
    posting.remove(v.kind, v.REFNO);
    EXPECT_TRUE(debts().isEmpty());
}

// IRSARKALEM.IRSARSIVREFNO: two waybills merged into the second; the archive keeps every
// archived line with its archived header, as written, and goes with the undone merge, whose
// merged waybill it named. A waybill
// delivered against is not merged (nor, merged, taken apart): its lines would go under new
// keys without their missing quantities.
inline void archivedWaybillLines(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const posting_test::Seed s = posting_test::seed(tr);
    trade::IrsFatPosting posting(tr, {}, 0);
    const auto waybill = [&](double number, double missing) {
        trade::IrsFatDocument d = posting_test::salesWaybill(s, QStringLiteral("I"), number);
        d.header.IRHRKTAR = kDay;
        trade::StoredLine l = posting_test::line(s.plain, 4, 10);
        if (missing > 0)
            l.EMIKTAR = missing;
        d.lines = {l};
        return posting.save(d).REFNO;
    };
    trade::WaybillMerge merge(tr);
    const auto rowsOf = [&](const QList<int>& keys) {
        QList<trade::WaybillRow> chosen;
        for (int key : keys)
            for (const trade::WaybillRow& w : merge.uninvoiced(stock::DocKind::SatisFaturasi))
                if (w.REFNO == key)
                    chosen.append(w);
        return chosen;
    };
    const auto archive = [&] {
        return stored(tr, QStringLiteral("SELECT K.STOKREFNO, K.MIKTAR, K.BFIYAT, A.IRNO FROM "
                                         "IRSARKALEM K LEFT JOIN IRSARSIV A ON A.REFNO = "
                                         "K.IRSARSIVREFNO ORDER BY K.REFNO"));
    };
    const int first = waybill(1, 0);
    const int second = waybill(2, 0);
    const int merged = merge.merge(rowsOf({first, second}));
    const QStringList written = archive();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], QStringLiteral("BFIYAT=10;IRNO=1;MIKTAR=4;STOKREFNO=%1").arg(s.plain));
    merge.undo(merged);
    EXPECT_TRUE(archive().isEmpty());

    const int owed = waybill(3, 2);
    const int d =
        trade::Deliveries::deliver(tr, trade::Deliveries::missing(tr).value(0), kDay, 1, QString());
    const QString refused =
        trade::Deliveries::linesInUseMessage(kDay, trade::WaybillMerge::mergeDeliveredText());
    const QList<trade::WaybillRow> selected = rowsOf({owed, waybill(4, 0)});
    ASSERT_EQ(selected.size(), 2);
    ASSERT_TRUE(merge.mergeRefusal(selected).has_value());
    EXPECT_EQ(merge.mergeRefusal(selected)->message, refused);
    EXPECT_EQ(refusalOf([&] { merge.merge(selected); }), refused);
    EXPECT_TRUE(archive().isEmpty());
    trade::Deliveries::cancel(tr, d);
    EXPECT_EQ(trade::Deliveries::missing(tr).value(0).EKSIK, db::Decimal(2));
}

// EVRAKNUMARA.EVRAKREFNO: a sales invoice holds its number under its own key; renumbered, the
// claim follows to the new number; deleted, its claim goes and the number is free again.
inline void claimedNumber(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const posting_test::Seed s = posting_test::seed(tr);
    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument sale = posting_test::salesInvoice(s, QStringLiteral("F"), 7);
    sale.lines = {posting_test::line(s.plain, 1, 10)};
    sale.header = posting.save(sale);
    const auto claims = [&] {
        return stored(tr,
                      QStringLiteral("SELECT TABLO, SERI, EVRAKNO FROM EVRAKNUMARA WHERE "
                                     "EVRAKREFNO = :R ORDER BY TURU"),
                      {{QStringLiteral("R"), sale.header.REFNO}});
    };
    ASSERT_EQ(claims().size(), 1);
    EXPECT_TRUE(claims()[0].contains(QStringLiteral("EVRAKNO=7"))) << claims()[0].toStdString();
    trade::IrsFatDocument renumbered = sale;
    renumbered.header.FATNO = 8;
    posting.save(renumbered);
    ASSERT_EQ(claims().size(), 1);
    EXPECT_TRUE(claims()[0].contains(QStringLiteral("EVRAKNO=8"))) << claims()[0].toStdString();
    posting.remove(sale.header.REFNO, sale.windowKind);
    EXPECT_TRUE(claims().isEmpty());
    trade::IrsFatDocument again = posting_test::salesInvoice(s, QStringLiteral("F"), 8);
    again.lines = {posting_test::line(s.plain, 1, 10)};
    EXPECT_EQ(refusalOf([&] { posting.save(again); }), QString());
}

// SIPKAPAT.EVRSERI, EVRNO: invoice F-7 of 5 closes order SP-1 of 5. Renumbered, the closing
// follows it (and the line offers nothing more); lowered or deleted it is refused naming the
// order, the invoice and the closing as stored.
inline void closedOrder(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const posting_test::Seed s = posting_test::seed(tr);
    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument sale = posting_test::salesInvoice(s, QStringLiteral("F"), 7);
    sale.lines = {posting_test::line(s.plain, 5, 10)};
    sale.header = posting.save(sale);
    trade::OrderHeader h;
    h.CARIREFNO = s.customer;
    h.EVRAKSERI = QStringLiteral("SP");
    h.EVRAKNO = 1;
    h.TARIH = kDay;
    trade::OrderLine ordered;
    ordered.STOKREFNO = s.plain;
    ordered.MIKTAR = db::Decimal(5);
    const int order = trade::OrderStore::save(tr, h, {ordered}).REFNO;
    const auto offered = [&] {
        return trade::OrderClosing::candidates(tr, s.customer, s.plain, kDay, trade::order::kSales);
    };
    ASSERT_EQ(offered().size(), 1);
    trade::OrderClosing::addClosing(tr, order, s.plain, offered()[0], db::Decimal(5),
                                    db::Decimal(5));
    const QString closingSql = QStringLiteral("SELECT EVRSERI, EVRNO, ACK, MIKTAR FROM SIPKAPAT");

    trade::IrsFatDocument renumbered = sale;
    renumbered.header.FATSERI = QStringLiteral("G");
    renumbered.header.FATNO = 8;
    posting.save(renumbered);
    EXPECT_EQ(stored(tr, closingSql),
              QStringList{QStringLiteral("ACK=Satış Faturası;EVRNO=8;EVRSERI=G;MIKTAR=5")});
    EXPECT_TRUE(offered().isEmpty());

    const QStringList closing = stored(tr, closingSql);
    const QStringList invoice = posting_test::dump(tr, sale.header.REFNO);
    trade::IrsFatDocument lowered = renumbered;
    lowered.lines = {posting_test::line(s.plain, 2, 10)};
    const QString closedBy =
        QStringLiteral("BU EVRAKTAKİ KALEM, SP-1 NOLU SİPARİŞİ KAPATIYOR (KAPATILAN MİKTAR 5). ");
    EXPECT_EQ(refusalOf([&] { posting.save(lowered); }),
              closedBy + QStringLiteral("MİKTARI KAPATILANIN ALTINA İNDİRİLEMEZ!"));
    EXPECT_EQ(refusalOf([&] { posting.remove(sale.header.REFNO, sale.windowKind); }),
              closedBy + trade::IrsFatPosting::deletedByOrderText());
    EXPECT_EQ(stored(tr, closingSql), closing);
    EXPECT_EQ(posting_test::dump(tr, sale.header.REFNO), invoice);
}

// STKHAREKET.EVRAKSERI, EVRAKNO and CARIHAREKET.EVRAKSERI, EVRAKNO: a renumbered invoice's
// lines and ledger row carry its new series and number; deleted, none is left.
inline void renumberedDocumentRows(TempDatabase& db)
{
    db::Transaction& tr = db.tr();
    const posting_test::Seed s = posting_test::seed(tr);
    trade::IrsFatPosting posting(tr, {}, 0);
    trade::IrsFatDocument sale = posting_test::salesInvoice(s, QStringLiteral("F"), 7);
    sale.lines = {posting_test::line(s.plain, 5, 10), posting_test::line(s.tracked, 1, 10)};
    sale.header = posting.save(sale);
    const QVariantMap doc{{QStringLiteral("R"), sale.header.REFNO}};
    const auto numbers = [&] {
        return stored(tr,
                      QStringLiteral("SELECT EVRAKSERI, EVRAKNO FROM STKHAREKET WHERE EVRAKREFNO "
                                     "= :R UNION ALL SELECT EVRAKSERI, EVRAKNO FROM CARIHAREKET "
                                     "WHERE EVRAKREFNO = :R"),
                      doc);
    };
    trade::IrsFatDocument renumbered = sale;
    renumbered.header.FATSERI = QStringLiteral("G");
    renumbered.header.FATNO = 8;
    posting.save(renumbered);
    const QString moved = QStringLiteral("EVRAKNO=8;EVRAKSERI=G");
    EXPECT_EQ(numbers(), (QStringList{moved, moved, moved}));
    posting.remove(sale.header.REFNO, sale.windowKind);
    EXPECT_TRUE(numbers().isEmpty());
}

} // namespace detail

inline const std::map<QString, DocumentCase>& documentCases()
{
    static const std::map<QString, DocumentCase> all{
        {QStringLiteral("IRSFAT.KAYNAKEVRREFNO"), detail::invoiceSoldFromAProduction},
        {QStringLiteral("SEVKKALEM.URREFNO"), detail::orderedRecipe},
        {QStringLiteral("SERI.GEVRREFNO"), detail::unitsEntryStays},
        {QStringLiteral("SERI.CEVRREFNO"), detail::unitsExitGivesThemBack},
        {QStringLiteral("TESLIMAT.EVRAKREFNO"), detail::deliveredWaybillLine},
        {QStringLiteral("CEKHRK.BORDROREFNO"),
         [](TempDatabase& db) { detail::movedInstrument(db, finance::portfolio::Family::Cheque); }},
        {QStringLiteral("CEKHRK.CEKREFNO"),
         [](TempDatabase& db) { detail::movedInstrument(db, finance::portfolio::Family::Cheque); }},
        {QStringLiteral("SENETHRK.BORDROREFNO"),
         [](TempDatabase& db) { detail::movedInstrument(db, finance::portfolio::Family::Note); }},
        {QStringLiteral("SENETHRK.SENETREFNO"),
         [](TempDatabase& db) { detail::movedInstrument(db, finance::portfolio::Family::Note); }},
        {QStringLiteral("GIDBORC.CRVIRMAN"), detail::expenseVoucherRows},
        {QStringLiteral("IRSARKALEM.IRSARSIVREFNO"), detail::archivedWaybillLines},
        {QStringLiteral("EVRAKNUMARA.EVRAKREFNO"), detail::claimedNumber},
        {QStringLiteral("SIPKAPAT.EVRSERI"), detail::closedOrder},
        {QStringLiteral("SIPKAPAT.EVRNO"), detail::closedOrder},
        {QStringLiteral("STKHAREKET.EVRAKSERI"), detail::renumberedDocumentRows},
        {QStringLiteral("STKHAREKET.EVRAKNO"), detail::renumberedDocumentRows},
        {QStringLiteral("CARIHAREKET.EVRAKSERI"), detail::renumberedDocumentRows},
        {QStringLiteral("CARIHAREKET.EVRAKNO"), detail::renumberedDocumentRows},
    };
    return all;
}

} // namespace refwalk
