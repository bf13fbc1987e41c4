// The sales profit: the FIFO walk after earlier issues and the average on receipt lists, then
// the profit rows of the fixture company (SalesReportFixture.h) by FIFO, by average and in
// another currency, with the transfer and consignment lines left out, the missing-rate
// warnings and the income statement's figures and ratio.
#include "trade/SalesProfit.h"
#include "trade/ui/SatisRapUn.h"

#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/TempDatabase.h"
#include "trade/SalesReportFixture.h"

#include "core/Session.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// ---- the walk on receipt lists -------------------------------------------------------------

struct WalkCase
{
    const char* name;
    QVector<stock::CostReceipt> receipts;
    double issuedBefore;
    double quantity;
    double fifo;
    double average;
};

void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class IssueCostTest : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(IssueCostTest, MatchesTheHandFigures)
{
    const WalkCase& c = GetParam();
    stock::ReceiptHistory h;
    for (const stock::CostReceipt& r : c.receipts)
        h.append(sales_fixture::jan(1), r);
    const db::Decimal before = db::Decimal::fromDouble(c.issuedBefore);
    const db::Decimal quantity = db::Decimal::fromDouble(c.quantity);
    EXPECT_NEAR(h.fifoCost(h.size(), before, quantity).toDouble(), c.fifo, 1e-9);
    EXPECT_NEAR(h.averageCost(h.size(), quantity).toDouble(), c.average, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IssueCostTest,
    ::testing::Values(
        // 10 at 5 then 10 at 6 with 8 issued before: 2 x 5 + 3 x 6; average 5,50 x 5.
        WalkCase{"PartOfTheFirstThenTheNext", {{10, 5, 0}, {10, 6, 0}}, 8, 5, 28.00, 27.50},
        WalkCase{"NothingIssuedBefore", {{10, 5, 0}, {10, 6, 0}}, 0, 12, 62.00, 66.00},
        WalkCase{"FirstReceiptExactlyUsedUp", {{10, 5, 0}, {10, 6, 0}}, 10, 4, 24.00, 22.00},
        WalkCase{"EarlierIssuesAboveAllReceipts", {{3, 4, 0}}, 5, 2, 0, 8.00},
        WalkCase{"UncoveredQuantityAddsNothing", {{3, 4, 0}}, 1, 5, 8.00, 20.00},
        WalkCase{"DiscountedReceipt", {{4, 10, 10}, {6, 5, 0}}, 2, 4, 28.00, 26.40},
        WalkCase{"NoReceipts", {}, 0, 5, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiptHistoryTest, CountsReceiptsUpToADayAndIssuesBeforeADocument)
{
    stock::ReceiptHistory r;
    r.append(sales_fixture::jan(5), {10, 5, 0});
    r.append(sales_fixture::jan(10), {10, 6, 0});
    EXPECT_EQ(r.countUpTo(sales_fixture::jan(4)), 0);
    EXPECT_EQ(r.countUpTo(sales_fixture::jan(5)), 1);
    EXPECT_EQ(r.countUpTo(sales_fixture::jan(31)), 2);
    // Only the receipts up to the day count: 5 of the first at 5,00.
    EXPECT_EQ(r.fifoCost(1, 0, 5), 25);

    stock::IssueHistory i;
    i.append(sales_fixture::jan(14), 201, 8);
    i.append(sales_fixture::jan(20), 202, 5);
    i.append(sales_fixture::jan(20), 203, 5);
    EXPECT_EQ(i.issuedBefore(sales_fixture::jan(14), 201), 0);
    EXPECT_EQ(i.issuedBefore(sales_fixture::jan(20), 202), 8);
    EXPECT_EQ(i.issuedBefore(sales_fixture::jan(20), 203), 13);
    EXPECT_EQ(i.issuedBefore(sales_fixture::jan(20), 999), 18);
    EXPECT_EQ(i.issuedBefore(sales_fixture::jan(21), 1), 18);
}

// ---- the profit rows of the fixture company ------------------------------------------------

struct ExpectedRow
{
    double no;
    const char* cari;
    double tutar;
    double maliyet;
    double kazanc;
};

struct ProfitCase
{
    const char* name;
    core::CostMethod method;
    bool usd;
    QVector<ExpectedRow> rows;
    QStringList warnings; // caption | text
};

void PrintTo(const ProfitCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString kNoRate =
    QStringLiteral(" EVRAKLA İLGİLİ KUR BİLGİSİ BULUNAMADI\rKUR 1.00 OLARAK ALINDI...!");

class SalesProfitTest : public ::testing::TestWithParam<ProfitCase>
{
protected:
    void SetUp() override { co = sales_fixture::seed(db.tr()); }

    TempDatabase db;
    sales_fixture::Company co;
};

TEST_P(SalesProfitTest, RowsMatchTheHandFigures)
{
    const ProfitCase& c = GetParam();
    trade::SalesProfitRequest request;
    request.start = sales_fixture::jan(15);
    request.end = sales_fixture::jan(31);
    request.method = c.method;
    request.baseCurrency = co.tl;
    request.currency = c.usd ? co.usd : co.tl;
    QStringList warnings;
    int invoicesDone = 0;
    trade::SalesProfitHooks hooks;
    hooks.warn = [&](const QString& text, const QString& caption) {
        warnings << caption + QLatin1Char('|') + text;
    };
    hooks.afterInvoice = [&] { ++invoicesDone; };

    const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(db.tr(), request, hooks);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(c.rows[i].no);
        EXPECT_EQ(rows[i].FATSERI, QStringLiteral("A"));
        EXPECT_EQ(rows[i].FATNO, c.rows[i].no);
        EXPECT_EQ(rows[i].CARI, QString::fromUtf8(c.rows[i].cari));
        EXPECT_EQ(rows[i].TUTAR, db::Decimal::fromDouble(c.rows[i].tutar));
        EXPECT_EQ(rows[i].MALIYET, db::Decimal::fromDouble(c.rows[i].maliyet));
        EXPECT_EQ(rows[i].KAZANC, db::Decimal::fromDouble(c.rows[i].kazanc));
    }
    EXPECT_EQ(rows[0].TARIH, sales_fixture::jan(20));
    EXPECT_EQ(invoicesDone, rows.size());
    EXPECT_EQ(warnings, c.warnings);
}

// S2 (A 5, 8 issued before): FIFO 2 x 5 + 3 x 6 = 28; average 110 / 20 x 5 = 27,50.
// S3 (two lines of A from the same start, 13 issued before; B without receipts): FIFO
// 2 x 6 + 3 x 6 = 30; average 5,50 x 5 = 27,50. S4: C's receipts were used up before (FIFO 0,
// average 4 x 2 = 8), D 1 x 50. Had the consignment entry at 0 counted, the average would be
// 4,40 and FIFO of S2 2 x 5 + 3 x 0; had the consignment exit counted, S2 would start at 12.
// In USD (FIFO whatever was chosen): S2 60 / 20 (its own rate), cost 2 x 5/10 + 3 x 6 (P2 has
// no rate: warned once, price as it is); S3 97 / 25 (the day's rate); S4 has no rate (warned,
// 120 as it is); D's warehouse receipt takes the day's rate 25, not invoice 202's rate 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalesProfitTest,
    ::testing::Values(ProfitCase{"FifoInTheBaseCurrency",
                                 core::CostMethod::Fifo,
                                 false,
                                 {{2, "ALICI", 60.00, 28.00, 32.00},
                                  {3, "BETA", 97.00, 30.00, 67.00},
                                  {4, "BETA", 120.00, 50.00, 70.00}},
                                 {}},
                      ProfitCase{"AverageInTheBaseCurrency",
                                 core::CostMethod::Average,
                                 false,
                                 {{2, "ALICI", 60.00, 27.50, 32.50},
                                  {3, "BETA", 97.00, 27.50, 69.50},
                                  {4, "BETA", 120.00, 58.00, 62.00}},
                                 {}},
                      ProfitCase{"AnotherCurrencyForcesFifoAndWarnsOncePerDocument",
                                 core::CostMethod::Average,
                                 true,
                                 {{2, "ALICI", 3.00, 19.00, -16.00},
                                  {3, "BETA", 3.88, 30.00, -26.12},
                                  {4, "BETA", 120.00, 2.00, 118.00}},
                                 {QStringLiteral("DİKKAT (Maliyet Hesabı)|B 2") + kNoRate,
                                  QStringLiteral("DİKKAT (Fatura Tutarı)|A 4") + kNoRate}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SalesProfitRequestTest, OnlyAnotherCurrencyForcesFifo)
{
    trade::SalesProfitRequest r;
    r.method = core::CostMethod::Average;
    r.baseCurrency = 1;
    for (int currency : {0, 1}) {
        r.currency = currency;
        EXPECT_FALSE(r.converts());
        EXPECT_EQ(r.effectiveMethod(), core::CostMethod::Average);
    }
    r.currency = 2;
    EXPECT_TRUE(r.converts());
    EXPECT_EQ(r.effectiveMethod(), core::CostMethod::Fifo);
}

class SalesFiguresTest : public ::testing::Test
{
protected:
    void SetUp() override { co = sales_fixture::seed(db.tr()); }

    TempDatabase db;
    sales_fixture::Company co;
};

// The income statement reaches the calculation through the hook the sales windows install.
TEST_F(SalesFiguresTest, TheSalesWindowsHandTheIncomeStatementTheirCalculation)
{
    const finance::SalesProfitCalculator before = finance::setSalesProfitCalculator({});
    registerSalesReportWindows();
    ASSERT_TRUE(finance::salesProfitCalculator());
    const finance::SalesProfitSums sums = finance::salesProfitCalculator()(
        db.tr(), {sales_fixture::jan(15), sales_fixture::jan(31), core::CostMethod::Average, 0});
    finance::setSalesProfitCalculator(before);
    EXPECT_EQ(sums.invoiceAmount, 277);
    EXPECT_EQ(sums.cost, 113);
    EXPECT_EQ(sums.gain, 164);
}

TEST_F(SalesFiguresTest, IncomeStatementFiguresUseTheFirstActiveCurrency)
{
    // Were USD the base currency, S4 would be warned about; with TL (the first active one) the
    // figures are the FIFO rows' sums.
    int warnings = 0;
    trade::SalesProfitHooks hooks;
    hooks.warn = [&](const QString&, const QString&) { ++warnings; };
    const trade::SalesProfitTotals t = trade::salesProfitFigures(
        db.tr(), sales_fixture::jan(15), sales_fixture::jan(31), core::CostMethod::Fifo, hooks);
    EXPECT_EQ(t.amount, db::Decimal::fromDouble(277.00));
    EXPECT_EQ(t.cost, db::Decimal::fromDouble(108.00));
    EXPECT_EQ(t.profit, db::Decimal::fromDouble(169.00));
    EXPECT_EQ(warnings, 0);

    const trade::SalesProfitTotals avg = trade::salesProfitFigures(
        db.tr(), sales_fixture::jan(15), sales_fixture::jan(31), core::CostMethod::Average, hooks);
    EXPECT_EQ(avg.cost, db::Decimal::fromDouble(113.00));
    EXPECT_EQ(avg.profit, db::Decimal::fromDouble(164.00));

    const trade::SalesProfitTotals none = trade::salesProfitFigures(
        db.tr(), sales_fixture::jan(26), sales_fixture::jan(31), core::CostMethod::Fifo, hooks);
    EXPECT_EQ(none.amount, db::Decimal());
    EXPECT_EQ(none.cost, db::Decimal());
    EXPECT_EQ(none.profit, db::Decimal());
}

// An invoice of February: A 0,5 x 20,0993 at 10 % VAT (the line amount 10,0497, its VAT
// 1,00497, 1,0050 at four decimals, 1,01 as the invoice has it) and E 3 x 1 without VAT, ledger
// 14,06. A's half comes from P2 at 6,00 (18 of its 20 were issued before); E's three receipts of
// 1 at 0,125 cost 0,375: the parts summed unrounded, the invoice's cost rounded once, 3,375 to
// 3,38. The net amount 14,06 - 1,01.
TEST_F(SalesFiguresTest, AnInvoiceIsPricedExactlyAndRoundedOnce)
{
    const int vat0 = trade_build::vatRate(db.tr(), 0);
    const int e = trade_build::stock(db.tr(), QStringLiteral("E"), QStringLiteral("5"), vat0, vat0);
    for (int day = 1; day <= 3; ++day)
        sales_fixture::movement(db.tr(), 600 + day, stockkind::alisFaturasi(), QStringLiteral("B"),
                                10 + day, QDate(2026, 2, day), stockkind::in(), e, 1, 0.125);
    const QDate day(2026, 2, 10);
    const QString a = QStringLiteral("A");
    sales_fixture::movement(db.tr(), 250, stockkind::satisFaturasi(), a, 8, day, stockkind::out(),
                            co.a, 0.5, 20.0993, 10);
    sales_fixture::movement(db.tr(), 250, stockkind::satisFaturasi(), a, 8, day, stockkind::out(),
                            e, 3, 1, 0);
    sales_fixture::ledger(db.tr(), 250, finance::LedgerKind::SatisFaturasi, a, 8, day, co.alici,
                          14.06);

    trade::SalesProfitRequest request;
    request.start = day;
    request.end = day;
    request.baseCurrency = co.tl;
    request.currency = co.tl;
    const QList<trade::SalesProfitRow> fifo = trade::computeSalesProfit(db.tr(), request);
    ASSERT_EQ(fifo.size(), 1);
    EXPECT_EQ(fifo[0].TUTAR, db::Decimal::fromHundredths(1305));
    EXPECT_EQ(fifo[0].MALIYET, db::Decimal::fromHundredths(338));
    EXPECT_EQ(fifo[0].KAZANC, db::Decimal::fromHundredths(967));

    // The average: A 110 / 20 x 0,5 = 2,75, E 0,125 x 3 = 0,375; 3,125 to 3,13.
    request.method = core::CostMethod::Average;
    const QList<trade::SalesProfitRow> average = trade::computeSalesProfit(db.tr(), request);
    ASSERT_EQ(average.size(), 1);
    EXPECT_EQ(average[0].MALIYET, db::Decimal::fromHundredths(313));
    EXPECT_EQ(average[0].KAZANC, db::Decimal::fromHundredths(992));
}

// Purchases of 10 x 1,00 and 10 x 2,00, then one invoice of two lines of 10 x 5,00 of the same
// stock: the first line takes the first receipt, the second the next one, so FIFO costs 30,00
// (as the stock cost report does: 20 issued of 20 received for 30,00), not 20,00 from the first
// receipt twice; the profit 70,00, the income statement's figures the same.
TEST_F(SalesFiguresTest, TwoLinesOfOneStockTakeTheReceiptsInLineOrder)
{
    const int vat0 = trade_build::vatRate(db.tr(), 0);
    const int f = trade_build::stock(db.tr(), QStringLiteral("F"), QStringLiteral("6"), vat0, vat0);
    sales_fixture::movement(db.tr(), 760, stockkind::alisFaturasi(), QStringLiteral("B"), 40,
                            QDate(2026, 2, 1), stockkind::in(), f, 10, 1);
    sales_fixture::movement(db.tr(), 761, stockkind::alisFaturasi(), QStringLiteral("B"), 41,
                            QDate(2026, 2, 2), stockkind::in(), f, 10, 2);
    const QDate day(2026, 2, 12);
    for (int line = 0; line < 2; ++line)
        sales_fixture::movement(db.tr(), 762, stockkind::satisFaturasi(), QStringLiteral("A"), 40,
                                day, stockkind::out(), f, 10, 5);
    sales_fixture::ledger(db.tr(), 762, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 40,
                          day, co.alici, 100);
    trade::SalesProfitRequest request;
    request.start = day;
    request.end = day;
    request.baseCurrency = co.tl;
    request.currency = co.tl;
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
        SCOPED_TRACE(method == core::CostMethod::Fifo ? "fifo" : "average");
        request.method = method;
        const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(db.tr(), request);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].TUTAR, db::Decimal(100));
        EXPECT_EQ(rows[0].MALIYET, db::Decimal(30));
        EXPECT_EQ(rows[0].KAZANC, db::Decimal(70));
        const trade::SalesProfitTotals t = trade::salesProfitFigures(db.tr(), day, day, method);
        EXPECT_EQ(t.cost, db::Decimal(30));
        EXPECT_EQ(t.profit, db::Decimal(70));
    }
    const stock::StockCostRow report = stock::stockCost(db.tr(), f, day, core::CostMethod::Fifo);
    EXPECT_EQ(report.TOPCIKMAL, db::Decimal(30));
}

// A company that types its sales prices with VAT: one piece typed at 1,23 with 20 % VAT, a net of
// 1,025; the invoice debited the typed 1,23, of which 0,20 VAT (1,23 less the net 1,03). The
// profit's amount is the debit's net 1,03, so the profit on a cost of 0,50 is 0,53; by the
// VAT-excluded rule the VAT would be 0,21 (0,205 rounded), the amount 1,02 and the profit 0,52.
TEST_F(SalesFiguresTest, AVatIncludedInvoicesNetIsTheOneItsSaveDebited)
{
    const int vat20 = trade_build::vatRate(db.tr(), 20);
    const int g =
        trade_build::stock(db.tr(), QStringLiteral("G"), QStringLiteral("7"), vat20, vat20);
    sales_fixture::movement(db.tr(), 770, stockkind::alisFaturasi(), QStringLiteral("B"), 50,
                            QDate(2026, 2, 1), stockkind::in(), g, 1, 0.5);
    const QDate day(2026, 2, 11);
    sales_fixture::movement(db.tr(), 771, stockkind::satisFaturasi(), QStringLiteral("A"), 50, day,
                            stockkind::out(), g, 1, 1.025, 20);
    sales_fixture::ledger(db.tr(), 771, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 50,
                          day, co.alici, 1.23);
    core::session().CompanySettings.SFKDVDAHIL = 1;
    const auto restore = qScopeGuard([] { core::session().CompanySettings.SFKDVDAHIL = 0; });
    trade::SalesProfitRequest request;
    request.start = day;
    request.end = day;
    request.baseCurrency = co.tl;
    request.currency = co.tl;
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
        SCOPED_TRACE(method == core::CostMethod::Fifo ? "fifo" : "average");
        request.method = method;
        const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(db.tr(), request);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].TUTAR, db::Decimal::fromHundredths(103));
        EXPECT_EQ(rows[0].MALIYET, db::Decimal::fromHundredths(50));
        EXPECT_EQ(rows[0].KAZANC, db::Decimal::fromHundredths(53));
    }
}

TEST(ProfitRatioTest, EmptyUnlessGrossSalesAreAboveZero)
{
    ASSERT_TRUE(finance::profitRatio(1500, 10000).has_value());
    EXPECT_EQ(*finance::profitRatio(1500, 10000), 15);
    EXPECT_EQ(*finance::profitRatio(-250, 1000), -25);
    EXPECT_FALSE(finance::profitRatio(-1000, 0).has_value());
    EXPECT_FALSE(finance::profitRatio(100, -50).has_value());
}

} // namespace

// ---- FIFO parts priced as quantity x unit cost, summed unrounded, rounded once --------------

namespace {

mpq_class unitCost(const stock::CostReceipt& r)
{
    const mpq_class price = exact::of(r.BFIYAT);
    if (r.ISKONTO > 0)
        return price * (1 - exact::of(r.ISKONTO) / 100);
    return price;
}

// The walk over the receipts as written for the report, in exact rationals.
mpq_class exactFifo(const QVector<stock::CostReceipt>& receipts, const mpq_class& before,
                    const mpq_class& quantity)
{
    mpq_class used = 0;
    mpq_class need = quantity;
    mpq_class cost = 0;
    bool skipping = true;
    for (const stock::CostReceipt& r : receipts) {
        if (need <= 0)
            break;
        const mpq_class m = exact::of(r.MIKTAR);
        if (skipping && used + m <= before) {
            used += m;
            continue;
        }
        const mpq_class offered = skipping ? m - (before - used) : m;
        skipping = false;
        const mpq_class taken = offered >= need ? need : offered;
        // A formula quantity's receipt taken whole is worth the amount its document gave it.
        if (r.formulaAmount && taken == m)
            cost += exact::of(*r.formulaAmount) *
                    (r.ISKONTO > 0 ? 1 - exact::of(r.ISKONTO) / 100 : mpq_class(1));
        else
            cost += taken * unitCost(r);
        need -= taken;
    }
    return cost;
}

// Discount percentages are DOUBLE PRECISION columns read with their five decimals. A purchase
// of 100 x 300,00 with 1.000,00 off (3,33333 %), then a sale of 50 x 2.000,00 with 12.345,67
// off (12,34567 %) at 18 % VAT: net 87.654,33, VAT 15.777,7794 -> 15.777,78, ledger
// 103.432,11. The amount is 87.654,33 (cut to 12,3457 % the VAT would be 15.777,77 and the
// amount 87.654,34); the cost 50 x 290,00001 = 14.500,0005 -> 14.500,00 either way.
TEST_F(SalesFiguresTest, FiveDecimalDiscountsAreReadWhole)
{
    const int vat18 = trade_build::vatRate(db.tr(), 18);
    const int e =
        trade_build::stock(db.tr(), QStringLiteral("E"), QStringLiteral("5"), vat18, vat18);
    const QDate day(2026, 2, 10);
    sales_fixture::movement(db.tr(), 700, stockkind::alisFaturasi(), QStringLiteral("B"), 20,
                            QDate(2026, 2, 1), stockkind::in(), e, 100, 300, 18, 3.33333);
    sales_fixture::movement(db.tr(), 701, stockkind::satisFaturasi(), QStringLiteral("A"), 20, day,
                            stockkind::out(), e, 50, 2000, 18, 12.34567);
    sales_fixture::ledger(db.tr(), 701, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 20,
                          day, co.alici, 103432.11);
    trade::SalesProfitRequest request;
    request.start = day;
    request.end = day;
    request.baseCurrency = co.tl;
    request.currency = co.tl;
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
        request.method = method;
        const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(db.tr(), request);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].TUTAR, db::Decimal::fromHundredths(8765433));
        EXPECT_EQ(rows[0].MALIYET, db::Decimal::fromHundredths(1450000));
        EXPECT_EQ(rows[0].KAZANC, db::Decimal::fromHundredths(7315433));
    }
}

// Random invoices with five-decimal discounts on their lines and on the receipts before them,
// through the database, against the exact recomputation: the amount is the ledger amount less
// the invoice's VAT (its lines' exact VAT rounded once), the cost each line's exact cost summed
// and rounded once. With formulas, half of the receipts and sales lines take their quantity from
// a formula ("Miktar Hesabı"): such a line counts with the amount its document gave it (the
// formula's exact result x price, rounded once), a receipt as a whole too, while a part FIFO
// takes of it is that quantity x price. The average prices a line at the receipts' values over
// their exact quantities (a formula's exact result, not the four decimals stored) times the
// line's exact quantity.
void expectRandomInvoicesAgree(db::Transaction& tr, const sales_fixture::Company& co, quint32 seed,
                               bool formulas)
{
    QRandomGenerator rng(seed);
    const int vat0 = trade_build::vatRate(tr, 0);
    QVector<int> stocks;
    for (int k = 0; k < 4; ++k)
        stocks.append(trade_build::stock(tr, QStringLiteral("R%1").arg(k),
                                         QStringLiteral("R%1").arg(k), vat0, vat0));
    // Half of the lines get a formula: its text, the quantity it stores and the line's exact
    // amount before the discount.
    auto formulaOf = [&](db::Decimal& quantity, const db::Decimal& price, mpq_class& amount,
                         mpq_class& exactQuantity) {
        amount = exact::of(quantity) * exact::of(price);
        exactQuantity = exact::of(quantity);
        if (!formulas || rng.bounded(2) == 0)
            return QString();
        const formula_lines::Formula f = formula_lines::randomFormula(rng);
        quantity = f.stored;
        amount = exact::of(f.amount(price));
        exactQuantity = f.area;
        return f.text;
    };
    const QDate receiptDay(2026, 3, 1);
    QHash<int, QVector<stock::CostReceipt>> receipts;
    QHash<int, mpq_class> receivedValue, receivedQuantity; // exact, for the average
    int key = 800;
    for (int stock : stocks) {
        for (int k = 0; k < 3; ++k) {
            stock::CostReceipt r{db::Decimal(1000 + static_cast<int>(rng.bounded(1000))),
                                 exact::randomDecimal(rng, 10000000, 4) + db::Decimal(1),
                                 db::Rate::fromScaled(rng.bounded(10000000), 5)};
            mpq_class amount, exactQuantity;
            const QString text = formulaOf(r.MIKTAR, r.BFIYAT, amount, exactQuantity);
            if (!text.isEmpty())
                r.formulaAmount = exact::roundedDecimal(amount, db::Decimal::Places);
            const mpq_class kept = r.ISKONTO > 0 ? 1 - exact::of(r.ISKONTO) / 100 : mpq_class(1);
            receivedValue[stock] += (r.formulaAmount ? exact::of(*r.formulaAmount)
                                                     : exact::of(r.MIKTAR) * exact::of(r.BFIYAT)) *
                                    kept;
            receivedQuantity[stock] += exactQuantity;
            ++key;
            sales_fixture::movement(tr, key, stockkind::alisFaturasi(), QStringLiteral("B"), key,
                                    receiptDay, stockkind::in(), stock, r.MIKTAR.toDouble(),
                                    r.BFIYAT.toDouble(), 18, r.ISKONTO.toDouble(), text);
            receipts[stock].append(r);
        }
    }
    struct Expected
    {
        mpq_class net, fifo, average;
    };
    QVector<Expected> expected;
    QHash<int, mpq_class> issuedBefore;
    // A day the fixture's own invoices leave free (its S5 is on 10.03).
    const QDate day(2026, 3, 12);
    for (int invoice = 0; invoice < 40; ++invoice) {
        const int doc = 900 + invoice;
        mpq_class net = 0, fifo = 0, average = 0;
        QMap<qint64, mpq_class> exactVats; // the lines' exact VATs by their discount
        // Every line of an invoice follows what was issued before it, the invoice's earlier
        // lines of the same stock included, as the stock cost report consumes them.
        const QHash<int, mpq_class>& before = issuedBefore;
        const int lines = 1 + static_cast<int>(rng.bounded(3));
        for (int l = 0; l < lines; ++l) {
            const int stock = stocks[static_cast<int>(rng.bounded(stocks.size()))];
            db::Decimal quantity = exact::randomDecimal(rng, 100000, 4) + db::Decimal(1);
            const db::Decimal price = exact::randomDecimal(rng, 100000000, 4) + db::Decimal(1);
            const db::Rate discount = db::Rate::fromScaled(rng.bounded(10000000), 5);
            const int vatRate = static_cast<int>(rng.bounded(3)) * 9;
            mpq_class amount, exactQuantity;
            const QString text = formulaOf(quantity, price, amount, exactQuantity);
            sales_fixture::movement(tr, doc, stockkind::satisFaturasi(), QStringLiteral("A"), doc,
                                    day, stockkind::out(), stock, quantity.toDouble(),
                                    price.toDouble(), vatRate, discount.toDouble(), text);
            // The invoice keeps the line amount at four decimals; its VAT is taken from that.
            const mpq_class kept = exact::of(exact::roundedDecimal(amount, 4));
            net += kept * (1 - exact::of(discount) / 100);
            exactVats[discount.units()] += kept * vatRate / 100;
            fifo += exactFifo(receipts.value(stock), before.value(stock), exact::of(quantity));
            average += receivedValue.value(stock) / receivedQuantity.value(stock) * exactQuantity;
            issuedBefore[stock] += exact::of(quantity);
        }
        // The invoice's VAT: per discount the exact VATs to four decimals, less the discount,
        // to hundredths.
        db::Decimal roundedVat;
        for (auto it = exactVats.cbegin(); it != exactVats.cend(); ++it)
            roundedVat +=
                exact::roundedDecimal(exact::of(exact::roundedDecimal(it.value(), 4)) *
                                          (1 - exact::of(db::Rate::fromUnits(it.key())) / 100),
                                      2);
        const db::Decimal gross = exact::roundedDecimal(net, 2) + roundedVat;
        sales_fixture::ledger(tr, doc, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), doc,
                              day, co.alici, gross.toDouble());
        expected.append({exact::of(gross) - exact::of(roundedVat), fifo, average});
    }
    trade::SalesProfitRequest request;
    request.start = day;
    request.end = day;
    request.baseCurrency = co.tl;
    request.currency = co.tl;
    request.method = core::CostMethod::Fifo;
    const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(tr, request);
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].TUTAR, exact::roundedDecimal(expected[i].net, 2)) << "invoice " << i;
        ASSERT_EQ(rows[i].MALIYET, exact::roundedDecimal(expected[i].fifo, 2)) << "invoice " << i;
    }
    request.method = core::CostMethod::Average;
    const QList<trade::SalesProfitRow> averaged = trade::computeSalesProfit(tr, request);
    ASSERT_EQ(averaged.size(), expected.size());
    for (int i = 0; i < averaged.size(); ++i)
        ASSERT_EQ(averaged[i].MALIYET, exact::roundedDecimal(expected[i].average, 2))
            << "invoice " << i;
}

// Two purchases by formula at 1.000 (0,0123 m² for 10,5 x 11,7 = 0,012285, and 0,1109 for
// 33,3 x 33,3 = 0,110889: 12,29 and 110,89), then a sale of 10,5 x 11,7: the average of 1.000
// a square metre gives 12,285 -> 12,29, as FIFO does; the stored four-decimal quantities
// (0,0123 x 123,18 / 0,1232) would give 12,30.
TEST_F(SalesFiguresTest, AnAverageCostOfFormulaQuantitiesIsExact)
{
    const int vat0 = trade_build::vatRate(db.tr(), 0);
    const int cam =
        trade_build::stock(db.tr(), QStringLiteral("CAM"), QStringLiteral("C9"), vat0, vat0);
    sales_fixture::movement(db.tr(), 750, stockkind::alisFaturasi(), QStringLiteral("B"), 30,
                            QDate(2026, 2, 1), stockkind::in(), cam, 0.0123, 1000, 0, 0,
                            QStringLiteral("10,5*11,7"));
    sales_fixture::movement(db.tr(), 751, stockkind::alisFaturasi(), QStringLiteral("B"), 31,
                            QDate(2026, 2, 1), stockkind::in(), cam, 0.1109, 1000, 0, 0,
                            QStringLiteral("33,3*33,3"));
    const QDate day(2026, 2, 11);
    sales_fixture::movement(db.tr(), 752, stockkind::satisFaturasi(), QStringLiteral("A"), 30, day,
                            stockkind::out(), cam, 0.0123, 2000, 0, 0, QStringLiteral("10,5*11,7"));
    sales_fixture::ledger(db.tr(), 752, finance::LedgerKind::SatisFaturasi, QStringLiteral("A"), 30,
                          day, co.alici, 24.57);
    trade::SalesProfitRequest request;
    request.start = day;
    request.end = day;
    request.baseCurrency = co.tl;
    request.currency = co.tl;
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
        request.method = method;
        const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(db.tr(), request);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].MALIYET, db::Decimal::fromHundredths(1229))
            << (method == core::CostMethod::Average ? "average" : "fifo");
    }
}

TEST_F(SalesFiguresTest, FiveDecimalDiscountsAgreeWithExactArithmeticOverRandomInvoices)
{
    expectRandomInvoicesAgree(db.tr(), co, 4462, false);
}

TEST_F(SalesFiguresTest, FormulaQuantityLinesAgreeWithExactArithmeticOverRandomInvoices)
{
    expectRandomInvoicesAgree(db.tr(), co, 5811, true);
}

} // namespace

// A discount percentage with five decimals (a general discount typed as an amount), or none.
db::Rate randomDiscount(QRandomGenerator& rng)
{
    return rng.bounded(3) == 0 ? db::Rate::fromScaled(rng.bounded(10000000), 5) : db::Rate();
}

TEST(FifoCost, PartsArePricedUnroundedAndRoundedOnce)
{
    // Three receipts of 1 at 0,125: each rounded on its own they would cost 0,39.
    stock::ReceiptHistory thirds;
    for (int i = 0; i < 3; ++i)
        thirds.append(sales_fixture::jan(1 + i), {1, db::Decimal::fromScaled(125, 3), 0});
    EXPECT_EQ(trade::roundedCost(trade::fifoCostExact(thirds, 3, 0, 3)),
              db::Decimal::fromHundredths(38));
    // A part of a discounted receipt: 0,5 x 2751,41 x 0,92 = 1265,6486.
    stock::ReceiptHistory discounted;
    discounted.append(sales_fixture::jan(1), {1, db::Decimal::fromHundredths(275141), 8});
    const db::Decimal half = db::Decimal::fromCText(QStringLiteral("0.5")).value();
    EXPECT_EQ(trade::roundedCost(trade::fifoCostExact(discounted, 1, half, half)),
              db::Decimal::fromHundredths(126565));
}

TEST(FifoCost, AgreesWithExactArithmeticOverGeneratedHistories)
{
    QRandomGenerator rng(4440);
    for (int i = 0; i < 10000; ++i) {
        stock::ReceiptHistory history;
        QVector<stock::CostReceipt> receipts;
        db::Decimal total;
        const int count = static_cast<int>(rng.bounded(6)) + 1;
        for (int k = 0; k < count; ++k) {
            const db::Decimal m = exact::randomDecimal(rng, 1000000, 4);
            const stock::CostReceipt r{m, exact::randomDecimal(rng, 100000000, 4),
                                       randomDiscount(rng)};
            history.append(sales_fixture::jan(1 + k), r);
            receipts.append(r);
            total += m;
        }
        const db::Decimal before = exact::randomDecimal(rng, total.units(), 4);
        const db::Decimal quantity = exact::randomDecimal(rng, total.units() + 10000, 4);
        const mpq_class expected = exactFifo(receipts, exact::of(before), exact::of(quantity));
        ASSERT_EQ(trade::roundedCost(trade::fifoCostExact(history, count, before, quantity)),
                  exact::roundedDecimal(expected, 2))
            << "history " << i;
    }
}

// Receipts priced by a typed amount keep the price's every decimal in their DOUBLE PRECISION
// column (the amount over the quantity at five to nine decimals): a receipt taken whole costs the
// amount its document gave it, a part its quantity x that price, less the discount, summed
// exactly and rounded once; against the exact recomputation from the stored decimals.
TEST(FifoCost, PartsOfReceiptsPricedByTypedAmountsKeepEveryDecimal)
{
    QRandomGenerator rng(4471);
    int parts = 0;
    for (int i = 0; i < 10000; ++i) {
        stock::ReceiptHistory history;
        QVector<mpq_class> quantities, prices, wholes;
        db::Decimal total;
        const int count = static_cast<int>(rng.bounded(5)) + 1;
        for (int k = 0; k < count; ++k) {
            const db::Decimal m =
                exact::randomDecimal(rng, 100000000, 4) + db::Decimal::fromUnits(1);
            const int places = 5 + static_cast<int>(rng.bounded(5));
            const qint64 digits = exact::roundHalfUp(
                exact::scaled(1 + rng.bounded(99999999), 2) / exact::of(m), places);
            const mpq_class price = exact::scaled(digits, places);
            if (digits <= 0 || !exact::doubleHolds(price, places) ||
                exact::of(exact::roundedDecimal(price, 4)) == price)
                continue;
            const db::Rate discount = randomDiscount(rng);
            history.append(
                sales_fixture::jan(1 + k),
                stock::storedReceipt(m, db::ExactDouble::fromScaled(digits, places), discount, {}));
            const mpq_class kept = 1 - exact::of(discount) / 100;
            quantities.append(exact::of(m));
            prices.append(price * kept);
            wholes.append(exact::of(exact::roundedDecimal(price * exact::of(m), 4)) * kept);
            total += m;
        }
        const db::Decimal before = exact::randomDecimal(rng, total.units() + 1, 4);
        const db::Decimal quantity = exact::randomDecimal(rng, total.units() + 10000, 4);
        mpq_class cost = 0, used = 0, need = exact::of(quantity);
        for (int k = 0; k < quantities.size() && need > 0; ++k) {
            const mpq_class gone = exact::of(before) - used;
            const mpq_class left = gone > 0 ? mpq_class(quantities[k] - gone) : quantities[k];
            used += quantities[k];
            if (left <= 0)
                continue;
            const mpq_class taken = left < need ? left : need;
            cost += taken == quantities[k] ? wholes[k] : prices[k] * taken;
            parts += taken != quantities[k];
            need -= taken;
        }
        ASSERT_EQ(
            trade::roundedCost(trade::fifoCostExact(history, history.size(), before, quantity)),
            exact::roundedDecimal(cost, 2))
            << "history " << i;
    }
    EXPECT_GT(parts, 5000);
}

// Parts of receipts in another currency: each part's quantity x unit cost over its document's
// rate with all six decimals, summed exactly and rounded once.
TEST(FifoCost, ConvertedPartsUseTheWholeRate)
{
    const stock::CostReceipt hundred{1, 100, 0};
    const db::Rate rate = *db::Rate::fromCText(QStringLiteral("30.123456"));
    const mpq_class exact = mpq_class(100) / exact::of(rate);
    EXPECT_EQ(trade::roundedCost(trade::convertedPartCostExact(1, hundred, rate)),
              exact::roundedDecimal(exact, 2));
    // Three parts of 0,005 over a rate of 1: 0,015 is 0,02 (each rounded first: 0,03).
    const stock::CostReceipt halfKurus{1, db::Decimal::fromUnits(50), 0};
    stock::ExactValue sum;
    for (int i = 0; i < 3; ++i)
        sum += trade::convertedPartCostExact(1, halfKurus, db::Rate(1));
    EXPECT_EQ(trade::roundedCost(sum), db::Decimal::fromHundredths(2));
}

TEST(FifoCost, ConvertedPartsAgreeWithExactArithmeticOverGeneratedParts)
{
    QRandomGenerator rng(4461);
    for (int i = 0; i < 10000; ++i) {
        const int parts = static_cast<int>(rng.bounded(4)) + 1;
        stock::ExactValue sum;
        mpq_class expected = 0;
        for (int k = 0; k < parts; ++k) {
            const stock::CostReceipt r{exact::randomDecimal(rng, 1000000, 4),
                                       exact::randomDecimal(rng, 100000000, 4),
                                       randomDiscount(rng)};
            const db::Decimal quantity = exact::randomDecimal(rng, 1000000, 4);
            const db::Rate rate =
                db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
            sum += trade::convertedPartCostExact(quantity, r, rate);
            expected += exact::of(quantity) * unitCost(r) / exact::of(rate);
        }
        ASSERT_EQ(trade::roundedCost(sum), exact::roundedDecimal(expected, 2)) << "case " << i;
    }
}
