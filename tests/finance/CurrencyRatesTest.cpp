/*
 * Checks how a rate is chosen and turned into a conversion factor, and which texts and rate tables
 * the ledger document kinds use. Each database test writes its own currencies and rates through
 * the fin builders into a fresh TempDatabase, then asks the lookup code over the same database.
 * The rate tests share a fixture whose first currency, TL, is the base, so a factor towards TL
 * equals the row's own rate. The kind tests need no database.
 */
#include "core/CurrencyRates.h"
#include "FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "finance/LedgerRates.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 3, 10);

TEST(BaseCurrency, IsTheFirstActiveCurrencyByKey)
{
    struct Case
    {
        const char* name;
        QList<bool> active; // currencies created in key order
        // Position in the order of creation, not a key: for {false, true, true} the result must be
        // the key of the second currency created.
        int expectedIndex;  // -1: none
    };
    const Case cases[] = {
        {"no currencies", {}, -1},
        {"first active", {true, true}, 0},
        {"first inactive", {false, true, true}, 1},
        {"all inactive", {false, false}, -1},
    };
    for (const Case& c : cases) {
        TempDatabase t;
        QList<int> keys;
        for (bool a : c.active)
            keys.append(fin::currency(t.tr(), QStringLiteral("C%1").arg(keys.size()), a));
        // With no active currency the answer is key 0, which the rate lookup treats as no
        // currency.
        EXPECT_EQ(core::baseCurrency(t.tr()), c.expectedIndex < 0 ? 0 : keys.at(c.expectedIndex))
            << c.name;
    }
}

class RateLookup : public ::testing::Test
{
protected:
    TempDatabase t;
    // Members are built in declaration order, so the database must stand first and TL before the
    // others. TL then gets the lowest active key, which makes it the base currency; moving it
    // below USD would change the expected factors.
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    int eur = fin::currency(t.tr(), QStringLiteral("EUR"));
};

TEST_F(RateLookup, DocumentRateElseDaySellingRateElseOneWithWarning)
{
    struct Case
    {
        const char* name;
        std::optional<double> docRate;
        std::optional<double> dayRate;
        double expected;
        bool missing;
    };
    const Case cases[] = {
        {"document rate wins", 31.5, 30.0, 31.5, false},
        {"day's selling rate", std::nullopt, 30.0, 30.0, false},
        {"zero document rate counts as missing", 0.0, 30.0, 30.0, false},
        {"zero day rate counts as missing", std::nullopt, 0.0, 1.0, true},
        {"nothing stored", std::nullopt, std::nullopt, 1.0, true},
    };
    int key = 100;
    for (const Case& c : cases) {
        // Each case gets its own day and document key, so a rate stored for one case cannot answer
        // another. The first case uses key 100 and the day 100 days after Day, 18 June 2026.
        const QDate day = Day.addDays(key);
        // An empty optional writes no row, while 0.0 writes a row holding zero. Both must lead to
        // the next source in line.
        if (c.docRate)
            fin::documentRate(t.tr(), QStringLiteral("IRSFAT"), key, usd, *c.docRate);
        if (c.dayRate)
            fin::dailyRate(t.tr(), day, usd, *c.dayRate);
        const core::RateResult r =
            core::CurrencyRates(t.tr()).rate(usd, day, QStringLiteral("IRSFAT"), key);
        EXPECT_DOUBLE_EQ(r.rate.toDouble(), c.expected) << c.name;
        EXPECT_EQ(r.missing, c.missing) << c.name;
        ++key;
    }
}

TEST_F(RateLookup, BaseCurrencyAndEmptyCurrencyNeedNoRate)
{
    core::CurrencyRates rates(t.tr());
    EXPECT_EQ(rates.baseCurrency(), tl);
    // Both give 1 without the missing flag, unlike a foreign currency with nothing stored, which
    // gives 1 with the flag set.
    for (int currency : {0, tl}) {
        const core::RateResult r = rates.rate(currency, Day);
        EXPECT_DOUBLE_EQ(r.rate.toDouble(), 1.0);
        EXPECT_FALSE(r.missing);
    }
}

TEST_F(RateLookup, FactorIsRowRateOverTargetRateLookedUpWhereTheKindKeepsIt)
{
    fin::dailyRate(t.tr(), Day, usd, 30.0);
    fin::dailyRate(t.tr(), Day, eur, 32.0);
    // An invoice row takes its rates from IRSFAT by the source key.
    fin::documentRate(t.tr(), QStringLiteral("IRSFAT"), 7, usd, 33.0);
    // A receipt row takes them from CARIHAREKET by its own key, not the source key.
    fin::documentRate(t.tr(), QStringLiteral("CARIHAREKET"), 55, usd, 34.0);
    core::CurrencyRates rates(t.tr());

    auto rate = [](const char* text) { return db::Rate::fromCText(QLatin1String(text)).value(); };
    // The document rate 33 wins over the day's 30, and the base currency as target divides by 1.
    EXPECT_EQ(
        finance::GetRateFactor(rates, finance::LedgerDocKind::SatisFaturasi, Day, 7, 1, usd, tl),
        db::Rate(33));
    // Reading by source key 7 would find no CARIHAREKET rate and fall back to the day's 30.
    EXPECT_EQ(
        finance::GetRateFactor(rates, finance::LedgerDocKind::TahsilatMakbuzu, Day, 7, 55, usd, tl),
        db::Rate(34));
    // Row 56 has no rate of its own, so both sides use the day's rates: 30 / 32 = 0.9375.
    EXPECT_EQ(finance::GetRateFactor(rates, finance::LedgerDocKind::TahsilatMakbuzu, Day, 0, 56,
                                     usd, eur),
              rate("0.9375"));
    // A quotient that does not end is rounded once to six decimals.
    EXPECT_EQ(finance::GetRateFactor(rates, finance::LedgerDocKind::AcilisFisi, Day, -2, 1, 0, usd),
              rate("0.033333"));
    // 32 / 30 = 1.0666… rounds up in the sixth decimal, while 1 / 30 above rounds down. Currency 0
    // counted as rate 1 there.
    EXPECT_EQ(
        finance::GetRateFactor(rates, finance::LedgerDocKind::AcilisFisi, Day, -2, 1, eur, usd),
        rate("1.066667"));
    EXPECT_EQ(finance::GetRateFactor(rates, finance::LedgerDocKind::AcilisFisi, Day, -2, 1, tl, tl),
              db::Rate(1));
    // Missing rates give 0, the caller's cue to warn.
    EXPECT_TRUE(finance::GetRateFactor(rates, finance::LedgerDocKind::AcilisFisi, Day.addDays(1),
                                       -2, 1, usd, tl)
                    .isZero());
    // One missing side is enough: TL has its rate of 1, but EUR has none on this day, so the
    // factor is 0 and not 1 / 1.
    EXPECT_TRUE(finance::GetRateFactor(rates, finance::LedgerDocKind::AcilisFisi, Day.addDays(1),
                                       -2, 1, tl, eur)
                    .isZero());
}

TEST(LedgerKinds, ThirtySixDistinctTextsThatFitTheColumn)
{
    const QStringList& kinds = finance::LedgerKind::all();
    EXPECT_EQ(kinds.size(), 36);
    // A set drops duplicates, so an equal size means that no two kinds share a text.
    EXPECT_EQ(QSet<QString>(kinds.begin(), kinds.end()).size(), 36);
    for (const QString& k : kinds)
        EXPECT_LE(k.size(), 20) << k.toStdString();
    // This text fills the limit of 20 exactly, so one more letter would break it.
    EXPECT_EQ(finance::LedgerKind::SenetTahsilatiAlac.size(), 20);
}

TEST(LedgerKinds, RateTableByKind)
{
    using K = finance::LedgerDocKind;
    // The table decides which key the lookup must use, as the invoice and receipt rows in the
    // factor test show.
    const std::pair<K, const char*> cases[] = {
        {K::AlisFaturasi, "IRSFAT"},      {K::SatisFaturasi, "IRSFAT"},
        {K::TeminataCekCikisi, "CEK"},    {K::IadeSenetGirisBr, "SENET"},
        {K::VirmanDekontu, "DEKONT"},     {K::TahsilatMakbuzu, "CARIHAREKET"},
        {K::CekTahsilati, "CARIHAREKET"}, {K::KKIleTahsilat, "CARIHAREKET"},
    };
    for (const auto& [kind, table] : cases)
        EXPECT_EQ(finance::LedgerKind::rateTable(kind), QLatin1String(table))
            << finance::ledgerDocKindText(kind).toStdString();
}

} // namespace
