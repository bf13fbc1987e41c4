#include "stock/SalePrices.h"

#include "StockBuilders.h"
#include "db/Query.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate kDay(2026, 12, 14);

int currency(Transaction& tr, const QString& abbr)
{
    return build::row(tr, QStringLiteral("DOVIZTIP"),
                      {{QStringLiteral("ADI"), abbr},
                       {QStringLiteral("KISALTMA"), abbr},
                       {QStringLiteral("AKTIF"), QStringLiteral("E")}});
}

void rate(Transaction& tr, int currency, double satis)
{
    Query::run(
        tr, QStringLiteral("INSERT INTO DOVIZKUR (TARIH, DOVIZREFNO, SATIS) VALUES (:T, :D, :S)"),
        {{QStringLiteral("T"), kDay},
         {QStringLiteral("D"), currency},
         {QStringLiteral("S"), satis}});
}

SalePriceListRow rowOf(Transaction& tr, int stock)
{
    for (const SalePriceListRow& r : SalePrices::list(tr)) {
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
    SalePriceListRow row = rowOf(db.tr(), stock);
    EXPECT_EQ(row.FREFNO, 0);
    EXPECT_DOUBLE_EQ(row.FSF[0], 0);
    row.FSF = {10, 20, 30, 40};
    const int key = SalePrices::post(db.tr(), row);
    EXPECT_GT(key, 0);
    EXPECT_EQ(row.FREFNO, key);
    row.FSF[0] = 11;
    EXPECT_EQ(SalePrices::post(db.tr(), row), key);
    const auto stored = SalePrices::forStock(db.tr(), stock);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->REFNO, key);
    EXPECT_DOUBLE_EQ(stored->SF[0], 11);
    EXPECT_EQ(rowOf(db.tr(), stock).FREFNO, key);
}

TEST(SalePrices, ConversionUsesEachRowsOwnCurrency)
{
    TempDatabase db;
    Transaction& tr = db.tr();
    const int usd = currency(tr, QStringLiteral("USD"));
    const int eur = currency(tr, QStringLiteral("EUR"));
    const int gbp = currency(tr, QStringLiteral("GBP")); // no rate that day
    rate(tr, usd, 30);
    rate(tr, eur, 32);
    auto priced = [&](const QString& name, int cur, double p) {
        SalePriceListRow r = rowOf(tr, build::stock(tr, name));
        r.DVZREFNO = cur;
        r.FSF = {p, 0, 0, 0};
        SalePrices::post(tr, r);
        return r.REFNO;
    };
    const int inUsd = priced(QStringLiteral("A"), usd, 32);
    const int inEur = priced(QStringLiteral("B"), eur, 10);
    const int inGbp = priced(QStringLiteral("C"), gbp, 64);
    const int unpriced = priced(QStringLiteral("D"), usd, 0);

    const PriceConversion result = SalePrices::convertAll(tr, eur, kDay);
    EXPECT_EQ(result.convertedRows, 3);
    EXPECT_EQ(result.currenciesWithoutRate, QList<int>{gbp});
    EXPECT_DOUBLE_EQ(SalePrices::forStock(tr, inUsd)->SF[0], 30); // 32 x 30 / 32
    EXPECT_DOUBLE_EQ(SalePrices::forStock(tr, inEur)->SF[0], 10);
    EXPECT_DOUBLE_EQ(SalePrices::forStock(tr, inGbp)->SF[0], 2); // 64 x 1 / 32
    EXPECT_EQ(SalePrices::forStock(tr, inUsd)->DVZREFNO, eur);
    EXPECT_EQ(SalePrices::forStock(tr, unpriced)->DVZREFNO, usd);
}

TEST(SalePrices, ViewerPriceAtTheDayRate)
{
    TempDatabase db;
    Transaction& tr = db.tr();
    const int usd = currency(tr, QStringLiteral("USD"));
    rate(tr, usd, 30);
    SalePriceListRow r = rowOf(tr, build::stock(tr, QStringLiteral("A")));
    r.DVZREFNO = usd;
    r.FSF = {1, 2, 3, 4};
    SalePrices::post(tr, r);
    EXPECT_DOUBLE_EQ(SalePrices::viewerPrice(tr, r.REFNO, 3, kDay), 90);
    EXPECT_DOUBLE_EQ(SalePrices::viewerPrice(tr, r.REFNO, 3, kDay.addDays(1)), 3); // no rate
    EXPECT_DOUBLE_EQ(SalePrices::viewerPrice(tr, build::stock(tr, QStringLiteral("B")), 1, kDay),
                     0);
}
