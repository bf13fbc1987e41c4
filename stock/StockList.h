#pragma once
// The rows of the stock list: every stock card with its quantities in, out and remaining in
// one warehouse or all warehouses up to a date (STKLISTPRCP), with its unit names, in an
// in-memory table the list window's grid shows. The list's filters are predicates over its
// rows, so typed names never become part of a filter text.
#include "platform/MemTable.h"

#include <QDate>
#include <QString>

namespace db {
class Transaction;
}

namespace stocklist {

// The fields of the list in the grid's order: BARKOD, STOKADI, GMIKTAR, CMIKTAR, BAKIYE,
// BIRIM, MARKAREFNO, GRUPREFNO, ALTMIKTAR, ALTBIRIM, GIRADET, CIKADET, BAKADET, and the
// unshown REFNO, CARPAN, BRREFNO. BAKIYE, ALTMIKTAR and BAKADET are calculated.
void defineFields(platform::MemTable& table);

// Replaces the rows with the list for the warehouse argument ("%" or a key) and date.
void load(db::Transaction& tr, platform::MemTable& table, const QString& depot, const QDate& date);

// Filters, each true for the rows it keeps.
platform::MemTable::Filter
namePrefix(const QString& prefix); // STOKADI begins with it (Turkish case rules)
platform::MemTable::Filter group(int grupRefNo);
platform::MemTable::Filter brand(int markaRefNo);
platform::MemTable::Filter inStock(); // BAKIYE > 0

} // namespace stocklist
