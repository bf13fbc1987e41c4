#pragma once
// The income statement of a date range: the sales report's profit sums (through the
// calculator it registers, in the base currency) and the expense analysis' total.
#include "finance/IncomeStatement.h"

#include <optional>

namespace db {
class Transaction;
}

namespace expense {

// None when no sales profit calculator is registered.
std::optional<finance::IncomeStatementFigures> periodIncomeStatement(db::Transaction& tr,
                                                                     const QDate& from,
                                                                     const QDate& to,
                                                                     core::CostMethod method);

} // namespace expense
