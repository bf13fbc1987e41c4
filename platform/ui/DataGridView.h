#pragma once
// The table view of the grid: row activation, Escape, the empty text, the keys of a grid that
// is typed into, the group rows drawn across the width and the incremental search by the
// Turkish case rules. It is a part of DataGrid (its friend), made only by the grid.
#include "platform/ui/GridKeys.h"

#include <QElapsedTimer>
#include <QString>
#include <QTableView>

class DataGrid;

class DataGridView : public QTableView
{
public:
    explicit DataGridView(DataGrid* grid);

    QString emptyText;
    bool readOnly = true;
    // The typed value of a cell is being handed to the model (the window may move the table's
    // cursor meanwhile).
    bool isCommitting() const { return committing_; }

    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void moveOn();
    bool isGroupRow(int row) const;
    bool onGroupRow() const;
    QRect signRect(int row) const;
    // A group row reads across the whole width: its sign, field, value and number of rows.
    void paintGroupRows();

    gridkeys::EditedCell edited_;
    bool committing_ = false;
    DataGrid* grid_;
    QString typed_;
    QElapsedTimer searchTimer_;
};
