#pragma once
// The number boxes of a window refuse what their field does not take where it was typed
// (core/TypedNumber): leaving a box whose text is no number or does not fit tells the clerk in
// Turkish which box did not take it, keeps the text as typed and puts the focus back in the box;
// a save checks every such box of its window first, so a refused text is never saved as 0, as
// the box's maximum or as any other value.
#include "core/TypedNumber.h"

#include <QModelIndex>

class QAbstractItemView;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

namespace core {

// Watches box (a line edit or a spin box) as a number box of field.
void guardTypedNumber(QWidget* box, const NumberField& field, TypedKind kind = TypedKind::Number);

// Before a save or an operation: a cell editor open in the window goes into its cell first
// (platform/ui/OpenEditors; false when the cell refused it), then every watched box of window
// (not of a window it owns) that is enabled is checked, in tab order; the first one refused is
// told, takes the focus, keeps its text, and false is returned. So is a text a cell of its grids
// refused (a MemTableModel's), or a text a number cell of its item grids holds that its column
// does not take (typedCellTaken, core/ui/AmountCell): told again, the cell opened again on it.
bool typedNumbersTaken(QWidget* window);

// A text a grid's cell refused, told in Turkish naming the column (the reading's message, or
// that the number does not fit the cell), the cell opened again on the text for correction.
void tellRefusedCell(QAbstractItemView* view, const QModelIndex& index, const QString& text);
// Hands tellRefusedCell to every grid of the program (numbercell::setRefusedTextTeller), as the
// program starts.
void tellRefusedCellsInTurkish();

// The field and kind box is watched as; none for a box that is not watched.
struct WatchedNumber
{
    NumberField field;
    TypedKind kind = TypedKind::Number;
};
std::optional<WatchedNumber> watchedNumber(const QWidget* box);

// Whether box is watched and holds a text its field refuses; nothing is told. A window's step on
// leaving the box leaves such a text alone: the box tells the clerk and keeps it for correction.
bool holdsRefusedNumber(const QWidget* box);

// The value of a watched box (an empty box that may be empty is 0). A refused text throws
// core::RefusalError; after typedNumbersTaken none does.
db::Decimal typedNumberOf(const QWidget* box);
db::Rate typedRateOf(const QWidget* box);
int typedWholeOf(const QWidget* box);

// The number typed into a cell of grid, whose column's caption names the field; an empty cell
// is 0 where the field allows it. A refused text throws core::RefusalError and stays in the cell
// for correction.
db::Decimal typedCellNumber(const QTableWidget* grid, int row, int column,
                            const NumberField& field = {});
int typedCellWhole(const QTableWidget* grid, int row, int column, const NumberField& field = {});

// The refusal of a text typed into a box or cell of field, told at once; true when the text is
// taken.
bool typedTextTaken(const QString& text, const NumberField& field,
                    TypedKind kind = TypedKind::Number);

// After a cell refused its text: the cursor goes back to the cell, whose editor opens again on
// the text as typed, for correction (once the grid has closed the editor it had). Until then the
// grid awaits the correction, and a save asked meanwhile does not go on.
void reopenForCorrection(QTableWidget* grid, int row, int column, const QString& text);
// The same for a grid over a model (the cell of row and column of its model).
void reopenForCorrection(QAbstractItemView* grid, int row, int column, const QString& text);

} // namespace core
