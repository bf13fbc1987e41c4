#pragma once
// A row of widgets lined up under the header's sections of a table view: the grid's filter
// boxes above the rows and its total labels below them. Each cell follows its column's place
// and width, and hides with it.
#include <QVector>
#include <QWidget>

class QTableView;

class ColumnStrip : public QWidget
{
public:
    ColumnStrip(QTableView* view, QWidget* parent);

    // Takes the cells (null where a column has none); the ones before are deleted.
    void setCells(const QVector<QWidget*>& cells);
    QWidget* cell(int column) const { return cells_.value(column); }

    void place();

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }

private:
    QTableView* view_;
    QVector<QWidget*> cells_;
};
