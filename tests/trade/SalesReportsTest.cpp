// The period invoice lists and the monthly distribution of the sales and purchase reports over
// the fixture company (SalesReportFixture.h), every figure worked out by hand.
#include "trade/SalesReports.h"

#include "SalesReportFixture.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using namespace salesreports;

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
        EXPECT_NEAR(rows[i].TUTAR, expected[i].tutar, 1e-9);
        EXPECT_NEAR(rows[i].KDV, expected[i].kdv, 1e-9);
        EXPECT_NEAR(rows[i].GENELTOPLAM, expected[i].genelToplam, 1e-9);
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
    EXPECT_NEAR(oneDay[0].KDV, 14.40, 1e-9);
    EXPECT_NEAR(oneDay[0].TUTAR, 80.00, 1e-9);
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
    EXPECT_NEAR(lineVat(c.miktar, c.bfiyat, c.iskonto, c.kdv), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineVatTest,
    ::testing::Values(LineVatCase{"NoDiscount", 3, 10, 0, 18, 5.40},
                      LineVatCase{"DiscountLowersTheBase", 3, 10, 10, 18, 4.86},
                      LineVatCase{"NegativeDiscountIsIgnored", 3, 10, -5, 18, 5.40},
                      LineVatCase{"ZeroRate", 3, 10, 10, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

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
        EXPECT_NEAR(months[m].AYTUTARI, expected[m], 1e-9) << names[m];
    }
    EXPECT_DOUBLE_EQ(yearTotal(months), 1393.65);
}

TEST_F(SalesReportsTest, MonthlyPurchasesAndAYearWithoutInvoices)
{
    const QVector<MonthAmount> purchases = monthlyDistribution(db.tr(), Side::Purchase, 2026);
    EXPECT_NEAR(purchases[0].AYTUTARI, 129.80, 1e-9);
    EXPECT_DOUBLE_EQ(yearTotal(purchases), 129.80);
    EXPECT_DOUBLE_EQ(yearTotal(monthlyDistribution(db.tr(), Side::Sales, 2025)), 7.00);
    EXPECT_DOUBLE_EQ(yearTotal(monthlyDistribution(db.tr(), Side::Sales, 2024)), 0);
}

} // namespace
