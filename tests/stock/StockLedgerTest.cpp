#include "stock/StockLedger.h"
#include "stock/StockKinds.h"
#include "stock/StockOnHand.h"

#include "StockBuilders.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testrows::row;

const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

class StockLedgerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = build::depot(t.tr(), QStringLiteral("MERKEZ"));
        b = build::depot(t.tr(), QStringLiteral("ŞUBE"));
        const int kg = build::unit(t.tr(), QStringLiteral("KG"));
        s = build::stock(t.tr(), QStringLiteral("ÇİVİ"), {{QStringLiteral("BIRIMREFNO"), kg}});
        t.tr().commit();
    }

    // One STKHAREKET row; a warehouse of 0 is stored empty.
    int move(const QString& tipi, QDate date, int kabul, int veren, double miktar,
             const QString& kind = stockkind::depoGiris(), int documentRefNo = 1, double bfiyat = 0,
             double adet = 0)
    {
        return row(t.tr(), QStringLiteral("STKHAREKET"),
                   {{QStringLiteral("TIPI"), tipi},
                    {QStringLiteral("EVRAKTIPI"), kind},
                    {QStringLiteral("EVRAKTARIHI"), date},
                    {QStringLiteral("EVRAKREFNO"), documentRefNo},
                    {QStringLiteral("KABULDEPO"), kabul > 0 ? QVariant(kabul) : QVariant()},
                    {QStringLiteral("VERENDEPO"), veren > 0 ? QVariant(veren) : QVariant()},
                    {QStringLiteral("STOKREFNO"), s},
                    {QStringLiteral("MIKTAR"), miktar},
                    {QStringLiteral("ADET"), adet},
                    {QStringLiteral("BFIYAT"), bfiyat}});
    }

    stock::StockLedger list(int depot, int alternate = 0)
    {
        stock::StockLedgerQuery q;
        q.stockRefNo = s;
        q.depotRefNo = depot;
        q.from = kFrom;
        q.to = kTo;
        q.alternateCurrency = alternate;
        return stock::listStockLedger(t.tr(), q);
    }

    TempDatabase t;
    int a = 0, b = 0, s = 0;
};

TEST_F(StockLedgerTest, CarriedBalanceIsWhatCameBeforeTheStartDate)
{
    move(stockkind::in(), kFrom.addDays(-10), a, 0, 10, stockkind::depoGiris(), 1, 0, 4);
    move(stockkind::out(), kFrom.addDays(-1), 0, a, 3, stockkind::depoCikis(), 2, 0, 1);
    move(stockkind::in(), kFrom, a, 0, 5, stockkind::depoGiris(), 3); // on the start date
    move(stockkind::in(), kTo.addDays(1), a, 0, 100, stockkind::depoGiris(), 4); // after

    const stock::StockLedger l = list(a);
    EXPECT_EQ(l.totals.Devir, 7);
    EXPECT_EQ(l.totals.DevirAdet, 3);
    ASSERT_EQ(l.rows.size(), 1);
    EXPECT_EQ(l.rows[0].movement.value(QStringLiteral("EVRAKTARIHI")).toDate(), kFrom);
    EXPECT_EQ(l.totals.Giren, 5);
    EXPECT_EQ(l.totals.Kalan(), 12);
    EXPECT_EQ(l.unitLabel, QStringLiteral("[KG]"));
}

TEST_F(StockLedgerTest, EmptyLedgerHasZeroTotalsAndTheUnit)
{
    const stock::StockLedger l = list(0);
    EXPECT_TRUE(l.rows.isEmpty());
    EXPECT_EQ(l.totals.Kalan(), 0);
    EXPECT_EQ(l.unitLabel, QStringLiteral("[KG]"));
    EXPECT_EQ(stock::emptyUnitLabel(), QStringLiteral("[...........]"));
}

// Transfers count on each side only at the warehouse of that side: between two warehouses
// the all-warehouse view nets to nothing, a transfer with one side moves only that side.
struct TransferCase
{
    const char* name;
    bool toB;   // the transfer's receiving side is B
    bool fromA; // its issuing side is A
    int depot;  // 0 all, 1 A, 2 B
    int in;
    int out;
};

void PrintTo(const TransferCase& c, std::ostream* os)
{
    *os << c.name;
}

class StockLedgerTransferTest : public StockLedgerTest,
                                public ::testing::WithParamInterface<TransferCase>
{
};

TEST_P(StockLedgerTransferTest, CountsByTheOnHandRule)
{
    const TransferCase c = GetParam();
    move(stockkind::in(), kFrom, a, 0, 10);
    move(stockkind::transfer(), kFrom.addDays(2), c.toB ? b : 0, c.fromA ? a : 0, 4,
         stockkind::depoSevk(), 5);
    const int depot = c.depot == 1 ? a : c.depot == 2 ? b : 0;
    const stock::StockLedger l = list(depot);
    // The opening entry at A is in A's and in the all-warehouse list.
    const int opening = c.depot == 2 ? 0 : 10;
    EXPECT_EQ(l.totals.Giren, opening + c.in);
    EXPECT_EQ(l.totals.Cikan, c.out);
    EXPECT_EQ(l.totals.Kalan(), stock::stockSums(t.tr(), s, depot, kTo).onHand());
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, StockLedgerTransferTest,
    ::testing::Values(TransferCase{"BothSidesAll", true, true, 0, 4, 4},
                      TransferCase{"BothSidesAtIssuer", true, true, 1, 0, 4},
                      TransferCase{"BothSidesAtReceiver", true, true, 2, 4, 0},
                      TransferCase{"NoIssuerAll", true, false, 0, 4, 0},
                      TransferCase{"NoIssuerAtReceiver", true, false, 2, 4, 0},
                      TransferCase{"NoReceiverAll", false, true, 0, 0, 4},
                      TransferCase{"NoReceiverAtIssuer", false, true, 1, 0, 4}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

TEST_F(StockLedgerTest, RemainingEqualsOnHandAtTheEndDateInEveryView)
{
    // Rows the on-hand rule does not count: an entry without its receiving warehouse and an
    // exit without its issuing one, before and inside the range.
    move(stockkind::in(), kFrom.addDays(-5), a, 0, 20, stockkind::alisFaturasi(), 1, 0, 2);
    move(stockkind::in(), kFrom.addDays(-4), 0, b, 7); // entry recorded on the wrong side
    move(stockkind::out(), kFrom.addDays(-3), b, 0, 2, stockkind::depoCikis());
    move(stockkind::transfer(), kFrom.addDays(-2), b, a, 5, stockkind::depoSevk());
    move(stockkind::out(), kFrom.addDays(3), 0, a, 6, stockkind::satisFaturasi(), 2, 0, 1);
    move(stockkind::in(), kFrom.addDays(4), 0, a, 9);                          // counted nowhere
    move(stockkind::out(), kFrom.addDays(5), a, 0, 8, stockkind::depoCikis()); // nowhere
    move(stockkind::transfer(), kFrom.addDays(6), a, b, 1, stockkind::depoSevk());

    for (int depot : {0, a, b}) {
        const stock::StockLedger l = list(depot);
        const stock::StockSums end = stock::stockSums(t.tr(), s, depot, kTo);
        EXPECT_EQ(l.totals.Kalan(), end.onHand()) << "depot " << depot;
        EXPECT_EQ(l.totals.KalanAdet(), end.piecesOnHand()) << "depot " << depot;
    }
    // The running balance of the last row is the remaining quantity.
    const stock::StockLedger all = list(0);
    ASSERT_FALSE(all.rows.isEmpty());
    EXPECT_EQ(all.rows.last().BAKIYE, all.totals.Kalan());
    EXPECT_EQ(all.rows.first().BAKIYE, all.totals.Devir - 6);
    // The warehouse view lists every row that names the warehouse, counted or not.
    EXPECT_EQ(list(a).rows.size(), 4);
    EXPECT_EQ(list(0).rows.size(), 4);
}

TEST_F(StockLedgerTest, RowsAreOrderedByDateKindAndDocument)
{
    move(stockkind::in(), kFrom.addDays(1), a, 0, 1, stockkind::depoGiris(), 9);
    move(stockkind::in(), kFrom.addDays(1), a, 0, 1, stockkind::depoGiris(), 8);
    move(stockkind::in(), kFrom, a, 0, 1, stockkind::depoGiris(), 7);
    const stock::StockLedger l = list(0);
    ASSERT_EQ(l.rows.size(), 3);
    QList<int> docs;
    for (const stock::StockLedgerRow& r : l.rows)
        docs << r.movement.value(QStringLiteral("EVRAKREFNO")).toInt();
    EXPECT_EQ(docs, (QList<int>{7, 8, 9}));
}

TEST_F(StockLedgerTest, AccountOfATradeDocumentOnly)
{
    const int cari =
        row(t.tr(), QStringLiteral("CARI"), {{QStringLiteral("UNVANI"), "ORMAN A.Ş."}});
    const int doc = row(t.tr(), QStringLiteral("IRSFAT"),
                        {{QStringLiteral("TIPI"), stockkind::satisFaturasi()},
                         {QStringLiteral("CARIREFNO"), cari}});
    move(stockkind::out(), kFrom, 0, a, 1, stockkind::satisFaturasi(), doc);
    move(stockkind::in(), kFrom, a, 0, 1, stockkind::depoGiris(), doc); // same key, other kind
    const stock::StockLedger l = list(0);
    ASSERT_EQ(l.rows.size(), 2);
    for (const stock::StockLedgerRow& r : l.rows) {
        const bool trade =
            r.movement.value(QStringLiteral("EVRAKTIPI")).toString() == stockkind::satisFaturasi();
        EXPECT_EQ(r.CARI, trade ? QStringLiteral("ORMAN A.Ş.") : QString());
    }
}

// The alternate currency's rate of a row: an invoice's own rate first, else the day's rate,
// else nothing.
TEST_F(StockLedgerTest, CurrencyColumnsUseTheDocumentRateThenTheDayRate)
{
    const int usd = row(t.tr(), QStringLiteral("DOVIZTIP"),
                        {{QStringLiteral("ADI"), "DOLAR"}, {QStringLiteral("AKTIF"), "E"}});
    db::Query::run(
        t.tr(),
        QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, 40)"),
        {{QStringLiteral("T"), kFrom}, {QStringLiteral("D"), usd}});
    row(t.tr(), QStringLiteral("EVRAKKURU"),
        {{QStringLiteral("EVRTABLO"), "IRSFAT"},
         {QStringLiteral("EVRREFNO"), 50},
         {QStringLiteral("DOVIZREFNO"), usd},
         {QStringLiteral("KUR"), 50.0}});
    move(stockkind::in(), kFrom, a, 0, 1, stockkind::alisFaturasi(), 50, 100);         // own rate
    move(stockkind::in(), kFrom, a, 0, 1, stockkind::alisFaturasi(), 51, 100);         // day rate
    move(stockkind::in(), kFrom, a, 0, 1, stockkind::alisIrsaliyesi(), 50, 100);       // day rate
    move(stockkind::in(), kFrom.addDays(1), a, 0, 1, stockkind::depoGiris(), 52, 100); // none

    const stock::StockLedger l = list(0, usd);
    ASSERT_EQ(l.rows.size(), 4);
    auto byDoc = [&](int doc, const QString& kind) {
        for (const stock::StockLedgerRow& r : l.rows)
            if (r.movement.value(QStringLiteral("EVRAKREFNO")).toInt() == doc &&
                r.movement.value(QStringLiteral("EVRAKTIPI")).toString() == kind)
                return r;
        return stock::StockLedgerRow{};
    };
    EXPECT_EQ(byDoc(50, stockkind::alisFaturasi()).KUR, db::Decimal(50));
    EXPECT_EQ(byDoc(50, stockkind::alisFaturasi()).DVZFIYAT, db::Decimal(2));
    EXPECT_EQ(byDoc(51, stockkind::alisFaturasi()).KUR, db::Decimal(40));
    EXPECT_EQ(byDoc(50, stockkind::alisIrsaliyesi()).KUR, db::Decimal(40));
    EXPECT_EQ(byDoc(50, stockkind::alisIrsaliyesi()).DVZFIYAT, db::Decimal::fromHundredths(250));
    EXPECT_FALSE(byDoc(52, stockkind::depoGiris()).KUR.has_value());
    EXPECT_FALSE(byDoc(52, stockkind::depoGiris()).DVZFIYAT.has_value());

    // Without the alternate currency no rate is looked up.
    for (const stock::StockLedgerRow& r : list(0).rows)
        EXPECT_FALSE(r.KUR.has_value());
}

// A price derived from a typed amount keeps more than four decimals in its double column; the
// currency price is that stored price over the rate, rounded once, not its four-decimal
// rounding over the rate. Generated prices of five to nine decimals at generated rates, against
// the quotient of the stored values read by the standard library.
TEST_F(StockLedgerTest, TheCurrencyPriceIsTheStoredPriceOverTheRate)
{
    const int usd = row(t.tr(), QStringLiteral("DOVIZTIP"),
                        {{QStringLiteral("ADI"), "DOLAR"}, {QStringLiteral("AKTIF"), "E"}});
    QRandomGenerator rng(6121);
    const double rate = 1 + static_cast<double>(rng.bounded(999999)) / 10000;
    db::Query::run(
        t.tr(),
        QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, :K)"),
        {{QStringLiteral("T"), kFrom}, {QStringLiteral("D"), usd}, {QStringLiteral("K"), rate}});
    QHash<int, mpq_class> expected;
    for (int doc = 100; doc < 400; ++doc) {
        const int places = 5 + static_cast<int>(rng.bounded(5));
        const qint64 digits = 1 + static_cast<qint64>(rng.bounded(Q_UINT64_C(99999999999)));
        QString text = QString::number(digits).rightJustified(places + 1, QLatin1Char('0'));
        text.insert(text.size() - places, QLatin1Char('.'));
        const double price = std::strtod(text.toLatin1().constData(), nullptr);
        move(stockkind::in(), kFrom, a, 0, 1, stockkind::alisFaturasi(), doc, price);
        expected.insert(doc, exact::ofDouble(price) / exact::ofDouble(rate));
    }
    const stock::StockLedger l = list(0, usd);
    ASSERT_EQ(l.rows.size(), expected.size());
    int longer = 0;
    for (const stock::StockLedgerRow& r : l.rows) {
        const int doc = r.movement.value(QStringLiteral("EVRAKREFNO")).toInt();
        ASSERT_TRUE(r.DVZFIYAT.has_value()) << doc;
        EXPECT_EQ(*r.DVZFIYAT, exact::roundedDecimal(expected.value(doc), 4)) << doc;
        const mpq_class stored =
            exact::ofDouble(r.movement.value(QStringLiteral("BFIYAT")).toDouble());
        if (exact::of(exact::roundedDecimal(stored, 4)) != stored)
            ++longer;
    }
    EXPECT_GT(longer, 250); // the prices have more decimals than four
}

} // namespace

namespace {

// Tenths that binary sums leave a residue of: each running balance and the totals are the
// decimals of the movements, so what came in and went out again leaves exactly nothing.
struct TenthsCase
{
    const char* name;
    QVector<std::pair<bool, double>> moves; // in?, quantity; one a day from the start date
    QVector<const char*> balances;          // BAKIYE after each row
    const char* kalan;
};

void PrintTo(const TenthsCase& c, std::ostream* os)
{
    *os << c.name;
}

class StockLedgerTenthsTest : public StockLedgerTest,
                              public ::testing::WithParamInterface<TenthsCase>
{
};

} // namespace

TEST_P(StockLedgerTenthsTest, RunningBalancesAreExact)
{
    const TenthsCase& c = GetParam();
    for (int i = 0; i < c.moves.size(); ++i) {
        const auto& [in, qty] = c.moves[i];
        move(in ? stockkind::in() : stockkind::out(), kFrom.addDays(i), in ? a : 0, in ? 0 : a, qty,
             in ? stockkind::depoGiris() : stockkind::depoCikis(), i + 1);
    }
    const stock::StockLedger l = list(a);
    ASSERT_EQ(l.rows.size(), c.balances.size());
    for (int i = 0; i < l.rows.size(); ++i)
        EXPECT_EQ(l.rows[i].BAKIYE, *db::Decimal::fromCText(QString::fromLatin1(c.balances[i])))
            << "row " << i;
    EXPECT_EQ(l.totals.Kalan(), *db::Decimal::fromCText(QString::fromLatin1(c.kalan)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StockLedgerTenthsTest,
                         ::testing::Values(TenthsCase{"TenthAndTwoTenthsOut",
                                                      {{true, 0.1}, {true, 0.2}, {false, 0.3}},
                                                      {"0.1", "0.3", "0"},
                                                      "0"},
                                           TenthsCase{"MirrorLeavesNoNegative",
                                                      {{true, 0.3}, {false, 0.1}, {false, 0.2}},
                                                      {"0.3", "0.2", "0"},
                                                      "0"},
                                           TenthsCase{"ElevenAndTwelveTenths",
                                                      {{true, 1.1}, {true, 1.2}, {false, 2.3}},
                                                      {"1.1", "2.3", "0"},
                                                      "0"}),
                         [](const ::testing::TestParamInfo<TenthsCase>& info) {
                             return std::string(info.param.name);
                         });
