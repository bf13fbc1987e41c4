#pragma once
// The keys of a grid that is typed into: Enter and Tab move on to the next cell the clerk
// fills (left to right, then down; hidden and read-only cells are passed over), both outside
// a cell editor and from an open one, which they commit first. A window that sends the cursor
// elsewhere in answer to what was typed (after a barcode, to the quantity) wins: the grid
// moves on only while the cursor is still in the cell that was edited. Typing into a selected
// cell edits it, as does a double-click or F2.
#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>

class QKeyEvent;
class QTableView;

namespace gridkeys {

// The edit triggers of such a grid.
void setEditTriggers(QTableView* view);

// Enter (keypad too) or Tab without Shift, Ctrl or Alt.
bool movesOn(const QKeyEvent* event);

// Ctrl+Tab leaves the grid for the next control of the window, Ctrl+Shift+Tab for the one
// before it, wherever the cursor stands among the rows (Tab and Enter go through every cell of
// every row first): true when the key was one of them. What an open cell editor holds is
// taken as the keyboard leaves it.
bool leaveOnControlTab(QTableView* view, QKeyEvent* event);

// The same from the cell's open editor (its delegate would take Ctrl+Tab as a Tab to the next
// cell): call as the editor opens.
void leaveOnControlTabFromEditor(QTableView* view, const QModelIndex& index);

// Enter in the cell's open editor commits and closes it at once, as Tab does: the item view's
// delegate would commit it only once the event loop comes round, so keys typed ahead after
// Enter went into the editor still open (or were lost with it), and the same keys ended
// otherwise when the clerk paused between them. A text box of several lines keeps Enter as a
// new line; a line whose validator does not take its text stays open. Call as the editor
// opens, after the grid's other watches of it (the last one installed hears the key first).
void commitOnEnterFromEditor(QTableView* view, const QModelIndex& index);

// Moves the current cell to the next visible editable one; false past the last cell.
bool moveToNextEditableCell(QTableView* view);
// Moves the current cell to the first visible editable one of `row` (or of a row below it):
// where the cursor goes in a new row.
bool moveToFirstEditableCell(QTableView* view, int row);

// What a grid keeps between opening a cell editor and closing it.
class EditedCell
{
public:
    // Call when the view's edit() opened an editor on `index`.
    void opened(const QModelIndex& index) { cell_ = index; }
    // The hint to close the editor with: Enter and Tab only commit (the grid moves on
    // itself); others as they are.
    static QAbstractItemDelegate::EndEditHint closingHint(QAbstractItemDelegate::EndEditHint hint);
    // After the view closed the editor with `hint`: true when the grid moves on now (Enter or
    // Tab, the cursor still in the edited cell, and no text of it refused).
    bool movesOnAfter(const QTableView* view, QAbstractItemDelegate::EndEditHint hint) const;

private:
    QPersistentModelIndex cell_;
};

} // namespace gridkeys
