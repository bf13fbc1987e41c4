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

std::optional<double> profitRatio(double profit, double grossSales)
{
    if (!(grossSales > 0))
        return std::nullopt;
    return profit / grossSales * 100;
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
    f.ratio = profitRatio(f.operatingProfit, f.grossSales);
    return f;
}
