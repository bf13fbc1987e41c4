#include "trade/DocumentTotals.h"
#include "finance/AccountingPreReport.h"
#include "support/ExactRational.h"
#include "support/RefusalText.h"
#include "trade/InvoicePrint.h"
#include "trade/LinePricing.h"
#include "trade/TradeDecimals.h"

#include <QStringList>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

QList<trade::TotalsLine> hundredAt18()
{
    return {{100, 18, 18}};
}

} // namespace

TEST(DocumentTotals, PercentDiscountReducesBaseAndVat)
{
    trade::DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountPercent(P("10"));
    EXPECT_EQ(t.subtotal(), D("100.00"));
    EXPECT_EQ(t.discountAmount(), D("10.0"));
    EXPECT_EQ(t.vat(), D("16.20"));
    EXPECT_EQ(t.grandTotal(), D("106.20"));
}

TEST(DocumentTotals, AmountTypedWithVatInclusivePricesBecomesNetPercent)
{
    trade::DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountAmount(D("11.80"), true);
    EXPECT_EQ(t.discountPercent(), P("10.0"));
    EXPECT_EQ(t.discountAmount(), D("10.0"));
    EXPECT_EQ(t.grandTotal(), D("106.20"));
}

TEST(DocumentTotals, AmountTypedWithoutVatInclusionIsThePercentOfTheSubtotal)
{
    trade::DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountAmount(D("11.80"), false);
    EXPECT_EQ(t.discountPercent(), P("11.8"));
    EXPECT_EQ(t.discountAmount(), D("11.8"));
}

TEST(DocumentTotals, ClearedPercentClearsAmountAndRecomputesTheGrandTotal)
{
    // A VAT-free document: the grand total must follow the cleared discount.
    trade::DocumentTotals t;
    t.setLines({{200, 0, 0}});
    t.setDiscountPercent(P("10"));
    EXPECT_EQ(t.grandTotal(), D("180.0"));
    t.setDiscountPercent(P("0"));
    EXPECT_EQ(t.discountAmount(), D("0.0"));
    EXPECT_EQ(t.grandTotal(), D("200.0"));
}

TEST(DocumentTotals, AlternateGrandTotalOnlyWithARate)
{
    trade::DocumentTotals t;
    t.setAlternateRate(0, true);
    t.setLines(hundredAt18());
    EXPECT_EQ(t.alternateGrandTotal(), D("0.0"));
    t.setAlternateRate(2, true);
    EXPECT_EQ(t.alternateGrandTotal(), D("59.0"));
    t.setAlternateRate(0, true);
    t.setLines({{200, 0, 0}});
    EXPECT_EQ(t.alternateGrandTotal(), D("59.0")); // not recomputed without a rate
}

TEST(DocumentTotals, AmountOnAnEmptyDocumentOnlyRecomputes)
{
    trade::DocumentTotals t;
    t.setLines({});
    t.setDiscountAmount(D("5"), true);
    EXPECT_EQ(t.discountPercent(), P("0.0"));
    EXPECT_EQ(t.subtotal(), D("0.0"));
}

TEST(DocumentTotals, NewDocumentLoadDoesNotCarryThePercentage)
{
    trade::DocumentTotals t;
    t.setLines(hundredAt18());
    t.setDiscountPercent(P("10"));
    // The next document is loaded with its own stored discount (none).
    t.setLines({{50, 8, 4}});
    t.setDiscountPercent(P("0"));
    EXPECT_EQ(t.discountAmount(), D("0.0"));
    EXPECT_EQ(t.grandTotal(), D("54.0"));
}

TEST(DocumentTotals, BoxesRoundAnExactHalfUp)
{
    // A box holds the exact value rounded to its decimals.
    EXPECT_EQ(D("1.005").rounded(2), D("1.01"));
    EXPECT_EQ(D("-1.005").rounded(2), D("-1.00"));
    EXPECT_EQ(D("-1.006").rounded(2), D("-1.01"));
    EXPECT_EQ(D("0.015").rounded(2), D("0.02"));
    // The five-decimal percentage box by the same rule.
    EXPECT_EQ(core::percent5Of(0.123456), core::Percent5::fromUnits(12346));
    EXPECT_EQ(core::percent5Of(-0.123455), core::Percent5::fromUnits(-12345));
    EXPECT_EQ(trade::typedPercent5(QStringLiteral("11,8")),
              std::optional<core::Percent5>(P("11.8")));
}

// The typed percentage is read from its text and rounded once to five decimals.
TEST(DocumentTotals, TypedPercentIsReadFromItsText)
{
    struct Case
    {
        const char* text;
        std::optional<core::Percent5> percent;
    };
    const Case cases[] = {
        {"12,345675", P("12.34568")}, // an exact half goes up
        {"1,0000049", P("1")},        // one rounding: 1,00000 (through six decimals 1,00001)
        {"-0,000005", P("0")},        // a negative half goes up too
        {"1.234,5", P("1234.5")},     // the shown form
        {"", P("0")},                 // empty is 0
        {"1,2,3", std::nullopt},      // refused
        {"yüzde", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trade::typedPercent5(QString::fromUtf8(c.text)), c.percent) << c.text;
}

// Half a kuruş in the subtotal goes up: 0,5 x 2751,41 = 1375,705 at 8 % VAT.
TEST(DocumentTotals, AHalfKurusSubtotalGoesUp)
{
    trade::DocumentTotals t;
    t.setLines({{D("1375.705"), 8, D("110.0564")}});
    EXPECT_EQ(t.subtotal(), D("1375.71"));
    EXPECT_EQ(t.vat(), D("110.06"));
    EXPECT_EQ(t.grandTotal(), D("1485.77"));
}

TEST(DocumentTotals, SubtotalAndVatRoundToHundredths)
{
    trade::DocumentTotals t;
    t.setLines({{D("10.005"), 18, D("1.8009")}, {D("0.0049"), 8, D("0.0004")}});
    EXPECT_EQ(t.subtotal(), D("10.01"));
    EXPECT_EQ(t.vat(), D("1.80"));
    EXPECT_EQ(t.grandTotal(), D("11.81"));
}

TEST(DocumentTotals, VatBreakdownGroupsByRateWithTheDiscount)
{
    const QList<trade::TotalsLine> lines{{100, 18, 18}, {50, 8, 4}, {200, 18, 36}};
    const auto plain = trade::DocumentTotals::vatBreakdown(lines, 0);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain.value(18).base, D("300"));
    EXPECT_EQ(plain.value(18).vat, D("54"));
    EXPECT_EQ(plain.value(8).vat, D("4"));
    const auto discounted = trade::DocumentTotals::vatBreakdown(lines, P("10"));
    EXPECT_EQ(discounted.value(18).vat, D("48.6"));
    EXPECT_EQ(discounted.value(8).vat, D("3.6"));
}

// A general discount at or above the subtotal (100 % or more) is refused, whether typed as a
// percentage or as an amount (held as the percentage it comes to, VAT-inclusive or not).
TEST(DocumentTotals, DiscountReachingTheSubtotalIsRefused)
{
    struct Case
    {
        const char* name;
        QList<trade::TotalsLine> lines;
        bool byAmount;
        const char* typed;
        bool vatInclusive;
        bool refused;
    };
    const QList<Case> cases{
        {"percent 99.99999", hundredAt18(), false, "99.99999", false, false},
        {"percent 100", hundredAt18(), false, "100", false, true},
        {"percent 250", hundredAt18(), false, "250", false, true},
        {"amount 10.52 on 0.58", {{D("0.58"), 18, D("0.1044")}}, true, "10.52", false, true},
        {"amount equal to the subtotal", hundredAt18(), true, "100", false, true},
        {"amount just below the subtotal", hundredAt18(), true, "99.99", false, false},
        {"vat-inclusive amount of the grand total", hundredAt18(), true, "118", true, true},
        {"vat-inclusive amount below it", hundredAt18(), true, "117.99", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trade::DocumentTotals t;
        t.setLines(c.lines);
        if (c.byAmount)
            t.setDiscountAmount(D(c.typed), c.vatInclusive);
        else
            t.setDiscountPercent(core::percent5Of(QString::fromLatin1(c.typed).toDouble()));
        EXPECT_EQ(trade::DocumentTotals::discountRefusal(t.discountPercent()).has_value(),
                  c.refused);
        if (!c.refused) {
            EXPECT_GE(t.grandTotal(), db::Decimal());
        }
    }
    EXPECT_EQ(refusalText(trade::DocumentTotals::discountRefusal(P("100"))),
              QStringLiteral("GENEL İSKONTO ARA TOPLAMA EŞİT YA DA ARA TOPLAMDAN BÜYÜK OLAMAZ"));
}

namespace {

// A run of box entries; at the end the lines are those of `finalLines`.
struct DiscountRunCase
{
    const char* name;
    std::function<void(trade::DocumentTotals&)> run;
    QList<trade::TotalsLine> finalLines;
    const char* grandTotal;
    const char* discountAmount;
};

void PrintTo(const DiscountRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiscountAgreesAfterReload : public ::testing::TestWithParam<DiscountRunCase>
{
};

} // namespace

// Only the percentage is stored (IRSFAT.ISKONTO, 0 when not above 0); a document opened again
// re-applies it. Whatever the clerk typed, the reopened document must show the same discount
// and grand total as the window did when it saved (the ledger row carries that total).
TEST_P(DiscountAgreesAfterReload, StoredPercentGivesTheSameTotals)
{
    const DiscountRunCase& c = GetParam();
    trade::DocumentTotals typed;
    c.run(typed);
    EXPECT_EQ(typed.grandTotal(), D(c.grandTotal));
    EXPECT_EQ(typed.discountAmount(), D(c.discountAmount));
    if (!(typed.discountPercent() > 0)) {
        EXPECT_EQ(typed.discountAmount(), D("0.0"));
    }

    const db::ExactDouble stored =
        typed.discountPercent() > 0 ? typed.discountPercent() : db::ExactDouble();
    trade::DocumentTotals reloaded;
    reloaded.setLines(c.finalLines);
    reloaded.setDiscountPercent(stored);
    EXPECT_EQ(reloaded.grandTotal(), typed.grandTotal());
    EXPECT_EQ(reloaded.discountAmount(), typed.discountAmount());
}

INSTANTIATE_TEST_SUITE_P(DocumentTotals, DiscountAgreesAfterReload,
                         ::testing::Values(DiscountRunCase{"PercentTen",
                                                           [](trade::DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountPercent(P("10"));
                                                           },
                                                           hundredAt18(), "106.20", "10"},
                                           DiscountRunCase{"AmountTypedBeforeAnyLine",
                                                           [](trade::DocumentTotals& t) {
                                                               t.setLines({});
                                                               t.setDiscountAmount(D("5"), false);
                                                               t.setLines(hundredAt18());
                                                           },
                                                           hundredAt18(), "118", "0"},
                                           DiscountRunCase{"NegativePercentAfterAnAmount",
                                                           [](trade::DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountAmount(D("5"), false);
                                                               t.setDiscountPercent(P("-5"));
                                                           },
                                                           hundredAt18(), "118", "0"},
                                           DiscountRunCase{"NegativePercentAfterAPercent",
                                                           [](trade::DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountPercent(P("10"));
                                                               t.setDiscountPercent(P("-1"));
                                                           },
                                                           hundredAt18(), "118", "0"},
                                           DiscountRunCase{"AmountFollowsItsPercentWhenLinesChange",
                                                           [](trade::DocumentTotals& t) {
                                                               t.setLines(hundredAt18());
                                                               t.setDiscountAmount(D("10"), false);
                                                               t.setLines({{200, 18, 36}});
                                                           },
                                                           {{200, 18, 36}},
                                                           "212.40",
                                                           "20"}),
                         [](const ::testing::TestParamInfo<DiscountRunCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// A generated invoice: quantities and prices of two decimals, so each line amount is exact at
// four; rates of the VAT table; a general discount of two decimals on some.
struct GeneratedInvoice
{
    QList<trade::TotalsLine> lines;
    QList<finance::PreReportLine> preReportLines;
    QList<std::pair<db::Decimal, db::Decimal>> typed; // amount, rate
    db::Decimal percent;
};

GeneratedInvoice generateInvoice(QRandomGenerator& rng)
{
    static const int rates[] = {0, 1, 8, 10, 18, 20};
    GeneratedInvoice g;
    const int count = static_cast<int>(rng.bounded(6)) + 1;
    for (int i = 0; i < count; ++i) {
        const db::Decimal quantity =
            exact::randomDecimal(rng, 100000, 2) + db::Decimal::fromUnits(100);
        const db::Decimal price = exact::randomDecimal(rng, 1000000, 2);
        const db::Decimal rate = rates[rng.bounded(6)];
        const db::Decimal amount = quantity * price;
        g.lines.append({amount, rate, db::Decimal::mulDiv(rate, amount, 100)});
        g.preReportLines.append({price, quantity, rate});
        g.typed.append({quantity * price, rate});
    }
    g.percent = rng.bounded(3) == 0 ? exact::randomDecimal(rng, 9999, 2) : db::Decimal();
    return g;
}

struct ExactTotals
{
    db::Decimal subtotal, discount, vat, grand;
};

// The totals rule on exact rationals: S0 and S1 (four decimals), the discount at four, the
// VAT less the discount and every shown total at hundredths, an exact half up.
ExactTotals exactTotals(const GeneratedInvoice& g)
{
    mpq_class s0 = 0;
    mpq_class vat = 0;
    for (const auto& [amount, rate] : g.typed) {
        s0 += exact::of(amount);
        vat += exact::of(amount) * exact::of(rate) / 100;
    }
    const mpq_class s1 = exact::of(exact::roundedDecimal(vat, 4));
    const mpq_class p = exact::of(g.percent) / 100;
    ExactTotals t;
    t.subtotal = exact::roundedDecimal(s0, 2);
    if (g.percent > db::Decimal()) {
        t.discount = exact::roundedDecimal(s0 * p, 4);
        t.vat = exact::roundedDecimal(s1 - s1 * p, 2);
        t.grand = exact::roundedDecimal(s0 - exact::of(t.discount) + exact::of(t.vat), 2);
    } else {
        t.vat = exact::roundedDecimal(s1, 2);
        t.grand = exact::roundedDecimal(exact::of(t.subtotal) + exact::of(t.vat), 2);
    }
    return t;
}

} // namespace

// The window's totals, its printed VAT lines and the accounting pre-report against exact
// arithmetic over generated invoices: the same figures, and printed parts that add up.
TEST(DocumentTotals, AgreesWithExactArithmeticOverGeneratedInvoices)
{
    QRandomGenerator rng(4450);
    for (int i = 0; i < 10000; ++i) {
        const GeneratedInvoice g = generateInvoice(rng);
        const ExactTotals expected = exactTotals(g);
        trade::DocumentTotals t;
        t.setLines(g.lines);
        t.setDiscountPercent(core::percent5Of(g.percent));
        SCOPED_TRACE(i);
        ASSERT_EQ(t.subtotal(), expected.subtotal);
        ASSERT_EQ(t.discountAmount(), expected.discount);
        ASSERT_EQ(t.vat(), expected.vat);
        ASSERT_EQ(t.grandTotal(), expected.grand);

        db::Decimal vatLines;
        db::Decimal baseLines;
        for (const trade::VatShare& share :
             trade::DocumentTotals::vatBreakdown(g.lines, t.discountPercent())) {
            vatLines += share.vat;
            baseLines += share.base;
        }
        ASSERT_EQ(vatLines, expected.vat);
        ASSERT_EQ(baseLines, expected.subtotal);
        db::Decimal printedVat;
        for (const trade::InvoiceVatRow& row :
             trade::invoiceVatBreakdown(g.lines, t.discountAmount(), t.discountPercent()))
            printedVat += row.TUTAR;
        ASSERT_EQ(printedVat, expected.vat);

        finance::PreReportInvoice pre;
        finance::computeInvoiceAmounts(pre, g.preReportLines,
                                       core::percent5Of(g.percent.toDouble()));
        ASSERT_EQ(pre.ARATOPLAM, expected.subtotal);
        ASSERT_EQ(pre.KDV, expected.vat);
        ASSERT_EQ(pre.GTOPLAM(), expected.grand);

        // The alternate grand total: over a rate with all six decimals, rounded once.
        const db::Rate rate = db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
        t.setAlternateRate(rate, true);
        ASSERT_EQ(t.alternateGrandTotal(),
                  exact::roundedDecimal(exact::of(expected.grand) / exact::of(rate), 4));
    }
}

// Generated invoices whose lines come the ways a clerk prices them: a discount chain of up to
// four terms of two to five decimals, an alternate-currency price at a six-decimal rate, and a
// general discount of five decimals. The window's totals and VAT lines against exact fractions
// computed from the typed figures alone.
TEST(DocumentTotals, AgreesWithExactArithmeticOverChainedCurrencyInvoices)
{
    static const int vatRates[] = {0, 1, 8, 10, 18, 20};
    QRandomGenerator rng(5800);
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        QList<trade::TotalsLine> lines;
        mpq_class s0 = 0;
        mpq_class vat = 0;
        const int count = static_cast<int>(rng.bounded(5)) + 1;
        for (int k = 0; k < count; ++k) {
            const db::Decimal quantity =
                exact::randomDecimal(rng, 100000, 3) + db::Decimal::fromUnits(10);
            const db::Decimal rate = vatRates[rng.bounded(6)];
            db::Decimal price;
            mpq_class exactPrice;
            if (rng.bounded(2) == 0) {
                // A discount chain over a list price.
                const db::Decimal gross = exact::randomDecimal(rng, 10000000, 2);
                QStringList terms;
                mpq_class share = 1;
                const int n = static_cast<int>(rng.bounded(4)) + 1;
                for (int t = 0; t < n; ++t) {
                    const int places = 2 + static_cast<int>(rng.bounded(4));
                    qint64 scale = 1;
                    for (int p = 0; p < places; ++p)
                        scale *= 10;
                    const qint64 units = 1 + static_cast<qint64>(rng.bounded(quint64(40 * scale)));
                    terms << QString::number(units / scale) + QLatin1Char(',') +
                                 QString::number(units % scale)
                                     .rightJustified(places, QLatin1Char('0'));
                    // A term beyond four decimals is read at four, halves up.
                    const mpq_class d =
                        exact::scaled(exact::roundHalfUp(exact::scaled(units, places), 4), 4);
                    share *= (100 - d) / 100;
                }
                price = trade::linepricing::discountedPrice(gross, terms.join(QLatin1Char('+')));
                exactPrice = exact::of(exact::roundedDecimal(exact::of(gross) * share, 4));
            } else {
                // A currency price at a six-decimal rate, to hundredths.
                const db::Rate fx =
                    db::Rate::fromUnits(1 + static_cast<qint64>(rng.bounded(99999999)));
                const db::Decimal currency = exact::randomDecimal(rng, 10000000, 4);
                price = trade::linepricing::priceFromCurrency(fx, currency);
                exactPrice =
                    exact::of(exact::roundedDecimal(exact::of(fx) * exact::of(currency), 2));
            }
            ASSERT_EQ(exact::of(price), exactPrice);
            const db::Decimal amount = trade::linepricing::lineAmount(price, quantity);
            const mpq_class exactAmount =
                exact::of(exact::roundedDecimal(exactPrice * exact::of(quantity), 4));
            ASSERT_EQ(exact::of(amount), exactAmount);
            lines.append({amount, rate, trade::linepricing::lineVat(rate, amount)});
            s0 += exactAmount;
            vat += exactAmount * exact::of(rate) / 100;
        }
        // A general discount of five decimals on some.
        const qint64 p5 =
            rng.bounded(2) == 0 ? static_cast<qint64>(rng.bounded(quint64(9999999))) : 0;
        trade::DocumentTotals t;
        t.setLines(lines);
        t.setDiscountPercent(core::Percent5::fromUnits(p5));
        const mpq_class s1 = exact::of(exact::roundedDecimal(vat, 4));
        const mpq_class p = exact::scaled(p5, 5) / 100;
        const db::Decimal subtotal = exact::roundedDecimal(s0, 2);
        db::Decimal discount, vatTotal, grand;
        if (p5 > 0) {
            discount = exact::roundedDecimal(s0 * p, 4);
            vatTotal = exact::roundedDecimal(s1 - s1 * p, 2);
            grand = exact::roundedDecimal(s0 - exact::of(discount) + exact::of(vatTotal), 2);
        } else {
            vatTotal = exact::roundedDecimal(s1, 2);
            grand = exact::roundedDecimal(exact::of(subtotal) + exact::of(vatTotal), 2);
        }
        ASSERT_EQ(t.subtotal(), subtotal);
        ASSERT_EQ(t.discountAmount(), discount);
        ASSERT_EQ(t.vat(), vatTotal);
        ASSERT_EQ(t.grandTotal(), grand);
        db::Decimal vatLines;
        for (const trade::VatShare& share :
             trade::DocumentTotals::vatBreakdown(lines, t.discountPercent()))
            vatLines += share.vat;
        ASSERT_EQ(vatLines, vatTotal);
    }
}

// A general discount typed as an amount is the discount itself: the percentage it is kept as,
// written to its DOUBLE PRECISION column and read back, gives total x percentage / 100 to the
// kuruş as the typed amount again (and to the window's four decimals too). The oracle reads
// the stored double by the standard library and computes with exact rationals. Subtotals with
// kuruş up to 10^10, amounts from 0,01 to just under the subtotal, and halves: amounts whose
// percentage at five decimals ends on an exact half.
TEST(DocumentTotals, DiscountTypedAsAnAmountComesBackToTheKurus)
{
    struct Case
    {
        qint64 subtotal; // hundredths
        qint64 amount;   // hundredths
    };
    QList<Case> cases{
        {100000000, 1234567},          // 12.345,67 off 1.000.000,00
        {100000000, 1},                // 0,01
        {100000000, 99999999},         // just under the total
        {1000000000000, 1},            // 10^10
        {1000000000000, 999999999999}, // 10^10 less a kuruş
        {1000000000000, 333333333333}, // a third
        {300, 1},                      // 3,00: 0,01 is 0,33333... %
        {700, 5},                      // a recurring quotient on a small total
    };
    // Halves: S0 = 2 x 10^k kuruş, amount odd, so amount / S0 x 100 has one digit more than
    // five decimals of a hundredth and ends in 5.
    for (qint64 s0 = 200000000; s0 <= 200000000000; s0 *= 10)
        for (qint64 amount : {1LL, 3LL, 12345LL, s0 / 2 + 1, s0 - 1})
            cases.append({s0, amount});
    QRandomGenerator rng(20261217);
    for (int i = 0; i < 3000; ++i) {
        const qint64 s0 = 2 + exact::randomScaled(rng, 1000000000000 - 2, false);
        const qint64 amount = 1 + exact::randomScaled(rng, s0 - 2, false);
        cases.append({s0, amount});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.subtotal << " " << c.amount);
        const db::Decimal s0 = db::Decimal::fromHundredths(c.subtotal);
        const db::Decimal typedAmount = db::Decimal::fromHundredths(c.amount);
        trade::DocumentTotals t;
        t.setLines({{s0, 18, 0}});
        t.setDiscountAmount(typedAmount, false);
        ASSERT_EQ(t.discountAmount(), typedAmount);
        ASSERT_FALSE(trade::DocumentTotals::discountRefusal(t.discountPercent()).has_value());
        // Stored and read back as the column gives it.
        const double stored = t.discountPercent().toDouble();
        const mpq_class percent = exact::ofDouble(stored);
        const mpq_class total = exact::scaled(c.subtotal, 2);
        ASSERT_EQ(exact::roundHalfUp(total * percent / 100, 2), c.amount);
        ASSERT_EQ(exact::roundHalfUp(total * percent / 100, 4), c.amount * 100);
        // The reopened document: the same discount, VAT and grand total, by the oracle.
        trade::DocumentTotals reloaded;
        reloaded.setLines({{s0, 18, 0}});
        reloaded.setDiscountPercent(db::ExactDouble::fromDouble(stored));
        ASSERT_EQ(reloaded.discountAmount(), typedAmount);
        const mpq_class vat = total * 18 / 100 * (1 - percent / 100);
        ASSERT_EQ(reloaded.vat(), db::Decimal::fromHundredths(exact::roundHalfUp(vat, 2)));
        ASSERT_EQ(reloaded.grandTotal(),
                  db::Decimal::fromHundredths(c.subtotal - c.amount + exact::roundHalfUp(vat, 2)));
    }
}
