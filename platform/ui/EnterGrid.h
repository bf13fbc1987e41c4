#pragma once
// A grid where Enter and Tab move to the next cell that can be typed into, as every grid that
// is typed into does (platform/GridKeys); past the last cell they move to the next control.
// Typed text can be upper-cased the Turkish way, as in EnterLineEdit; number cells
// (NumberInputRole of the model) take only a number.
#include "platform/ui/GridKeys.h"

#include <QTableView>

class EnterGrid : public QTableView
{
    Q_OBJECT
public:
    explicit EnterGrid(QWidget* parent = nullptr);
    void setUpperCase(bool upperCase) { upperCase_ = upperCase; }
    bool upperCase() const { return upperCase_; }

    // Moves the current cell to the next visible editable one; false at the last cell.
    bool moveToNextCell();

    using QTableView::edit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void leaveGrid();

    bool upperCase_ = false;
    gridkeys::EditedCell edited_;
};
