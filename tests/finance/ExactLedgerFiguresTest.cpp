// Conversions of ledger rows, ageing footers and voucher totals against exact rationals: each
// figure is the exact value rounded once, whatever binary arithmetic would have made of it.
#include "core/Rounding.h"
#include "finance/AccountAnalysis.h"
#include "finance/IncomeStatement.h"
#include "finance/LedgerDocKind.h"
#include "finance/LedgerRates.h"
#include "finance/VoucherPosting.h"
#include "support/ExactRational.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The expected figure is amount x rowRate / targetRate in hundredths. The inputs are texts so that
// they reach the decimal types digit for digit, without passing through a double.
struct ConversionCase
{
    const char* name;
    const char* amount;
    const char* rowRate;
    const char* targetRate;
    qint64 hundredths;
};

// Shows the case name in failure messages instead of a byte dump of the struct.
void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class LedgerConversionCases : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(LedgerConversionCases, RoundsTheExactValueOnce)
{
    const ConversionCase& c = GetParam();
    // The rates are set directly, so this tests the arithmetic alone, without a rate lookup or a
    // database.
    finance::LedgerConversion conversion;
    conversion.rowRate = *db::Rate::fromCText(QString::fromLatin1(c.rowRate));
    conversion.targetRate = *db::Rate::fromCText(QString::fromLatin1(c.targetRate));
    EXPECT_EQ(
        conversion.convertToHundredths(*db::Decimal::fromCText(QString::fromLatin1(c.amount))),
        c.hundredths);
}

// Exact halves go towards plus infinity, not away from zero: 0.25 / 10 = 0.025 gives 3 hundredths,
// while -0.025 gives -2. The cross rate 10.00 x 30.0150 / 30 is exactly 10.005 and gives 1001.
INSTANTIATE_TEST_SUITE_P(
    Rows, LedgerConversionCases,
    ::testing::Values(
        // 1.00495 is below the half: rounding to four decimals first would make it 1.01.
        ConversionCase{"JustBelowAHalfAfterFourDecimals", "0.50", "2.0099", "1", 100},
        ConversionCase{"JustBelowAHalfNegative", "-0.50", "2.0099", "1", -100},
        ConversionCase{"ExactHalfGoesUp", "0.25", "1", "10", 3},
        ConversionCase{"NegativeExactHalfGoesUp", "-0.25", "1", "10", -2},
        ConversionCase{"JustBelowAHalfOfAKurus", "0.01", "1.4950", "1", 1},
        // 1000 / 3: a factor rounded to 0.3333 before the product would give 333.30.
        ConversionCase{"QuotientOfRatesIsNotRoundedFirst", "1000.00", "1", "3", 33333},
        ConversionCase{"CrossRateExactHalf", "10.00", "30.0150", "30", 1001},
        ConversionCase{"ExactHalfOfAQuotient", "3.03", "1", "6", 51},
        // Stored rates keep six decimals: at four they would be 35.1235 and 1.0000.
        ConversionCase{"SixDecimalRate", "1000.00", "35.123456", "1", 3512346},
        ConversionCase{"SixDecimalRateBelowFourPlaces", "100000.00", "1.000049", "1", 10000490},
        ConversionCase{"SixDecimalCrossRate", "1000.00", "35.123456", "38.654321", 90866}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) {
        return std::string(info.param.name);
    });

TEST(LedgerConversion, MatchesExactRationalsOverGeneratedRows)
{
    // The fixed seed produces the same rows on every run, so a failure can be repeated.
    QRandomGenerator rng(4401);
    for (int i = 0; i < 20000; ++i) {
        const db::Decimal amount = exact::randomDecimal(rng, 1'000'000'000, 2, true);
        finance::LedgerConversion conversion;
        // The added 1 keeps both rates above zero, since bounded() can return 0 and the target
        // rate is a divisor.
        conversion.rowRate = db::Rate::fromUnits(1 + qint64(rng.bounded(100'000'000)));
        // Every third row converts into a currency of rate 1, where the division changes nothing;
        // the others are cross rates.
        conversion.targetRate =
            i % 3 == 0 ? db::Rate(1) : db::Rate::fromUnits(1 + qint64(rng.bounded(100'000'000)));
        // The product and the quotient stay exact fractions, and the only rounding is the last
        // step to two decimals.
        const qint64 expected = exact::roundHalfUp(
            exact::of(amount) * exact::of(conversion.rowRate) / exact::of(conversion.targetRate),
            2);
        ASSERT_EQ(conversion.convertToHundredths(amount), expected)
            << amount.toCText().toStdString() << " x " << conversion.rowRate.toCText().toStdString()
            << " / " << conversion.targetRate.toCText().toStdString();
    }
}

const QDate AnalysisDay(2026, 3, 31);

// Builds a document with its open amount and due date, then runs calculateAgeing on it, as the
// footer is computed from documents that have already been aged. A null date stands for a document
// without a due date.
finance::AgedDocument agedDocument(qint64 openHundredths, const QDate& due)
{
    finance::AgedDocument d;
    d.BAKIYE = db::Decimal::fromHundredths(openHundredths);
    d.VADETAR = due;
    finance::calculateAgeing(d, AnalysisDay);
    return d;
}

// Two documents due on the same day average to that day; a binary sum of their weights fell
// just below the whole number of days and named the day before.
TEST(AgeingFooterExact, DocumentsDueOnOneDayAverageToThatDay)
{
    // Both weights use 7 days, so (27634 x 7 + 28078 x 7) / 55712 is exactly 7. The average is
    // rounded down, so a result a hair below 7 would become 6.
    const QDate due = AnalysisDay.addDays(7);
    EXPECT_EQ(
        finance::ageingFooter({agedDocument(27634, due), agedDocument(28078, due)}, AnalysisDay)
            .averageDueDate,
        due);
    // The same on the past side, where a result just below -11 would be rounded down to -12.
    const QDate past = AnalysisDay.addDays(-11);
    EXPECT_EQ(finance::ageingFooter({agedDocument(4826900, past), agedDocument(3126700, past)},
                                    AnalysisDay)
                  .averageDueDate,
              past);
}

TEST(AgeingFooterExact, MatchesExactRationalsOverGeneratedDocuments)
{
    QRandomGenerator rng(4402);
    for (int i = 0; i < 10000; ++i) {
        QList<finance::AgedDocument> docs;
        // The sum of days x hundredths is kept as a big integer, so the expected average comes
        // from whole numbers alone.
        mpz_class weight = 0;
        qint64 open = 0, overdue = 0;
        const int count = 1 + int(rng.bounded(6));
        for (int k = 0; k < count; ++k) {
            const qint64 part = 1 + qint64(rng.bounded(10'000'000));
            const int days = int(rng.bounded(241)) - 120;
            // About one document in eight has no due date. It adds to the open total, and so to
            // the divisor of the average, but has no weight and is not overdue, as if it were due
            // on the analysis day.
            const QDate due = rng.bounded(8) == 0 ? QDate() : AnalysisDay.addDays(days);
            docs << agedDocument(part, due);
            open += part;
            if (due.isValid()) {
                // The amount goes through text because the GMP class has no constructor for a
                // 64-bit long long.
                weight += mpz_class(days) * mpz_class(std::to_string(part));
                // A document due on the analysis day itself already counts as overdue.
                if (days <= 0)
                    overdue += part;
            }
        }
        // Rounds towards minus infinity, where plain integer division would cut towards zero: an
        // average of -2.5 days gives -3, not -2. The divisor is at least 1, as there is at least
        // one document and each has a positive amount.
        mpz_class averageDays;
        mpz_fdiv_q(averageDays.get_mpz_t(), weight.get_mpz_t(),
                   mpz_class(std::to_string(open)).get_mpz_t());
        const finance::AgeingFooter f = finance::ageingFooter(docs, AnalysisDay);
        ASSERT_EQ(f.averageDueDate, AnalysisDay.addDays(averageDays.get_si())) << "case " << i;
        ASSERT_EQ(core::RoundToHundredths(f.overdue), overdue) << "case " << i;
        ASSERT_EQ(core::RoundToHundredths(f.openTotal), open) << "case " << i;
    }
}

// Generated transfer vouchers whose typed debit and credit lines balance exactly: the totals
// are the exact sums of the typed amounts, and the balance check never refuses one for a
// binary residue (0.1 + 0.2 against 0.3).
TEST(VoucherTotalsExact, BalancedGeneratedVouchersTotalExactlyAndPass)
{
    QRandomGenerator rng(4405);
    for (int i = 0; i < 10000; ++i) {
        finance::Voucher v;
        v.kind = finance::LedgerDocKind::VirmanDekontu;
        v.TARIH = QDate(2026, 5, 4);
        mpq_class debit = 0, credit = 0;
        // Sends the amount through the text a clerk would type, with two decimals and a comma, so
        // the parsing of typed amounts is covered too.
        const auto typed = [](const db::Decimal& d) {
            return *db::Decimal::parse(d.toCText(2).replace(QLatin1Char('.'), QLatin1Char(',')));
        };
        // One to six lines. The accounts run from 2 upwards, one per line, which leaves account 1
        // for the closing line.
        for (int k = 1 + int(rng.bounded(6)); k > 0; --k) {
            finance::VoucherLine l;
            l.CARIREFNO = 1 + k;
            const db::Decimal amount = exact::randomDecimal(rng, 100'000'000, 2);
            if (rng.bounded(2)) {
                l.BORC = typed(amount);
                debit += exact::of(amount);
            } else {
                l.ALACAK = typed(amount);
                credit += exact::of(amount);
            }
            v.lines << l;
        }
        finance::VoucherLine closing;
        closing.CARIREFNO = 1;
        // The closing line goes on the lighter side. With debit 10 and credit 15 the rest is -5,
        // so it is a debit of 5.
        const db::Decimal rest = exact::roundedDecimal(debit - credit, 2);
        if (rest.sign() >= 0) {
            closing.ALACAK = typed(rest);
            credit += exact::of(rest);
        } else {
            closing.BORC = typed(-rest);
            // rest is negative here, so subtracting it raises the debit sum by the amount of the
            // closing line.
            debit -= exact::of(rest);
        }
        // Balanced already: no closing line (a line of 0,00 is refused).
        if (!rest.isZero())
            v.lines << closing;
        ASSERT_EQ(v.debitTotal(), exact::roundHalfUp(debit, 2)) << "case " << i;
        ASSERT_EQ(v.creditTotal(), exact::roundHalfUp(credit, 2)) << "case " << i;
        // check() returns the reason for a refusal; an empty result means that the voucher may be
        // posted.
        ASSERT_FALSE(finance::VoucherPosting::check(v).has_value()) << "case " << i;
    }
}

// Amounts are texts for exactness. The ratio is the operating profit as a percentage of gross, and
// there is none when gross is zero.
struct IncomeCase
{
    const char* name;
    const char* gain;
    const char* expenses;
    const char* gross;
    const char* profit;
    const char* ratio; // nullptr: none
};

void PrintTo(const IncomeCase& c, std::ostream* os)
{
    *os << c.name;
}

db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

class IncomeStatementCases : public ::testing::TestWithParam<IncomeCase>
{
};

TEST_P(IncomeStatementCases, OperatingProfitAndRatioFromExactValues)
{
    const IncomeCase& c = GetParam();
    finance::SalesProfitSums sales;
    sales.invoiceAmount = dec(c.gross);
    sales.gain = dec(c.gain);
    const finance::IncomeStatementFigures f = finance::incomeStatement(sales, dec(c.expenses));
    EXPECT_EQ(f.operatingProfit, dec(c.profit));
    // Asserted first because the ratio is dereferenced below.
    ASSERT_EQ(f.ratio.has_value(), c.ratio != nullptr);
    if (c.ratio) {
        EXPECT_EQ(*f.ratio, dec(c.ratio));
    }
}

// The ratio is taken from the profit already rounded: 100.005 becomes 100.01, and 100.01 of 1000
// is 10.0010 percent, where the unrounded profit would give 10.0005. A profit of -100.005 goes up
// to -100.00, which makes the ratio -10.
INSTANTIATE_TEST_SUITE_P(
    Figures, IncomeStatementCases,
    ::testing::Values(
        // 100.005 in binary is 100.00499…: rounding the binary product gave 100.00.
        IncomeCase{"ExactHalfOfAKurusGoesUp", "100.005", "0", "1000", "100.01", "10.0010"},
        IncomeCase{"NegativeExactHalfGoesUp", "0", "100.005", "1000", "-100.00", "-10"},
        IncomeCase{"RatioRoundedOnceToFourDecimals", "1", "0", "3", "1", "33.3333"},
        IncomeCase{"NoSalesNoRatio", "0", "1000", "0", "-1000", nullptr}),
    [](const ::testing::TestParamInfo<IncomeCase>& info) { return std::string(info.param.name); });

TEST(IncomeStatement, MatchesExactRationalsOverGeneratedPeriods)
{
    QRandomGenerator rng(4463);
    for (int i = 0; i < 20000; ++i) {
        finance::SalesProfitSums sales;
        // Amounts have four decimals here, so rounding the profit to two really changes it in most
        // periods.
        sales.invoiceAmount = exact::randomDecimal(rng, 100'000'000'000, 4, true);
        sales.gain = exact::randomDecimal(rng, 100'000'000'000, 4, true);
        const db::Decimal expenses = exact::randomDecimal(rng, 100'000'000'000, 4);
        const finance::IncomeStatementFigures f = finance::incomeStatement(sales, expenses);
        // The difference is rounded once, and this rounded profit also goes into the expected
        // ratio below.
        const db::Decimal profit =
            exact::roundedDecimal(exact::of(sales.gain) - exact::of(expenses), 2);
        ASSERT_EQ(f.operatingProfit, profit) << "case " << i;
        // A ratio is due only for a positive invoice amount; zero or a negative amount gives none.
        ASSERT_EQ(f.ratio.has_value(), sales.invoiceAmount.sign() > 0) << "case " << i;
        if (f.ratio) {
            ASSERT_EQ(*f.ratio, exact::roundedDecimal(
                                    exact::of(profit) * 100 / exact::of(sales.invoiceAmount), 4))
                << "case " << i;
        }
    }
}

} // namespace
