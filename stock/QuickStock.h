#pragma once
// The quick stock definition: every stock card with its first sale price, and the save of one
// edited row (the card's five columns and the price) as its own unit of work.
#include "core/StoredState.h"
#include "db/Decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Transaction;
}

namespace stock {

struct QuickStockRow
{
    int REFNO = 0; // 0 for a stock not saved yet
    QString STOKADI;
    int MARKAREFNO = 0;
    int GRUPREFNO = 0;
    int BIRIMREFNO = 0;
    QString BARKOD;
    int FREFNO = 0; // the price row, 0 when the stock has none
    db::Decimal SF1;
    // The row as the grid read it or last saved it: its save is refused when another clerk
    // changed or deleted the card or its price since.
    core::StoredState loaded;
};

} // namespace stock

namespace quickstock {

// Every stock card in key order, with its first price row.
QVector<stock::QuickStockRow> load(db::Transaction& tr);

// The rights saving the row needs, by command id: the grid's own (the stock card's) always; a
// stored stock whose sale price the row changes (from its stored value, or from none) needs
// the sale prices' right too. A new stock takes its first price with the grid's right.
QStringList rightsNeeded(db::Transaction& tr, const stock::QuickStockRow& row);

// Writes the row: a new card (key from STOK_REFGEN) or the five columns of a stored one, then
// the price: a new price row in the base currency (the first active one), or SF1 of its row.
// One unit of work; the keys are set on the row only after it went through. A barcode another
// card holds is refused (core::RefusalError naming that card), nothing written; so is a row
// the session's user lacks one of rightsNeeded for (naming each missing one). A stored card's
// row is saved only over what row.loaded read (core::requireUnchanged), and row.loaded then
// holds what the save wrote.
void saveRow(db::Transaction& tr, stock::QuickStockRow& row);

} // namespace quickstock
