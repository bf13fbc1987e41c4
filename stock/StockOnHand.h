#pragma once
// Stock on hand: what came into a warehouse (or all warehouses) up to a date less what
// went out of it. In counts through KABULDEPO with TIPI "G" or "S", out through VERENDEPO
// with TIPI "Ç" or "S", so a transfer leaves the all-warehouse total unchanged and a row
// whose warehouse column is empty never counts on that side.
#include "db/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Transaction;
}

namespace stock {

// in - out of two binary sums as the exact difference of the decimals they stand for:
// quantities are binary columns whose sums carry residues (0.1 + 0.2 - 0.3 is 5.55e-17 in
// binary), which never survive here (0 there).
db::Decimal quantityDifference(double in, double out);

struct StockSums
{
    // Each sum at the decimal it stands for; an empty sum reads as 0.
    db::Decimal GIRMIKTAR;
    db::Decimal GIRADET;
    db::Decimal CIKMIKTAR;
    db::Decimal CIKADET;

    db::Decimal onHand() const { return GIRMIKTAR - CIKMIKTAR; }
    db::Decimal piecesOnHand() const { return GIRADET - CIKADET; }
};

// The warehouse argument of the sums and of STKLISTPRCP: a key as text, or "%" for all.
QString allDepots();
QString depotArgument(int depotRefNo); // "%" for 0

// The in and out sums of one stock up to a date.
StockSums stockSums(db::Transaction& tr, int stockRefNo, const QString& depot, const QDate& date);
StockSums stockSums(db::Transaction& tr, int stockRefNo, int depotRefNo, const QDate& date);

// The same rule for one stored row (depotRefNo 0: every warehouse): whether its quantity
// comes in through KABULDEPO, or goes out through VERENDEPO.
bool countsIn(const QString& tipi, const QVariant& kabulDepo, int depotRefNo);
bool countsOut(const QString& tipi, const QVariant& verenDepo, int depotRefNo);

// On hand of every stock in every warehouse up to the date by the same rule, in one pass over
// the movements (the year-end carry-over reads them all at once rather than a pair of sums per
// stock and warehouse). Only pairs with at least one counted row are listed.
struct DepotStockSums
{
    int STOKREFNO = 0;
    int DEPO = 0;
    db::Decimal GIRMIKTAR;
    db::Decimal CIKMIKTAR;
    db::Decimal onHand() const { return GIRMIKTAR - CIKMIKTAR; }
};
QList<DepotStockSums> stockSumsByDepot(db::Transaction& tr, const QDate& date);

} // namespace stock
