#include "finance/IncomeStatement.h"

#include <cmath>

namespace {

SalesProfitCalculator& calculatorSlot()
{
    static SalesProfitCalculator calculator;
    return calculator;
}

double hundredths(double v)
{
    return std::round(v * 100) / 100;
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

IncomeStatementFigures incomeStatement(const SalesProfitSums& sales, double operatingExpenses)
{
    IncomeStatementFigures f;
    f.grossSales = sales.invoiceAmount;
    f.costOfSales = sales.cost;
    f.grossProfit = sales.gain;
    f.operatingExpenses = operatingExpenses;
    f.operatingProfit = hundredths(f.grossProfit - f.operatingExpenses);
    // A ratio over no sales means nothing: it stays empty rather than showing an old run's.
    if (f.grossSales > 0)
        f.ratio = f.operatingProfit / f.grossSales * 100;
    return f;
}
