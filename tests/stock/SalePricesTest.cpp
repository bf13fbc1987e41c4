/*
 * Checks how sale prices are listed, posted, converted to another currency and priced at a day's
 * rate, with a fresh TempDatabase per test. Small helpers insert currencies and rates, and rowOf
 * fetches an editable copy of a stock's list row, which reaches the database only through
 * SalePrices::post. The order of inserts matters: the first active currency becomes the base, so
 * the tests that need a base create TL before the others. Expected amounts are price x old rate /
 * new rate, or price x day rate for the viewer.
 */
#include "stock/SalePrices.h"

#include "StockBuilders.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The rate helper writes rows for this day only, so asking for the next day is enough to get the
// missing-rate case.
const QDate kDay(2026, 12, 14);

// Returns the new row's key, which the tests use as DOVIZREFNO and DVZREFNO. AKTIF must be "E"
// here, since only an active currency can become the base.
int currency(db::Transaction& tr, const QString& abbr)
{
    return build::row(tr, QStringLiteral("DOVIZTIP"),
                      {{QStringLiteral("ADI"), abbr},
                       {QStringLiteral("KISALTMA"), abbr},
                       {QStringLiteral("AKTIF"), QStringLiteral("E")}});
}

// Plain insert: it does not replace an earlier rate of the same currency and day, so a test that
// changes a rate must delete the old row first.
void rate(db::Transaction& tr, int currency, double satis)
{
    db::Query::run(
        tr, QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, :S)"),
        {{QStringLiteral("T"), kDay},
         {QStringLiteral("D"), currency},
         {QStringLiteral("S"), satis}});
}

// Searches the full price list by stock key. A stock that is not listed gives a default row, not a
// failure, so a wrong key shows up only in the caller's later checks.
stock::SalePriceListRow rowOf(db::Transaction& tr, int stock)
{
    for (const stock::SalePriceListRow& r : SalePrices::list(tr)) {
        if (r.REFNO == stock)
            return r;
    }
    return {};
}

} // namespace

TEST(SalePrices, FirstEditCreatesThePriceRowThenUpdatesIt)
{
    TempDatabase db;
    const int stock = build::stock(db.tr(), QStringLiteral("KALEM"));
    stock::SalePriceListRow row = rowOf(db.tr(), stock);
    // A zero FREFNO marks a stock that is listed but has no price row yet.
    EXPECT_EQ(row.FREFNO, 0);
    EXPECT_EQ(row.FSF[0], 0);
    row.FSF = {10, 20, 30, 40};
    const int key = SalePrices::post(db.tr(), row);
    EXPECT_GT(key, 0);
    // post writes the new key back into the row. The second post below depends on it to update
    // that same price row and return the same key.
    EXPECT_EQ(row.FREFNO, key);
    row.FSF[0] = 11;
    EXPECT_EQ(SalePrices::post(db.tr(), row), key);
    const auto stored = SalePrices::forStock(db.tr(), stock);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->REFNO, key);
    EXPECT_EQ(stored->SF[0], 11);
    EXPECT_EQ(rowOf(db.tr(), stock).FREFNO, key);
}

TEST(SalePrices, ConversionUsesEachRowsOwnCurrency)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    currency(tr, QStringLiteral("TL")); // the base currency
    const int usd = currency(tr, QStringLiteral("USD"));
    const int eur = currency(tr, QStringLiteral("EUR"));
    const int gbp = currency(tr, QStringLiteral("GBP")); // no rate that day
    rate(tr, usd, 30);
    rate(tr, eur, 32);
    // Creates a stock with only its first price set, posts it in the given currency and returns
    // the stock's key.
    auto priced = [&](const QString& name, int cur, int p) {
        stock::SalePriceListRow r = rowOf(tr, build::stock(tr, name));
        r.DVZREFNO = cur;
        r.FSF = {p, 0, 0, 0};
        SalePrices::post(tr, r);
        return r.REFNO;
    };
    const int inUsd = priced(QStringLiteral("A"), usd, 32);
    const int inEur = priced(QStringLiteral("B"), eur, 10);
    const int inGbp = priced(QStringLiteral("C"), gbp, 64);
    const int unpriced = priced(QStringLiteral("D"), usd, 0);

    QList<stock::SalePriceListRow> rows = SalePrices::list(tr);
    const stock::PriceConversion result = SalePrices::convert(tr, rows, eur, kDay);
    // A, B and C count: B although it is already in EUR, and C although GBP falls back to rate 1.
    // D has no price above zero, so it is skipped and keeps USD.
    EXPECT_EQ(result.convertedRows, 3);
    EXPECT_EQ(result.currenciesWithoutRate, QList<int>{gbp});
    auto converted = [&rows](int stock) {
        for (const stock::SalePriceListRow& r : rows) {
            if (r.REFNO == stock)
                return r;
        }
        return stock::SalePriceListRow{};
    };
    EXPECT_EQ(converted(inUsd).FSF[0], 30); // 32 x 30 / 32
    EXPECT_EQ(converted(inEur).FSF[0], 10);
    EXPECT_EQ(converted(inGbp).FSF[0], 2); // 64 x 1 / 32
    EXPECT_EQ(converted(inUsd).DVZREFNO, eur);
    EXPECT_EQ(converted(unpriced).DVZREFNO, usd);
    // Only the list changed: the caller writes it.
    EXPECT_EQ(SalePrices::forStock(tr, inUsd)->SF[0], 32);
}

TEST(SalePrices, ViewerPriceAtTheDayRate)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int tl = currency(tr, QStringLiteral("TL")); // the base currency
    rate(tr, tl, 2);                                   // typed for it, but the base is 1
    const int usd = currency(tr, QStringLiteral("USD"));
    rate(tr, usd, 30);
    stock::SalePriceListRow r = rowOf(tr, build::stock(tr, QStringLiteral("A")));
    r.DVZREFNO = usd;
    r.FSF = {1, 2, 3, 4};
    SalePrices::post(tr, r);
    // The price number counts from 1, so 3 picks FSF[2]: 3 x 30 = 90.
    EXPECT_EQ(SalePrices::viewerPrice(tr, r.REFNO, 3, kDay), 90);
    // The rate of the day before is not carried over; the factor becomes 1 and the price comes
    // back as 3.
    EXPECT_EQ(SalePrices::viewerPrice(tr, r.REFNO, 3, kDay.addDays(1)), 3); // no rate
    // A stock whose prices were never posted gives 0.
    EXPECT_EQ(SalePrices::viewerPrice(tr, build::stock(tr, QStringLiteral("B")), 1, kDay), 0);
    stock::SalePriceListRow inBase = rowOf(tr, build::stock(tr, QStringLiteral("C")));
    inBase.DVZREFNO = tl;
    inBase.FSF = {5, 0, 0, 0};
    SalePrices::post(tr, inBase);
    // 5 x 1 = 5; using the typed rate of 2 would give 10.
    EXPECT_EQ(SalePrices::viewerPrice(tr, inBase.REFNO, 1, kDay), 5);
    // The stored rate with all its six decimals: 10 x 30.123456 = 301.23456, to four decimals
    // 301.2346 (the rate cut to 30.1235 first would give 301.235).
    const int eur = currency(tr, QStringLiteral("EUR"));
    rate(tr, eur, 30.123456);
    stock::SalePriceListRow inEuro = rowOf(tr, build::stock(tr, QStringLiteral("D")));
    inEuro.DVZREFNO = eur;
    inEuro.FSF = {10, 0, 0, 0};
    SalePrices::post(tr, inEuro);
    EXPECT_EQ(SalePrices::viewerPrice(tr, inEuro.REFNO, 1, kDay),
              *db::Decimal::fromCText(QStringLiteral("301.2346")));
}

// The sale prices use the one rate lookup: the base currency (the first active one) is 1
// whatever DOVIZKUR holds for it and is never missing; another currency takes its day's rate,
// or 1 reported as missing.
TEST(SalePrices, DayRateFollowsTheBaseCurrencyRule)
{
    TempDatabase db;
    db::Transaction& tr = db.tr();
    const int tl = currency(tr, QStringLiteral("TL"));
    const int usd = currency(tr, QStringLiteral("USD"));
    const int gbp = currency(tr, QStringLiteral("GBP"));
    rate(tr, usd, 30);
    struct Case
    {
        const char* name;
        int currency;
        // Empty means that TL has no rate row in this case.
        std::optional<double> typedBaseRate;
        int rate;
        bool missing;
    };
    const Case cases[] = {
        {"base without a rate row", tl, std::nullopt, 1, false},
        {"base with a typed rate", tl, 2.0, 1, false},
        {"no currency", 0, std::nullopt, 1, false},
        {"foreign with its rate", usd, std::nullopt, 30, false},
        {"foreign without a rate", gbp, std::nullopt, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so a TL rate typed by an earlier case must go. The USD
        // rate stays, as its case needs it.
        db::Query::run(tr, QStringLiteral("DELETE FROM DOVIZKUR WHERE DOVIZREFNO = :D"),
                       {{QStringLiteral("D"), tl}});
        if (c.typedBaseRate)
            rate(tr, tl, *c.typedBaseRate);
        // Starts as the opposite of the expected value, so the check passes only if dayRate really
        // sets the flag, also when it sets false.
        bool missing = !c.missing;
        EXPECT_EQ(SalePrices::dayRate(tr, c.currency, kDay, &missing), c.rate);
        EXPECT_EQ(missing, c.missing);
    }
}

namespace {

// A conversion is price x old rate / new rate, exact until the one rounding to four decimals,
// so a factor that binary cannot hold (30.1 / 32.3) or a third gives the decimal result.
struct ConversionCase
{
    const char* name;
    double oldRate;
    double newRate;
    // Prices are text so that they are parsed as exact decimals, while the rates go in as doubles.
    const char* price;
    const char* converted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConversionCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SalePriceConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

} // namespace

TEST_P(SalePriceConversionTest, RoundsOnceToFourDecimals)
{
    const ConversionCase& c = GetParam();
    TempDatabase db;
    db::Transaction& tr = db.tr();
    currency(tr, QStringLiteral("TL")); // the base currency comes first
    // Neither currency is the base, so both the old and the new rate come from DOVIZKUR.
    const int from = currency(tr, QStringLiteral("USD"));
    const int to = currency(tr, QStringLiteral("EUR"));
    rate(tr, from, c.oldRate);
    rate(tr, to, c.newRate);
    stock::SalePriceListRow r = rowOf(tr, build::stock(tr, QStringLiteral("A")));
    r.DVZREFNO = from;
    r.FSF = {*db::Decimal::fromCText(QString::fromLatin1(c.price)), 0, 0, 0};
    SalePrices::post(tr, r);
    QList<stock::SalePriceListRow> rows = SalePrices::list(tr);
    SalePrices::convert(tr, rows, to, kDay);
    // Stops the test before rows[0] is read from an empty list.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].FSF[0], *db::Decimal::fromCText(QString::fromLatin1(c.converted)));
}

// Worked values: 10 x 1 / 3 = 3.33333... gives 3.3333, 100 x 30.1 / 32.3 = 93.18885... gives
// 93.1889, and 0.0001 x 1 / 2 = 0.00005 is an exact half and goes up to 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalePriceConversionTest,
    ::testing::Values(ConversionCase{"AThird", 1, 3, "10", "3.3333"},
                      ConversionCase{"TwoThirdsGoUp", 2, 3, "10", "6.6667"},
                      ConversionCase{"DecimalRates", 30.1, 32.3, "100", "93.1889"},
                      ConversionCase{"HalfOfTheLastDecimalGoesUp", 1, 2, "0.0001", "0.0001"},
                      ConversionCase{"BinaryNeighbourOfAHalf", 1.005, 1, "1000", "1005"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
        // The case name becomes part of the test name, so it must be unique and hold only letters,
        // digits and underscores.
        return std::string(info.param.name);
    });
