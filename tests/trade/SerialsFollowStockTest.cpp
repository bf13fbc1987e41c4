// Serial-numbered units follow their stock: a transfer moves units between its warehouses, an
// exit or a sale keeps the units typed on it (moved elsewhere it is refused), a deleted transfer
// gives back the units it moved. A random warehouse history is checked against a count of its own
// of where every serial number is.
#include "SerialStockFixture.h"
#include "db/DbError.h"
#include "stock/DepoHrkEditor.h"
#include "stock/DepoHrkPosting.h"
#include "stock/SerialAgreement.h"
#include "stock/SerialGuards.h"
#include "stock/SerialNumbers.h"
#include "stock/StockOnHand.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/Consignment.h"

#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

namespace {

using stock::DocKind;

const QDate kDay(2026, 12, 14);

class SerialsFollowStockTest : public serial_test::SerialStockFixture
{
protected:
    trade::IrsFatDocument sale(int depot, int quantity)
    {
        trade::IrsFatDocument d;
        d.windowKind = stock::DocKind::SatisFaturasi;
        d.header.CARIREFNO = customer;
        d.header.DEPOREFNO = depot;
        d.header.FATTARIHI = kDay;
        d.header.VADTAR = kDay;
        d.header.FATSERI = QStringLiteral("S");
        d.header.FATNO = ++number;
        d.lines = {posting_test::line(phone, quantity, 150)};
        return d;
    }

    trade::IrsFatDocument purchase(int depot, int quantity)
    {
        trade::IrsFatDocument d = sale(depot, quantity);
        d.windowKind = stock::DocKind::AlisFaturasi;
        d.header.FATSERI = QStringLiteral("A");
        return d;
    }

    int consign(const QString& tipi, int depot, int quantity, int refNo = 0)
    {
        trade::ConsignmentSlip k;
        k.REFNO = refNo;
        k.TARIH = kDay;
        k.EVRSERI = QStringLiteral("K");
        k.EVRNO = 1;
        k.TIPI = tipi;
        k.CARIREFNO = customer;
        (tipi == QStringLiteral("Ç") ? k.KAYNAKDEPO : k.HEDEFDEPO) = depot;
        return trade::Consignment::save(db.tr(), k, {{phone, quantity}});
    }

    double onHand(int depot)
    {
        return stock::stockSums(db.tr(), phone, depot, kDay).onHand().toDouble();
    }
    QVariantMap unit(const QString& number)
    {
        return db::Query::rows(db.tr(), QStringLiteral("SELECT * FROM SERI WHERE SERINO = :S"),
                               {{QStringLiteral("S"), number}})
            .value(0);
    }
    int depotOf(const QString& number)
    {
        return unit(number).value(QStringLiteral("DEPO")).toInt();
    }
};

} // namespace

// Two units enter A, one is transferred to B: B's unit is the one an exit from B may take, and
// deleting the transfer brings it back to A.
TEST_F(SerialsFollowStockTest, ATransferMovesAUnitAndItsDeleteBringsItBack)
{
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int transfer = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    EXPECT_EQ(depotOf(QStringLiteral("SN1")), b);
    EXPECT_EQ(depotOf(QStringLiteral("SN2")), a);
    EXPECT_TRUE(exitMayTake(b, QStringLiteral("SN1")));
    EXPECT_FALSE(exitMayTake(b, QStringLiteral("SN2")));
    EXPECT_TRUE(exitMayTake(a, QStringLiteral("SN2")));

    // Re-saved unchanged it moves nothing more; with both units it moves both.
    // The window keeps the state each of its saves wrote.
    stock::DepoHrkDocument stored = *posting.load(transfer);
    posting.save(stored);
    stored.header.loaded = posting.savedState();
    EXPECT_EQ(depotOf(QStringLiteral("SN2")), a);
    stored.lines[0].MIKTAR = 2;
    posting.save(stored);
    EXPECT_EQ(depotOf(QStringLiteral("SN2")), b);

    posting.remove(transfer, DocKind::DepoSevk);
    EXPECT_EQ(depotOf(QStringLiteral("SN1")), a);
    EXPECT_EQ(depotOf(QStringLiteral("SN2")), a);
}

// An exit issued SNA from A; its warehouse becomes B, which holds SNB: the clerk typed SNA, so
// the move is refused naming the exit and SNA, never SNB put in its place; the exit stays at A
// holding SNA. A sale whose warehouse changes likewise. With its numbers cleared first, the
// document moves.
TEST_F(SerialsFollowStockTest, AnExitOrASaleWhoseWarehouseChangesIsRefusedWhileItsUnitsAreNotThere)
{
    enter(a, {QStringLiteral("SNA")});
    enter(b, {QStringLiteral("SNB")});
    stock::DepoHrkPosting posting(db.tr(), false);
    stock::DepoHrkDocument exit = slip(DocKind::DepoCikis, a, 0, 1);
    exit.header.REFNO = posting.save(exit);
    typeSerials(serial::Kind::Exit, exit.header.REFNO, a, {QStringLiteral("SNA")});

    stock::DepoHrkDocument moved = exit;
    moved.header.KAYNAKDEPO = b;
    EXPECT_EQ(refusalOf([&] { posting.save(moved); }),
              serial::unitsElsewhereMessage(
                  serial::issuerName(db.tr(), serial::Kind::Exit, exit.header.REFNO),
                  QStringLiteral("SNA"), QStringLiteral("MERKEZ"), QStringLiteral("ŞUBE")));
    EXPECT_EQ(posting.load(exit.header.REFNO)->header.KAYNAKDEPO, a);
    EXPECT_EQ(unit(QStringLiteral("SNA")).value(QStringLiteral("CEVRREFNO")).toInt(),
              exit.header.REFNO);
    EXPECT_TRUE(unit(QStringLiteral("SNB")).value(QStringLiteral("CEVRREFNO")).isNull());
    EXPECT_DOUBLE_EQ(onHand(a), 0);
    EXPECT_DOUBLE_EQ(onHand(b), 1);

    // Its number cleared in its serial window, the exit moves to B and takes nothing there by
    // itself.
    {
        stock::SerialEntry e(db.db(), serial::Kind::Exit, exit.header.REFNO, a);
        e.open({{phone, QStringLiteral("TELEFON"), 1, true}});
        ASSERT_FALSE(e.setSerial(0, QString()).has_value());
        e.save();
    }
    ASSERT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Exit, exit.header.REFNO), 0);
    EXPECT_EQ(refusalOf([&] { posting.save(moved); }), QString());
    EXPECT_TRUE(unit(QStringLiteral("SNA")).value(QStringLiteral("CEVRREFNO")).isNull());
    EXPECT_TRUE(unit(QStringLiteral("SNB")).value(QStringLiteral("CEVRREFNO")).isNull());
    EXPECT_EQ(serial::documentSerialCount(db.tr(), serial::Kind::Exit, exit.header.REFNO), 0);

    enter(c, {QStringLiteral("SNC")});
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = sale(c, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, c, {QStringLiteral("SNC")});
    const QString saleName =
        QStringLiteral("S %1 NOLU SATIŞ FATURASI").arg(sold.header.FATNO.toInt());
    trade::IrsFatDocument soldElsewhere = sold;
    soldElsewhere.header.DEPOREFNO = a;
    EXPECT_EQ(refusalOf([&] { trade.save(soldElsewhere); }),
              serial::unitsElsewhereMessage(saleName, QStringLiteral("SNC"), QStringLiteral("DEPO"),
                                            QStringLiteral("MERKEZ")));
    EXPECT_EQ(unit(QStringLiteral("SNC")).value(QStringLiteral("CEVRREFNO")).toInt(),
              sold.header.REFNO);
    EXPECT_TRUE(unit(QStringLiteral("SNA")).value(QStringLiteral("CEVRREFNO")).isNull());
    EXPECT_DOUBLE_EQ(onHand(c), 0);
    EXPECT_DOUBLE_EQ(onHand(a), 1);
}

// An entry whose warehouse changes takes its units along; once a transfer took one of them to
// another warehouse it stays where it is: moved, it would leave the transfer sending B a unit A
// no longer has (A at -1 with none in stock, C at 2 with one), so the move is refused naming
// the entry and every unit stays where it was.
TEST_F(SerialsFollowStockTest, AnEntryWhoseWarehouseChangesLeavesTransferredUnitsWhereTheyAre)
{
    const int entry = enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int transfer = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    stock::DepoHrkDocument stored = *posting.load(entry);
    posting.save(stored); // unchanged: nothing moves back
    stored.header.loaded = posting.savedState();
    EXPECT_EQ(depotOf(QStringLiteral("SN1")), b);
    stored.header.HEDEFDEPO = c;
    EXPECT_EQ(refusalOf([&] { posting.save(stored); }),
              serial::agreementMessage(QStringLiteral("A 1 NOLU DEPO GİRİŞ FİŞİ"), false,
                                       QStringLiteral("TELEFON"), QStringLiteral("MERKEZ"),
                                       db::Decimal(-1), 0));
    EXPECT_EQ(posting.load(entry)->header.HEDEFDEPO, a);
    EXPECT_EQ(depotOf(QStringLiteral("SN1")), b);
    EXPECT_EQ(depotOf(QStringLiteral("SN2")), a);
    EXPECT_DOUBLE_EQ(onHand(a), 1);

    // Without the transfer it moves with both units.
    posting.remove(transfer, DocKind::DepoSevk);
    posting.save(stored);
    EXPECT_EQ(depotOf(QStringLiteral("SN1")), c);
    EXPECT_EQ(depotOf(QStringLiteral("SN2")), c);
}

// A transfer took SN1 to B and a sale issued it from B: the transfer can neither go nor send
// its units elsewhere, as B would have sold a unit it never had; it may move more. Once the
// sale is gone, so may the transfer.
TEST_F(SerialsFollowStockTest, ATransferWhoseUnitWasSoldFromItsTargetStays)
{
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int transfer = posting.save(slip(DocKind::DepoSevk, a, b, 1));
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument sold = sale(b, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, b, {QStringLiteral("SN1")});
    const QString issuer = serial::issuerName(db.tr(), serial::Kind::Sales, sold.header.REFNO);
    EXPECT_EQ(issuer, QStringLiteral("S %1 NOLU SATIŞ FATURASI").arg(sold.header.FATNO.toInt()));

    EXPECT_EQ(
        refusalOf([&] { posting.remove(transfer, DocKind::DepoSevk); }),
        serial::transferIssuedMessage(QStringLiteral("SN1"), QStringLiteral("ŞUBE"), issuer, true));
    stock::DepoHrkDocument elsewhere = *posting.load(transfer);
    elsewhere.header.HEDEFDEPO = c;
    stock::DepoHrkDocument none = *posting.load(transfer);
    takePhoneOut(none);
    for (const stock::DepoHrkDocument& changed : {elsewhere, none})
        EXPECT_EQ(refusalOf([&] { posting.save(changed); }),
                  serial::transferIssuedMessage(QStringLiteral("SN1"), QStringLiteral("ŞUBE"),
                                                issuer, false));
    EXPECT_EQ(posting.load(transfer)->header.HEDEFDEPO, b);
    EXPECT_DOUBLE_EQ(onHand(b), 0);
    EXPECT_DOUBLE_EQ(onHand(a), 1);
    EXPECT_EQ(depotOf(QStringLiteral("SN1")), b);
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN2")});

    stock::DepoHrkDocument more = *posting.load(transfer);
    more.lines[0].MIKTAR = 2;
    EXPECT_EQ(refusalOf([&] { posting.save(more); }), QString());
    EXPECT_EQ(inStock(b), QStringList{QStringLiteral("SN2")});

    trade.remove(sold.header.REFNO, sold.windowKind);
    EXPECT_EQ(refusalOf([&] { posting.remove(transfer, DocKind::DepoSevk); }), QString());
    EXPECT_EQ(inStock(a), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
}

// A purchase brought SN1 and SN2 and a sale took SN1: saved again it still brings at least one
// unit in; cut to none it is refused naming SN1 and the sale. A warehouse entry likewise.
TEST_F(SerialsFollowStockTest, AnEntryKeepsBringingInTheUnitsThatLeftStock)
{
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument bought = purchase(a, 2);
    bought.header = trade.save(bought);
    typeSerials(serial::Kind::Purchase, bought.header.REFNO, a,
                {QStringLiteral("SN1"), QStringLiteral("SN2")});
    trade::IrsFatDocument sold = sale(a, 1);
    sold.header = trade.save(sold);
    typeSerials(serial::Kind::Sales, sold.header.REFNO, a, {QStringLiteral("SN1")});
    const QString saleName = serial::issuerName(db.tr(), serial::Kind::Sales, sold.header.REFNO);

    trade::IrsFatDocument none = bought;
    takePhoneOut(none);
    EXPECT_EQ(refusalOf([&] { trade.save(none); }),
              serial::cutBelowIssuedMessage(QStringLiteral("SN1"), saleName,
                                            QStringLiteral("TELEFON"), 1));
    EXPECT_DOUBLE_EQ(onHand(a), 1);
    trade::IrsFatDocument one = bought;
    one.lines[0].MIKTAR = 1;
    EXPECT_EQ(refusalOf([&] { trade.save(one); }), QString());
    EXPECT_DOUBLE_EQ(onHand(a), 0);

    const int entry = enter(b, {QStringLiteral("SN3")});
    stock::DepoHrkPosting posting(db.tr(), false);
    const int exit = posting.save(slip(DocKind::DepoCikis, b, 0, 1));
    typeSerials(serial::Kind::Exit, exit, b, {QStringLiteral("SN3")});
    stock::DepoHrkDocument emptied = *posting.load(entry);
    takePhoneOut(emptied);
    EXPECT_EQ(refusalOf([&] { posting.save(emptied); }),
              serial::cutBelowIssuedMessage(QStringLiteral("SN3"),
                                            serial::issuerName(db.tr(), serial::Kind::Exit, exit),
                                            QStringLiteral("TELEFON"), 1));
    EXPECT_DOUBLE_EQ(onHand(b), 0);
}

// SN1 left A on an exit or a sale and came back in stock on a new entry: the document that
// issued it cannot be deleted, as SN1 would be in stock twice (the engine's unique index had
// said so in its own words).
TEST_F(SerialsFollowStockTest, AnExitWhoseUnitCameBackInStockStays)
{
    for (const bool sold : {false, true}) {
        const QString number = sold ? QStringLiteral("SN2") : QStringLiteral("SN1");
        enter(a, {number});
        stock::DepoHrkPosting posting(db.tr(), false);
        trade::IrsFatPosting trade(db.tr(), {}, 0);
        trade::IrsFatDocument invoice = sale(a, 1);
        int issuer = 0;
        if (sold) {
            invoice.header = trade.save(invoice);
            issuer = invoice.header.REFNO;
            typeSerials(serial::Kind::Sales, issuer, a, {number});
        } else {
            issuer = posting.save(slip(DocKind::DepoCikis, a, 0, 1));
            typeSerials(serial::Kind::Exit, issuer, a, {number});
        }
        const int back = enter(b, {number});
        const QString refused = serial::cameBackMessage(
            number, serial::issuerName(db.tr(), serial::Kind::Entry, back), true);
        EXPECT_TRUE(refused.contains(QStringLiteral("DEPO GİRİŞ FİŞİ"))) << refused.toStdString();
        EXPECT_EQ(refusalOf([&] {
                      if (sold)
                          trade.remove(issuer, invoice.windowKind);
                      else
                          posting.remove(issuer, DocKind::DepoCikis);
                  }),
                  refused)
            << sold;
        EXPECT_TRUE(inStock(b).contains(number));
        EXPECT_FALSE(unit(number).isEmpty());
    }
}

// A consignment exit of two issues the two oldest units of its warehouse: they no longer count
// in stock there, an exit may not take them, their history names the slip, and the numbers in stock
// (what the year-end transfer carries) match what is on hand. Lowered, it gives its newest back;
// the customer's return brings a unit back as one of its own; a slip whose unit came back in stock
// meanwhile cannot give it back twice.
TEST_F(SerialsFollowStockTest, UnitsFollowConsignment)
{
    enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")});
    const int out = consign(QStringLiteral("Ç"), a, 2);
    EXPECT_DOUBLE_EQ(onHand(a), 1);
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN3")});
    EXPECT_EQ(unit(QStringLiteral("SN2")).value(QStringLiteral("CEVRTIPI")).toString(),
              stockkind::konsinyeCikis());
    EXPECT_EQ(unit(QStringLiteral("SN2")).value(QStringLiteral("CEVRREFNO")).toInt(), out);
    EXPECT_FALSE(exitMayTake(a, QStringLiteral("SN2")));
    EXPECT_TRUE(exitMayTake(a, QStringLiteral("SN3")));
    // The number's history names the slip and its customer.
    const QVector<stock::SerialHistoryLine> history =
        stock::serialHistory(db.tr(), QStringLiteral("SN2"));
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].EVRAKTIPI, stockkind::konsinyeCikis());
    EXPECT_EQ(history[1].EVRAKSERI, QStringLiteral("K"));
    EXPECT_EQ(history[1].CARI, QStringLiteral("ALICI"));

    consign(QStringLiteral("Ç"), a, 1, out);
    EXPECT_EQ(inStock(a), (QStringList{QStringLiteral("SN2"), QStringLiteral("SN3")}));
    consign(QStringLiteral("Ç"), a, 2, out);
    EXPECT_EQ(inStock(a), QStringList{QStringLiteral("SN3")});

    const int back = consign(QStringLiteral("G"), b, 1);
    EXPECT_DOUBLE_EQ(onHand(b), 1);
    EXPECT_EQ(inStock(b), QStringList{QStringLiteral("SN1")});
    EXPECT_TRUE(exitMayTake(b, QStringLiteral("SN1")));
    EXPECT_EQ(refusalOf([&] { trade::Consignment::remove(db.tr(), out); }),
              serial::cameBackMessage(QStringLiteral("SN1"),
                                      QStringLiteral("K 1 NOLU KONSİNYE GİRİŞ FİŞİ"), true));
    EXPECT_DOUBLE_EQ(onHand(a), 1);

    trade::Consignment::remove(db.tr(), back);
    EXPECT_TRUE(inStock(b).isEmpty());
    trade::Consignment::remove(db.tr(), out);
    EXPECT_EQ(inStock(a),
              (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")}));
    EXPECT_DOUBLE_EQ(onHand(a), 3);
}

// A document still waiting for its numbers counts at its own warehouse only: a warehouse entry
// or a sale typed without numbers leaves the other warehouses and its own checked (a consignment
// return with nothing out, which no window could number, is refused). SN1 went A to B to C and was
// sold from C; deleting the A to B transfer would leave A one on hand above its units and B at -1.
TEST_F(SerialsFollowStockTest, ADocumentWaitingForNumbersKeepsEveryWarehouseChecked)
{
    enum class Waiting { ReturnAtA, ReturnAtB, SaleFromA }; // a return refused, then an entry
    for (const Waiting w : {Waiting::ReturnAtA, Waiting::ReturnAtB, Waiting::SaleFromA}) {
        SCOPED_TRACE(static_cast<int>(w));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM SERI"));
        db::Query::run(db.tr(), QStringLiteral("DELETE FROM STKHAREKET"));
        db.tr().commit();
        enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2"), QStringLiteral("SN3")});
        stock::DepoHrkPosting posting(db.tr(), false);
        const int ab = posting.save(slip(DocKind::DepoSevk, a, b, 1));
        posting.save(slip(DocKind::DepoSevk, b, c, 1));
        trade::IrsFatPosting trade(db.tr(), {}, 0);
        trade::IrsFatDocument sold = sale(c, 1);
        sold.header = trade.save(sold);
        typeSerials(serial::Kind::Sales, sold.header.REFNO, c, {QStringLiteral("SN1")});
        const int at = w == Waiting::ReturnAtB ? b : a;
        const double before = onHand(at);
        if (w == Waiting::SaleFromA)
            EXPECT_EQ(refusalOf([&] { trade.save(sale(a, 1)); }), QString());
        else {
            trade::ConsignmentSlip back; // a return with nothing out to this customer
            back.TARIH = kDay;
            back.EVRSERI = QStringLiteral("K");
            back.EVRNO = ++number;
            back.TIPI = QStringLiteral("G");
            back.CARIREFNO = customer;
            back.HEDEFDEPO = at;
            // Nothing out: refused, as no window could ever number it; a warehouse entry at the
            // same warehouse waits for its number instead.
            EXPECT_EQ(refusalOf([&] {
                          trade::Consignment::save(db.tr(), back, {{phone, 1}});
                      }),
                      QStringLiteral("TELEFON STOĞUNDAN ALICI CARİSİNE KONSİNYE ÇIKAN 0, GERİ "
                                     "GELEN 1 OLUR; CARİNİN ELİNDE OLANDAN FAZLASI GERİ "
                                     "ALINAMAZ !!"));
            EXPECT_EQ(onHand(at), before);
            EXPECT_EQ(refusalOf([&] { posting.save(slip(DocKind::DepoGiris, 0, at, 1)); }),
                      QString());
        }
        EXPECT_NE(onHand(at), before); // the waiting document posted

        const QString refused = refusalOf([&] { posting.remove(ab, DocKind::DepoSevk); });
        EXPECT_TRUE(refused.contains(QStringLiteral("DEPOLAR ARASI SEVK SİLİNEMEZ")))
            << refused.toStdString();
        EXPECT_TRUE(posting.load(ab).has_value());
        EXPECT_EQ(inStock(a), (QStringList{QStringLiteral("SN2"), QStringLiteral("SN3")}));
    }
}

// An entry brought SN1 and SN2 into A and a transfer took both to B; a purchase of two at A
// still awaits its numbers. The entry deleted, cut to one, moved to C or put on another card
// would leave B holding fewer units than it has on hand, which the awaited purchase cannot
// account for (its goods never left A): refused, and everything stays as it was.
TEST_F(SerialsFollowStockTest, AnEntryWhoseUnitATransferTookOnStaysBesideAnotherAwaitingOne)
{
    enum class Change { Delete, CutToOne, MoveToC, OtherCard };
    for (const Change change :
         {Change::Delete, Change::CutToOne, Change::MoveToC, Change::OtherCard}) {
        SCOPED_TRACE(static_cast<int>(change));
        for (const char* table : {"SEVKSERINO", "SERI", "STKHAREKET", "DEPOHRK", "IRSFAT"})
            db::Query::run(db.tr(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db.tr().commit();
        const int entry = enter(a, {QStringLiteral("SN1"), QStringLiteral("SN2")});
        stock::DepoHrkPosting posting(db.tr(), false);
        posting.save(slip(DocKind::DepoSevk, a, b, 2));
        trade::IrsFatPosting trade(db.tr(), {}, 0);
        trade.save(purchase(a, 2));
        ASSERT_EQ(inStock(b), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
        db.tr().commit();

        QString refused;
        if (change == Change::Delete) {
            refused = refusalOf([&] { posting.remove(entry, DocKind::DepoGiris); });
        } else {
            stock::DepoHrkDocument changed = *posting.load(entry);
            if (change == Change::CutToOne)
                changed.lines[0].MIKTAR = 1;
            else if (change == Change::MoveToC)
                changed.header.HEDEFDEPO = c;
            else
                changed.lines[0].STOKREFNO = trade_build::stock(db.tr(), QStringLiteral("KILIF"),
                                                                QStringLiteral("K1"), vat, vat);
            refused = refusalOf([&] { posting.save(changed); });
        }
        EXPECT_TRUE(refused.contains(QStringLiteral("KAYDEDİLEMEZ")) ||
                    refused.contains(QStringLiteral("SİLİNEMEZ")))
            << refused.toStdString();
        ASSERT_TRUE(posting.load(entry).has_value());
        EXPECT_EQ(inStock(b), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
        EXPECT_DOUBLE_EQ(onHand(a), 2);
        EXPECT_DOUBLE_EQ(onHand(b), 2);
        EXPECT_EQ(serial::agreementFaults(db.tr(), {phone}).size(), 0);
    }
}

// A purchase of two at A whose numbers are not typed yet is sent on to B: the transfer moves no
// unit and takes the awaited ones along. Typed afterwards, SN1 and SN2 land at B, where the
// goods are: B may sell them, A has none. A transfer of units no warehouse awaits stays refused.
TEST_F(SerialsFollowStockTest, NumbersTypedAfterATransferFollowIt)
{
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    trade::IrsFatDocument bought = purchase(a, 2);
    bought.header = trade.save(bought);
    stock::DepoHrkPosting posting(db.tr(), false);
    EXPECT_EQ(refusalOf([&] { posting.save(slip(DocKind::DepoSevk, a, b, 2)); }), QString());
    typeSerials(serial::Kind::Purchase, bought.header.REFNO, a,
                {QStringLiteral("SN1"), QStringLiteral("SN2")});
    EXPECT_TRUE(inStock(a).isEmpty());
    EXPECT_EQ(inStock(b), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN2")}));
    EXPECT_DOUBLE_EQ(onHand(a), 0);
    EXPECT_DOUBLE_EQ(onHand(b), 2);
    EXPECT_TRUE(exitMayTake(b, QStringLiteral("SN1")));
    EXPECT_FALSE(exitMayTake(a, QStringLiteral("SN1")));

    // B has all its goods numbered: sending one of them on is a move of a unit; sending more
    // than B has awaited or holds leaves C with goods nobody numbers.
    EXPECT_EQ(refusalOf([&] { posting.save(slip(DocKind::DepoSevk, b, c, 1)); }), QString());
    EXPECT_EQ(inStock(c), QStringList{QStringLiteral("SN1")});
    const QString refused = refusalOf([&] { posting.save(slip(DocKind::DepoSevk, b, c, 2)); });
    EXPECT_TRUE(refused.contains(QStringLiteral("KAYDEDİLEMEZ"))) << refused.toStdString();
    EXPECT_EQ(inStock(b), QStringList{QStringLiteral("SN2")});
}

namespace {

struct HistoryCase
{
    const char* name;
    quint32 seed;
    int steps;
};

void PrintTo(const HistoryCase& c, std::ostream* os)
{
    *os << c.name;
}

// Where every unit is by a count of the test's own: the quantities on hand per warehouse from
// the documents as typed, each unit's warehouse and the document holding it. A transfer moves
// the oldest units in stock at its source and keeps them: its delete brings those very units
// back, and only while each is still in stock at its target, not moved on by a later transfer.
struct Model
{
    struct Unit
    {
        QString number;
        int depot = 0;
        int heldBy = 0; // 0 in stock; else a key of the model's documents
    };
    QVector<Unit> units; // in the order they entered
    QMap<int, int> onHand;

    QVector<int> inStock(int depot) const
    {
        QVector<int> out;
        for (int i = 0; i < units.size(); ++i)
            if (units[i].heldBy == 0 && units[i].depot == depot)
                out.append(i);
        return out;
    }
};

class SerialHistoryTest : public SerialsFollowStockTest,
                          public ::testing::WithParamInterface<HistoryCase>
{
protected:
    struct Exit
    {
        int key = 0;   // the model's key
        int refNo = 0; // the document's
        bool sale = false;
        int depot = 0;
        int quantity = 0;
        trade::IrsFatDocument invoice;
    };
    struct Transfer
    {
        int refNo = 0;
        int from = 0, to = 0, quantity = 0;
        QVector<int> units; // the model's units it moved
    };

    void check(const Model& m, const QMap<int, Exit>& exits, const std::string& step)
    {
        const QList<QVariantMap> rows = db::Query::rows(
            db.tr(), QStringLiteral("SELECT SERINO, DEPO, CEVRTIPI, CEVRREFNO FROM SERI"));
        ASSERT_EQ(rows.size(), m.units.size()) << step;
        for (const QVariantMap& r : rows) {
            const QString number = r.value(QStringLiteral("SERINO")).toString();
            const auto it = std::find_if(m.units.begin(), m.units.end(),
                                         [&](const Model::Unit& u) { return u.number == number; });
            ASSERT_NE(it, m.units.end()) << step;
            EXPECT_EQ(r.value(QStringLiteral("DEPO")).toInt(), it->depot)
                << step << " " << number.toStdString();
            if (it->heldBy == 0) {
                EXPECT_TRUE(r.value(QStringLiteral("CEVRREFNO")).isNull())
                    << step << " " << number.toStdString();
                continue;
            }
            const Exit& e = exits.value(it->heldBy);
            EXPECT_EQ(r.value(QStringLiteral("CEVRREFNO")).toInt(), e.refNo)
                << step << " " << number.toStdString();
            EXPECT_EQ(serial::kindOf(r.value(QStringLiteral("CEVRTIPI")).toString()),
                      e.sale ? serial::Kind::Sales : serial::Kind::Exit)
                << step;
        }
        // Each warehouse holds as many units in stock as it has on hand.
        for (int d : {a, b, c})
            EXPECT_EQ(m.inStock(d).size(), std::max(0, m.onHand.value(d))) << step << " " << d;
    }
};

} // namespace

TEST_P(SerialHistoryTest, EveryUnitIsWhereTheHistorySaysItIs)
{
    const HistoryCase hc = GetParam();
    QRandomGenerator random(hc.seed);
    Model m;
    QMap<int, Exit> exits;
    QVector<Transfer> transfers;
    int nextSerial = 0;
    int nextKey = 0;
    const QVector<int> depots{a, b, c};
    stock::DepoHrkPosting posting(db.tr(), false);
    trade::IrsFatPosting trade(db.tr(), {}, 0);
    const auto pick = [&](const QVector<int>& from) {
        return from[static_cast<int>(random.bounded(static_cast<quint32>(from.size())))];
    };

    for (int step = 0; step < hc.steps; ++step) {
        const int what = static_cast<int>(random.bounded(8u));
        std::string told;
        if (what == 0 || m.units.size() < 3) { // an entry of new units
            const int depot = pick(depots);
            const int count = 1 + static_cast<int>(random.bounded(3u));
            QStringList numbers;
            for (int i = 0; i < count; ++i) {
                numbers << QStringLiteral("SN%1").arg(++nextSerial, 3, 10, QLatin1Char('0'));
                m.units.append({numbers.last(), depot, 0});
            }
            enter(depot, numbers);
            m.onHand[depot] += count;
            told = "entry of " + std::to_string(count) + " into " + std::to_string(depot);
        } else if (what <= 2) { // a transfer of what the source holds
            const int from = pick(depots);
            int to = pick(depots);
            if (to == from)
                to = depots[(depots.indexOf(from) + 1) % depots.size()];
            const int held = static_cast<int>(m.inStock(from).size());
            if (held == 0)
                continue;
            const int count = 1 + static_cast<int>(random.bounded(static_cast<quint32>(held)));
            Transfer t{posting.save(slip(DocKind::DepoSevk, from, to, count)), from, to, count,
                       m.inStock(from).mid(0, count)};
            for (int u : t.units)
                m.units[u].depot = to;
            transfers.append(t);
            m.onHand[from] -= count;
            m.onHand[to] += count;
            told = "transfer of " + std::to_string(count);
        } else if (what <= 4) { // an exit or a sale of units the warehouse holds
            const int depot = pick(depots);
            QVector<int> held = m.inStock(depot);
            if (held.isEmpty())
                continue;
            const int count = 1 + static_cast<int>(random.bounded(
                                      static_cast<quint32>(std::min<int>(2, held.size()))));
            Exit e;
            e.key = ++nextKey;
            e.sale = what == 4;
            e.depot = depot;
            e.quantity = count;
            QStringList numbers;
            for (int i = 0; i < count; ++i) {
                const int u = held.takeAt(
                    static_cast<int>(random.bounded(static_cast<quint32>(held.size()))));
                numbers << m.units[u].number;
                m.units[u].heldBy = e.key;
            }
            if (e.sale) {
                e.invoice = sale(depot, count);
                e.invoice.header = trade.save(e.invoice);
                e.refNo = e.invoice.header.REFNO;
                typeSerials(serial::Kind::Sales, e.refNo, depot, numbers);
            } else {
                e.refNo = posting.save(slip(DocKind::DepoCikis, depot, 0, count));
                typeSerials(serial::Kind::Exit, e.refNo, depot, numbers);
            }
            exits.insert(e.key, e);
            m.onHand[depot] -= count;
            told = e.sale ? "sale" : "exit";
        } else if (what == 5 && !exits.isEmpty()) { // an exit's or a sale's warehouse changes
            // Its typed numbers are units of its warehouse: the move is refused and nothing
            // changes.
            const Exit& e = exits[pick(exits.keys())];
            const int to = depots[(depots.indexOf(e.depot) + 1) % depots.size()];
            const QString refused = refusalOf([&] {
                if (e.sale) {
                    trade::IrsFatDocument moved = e.invoice;
                    moved.header.DEPOREFNO = to;
                    trade.save(moved);
                } else {
                    stock::DepoHrkDocument stored = *posting.load(e.refNo);
                    stored.header.KAYNAKDEPO = to;
                    posting.save(stored);
                }
            });
            EXPECT_TRUE(refused.contains(QStringLiteral("KAYDEDİLEMEZ"))) << refused.toStdString();
            told = "exit move refused";
        } else if (what == 6 && !transfers.isEmpty()) { // a transfer is deleted
            const int i = static_cast<int>(random.bounded(static_cast<quint32>(transfers.size())));
            const Transfer t = transfers.takeAt(i);
            // Only while each unit it moved is still in stock at its target, not taken on by a
            // later transfer; else refused, and nothing changes.
            bool back = true;
            for (int u : t.units) {
                back = back && m.units[u].heldBy == 0 && m.units[u].depot == t.to;
                for (const Transfer& later : transfers)
                    back = back && !(later.refNo > t.refNo && later.units.contains(u));
            }
            const QString refused = refusalOf([&] { posting.remove(t.refNo, DocKind::DepoSevk); });
            if (!back) {
                EXPECT_TRUE(refused.contains(QStringLiteral("SİLİNEMEZ"))) << refused.toStdString();
                transfers.insert(i, t);
                told = "transfer delete refused";
            } else {
                EXPECT_EQ(refused, QString());
                for (int u : t.units)
                    m.units[u].depot = t.from;
                m.onHand[t.to] -= t.quantity;
                m.onHand[t.from] += t.quantity;
                told = "transfer deleted";
            }
        } else if (what == 7 && !exits.isEmpty()) { // an exit or a sale is deleted
            const int key = pick(exits.keys());
            const Exit e = exits.take(key);
            if (e.sale)
                trade.remove(e.refNo, e.invoice.windowKind);
            else
                posting.remove(e.refNo, DocKind::DepoCikis);
            for (Model::Unit& u : m.units)
                if (u.heldBy == key)
                    u.heldBy = 0;
            m.onHand[e.depot] += e.quantity;
            told = "exit deleted";
        } else {
            continue;
        }
        check(m, exits, "step " + std::to_string(step) + ": " + told);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, SerialHistoryTest,
                         ::testing::Values(HistoryCase{"Seed7", 7, 60},
                                           HistoryCase{"Seed1234", 1234, 60},
                                           HistoryCase{"Seed90210", 90210, 60}),
                         [](const ::testing::TestParamInfo<HistoryCase>& i) {
                             return std::string(i.param.name);
                         });
