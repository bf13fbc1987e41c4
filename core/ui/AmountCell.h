#pragma once
// The typed amount of a table cell, as every voucher-like grid takes it: read exactly, shown
// with two decimals, then the caller reads its lines and their totals. A number beyond the
// range of an amount, or one whose lines or totals do not fit, is refused where it was typed:
// the cell shows its previous value again and the clerk reads, in Turkish, which column's
// value was not taken (core/AmountOverflow).
#include "db/Decimal.h"

#include <functional>

class EnterDoubleEdit;
class QString;
class QTableWidget;
class QTableWidgetItem;

// Takes the text typed into item (a cell of grid). take reads the lines and computes their
// totals, throwing std::overflow_error when they do not fit; it runs with the cell showing the
// typed value. On a refusal the cell shows previous (blank for zero) and false is returned; a
// text the cell cannot read is told and kept, the cell opened again on it, and false returned.
bool takeTypedAmountCell(QTableWidget* grid, QTableWidgetItem* item, const db::Decimal& previous,
                         const std::function<void()>& take);

// Takes the amount typed into box, whose field caption names it. taken holds the box's last
// value taken and becomes the typed one; a number beyond the range of an amount is refused:
// the box shows taken again and false is returned.
bool takeTypedAmountBox(EnterDoubleEdit* box, const QString& caption, db::Decimal& taken);
