/*
 * Turns the sales report's three sums and the operating expenses into the figures of an income
 * statement, and holds the one replaceable function that supplies those sums. The function slot is
 * shared by the whole program and has no lock.
 */
#include "finance/IncomeStatement.h"

#include "core/Rounding.h"

namespace finance {

namespace {

// A function-local static is built on first use, so the slot exists however early it is set.
SalesProfitCalculator& calculatorSlot()
{
    static SalesProfitCalculator calculator;
    return calculator;
}

} // namespace

SalesProfitCalculator setSalesProfitCalculator(SalesProfitCalculator calculator)
{
    SalesProfitCalculator previous = std::move(calculatorSlot());
    calculatorSlot() = std::move(calculator);
    return previous;
}

const SalesProfitCalculator& salesProfitCalculator()
{
    return calculatorSlot();
}

std::optional<db::Decimal> profitRatio(const db::Decimal& profit, const db::Decimal& grossSales)
{
    // Keeps zero and negative sales out of the division. Otherwise a profit of 250 on sales of
    // 1000 gives 250 x 100 / 1000 = 25.
    if (grossSales.sign() <= 0)
        return std::nullopt;
    return db::Decimal::mulDiv(profit, 100, grossSales);
}

IncomeStatementFigures incomeStatement(const SalesProfitSums& sales,
                                       const db::Decimal& operatingExpenses)
{
    IncomeStatementFigures f;
    f.grossSales = sales.invoiceAmount;
    f.costOfSales = sales.cost;
    f.grossProfit = sales.gain;
    f.operatingExpenses = operatingExpenses;
    f.operatingProfit = core::RoundedMoney(f.grossProfit - f.operatingExpenses);
    // A ratio over no sales means nothing: it stays empty rather than showing an old run's.
    f.ratio = profitRatio(f.operatingProfit, f.grossSales);
    return f;
}

} // namespace finance
