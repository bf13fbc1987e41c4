#pragma once
// The line grid of the waybill and invoice window: the grid over the lines' model, the widths
// of its columns, and the cursor moved to a field of a line. Columns are found by the field's
// name through the model, whatever columns the settings show.
#include <QMetaObject>
#include <QString>

class EnterGrid;
namespace platform {
class MemTableModel;
}
class QWidget;

namespace trade {

class DocumentLines;
class LineLookups;

class IrsFatLineGrid
{
public:
    // The grid is a child of owner ("KalemGrid"); its column widths follow each rebuild of the
    // model's columns.
    IrsFatLineGrid(DocumentLines& lines, const LineLookups& lookups, QWidget* owner);
    // The grid and its model stay with their owner, and may outlive this; they no longer call
    // back in here.
    ~IrsFatLineGrid();
    IrsFatLineGrid(const IrsFatLineGrid&) = delete;
    IrsFatLineGrid& operator=(const IrsFatLineGrid&) = delete;

    EnterGrid* view() const { return grid_; }
    platform::MemTableModel* model() const { return model_; }

    // Widths of the line columns in pixels; the last visible column stretches to the edge.
    void fitColumns();
    // The field of a grid column, and of the current cell (empty when there is none).
    QString fieldOf(int column) const;
    QString currentField() const;
    // Puts the cursor on the field of the line; nothing when the field is not shown or the line
    // is past the grid's end.
    void moveTo(int row, const QString& field);
    // Back from a panel: the cursor on the field of the current line, the focus in the grid.
    void returnTo(const QString& field);
    // A panel over the lines, centred near the top of the grid.
    void placeOver(QWidget* panel) const;

private:
    DocumentLines& lines_;
    EnterGrid* grid_ = nullptr;
    platform::MemTableModel* model_ = nullptr;
    QMetaObject::Connection fitOnReset_;
};

} // namespace trade
