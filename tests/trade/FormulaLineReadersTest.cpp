// The reports that multiply a stored line's quantity and price with more in one exact product
// (the invoice list's VAT, the bulk stock analysis's discounted amount) start a formula
// quantity's line from the amount the document gave it: the formula's exact result x price
// rounded once, not the four-decimal quantity x price. Checked against exact fractions.
#include "core/FormulaQuantity.h"
#include "stock/BulkStockAnalysis.h"
#include "support/ExactRational.h"
#include "trade/SalesReports.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

TEST(FormulaLineReaders, StartFromTheAmountTheDocumentGaveTheLine)
{
    const core::LineFactors formula = core::storedLineFactors(
        1000, *db::Decimal::fromCText("0.0123"), QStringLiteral("10,5*11,7"));
    EXPECT_EQ(formula.quantity, db::Decimal(1));
    EXPECT_EQ(formula.price, *db::Decimal::fromCText("12.285"));
    const core::LineFactors typed = core::storedLineFactors(1000, 2, QStringLiteral("10,5*11,7"));
    EXPECT_EQ(typed.quantity, db::Decimal(2));
    EXPECT_EQ(typed.price, db::Decimal(1000));

    static const int rates[] = {1, 8, 18, 20};
    QRandomGenerator rng(6262);
    for (int n = 0; n < 300; ++n) {
        const db::Decimal a = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal b = exact::randomDecimal(rng, 99999, 1) + db::Decimal::fromUnits(1000);
        const db::Decimal price =
            exact::randomDecimal(rng, 10000000, 2) + db::Decimal::fromUnits(100);
        const db::Decimal discount = exact::randomDecimal(rng, 5000, 2);
        const db::Decimal rate = rates[rng.bounded(4)];
        const QString text = a.toCText().replace(QLatin1Char('.'), QLatin1Char(',')) +
                             QLatin1Char('*') +
                             b.toCText().replace(QLatin1Char('.'), QLatin1Char(','));
        // RoundToHundredths(a x b) / 100 / 10000 square metres, stored at four decimals; the
        // line's amount is that area x price rounded once to four decimals.
        const mpq_class area =
            exact::scaled(exact::roundHalfUp(exact::of(a) * exact::of(b), 2), 2) / 10000;
        const db::Decimal stored = exact::roundedDecimal(area, 4);
        const mpq_class amount = exact::of(exact::roundedDecimal(area * exact::of(price), 4));
        const mpq_class kept = (100 - exact::of(discount)) / 100;
        const core::LineFactors f = core::storedLineFactors(price, stored, text);
        // The invoice's VAT: the amount's exact VAT to four decimals, less the discount.
        ASSERT_EQ(
            trade::salesreports::lineVat(f.quantity, f.price, discount, rate),
            exact::roundedDecimal(
                exact::of(exact::roundedDecimal(amount * exact::of(rate) / 100, 4)) * kept, 2))
            << text.toStdString();
        ASSERT_EQ(stock::discountedAmount(f.quantity, f.price, discount),
                  exact::roundedDecimal(amount * kept, 4))
            << text.toStdString();
    }
}

} // namespace
