#include "expense/PeriodIncome.h"

#include "core/CurrencyRates.h"
#include "expense/ExpenseAnalysis.h"

namespace expense {

std::optional<IncomeStatementFigures> periodIncomeStatement(Transaction& tr, const QDate& from,
                                                            const QDate& to, CostMethod method)
{
    const SalesProfitCalculator& salesProfit = salesProfitCalculator();
    if (!salesProfit)
        return std::nullopt;
    SalesProfitQuery q;
    q.from = from;
    q.to = to;
    q.method = method;
    q.currency = baseCurrency(tr);
    const SalesProfitSums sales = salesProfit(tr, q);
    return incomeStatement(sales, ExpenseAnalysis(tr).total(from, to));
}

} // namespace expense
