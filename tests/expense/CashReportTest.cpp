// The cash report: figures of a day with base and foreign-currency moves, the realised exchange
// difference, the opening balance from moves before the range, the order of one day's rows,
// the point-of-sale condition and the missing-rate warnings (a rate of 0 counts as missing).
#include "expense/CashReport.h"

#include "ExpenseBuilders.h"
#include "core/Rounding.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerKinds.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

const QDate Day(2026, 6, 10);

db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

class CashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
    }
    void TearDown() override { core::resetSession(); }

    int ledger(const QString& kind, const QDate& day, double debit, double credit, int currency = 0,
               int account = 0, int salesPoint = 0)
    {
        finance::LedgerRow r =
            fin::row(account ? account : customer, day, debit, credit, kind, currency);
        const int key = fin::post(t.tr(), r);
        db::Query::run(t.tr(),
                       QStringLiteral("update CARIHAREKET set SANOKREFNO = :S where REFNO = :K"),
                       {{"S", salesPoint > 0 ? QVariant(salesPoint) : QVariant()}, {"K", key}});
        t.tr().commitRetaining();
        return key;
    }
    expense::CashReportResult run(const QDate& from, const QDate& to, int currency = 0,
                                  int salesPoint = 0)
    {
        warnings.clear();
        return expense::CashReport(t.tr()).compute({from, to, currency, salesPoint},
                                                   [this](const QString& m) { warnings << m; });
    }

    TempDatabase t;
    int tl = fin::currency(t.tr(), QStringLiteral("TL"));
    int usd = fin::currency(t.tr(), QStringLiteral("USD"));
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ A.Ş."));
    int g = gx::group(t.tr(), QStringLiteral("GENEL"));
    int rent = gx::item(t.tr(), g, QStringLiteral("KİRA"));
    QStringList warnings;
};

TEST_F(CashReportTest, BaseCurrencyReceiptAndExpensePayment)
{
    gx::payment(t.tr(), g, rent, Day, 300, QStringLiteral("haziran"));
    ledger(finance::LedgerKind::TahsilatMakbuzu, Day, 0, 1000);
    const expense::CashReportResult r = run(Day.addDays(-9), Day);
    EXPECT_EQ(r.opening.shown(), db::Decimal(0));
    EXPECT_EQ(r.opening.mark(), QStringLiteral("[A]"));
    EXPECT_EQ(r.debitTotal, db::Decimal(1000));
    EXPECT_EQ(r.creditTotal, db::Decimal(300));
    EXPECT_EQ(r.balance.shown(), db::Decimal(700));
    EXPECT_EQ(r.balance.mark(), QStringLiteral("[B]"));
    EXPECT_EQ(r.position, QStringLiteral("700,00 TL"));
    // On one day the ledger move comes before the expense payment, which names its item.
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].EVRAKTIPI, finance::LedgerKind::TahsilatMakbuzu);
    EXPECT_EQ(r.rows[0].CARI, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(r.rows[1].EVRAKTIPI, QStringLiteral("Gider Ödeme Fişi"));
    EXPECT_EQ(r.rows[1].CARI, QStringLiteral("KİRA"));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(CashReportTest, ForeignCurrencyDayGivesTheRealisedExchangeDifference)
{
    const int in = ledger(finance::LedgerKind::TahsilatMakbuzu, Day, 0, 100, usd);
    fin::documentRate(t.tr(), QStringLiteral("CARIHAREKET"), in, usd, 30);
    const int out = ledger(finance::LedgerKind::OdemeMakbuzu, Day, 60, 0, usd);
    fin::documentRate(t.tr(), QStringLiteral("CARIHAREKET"), out, usd, 35);
    gx::payment(t.tr(), g, rent, Day, 100);
    t.tr().commitRetaining();

    const expense::CashReportResult r = run(Day, Day);
    EXPECT_EQ(r.debitTotal, db::Decimal(3000));
    EXPECT_EQ(r.creditTotal, db::Decimal(2200));
    EXPECT_EQ(r.balance.shown(), db::Decimal(800));
    EXPECT_EQ(r.balance.mark(), QStringLiteral("[B]"));
    EXPECT_EQ(r.exchangeDifference, db::Decimal(300)); // 60 x (35 - 30)
    EXPECT_EQ(r.result, db::Decimal(1100));
    EXPECT_EQ(r.position, QStringLiteral("-100,00 TL + 40,00 USD"));
    ASSERT_EQ(r.currencies.size(), 1);
    EXPECT_EQ(r.currencies[0].DVZADI, QStringLiteral("USD"));
    EXPECT_EQ(r.currencies[0].DVZFARK(), db::Decimal(40));
    EXPECT_TRUE(warnings.isEmpty());

    // The same day reported in USD: the base-currency payment is divided by the day's rate.
    fin::dailyRate(t.tr(), Day, usd, 32);
    t.tr().commitRetaining();
    const expense::CashReportResult u = run(Day, Day, usd);
    EXPECT_EQ(u.debitTotal, db::Decimal(100));
    EXPECT_EQ(u.creditTotal, dec("63.13")); // 60 USD and 100 TL / 32, to the cent
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(CashReportTest, MovesBeforeTheRangeOnlyMakeTheOpeningBalance)
{
    ledger(finance::LedgerKind::TahsilatMakbuzu, Day.addDays(-1), 0, 500);
    gx::payment(t.tr(), g, rent, Day.addDays(-2), 120);
    ledger(finance::LedgerKind::OdemeMakbuzu, Day, 50, 0);
    // Another account's row that is neither a receipt nor the cash box is no cash.
    ledger(finance::LedgerKind::BorcDekontu, Day, 999, 0);
    // A cash-box row of a cheque collection is cash.
    ledger(finance::LedgerKind::CekTahsilati, Day, 0, 25, 0, finance::CashBoxRefNo);

    const expense::CashReportResult r = run(Day, Day);
    EXPECT_EQ(r.opening.signedValue, db::Decimal(-380));
    EXPECT_EQ(r.opening.mark(), QStringLiteral("[B]"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.debitTotal, db::Decimal(25));
    EXPECT_EQ(r.creditTotal, db::Decimal(50));
    EXPECT_EQ(r.balance.signedValue, db::Decimal(-355));
    EXPECT_EQ(r.position, QStringLiteral("355,00 TL"));

    const expense::CashReportResult day0 = run(Day.addDays(-1), Day.addDays(-1));
    EXPECT_EQ(day0.opening.signedValue, db::Decimal(120));
    ASSERT_EQ(day0.rows.size(), 1);

    EXPECT_TRUE(run(Day, Day.addDays(-1)).rows.isEmpty()); // last date before the first
}

TEST_F(CashReportTest, PointOfSaleConditionIsPartOfEveryRead)
{
    ledger(finance::LedgerKind::TahsilatMakbuzu, Day, 0, 100, 0, 0, 3);
    ledger(finance::LedgerKind::TahsilatMakbuzu, Day, 0, 40, 0, 0, 0);
    gx::payment(t.tr(), g, rent, Day, 7, {}, 3);
    gx::payment(t.tr(), g, rent, Day, 9, {}, 0);

    const expense::CashReportResult point = run(Day, Day, 0, 3);
    EXPECT_EQ(point.debitTotal, db::Decimal(100));
    EXPECT_EQ(point.creditTotal, db::Decimal(7));
    EXPECT_EQ(point.position, QStringLiteral("93,00 TL"));
    const expense::CashReportResult none = run(Day, Day, 0, 0);
    EXPECT_EQ(none.debitTotal, db::Decimal(40));
    EXPECT_EQ(none.creditTotal, db::Decimal(9));
}

TEST_F(CashReportTest, MissingOrZeroRatesCountAsOneWithAWarning)
{
    struct Case
    {
        const char* name;
        std::optional<double> dayRate; // USD's rate of the day; none: no row
        int reportCurrency;
        int warnings;
        db::Decimal debit;
    };
    const QList<Case> cases{
        {"no rate, base report", std::nullopt, 0, 1, 100},
        {"zero rate, base report", 0.0, 0, 1, 100},
        {"rate, base report", 30.0, 0, 0, 3000},
        {"same currency report, no rate", std::nullopt, -1, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Query::run(t.tr(), QStringLiteral("delete from CARIHAREKET"));
        db::Query::run(t.tr(), QStringLiteral("delete from DOVIZKUR"));
        t.tr().commitRetaining();
        ledger(finance::LedgerKind::TahsilatMakbuzu, Day, 0, 100, usd);
        if (c.dayRate) {
            fin::dailyRate(t.tr(), Day, usd, *c.dayRate);
            t.tr().commitRetaining();
        }
        const expense::CashReportResult r = run(Day, Day, c.reportCurrency < 0 ? usd : tl);
        EXPECT_EQ(warnings.size(), c.warnings);
        if (!warnings.isEmpty()) {
            EXPECT_EQ(warnings[0], QStringLiteral("10.06.2026 tarihli kur bilgileri girilmemiş !\n"
                                                  "            Kur 1,00 olarak alındı .."));
        }
        EXPECT_EQ(r.debitTotal, c.debit);
    }
}

// A converted move is its exact amount x rate rounded once: 0.50 dollars at 2.0099 is 1.00495,
// one lira; 0.01 lira at a dollar rate of 2.0202 is 0.00495 dollars, nothing.
TEST_F(CashReportTest, AConvertedMoveIsRoundedOnceToTheCent)
{
    const int in = ledger(finance::LedgerKind::TahsilatMakbuzu, Day, 0, 0.50, usd);
    fin::documentRate(t.tr(), QStringLiteral("CARIHAREKET"), in, usd, 2.0099);
    t.tr().commitRetaining();
    EXPECT_EQ(run(Day, Day).debitTotal, db::Decimal(1));
    EXPECT_EQ(run(Day.addDays(1), Day.addDays(1)).opening.shown(), db::Decimal(1));

    gx::payment(t.tr(), g, rent, Day.addDays(2), 0.01);
    fin::dailyRate(t.tr(), Day.addDays(2), usd, 2.0202);
    t.tr().commitRetaining();
    EXPECT_EQ(run(Day.addDays(2), Day.addDays(2), usd).creditTotal, db::Decimal(0));
}

// Generated receipts in lira and dollars at generated rates and generated payments, reported
// in both currencies from a day inside them: the opening balance and every row equal exact
// rationals rounded once per move.
TEST_F(CashReportTest, GeneratedMovesMatchExactRationals)
{
    QRandomGenerator rng(4404);
    struct Move
    {
        QDate day;
        db::Decimal in, out, ownRate, dayRate;
        bool dollar, payment;
    };
    QList<Move> moves;
    for (int d = 0; d < 20; ++d) {
        const QDate day = Day.addDays(d);
        const db::Decimal dayRate = db::Decimal::fromUnits(1 + qint64(rng.bounded(600'000)));
        fin::dailyRate(t.tr(), day, usd, dayRate.toDouble());
        for (int k = int(rng.bounded(5)); k > 0; --k) {
            Move m{day,
                   exact::randomDecimal(rng, 10'000'000, 2),
                   0,
                   dayRate,
                   dayRate,
                   rng.bounded(2) == 0,
                   rng.bounded(4) == 0};
            if (m.payment) {
                m.dollar = false;
                gx::payment(t.tr(), g, rent, day, m.in.toDouble());
            } else {
                if (rng.bounded(2))
                    std::swap(m.in, m.out);
                const int key = ledger(m.out.isZero() ? finance::LedgerKind::TahsilatMakbuzu
                                                      : finance::LedgerKind::OdemeMakbuzu,
                                       day, m.out.toDouble(), m.in.toDouble(), m.dollar ? usd : 0);
                if (m.dollar && rng.bounded(2)) {
                    m.ownRate = db::Decimal::fromUnits(1 + qint64(rng.bounded(600'000)));
                    fin::documentRate(t.tr(), QStringLiteral("CARIHAREKET"), key, usd,
                                      m.ownRate.toDouble());
                }
            }
            moves << m;
        }
    }
    t.tr().commitRetaining();
    const QDate from = Day.addDays(8), to = Day.addDays(15);
    for (const int report : {0, usd}) {
        SCOPED_TRACE(report ? "USD" : "TL");
        qint64 opening = 0, debit = 0, credit = 0;
        for (const Move& m : moves) {
            if (m.day > to)
                continue;
            qint64 in = 0, out = 0;
            if (m.payment) {
                const mpq_class rate = report ? exact::of(m.dayRate) : mpq_class(1);
                out = exact::roundHalfUp(exact::of(m.in) / rate, 2);
            } else {
                const mpq_class own = m.dollar ? exact::of(m.ownRate) : mpq_class(1);
                const mpq_class target = report ? exact::of(m.ownRate) : mpq_class(1);
                const mpq_class rate = m.dollar || !report ? mpq_class(own / target)
                                                           : mpq_class(1 / exact::of(m.dayRate));
                in = exact::roundHalfUp(exact::of(m.in) * rate, 2);
                out = exact::roundHalfUp(exact::of(m.out) * rate, 2);
            }
            if (m.day < from) {
                opening += out - in;
            } else {
                debit += in;
                credit += out;
            }
        }
        const expense::CashReportResult r = run(from, to, report);
        EXPECT_EQ(core::RoundToHundredths(r.opening.signedValue), opening);
        EXPECT_EQ(core::RoundToHundredths(r.debitTotal), debit);
        EXPECT_EQ(core::RoundToHundredths(r.creditTotal), credit);
        EXPECT_TRUE(warnings.isEmpty());
    }
}

// The realised exchange difference of a currency, KASDVZTUT - FARK, is rounded once from its
// exact value: the cash held at the average converted rate less the converted balance.
TEST(CashCurrencyCheck, ExchangeDifferenceMatchesExactRationals)
{
    QRandomGenerator rng(4405);
    for (int i = 0; i < 10000; ++i) {
        expense::CashCurrencyCheck c;
        c.DVZBORC = exact::randomDecimal(rng, 100'000'000, 2);
        if (c.DVZBORC.isZero())
            c.DVZBORC = 1;
        c.DVZALACAK = exact::randomDecimal(rng, 100'000'000, 2);
        c.BORC = exact::randomDecimal(rng, 1'000'000'000'000, 4);
        c.ALACAK = exact::randomDecimal(rng, 1'000'000'000'000, 4);
        const mpq_class dvzFark = exact::of(c.DVZBORC) - exact::of(c.DVZALACAK);
        const mpq_class fark = exact::of(c.BORC) - exact::of(c.ALACAK);
        const mpq_class expected = exact::of(c.BORC) / exact::of(c.DVZBORC) * dvzFark - fark;
        ASSERT_EQ(c.kurFarkiHundredths(), exact::roundHalfUp(expected, 2)) << "case " << i;
    }
    // Exact halves go up: 2 units received for 0.01, 1 still held, is 0.005 held; less a
    // converted balance of 0 it is 0.01, less one of 0.01 it is -0.005, so 0.
    expense::CashCurrencyCheck half;
    half.DVZBORC = 2;
    half.DVZALACAK = 1;
    half.BORC = db::Decimal::fromUnits(100);
    half.ALACAK = db::Decimal::fromUnits(100);
    EXPECT_EQ(half.kurFarkiHundredths(), 1);
    half.ALACAK = 0;
    EXPECT_EQ(half.kurFarkiHundredths(), 0);
    EXPECT_EQ(expense::CashCurrencyCheck().kurFarkiHundredths(), 0);
}

// "Gerçekleşmiş Kur Farkı" sums the currencies' unrounded differences and rounds the sum once:
// two differences of 0,004 and 0,003 are 0,01 together (each rounded first, 0,00); thirds that
// add up to a whole kuruş give it exactly. Over generated reports of one to six currencies
// against the exact sum of rationals.
TEST(CashCurrencyCheck, ReportDifferenceSumsUnroundedValuesAndRoundsOnce)
{
    const auto check = [](qint64 dvzBorc, qint64 dvzAlacak, qint64 borcUnits, qint64 alacakUnits) {
        expense::CashCurrencyCheck c;
        c.DVZBORC = db::Decimal::fromUnits(dvzBorc);
        c.DVZALACAK = db::Decimal::fromUnits(dvzAlacak);
        c.BORC = db::Decimal::fromUnits(borcUnits);
        c.ALACAK = db::Decimal::fromUnits(alacakUnits);
        return c;
    };
    // Half the currency still held, the converted balance 0 (FARK = 0): the difference is
    // BORC x DVZFARK / DVZBORC, half of BORC.
    const expense::CashCurrencyCheck a = check(20000, 10000, 80, 80); // 0,008 / 2 = 0,004
    const expense::CashCurrencyCheck b = check(20000, 10000, 60, 60); // 0,003
    EXPECT_EQ(a.kurFarkiHundredths() + b.kurFarkiHundredths(), 0);
    EXPECT_EQ(expense::exchangeDifferenceHundredths({a, b}), 1);
    // Thirds: 0,01 x 2/3 three times, each 0,00666… (0,01 rounded), together 0,02 exactly.
    const expense::CashCurrencyCheck third = check(30000, 10000, 100, 100);
    EXPECT_EQ(expense::exchangeDifferenceHundredths({third, third, third}), 2);
    EXPECT_EQ(expense::exchangeDifferenceHundredths({}), 0);
    EXPECT_EQ(expense::exchangeDifferenceHundredths({expense::CashCurrencyCheck()}), 0);

    QRandomGenerator rng(5804);
    for (int i = 0; i < 5000; ++i) {
        QList<expense::CashCurrencyCheck> currencies;
        mpq_class expected = 0;
        const int count = 1 + static_cast<int>(rng.bounded(6));
        for (int k = 0; k < count; ++k) {
            expense::CashCurrencyCheck c;
            c.DVZBORC = exact::randomDecimal(rng, 100'000'000'000, 4);
            c.DVZALACAK = exact::randomDecimal(rng, 100'000'000'000, 4);
            c.BORC = exact::randomDecimal(rng, 1'000'000'000'000, 4);
            c.ALACAK = exact::randomDecimal(rng, 1'000'000'000'000, 4);
            if (rng.bounded(5) == 0)
                c.DVZBORC = db::Decimal(); // no KASDVZTUT: counts 0
            currencies << c;
            if (c.hasKasDvzTut())
                expected += exact::of(c.BORC) / exact::of(c.DVZBORC) *
                                (exact::of(c.DVZBORC) - exact::of(c.DVZALACAK)) -
                            (exact::of(c.BORC) - exact::of(c.ALACAK));
        }
        ASSERT_EQ(expense::exchangeDifferenceHundredths(currencies),
                  exact::roundHalfUp(expected, 2))
            << "report " << i;
    }
}

} // namespace
