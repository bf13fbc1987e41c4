/*
 * Recovers the six-decimal quantity behind a line whose stored quantity has only four, by
 * evaluating the line's formula again. The exact value is used only while it still rounds to the
 * stored quantity; otherwise the stored one counts. Amounts, quantities and line factors all
 * follow this test.
 */
#include "core/FormulaQuantity.h"

#include "core/MathExpression.h"
#include "core/Rounding.h"
#include "core/TurkishText.h"

namespace core {

db::Rate exactFormulaQuantity(const QString& formula)
{
    QString result;
    if (EvaluateFormula(formula, result) != FormulaOk)
        return db::Rate();
    // A result of 12500 square centimetres is 1250000 hundredths, which taken as millionths is
    // 1.250000 m². A failed formula has already returned zero, which the callers treat as no exact
    // quantity.
    const QString text = CommaToPoint(result).trimmed();
    // The result in hundredths of a square centimetre is the quantity in 10^-6 m².
    if (const std::optional<qint64> hundredths = decimalmath::scaledOfCText(text, 2))
        return db::Rate::fromUnits(*hundredths);
    // A result in scientific form: the calculator's binary value at the decimal it stands for.
    bool ok = false;
    const long double value = text.toDouble(&ok);
    return ok ? db::Rate::fromUnits(RoundToHundredths(value)) : db::Rate();
}

db::Decimal amountWithExactQuantity(const db::ExactDouble& price, const db::Decimal& quantity,
                                    const db::Rate& exactQuantity)
{
    // With price 100, quantity 1.2346 and exact 1.234567 the amount is 123.4567, not 123.46. An
    // exact value that rounds to something else does not belong to this quantity and is ignored.
    if (!exactQuantity.isZero() && db::Decimal::roundedFrom(exactQuantity) == quantity)
        return price.times(exactQuantity);
    return price.times(quantity);
}

db::Decimal storedLineAmount(const db::ExactDouble& price, const db::Decimal& quantity,
                             const QString& formula)
{
    return amountWithExactQuantity(price, quantity,
                                   formula.isEmpty() ? db::Rate() : exactFormulaQuantity(formula));
}

std::optional<db::Decimal> storedFormulaAmount(const db::ExactDouble& price,
                                               const db::Decimal& quantity, const QString& formula)
{
    if (formula.isEmpty())
        return std::nullopt;
    const db::Rate exact = exactFormulaQuantity(formula);
    // An empty result tells the caller that the formula does not settle the amount.
    if (exact.isZero() || db::Decimal::roundedFrom(exact) != quantity)
        return std::nullopt;
    return amountWithExactQuantity(price, quantity, exact);
}

db::Rate exactStoredQuantity(const db::Decimal& quantity, const QString& formula)
{
    if (!formula.isEmpty()) {
        const db::Rate exact = exactFormulaQuantity(formula);
        if (!exact.isZero() && db::Decimal::roundedFrom(exact) == quantity)
            return exact;
    }
    return quantity;
}

LineFactors storedLineFactors(const db::ExactDouble& price, const db::Decimal& quantity,
                              const QString& formula)
{
    // The amount goes out as one unit at that price, so multiplying the factors gives it back
    // without another rounding.
    if (const std::optional<db::Decimal> amount = storedFormulaAmount(price, quantity, formula))
        return {1, *amount};
    // A price of more than four decimals (derived from a typed amount) is carried by its amount.
    if (price.rounded() != price)
        return {1, price.times(quantity)};
    return {quantity, price.rounded()};
}

} // namespace core
