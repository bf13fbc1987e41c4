#pragma once
// A grid where Enter and Tab move to the next cell that can be typed into, as every grid that
// is typed into does (platform/GridKeys); past the last cell they move to the next control.
// Typed text can be upper-cased the Turkish way, as in EnterLineEdit; number cells
// (NumberInputRole of the model) take only a number.
#include "platform/ui/GridKeys.h"

#include <QTableView>

#include <functional>

class EnterGrid : public QTableView
{
    Q_OBJECT
public:
    explicit EnterGrid(QWidget* parent = nullptr);
    void setUpperCase(bool upperCase) { upperCase_ = upperCase; }
    bool upperCase() const { return upperCase_; }

    // Moves the current cell to the next visible editable one; false at the last cell.
    bool moveToNextCell();
    // A grid whose window takes rows as they are typed: Enter and Tab past the last cell ask
    // `open` for a new row, and the cursor goes into the first cell of the row after the one
    // left, as in EnterTableWidget. `open` answers false where none opens.
    void setNewRowPastEnd(std::function<bool()> open) { openRow_ = std::move(open); }

    using QTableView::edit;
    // Where the cursor goes after the cell being committed, in place of the grid's own move on:
    // once its editor has closed, before the next key is read, so that the keys typed ahead go
    // where they go with pauses (a barcode found goes on to the line's first entry). Now when no
    // editor is open.
    void goOnAfterEditing(std::function<void()> go);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The next cell, a new row's first past the last, or the next control.
    void moveOn();
    void leaveGrid();

    bool upperCase_ = false;
    gridkeys::EditedCell edited_;
    std::function<void()> goOn_;
    std::function<bool()> openRow_;
};
