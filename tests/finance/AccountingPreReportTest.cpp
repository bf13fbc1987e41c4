// The accounting pre-report over a small company of June 2026 whose figures are worked out by
// hand: each invoice's amounts from its lines and general discount, the sales (an invoiced
// waybill among them), purchase and expense invoices with their sums, the series filter, the
// VAT position, and the window's tabs, series choice and printouts.
#include "finance/AccountingPreReport.h"

#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/MuhasebeUn.h"
#include "platform/DataGrid.h"
#include "platform/MemTable.h"
#include "platform/report/Report.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace {

const QDate From(2026, 6, 1);
const QDate To(2026, 6, 30);

// Expected figures in the order the cases write them: the lines' total, the discount, what
// remains, the VAT and the grand total. So tutar is ara - iskonto and gtoplam is tutar + kdv.
struct Amounts
{
    double ara, iskonto, tutar, kdv, gtoplam;
};

// EXPECT_DOUBLE_EQ forgives only floating-point noise, so an amount not rounded to the cent, such
// as 3.3333 for 3.33, fails here.
void expectAmounts(const PreReportInvoice& i, const Amounts& a)
{
    EXPECT_DOUBLE_EQ(i.ARATOPLAM, a.ara);
    EXPECT_DOUBLE_EQ(i.ISKONTO, a.iskonto);
    EXPECT_DOUBLE_EQ(i.TUTAR, a.tutar);
    EXPECT_DOUBLE_EQ(i.KDV, a.kdv);
    EXPECT_DOUBLE_EQ(i.GTOPLAM(), a.gtoplam);
}

TEST(InvoiceAmounts, FromTheLinesAndTheGeneralDiscount)
{
    struct Case
    {
        const char* name;
        QList<PreReportLine> lines;
        double discount;
        Amounts expected;
    };
    // The discount lowers each line before its own VAT rate applies: 100 at 18 % and 100 at 8 %
    // become 90 and 90, so the VAT is 16.20 + 7.20 = 23.40. With a third off 10, the discount is
    // 3.33, the rest 6.67, the VAT 1.20 and the total 7.87.
    const QList<Case> cases{
        {"two rates and 10 % off", {{50, 2, 18}, {100, 1, 8}}, 10, {200, 20, 180, 23.40, 203.40}},
        {"no discount", {{25.125, 4, 18}}, 0, {100.50, 0, 100.50, 18.09, 118.59}},
        {"a third off rounds each amount to the cent",
         {{10, 1, 18}},
         100.0 / 3,
         {10, 3.33, 6.67, 1.20, 7.87}},
        {"no lines", {}, 10, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreReportInvoice i;
        computeInvoiceAmounts(i, c.lines, c.discount);
        expectAmounts(i, c.expected);
    }
}

class AccountingPreReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSession();
        // The window test sets no range before its first show and still expects June's three
        // sales, so the working date has to lie in June.
        session().WorkDate = QDate(2026, 6, 15);
        setProgramFolder(builtProgramDir());
        const QString sale = QStringLiteral("Satış Faturası");
        invoice(1, sale, "A", 1, QDate(2026, 6, 5), 10, {{50, 2, 18}, {100, 1, 8}});
        invoice(2, QStringLiteral("Faturalaşmış Satış İrsaliyesi"), "B", 7, QDate(2026, 6, 10), 0,
                {{25.125, 4, 18}});
        // A discount of -1 is stored as null, and the invoice must then come out with no discount:
        // 1000 stays 1000.
        invoice(3, sale, "C", 3, QDate(2026, 6, 20), -1, {{1000, 1, 18}});
        // One day after To. It has series A like invoice 1, so it would raise the sums of the
        // series filter too if the range let it in.
        invoice(4, sale, "A", 2, QDate(2026, 7, 1), 0, {{500, 1, 18}});
        // A waybill not yet invoiced: its series, number and date are all stored as null, and it
        // must not appear among the sales.
        invoice(5, QStringLiteral("Satış İrsaliyesi"), "", 0, QDate(), 0, {{70, 1, 18}});
        // 20 x 10 = 200, less 5 % is 190, and 8 % of that is 15.20 VAT.
        invoice(6, QStringLiteral("Alış Faturası"), "X", 5, QDate(2026, 6, 8), 5, {{20, 10, 8}});
        // A row of another document that happens to carry an invoice's key is no line of it.
        line(3, QStringLiteral("Depo Çıkış Fişi"), {999, 1, 18});
        Query::run(t.tr(),
                   QStringLiteral("insert into GIDERGRP (REFNO, GRUPADI) values (1, 'GENEL')"));
        // accrual() writes item 11 and group 1 as fixed numbers, so these rows must keep those
        // keys.
        Query::run(t.tr(), QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) values "
                                          "(11, 1, 'KİRA')"));
        accrual(QDate(2026, 6, 12), 118, 18, QStringLiteral("F-1"));
        // No invoice number, but 9 of VAT: the VAT alone is enough to have it listed.
        accrual(QDate(2026, 6, 15), 59, 9, QString());
        accrual(QDate(2026, 6, 16), 500, 0, QString()); // neither invoice nor VAT
        // A retaining commit makes the rows permanent and leaves the same transaction usable,
        // which the test bodies go on with.
        t.tr().commitRetaining();
    }
    void TearDown() override
    {
        // The program folder and the session outlive a test, so both are put back for whichever
        // test runs next.
        setProgramFolder(QString());
        resetSession();
    }

    // Writes an invoice and its lines. An invalid date, an empty series, a number of 0 and a
    // negative discount are stored as null; a discount of 0 is stored as 0, so both forms of "no
    // discount" get tested.
    void invoice(int key, const QString& kind, const char* series, int number, const QDate& day,
                 double discount, const QList<PreReportLine>& lines)
    {
        Query::run(t.tr(),
                   QStringLiteral("insert into IRSFAT (REFNO, TIPI, CARIREFNO, FATTARIHI, FATSERI, "
                                  "FATNO, ISKONTO) values (:K, :T, :C, :D, :S, :N, :I)"),
                   {{"K", key},
                    {"T", kind},
                    {"C", customer},
                    {"D", day.isValid() ? QVariant(day) : QVariant()},
                    {"S", *series ? QVariant(QString::fromLatin1(series)) : QVariant()},
                    {"N", number ? QVariant(number) : QVariant()},
                    {"I", discount >= 0 ? QVariant(discount) : QVariant()}});
        // The lines carry the invoice's kind as well as its key, since the key alone does not tell
        // whose line a row is.
        for (const PreReportLine& l : lines)
            line(key, kind, l);
    }
    void line(int invoice, const QString& kind, const PreReportLine& l)
    {
        Query::run(
            t.tr(),
            QStringLiteral("insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKREFNO, "
                           "MIKTAR, BFIYAT, KDVORAN) values (gen_id(STKHAREKET_REFGEN, 1), "
                           "'Ç', :T, :K, :M, :F, :V)"),
            {{"T", kind}, {"K", invoice}, {"M", l.MIKTAR}, {"F", l.BFIYAT}, {"V", l.KDVORAN}});
    }
    // The amount includes the VAT: 118 with 18 of VAT is 100 before tax. An empty number is stored
    // as null.
    void accrual(const QDate& day, double amount, double vat, const QString& number)
    {
        Query::run(
            t.tr(),
            QStringLiteral("insert into GIDERHRK (REFNO, GIDERREFNO, GIDERGRPREFNO, TARIH, "
                           "TUTAR, KDV, FATNO) values (gen_id(GIDERHRK_REFGEN, 1), 11, 1, :D, "
                           ":T, :V, :F)"),
            {{"D", day},
             {"T", amount},
             {"V", vat},
             {"F", number.isEmpty() ? QVariant() : QVariant(number)}});
    }

    // In place before the window is made, so the check at the end of the window test covers all it
    // does.
    ScriptedMessageBox box;
    TempDatabase t;
    // Members are initialised in the order they are declared, so this must stay below the database
    // it uses.
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ A.Ş."));
};

TEST_F(AccountingPreReportTest, InvoicesExpensesAndVatOfTheMonth)
{
    AccountingPreReport r(t.tr());
    const PreReportInvoices sales = r.invoices(InvoiceSide::Sales, From, To);
    ASSERT_EQ(sales.rows.size(), 3);
    expectAmounts(sales.rows[0], {200, 20, 180, 23.40, 203.40});
    expectAmounts(sales.rows[1], {100.50, 0, 100.50, 18.09, 118.59});
    expectAmounts(sales.rows[2], {1000, 0, 1000, 180, 1180});
    EXPECT_EQ(sales.rows[0].CARI, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(sales.rows[1].FATSERI, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(sales.rows[1].FATNO, 7);
    // Lists the series found in the range, the values a caller can then pass back as a filter.
    EXPECT_EQ(sales.series, (QStringList{"A", "B", "C"}));
    EXPECT_DOUBLE_EQ(sales.araToplam, 1300.50);
    EXPECT_DOUBLE_EQ(sales.iskonto, 20);
    EXPECT_DOUBLE_EQ(sales.tutar, 1280.50);
    // 23.40 + 18.09 + 180: the sums add the rounded figures of the rows.
    EXPECT_DOUBLE_EQ(sales.kdv, 221.49);
    EXPECT_DOUBLE_EQ(sales.gToplam, 1501.99);

    // The filter leaves out invoice 3, and the sums follow the rows that remain: 180 + 100.50 =
    // 280.50.
    const PreReportInvoices chosen = r.invoices(InvoiceSide::Sales, From, To, {"A", "B"});
    ASSERT_EQ(chosen.rows.size(), 2);
    EXPECT_DOUBLE_EQ(chosen.tutar, 280.50);
    EXPECT_DOUBLE_EQ(chosen.kdv, 41.49);

    const PreReportInvoices purchases = r.invoices(InvoiceSide::Purchases, From, To);
    ASSERT_EQ(purchases.rows.size(), 1);
    expectAmounts(purchases.rows[0], {200, 10, 190, 15.20, 205.20});

    const PreReportExpenses expenses = r.expenseInvoices(From, To);
    ASSERT_EQ(expenses.rows.size(), 2); // the VAT-only accrual listed, the plain one not
    EXPECT_EQ(expenses.rows[0].KALEM, QStringLiteral("KİRA"));
    EXPECT_EQ(expenses.rows[0].FATNO, QStringLiteral("F-1"));
    EXPECT_DOUBLE_EQ(expenses.rows[0].ARATOPLAM(), 100);
    EXPECT_DOUBLE_EQ(expenses.araToplam, 150);
    EXPECT_DOUBLE_EQ(expenses.kdv, 27);
    EXPECT_DOUBLE_EQ(expenses.gToplam, 177);

    struct Case
    {
        const char* name;
        QStringList salesSeries;
        VatPosition expected;
    };
    // The deductible VAT is the purchase's 15.20 plus the expenses' 27, which is 42.20. An empty
    // list means every series. The sales filter touches only the VAT charged, so the second case
    // ends below zero: 41.49 - 42.20 = -0.71.
    const QList<Case> cases{
        {"every series", {}, {1280.50, 221.49, 42.20, 179.29}},
        {"sales of A and B only", {"A", "B"}, {280.50, 41.49, 42.20, -0.71}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VatPosition v = r.vatPosition(From, To, c.salesSeries, {});
        EXPECT_DOUBLE_EQ(v.salesTotal, c.expected.salesTotal);
        EXPECT_DOUBLE_EQ(v.vatCharged, c.expected.vatCharged);
        EXPECT_DOUBLE_EQ(v.vatDeductible, c.expected.vatDeductible);
        EXPECT_DOUBLE_EQ(v.vatOfPeriod, c.expected.vatOfPeriod);
    }
}

TEST_F(AccountingPreReportTest, WindowTabsSeriesChoiceAndPrintouts)
{
    TMuhasebeFrm w(t.tr());
    EXPECT_EQ(w.invoices(InvoiceSide::Sales)->recordCount(), 0); // nothing read before shown
    w.show();
    EXPECT_EQ(w.invoices(InvoiceSide::Sales)->recordCount(), 3);
    EXPECT_DOUBLE_EQ(w.invoiceGrid(InvoiceSide::Sales)->footerSum(QStringLiteral("GTOPLAM")),
                     1501.99);

    // The last list holds the series to keep: C goes, and the invoices of A and B remain.
    w.applySeriesChoice(InvoiceSide::Sales, {"C"}, {"A", "B"});
    EXPECT_EQ(w.invoices(InvoiceSide::Sales)->recordCount(), 2);
    w.showPage(TMuhasebeFrm::VatPage);
    // The VAT page follows the choice made for the sales, so these are the figures of the A and B
    // case above, as text with a decimal comma.
    EXPECT_EQ(w.shownVat(), (QStringList{"280,50", "41,49", "42,20", "-0,71"}));

    // A new range drops the choice.
    w.showPage(TMuhasebeFrm::SalesPage);
    // Starting on 6 June leaves out invoice 1 and with it series A. Two rows remain, B and C; had
    // the old choice of A and B survived, only B would show.
    w.setRange(From.addDays(5), To);
    EXPECT_TRUE(w.seriesFilter(InvoiceSide::Sales).isEmpty());
    EXPECT_EQ(w.invoices(InvoiceSide::Sales)->recordCount(), 2);
    EXPECT_EQ(w.dialogAll(InvoiceSide::Sales), (QStringList{"B", "C"}));

    w.showPage(TMuhasebeFrm::ExpensePage);
    EXPECT_EQ(w.expenseInvoices()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(w.expenseGrid()->footerSum(QStringLiteral("KDV")), 27);

    QString error;
    Report expenses;
    // The report is laid out below, so the test stops with the error text if it could not be
    // built.
    ASSERT_TRUE(w.buildReport(TMuhasebeFrm::ExpensePage, expenses, &error)) << error.toStdString();
    QStringList texts;
    for (const ReportPage& p : expenses.layout(From))
        texts += p.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("177,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("F-1")));

    w.showPage(TMuhasebeFrm::PurchasePage);
    Report purchases;
    ASSERT_TRUE(w.buildReport(TMuhasebeFrm::PurchasePage, purchases, &error))
        << error.toStdString();
    // Without this the expense report's texts would still be in the list and could satisfy the
    // checks below.
    texts.clear();
    for (const ReportPage& p : purchases.layout(From))
        texts += p.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("ALIŞ FATURALARI")));
    // The purchase's grand total, 190 + 15.20. Its date of 8 June still lies in the shortened
    // range.
    EXPECT_TRUE(texts.contains(QStringLiteral("205,20")));
    EXPECT_TRUE(box.calls().isEmpty());
}

} // namespace
