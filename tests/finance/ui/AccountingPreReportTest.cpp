// The accounting pre-report over a small company of June 2026 whose figures are worked out by
// hand: each invoice's amounts from its lines and general discount, the sales (an invoiced
// waybill among them), purchase and expense invoices with their sums, the series filter, the
// VAT position, and the window's tabs, series choice and printouts.
#include "finance/AccountingPreReport.h"

#include "core/ProgramFolder.h"
#include "core/Session.h"
#include "finance/FinanceBuilders.h"
#include "finance/LedgerDocKind.h"
#include "finance/StatementReport.h"
#include "finance/ui/MuhasebeUn.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/report/Report.h"
#include "support/ExactRational.h"
#include "support/FormulaLines.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempDatabase.h"
#include "support/TestPaths.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

const QDate From(2026, 6, 1);
const QDate To(2026, 6, 30);

// A decimal written as C text.
db::Decimal dec(const char* text)
{
    return *db::Decimal::fromCText(QString::fromLatin1(text));
}

struct Amounts
{
    const char *ara, *iskonto, *tutar, *kdv, *gtoplam;
};

void expectAmounts(const finance::PreReportInvoice& i, const Amounts& a)
{
    EXPECT_EQ(i.ARATOPLAM, dec(a.ara));
    EXPECT_EQ(i.ISKONTO, dec(a.iskonto));
    EXPECT_EQ(i.TUTAR, dec(a.tutar));
    EXPECT_EQ(i.KDV, dec(a.kdv));
    EXPECT_EQ(i.GTOPLAM(), dec(a.gtoplam));
}

finance::PreReportLine line(const char* price, const char* quantity, const char* rate)
{
    return {dec(price), dec(quantity), dec(rate)};
}

TEST(InvoiceAmounts, FromTheLinesAndTheGeneralDiscount)
{
    struct Case
    {
        const char* name;
        QList<finance::PreReportLine> lines;
        double discount;
        Amounts expected;
    };
    const QList<Case> cases{
        {"two rates and 10 % off",
         {line("50", "2", "18"), line("100", "1", "8")},
         10,
         {"200", "20", "180", "23.40", "203.40"}},
        {"no discount",
         {line("25.125", "4", "18")},
         0,
         {"100.50", "0", "100.50", "18.09", "118.59"}},
        {"a third off rounds each amount to the cent",
         {line("10", "1", "18")},
         100.0 / 3,
         {"10", "3.33", "6.67", "1.20", "7.87"}},
        {"no lines", {}, 10, {"0", "0", "0", "0", "0"}},
        // 0.5 x 2751.41 at 8 %: the subtotal 1375.705 is an exact half, so 1375.71 and a
        // grand total of 1485.77 (binary products made it 1485.76).
        {"an exact half of a kurus in the subtotal",
         {line("2751.41", "0.5", "8")},
         0,
         {"1375.71", "0", "1375.71", "110.06", "1485.77"}},
        // 0.1 x 0.15 at 10 %: 0.015 goes up to 0.02, its VAT 0.0015 to 0.00.
        {"an exact half of a kurus from a tiny line",
         {line("0.15", "0.1", "10")},
         0,
         {"0.02", "0", "0.02", "0", "0.02"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finance::PreReportInvoice i;
        finance::computeInvoiceAmounts(i, c.lines, core::percent5Of(c.discount));
        expectAmounts(i, c.expected);
    }
}

// A line whose quantity came from a formula has the amount the invoice gave it: the formula's
// exact quantity x price rounded once ("10,5*11,7" at 1.000 is 12,285 and a subtotal of 12,29,
// not 0,0123 x 1.000 = 12,30). Over generated formulas against exact fractions.
TEST(InvoiceAmounts, AFormulaQuantityCarriesItsExactResult)
{
    finance::PreReportInvoice one;
    finance::computeInvoiceAmounts(
        one, {finance::PreReportLine{1000, fin::dec("0.0123"), 8, "10,5*11,7"}}, 0);
    EXPECT_EQ(one.ARATOPLAM, fin::dec("12.29"));
    // A quantity typed over the formula's is the line's own.
    finance::PreReportInvoice typed;
    finance::computeInvoiceAmounts(typed, {finance::PreReportLine{1000, 2, 8, "10,5*11,7"}}, 0);
    EXPECT_EQ(typed.ARATOPLAM, db::Decimal(2000));

    QRandomGenerator rng(5151);
    for (int n = 0; n < 300; ++n) {
        const db::Decimal a = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal b = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal price =
            exact::randomDecimal(rng, 10000000, 2) + db::Decimal::fromUnits(100);
        const QString formula = a.toCText().replace(QLatin1Char('.'), QLatin1Char(',')) +
                                QLatin1Char('*') +
                                b.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
        // RoundToHundredths(a x b) / 100 / 10000 square metres, stored at four decimals.
        const mpq_class area =
            exact::scaled(exact::roundHalfUp(exact::of(a) * exact::of(b), 2), 2) / 10000;
        const db::Decimal stored = exact::roundedDecimal(area, 4);
        finance::PreReportInvoice invoice;
        finance::computeInvoiceAmounts(invoice,
                                       {finance::PreReportLine{price, stored, 18, formula}}, 0);
        const db::Decimal amount = exact::roundedDecimal(area * exact::of(price), 4);
        ASSERT_EQ(invoice.ARATOPLAM, exact::roundedDecimal(exact::of(amount), 2))
            << formula.toStdString();
        // The VAT is the invoice calculator's for that exact amount.
        core::LineSums sums;
        sums.add(amount, 18);
        ASSERT_EQ(invoice.KDV, core::documentSums(sums.s0(), sums.s1(), 0).vat)
            << formula.toStdString();
    }
}

// Each invoice of the pre-report has the totals of the invoice calculator for the same lines
// and the same totals as exact rationals: the rows, the sums over them and the VAT position
// never differ from the window by a kurus.
TEST(InvoiceAmounts, EqualTheInvoiceCalculatorOverGeneratedInvoices)
{
    static const int rates[] = {0, 1, 8, 10, 18, 20};
    QRandomGenerator rng(4460);
    for (int n = 0; n < 10000; ++n) {
        QList<finance::PreReportLine> lines;
        core::LineSums sums;
        mpq_class s0 = 0, vat = 0;
        const int count = static_cast<int>(rng.bounded(6));
        for (int k = 0; k < count; ++k) {
            // Prices of up to four decimals and quantities of two or three: the products are
            // rounded to four decimals as the window's line amounts are.
            const db::Decimal price = exact::randomDecimal(rng, 100'000'000, 4);
            const db::Decimal quantity =
                exact::randomDecimal(rng, 1'000'000, 1 + int(rng.bounded(3)));
            const db::Decimal rate = rates[rng.bounded(6)];
            lines << finance::PreReportLine{price, quantity, rate};
            const db::Decimal amount =
                exact::roundedDecimal(exact::of(price) * exact::of(quantity), 4);
            sums.add(amount, rate);
            s0 += exact::of(amount);
            vat += exact::of(amount) * exact::of(rate) / 100;
        }
        const db::Decimal percent =
            rng.bounded(3) == 0 ? exact::randomDecimal(rng, 99'999, 3) : db::Decimal();
        const core::Percent5 p5 = core::percent5Of(percent);
        finance::PreReportInvoice invoice;
        finance::computeInvoiceAmounts(invoice, lines, p5);

        const core::DocumentSums calc = core::documentSums(sums.s0(), sums.s1(), p5);
        SCOPED_TRACE(n);
        ASSERT_EQ(invoice.ARATOPLAM, calc.subtotal);
        ASSERT_EQ(invoice.KDV, calc.vat);
        ASSERT_EQ(invoice.GTOPLAM(), calc.grand);

        // The rule on exact rationals.
        const mpq_class s1 = exact::of(exact::roundedDecimal(vat, 4));
        const mpq_class share = exact::of(percent) / 100;
        const db::Decimal subtotal = exact::roundedDecimal(s0, 2);
        db::Decimal expectedVat = exact::roundedDecimal(s1, 2);
        db::Decimal grand = exact::roundedDecimal(exact::of(subtotal) + exact::of(expectedVat), 2);
        if (!percent.isZero()) {
            const db::Decimal discount = exact::roundedDecimal(s0 * share, 4);
            expectedVat = exact::roundedDecimal(s1 - s1 * share, 2);
            grand = exact::roundedDecimal(s0 - exact::of(discount) + exact::of(expectedVat), 2);
        }
        ASSERT_EQ(invoice.ARATOPLAM, subtotal);
        ASSERT_EQ(invoice.KDV, expectedVat);
        ASSERT_EQ(invoice.GTOPLAM(), grand);
        ASSERT_EQ(invoice.TUTAR + invoice.ISKONTO, invoice.ARATOPLAM);
    }
}

class AccountingPreReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::resetSession();
        core::session().UserName = QStringLiteral("ADMIN"); // a logged-in session
        core::session().WorkDate = QDate(2026, 6, 15);
        core::setProgramFolder(builtProgramDir());
        const QString sale = QStringLiteral("Satış Faturası");
        invoice(1, sale, "A", 1, QDate(2026, 6, 5), 10,
                {::line("50", "2", "18"), ::line("100", "1", "8")});
        invoice(2, QStringLiteral("Faturalaşmış Satış İrsaliyesi"), "B", 7, QDate(2026, 6, 10), 0,
                {::line("25.125", "4", "18")});
        invoice(3, sale, "C", 3, QDate(2026, 6, 20), -1, {::line("1000", "1", "18")});
        invoice(4, sale, "A", 2, QDate(2026, 7, 1), 0, {::line("500", "1", "18")});
        invoice(5, QStringLiteral("Satış İrsaliyesi"), "", 0, QDate(), 0,
                {::line("70", "1", "18")});
        invoice(6, QStringLiteral("Alış Faturası"), "X", 5, QDate(2026, 6, 8), 5,
                {::line("20", "10", "8")});
        // A row of another document that happens to carry an invoice's key is no line of it.
        line(3, QStringLiteral("Depo Çıkış Fişi"), ::line("999", "1", "18"));
        db::Query::run(t.tr(),
                       QStringLiteral("insert into GIDERGRP (REFNO, GRUPADI) values (1, 'GENEL')"));
        db::Query::run(t.tr(),
                       QStringLiteral("insert into GIDERKALEM (REFNO, GREFNO, KALEMADI) values "
                                      "(11, 1, 'KİRA')"));
        accrual(QDate(2026, 6, 12), 118, 18, QStringLiteral("F-1"));
        accrual(QDate(2026, 6, 15), 59, 9, QString());
        accrual(QDate(2026, 6, 16), 500, 0, QString()); // neither invoice nor VAT
        t.tr().commitRetaining();
    }
    void TearDown() override
    {
        core::setProgramFolder(QString());
        core::resetSession();
    }

    void invoice(int key, const QString& kind, const char* series, int number, const QDate& day,
                 double discount, const QList<finance::PreReportLine>& lines)
    {
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into IRSFAT (REFNO, TIPI, CARIREFNO, FATTARIHI, FATSERI, "
                           "FATNO, ISKONTO) values (:K, :T, :C, :D, :S, :N, :I)"),
            {{"K", key},
             {"T", kind},
             {"C", customer},
             {"D", day.isValid() ? QVariant(day) : QVariant()},
             {"S", *series ? QVariant(QString::fromLatin1(series)) : QVariant()},
             {"N", number ? QVariant(number) : QVariant()},
             {"I", discount >= 0 ? QVariant(discount) : QVariant()}});
        for (const finance::PreReportLine& l : lines)
            line(key, kind, l);
    }
    void line(int invoice, const QString& kind, const finance::PreReportLine& l)
    {
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into STKHAREKET (REFNO, TIPI, EVRAKTIPI, EVRAKREFNO, "
                           "MIKTAR, BFIYAT, KDVORAN, MIKTARHESAP) values "
                           "(gen_id(STKHAREKET_REFGEN, 1), 'Ç', :T, :K, :M, :F, :V, :H)"),
            {{"T", kind},
             {"K", invoice},
             {"M", l.MIKTAR.toVariant()},
             {"F", l.BFIYAT.toVariant()},
             {"V", l.KDVORAN.toVariant()},
             {"H", l.MIKTARHESAP.isEmpty() ? QVariant() : QVariant(l.MIKTARHESAP)}});
    }
    void accrual(const QDate& day, double amount, double vat, const QString& number)
    {
        db::Query::run(
            t.tr(),
            QStringLiteral("insert into GIDERHRK (REFNO, GIDERREFNO, GIDERGRPREFNO, TARIH, "
                           "TUTAR, KDV, FATNO) values (gen_id(GIDERHRK_REFGEN, 1), 11, 1, :D, "
                           ":T, :V, :F)"),
            {{"D", day},
             {"T", amount},
             {"V", vat},
             {"F", number.isEmpty() ? QVariant() : QVariant(number)}});
    }

    ScriptedMessageBox box;
    TempDatabase t;
    int customer = fin::cari(t.tr(), QStringLiteral("MÜŞTERİ A.Ş."));
};

TEST_F(AccountingPreReportTest, InvoicesExpensesAndVatOfTheMonth)
{
    finance::AccountingPreReport r(t.tr());
    const finance::PreReportInvoices sales = r.invoices(finance::InvoiceSide::Sales, From, To);
    ASSERT_EQ(sales.rows.size(), 3);
    expectAmounts(sales.rows[0], {"200", "20", "180", "23.40", "203.40"});
    expectAmounts(sales.rows[1], {"100.50", "0", "100.50", "18.09", "118.59"});
    expectAmounts(sales.rows[2], {"1000", "0", "1000", "180", "1180"});
    EXPECT_EQ(sales.rows[0].CARI, QStringLiteral("MÜŞTERİ A.Ş."));
    EXPECT_EQ(sales.rows[1].FATSERI, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(sales.rows[1].FATNO, 7);
    EXPECT_EQ(sales.series, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(sales.araToplam, dec("1300.50"));
    EXPECT_EQ(sales.iskonto, 20);
    EXPECT_EQ(sales.tutar, dec("1280.50"));
    EXPECT_EQ(sales.kdv, dec("221.49"));
    EXPECT_EQ(sales.gToplam, dec("1501.99"));

    const finance::PreReportInvoices chosen =
        r.invoices(finance::InvoiceSide::Sales, From, To, {"A", "B"});
    ASSERT_EQ(chosen.rows.size(), 2);
    EXPECT_EQ(chosen.tutar, dec("280.50"));
    EXPECT_EQ(chosen.kdv, dec("41.49"));

    const finance::PreReportInvoices purchases =
        r.invoices(finance::InvoiceSide::Purchases, From, To);
    ASSERT_EQ(purchases.rows.size(), 1);
    expectAmounts(purchases.rows[0], {"200", "10", "190", "15.20", "205.20"});

    const finance::PreReportExpenses expenses = r.expenseInvoices(From, To);
    ASSERT_EQ(expenses.rows.size(), 2); // the VAT-only accrual listed, the plain one not
    EXPECT_EQ(expenses.rows[0].KALEM, QStringLiteral("KİRA"));
    EXPECT_EQ(expenses.rows[0].FATNO, QStringLiteral("F-1"));
    EXPECT_EQ(expenses.rows[0].ARATOPLAM(), 100);
    EXPECT_EQ(expenses.araToplam, 150);
    EXPECT_EQ(expenses.kdv, 27);
    EXPECT_EQ(expenses.gToplam, 177);

    struct Case
    {
        const char* name;
        QStringList salesSeries;
        const char* expected[4];
    };
    const QList<Case> cases{
        {"every series", {}, {"1280.50", "221.49", "42.20", "179.29"}},
        {"sales of A and B only", {"A", "B"}, {"280.50", "41.49", "42.20", "-0.71"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const finance::VatPosition v = r.vatPosition(From, To, c.salesSeries, {});
        EXPECT_EQ(v.salesTotal, dec(c.expected[0]));
        EXPECT_EQ(v.vatCharged, dec(c.expected[1]));
        EXPECT_EQ(v.vatDeductible, dec(c.expected[2]));
        EXPECT_EQ(v.vatOfPeriod, dec(c.expected[3]));
    }
}

// The detailed statement's lines of an invoice in another currency: the price and amount at
// the cross rate, each exact until its one rounding, the VAT to hundredths (each line's share
// after the general discount, so the lines add up to the VAT under them), and the totals with
// the general discount.
TEST_F(AccountingPreReportTest, StatementInvoiceLinesAtACrossRate)
{
    const ReportDataset lines = finance::statementInvoiceLines(t.tr(), 1, dec("0.25"));
    ASSERT_EQ(lines.rowCount(), 2);
    // 50 x 2 at 18 % and 100 x 1 at 8 %, at a quarter; their VATs 4,50 and 2,00 less 10 %.
    EXPECT_EQ(db::Decimal::fromVariant(lines.value(0, QStringLiteral("DVZBFIYAT"))), dec("12.5"));
    EXPECT_EQ(db::Decimal::fromVariant(lines.value(0, QStringLiteral("TUTAR"))), 25);
    EXPECT_EQ(db::Decimal::fromVariant(lines.value(0, QStringLiteral("KDV"))), dec("4.05"));
    EXPECT_EQ(db::Decimal::fromVariant(lines.value(1, QStringLiteral("TUTAR"))), 25);
    EXPECT_EQ(db::Decimal::fromVariant(lines.value(1, QStringLiteral("KDV"))), dec("1.8"));
    const ReportDataset totals = finance::statementInvoiceTotals(t.tr(), 1, lines);
    ASSERT_EQ(totals.rowCount(), 1);
    EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("TUTAR"))), 50);
    EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("ISKONTO"))), 5);
    EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("KDV"))), dec("5.85"));
    EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("GENTOPLAM"))), dec("50.85"));

    // 25.125 x 4 at 0.0333 is 3.34665 exactly: an exact half going up to 3.3467; its VAT
    // 0.602406 to 0.60.
    const ReportDataset third = finance::statementInvoiceLines(t.tr(), 2, dec("0.0333"));
    ASSERT_EQ(third.rowCount(), 1);
    EXPECT_EQ(db::Decimal::fromVariant(third.value(0, QStringLiteral("TUTAR"))), dec("3.3467"));
    EXPECT_EQ(db::Decimal::fromVariant(third.value(0, QStringLiteral("KDV"))), dec("0.60"));

    // A factor of six decimals counts in full (1/30 as 0.033333, not 0.0333): 100.5 x 0.033333
    // is 3.3499665, to 3.35; the price 0.837491625 to 0.8375.
    const db::Rate thirtieth = db::Rate::fromCText(QStringLiteral("0.033333")).value();
    const ReportDataset fine = finance::statementInvoiceLines(t.tr(), 2, thirtieth);
    ASSERT_EQ(fine.rowCount(), 1);
    EXPECT_EQ(db::Rate::fromVariant(fine.value(0, QStringLiteral("CAPRAZ"))), thirtieth);
    EXPECT_EQ(db::Decimal::fromVariant(fine.value(0, QStringLiteral("DVZBFIYAT"))), dec("0.8375"));
    EXPECT_EQ(db::Decimal::fromVariant(fine.value(0, QStringLiteral("TUTAR"))), dec("3.35"));
    EXPECT_EQ(db::Decimal::fromVariant(fine.value(0, QStringLiteral("KDV"))), dec("0.60"));
}

// A line whose quantity came from a formula starts from the amount the invoice gave it (the
// formula's exact result x price, rounded once) in the detailed statement, at the cross rate
// too: "10,5*11,7" at 1.000,00 is 12,285 (0,0123 x 1.000 would be 12,30), at 0,25 3,0713; then
// generated formula lines against the exact recomputation.
TEST_F(AccountingPreReportTest, StatementInvoiceLinesOfAFormulaQuantity)
{
    invoice(7, QStringLiteral("Satış Faturası"), "F", 9, QDate(2026, 6, 25), 0,
            {finance::PreReportLine{1000, dec("0.0123"), 18, QStringLiteral("10,5*11,7")}});
    const ReportDataset one = finance::statementInvoiceLines(t.tr(), 7, dec("0.25"));
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(db::Decimal::fromVariant(one.value(0, QStringLiteral("TUTAR"))), dec("3.0713"));
    EXPECT_EQ(db::Decimal::fromVariant(
                  finance::statementInvoiceLines(t.tr(), 7, 1).value(0, QStringLiteral("TUTAR"))),
              dec("12.285"));

    QRandomGenerator rng(5812);
    QList<finance::PreReportLine> lines;
    QList<db::Decimal> amounts;
    for (int n = 0; n < 60; ++n) {
        const db::Decimal price = exact::randomDecimal(rng, 100000000, 4) + db::Decimal(1);
        const formula_lines::Formula f = formula_lines::randomFormula(rng);
        lines.append(finance::PreReportLine{price, f.stored, 18, f.text});
        amounts.append(f.amount(price));
    }
    invoice(8, QStringLiteral("Satış Faturası"), "F", 10, QDate(2026, 6, 26), 0, lines);
    const db::Rate factor = db::Rate::fromCText(QStringLiteral("0.033333")).value();
    const ReportDataset generated = finance::statementInvoiceLines(t.tr(), 8, factor);
    ASSERT_EQ(generated.rowCount(), lines.size());
    // Every line's VAT is its own, rounded once, but for the line of the largest VAT, which
    // takes the rounding remainder: the lines add up to the invoice's VAT, rounded once from
    // the exact sum (to four decimals, then to hundredths).
    int largest = 0;
    mpq_class exactVat = 0;
    db::Decimal shown;
    for (int i = 0; i < lines.size(); ++i) {
        const db::Decimal amount =
            exact::roundedDecimal(exact::of(amounts[i]) * exact::of(factor), 4);
        ASSERT_EQ(db::Decimal::fromVariant(generated.value(i, QStringLiteral("TUTAR"))), amount)
            << lines[i].MIKTARHESAP.toStdString();
        const db::Decimal largestAmount =
            db::Decimal::fromVariant(generated.value(largest, QStringLiteral("TUTAR")));
        if (amount > largestAmount)
            largest = i;
        exactVat += exact::of(amount) * 18 / 100;
        shown += db::Decimal::fromVariant(generated.value(i, QStringLiteral("KDV")));
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (i == largest)
            continue;
        const db::Decimal amount =
            db::Decimal::fromVariant(generated.value(i, QStringLiteral("TUTAR")));
        ASSERT_EQ(db::Decimal::fromVariant(generated.value(i, QStringLiteral("KDV"))),
                  exact::roundedDecimal(exact::of(amount) * 18 / 100, 2))
            << lines[i].MIKTARHESAP.toStdString();
    }
    EXPECT_EQ(shown, exact::roundedDecimal(exact::of(exact::roundedDecimal(exactVat, 4)), 2));
}

// The invoice sums its lines' VATs exactly and rounds once: 1 x 10,03 + 1 x 10,03 at 18 % has
// the VAT 3,61 (3,6108) and the total 23,67; 1 x 50,0275 at 18 % 9,01 (9,00495 to 9,0050, then
// 9,01) and 59,04. The detailed statement shows those figures under the invoice, and its lines'
// VATs add up to them (1,81 + 1,80): had it rounded each line first and summed the rounded
// figures, it would show 3,62 and 23,68, and 59,03.
TEST_F(AccountingPreReportTest, StatementTotalsAreTheInvoicesOwn)
{
    const QString sale = QStringLiteral("Satış Faturası");
    invoice(9, sale, "S", 11, QDate(2026, 6, 27), 0,
            {::line("10.03", "1", "18"), ::line("10.03", "1", "18")});
    invoice(10, sale, "S", 12, QDate(2026, 6, 27), 0, {::line("50.0275", "1", "18")});
    const struct
    {
        int key;
        const char *vat, *grand;
    } cases[] = {{9, "3.61", "23.67"}, {10, "9.01", "59.04"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ReportDataset lines = finance::statementInvoiceLines(t.tr(), c.key, 1);
        const ReportDataset totals = finance::statementInvoiceTotals(t.tr(), c.key, lines);
        ASSERT_EQ(totals.rowCount(), 1);
        EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("KDV"))), dec(c.vat));
        EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("GENTOPLAM"))),
                  dec(c.grand));
        db::Decimal lineVats;
        for (int i = 0; i < lines.rowCount(); ++i)
            lineVats += db::Decimal::fromVariant(lines.value(i, QStringLiteral("KDV")));
        EXPECT_EQ(lineVats, dec(c.vat));
    }
}

namespace {

// The totals the detailed statement prints under an invoice of that key, and its lines' VATs
// added, as its print fills them for the invoice's ledger row.
std::pair<ReportDataset, db::Decimal> statementTotals(db::Transaction& tr, int key)
{
    ReportData d;
    finance::StatementPrint print;
    print.detailed = true;
    finance::fillStatementReport(d, tr, print, QStringLiteral("CariEkstreFD.fr3"));
    ReportDataset master(
        {QStringLiteral("EVRAKTIPI"), QStringLiteral("EVRAKREFNO"), QStringLiteral("CAPRAZ")});
    master.appendRow({finance::ledgerDocKindText(finance::LedgerDocKind::SatisFaturasi), key,
                      db::Rate(1).toVariant()});
    const ReportMasterRow row{master, 0};
    const ReportDataset lines = d.detailLink(QStringLiteral("StokHareket"))->fill(row);
    db::Decimal lineVats;
    for (int i = 0; i < lines.rowCount(); ++i)
        lineVats += db::Decimal::fromVariant(lines.value(i, QStringLiteral("KDV")));
    return {d.detailLink(QStringLiteral("ToplamTmp"))->fill(row), lineVats};
}

} // namespace

// A company whose sale prices include VAT: 1,23 typed at 20 % is a net price of 1,025 and the
// invoice's debit 1,23; 9.876.543,21 typed is 8.230.452,675 and its debit 9.876.543,21. The
// pre-accounting report and the detailed statement total such an invoice on its prices' basis,
// to its debit: read by the VAT-excluded rule (net and VAT rounded apart) each is a kuruş more.
TEST_F(AccountingPreReportTest, AVatIncludedInvoiceTotalsToItsDebit)
{
    const QString sale = QStringLiteral("Satış Faturası");
    invoice(20, sale, "V", 1, QDate(2026, 6, 5), 0, {::line("1.025", "1", "20")});
    invoice(21, sale, "V", 2, QDate(2026, 6, 5), 0, {::line("8230452.675", "1", "20")});
    const struct
    {
        int key;
        Amounts included;  // the invoice's own figures: its debit
        const char* apart; // the grand total the VAT-excluded rule gives
    } cases[] = {
        {20, {"1.03", "0", "1.03", "0.20", "1.23"}, "1.24"},
        {21, {"8230452.68", "0", "8230452.68", "1646090.53", "9876543.21"}, "9876543.22"},
    };
    for (const qint16 included : {1, 0}) {
        core::session().CompanySettings.SFKDVDAHIL = included;
        const finance::PreReportInvoices pre = finance::AccountingPreReport(t.tr()).invoices(
            finance::InvoiceSide::Sales, From, To, {QStringLiteral("V")});
        ASSERT_EQ(pre.rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(testing::Message() << c.key << (included ? " included" : " excluded"));
            EXPECT_EQ(pre.rows[i].REFNO, c.key);
            const auto [totals, lineVats] = statementTotals(t.tr(), c.key);
            ASSERT_EQ(totals.rowCount(), 1);
            const db::Decimal grand =
                db::Decimal::fromVariant(totals.value(0, QStringLiteral("GENTOPLAM")));
            if (included) {
                expectAmounts(pre.rows[i], c.included);
                EXPECT_EQ(grand, dec(c.included.gtoplam));
                EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("KDV"))),
                          dec(c.included.kdv));
                EXPECT_EQ(lineVats, dec(c.included.kdv));
            } else {
                EXPECT_EQ(pre.rows[i].GTOPLAM(), dec(c.apart));
                EXPECT_EQ(grand, dec(c.apart));
            }
        }
    }
}

// Generated invoices of VAT-included prices (up to four lines, each a typed price over its rate
// kept as the net at four decimals, some with a general discount): the pre-accounting report's
// row and the detailed statement's totals are an exact recomputation of the invoice's
// arithmetic: the lines' nets and exact VATs (at four decimals) added and rounded once, less the
// discount, the VAT that total less the net. Without a discount the total is the typed prices'.
TEST_F(AccountingPreReportTest, GeneratedVatIncludedInvoicesAgreeWithAnExactRecomputation)
{
    core::session().CompanySettings.SFKDVDAHIL = 1;
    QRandomGenerator rng(1063);
    const int rates[] = {0, 1, 8, 10, 18, 20};
    struct Expected
    {
        int key;
        db::Decimal subtotal, net, vat, grand;
    };
    QList<Expected> expected;
    for (int n = 0; n < 40; ++n) {
        const int key = 100 + n;
        QList<finance::PreReportLine> lines;
        mpq_class s0 = 0, exactVat = 0, typed = 0;
        const int count = 1 + int(rng.bounded(4));
        for (int l = 0; l < count; ++l) {
            const db::Decimal gross = exact::randomDecimal(rng, 99999999999, 2) + dec("0.01");
            const int rate = rates[rng.bounded(6)];
            const db::Decimal net = exact::roundedDecimal(exact::of(gross) * 100 / (100 + rate), 4);
            lines << finance::PreReportLine{net, db::Decimal(1), db::Decimal(rate)};
            s0 += exact::of(net);
            exactVat += exact::of(net) * rate / 100;
            typed += exact::of(gross);
        }
        const double discount = rng.bounded(3) == 0 ? (1 + int(rng.bounded(300))) / 10.0 : 0;
        invoice(key, QStringLiteral("Satış Faturası"), "G", n + 1, QDate(2026, 6, 9), discount,
                lines);
        const mpq_class gross = s0 + exact::of(exact::roundedDecimal(exactVat, 4));
        Expected e{key, exact::roundedDecimal(s0, 2), {}, {}, {}};
        if (discount > 0) {
            const mpq_class percent = exact::of(db::ExactDouble::fromVariant(discount));
            e.grand = exact::roundedDecimal(gross * (100 - percent) / 100, 2);
            const mpq_class off = exact::of(exact::roundedDecimal(s0 * percent / 100, 4));
            e.net = exact::roundedDecimal(s0 - off, 2);
        } else {
            e.grand = exact::roundedDecimal(gross, 2);
            e.net = e.subtotal;
            // Up to four lines lose at most 4 x 0,00006 to their nets: the debit is as typed.
            EXPECT_EQ(e.grand, exact::roundedDecimal(typed, 2)) << key;
        }
        e.vat = e.grand - e.net;
        expected << e;
    }
    t.tr().commitRetaining();
    const finance::PreReportInvoices pre = finance::AccountingPreReport(t.tr()).invoices(
        finance::InvoiceSide::Sales, From, To, {QStringLiteral("G")});
    ASSERT_EQ(pre.rows.size(), expected.size());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        const auto row = std::find_if(pre.rows.cbegin(), pre.rows.cend(),
                                      [&e](const auto& r) { return r.REFNO == e.key; });
        ASSERT_NE(row, pre.rows.cend());
        EXPECT_EQ(row->ARATOPLAM, e.subtotal);
        EXPECT_EQ(row->TUTAR, e.net);
        EXPECT_EQ(row->KDV, e.vat);
        EXPECT_EQ(row->GTOPLAM(), e.grand);
        const auto [totals, lineVats] = statementTotals(t.tr(), e.key);
        ASSERT_EQ(totals.rowCount(), 1);
        EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("TUTAR"))), e.subtotal);
        EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("KDV"))), e.vat);
        EXPECT_EQ(db::Decimal::fromVariant(totals.value(0, QStringLiteral("GENTOPLAM"))), e.grand);
        EXPECT_EQ(lineVats, e.vat);
    }
}

TEST_F(AccountingPreReportTest, WindowTabsSeriesChoiceAndPrintouts)
{
    TMuhasebeFrm w(t.tr());
    EXPECT_EQ(w.invoices(finance::InvoiceSide::Sales)->recordCount(),
              0); // nothing read before shown
    w.show();
    EXPECT_EQ(w.invoices(finance::InvoiceSide::Sales)->recordCount(), 3);
    EXPECT_DOUBLE_EQ(
        w.invoiceGrid(finance::InvoiceSide::Sales)->footerSum(QStringLiteral("GTOPLAM")), 1501.99);

    w.applySeriesChoice(finance::InvoiceSide::Sales, {"C"}, {"A", "B"});
    EXPECT_EQ(w.invoices(finance::InvoiceSide::Sales)->recordCount(), 2);
    w.showPage(TMuhasebeFrm::VatPage);
    EXPECT_EQ(w.shownVat(), (QStringList{"280,50", "41,49", "42,20", "-0,71"}));

    // A new range drops the choice.
    w.showPage(TMuhasebeFrm::SalesPage);
    w.setRange(From.addDays(5), To);
    EXPECT_TRUE(w.seriesFilter(finance::InvoiceSide::Sales).isEmpty());
    EXPECT_EQ(w.invoices(finance::InvoiceSide::Sales)->recordCount(), 2);
    EXPECT_EQ(w.dialogAll(finance::InvoiceSide::Sales), (QStringList{"B", "C"}));

    w.showPage(TMuhasebeFrm::ExpensePage);
    EXPECT_EQ(w.expenseInvoices()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(w.expenseGrid()->footerSum(QStringLiteral("KDV")), 27);

    QString error;
    Report expenses;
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
    texts.clear();
    for (const ReportPage& p : purchases.layout(From))
        texts += p.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("ALIŞ FATURALARI")));
    EXPECT_TRUE(texts.contains(QStringLiteral("205,20")));
    EXPECT_TRUE(box.calls().isEmpty());
}

} // namespace
