// Orders as stored (numbering per series and type, lines, delete with closing rows), the
// document lines offered to close an order's stock, the refusals of a closing, and the
// tracking rows of every order line.
#include "OrderBuilders.h"
#include "core/Session.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace order_test;

namespace {

class OrderClosingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        s = seed(db.tr());
    }
    void TearDown() override { resetSession(); }

    int count(const QString& sql, int key)
    {
        return Query::scalar(db.tr(), sql, {{QStringLiteral("R"), key}}).toInt();
    }

    TempDatabase db;
    Seed s;
};

TEST_F(OrderClosingTest, SalesAndPurchaseOrdersCountSeparatelyWithinASeries)
{
    Transaction& tr = db.tr();
    EXPECT_EQ(OrderStore::nextNumber(tr, order::kSales, QStringLiteral("A")), 1);
    EXPECT_EQ(OrderStore::nextNumber(tr, order::kPurchase, QStringLiteral("A")), 1);
    storeOrder(tr, s.customer, {orderLine(s.kalem, 1, 1)}, order::kSales, kDay, QStringLiteral("A"),
               1);
    EXPECT_EQ(OrderStore::nextNumber(tr, order::kSales, QStringLiteral("A")), 2);
    EXPECT_EQ(OrderStore::nextNumber(tr, order::kPurchase, QStringLiteral("A")), 1);
    EXPECT_EQ(OrderStore::nextNumber(tr, order::kSales, QStringLiteral("B")), 1);
    EXPECT_TRUE(OrderStore::find(tr, order::kSales, QStringLiteral("A"), 1).has_value());
    EXPECT_FALSE(OrderStore::find(tr, order::kPurchase, QStringLiteral("A"), 1).has_value());
}

TEST_F(OrderClosingTest, LinesWithoutAQuantityAreNotStoredAndASaveRewritesTheLines)
{
    Transaction& tr = db.tr();
    const int order =
        storeOrder(tr, s.customer, {orderLine(s.kalem, 2, 10, 18.456), orderLine(s.silgi, 0, 5)});
    auto lines = OrderStore::loadLines(tr, order);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].STOKREFNO, s.kalem);
    EXPECT_DOUBLE_EQ(lines[0].KDVORAN, 18.46); // kept to hundredths

    auto h = OrderStore::load(tr, order);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->TIP, order::kSales);
    // An order whose lines all have no quantity is saved with no lines.
    OrderStore::save(tr, *h, {orderLine(s.kalem, 0, 10)});
    EXPECT_TRUE(OrderStore::loadLines(tr, order).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT KANAL FROM SIPARIS WHERE REFNO = :R"), order), 0);
}

TEST_F(OrderClosingTest, DeletingAnOrderTakesItsLinesAndClosingRows)
{
    Transaction& tr = db.tr();
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 5, 10)});
    const int other = storeOrder(tr, s.customer, {orderLine(s.kalem, 5, 10)}, order::kSales, kDay,
                                 QStringLiteral("S"), 8);
    close(tr, order, s.kalem, 2);
    close(tr, other, s.kalem, 1);
    OrderStore::remove(tr, order);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE REFNO = :R"), order), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPKALEM WHERE SIPREFNO = :R"), order), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPKAPAT WHERE SIPREFNO = :R"), order), 0);
    // The other order keeps its closing.
    EXPECT_EQ(OrderClosing::closedByStock(tr, other).value(s.kalem), 1);
}

TEST_F(OrderClosingTest, ADocumentLineOffersWhatOtherClosingsLeftOfIt)
{
    Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 10}});
    const int earlier = storeOrder(tr, s.customer, {orderLine(s.kalem, 6, 1)}, order::kSales, kDay,
                                   QStringLiteral("S"), 1);
    close(tr, earlier, s.kalem, 6);

    const auto offered = OrderClosing::candidates(tr, s.customer, s.kalem, kDay, order::kSales);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].EVRAKSERI, QStringLiteral("F"));
    EXPECT_EQ(offered[0].EVRAKTIPI, stockkind::satisFaturasi());
    EXPECT_DOUBLE_EQ(offered[0].MIKTAR, 10);
    EXPECT_DOUBLE_EQ(offered[0].available, 4);
    EXPECT_DOUBLE_EQ(offered[0].used(), 6);

    // More than the line offers, more than the order line lacks, and what fits.
    EXPECT_EQ(OrderClosing::transferRefusal(5, 4, 10),
              QStringLiteral("Seçili Evrakta aktarılabilecek miktar daha az..."));
    EXPECT_EQ(OrderClosing::transferRefusal(4, 10, 3),
              QStringLiteral("Siparişte kapanacak miktar bu miktardan az. Lütfen miktarı "
                             "düşürünüz"));
    EXPECT_FALSE(OrderClosing::transferRefusal(3, 4, 3).has_value());
}

TEST_F(OrderClosingTest, OnlyDocumentsOfTheCustomerKindAndDateAreOffered)
{
    Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay.addDays(-1), 1, {{s.kalem, 3}});
    document(tr, s.supplierA, stockkind::satisFaturasi(), kDay, 2, {{s.kalem, 3}});
    document(tr, s.customer, stockkind::alisFaturasi(), kDay, 3, {{s.kalem, 3}});
    document(tr, s.customer, stockkind::satisIrsaliyesi(), kDay, 4, {{s.kalem, 3}});
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 5, {{s.silgi, 3}});

    const auto sales = OrderClosing::candidates(tr, s.customer, s.kalem, kDay, order::kSales);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0].EVRAKNO, 4);
    EXPECT_EQ(sales[0].EVRAKTIPI, stockkind::satisIrsaliyesi());
    const auto purchases =
        OrderClosing::candidates(tr, s.customer, s.kalem, kDay, order::kPurchase);
    ASSERT_EQ(purchases.size(), 1);
    EXPECT_EQ(purchases[0].EVRAKNO, 3);
}

TEST_F(OrderClosingTest, ClosingsOfAnotherSuppliersDocumentWithTheSameNumberDoNotCount)
{
    Transaction& tr = db.tr();
    // Purchase numbers are the suppliers': two suppliers may both send invoice F-5.
    document(tr, s.supplierA, stockkind::alisFaturasi(), kDay, 5, {{s.kalem, 10}});
    document(tr, s.supplierB, stockkind::alisFaturasi(), kDay, 5, {{s.kalem, 10}});
    const int fromB = storeOrder(tr, s.supplierB, {orderLine(s.kalem, 10, 1)}, order::kPurchase);
    close(tr, fromB, s.kalem, 10, 5, stockkind::alisFaturasi());

    const auto forA = OrderClosing::candidates(tr, s.supplierA, s.kalem, kDay, order::kPurchase);
    ASSERT_EQ(forA.size(), 1);
    EXPECT_DOUBLE_EQ(forA[0].available, 10);
    EXPECT_TRUE(
        OrderClosing::candidates(tr, s.supplierB, s.kalem, kDay, order::kPurchase).isEmpty());
}

TEST_F(OrderClosingTest, AStockEnteredTwiceOnADocumentStillOffersItsSecondLine)
{
    Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 5}, {s.kalem, 5}});
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 20, 1)});
    close(tr, order, s.kalem, 5);
    const auto offered = OrderClosing::candidates(tr, s.customer, s.kalem, kDay, order::kSales);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_DOUBLE_EQ(offered[0].available, 5);
    EXPECT_DOUBLE_EQ(offered[0].used(), 0);
}

TEST_F(OrderClosingTest, TheClosingWindowsStocksSumTheirLinesAndClosings)
{
    Transaction& tr = db.tr();
    const int order =
        storeOrder(tr, s.customer,
                   {orderLine(s.silgi, 4, 1), orderLine(s.kalem, 3, 1), orderLine(s.silgi, 6, 1)});
    close(tr, order, s.silgi, 2);
    close(tr, order, s.silgi, 3);
    const auto lines = OrderClosing::stockLines(tr, order);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].STOKADI, QStringLiteral("KALEM"));
    EXPECT_DOUBLE_EQ(lines[0].KAPMIKTAR, 0);
    EXPECT_DOUBLE_EQ(lines[0].BAKIYE(), 3);
    EXPECT_EQ(lines[1].STOKADI, QStringLiteral("SİLGİ"));
    EXPECT_DOUBLE_EQ(lines[1].SIPMIKTAR, 10);
    EXPECT_DOUBLE_EQ(lines[1].KAPMIKTAR, 5);
    EXPECT_DOUBLE_EQ(lines[1].BAKIYE(), 5);
    const auto rows = OrderClosing::closingRows(tr, order, s.silgi);
    ASSERT_EQ(rows.size(), 2);
    OrderClosing::removeClosing(tr, rows[0].REFNO);
    EXPECT_DOUBLE_EQ(OrderClosing::closedByStock(tr, order).value(s.silgi), 3);
}

TEST_F(OrderClosingTest, TrackingCountsEachOrderStockOnceWithItsClosings)
{
    Transaction& tr = db.tr();
    const int sales = storeOrder(
        tr, s.customer,
        {orderLine(s.kalem, 4, 10), orderLine(s.kalem, 6, 20), orderLine(s.silgi, 3, 5)});
    close(tr, sales, s.kalem, 3);
    close(tr, sales, s.kalem, 4);
    storeOrder(tr, s.supplierA, {orderLine(s.defter, 2, 8)}, order::kPurchase, kDay.addDays(1),
               QStringLiteral("P"), 1);
    storeOrder(tr, s.customer, {orderLine(s.defter, 9, 1)}, order::kSales, kDay.addDays(-1),
               QStringLiteral("S"), 2);

    const auto rows = OrderClosing::tracking(tr, kDay);
    ASSERT_EQ(rows.size(), 3);
    auto text = [](const TrackingRow& r) {
        return QStringLiteral("%1 %2-%3 %4 %5 %6 %7 %8 %9")
            .arg(r.UNVANI, r.EVRAKSERI)
            .arg(r.EVRAKNO)
            .arg(r.TIP)
            .arg(r.STOKADI)
            .arg(r.MIKTAR)
            .arg(r.KAPANAN)
            .arg(r.KALAN())
            .arg(r.KALTUT());
    };
    // KALEM: 10 ordered at 16 on average, 7 closed once; SİLGİ has no closing.
    EXPECT_EQ(text(rows[0]), QStringLiteral("ALICI S-7 0 KALEM 10 7 3 48"));
    EXPECT_EQ(text(rows[1]), QStringLiteral("ALICI S-7 0 SİLGİ 3 0 3 15"));
    EXPECT_EQ(text(rows[2]), QStringLiteral("SATICI A P-1 1 DEFTER 2 0 2 16"));
}

} // namespace
