#pragma once
// A grid where Enter moves to the next cell that can be typed into (left to right, then
// down; read-only cells are passed over), also from an open cell editor; past the last cell
// it moves to the next control. Typed text can be upper-cased the Turkish way, as in
// EnterLineEdit; number cells (NumberInputRole of the model) take only a number.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void leaveGrid();

    bool upperCase_ = false;
};
