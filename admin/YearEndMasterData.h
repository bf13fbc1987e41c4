#pragma once
// The master-data steps of the year-end transfer: reference tables, settings rows, cards with
// their keys and the rows that hang on them. Each function is one step (or a few of them, in
// the order of the run) and writes through the context's target transaction.
#include <QString>
#include <QVariantMap>

namespace ravon {

class YearEndContext;

namespace yearend {

// Steps 1 to 11: brands, groups, units, VAT rates, the settings row, the barcode settings,
// the sales-point presets, account groups and types, warehouses, currencies.
void copyReferenceData(YearEndContext& ctx);
// Step 12: every stock card in key order, its undelivered quantities first (open items), the
// card itself unless it is idle and the option leaves idle cards out.
void copyStockCards(YearEndContext& ctx);
// Steps 13 to 24: the cards' details, alternative units and prices, accounts with their
// invoice addresses, consignment slips, POS machines and rates, sizes, colours, expense
// groups and items.
void copyCardDetailsAndAccounts(YearEndContext& ctx);
// Steps 26 and 27: recipes and their materials.
void copyRecipes(YearEndContext& ctx);

// " from STKHAREKET where ..." the lines of the consignment slips the run carries, exits and
// returns, with its parameters: they go on with their slips (the units the exits hold out go on
// with them), so the stock balances are carried before them. The units a return brought back
// are the carried stock's.
QString consignmentLinesFrom();
QVariantMap consignmentLineKinds();

} // namespace yearend
} // namespace ravon
