/*
 * Tests the daily exchange rates held in DOVIZKUR, from the text of a cell to the stored row and
 * back, and the currency settings kept beside them. A day is loaded as one line per currency, the
 * lines are changed in memory and handed back to save, which also updates their stored flags.
 * Filling a range works from what readRange saw, so the range is read first and its result passed
 * on. The fixture creates TL, USD and DM in that order, and load keeps it, so index 1 is USD
 * throughout.
 */
#include "finance/DailyRates.h"
#include "FinanceBuilders.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "finance/RateText.h"
#include "support/DefaultLocale.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 1, 10);

// Dereferences the parse result without a check, so the text must be a valid rate with a point as
// its decimal mark.
db::Rate R(const char* text)
{
    return *db::Rate::fromCText(QString::fromLatin1(text));
}

// Currency 0 switches the filter off and counts the whole table, since the first half of the
// condition is then true for every row.
int rowCount(db::Transaction& tr, int currency = 0)
{
    return db::Query::scalar(tr, "select count(*) from DOVIZKUR where :D = 0 or DOVIZREFNO = :D",
                             {{"D", currency}})
        .toInt();
}

class DailyRatesTest : public ::testing::Test
{
protected:
    TempDatabase t;
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    // Inactive, so it appears in the full list and in a loaded day but not among the active
    // currencies.
    int old = fin::currency(t.tr(), QStringLiteral("DM"), false);
};

TEST_F(DailyRatesTest, LoadListsEveryCurrencyWithTheDaysRates)
{
    fin::dailyRate(t.tr(), Day, usd, 30.5);
    // A rate of the following day must not show up in the day loaded: TL is expected unstored,
    // with an empty selling rate.
    fin::dailyRate(t.tr(), Day.addDays(1), tl, 1);
    const QList<finance::DailyRateLine> lines = finance::DailyRates::load(t.tr(), Day);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].currency, tl);
    EXPECT_FALSE(lines[0].stored);
    EXPECT_FALSE(lines[0].SATIS);
    EXPECT_TRUE(lines[1].stored);
    EXPECT_EQ(*lines[1].SATIS, R("30.5"));
    EXPECT_EQ(lines[2].AKTIF, QStringLiteral("H"));
}

TEST_F(DailyRatesTest, SavingStoresTypedCurrenciesOnlyAndASecondSaveUpdates)
{
    QList<finance::DailyRateLine> lines = finance::DailyRates::load(t.tr(), Day);
    lines[1].SATIS = R("30.25");
    finance::DailyRates::save(t.tr(), Day, lines);
    EXPECT_EQ(rowCount(t.tr()), 1); // no zero rows for the untyped currencies
    // The lines were not loaded again, so save itself has set the flag on the line it wrote.
    EXPECT_TRUE(lines[1].stored);
    EXPECT_FALSE(lines[0].stored);

    lines[1].SATIS = R("31.123456");
    lines[1].ALIS = R("30");
    finance::DailyRates::save(t.tr(), Day, lines);
    // Still one row: the second save of the same day and currency changed the row instead of
    // adding one.
    EXPECT_EQ(rowCount(t.tr()), 1);
    const QList<finance::DailyRateLine> back = finance::DailyRates::load(t.tr(), Day);
    EXPECT_EQ(*back[1].SATIS, R("31.123456")); // all six decimals come back
    EXPECT_EQ(*back[1].ALIS, R("30"));
    EXPECT_EQ(*back[1].EFSATIS, db::Rate()); // an empty cell of a stored row is 0
}

// A negative rate (-5) is refused naming the currency, nothing written; it had been stored.
TEST_F(DailyRatesTest, ANegativeRateIsRefusedAndNothingIsWritten)
{
    QList<finance::DailyRateLine> lines = finance::DailyRates::load(t.tr(), Day);
    // The valid TL line stands before the refused USD line, so a count of 0 also proves that the
    // lines ahead of the refused one were not kept.
    lines[0].SATIS = R("1");
    lines[1].ALIS = R("-5");
    try {
        finance::DailyRates::save(t.tr(), Day, lines);
        // Without this line the test would pass if save accepted the rate and threw nothing.
        ADD_FAILURE() << "saved";
    } catch (const core::RefusalError& r) {
        EXPECT_EQ(r.message(), QStringLiteral("USD KURU 0'DAN BÜYÜK OLMALIDIR"));
    }
    EXPECT_EQ(rowCount(t.tr()), 0);
}

TEST_F(DailyRatesTest, FillingAMonthOverwritesTheRangeOnly)
{
    fin::dailyRate(t.tr(), Day, usd, 29.0);
    // One day past the range to be filled, so an overrun at the upper end would change the
    // expected counts.
    fin::dailyRate(t.tr(), QDate(2026, 2, 1), usd, 29.5);
    const QDate first(2026, 1, 1), last(2026, 1, 31);
    const finance::DailyRates::StoredRange seen =
        finance::DailyRates::readRange(t.tr(), usd, first, last);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.loaded.document(),
              QStringLiteral("01.01.2026 - 31.01.2026 TARİHLİ USD KURLARI"));
    finance::RateSet rates;
    // Only the selling rate is set; the buying rate left empty is stored as 0, as the last check
    // on the filled day shows.
    rates.SATIS = R("30.1234");
    finance::DailyRates::fillRange(t.tr(), usd, first, last, rates, seen.loaded);
    EXPECT_EQ(finance::DailyRates::readRange(t.tr(), usd, first, last).count, 31);
    // 31 days of January, one of which already had a row, plus the untouched row of 1 February.
    EXPECT_EQ(rowCount(t.tr(), usd), 32);
    // The fallback values differ from the expected ones, so an empty rate cannot pass for 30.1234
    // here or for 0 on the next line.
    EXPECT_EQ(finance::DailyRates::load(t.tr(), Day)[1].SATIS.value_or(0), R("30.1234"));
    EXPECT_EQ(finance::DailyRates::load(t.tr(), Day)[1].ALIS.value_or(-1), db::Rate());

    finance::DailyRates::fillRange(
        t.tr(), usd, last, first, rates,
        finance::DailyRates::readRange(t.tr(), usd, last, first).loaded); // reversed: nothing
    EXPECT_EQ(rowCount(t.tr(), usd), 32);
}

// A rate cell is read exactly from its text, to six decimals; anything else is refused and an
// empty cell is no rate.
TEST(RateText, TypedRatesAreReadExactly)
{
    // In Turkish the comma is the decimal mark and the point separates thousands. So "1.234" reads
    // as 1234, while "1.234567" is refused because six digits after a point are no thousands
    // group.
    const DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    struct Case
    {
        const char* name;
        const char* text;
        // Needed beside the rate, because a blank cell and a refused text both give no rate: the
        // blank one is ok, the refused one is not.
        bool ok;
        std::optional<db::Rate> rate;
    };
    const Case cases[] = {
        {"SixDecimalsWithAComma", "1,234567", true, R("1.234567")},
        {"APointIsNoDecimalMark", "1.234567", false, std::nullopt},
        {"APointBetweenThousands", "1.234", true, R("1234")},
        {"ShownFormWithThousands", "1.234,567891", true, R("1234.567891")},
        {"BinaryHasNoExactForm", "35,123457", true, R("35.123457")},
        {"WholeNumber", "30", true, R("30")},
        {"Empty", "  ", true, std::nullopt},
        {"SevenDecimalsRefused", "1,2345678", false, std::nullopt},
        {"LettersRefused", "3O,5", false, std::nullopt},
        {"TwoMarksRefused", "1,2,3", false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so parseRate has to set the flag for
        // accepted and refused texts alike.
        bool ok = !c.ok;
        EXPECT_EQ(finance::parseRate(QString::fromLatin1(c.text), &ok), c.rate) << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
    }
}

TEST(RateText, RatesShowUpToSixDecimals)
{
    const DefaultLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(finance::formatRate(std::optional<db::Rate>(R("1234.567891"))),
              QStringLiteral("1.234,567891"));
    // Trailing zeros are not padded to six decimals, and a missing rate shows as empty text
    // instead of 0.
    EXPECT_EQ(finance::formatRate(std::optional<db::Rate>(R("30.5"))), QStringLiteral("30,5"));
    EXPECT_EQ(finance::formatRate(std::optional<db::Rate>(R("30"))), QStringLiteral("30"));
    EXPECT_EQ(finance::formatRate(std::optional<db::Rate>()), QString());
}

TEST_F(DailyRatesTest, CurrencySettingsReachTheSession)
{
    // The session outlives a single test, so it is reset here and again at the end to keep these
    // settings out of other tests.
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    finance::CurrencyList::storeSettings(t.tr(), {1, usd});
    // Read straight after the store, without a reload in between: storeSettings updates the
    // running session as well as the database.
    EXPECT_EQ(core::session().CompanySettings.DVZKULLANIM, 1);
    EXPECT_EQ(core::session().CompanySettings.ALTERDVZ, usd);
    const finance::CurrencySettings back = finance::CurrencyList::loadSettings(t.tr());
    EXPECT_EQ(back.DVZKULLANIM, 1);
    EXPECT_EQ(back.ALTERDVZ, usd);
    finance::CurrencyList::storeSettings(t.tr(), {0, usd});
    EXPECT_EQ(core::session().CompanySettings.DVZKULLANIM, 0);
    // Two stores leave one settings row, so the second one replaced the values of the first.
    EXPECT_EQ(db::Query::scalar(t.tr(), "select count(*) from AYARLAR").toInt(), 1);
    core::resetSession();
}

TEST_F(DailyRatesTest, ActiveCurrenciesAreThePickersList)
{
    const QList<finance::Currency> active = finance::CurrencyList::currencies(t.tr(), true);
    ASSERT_EQ(active.size(), 2);
    EXPECT_EQ(active[1].REFNO, usd);
    EXPECT_EQ(finance::CurrencyList::currencies(t.tr()).size(), 3);
}

} // namespace
