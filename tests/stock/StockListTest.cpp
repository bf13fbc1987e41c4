/*
 * Loads the stock list from a temporary database and checks its rows, sums and filters. Before
 * each test the fixture posts receipts, a transfer and a sale, commits them and defines the fields
 * of one in-memory table. A test then loads that table for a warehouse and a date and looks values
 * up by stock key. Filters act on the rows already loaded, so the load has to come first. Expected
 * numbers come from the fixture's movements or from stockSums, which must give the same totals.
 */
#include "stock/StockList.h"
#include "stock/StockKinds.h"
#include "stock/StockMovement.h"
#include "stock/StockOnHand.h"

#include "StockBuilders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 5, 4);

class StockListTest : public ::testing::Test
{
protected:
    // Leaves KALEM with 6 in A and 4 in B, SİLGİ with 2 in B and DEFTER without movements. The
    // next day's sale takes SİLGİ to 2 - 5 = -3. Changing a quantity here shifts the numbers
    // expected in the tests below.
    void SetUp() override
    {
        db::Transaction& tr = t.tr();
        a = build::depot(tr, QStringLiteral("A"));
        b = build::depot(tr, QStringLiteral("B"));
        adet = build::unit(tr, QStringLiteral("ADET"));
        koli = build::unit(tr, QStringLiteral("KOLİ"));
        kalem = build::stock(tr, QStringLiteral("KALEM"), {{QStringLiteral("BIRIMREFNO"), adet}});
        silgi = build::stock(tr, QStringLiteral("SİLGİ"), {{QStringLiteral("BIRIMREFNO"), adet}});
        defter = build::stock(tr, QStringLiteral("DEFTER")); // no unit at all
        // Both factor columns get the same 4, so KALEM's 10 / 4 = 2.5 cannot show which of them
        // the list divides by; the ounce test at the end uses different values for that.
        build::row(tr, QStringLiteral("STKALTBR"),
                   {{QStringLiteral("STKREFNO"), kalem},
                    {QStringLiteral("BRREFNO"), koli},
                    {QStringLiteral("ALTCARPAN"), 4.0},
                    {QStringLiteral("CARPAN"), 4.0}});
        stock::StockMovementWriter w(tr);
        stock::StockMovementWriter::Options o;
        stock::StockDocument d{1, stockkind::depoGiris(), QString(), 1, kDay};
        stock::StockMovementLine in1 = build::line(stockkind::in(), a, 0, kalem, 10);
        in1.ADET = 3;
        stock::StockMovementLine in2 = build::line(stockkind::in(), b, 0, silgi, 2);
        w.rewriteDocument(d, {in1, in2}, o);
        stock::StockDocument s{2, stockkind::depoSevk(), QString(), 2, kDay};
        // The receiving warehouse comes before the giving one, so this moves 4 from A to B. A 0 in
        // either place, as in the receipt and the sale, means that no warehouse stands on that
        // side.
        w.rewriteDocument(s, {build::line(stockkind::transfer(), b, a, kalem, 4)}, o);
        stock::StockDocument sale{3, stockkind::satisFaturasi(), QString(), 3, kDay.addDays(1)};
        w.rewriteDocument(sale, {build::line(stockkind::out(), 0, b, silgi, 5)}, o);
        tr.commit();
        stocklist::defineFields(table);
    }

    // Searches by REFNO, so callers need not know the sort order. It sees no more than
    // recordCount() rows, and a filter lowers that count, so look values up before setting one. A
    // stock not found is recorded as a failure, because the empty value returned would read as 0
    // and could pass where zero is expected.
    QVariant at(int refNo, const QString& field)
    {
        for (int r = 0; r < table.recordCount(); ++r) {
            if (table.valueAt(r, table.fieldIndex(QStringLiteral("REFNO"))).toInt() == refNo)
                return table.valueAt(r, table.fieldIndex(field));
        }
        ADD_FAILURE() << "stock " << refNo << " not listed";
        return QVariant();
    }

    TempDatabase t;
    platform::MemTable table;
    int a = 0, b = 0, adet = 0, koli = 0, kalem = 0, silgi = 0, defter = 0;
};

TEST_F(StockListTest, AllWarehousesListEveryCardOrderedByNameAndTransfersChangeNothing)
{
    stocklist::load(t.tr(), table, stock::allDepots(), kDay);
    ASSERT_EQ(table.recordCount(), 3);
    // DEFTER was created last and still comes first, so the order is by name and not by key.
    EXPECT_EQ(table.valueAt(0, table.fieldIndex("STOKADI")).toString(), QStringLiteral("DEFTER"));
    EXPECT_EQ(table.valueAt(2, table.fieldIndex("STOKADI")).toString(), QStringLiteral("SİLGİ"));

    EXPECT_DOUBLE_EQ(at(kalem, "GMIKTAR").toDouble(), 14); // 10 in + 4 transferred in
    EXPECT_DOUBLE_EQ(at(kalem, "CMIKTAR").toDouble(), 4);  // 4 transferred out
    EXPECT_DOUBLE_EQ(at(kalem, "BAKIYE").toDouble(), 10);
    EXPECT_DOUBLE_EQ(at(kalem, "GIRADET").toDouble(), 3);
    EXPECT_DOUBLE_EQ(at(kalem, "BAKADET").toDouble(), 3);
    EXPECT_DOUBLE_EQ(at(kalem, "ALTMIKTAR").toDouble(), 2.5);
    EXPECT_EQ(at(kalem, "BIRIM").toString(), QStringLiteral("ADET"));
    EXPECT_EQ(at(kalem, "ALTBIRIM").toString(), QStringLiteral("KOLİ"));

    // No movements: listed with zeros, no alternative quantity.
    EXPECT_EQ(at(defter, "GMIKTAR").toDouble(), 0);
    // A null also converts to 0, so the line above cannot tell a missing sum from a zero one.
    EXPECT_FALSE(at(defter, "GMIKTAR").isNull());
    EXPECT_EQ(at(defter, "BAKIYE").toDouble(), 0);
    EXPECT_TRUE(at(defter, "ALTMIKTAR").isNull());
    EXPECT_TRUE(at(defter, "BIRIM").isNull());

    // The sale of the next day is not counted yet.
    EXPECT_DOUBLE_EQ(at(silgi, "BAKIYE").toDouble(), 2);
}

TEST_F(StockListTest, OneWarehouseAndItsSumsAgreeWithTheSharedQueries)
{
    struct Case
    {
        int depot;
        QDate date;
    };
    // Warehouse 0 stands for all of them. The last case lies before the first document: the three
    // stocks must still be listed although nothing has moved yet.
    for (const Case& c : {Case{a, kDay}, Case{b, kDay}, Case{b, kDay.addDays(1)},
                          Case{0, kDay.addDays(1)}, Case{a, kDay.addDays(-1)}}) {
        stocklist::load(t.tr(), table, stock::depotArgument(c.depot), c.date);
        ASSERT_EQ(table.recordCount(), 3);
        for (int stock : {kalem, silgi, defter}) {
            // The loop variable does not get in the way: a name before :: is looked up among
            // namespaces and types, so stock::stockSums still means the namespace.
            const stock::StockSums sums = stock::stockSums(t.tr(), stock, c.depot, c.date);
            EXPECT_EQ(db::Decimal::fromVariant(at(stock, "GMIKTAR")), sums.GIRMIKTAR)
                << c.depot << " " << stock;
            EXPECT_EQ(db::Decimal::fromVariant(at(stock, "CMIKTAR")), sums.CIKMIKTAR)
                << c.depot << " " << stock;
        }
    }
    stocklist::load(t.tr(), table, QString::number(a), kDay);
    EXPECT_DOUBLE_EQ(at(kalem, "BAKIYE").toDouble(), 6);
    stocklist::load(t.tr(), table, QString::number(b), kDay.addDays(1));
    EXPECT_DOUBLE_EQ(at(silgi, "BAKIYE").toDouble(), -3);
}

// Documents that keep every line can store a movement without a stock; it sorts before every
// stock and must not stop the merge of stocks and sums.
TEST_F(StockListTest, AMovementWithoutAStockLeavesTheOtherSumsInPlace)
{
    stock::StockMovementWriter w(t.tr());
    stock::StockMovementWriter::Options keepAll;
    // Asks the writer to store the line although it names no stock; the case under test needs that
    // row.
    keepAll.skipEmptyLines = false;
    stock::StockDocument d{4, stockkind::depoGiris(), QString(), 4, kDay};
    w.rewriteDocument(d, {build::line(stockkind::in(), a, 0, 0, 7)}, keepAll);
    t.tr().commit();
    // Proves the setup: stock 0 has been stored as NULL. Without such a row the rest would pass
    // without meeting the case.
    ASSERT_EQ(db::Query::scalar(t.tr(), QStringLiteral("SELECT COUNT(*) FROM STKHAREKET "
                                                       "WHERE STOKREFNO IS NULL"))
                  .toInt(),
              1);

    for (const QString& depot : {stock::allDepots(), QString::number(a)}) {
        stocklist::load(t.tr(), table, depot, kDay);
        ASSERT_EQ(table.recordCount(), 3) << depot.toStdString();
        const stock::StockSums sums = stock::stockSums(t.tr(), kalem, depot, kDay);
        // Guards the comparisons below, since two zeros would agree as well. KALEM has 14 in over
        // all warehouses and 10 in A.
        EXPECT_GT(sums.GIRMIKTAR, 0) << depot.toStdString();
        EXPECT_EQ(db::Decimal::fromVariant(at(kalem, "GMIKTAR")), sums.GIRMIKTAR)
            << depot.toStdString();
        EXPECT_EQ(db::Decimal::fromVariant(at(kalem, "CMIKTAR")), sums.CIKMIKTAR)
            << depot.toStdString();
    }
}

// Loaded for the day after, when KALEM has 10, SİLGİ -3 and DEFTER 0. Each setFilter replaces the
// one before: the prefix finds SİLGİ although the in-stock filter had just excluded it.
TEST_F(StockListTest, FiltersNarrowByNamePrefixGroupBrandAndStock)
{
    stocklist::load(t.tr(), table, stock::allDepots(), kDay.addDays(1));
    table.setFilter(stocklist::inStock());
    EXPECT_EQ(table.recordCount(), 1); // KALEM; SİLGİ is negative, DEFTER zero

    table.setFilter(stocklist::namePrefix(QStringLiteral("si")));
    ASSERT_EQ(table.recordCount(), 1); // "si" matches "SİLGİ" by the Turkish rules
    table.setFilter(stocklist::namePrefix(QStringLiteral("ALE")));
    EXPECT_EQ(table.recordCount(), 0); // contained, not a prefix
    // A typed quote is only text to compare with.
    table.setFilter(stocklist::namePrefix(QStringLiteral("K' OR 1=1")));
    EXPECT_EQ(table.recordCount(), 0);

    // Group 0 yields no filter at all, while a key such as 42, which no stock here has, yields one
    // that leaves no rows.
    EXPECT_FALSE(stocklist::group(0));
    table.setFilter(stocklist::group(42));
    EXPECT_EQ(table.recordCount(), 0);
}

} // namespace

// Receipts of 0.1 and 0.2 against an issue of 0.3 leave exactly nothing: the stock is not "in
// stock", and the mirror case shows no negative balance either.
TEST_F(StockListTest, TenthsThatCancelLeaveExactlyNothing)
{
    db::Transaction& tr = t.tr();
    const int vida =
        build::stock(tr, QStringLiteral("VİDA"), {{QStringLiteral("BIRIMREFNO"), adet}});
    const int civi =
        build::stock(tr, QStringLiteral("ÇİVİ"), {{QStringLiteral("BIRIMREFNO"), adet}});
    stock::StockMovementWriter w(tr);
    stock::StockMovementWriter::Options o;
    stock::StockDocument in{10, stockkind::depoGiris(), QString(), 10, kDay};
    // In binary 0.1 + 0.2 is 0.30000000000000004. Summed that way, VİDA would keep about 5.6e-17
    // and pass as in stock, and ÇİVİ, with the split on the issuing side, would end as far below
    // zero.
    w.rewriteDocument(in,
                      {build::line(stockkind::in(), a, 0, vida, 0.1),
                       build::line(stockkind::in(), a, 0, vida, 0.2),
                       build::line(stockkind::in(), a, 0, civi, 0.3)},
                      o);
    stock::StockDocument out{11, stockkind::depoCikis(), QString(), 11, kDay};
    w.rewriteDocument(out,
                      {build::line(stockkind::out(), 0, a, vida, 0.3),
                       build::line(stockkind::out(), 0, a, civi, 0.1),
                       build::line(stockkind::out(), 0, a, civi, 0.2)},
                      o);
    stocklist::load(tr, table, stock::allDepots(), kDay);
    EXPECT_EQ(at(vida, "BAKIYE").toDouble(), 0);
    EXPECT_EQ(at(civi, "BAKIYE").toDouble(), 0);
    table.setFilter(stocklist::inStock());
    // Looks for the two keys instead of counting, since KALEM and SİLGİ from the fixture have
    // stock and stay in the filtered table.
    for (int r = 0; r < table.recordCount(); ++r) {
        const int key = table.valueAt(r, table.fieldIndex(QStringLiteral("REFNO"))).toInt();
        EXPECT_NE(key, vida);
        EXPECT_NE(key, civi);
    }
}

// The alternative quantity divides by the multiplier as stored: 100 kg at 0,0283495 kg an ounce
// is 3.527,3991 ounces (it had been 3.533,5689, the multiplier cut to 0,0283).
TEST_F(StockListTest, TheAlternativeQuantityDividesByTheExactMultiplier)
{
    db::Transaction& tr = t.tr();
    const int kg = build::unit(tr, QStringLiteral("KG"));
    const int ons = build::unit(tr, QStringLiteral("ONS"));
    const int un = build::stock(tr, QStringLiteral("UN"), {{QStringLiteral("BIRIMREFNO"), kg}});
    // The two factors are reciprocals here, so dividing by the wrong column shows: 100 / 0.0283495
    // = 3527.3991, while 100 divided by ALTCARPAN, about 35.274, would give 2.8350.
    build::row(tr, QStringLiteral("STKALTBR"),
               {{QStringLiteral("STKREFNO"), un},
                {QStringLiteral("BRREFNO"), ons},
                {QStringLiteral("ALTCARPAN"), 1 / 0.0283495},
                {QStringLiteral("CARPAN"), 0.0283495}});
    stock::StockMovementWriter w(tr);
    stock::StockMovementWriter::Options o;
    stock::StockDocument in{10, stockkind::depoGiris(), QString(), 10, kDay};
    w.rewriteDocument(in, {build::line(stockkind::in(), a, 0, un, 100)}, o);
    stocklist::load(tr, table, stock::allDepots(), kDay);
    EXPECT_EQ(db::Decimal::fromVariant(at(un, "ALTMIKTAR")),
              db::Decimal::fromCText(QStringLiteral("3527.3991")).value());
}
