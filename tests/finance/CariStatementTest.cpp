/*
 * Posts ledger rows and exchange rates into a temporary database and checks the balances worked
 * out from them. Amounts go in as units and come back as hundredths; a balance is credit minus
 * debit, so a debit balance is negative and marked B. The statement sums rows before the start
 * into a carried balance and lists the rest up to the end date. A missing rate calls a handler,
 * which returns true to go on at 1 or false to stop. Several tests take the same close as listed,
 * carried and bulk result and require them to agree.
 */
#include "finance/CariStatement.h"
#include "FinanceBuilders.h"
#include "db/Query.h"
#include "finance/LedgerKinds.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Jan1(2026, 1, 1);
const QDate Feb1(2026, 2, 1);
const QDate Feb10(2026, 2, 10);
const QDate Mar1(2026, 3, 1);

TEST(BalanceMark, CreditOrZeroIsAAndDebitIsB)
{
    EXPECT_EQ(finance::balanceMark(0), QStringLiteral("[A]"));
    EXPECT_EQ(finance::balanceMark(1), QStringLiteral("[A]"));
    EXPECT_EQ(finance::balanceMark(-1), QStringLiteral("[B]"));
}

class CariStatementTest : public ::testing::Test
{
protected:
    TempDatabase t;
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    int account = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ BİR"));
};

TEST_F(CariStatementTest, BalanceIsCreditMinusDebitWithItsMark)
{
    // Rows are given in units as doubles and the expected balance in hundredths: 40.25 credit less
    // 100 debit is -59.75, so -5975.
    struct Case
    {
        const char* name;
        QList<std::pair<double, double>> rows; // debit, credit
        qint64 expected;
        const char* mark;
    };
    const Case cases[] = {
        {"no rows", {}, 0, "[A]"},
        {"only credits", {{0, 10}, {0, 5.5}}, 1550, "[A]"},
        {"debit exceeds credit", {{100, 0}, {0, 40.25}}, -5975, "[B]"},
        {"settled", {{12.34, 0}, {0, 12.34}}, 0, "[A]"},
    };
    for (const Case& c : cases) {
        // A separate account per case keeps the rows of earlier cases, still in the same database,
        // out of this balance.
        const int acc = fin::cari(t.tr(), QString::fromLatin1(c.name).toUpper());
        for (const auto& [debit, credit] : c.rows)
            fin::post(t.tr(), fin::row(acc, Feb1, debit, credit));
        const qint64 b = finance::CariStatement(t.tr()).balance(acc, Mar1, tl);
        EXPECT_EQ(b, c.expected) << c.name;
        EXPECT_EQ(finance::balanceMark(b), QLatin1String(c.mark)) << c.name;
    }
}

TEST_F(CariStatementTest, CarriedRunningAndClosingBalances)
{
    fin::post(t.tr(), fin::row(account, Jan1, 100, 0));            // carried debit
    fin::post(t.tr(), fin::row(account, Feb1, 0, 30));             // running -70 [B]
    fin::post(t.tr(), fin::row(account, Feb10, 0, 90));            // running 20 [A]
    fin::post(t.tr(), fin::row(account, Mar1.addDays(1), 0, 999)); // after the end date

    const finance::StatementResult r =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Feb1, Mar1, tl);
    EXPECT_EQ(r.carriedBalance, -10000);
    EXPECT_EQ(r.carriedMark(), QStringLiteral("[B]"));
    ASSERT_EQ(r.rows.size(), 2);
    // BAKIYE is the size of the running balance and BAKIYETIP its side: -100 carried plus 30 is
    // -70, listed as 7000 with B. The carried and closing balances keep their sign.
    EXPECT_EQ(r.rows[0].BAKIYE, 7000);
    EXPECT_EQ(r.rows[0].BAKIYETIP, QStringLiteral("B"));
    EXPECT_EQ(r.rows[1].BAKIYE, 2000);
    EXPECT_EQ(r.rows[1].BAKIYETIP, QStringLiteral("A"));
    // The totals cover the listed rows alone, so the January debit of 100 is missing here and
    // shows in carriedBalance; -10000 + 12000 gives the close of 2000.
    EXPECT_EQ(r.debitTotal, 0);
    EXPECT_EQ(r.creditTotal, 12000);
    EXPECT_EQ(r.closingBalance, 2000);
    EXPECT_EQ(r.closingMark(), QStringLiteral("[A]"));
}

TEST_F(CariStatementTest, RowsOnlyBeforeTheStartCloseAtTheCarriedBalance)
{
    fin::post(t.tr(), fin::row(account, Jan1, 0, 45));
    const finance::StatementResult r =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Feb1, Mar1, tl);
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.carriedBalance, 4500);
    EXPECT_EQ(r.closingBalance, 4500);
}

TEST_F(CariStatementTest, ForeignRowsConvertAndAMissingRateCountsAsOneWithAWarning)
{
    fin::dailyRate(t.tr(), Feb1, usd, 30.0);
    fin::dailyRate(t.tr(), Feb10, usd, 0.0); // a zero rate is no rate
    fin::post(t.tr(), fin::row(account, Feb1, 10, 0, finance::LedgerKind::AcilisFisi, usd));
    fin::post(t.tr(), fin::row(account, Feb10, 0, 10, finance::LedgerKind::AcilisFisi, usd));
    // Currency 0 stands for the base currency. This row shares the day of the missing rate but
    // needs none, so the handler is called once and not twice.
    fin::post(t.tr(), fin::row(account, Feb10, 0, 60, finance::LedgerKind::AcilisFisi, 0));

    QList<QDate> warned;
    const finance::StatementResult r = finance::CariStatement(t.tr()).CalcCariStatement(
        account, Jan1, Mar1, tl, [&](const QDate& d) {
            warned.append(d);
            return true;
        });
    EXPECT_EQ(warned, QList<QDate>{Feb10});
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].BORC, 30000);
    EXPECT_EQ(r.rows[0].CAPRAZ, db::Rate(30));
    EXPECT_EQ(r.rows[1].ALACAK, 1000);
    EXPECT_EQ(r.rows[2].ALACAK, 6000);
    EXPECT_EQ(r.closingBalance, -30000 + 1000 + 6000);
    EXPECT_EQ(finance::missingRateMessage(Feb10),
              QStringLiteral("10.02.2026 tarihli kur bilgileri girilmemiş !\n"
                             "            Kur 1,00 olarak alındı .."));
}

TEST_F(CariStatementTest, AStoppingHandlerLeavesTheTotalsAtZero)
{
    fin::post(t.tr(), fin::row(account, Feb1, 0, 10));
    fin::post(t.tr(), fin::row(account, Feb10, 10, 0, finance::LedgerKind::AcilisFisi, usd));
    const finance::StatementResult r = finance::CariStatement(t.tr()).CalcCariStatement(
        account, Jan1, Mar1, tl, [](const QDate&) { return false; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.closingBalance, 0);
    // The credit of 10 on the earlier row is not reported either: a stopped statement gives no
    // partial totals.
    EXPECT_EQ(r.creditTotal, 0);
}

TEST_F(CariStatementTest, TheCashBoxHasABalanceWithoutACard)
{
    // The test adds no card for this key, so the balance has to come from the ledger rows: 250
    // less 40 is 210.00.
    fin::post(t.tr(), fin::row(finance::CashBoxRefNo, Feb1, 0, 250,
                               finance::LedgerKind::CekTahsilati, 0, 5));
    fin::post(t.tr(),
              fin::row(finance::CashBoxRefNo, Feb1, 40, 0, finance::LedgerKind::CekOdemesi, 0, 6));
    EXPECT_EQ(finance::CariStatement(t.tr()).balance(finance::CashBoxRefNo, Mar1, tl), 21000);
}

TEST_F(CariStatementTest, AZeroRowIsListedAsAZeroCredit)
{
    fin::post(t.tr(), fin::row(account, Feb1, 0, 0));
    const finance::StatementResult r =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Jan1, Mar1, tl);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].BORC, 0);
    EXPECT_EQ(r.rows[0].ALACAK, 0);
    EXPECT_EQ(r.rows[0].BAKIYETIP, QStringLiteral("A"));
}

} // namespace

namespace {

// A row may carry a debit and a credit at once: both count inside the range as well as before
// it, so the closing balance is the same whatever the start date.
TEST_F(CariStatementTest, ATwoSidedRowCountsBothSidesAndTheCloseIgnoresTheStart)
{
    finance::LedgerRow both = fin::row(account, Feb10, 100, 30);
    fin::post(t.tr(), both);
    fin::post(t.tr(), fin::row(account, Jan1, 0, 20));
    // The starts move the two rows step by step from the listed part to the carried one: both are
    // listed from Jan1, one from Feb1 and Feb10, since a row on the start day is listed, and none
    // from the day after or Mar1.
    for (const QDate& start : {Jan1, Feb1, Feb10, Feb10.addDays(1), Mar1}) {
        SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
        const finance::StatementResult r =
            finance::CariStatement(t.tr()).CalcCariStatement(account, start, Mar1, tl);
        EXPECT_EQ(r.closingBalance, 2000 + 3000 - 10000);
        EXPECT_EQ(r.closingMark(), QStringLiteral("[B]"));
        // Together with the fixed close above, this catches a row that is dropped or counted twice
        // where the carried part meets the listed one.
        EXPECT_EQ(r.carriedBalance + r.creditTotal - r.debitTotal, r.closingBalance);
    }
    const finance::StatementResult inRange =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Feb1, Mar1, tl);
    ASSERT_EQ(inRange.rows.size(), 1);
    EXPECT_EQ(inRange.rows[0].BORC, 10000);
    EXPECT_EQ(inRange.rows[0].ALACAK, 3000);
    EXPECT_EQ(inRange.rows[0].BAKIYE, 5000); // 20 carried + 30 - 100
    EXPECT_EQ(inRange.rows[0].BAKIYETIP, QStringLiteral("B"));
}

// Which rate converts a foreign row: the document's own (kept where the kind keeps it), else
// the day's, else none (1 with a warning); a statement in the row's own foreign currency needs
// no rate at all.
struct ConversionCase
{
    const char* name;
    // UTF-8 text, since the kinds contain Turkish letters. It has to match the LedgerKind texts,
    // because the comparison with SatisFaturasi below decides where the document rate is filed.
    const char* kind;
    bool documentRate;
    bool dayRate;
    bool targetIsRowCurrency;
    qint64 expected; // hundredths of the converted 10 units
    bool warned;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes the database and accounts from the fixture above; WithParamInterface adds the parameter
// without the second ::testing::Test base that TestWithParam would bring in.
class StatementConversion : public CariStatementTest,
                            public ::testing::WithParamInterface<ConversionCase>
{
};

TEST_P(StatementConversion, UsesTheDocumentRateThenTheDayRateThenWarns)
{
    const ConversionCase& c = GetParam();
    const QString kind = QString::fromUtf8(c.kind);
    const bool invoice = kind == finance::LedgerKind::SatisFaturasi;
    // An invoice row points to its document, key 77, and its rate is filed under IRSFAT with that
    // key. A receipt has no document key here, and its rate is filed under CARIHAREKET with the
    // key of the ledger row, which is known only after the post.
    const int rowKey =
        fin::post(t.tr(), fin::row(account, Feb10, 10, 0, kind, usd, invoice ? 77 : 0));
    // The two rates differ so that the amount tells which was used: 10 at the document's 40 is
    // 40000 hundredths, at the day's 30 it is 30000, and with neither it stays 1000.
    if (c.documentRate)
        fin::documentRate(t.tr(),
                          invoice ? QStringLiteral("IRSFAT") : QStringLiteral("CARIHAREKET"),
                          invoice ? 77 : rowKey, usd, 40.0);
    if (c.dayRate)
        fin::dailyRate(t.tr(), Feb10, usd, 30.0);
    int warnings = 0;
    const finance::StatementResult r = finance::CariStatement(t.tr()).CalcCariStatement(
        account, Jan1, Mar1, c.targetIsRowCurrency ? usd : tl, [&](const QDate&) {
            ++warnings;
            return true;
        });
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].BORC, c.expected);
    EXPECT_EQ(r.closingBalance, -c.expected);
    EXPECT_EQ(warnings, c.warned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, StatementConversion,
    ::testing::Values(
        ConversionCase{"ReceiptDocumentRate", "Tahsilat Makbuzu", true, true, false, 40000, false},
        ConversionCase{"InvoiceDocumentRate", "Satış Faturası", true, true, false, 40000, false},
        ConversionCase{"DayRateWithoutDocumentRate", "Tahsilat Makbuzu", false, true, false, 30000,
                       false},
        ConversionCase{"MissingRateCountsOneAndWarns", "Tahsilat Makbuzu", false, false, false,
                       1000, true},
        ConversionCase{"SameForeignCurrencyNeedsRatesOnBothSides", "Açılış Fişi", false, true, true,
                       1000, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Rows before the start are converted as the listed ones are: base rows as they are, foreign
// rows by their rates, a missing rate with its warning; the close is the same from any start.
TEST_F(CariStatementTest, CarriedForeignRowsAreConvertedLikeListedOnes)
{
    fin::dailyRate(t.tr(), Jan1, usd, 30.0);
    fin::post(t.tr(),
              fin::row(account, Jan1, 10, 0, finance::LedgerKind::AcilisFisi, usd)); // 300 debit
    fin::post(t.tr(), fin::row(account, Jan1, 0, 45.5));                             // base credit
    // The rate of Jan1 is not carried forward to Feb1: 2 dollars count as 2.00.
    fin::post(t.tr(),
              fin::row(account, Feb1, 0, 2, finance::LedgerKind::AcilisFisi, usd)); // no rate
    for (const QDate& start : {Jan1, Feb1, Feb10}) {
        SCOPED_TRACE(start.toString(Qt::ISODate).toStdString());
        // Fresh for each start, because the missing rate is reported once per statement, whether
        // its row is listed or carried.
        QList<QDate> warned;
        const finance::StatementResult r = finance::CariStatement(t.tr()).CalcCariStatement(
            account, start, Mar1, tl, [&](const QDate& d) {
                warned.append(d);
                return true;
            });
        EXPECT_EQ(r.closingBalance, -30000 + 4550 + 200);
        EXPECT_EQ(warned, QList<QDate>{Feb1});
    }
    const finance::StatementResult fromFeb10 =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Feb10, Mar1, tl);
    EXPECT_EQ(fromFeb10.carriedBalance, -30000 + 4550 + 200);
    EXPECT_TRUE(fromFeb10.rows.isEmpty());
}

} // namespace

// The closing balances of every account in one pass give what balance() gives account by
// account, in the base and in a foreign currency, with the same missing-rate calls.
TEST_F(CariStatementTest, ClosingBalancesOfAllAccountsEqualEachAccountsBalance)
{
    const int other = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ İKİ"));
    // Gets no ledger rows, to show below that such an account is left out of the result.
    const int quiet = fin::cari(t.tr(), QStringLiteral("HAREKETSİZ"));
    fin::dailyRate(t.tr(), Feb1, usd, 30.0);
    fin::dailyRate(t.tr(), Feb10, usd, 31.5);
    // In TL this account closes at 333.33 - 10.10 x 30 = 30.33. In USD the base row is divided by
    // the rate of its own day, 333.33 / 31.5 = 10.58, which leaves 0.48.
    fin::post(t.tr(), fin::row(account, Feb1, 10.10, 0, finance::LedgerKind::AcilisFisi, usd));
    fin::post(t.tr(), fin::row(account, Feb10, 0, 333.33));
    fin::post(t.tr(), fin::row(other, Feb1, 120.25, 0));
    fin::post(t.tr(), fin::row(other, Feb10, 0, 7, finance::LedgerKind::AcilisFisi, usd));
    fin::post(t.tr(), fin::row(other, Mar1, 0, 5, finance::LedgerKind::AcilisFisi, usd)); // no rate

    for (const int target : {tl, usd}) {
        SCOPED_TRACE(target == tl ? "TL" : "USD");
        // The bulk pass may meet the rows in another order than the two separate calls, so both
        // lists are sorted before the comparison. Duplicates stay in, which also compares the
        // number of calls.
        QList<QDate> bulkWarned, oneWarned;
        const auto all =
            finance::CariStatement(t.tr()).closingBalances(Mar1, target, [&](const QDate& d) {
                bulkWarned.append(d);
                return true;
            });
        ASSERT_TRUE(all.has_value());
        for (const int a : {account, other}) {
            EXPECT_EQ(all->value(a),
                      finance::CariStatement(t.tr()).balance(a, Mar1, target, [&](const QDate& d) {
                          oneWarned.append(d);
                          return true;
                      }));
        }
        // Tested with contains, since value would give 0 for a missing key as well.
        EXPECT_FALSE(all->contains(quiet));
        std::sort(bulkWarned.begin(), bulkWarned.end());
        std::sort(oneWarned.begin(), oneWarned.end());
        EXPECT_EQ(bulkWarned, oneWarned);
    }
    // The row of Mar1 has no rate and calls the handler, whose false gives no result at all
    // instead of a partial one.
    EXPECT_FALSE(finance::CariStatement(t.tr())
                     .closingBalances(Mar1, tl, [](const QDate&) { return false; })
                     .has_value());
}

// A converted amount is the exact amount x rate rounded once: 0.50 at 2.0099 is 1.00495, a
// kuruş of 1.00 in the listed rows, the carried balance and the closing balances alike.
TEST_F(CariStatementTest, AConvertedRowIsRoundedOnceToTheKurus)
{
    // Both rates expose a second rounding: 1.00495 by way of 1.005 would end at 1.01, and 0.01 x
    // 1.4950 = 0.01495 by way of 0.015 at 0.02.
    fin::dailyRate(t.tr(), Feb1, usd, 2.0099);
    fin::dailyRate(t.tr(), Feb10, usd, 1.4950);
    fin::post(t.tr(), fin::row(account, Feb1, 0.50, 0, finance::LedgerKind::AcilisFisi, usd));
    fin::post(t.tr(), fin::row(account, Feb10, 0.01, 0, finance::LedgerKind::AcilisFisi, usd));

    const finance::StatementResult listed =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Jan1, Mar1, tl);
    ASSERT_EQ(listed.rows.size(), 2);
    EXPECT_EQ(listed.rows[0].BORC, 100);
    EXPECT_EQ(listed.rows[1].BORC, 1);
    EXPECT_EQ(listed.closingBalance, -101);
    // From Mar1 both rows are carried. Rounding comes before adding, 1.00 + 0.01 = 1.01; the raw
    // sum 1.0199 would round to 1.02.
    const finance::StatementResult carried =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Mar1, Mar1, tl);
    EXPECT_EQ(carried.carriedBalance, -101);
    EXPECT_EQ(finance::CariStatement(t.tr()).closingBalances(Mar1, tl)->value(account), -101);
}

// The factor beside a row is row rate / target rate rounded once to six decimals; the amount
// itself converts with the two rates: 100.00 at 1/30 is 3.33, 200.00 at 32/30 is 213.33.
TEST_F(CariStatementTest, TheFactorHasSixDecimalsAndTheAmountUsesBothRates)
{
    const int eur = fin::currency(t.tr(), QStringLiteral("EUR"));
    fin::dailyRate(t.tr(), Feb1, usd, 30.0);
    fin::dailyRate(t.tr(), Feb1, eur, 32.0);
    fin::post(t.tr(), fin::row(account, Feb1, 100, 0, finance::LedgerKind::AcilisFisi, 0));
    fin::post(t.tr(), fin::row(account, Feb1, 200, 0, finance::LedgerKind::AcilisFisi, eur));

    // Seen in USD, a base row has the factor 1/30 and a euro row 32/30. The rounded factor would
    // be too coarse for large amounts: a million at 0.033333 gives 33333.00, where the two rates
    // give 33333.33.
    const finance::StatementResult r =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Jan1, Mar1, usd);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].CAPRAZ, db::Rate::fromCText(QStringLiteral("0.033333")).value());
    EXPECT_EQ(r.rows[0].BORC, 333);
    EXPECT_EQ(r.rows[1].CAPRAZ, db::Rate::fromCText(QStringLiteral("1.066667")).value());
    EXPECT_EQ(r.rows[1].BORC, 21333);
}

// Generated rows in the base currency and in dollars at generated day rates, listed in both
// currencies from a start inside them: every converted amount, running, carried and closing
// balance is that of exact rationals rounded once per row.
TEST_F(CariStatementTest, GeneratedStatementsMatchExactRationals)
{
    QRandomGenerator rng(4403);
    struct Generated
    {
        QDate day;
        db::Decimal debit, credit, rate;
        bool dollar;
    };
    QList<Generated> generated;
    QHash<QDate, db::Decimal> rates;
    for (int day = 0; day < 30; ++day) {
        const QDate date = Jan1.addDays(day);
        // Starts at one unit because a rate of zero counts as no rate and would bring in the
        // fallback of 1.
        const db::Decimal rate = db::Decimal::fromUnits(1 + qint64(rng.bounded(600'000)));
        fin::dailyRate(t.tr(), date, usd, rate.toDouble());
        rates.insert(date, rate);
        for (int k = int(rng.bounded(6)); k > 0; --k) {
            Generated g{date, exact::randomDecimal(rng, 10'000'000, 2),
                        exact::randomDecimal(rng, 10'000'000, 2), rate, rng.bounded(2) == 0};
            // About a third of the rows become one-sided, and a coin toss picks which side is
            // cleared; the rest keep both sides as generated.
            if (rng.bounded(3) == 0)
                (rng.bounded(2) ? g.debit : g.credit) = 0;
            fin::post(t.tr(), fin::row(account, date, g.debit.toDouble(), g.credit.toDouble(),
                                       finance::LedgerKind::AcilisFisi, g.dollar ? usd : 0));
            generated << g;
        }
    }
    // Start and end fall inside the 30 days: Jan 1 to 12 is carried, Jan 13 to 26 is listed, and
    // the last four days lie after the end and must not count.
    const QDate start = Jan1.addDays(12), end = Jan1.addDays(25);
    for (const int target : {tl, usd}) {
        SCOPED_TRACE(target == tl ? "TL" : "USD");
        // Gives hundredths. A dollar row in a USD statement is multiplied and divided by the same
        // rate and so keeps its amount exactly; a base row is divided by the rate of its day.
        auto converted = [&](const Generated& g, const db::Decimal& amount) {
            const mpq_class rowRate = g.dollar ? exact::of(g.rate) : mpq_class(1);
            const mpq_class targetRate = target == usd ? exact::of(g.rate) : mpq_class(1);
            return exact::roundHalfUp(exact::of(amount) * rowRate / targetRate, 2);
        };
        qint64 carried = 0, running = 0;
        QList<qint64> runningBalances;
        // Rows were generated in date order and posted in the same order, so this walk matches the
        // rows of the statement one by one.
        for (const Generated& g : generated) {
            if (g.day > end)
                continue;
            // Each side is rounded on its own before the subtraction, since a row may carry both a
            // debit and a credit.
            const qint64 change = converted(g, g.credit) - converted(g, g.debit);
            if (g.day < start) {
                carried += change;
            } else {
                running += change;
                runningBalances << carried + running;
            }
        }
        const finance::StatementResult r =
            finance::CariStatement(t.tr()).CalcCariStatement(account, start, end, target);
        EXPECT_EQ(r.carriedBalance, carried);
        EXPECT_EQ(r.closingBalance, carried + running);
        EXPECT_EQ(finance::CariStatement(t.tr()).closingBalances(end, target)->value(account),
                  carried + running);
        ASSERT_EQ(r.rows.size(), runningBalances.size());
        for (int i = 0; i < r.rows.size(); ++i) {
            const qint64 signedBalance =
                r.rows[i].BAKIYETIP == QStringLiteral("B") ? -r.rows[i].BAKIYE : r.rows[i].BAKIYE;
            EXPECT_EQ(signedBalance, runningBalances[i]) << "row " << i;
        }
    }
}

// Rows each legal in their NUMERIC(18,2) column whose amounts or sums do not fit an amount: the
// statement lists what it can compute and says, in Turkish, that the rest and the totals cannot
// be shown; it never fails as a whole.
TEST_F(CariStatementTest, RowsBeyondTheRangeOfAnAmountLeaveThePartThatFits)
{
    struct Case
    {
        const char* name;
        QDate hugeDate; // the row too large for an amount
        int listed;     // rows listed before it
    };
    // With a start of Feb1, the oversized row of Feb10 comes after the ordinary one, which is
    // still listed; the one of Jan1 spoils the carried balance, so nothing can be listed.
    const Case cases[] = {
        {"listed row", Feb10, 1},
        {"carried row", Jan1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int acc = fin::cari(t.tr(), QString::fromLatin1(c.name).toUpper());
        fin::post(t.tr(), fin::row(acc, Feb1, 100, 0));
        const int huge = fin::post(t.tr(), fin::row(acc, c.hugeDate, 0, 1));
        // 5.000.000.000.000.000,00: legal in the column, beyond the range of an amount.
        db::Query::run(t.tr(),
                       QStringLiteral("UPDATE CARIHAREKET SET ALACAK = :A WHERE REFNO = :R"),
                       {{QStringLiteral("A"), QStringLiteral("5000000000000000.00")},
                        {QStringLiteral("R"), huge}});
        const finance::StatementResult r =
            finance::CariStatement(t.tr()).CalcCariStatement(acc, Feb1, Mar1, tl);
        EXPECT_TRUE(r.tooLarge);
        EXPECT_FALSE(r.stopped);
        ASSERT_EQ(r.rows.size(), c.listed);
        if (c.listed > 0) {
            EXPECT_EQ(r.rows[0].BORC, 10000);
        }
        // No closing balance can be given, so it stays 0 rather than showing the part that was
        // listed.
        EXPECT_EQ(r.closingBalance, 0);
    }
    // Within the range nothing is refused.
    const finance::StatementResult fine =
        finance::CariStatement(t.tr()).CalcCariStatement(account, Feb1, Mar1, tl);
    // The oversized rows sit on other accounts of the same database and do not affect this one.
    EXPECT_FALSE(fine.tooLarge);
    EXPECT_FALSE(finance::statementTooLargeMessage().isEmpty());
}
