// Every report that shows a sales invoice's figures shows the invoice's own: over generated
// invoices stored by the invoice save (two or more lines of one stock, prices from typed amounts
// on many lines, VAT-included typed amounts, line prices of four decimals, general discounts
// typed as percentages and as amounts, several persons and customers, the documents' own dollar
// rates or the day's, and waybills invoiced days after they were sent) the profit report (FIFO
// and average, and in dollars), the income statement's figures, the bulk sales analysis, the
// sales per person, the account statement (in liras and in dollars), the detailed statement,
// the sales report and the pre-accounting report are compared, invoice by invoice and stock by
// stock, with an exact recomputation of the invoice's arithmetic (the figures its ledger row
// holds) and with the stock cost report. A planted reader that takes the price at four
// decimals is caught by the same comparison.
#include "ReportFiguresOracle.h"
#include "expense/PersonnelProduction.h"
#include "finance/AccountingPreReport.h"
#include "finance/CariStatement.h"
#include "finance/LedgerKinds.h"
#include "finance/StatementReport.h"
#include "stock/BulkStockAnalysis.h"
#include "stock/StockCost.h"
#include "stock/StockKinds.h"
#include "support/TempDatabase.h"
#include "trade/SalesProfit.h"
#include "trade/SalesReports.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace report_oracle;

// The differences of one comparison, told one by one.
struct Differences
{
    bool quiet = false; // counted only (a planted reader is expected to differ)
    int count = 0;
    void expect(bool same, const std::string& what)
    {
        if (same)
            return;
        ++count;
        if (!quiet && count <= 20)
            ADD_FAILURE() << what;
    }
};

std::string text(const db::Decimal& d)
{
    return d.toCText().toStdString();
}

#define EXPECT_FIGURE(d, actual, expected, where)                                                  \
    (d).expect((actual) == (expected),                                                             \
               std::string(where) + ": " + text(actual) + " for " + text(expected))

// A reader of the bulk sales analysis's figures: stock to its amount.
using BulkReader = std::function<QHash<int, db::Decimal>(db::Transaction&)>;

QHash<int, db::Decimal> bulkAnalysis(db::Transaction& tr)
{
    QHash<int, db::Decimal> out;
    for (const stock::BulkStockRow& r :
         stock::bulkStockAnalysis(tr, stock::TradeSide::Sales, kFirstSale, kLastSale, 0, 0))
        out.insert(r.STOKREFNO, r.TUTAR);
    return out;
}

// The bulk analysis by stock: every line's amount (the invoice's, to four decimals) less the
// general discount, to four decimals, summed.
void compareBulk(const Company& co, db::Transaction& tr, const BulkReader& read, Differences& d)
{
    QHash<int, db::Decimal> expected;
    for (const OracleInvoice& inv : co.invoices)
        for (const OracleLine& l : inv.lines)
            expected[l.stock] += exact::roundedDecimal(l.amount * kept(inv.percent), 4);
    const QHash<int, db::Decimal> shown = read(tr);
    for (int stock : co.stocks)
        EXPECT_FIGURE(d, shown.value(stock), expected.value(stock),
                      "bulk analysis of stock " + std::to_string(stock));
}

int compareEveryReport(Company& co, db::Transaction& tr)
{
    Differences d;
    QHash<int, const OracleInvoice*> byKey;
    for (const OracleInvoice& inv : co.invoices)
        byKey.insert(inv.key, &inv);
    const auto where = [](const char* report, int key) {
        return std::string(report) + " of invoice " + std::to_string(key);
    };

    // The profit report and the income statement, FIFO and average.
    for (core::CostMethod method : {core::CostMethod::Fifo, core::CostMethod::Average}) {
        const bool fifo = method == core::CostMethod::Fifo;
        trade::SalesProfitRequest request;
        request.start = kFirstSale;
        request.end = kLastSale;
        request.method = method;
        request.baseCurrency = co.tl;
        request.currency = co.tl;
        const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(tr, request);
        d.expect(rows.size() == co.invoices.size(), "profit rows");
        db::Decimal amount, cost;
        for (int i = 0; i < rows.size() && i < co.invoices.size(); ++i) {
            const OracleInvoice& inv = co.invoices[i];
            const db::Decimal c = exact::roundedDecimal(fifo ? inv.fifo : inv.average, 2);
            EXPECT_FIGURE(d, rows[i].TUTAR, inv.net(), where("profit amount", inv.key));
            EXPECT_FIGURE(d, rows[i].MALIYET, c,
                          where(fifo ? "FIFO cost" : "average cost", inv.key));
            EXPECT_FIGURE(d, rows[i].KAZANC, inv.net() - c, where("profit", inv.key));
            amount += inv.net();
            cost += c;
        }
        const trade::SalesProfitTotals income =
            trade::salesProfitFigures(tr, kFirstSale, kLastSale, method);
        EXPECT_FIGURE(d, income.amount, amount, "income statement sales");
        EXPECT_FIGURE(d, income.cost, cost, "income statement cost");
        EXPECT_FIGURE(d, income.profit, amount - cost, "income statement profit");
    }

    // The profit report in dollars (FIFO by force): each invoice's net amount over its own rate
    // (else the day's), and each receipt's part over the receipt's rate, summed exactly and
    // rounded once.
    {
        trade::SalesProfitRequest request;
        request.start = kFirstSale;
        request.end = kLastSale;
        request.method = core::CostMethod::Average;
        request.baseCurrency = co.tl;
        request.currency = co.usd;
        int warnings = 0;
        trade::SalesProfitHooks hooks;
        hooks.warn = [&warnings](const QString&, const QString&) { ++warnings; };
        const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(tr, request, hooks);
        d.expect(warnings == 0, "a rate missing in dollars");
        d.expect(rows.size() == co.invoices.size(), "profit rows in dollars");
        for (int i = 0; i < rows.size() && i < co.invoices.size(); ++i) {
            const OracleInvoice& inv = co.invoices[i];
            const db::Decimal amount =
                exact::roundedDecimal(exact::of(inv.net()) / exact::of(inv.rate), 4);
            const db::Decimal c = exact::roundedDecimal(inv.fifoInDollars, 2);
            EXPECT_FIGURE(d, rows[i].TUTAR, amount, where("profit amount in dollars", inv.key));
            EXPECT_FIGURE(d, rows[i].MALIYET, c, where("FIFO cost in dollars", inv.key));
            EXPECT_FIGURE(d, rows[i].KAZANC, amount - c, where("profit in dollars", inv.key));
        }
    }

    // The stock cost report consumes the same receipts: each receipt's part, to hundredths.
    for (int stock : co.stocks) {
        db::Decimal issued;
        for (const OracleInvoice& inv : co.invoices)
            for (const OracleLine& l : inv.lines)
                if (l.stock == stock)
                    issued += l.quantity;
        db::Decimal cost;
        for (const Receipt& r : co.receipts.value(stock))
            if (r.taken > 0)
                cost += exact::roundedDecimal(
                    r.taken == exact::of(r.quantity) ? r.whole : r.taken * r.unit, 2);
        const stock::StockCostRow row =
            stock::stockCost(tr, stock, kLastSale, core::CostMethod::Fifo);
        EXPECT_FIGURE(d, row.TOPCIKMIK, issued, "stock cost issued of " + std::to_string(stock));
        EXPECT_FIGURE(d, row.TOPCIKMAL, cost, "stock cost of " + std::to_string(stock));
    }

    // The sales report.
    const QList<trade::salesreports::InvoiceRow> sales = trade::salesreports::periodInvoices(
        tr, trade::salesreports::Side::Sales, kFirstSale, kLastSale);
    d.expect(sales.size() == co.invoices.size(), "sales report rows");
    for (const trade::salesreports::InvoiceRow& r : sales) {
        const OracleInvoice* inv = byKey.value(r.EVRAKREFNO);
        if (!inv) {
            d.expect(false, where("sales report row", r.EVRAKREFNO));
            continue;
        }
        EXPECT_FIGURE(d, r.KDV, inv->vat, where("sales report VAT", inv->key));
        EXPECT_FIGURE(d, r.TUTAR, inv->net(), where("sales report amount", inv->key));
        EXPECT_FIGURE(d, r.GENELTOPLAM, inv->grand, where("sales report total", inv->key));
    }

    // The pre-accounting report.
    const finance::PreReportInvoices pre = finance::AccountingPreReport(tr).invoices(
        finance::InvoiceSide::Sales, kFirstSale, kLastSale);
    d.expect(pre.rows.size() == co.invoices.size(), "pre-report rows");
    for (const finance::PreReportInvoice& r : pre.rows) {
        const OracleInvoice* inv = byKey.value(r.REFNO);
        if (!inv) {
            d.expect(false, where("pre-report row", r.REFNO));
            continue;
        }
        EXPECT_FIGURE(d, r.ARATOPLAM, inv->subtotal, where("pre-report subtotal", inv->key));
        EXPECT_FIGURE(d, r.KDV, inv->vat, where("pre-report VAT", inv->key));
        EXPECT_FIGURE(d, r.GTOPLAM(), inv->grand, where("pre-report total", inv->key));
    }

    // The detailed statement: its lines, their VATs adding up to the invoice's, its totals.
    for (const OracleInvoice& inv : co.invoices) {
        const ReportDataset lines = finance::statementInvoiceLines(tr, inv.key, 1);
        d.expect(lines.rowCount() == inv.lines.size(), where("statement lines", inv.key));
        db::Decimal vats;
        for (int i = 0; i < lines.rowCount() && i < inv.lines.size(); ++i) {
            EXPECT_FIGURE(d, db::Decimal::fromVariant(lines.value(i, QStringLiteral("TUTAR"))),
                          exact::roundedDecimal(inv.lines[i].amount, 4),
                          where("statement line amount", inv.key));
            vats += db::Decimal::fromVariant(lines.value(i, QStringLiteral("KDV")));
        }
        EXPECT_FIGURE(d, vats, inv.vat, where("statement lines' VAT", inv.key));
        const ReportDataset totals = finance::statementInvoiceTotals(tr, inv.key, lines);
        const auto total = [&](const char* field) {
            return db::Decimal::fromVariant(totals.value(0, QString::fromLatin1(field)));
        };
        EXPECT_FIGURE(d, total("TUTAR"), inv.subtotal, where("statement subtotal", inv.key));
        EXPECT_FIGURE(d, total("KDV"), inv.vat, where("statement VAT", inv.key));
        EXPECT_FIGURE(d, total("GENTOPLAM"), inv.grand, where("statement total", inv.key));
    }

    // The account statement, in liras and in dollars: each invoice's row is its grand total,
    // over its own rate (else the day's) to the kuruş in dollars, and the closing balance is
    // what the rows add up to.
    for (int currency : {co.tl, co.usd}) {
        const bool dollars = currency == co.usd;
        for (int customer : co.customers) {
            const finance::StatementResult st = finance::CariStatement(tr).CalcCariStatement(
                customer, kFirstSale, kLastSale, currency);
            qint64 owed = 0;
            int listed = 0;
            for (const finance::StatementRow& r : st.rows) {
                const OracleInvoice* inv = byKey.value(r.EVRAKREFNO);
                if (!inv || inv->customer != customer) {
                    d.expect(false, where("statement row", r.EVRAKREFNO));
                    continue;
                }
                ++listed;
                const db::Decimal grand =
                    dollars ? exact::roundedDecimal(exact::of(inv->grand) / exact::of(inv->rate), 2)
                            : inv->grand;
                EXPECT_FIGURE(
                    d, db::Decimal::fromHundredths(r.BORC), grand,
                    where(dollars ? "statement row in dollars" : "statement row", inv->key));
                owed += grand.scaled(2);
            }
            int expectedRows = 0;
            for (const OracleInvoice& inv : co.invoices)
                expectedRows += inv.customer == customer;
            d.expect(listed == expectedRows, "statement rows of " + std::to_string(customer));
            EXPECT_FIGURE(d, db::Decimal::fromHundredths(-st.closingBalance),
                          db::Decimal::fromHundredths(owed),
                          std::string(dollars ? "dollar " : "") + "balance of " +
                              std::to_string(customer));
        }
    }

    // The sales per person: their invoices' net amounts.
    QHash<int, db::Decimal> perPerson;
    for (const OracleInvoice& inv : co.invoices)
        perPerson[inv.person] += inv.net();
    const QList<QVariantMap> persons =
        expense::PersonnelProduction(tr).salesByPerson(kFirstSale, kLastSale);
    d.expect(persons.size() == perPerson.size(), "persons");
    for (const QVariantMap& p : persons) {
        const int key = p.value(QStringLiteral("PERSONEL")).toInt();
        EXPECT_FIGURE(d, db::Decimal::fromVariant(p.value(QStringLiteral("SATIS"))),
                      perPerson.value(key), "sales of person " + std::to_string(key));
    }

    compareBulk(co, tr, bulkAnalysis, d);
    return d.count;
}

class ReportFiguresOracleTest : public ::testing::TestWithParam<quint32>
{
protected:
    TempDatabase db;
};

TEST_P(ReportFiguresOracleTest, EveryReportShowsTheInvoicesOwnFigures)
{
    Company co(db.tr(), GetParam());
    // The generated set holds what the comparison is about.
    EXPECT_GT(co.sameStockLines, 20);
    EXPECT_GT(co.typedAmounts, 20);
    EXPECT_GT(co.vatIncluded, 20);
    EXPECT_GT(co.typedDiscounts, 5);
    EXPECT_GT(co.ownRates, 20);
    EXPECT_GT(co.invoicedWaybills, 8);
    EXPECT_GT(co.earlierWaybills, 4);
    EXPECT_EQ(compareEveryReport(co, db.tr()), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReportFiguresOracleTest, ::testing::Values(10501u, 10502u));

// A reader that takes the price at four decimals, as a report would that read the column into a
// four-decimal type: on the same generated set the comparison finds it.
TEST(ReportFiguresOraclePlanted, APriceReadAtFourDecimalsIsFound)
{
    TempDatabase db;
    Company co(db.tr(), 10501u);
    const BulkReader planted = [](db::Transaction& tr) {
        QHash<int, db::Decimal> out;
        for (const QVariantMap& r : db::Query::rows(
                 tr,
                 QStringLiteral("SELECT STOKREFNO, MIKTAR, BFIYAT, ISKONTO FROM STKHAREKET WHERE "
                                "EVRAKTIPI IN (:K, :W) AND EVRAKTARIHI BETWEEN :B AND :S"),
                 {{QStringLiteral("K"), stockkind::satisFaturasi()},
                  {QStringLiteral("W"), stockkind::faturalasmisSatisIrsaliyesi()},
                  {QStringLiteral("B"), kFirstSale},
                  {QStringLiteral("S"), kLastSale}}))
            out[r.value(QStringLiteral("STOKREFNO")).toInt()] += stock::discountedAmount(
                db::Decimal::fromVariant(r.value(QStringLiteral("MIKTAR"))),
                db::Decimal::fromVariant(r.value(QStringLiteral("BFIYAT"))),
                db::ExactDouble::fromVariant(r.value(QStringLiteral("ISKONTO"))));
        return out;
    };
    Differences d;
    d.quiet = true;
    compareBulk(co, db.tr(), planted, d);
    EXPECT_GT(d.count, 0);
    // The analysis itself, on the same set, differs nowhere.
    Differences real;
    compareBulk(co, db.tr(), bulkAnalysis, real);
    EXPECT_EQ(real.count, 0);
}

// Purchases of 10 x 1,00 on the 1st and 10 x 2,00 on the 2nd; a waybill of 10 pieces sent on
// the 10th, a sales invoice of 10 pieces on the 12th, and the waybill invoiced on the 15th (10 x
// 5,00). The waybill's goods left first: the stock cost report issues them from the first
// receipt (10,00) and the invoice's from the second (20,00). The profit report costs the
// invoiced waybill at its lines' date the same way, not after everything issued up to the
// invoice's date (which left it nothing to take: cost 0,00).
TEST(InvoicedWaybillProfit, TheWaybillsGoodsAreCostedAtTheWaybillsDate)
{
    TempDatabase db;
    core::resetSession();
    core::session().UserName = QStringLiteral("ADMIN");
    const posting_test::Seed s = posting_test::seed(db.tr());
    const int tl = trade_build::currency(db.tr(), QStringLiteral("TL"));
    trade::IrsFatPosting posting(db.tr(), {}, 0);
    const QDate first(2026, 4, 1);
    for (int k = 0; k < 2; ++k) {
        trade::IrsFatDocument receipt;
        receipt.windowKind = stock::DocKind::AlisFaturasi;
        receipt.header.CARIREFNO = s.supplier;
        receipt.header.DEPOREFNO = s.depot;
        receipt.header.FATTARIHI = first.addDays(k);
        receipt.header.FATSERI = QStringLiteral("B");
        receipt.header.FATNO = k + 1.0;
        receipt.lines = {posting_test::line(s.plain, 10, k + 1.0, 0)};
        receipt.grandTotal = db::Decimal(10 * (k + 1));
        posting.save(receipt);
    }
    trade::IrsFatDocument waybill = posting_test::salesWaybill(s, QStringLiteral("W"), 1);
    waybill.header.IRTARIHI = first.addDays(9);
    waybill.lines = {posting_test::line(s.plain, 10, 5, 0)};
    waybill.grandTotal = db::Decimal(50);
    const int waybillKey = posting.save(waybill).REFNO;
    trade::IrsFatDocument invoice = posting_test::salesInvoice(s, QStringLiteral("A"), 1);
    invoice.header.FATTARIHI = first.addDays(11);
    invoice.lines = {posting_test::line(s.plain, 10, 5, 0)};
    invoice.grandTotal = db::Decimal(50);
    posting.save(invoice);
    trade::IrsFatDocument invoiced =
        posting_test::opened(db.tr(), waybillKey, stock::DocKind::SatisFaturasi);
    invoiced.header.FATTARIHI = first.addDays(14);
    invoiced.header.FATSERI = QStringLiteral("A");
    invoiced.header.FATNO = 2.0;
    invoiced.grandTotal = db::Decimal(50);
    EXPECT_EQ(posting.save(invoiced).TIPI, stockkind::faturalasmisSatisIrsaliyesi());

    const stock::StockCostRow report =
        stock::stockCost(db.tr(), s.plain, first.addDays(14), core::CostMethod::Fifo);
    EXPECT_EQ(report.TOPCIKMAL, db::Decimal(30));
    trade::SalesProfitRequest request;
    request.start = first;
    request.end = first.addDays(14);
    request.baseCurrency = tl;
    request.currency = tl;
    const QList<trade::SalesProfitRow> rows = trade::computeSalesProfit(db.tr(), request);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].MALIYET, db::Decimal(20)) << "the invoice of the 12th";
    EXPECT_EQ(rows[1].MALIYET, db::Decimal(10)) << "the waybill of the 10th, invoiced on the 15th";
    EXPECT_EQ(rows[1].KAZANC, db::Decimal(40));
    EXPECT_EQ(
        trade::salesProfitFigures(db.tr(), first, first.addDays(14), core::CostMethod::Fifo).cost,
        report.TOPCIKMAL);
    core::resetSession();
}

} // namespace
