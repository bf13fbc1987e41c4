#pragma once
// A table widget that is typed into, with the keys of every such grid (platform/GridKeys):
// typing or a double-click edits the selected cell, Enter and Tab move on to the next cell the
// clerk fills and, past the last one, to the next control.
#include "platform/ui/GridKeys.h"

#include <QTableWidget>

#include <functional>

class EnterTableWidget : public QTableWidget
{
    Q_OBJECT
public:
    EnterTableWidget(int rows, int columns, QWidget* parent = nullptr);

    using QTableWidget::edit;
    // A cell's editor is open: the clerk is typing into it.
    bool isEditing() const { return state() == EditingState; }
    // The work now, or, while a cell's editor is open (the clerk typing, or the typed value
    // being committed), once the editor has closed and the grid has moved on: rows built again
    // under an open editor would take it away, with what is typed in it. Asked again before
    // then, the work runs once, the last asked.
    void runWhenNotEditing(std::function<void()> work);
    // Where the cursor goes after the cell being committed, in place of the grid's own move on:
    // once its editor has closed, before the next key is read, so that the keys typed ahead go
    // where they go with pauses (a barcode found goes on to the line's first entry). Now when no
    // editor is open.
    void goOnAfterEditing(std::function<void()> go);
    // A grid whose window takes rows as they are typed: Enter and Tab past the last cell ask
    // `open` for a new row, and the cursor goes into the first cell of the row after the one
    // left. `open` appends the row, or answers false where none opens (the row left is not a
    // line yet); the cursor then moves to the next control.
    void setNewRowPastEnd(std::function<bool()> open) { openRow_ = std::move(open); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Reached by Tab or Enter from the box before it, the cursor goes to the first cell the
    // clerk fills in the current row (its list box, in a cell that shows one): standing on a row
    // number, the keys typed next went nowhere; standing on the column typed last, they went
    // into the wrong cells.
    void focusInEvent(QFocusEvent* event) override;

private:
    void moveOn();
    // The focus to the current cell's list box, or to the grid for a cell typed into.
    void focusCurrentCell();

    gridkeys::EditedCell edited_;
    std::function<void()> afterEditing_;
    std::function<void()> goOn_;
    std::function<bool()> openRow_;
};
