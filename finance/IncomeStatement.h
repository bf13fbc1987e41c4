#pragma once
// The periodic income statement: gross sales, cost of sales and gross profit from the sales
// report's profit calculation, operating expenses from the expense analysis, the operating
// profit and its ratio to gross sales.
//
// The profit calculation belongs to the sales reports; they hand it in through
// setSalesProfitCalculator when the program's windows are registered, so the statement calls
// it as plain code instead of driving a hidden sales report window.
#include "core/CostMethod.h"
#include "db/Decimal.h"

#include <QDate>
#include <functional>
#include <optional>

namespace db {
class Transaction;
}

namespace finance {

struct SalesProfitQuery
{
    QDate from;
    QDate to;
    core::CostMethod method = core::CostMethod::Fifo;
    int currency = 0; // the base currency (baseCurrency())
};

// The three footer sums of the profit page; 0 each when no sales invoice lies in the range.
struct SalesProfitSums
{
    db::Decimal invoiceAmount; // "Fatura Tutarı"
    db::Decimal cost;          // "Satılan Mal Maliyeti"
    db::Decimal gain;          // "Kazanç"
};

using SalesProfitCalculator =
    std::function<SalesProfitSums(db::Transaction& tr, const SalesProfitQuery& query)>;

// Sets (or, with an empty function, removes) the calculation; returns the previous one.
SalesProfitCalculator setSalesProfitCalculator(SalesProfitCalculator calculator);
const SalesProfitCalculator& salesProfitCalculator();

struct IncomeStatementFigures
{
    db::Decimal grossSales;        // "Brüt Satışlar"
    db::Decimal costOfSales;       // "Satışların Maliyeti"
    db::Decimal grossProfit;       // "Brüt Satış Karı veya Zararı"
    db::Decimal operatingExpenses; // "Faaliyet Giderleri"
    db::Decimal operatingProfit;   // "Faaliyet Karı veya Zararı"
    // Operating profit / gross sales x 100 to four decimals; none unless gross sales are
    // above 0.
    std::optional<db::Decimal> ratio;
};

// Profit as a percentage of gross sales, exact until its one rounding to four decimals;
// empty (never an earlier value) when gross sales are not above 0.
std::optional<db::Decimal> profitRatio(const db::Decimal& profit, const db::Decimal& grossSales);

IncomeStatementFigures incomeStatement(const SalesProfitSums& sales,
                                       const db::Decimal& operatingExpenses);

} // namespace finance
