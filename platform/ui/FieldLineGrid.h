#pragma once
// The core of a line grid over a table's model (LineGrid.h): the lines are the table's rows,
// typed through the model into the lines' own rules; each column names the table's field it
// shows (LineColumn::showing), and the grid's columns are the fields the table shows, in the
// table's order, whichever of them the window's settings show or hide.
#include "platform/ui/LineGrid.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

namespace platform {
class MemTable;
class MemTableModel;
} // namespace platform
class QTableView;

namespace platform {

class FieldLineGridCore : public QObject
{
public:
    QTableView* view() const { return view_; }
    MemTableModel* model() const { return model_; }
    int rowCount() const;
    // Each shown column at its described width; a column described without one, and a shown
    // field no column describes, at `otherWidth`.
    void fitWidths(int otherWidth);

protected:
    // Lives as a child of the view, so it goes with it; the model is the view's.
    FieldLineGridCore(const QVector<LineColumn>& columns, QTableView* view, MemTableModel* model);

    int indexOfId(int id) const; // -1 while the table hides the field
    int idAt(int index) const;   // -1 for a field no column describes
    QString captionOfId(int id) const;
    QString textOfId(int row, int id) const;
    // Shows or hides the field in the table; the model's columns follow.
    void setHiddenId(int id, bool hidden);
    bool isHiddenId(int id) const;
    // Nothing when the field is not shown or the line is past the grid's end.
    void setCurrentId(int row, int id);
    int currentIndex() const;
    void onEnteredId(std::function<void(int row, int id)> entered);

private:
    const LineColumn* columnOfId(int id) const;
    // Null once the table is gone: a window's grid may outlive its table.
    MemTable* table() const;

    QTableView* view_;
    MemTableModel* model_;
    QVector<LineColumn> columns_;
};

// A line grid over a table's model whose columns are values of the window's enum `Column`.
template <typename Column> class FieldLineGrid : public LineGridControl<Column, FieldLineGridCore>
{
public:
    FieldLineGrid(const QVector<LineColumn>& columns, QTableView* view, MemTableModel* model)
        : LineGridControl<Column, FieldLineGridCore>(columns, view, model)
    {
    }
};

} // namespace platform
