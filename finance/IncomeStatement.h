#pragma once
// The periodic income statement: gross sales, cost of sales and gross profit from the sales
// report's profit calculation, operating expenses from the expense analysis, the operating
// profit and its ratio to gross sales.
//
// The profit calculation belongs to the sales reports; they hand it in through
// setSalesProfitCalculator when the program's windows are registered, so the statement calls
// it as plain code instead of driving a hidden sales report window.
#include "core/CostMethod.h"

#include <QDate>
#include <functional>
#include <optional>

class Transaction;

struct SalesProfitQuery
{
    QDate from;
    QDate to;
    CostMethod method = CostMethod::Fifo;
    int currency = 0; // the base currency (baseCurrency())
};

// The three footer sums of the profit page; 0 each when no sales invoice lies in the range.
struct SalesProfitSums
{
    double invoiceAmount = 0; // "Fatura Tutarı"
    double cost = 0;          // "Satılan Mal Maliyeti"
    double gain = 0;          // "Kazanç"
};

using SalesProfitCalculator =
    std::function<SalesProfitSums(Transaction& tr, const SalesProfitQuery& query)>;

// Sets (or, with an empty function, removes) the calculation; returns the previous one.
SalesProfitCalculator setSalesProfitCalculator(SalesProfitCalculator calculator);
const SalesProfitCalculator& salesProfitCalculator();

struct IncomeStatementFigures
{
    double grossSales = 0;        // "Brüt Satışlar"
    double costOfSales = 0;       // "Satışların Maliyeti"
    double grossProfit = 0;       // "Brüt Satış Karı veya Zararı"
    double operatingExpenses = 0; // "Faaliyet Giderleri"
    double operatingProfit = 0;   // "Faaliyet Karı veya Zararı"
    // Operating profit / gross sales x 100; none unless gross sales are above 0.
    std::optional<double> ratio;
};

// Profit as a percentage of gross sales; empty (never an earlier value) when gross sales are
// not above 0.
std::optional<double> profitRatio(double profit, double grossSales);

IncomeStatementFigures incomeStatement(const SalesProfitSums& sales, double operatingExpenses);
