#pragma once
// The balances the year-end transfer opens the new period with: stock on hand per warehouse
// as one carry-over entry document each (valued at average or last purchase cost), the open
// balance of every expense item, and every account's balance as an opening ledger row. The
// rules are the main program's own: the on-hand rule (stock/StockOnHand), the receipt rule
// of costing (stock/StockCost) and the statement calculation (finance/CariStatement).
#include <QStringList>

namespace ravon {

class YearEndContext;

namespace yearend {

// Before anything is written: the account balances in the chosen currency (kept for step
// 33) and what keeps them from being computed. Empty when nothing is missing.
QStringList checkAccountBalances(YearEndContext& ctx);

void carryStockBalances(YearEndContext& ctx); // step 30 (stock option 1 or 2)
// Within step 18, without the stock balances (stock option 0): the carried consignment lines
// move stock on hand, so carry-over documents of their quantities put every warehouse back
// where it would be without them. Does nothing when the balances carry them (options 1, 2).
void carryConsignmentOffsets(YearEndContext& ctx);
void carryExpenseBalances(YearEndContext& ctx); // step 32 (expense option 0)
void carryAccountBalances(YearEndContext& ctx); // step 33 (account option 1 or 2)

} // namespace yearend
} // namespace ravon
