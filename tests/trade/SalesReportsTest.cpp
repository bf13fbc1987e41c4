// The period invoice lists and the monthly distribution of the sales and purchase reports over
// the fixture company (SalesReportFixture.h), every figure worked out by hand.
#include "trade/SalesReports.h"

#include "SalesReportFixture.h"
#include "core/Session.h"
#include "support/ExactRational.h"
#include "support/TempDatabase.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace trade::salesreports;

namespace {

class SalesReportsTest : public ::testing::Test
{
protected:
    void SetUp() override { co = sales_fixture::seed(db.tr()); }

    TempDatabase db;
    sales_fixture::Company co;
};

struct ExpectedInvoice
{
    const char* series;
    double no;
    QDate date;
    const char* cari;
    double tutar;
    double kdv;
    double genelToplam;
};

void expectInvoices(const QList<InvoiceRow>& rows, const QVector<ExpectedInvoice>& expected,
                    const QString& kind)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].no);
        EXPECT_EQ(rows[i].EVRAKTIPI, kind);
        EXPECT_EQ(rows[i].EVRAKSERI, QString::fromUtf8(expected[i].series));
        EXPECT_EQ(rows[i].EVRAKNO, expected[i].no);
        EXPECT_EQ(rows[i].TARIHI, expected[i].date);
        EXPECT_EQ(rows[i].CARI, QString::fromUtf8(expected[i].cari));
        EXPECT_EQ(rows[i].TUTAR, db::Decimal::fromDouble(expected[i].tutar));
        EXPECT_EQ(rows[i].KDV, db::Decimal::fromDouble(expected[i].kdv));
        EXPECT_EQ(rows[i].GENELTOPLAM, db::Decimal::fromDouble(expected[i].genelToplam));
    }
}

TEST_F(SalesReportsTest, SalesOfAPeriodCarryTheirLinesVatAndNetAmount)
{
    // S3: 2 x 10 x 10 % = 2,00 and 3 x 10 x 0,9 x 10 % = 2,70; the waybill line adds no VAT.
    expectInvoices(
        periodInvoices(db.tr(), Side::Sales, sales_fixture::jan(15), sales_fixture::jan(31)),
        {{"A", 2, sales_fixture::jan(20), "ALICI", 60.00, 12.00, 72.00},
         {"A", 3, sales_fixture::jan(20), "BETA", 97.00, 4.70, 101.70},
         {"A", 4, sales_fixture::jan(25), "BETA", 120.00, 0.00, 120.00}},
        QStringLiteral("Satış Faturası"));
}

TEST_F(SalesReportsTest, PurchasesOfAPeriodReadTheCredit)
{
    expectInvoices(
        periodInvoices(db.tr(), Side::Purchase, sales_fixture::jan(1), sales_fixture::jan(31)),
        {{"B", 1, sales_fixture::jan(5), "BETA", 50.00, 9.00, 59.00},
         {"B", 2, sales_fixture::jan(10), "BETA", 60.00, 10.80, 70.80}},
        QStringLiteral("Alış Faturası"));
}

TEST_F(SalesReportsTest, ARangeEndsOnItsLastDayAndAnEmptyDateGivesNothing)
{
    const QList<InvoiceRow> oneDay =
        periodInvoices(db.tr(), Side::Sales, sales_fixture::jan(14), sales_fixture::jan(14));
    ASSERT_EQ(oneDay.size(), 1);
    EXPECT_EQ(oneDay[0].KDV, db::Decimal::fromDouble(14.40));
    EXPECT_EQ(oneDay[0].TUTAR, db::Decimal::fromDouble(80.00));
    EXPECT_TRUE(periodInvoices(db.tr(), Side::Sales, QDate(), sales_fixture::jan(31)).isEmpty());
}

struct LineVatCase
{
    const char* name;
    double miktar, bfiyat, iskonto, kdv, expected;
};

void PrintTo(const LineVatCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineVatTest : public ::testing::TestWithParam<LineVatCase>
{
};

TEST_P(LineVatTest, MatchesTheHandFigure)
{
    const LineVatCase& c = GetParam();
    EXPECT_EQ(lineVat(db::Decimal::fromDouble(c.miktar), db::Decimal::fromDouble(c.bfiyat),
                      db::Decimal::fromDouble(c.iskonto), db::Decimal::fromDouble(c.kdv)),
              db::Decimal::fromDouble(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineVatTest,
    ::testing::Values(
        LineVatCase{"NoDiscount", 3, 10, 0, 18, 5.40},
        LineVatCase{"DiscountLowersTheBase", 3, 10, 10, 18, 4.86},
        LineVatCase{"NegativeDiscountIsIgnored", 3, 10, -5, 18, 5.40},
        LineVatCase{"ZeroRate", 3, 10, 10, 0, 0},
        // The invoice's line amount 10,0497 (10,04965 to four decimals), its
        // VAT 1,00497, 1,0050, so 1,01, as the invoice has it.
        LineVatCase{"TheLineAmountIsTheInvoicesFourDecimals", 0.5, 20.0993, 0, 10, 1.01},
        LineVatCase{"ADiscountedFifthDecimalDoesNotRoundTwice", 1, 100.993, 50, 1, 0.50}),
    [](const auto& info) { return std::string(info.param.name); });

// An invoice's VAT is the invoice's own: 0,5 x 20,0993 is the line amount 10,0497 (10,04965
// rounded to four decimals, as the invoice keeps it), its VAT at 10 % 1,00497, to four decimals
// 1,0050, so 1,01; the net amount the ledger's 11,06 less 1,01. 1 x 50,0275 at 18 %: 9,00495,
// 9,0050, so 9,01 and the net 50,03 of the ledger's 59,04 (worked out in one step from the
// quantity and price the VAT would be 9,00 and the net 50,04).
TEST_F(SalesReportsTest, AnInvoicesVatIsTheInvoicesOwn)
{
    const QDate day(2026, 2, 10);
    sales_fixture::movement(db.tr(), 250, stockkind::satisFaturasi(), QStringLiteral("A"), 8, day,
                            stockkind::out(), co.a, 0.5, 20.0993, 10);
    sales_fixture::ledger(db.tr(), 250, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 8,
                          day, co.alici, 11.06);
    sales_fixture::movement(db.tr(), 251, stockkind::satisFaturasi(), QStringLiteral("A"), 9, day,
                            stockkind::out(), co.a, 1, 50.0275, 18);
    sales_fixture::ledger(db.tr(), 251, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 9,
                          day, co.alici, 59.04);
    const QList<InvoiceRow> rows = periodInvoices(db.tr(), Side::Sales, day, day);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].KDV, db::Decimal::fromHundredths(101));
    EXPECT_EQ(rows[0].TUTAR, db::Decimal::fromHundredths(1005));
    EXPECT_EQ(rows[0].GENELTOPLAM, db::Decimal::fromHundredths(1106));
    EXPECT_EQ(rows[1].KDV, db::Decimal::fromHundredths(901));
    EXPECT_EQ(rows[1].TUTAR, db::Decimal::fromHundredths(5003));
}

// A company that types its sales prices with VAT: the invoice debited the typed 1,23 for a net
// of 1,025 at 20 %, so its VAT is 1,23 less the net 1,03, which is 0,20, and its net 1,03. The
// VAT-excluded rule would give 0,21 and a net of 1,02, figures the invoice never had.
TEST_F(SalesReportsTest, AVatIncludedInvoicesVatIsTheOneItsSaveDebited)
{
    const QDate day(2026, 2, 11);
    sales_fixture::movement(db.tr(), 252, stockkind::satisFaturasi(), QStringLiteral("A"), 10, day,
                            stockkind::out(), co.a, 1, 1.025, 20);
    sales_fixture::ledger(db.tr(), 252, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 10,
                          day, co.alici, 1.23);
    core::session().CompanySettings.SFKDVDAHIL = 1;
    const auto restore = qScopeGuard([] { core::session().CompanySettings.SFKDVDAHIL = 0; });
    const QList<InvoiceRow> rows = periodInvoices(db.tr(), Side::Sales, day, day);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].KDV, db::Decimal::fromHundredths(20));
    EXPECT_EQ(rows[0].TUTAR, db::Decimal::fromHundredths(103));
    EXPECT_EQ(rows[0].GENELTOPLAM, db::Decimal::fromHundredths(123));
}

// Generated invoices of one to six lines against exact rationals worked out as the invoice
// does: each line's amount quantity x price rounded to four decimals; per general discount (a
// discount of 0 or less is none) the amounts' exact VATs (amount x rate / 100) summed, rounded
// to four decimals, less the discount, rounded to hundredths with an exact half up.
TEST(InvoiceVatProperty, AgreesWithTheInvoicesArithmeticOverGeneratedInvoices)
{
    QRandomGenerator rng(4441);
    const db::Decimal rates[] = {db::Decimal(0),  db::Decimal(1),  db::Decimal(8),
                                 db::Decimal(10), db::Decimal(18), db::Decimal(20)};
    for (int i = 0; i < 10000; ++i) {
        InvoiceVat vat;
        QMap<qint64, mpq_class> exactVats; // by the discount's units
        const int count = static_cast<int>(rng.bounded(6)) + 1;
        // Mostly one discount for the invoice, sometimes another on a line.
        const db::Decimal general =
            rng.bounded(3) == 0 ? exact::randomDecimal(rng, 9999, 2, true) : db::Decimal();
        for (int k = 0; k < count; ++k) {
            const db::Decimal q = exact::randomDecimal(rng, 10000000, 4, rng.bounded(8) == 0);
            const db::Decimal p = exact::randomDecimal(rng, 1000000000, 4);
            const db::Decimal d =
                rng.bounded(5) == 0 ? exact::randomDecimal(rng, 9999, 2, true) : general;
            const db::Decimal r =
                rng.bounded(4) == 0 ? exact::randomDecimal(rng, 3000, 2) : rates[rng.bounded(6)];
            vat.add(q, p, d, r);
            const mpq_class amount =
                exact::of(exact::roundedDecimal(exact::of(q) * exact::of(p), 4));
            exactVats[d > db::Decimal() ? d.units() : 0] += amount * exact::of(r) / 100;
        }
        db::Decimal expected;
        for (auto it = exactVats.cbegin(); it != exactVats.cend(); ++it) {
            const mpq_class s1 = exact::of(exact::roundedDecimal(it.value(), 4));
            const mpq_class kept = 1 - exact::of(db::Decimal::fromUnits(it.key())) / 100;
            expected += exact::roundedDecimal(s1 * kept, 2);
        }
        ASSERT_EQ(vat.rounded(), expected) << "invoice " << i;
    }
}

TEST_F(SalesReportsTest, MonthlySalesOfAYearWithEmptyMonthsAtZero)
{
    // January: 94,40 + 72,00 + 101,70 + 120,00; March 1.000,00; 31 December 5,55; the sale of
    // 31.12.2025 belongs to the year before.
    const QVector<MonthAmount> months = monthlyDistribution(db.tr(), Side::Sales, 2026);
    const double expected[12] = {388.10, 0, 1000.00, 0, 0, 0, 0, 0, 0, 0, 0, 5.55};
    const char* const names[12] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                   "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
    ASSERT_EQ(months.size(), 12);
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(months[m].AY, QString::fromUtf8(names[m]));
        EXPECT_EQ(months[m].AYTUTARI, db::Decimal::fromDouble(expected[m])) << names[m];
    }
    EXPECT_EQ(yearTotal(months), db::Decimal::fromDouble(1393.65));
}

TEST_F(SalesReportsTest, MonthlyPurchasesAndAYearWithoutInvoices)
{
    const QVector<MonthAmount> purchases = monthlyDistribution(db.tr(), Side::Purchase, 2026);
    EXPECT_EQ(purchases[0].AYTUTARI, db::Decimal::fromDouble(129.80));
    EXPECT_EQ(yearTotal(purchases), db::Decimal::fromDouble(129.80));
    EXPECT_EQ(yearTotal(monthlyDistribution(db.tr(), Side::Sales, 2025)),
              db::Decimal::fromDouble(7.00));
    EXPECT_EQ(yearTotal(monthlyDistribution(db.tr(), Side::Sales, 2024)), db::Decimal());
}

} // namespace
