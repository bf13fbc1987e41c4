// The bulk sales/purchase analyses and the stock movements by current account on one fixture
// of March 2026:
//   VİDA  (group HIRDAVAT, brand ACME)  bought from TEDARİK 10 at 5.00 on 01.03;
//         sold to MÜŞTERİ A 2 at 10.00 on 03.03 and to MÜŞTERİ B 3 at 20.00 less 10 % on
//         04.03; a warehouse exit of 1 on 05.03.
//   KAPAK (no group, no brand)          only a line of 0 at 10.00 on a waybill without account.
//   SOMUN (no group, brand ACME)        sold to a second "MÜŞTERİ A" (another key) 1 at 4.00.
//   PUL   (group HIRDAVAT, no brand)    bought from TEDARİK 4 at 1.00.
#include "stock/BulkStockAnalysis.h"
#include "stock/StockMovementsByAccount.h"

#include "StockBuilders.h"
#include "core/AmountOverflow.h"
#include "core/Refusal.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

class StockTradeAnalysesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction& tr = db.tr();
        depot = build::depot(tr, QStringLiteral("MERKEZ"));
        group = build::group(tr, QStringLiteral("HIRDAVAT"));
        brand = build::brand(tr, QStringLiteral("ACME"));
        vida = build::stock(
            tr, QStringLiteral("VİDA"),
            {{QStringLiteral("GRUPREFNO"), group}, {QStringLiteral("MARKAREFNO"), brand}});
        somun = build::stock(tr, QStringLiteral("SOMUN"), {{QStringLiteral("MARKAREFNO"), brand}});
        pul = build::stock(tr, QStringLiteral("PUL"), {{QStringLiteral("GRUPREFNO"), group}});
        kapak = build::stock(tr, QStringLiteral("KAPAK"));
        supplier = account(QStringLiteral("TEDARİK"));
        customerA = account(QStringLiteral("MÜŞTERİ A"));
        customerB = account(QStringLiteral("MÜŞTERİ B"));
        customerA2 = account(QStringLiteral("MÜŞTERİ A"));
        document(stockkind::alisFaturasi(), supplier, 1,
                 {move(stockkind::in(), depot, 0, vida, 10, 5.00),
                  move(stockkind::in(), depot, 0, pul, 4, 1.00)});
        document(stockkind::satisFaturasi(), customerA, 3,
                 {move(stockkind::out(), 0, depot, vida, 2, 10.00)});
        stock::StockMovementLine discounted = move(stockkind::out(), 0, depot, vida, 3, 20.00);
        discounted.ISKONTO = 10;
        document(stockkind::satisIrsaliyesi(), customerB, 4, {discounted});
        document(stockkind::satisIrsaliyesi(), 0, 4,
                 {move(stockkind::out(), 0, depot, kapak, 0, 10.00)});
        document(stockkind::faturalasmisSatisIrsaliyesi(), customerA2, 6,
                 {move(stockkind::out(), 0, depot, somun, 1, 4.00)});
        stock::StockDocument exit;
        exit.EVRAKREFNO = 9000;
        exit.EVRAKTIPI = stockkind::depoCikis();
        exit.EVRAKTARIHI = QDate(2026, 3, 5);
        stock::StockMovementWriter(tr).insertLines(exit,
                                                   {move(stockkind::out(), 0, depot, vida, 1, 0)},
                                                   stock::StockMovementWriter::Options{});
    }

    int account(const QString& title)
    {
        return build::row(db.tr(), QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), title}});
    }

    static stock::StockMovementLine move(const QString& tipi, int kabul, int veren, int stock,
                                         double qty, double price)
    {
        stock::StockMovementLine l = build::line(tipi, kabul, veren, stock, qty);
        l.BFIYAT = db::Decimal::fromDouble(price);
        return l;
    }

    void document(const QString& kind, int account, int day,
                  const QVector<stock::StockMovementLine>& lines)
    {
        QVariantMap header{{QStringLiteral("TIPI"), kind}};
        if (account != 0)
            header.insert(QStringLiteral("CARIREFNO"), account);
        stock::StockDocument d;
        d.EVRAKREFNO = build::row(db.tr(), QStringLiteral("IRSFAT"), header);
        d.EVRAKTIPI = kind;
        d.EVRAKSERI = QStringLiteral("A");
        d.EVRAKNO = d.EVRAKREFNO;
        d.EVRAKTARIHI = QDate(2026, 3, day);
        stock::StockMovementWriter::Options keepEmpty;
        keepEmpty.skipEmptyLines = false;
        stock::StockMovementWriter(db.tr()).insertLines(d, lines, keepEmpty);
    }

    const QDate from{2026, 3, 1};
    const QDate to{2026, 3, 31};
    TempDatabase db;
    int depot = 0, group = 0, brand = 0, vida = 0, somun = 0, pul = 0, kapak = 0;
    int supplier = 0, customerA = 0, customerB = 0, customerA2 = 0;
};

struct BulkCase
{
    const char* name;
    stock::TradeSide side;
    bool byGroup;
    bool byBrand;
    // stock name, quantity, amount, average price (-1: none)
    std::vector<std::tuple<const char*, double, double, double>> rows;
};

void PrintTo(const BulkCase& c, std::ostream* os)
{
    *os << c.name;
}

class BulkStockCaseTest : public StockTradeAnalysesTest,
                          public ::testing::WithParamInterface<BulkCase>
{
};

TEST_P(BulkStockCaseTest, TotalsPerStockByName)
{
    const BulkCase& c = GetParam();
    const QList<stock::BulkStockRow> rows = stock::bulkStockAnalysis(
        db.tr(), c.side, from, to, c.byGroup ? group : 0, c.byBrand ? brand : 0);
    ASSERT_EQ(rows.size(), static_cast<int>(c.rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [name, qty, amount, price] = c.rows[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(rows[i].STOKLOOK, QString::fromUtf8(name));
        EXPECT_NEAR(rows[i].MIKTAR.toDouble(), qty, 1e-9);
        EXPECT_NEAR(rows[i].TUTAR.toDouble(), amount, 1e-9);
        if (price < 0)
            EXPECT_TRUE(rows[i].BFIYAT.isNull());
        else
            EXPECT_NEAR(rows[i].BFIYAT.toDouble(), price, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulkStockCaseTest,
    ::testing::Values(
        // VİDA: 2 x 10.00 + 3 x 18.00 = 74.00 for 5, 14.80 each. KAPAK's only line has
        // quantity 0: listed at 0 without an average price.
        BulkCase{"SalesOfEveryStock",
                 stock::TradeSide::Sales,
                 false,
                 false,
                 {{"KAPAK", 0, 0, -1}, {"SOMUN", 1, 4, 4}, {"VİDA", 5, 74, 14.8}}},
        BulkCase{"SalesOfTheGroupLeaveOutAStockWithoutGroup",
                 stock::TradeSide::Sales,
                 true,
                 false,
                 {{"VİDA", 5, 74, 14.8}}},
        BulkCase{
            "SalesOfGroupAndBrand", stock::TradeSide::Sales, true, true, {{"VİDA", 5, 74, 14.8}}},
        BulkCase{"PurchasesOfTheBrandLeaveOutAStockWithoutBrand",
                 stock::TradeSide::Purchases,
                 false,
                 true,
                 {{"VİDA", 10, 50, 5}}},
        BulkCase{"PurchasesOfEveryStock",
                 stock::TradeSide::Purchases,
                 false,
                 false,
                 {{"PUL", 4, 4, 1}, {"VİDA", 10, 50, 5}}}),
    [](const ::testing::TestParamInfo<BulkCase>& info) { return std::string(info.param.name); });

// The average price divides a stock's amount by its summed quantity: purchases of 1 at
// 900.000.000.000.000 and a return of 0,9999 leave 0,0001 worth 9 x 10^14, an average of
// 9 x 10^18 that the exact type cannot hold; and two such purchases sum beyond it. Either is
// refused in Turkish, never listed with the decimal type's English text.
TEST_F(StockTradeAnalysesTest, AnAverageOrSumTooLargeIsRefusedInTurkish)
{
    const int big = build::stock(db.tr(), QStringLiteral("ÇAPA"));
    const auto purchase = [&](double qty, double price) {
        stock::StockMovementLine l = move(stockkind::in(), depot, 0, big, 1, 0);
        l.MIKTAR = db::Decimal::fromDouble(qty);
        l.BFIYAT = db::Decimal::fromDouble(price);
        return l;
    };
    document(stockkind::alisFaturasi(), supplier, 10, {purchase(1, 9e14), purchase(-0.9999, 0)});
    const auto refusal = [&] {
        try {
            stock::bulkStockAnalysis(db.tr(), stock::TradeSide::Purchases, from, to, 0, 0);
        } catch (const core::RefusalError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(refusal(), core::amountOutOfRangeText());
    document(stockkind::alisFaturasi(), supplier, 11, {purchase(1, 9e14)});
    EXPECT_EQ(refusal(), core::amountOutOfRangeText());
}

// 300 pieces for "Tutar 1.000,00" typed: the line keeps the price 3,3333333 (the amount over the
// quantity at the digits that give the amount back). The analysis takes it whole: 1.000,00, and
// 900,00 less a discount of 10 % (a discount of 100,00 typed as an amount); at four decimals it
// would be 999,99 and 899,991.
TEST_F(StockTradeAnalysesTest, APriceDerivedFromATypedAmountIsReadWhole)
{
    const int cam = build::stock(db.tr(), QStringLiteral("CAM"));
    const auto sold = [&](double discount) {
        stock::StockMovementLine l = move(stockkind::out(), 0, depot, cam, 300, 0);
        l.BFIYAT = db::ExactDouble::fromScaled(33333333, 7);
        l.ISKONTO = discount;
        return l;
    };
    document(stockkind::satisFaturasi(), customerA, 20, {sold(0)});
    const auto camRow = [&]() -> stock::BulkStockRow {
        for (const stock::BulkStockRow& r :
             stock::bulkStockAnalysis(db.tr(), stock::TradeSide::Sales, from, to, 0, 0))
            if (r.STOKREFNO == cam)
                return r;
        ADD_FAILURE() << "no row";
        return {};
    };
    EXPECT_EQ(camRow().TUTAR, db::Decimal(1000));
    document(stockkind::satisFaturasi(), customerA, 21, {sold(10)});
    EXPECT_EQ(camRow().TUTAR, db::Decimal(1900));
}

TEST(BulkStockPrice, DiscountLowersThePrice)
{
    EXPECT_EQ(stock::discountedPrice(20, 10), db::Decimal(18));
    EXPECT_EQ(stock::discountedPrice(20, 0), db::Decimal(20));
    EXPECT_EQ(stock::discountedPrice(20, -5), db::Decimal(20));
    // 3 x 0.35 less 10 %: 0.945 exactly (the price after the discount alone would be 0.315).
    EXPECT_EQ(stock::discountedAmount(3, db::Decimal::fromScaled(35, 2), 10),
              db::Decimal::fromScaled(945, 3));
}

QString groupsOf(const stock::StockAccountMovements& stock)
{
    QStringList out;
    for (const stock::AccountGroup& g : stock.accounts) {
        QStringList moves;
        for (const stock::AccountMovement& m : g.movements)
            moves << QStringLiteral("%1:%2/%3")
                         .arg(m.EVRAKTARIHI.day())
                         .arg(m.GMIKTAR.toCText())
                         .arg(m.CMIKTAR.toCText());
        out << g.CARI + QLatin1Char('=') + moves.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

TEST_F(StockTradeAnalysesTest, MovementsGroupedByAccountSortedByTitle)
{
    const QList<stock::StockAccountMovements> all =
        stock::stockMovementsByAccount(db.tr(), from, to, stock::StockChoiceFilter{}, 0);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].STOKADI, QStringLiteral("KAPAK"));
    EXPECT_EQ(all[1].STOKADI, QStringLiteral("PUL"));
    EXPECT_EQ(all[2].STOKADI, QStringLiteral("SOMUN"));
    EXPECT_EQ(all[3].STOKADI, QStringLiteral("VİDA"));
    // One supplier and two customers; the warehouse exit is not listed.
    EXPECT_EQ(groupsOf(all[3]),
              QStringLiteral("MÜŞTERİ A=3:0/2 | MÜŞTERİ B=4:0/3 | TEDARİK=1:10/0"));
    EXPECT_EQ(groupsOf(all[2]), QStringLiteral("MÜŞTERİ A=6:0/1"));
    // The waybill without an account comes under an empty title.
    EXPECT_EQ(groupsOf(all[0]), QStringLiteral("=4:0/0"));
}

TEST_F(StockTradeAnalysesTest, ChosenAccountIsMatchedByKeyNotByTitle)
{
    // customerA2 has the same title as customerA; only its own movements come.
    const QList<stock::StockAccountMovements> all =
        stock::stockMovementsByAccount(db.tr(), from, to, stock::StockChoiceFilter{}, customerA2);
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].accounts.isEmpty());
    EXPECT_TRUE(all[1].accounts.isEmpty());
    EXPECT_EQ(groupsOf(all[2]), QStringLiteral("MÜŞTERİ A=6:0/1"));
    EXPECT_TRUE(all[3].accounts.isEmpty());

    // Two accounts of one title stay two groups when no account is chosen.
    stock::StockChoiceFilter byBrand;
    byBrand.brandRefNo = brand;
    const QList<stock::StockAccountMovements> acme =
        stock::stockMovementsByAccount(db.tr(), from, to, byBrand, 0);
    ASSERT_EQ(acme.size(), 2);
    EXPECT_EQ(acme[0].STOKADI, QStringLiteral("SOMUN"));
    EXPECT_EQ(acme[1].accounts.size(), 3);
    EXPECT_EQ(acme[1].accounts[0].CARI, acme[0].accounts[0].CARI);
    EXPECT_NE(acme[1].accounts[0].CARIREFNO, acme[0].accounts[0].CARIREFNO);
}

TEST_F(StockTradeAnalysesTest, OneStockChosenOverridesGroupAndBrand)
{
    stock::StockChoiceFilter choice;
    choice.stockRefNo = pul;
    choice.brandRefNo = brand; // would leave PUL out
    const QList<stock::StockAccountMovements> rows =
        stock::stockMovementsByAccount(db.tr(), from, to, choice, 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(groupsOf(rows[0]), QStringLiteral("TEDARİK=1:4/0"));
}

} // namespace
