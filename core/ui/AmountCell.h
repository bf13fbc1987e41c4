#pragma once
// The typed amount of a table cell, as every voucher-like grid takes it: read exactly, shown
// with two decimals, then the caller reads its lines and their totals. A number beyond the
// range of an amount, or one whose lines or totals do not fit, is refused where it was typed:
// the clerk reads, in Turkish, which column's value was not taken (core/AmountOverflow), the
// line keeps its previous value and the cell opens again on the text for correction.
#include "db/Decimal.h"

#include <functional>
#include <optional>

class EnterDoubleEdit;
class QString;
class QTableWidget;
class QTableWidgetItem;

// Whether the text typed into a cell of grid is one its column takes: read by the rule of the
// column's number delegate (NumberItemDelegate) under the column's caption, as a rate where it
// holds more decimals than an amount; a column without one holds no number. An empty cell is 0,
// and a number too large for the column is left to the reader that refuses it. Otherwise the
// refusal is told where the text was typed, the text stays in the cell and its editor opens again
// on it for correction, and false is returned: a grid never drops a minus, a decimal or a stray
// point behind a beep, nor throws the refusal out of its signal.
bool typedCellTaken(QTableWidget* grid, int row, int column);

// The amount in a cell of grid as its column takes it (typedCellTaken's rule), nothing told: what
// a window reads of the other rows while the clerk types (a running total). An empty cell is 0; a
// text the column refuses waits in its cell for correction and is no number: nullopt. A number
// beyond the range of an amount throws std::overflow_error.
std::optional<db::Decimal> typedCellAmount(const QTableWidget* grid, int row, int column);

// Takes the text typed into item (a cell of grid). take reads the lines and computes their
// totals, throwing std::overflow_error when they do not fit; it runs with the cell showing the
// typed value. A number beyond the range, or lines or totals that do not fit, are told: the cell
// shows previous (blank for zero), its editor opens again on the text as typed, and false is
// returned; so is a text the cell cannot read, told and kept the same way.
bool takeTypedAmountCell(QTableWidget* grid, QTableWidgetItem* item, const db::Decimal& previous,
                         const std::function<void()>& take);

// Takes the amount typed into box, whose field caption names it. taken holds the box's last
// value taken and becomes the typed one; a number beyond the range of an amount is refused:
// the box shows taken again and false is returned.
bool takeTypedAmountBox(EnterDoubleEdit* box, const QString& caption, db::Decimal& taken);
