/*
 * Runs the registered sales profit function and passes its sums, with the expense total for the
 * same dates and transaction, to finance::incomeStatement().
 */
#include "expense/PeriodIncome.h"

#include "core/CurrencyRates.h"
#include "expense/ExpenseAnalysis.h"

namespace expense {

std::optional<finance::IncomeStatementFigures> periodIncomeStatement(db::Transaction& tr,
                                                                     const QDate& from,
                                                                     const QDate& to,
                                                                     core::CostMethod method)
{
    const finance::SalesProfitCalculator& salesProfit = finance::salesProfitCalculator();
    // An unset calculator ends the call here, before the currency or any sum is read.
    if (!salesProfit)
        return std::nullopt;
    finance::SalesProfitQuery q;
    q.from = from;
    q.to = to;
    q.method = method;
    q.currency = core::baseCurrency(tr);
    const finance::SalesProfitSums sales = salesProfit(tr, q);
    return finance::incomeStatement(sales, ExpenseAnalysis(tr).total(from, to));
}

} // namespace expense
