#include "core/FormulaQuantity.h"

#include "core/MathExpression.h"
#include "core/Rounding.h"
#include "core/TurkishText.h"

Rate exactFormulaQuantity(const QString& formula)
{
    QString result;
    if (EvaluateFormula(formula, result) != FormulaOk)
        return Rate();
    const QString text = CommaToPoint(result).trimmed();
    // The result in hundredths of a square centimetre is the quantity in 10^-6 m².
    if (const std::optional<qint64> hundredths = decimalmath::scaledOfCText(text, 2))
        return Rate::fromUnits(*hundredths);
    // A result in scientific form: the calculator's binary value at the decimal it stands for.
    bool ok = false;
    const long double value = text.toDouble(&ok);
    return ok ? Rate::fromUnits(RoundToHundredths(value)) : Rate();
}

Decimal amountWithExactQuantity(const Decimal& price, const Decimal& quantity,
                                const Rate& exactQuantity)
{
    if (!exactQuantity.isZero() && Decimal::roundedFrom(exactQuantity) == quantity)
        return Decimal::mulDiv(price, exactQuantity, Decimal(1));
    return price * quantity;
}

Decimal storedLineAmount(const Decimal& price, const Decimal& quantity, const QString& formula)
{
    return amountWithExactQuantity(price, quantity,
                                   formula.isEmpty() ? Rate() : exactFormulaQuantity(formula));
}

std::optional<Decimal> storedFormulaAmount(const Decimal& price, const Decimal& quantity,
                                           const QString& formula)
{
    if (formula.isEmpty())
        return std::nullopt;
    const Rate exact = exactFormulaQuantity(formula);
    if (exact.isZero() || Decimal::roundedFrom(exact) != quantity)
        return std::nullopt;
    return amountWithExactQuantity(price, quantity, exact);
}

LineFactors storedLineFactors(const Decimal& price, const Decimal& quantity, const QString& formula)
{
    if (const std::optional<Decimal> amount = storedFormulaAmount(price, quantity, formula))
        return {1, *amount};
    return {quantity, price};
}
