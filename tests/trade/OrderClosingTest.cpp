// Orders as stored (numbering per series and type, lines, delete once no closing is left), the
// document lines offered to close an order's stock, the refusals of a closing, and the
// tracking rows of every order line.
#include "OrderBuilders.h"
#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/UnfinishedLine.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/RefusalText.h"
#include "support/TempDatabase.h"
#include "trade/OrderInvoicing.h"

#include <gtest/gtest.h>

using namespace order_test;

namespace {

class OrderClosingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
    }
    void TearDown() override { core::resetSession(); }

    int count(const QString& sql, int key)
    {
        return db::Query::scalar(db.tr(), sql, {{QStringLiteral("R"), key}}).toInt();
    }

    TempDatabase db;
    Seed s;
};

TEST_F(OrderClosingTest, SalesAndPurchaseOrdersCountSeparatelyWithinASeries)
{
    db::Transaction& tr = db.tr();
    EXPECT_EQ(trade::OrderStore::nextNumber(tr, trade::order::kSales, QStringLiteral("A")), 1);
    EXPECT_EQ(trade::OrderStore::nextNumber(tr, trade::order::kPurchase, QStringLiteral("A")), 1);
    storeOrder(tr, s.customer, {orderLine(s.kalem, 1, 1)}, trade::order::kSales, kDay,
               QStringLiteral("A"), 1);
    EXPECT_EQ(trade::OrderStore::nextNumber(tr, trade::order::kSales, QStringLiteral("A")), 2);
    EXPECT_EQ(trade::OrderStore::nextNumber(tr, trade::order::kPurchase, QStringLiteral("A")), 1);
    EXPECT_EQ(trade::OrderStore::nextNumber(tr, trade::order::kSales, QStringLiteral("B")), 1);
    EXPECT_TRUE(
        trade::OrderStore::find(tr, trade::order::kSales, QStringLiteral("A"), 1).has_value());
    EXPECT_FALSE(
        trade::OrderStore::find(tr, trade::order::kPurchase, QStringLiteral("A"), 1).has_value());
}

// A line of a stock left at quantity 0 is refused naming its row (it had been left out of the
// stored order without a word); a save rewrites the lines.
TEST_F(OrderClosingTest, LinesWithoutAQuantityAreRefusedAndASaveRewritesTheLines)
{
    db::Transaction& tr = db.tr();
    try {
        storeOrder(tr, s.customer, {orderLine(s.kalem, 2, 10, 18.456), orderLine(s.silgi, 0, 5)});
        ADD_FAILURE() << "a line without its quantity was saved";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), core::noQuantityLineRefusal(1).message);
    }
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 2, 10, 18.456)});
    auto lines = trade::OrderStore::loadLines(tr, order);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].STOKREFNO, s.kalem);
    EXPECT_EQ(lines[0].KDVORAN, db::Decimal::fromHundredths(1846)); // kept to hundredths

    auto h = trade::OrderStore::load(tr, order);
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->TIP, trade::order::kSales);
    trade::OrderStore::save(tr, *h, {orderLine(s.silgi, 3, 5)});
    lines = trade::OrderStore::loadLines(tr, order);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].STOKREFNO, s.silgi);
    EXPECT_EQ(count(QStringLiteral("SELECT KANAL FROM SIPARIS WHERE REFNO = :R"), order), 0);
}

TEST_F(OrderClosingTest, DeletingAnOrderTakesItsLinesOnceItIsClosedByNothing)
{
    db::Transaction& tr = db.tr();
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 5, 10)});
    const int other = storeOrder(tr, s.customer, {orderLine(s.kalem, 5, 10)}, trade::order::kSales,
                                 kDay, QStringLiteral("S"), 8);
    close(tr, order, s.kalem, 2);
    close(tr, other, s.kalem, 1);
    // Closed, it is refused and stays whole.
    EXPECT_THROW(trade::OrderStore::remove(tr, order), core::RefusalError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPKALEM WHERE SIPREFNO = :R"), order), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPKAPAT WHERE SIPREFNO = :R"), order), 1);
    for (const trade::ClosingRow& c : trade::OrderClosing::closingRows(tr, order, s.kalem))
        trade::OrderClosing::removeClosing(tr, c.REFNO);
    trade::OrderStore::remove(tr, order);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE REFNO = :R"), order), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPKALEM WHERE SIPREFNO = :R"), order), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPKAPAT WHERE SIPREFNO = :R"), order), 0);
    // The other order keeps its closing.
    EXPECT_EQ(trade::OrderClosing::closedByStock(tr, other).value(s.kalem), db::Decimal(1));
}

TEST_F(OrderClosingTest, ADocumentLineOffersWhatOtherClosingsLeftOfIt)
{
    db::Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 10}});
    const int earlier = storeOrder(tr, s.customer, {orderLine(s.kalem, 6, 1)}, trade::order::kSales,
                                   kDay, QStringLiteral("S"), 1);
    close(tr, earlier, s.kalem, 6);

    const auto offered =
        trade::OrderClosing::candidates(tr, s.customer, s.kalem, kDay, trade::order::kSales);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].EVRAKSERI, QStringLiteral("F"));
    EXPECT_EQ(offered[0].EVRAKTIPI, stockkind::satisFaturasi());
    EXPECT_EQ(offered[0].MIKTAR, db::Decimal(10));
    EXPECT_EQ(offered[0].available, db::Decimal(4));
    EXPECT_EQ(offered[0].used(), db::Decimal(6));

    // More than the line offers, more than the order line lacks, and what fits.
    EXPECT_EQ(refusalText(trade::OrderClosing::transferRefusal(5, 4, 10)),
              QStringLiteral("Seçili Evrakta aktarılabilecek miktar daha az..."));
    EXPECT_EQ(refusalText(trade::OrderClosing::transferRefusal(4, 10, 3)),
              QStringLiteral("Siparişte kapanacak miktar bu miktardan az. Lütfen miktarı "
                             "düşürünüz"));
    EXPECT_FALSE(trade::OrderClosing::transferRefusal(3, 4, 3).has_value());
    // The closing refuses them by itself, writing nothing.
    const auto closings = [&tr] {
        return db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM SIPKAPAT")).toInt();
    };
    const int before = closings();
    const int later = storeOrder(tr, s.customer, {orderLine(s.kalem, 3, 1)}, trade::order::kSales,
                                 kDay, QStringLiteral("S"), 2);
    EXPECT_THROW(trade::OrderClosing::addClosing(tr, later, s.kalem, offered[0], 5, 10),
                 core::RefusalError);
    EXPECT_THROW(trade::OrderClosing::addClosing(tr, later, s.kalem, offered[0], 4, 3),
                 core::RefusalError);
    EXPECT_EQ(closings(), before);
    EXPECT_GT(trade::OrderClosing::addClosing(tr, later, s.kalem, offered[0], 3, 3), 0);
    EXPECT_EQ(closings(), before + 1);
}

TEST_F(OrderClosingTest, OnlyDocumentsOfTheCustomerKindAndDateAreOffered)
{
    db::Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay.addDays(-1), 1, {{s.kalem, 3}});
    document(tr, s.supplierA, stockkind::satisFaturasi(), kDay, 2, {{s.kalem, 3}});
    document(tr, s.customer, stockkind::alisFaturasi(), kDay, 3, {{s.kalem, 3}});
    document(tr, s.customer, stockkind::satisIrsaliyesi(), kDay, 4, {{s.kalem, 3}});
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 5, {{s.silgi, 3}});

    const auto sales =
        trade::OrderClosing::candidates(tr, s.customer, s.kalem, kDay, trade::order::kSales);
    ASSERT_EQ(sales.size(), 1);
    EXPECT_EQ(sales[0].EVRAKNO, 4);
    EXPECT_EQ(sales[0].EVRAKTIPI, stockkind::satisIrsaliyesi());
    const auto purchases =
        trade::OrderClosing::candidates(tr, s.customer, s.kalem, kDay, trade::order::kPurchase);
    ASSERT_EQ(purchases.size(), 1);
    EXPECT_EQ(purchases[0].EVRAKNO, 3);
}

TEST_F(OrderClosingTest, ClosingsOfAnotherSuppliersDocumentWithTheSameNumberDoNotCount)
{
    db::Transaction& tr = db.tr();
    // Purchase numbers are the suppliers': two suppliers may both send invoice F-5.
    document(tr, s.supplierA, stockkind::alisFaturasi(), kDay, 5, {{s.kalem, 10}});
    document(tr, s.supplierB, stockkind::alisFaturasi(), kDay, 5, {{s.kalem, 10}});
    const int fromB =
        storeOrder(tr, s.supplierB, {orderLine(s.kalem, 10, 1)}, trade::order::kPurchase);
    close(tr, fromB, s.kalem, 10, 5, stockkind::alisFaturasi());

    const auto forA =
        trade::OrderClosing::candidates(tr, s.supplierA, s.kalem, kDay, trade::order::kPurchase);
    ASSERT_EQ(forA.size(), 1);
    EXPECT_EQ(forA[0].available, db::Decimal(10));
    EXPECT_TRUE(
        trade::OrderClosing::candidates(tr, s.supplierB, s.kalem, kDay, trade::order::kPurchase)
            .isEmpty());
}

TEST_F(OrderClosingTest, AStockEnteredTwiceOnADocumentStillOffersItsSecondLine)
{
    db::Transaction& tr = db.tr();
    document(tr, s.customer, stockkind::satisFaturasi(), kDay, 1, {{s.kalem, 5}, {s.kalem, 5}});
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 20, 1)});
    close(tr, order, s.kalem, 5);
    const auto offered =
        trade::OrderClosing::candidates(tr, s.customer, s.kalem, kDay, trade::order::kSales);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].available, db::Decimal(5));
    EXPECT_EQ(offered[0].used(), db::Decimal());
}

TEST_F(OrderClosingTest, TheClosingWindowsStocksSumTheirLinesAndClosings)
{
    db::Transaction& tr = db.tr();
    const int order =
        storeOrder(tr, s.customer,
                   {orderLine(s.silgi, 4, 1), orderLine(s.kalem, 3, 1), orderLine(s.silgi, 6, 1)});
    close(tr, order, s.silgi, 2);
    close(tr, order, s.silgi, 3);
    const auto lines = trade::OrderClosing::stockLines(tr, order);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].STOKADI, QStringLiteral("KALEM"));
    EXPECT_EQ(lines[0].KAPMIKTAR, db::Decimal(0));
    EXPECT_EQ(lines[0].BAKIYE(), db::Decimal(3));
    EXPECT_EQ(lines[1].STOKADI, QStringLiteral("SİLGİ"));
    EXPECT_EQ(lines[1].SIPMIKTAR, db::Decimal(10));
    EXPECT_EQ(lines[1].KAPMIKTAR, db::Decimal(5));
    EXPECT_EQ(lines[1].BAKIYE(), db::Decimal(5));
    const auto rows = trade::OrderClosing::closingRows(tr, order, s.silgi);
    ASSERT_EQ(rows.size(), 2);
    trade::OrderClosing::removeClosing(tr, rows[0].REFNO);
    EXPECT_EQ(trade::OrderClosing::closedByStock(tr, order).value(s.silgi), db::Decimal(3));
}

TEST_F(OrderClosingTest, TrackingCountsEachOrderStockOnceWithItsClosings)
{
    db::Transaction& tr = db.tr();
    const int sales = storeOrder(
        tr, s.customer,
        {orderLine(s.kalem, 4, 10), orderLine(s.kalem, 6, 20), orderLine(s.silgi, 3, 5)});
    close(tr, sales, s.kalem, 3);
    close(tr, sales, s.kalem, 4);
    storeOrder(tr, s.supplierA, {orderLine(s.defter, 2, 8)}, trade::order::kPurchase,
               kDay.addDays(1), QStringLiteral("P"), 1);
    storeOrder(tr, s.customer, {orderLine(s.defter, 9, 1)}, trade::order::kSales, kDay.addDays(-1),
               QStringLiteral("S"), 2);

    const auto rows = trade::OrderClosing::tracking(tr, kDay);
    ASSERT_EQ(rows.size(), 3);
    auto text = [](const trade::TrackingRow& r) {
        return QStringLiteral("%1 %2-%3 %4 %5 %6 %7 %8 %9")
            .arg(r.UNVANI, r.EVRAKSERI)
            .arg(r.EVRAKNO)
            .arg(r.TIP)
            .arg(r.STOKADI)
            .arg(r.MIKTAR.toCText(), r.KAPANAN.toCText(), r.KALAN().toCText(),
                 r.KALTUT().toCText());
    };
    // KALEM: 10 ordered at 16 on average, 7 closed once; SİLGİ has no closing.
    EXPECT_EQ(text(rows[0]), QStringLiteral("ALICI S-7 0 KALEM 10 7 3 48"));
    EXPECT_EQ(text(rows[1]), QStringLiteral("ALICI S-7 0 SİLGİ 3 0 3 15"));
    EXPECT_EQ(text(rows[2]), QStringLiteral("SATICI A P-1 1 DEFTER 2 0 2 16"));
}

// The tracking divides each order stock's amount by its quantity: a stock whose lines
// sum to no quantity is listed at a price and a remaining value of 0, and one whose remaining
// value leaves the exact type (a large amount over the quantity) is refused in Turkish, never
// with the decimal type's English text.
TEST_F(OrderClosingTest, TrackingDividesByTheStoredQuantitySoundly)
{
    db::Transaction& tr = db.tr();
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, 1, 1)});
    const auto storeLine = [&](double quantity, double price) {
        db::Query::run(tr,
                       QStringLiteral("UPDATE SIPKALEM SET MIKTAR = :M, BFIYAT = :F "
                                      "WHERE SIPREFNO = :R"),
                       {{QStringLiteral("M"), quantity},
                        {QStringLiteral("F"), price},
                        {QStringLiteral("R"), order}});
    };
    storeLine(0, 250);
    auto rows = trade::OrderClosing::tracking(tr, kDay);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].BFIYAT, db::Decimal());
    EXPECT_EQ(rows[0].KALTUT(), db::Decimal());

    // 1.000.000 at 900.000.000.000.000 remain worth 9 x 10^20.
    storeLine(1e6, 9e14);
    try {
        rows = trade::OrderClosing::tracking(tr, kDay);
        FAIL() << "a remaining value beyond the range was listed";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), core::amountOutOfRangeText());
    }
}

// The remaining value of each order stock is computed from its lines exactly and rounded once:
// generated orders of one to three lines of four-decimal quantities and prices, part closed,
// against the exact amount x remaining / ordered (and the average price to four decimals). Half
// of the lines take their quantity from a formula ("Miktar Hesabı"): such a line counts with the
// amount the order gave it, the formula's exact result x price rounded once, and its quantity
// divides the amounts as that exact result (the amounts were computed from it), never as the
// four-decimal quantity it stores.
TEST_F(OrderClosingTest, TrackingRemainingValueAgreesWithExactArithmetic)
{
    db::Transaction& tr = db.tr();
    QRandomGenerator rng(5806);
    struct Expected
    {
        mpq_class quantity, exactQuantity, amount, closed;
    };
    QVector<Expected> expected;
    for (int o = 0; o < 40; ++o) {
        QList<trade::OrderLine> lines;
        Expected e;
        const int count = 1 + static_cast<int>(rng.bounded(3));
        for (int k = 0; k < count; ++k) {
            trade::OrderLine l = orderLine(s.kalem, 0, 0);
            l.MIKTAR = exact::randomDecimal(rng, 10000000, 4) + db::Decimal::fromUnits(1);
            const db::Decimal price = exact::randomDecimal(rng, 1000000000, 4);
            l.BFIYAT = price;
            mpq_class amount = exact::of(l.MIKTAR) * exact::of(price);
            if (rng.bounded(2) == 0) {
                const formula_lines::Formula f = formula_lines::randomFormula(rng);
                l.MIKTAR = f.stored;
                l.MIKTARHESAP = f.text;
                amount = exact::of(f.amount(price));
                e.exactQuantity += f.area;
            } else {
                e.exactQuantity += exact::of(l.MIKTAR);
            }
            e.quantity += exact::of(l.MIKTAR);
            e.amount += amount;
            lines.append(l);
        }
        // Orders on successive days keep the tracking order.
        const int order = storeOrder(tr, s.customer, lines, trade::order::kSales, kDay.addDays(o),
                                     QStringLiteral("S"), 100 + o);
        const db::Decimal closed = exact::roundedDecimal(e.quantity * rng.bounded(100) / 100, 4);
        if (!closed.isZero())
            close(tr, order, s.kalem, closed.toDouble(), o + 1);
        e.closed = exact::of(closed);
        expected.append(e);
    }
    const auto rows = trade::OrderClosing::tracking(tr, kDay);
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(rows[i].MIKTAR, exact::roundedDecimal(e.quantity, 4)) << "order " << i;
        EXPECT_EQ(rows[i].BFIYAT, exact::roundedDecimal(e.amount / e.exactQuantity, 4))
            << "order " << i;
        EXPECT_EQ(rows[i].KALTUT(),
                  exact::roundedDecimal(e.amount * (e.quantity - e.closed) / e.exactQuantity, 4))
            << "order " << i;
    }
}

// Closings that add up to the ordered quantity leave exactly nothing: 0,1 + 0,2 of 0,3 and
// 1,1 + 1,2 of 2,3 (in binary the sums are 0,30000000000000004 and 2,3000000000000003, and the
// remainders after the first closing 0,19999999999999998 and 1,1999999999999997).
struct ExactClosingCase
{
    const char* name;
    const char* ordered;
    const char* first;
    const char* second;
};

void PrintTo(const ExactClosingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExactClosingTest : public ::testing::TestWithParam<ExactClosingCase>
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        s = seed(db.tr());
    }
    void TearDown() override { core::resetSession(); }

    TempDatabase db;
    Seed s;
};

TEST_P(ExactClosingTest, TheSecondClosingTakesTheWholeRestAndLeavesNothing)
{
    const ExactClosingCase& c = GetParam();
    const db::Decimal ordered = db::Decimal::fromCText(QString::fromLatin1(c.ordered)).value();
    const db::Decimal first = db::Decimal::fromCText(QString::fromLatin1(c.first)).value();
    const db::Decimal second = db::Decimal::fromCText(QString::fromLatin1(c.second)).value();
    db::Transaction& tr = db.tr();
    const int order = storeOrder(tr, s.customer, {orderLine(s.kalem, ordered.toDouble(), 10)});
    close(tr, order, s.kalem, first.toDouble());

    // The rest after the first closing takes the second one whole.
    const db::Decimal rest = trade::OrderClosing::stockLines(tr, order).value(0).BAKIYE();
    EXPECT_EQ(rest, second);
    EXPECT_FALSE(trade::OrderClosing::transferRefusal(second, second, rest).has_value());

    close(tr, order, s.kalem, second.toDouble());
    const auto lines = trade::OrderClosing::stockLines(tr, order);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].BAKIYE().isZero()) << lines[0].BAKIYE().toCText().toStdString();
    const auto rows = trade::OrderClosing::tracking(tr, kDay);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].KALAN().isZero());
    EXPECT_TRUE(rows[0].KALTUT().isZero());
    // The order is closed in full: its invoice has no line left.
    const auto invoice = trade::OrderInvoicing::invoiceFromStoredOrder(tr, order, 0, kDay);
    ASSERT_TRUE(invoice.has_value());
    EXPECT_TRUE(invoice->lines.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactClosingTest,
                         ::testing::Values(ExactClosingCase{"TenthsOfAUnit", "0.3", "0.1", "0.2"},
                                           ExactClosingCase{"UnitsAndTenths", "2.3", "1.1", "1.2"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
