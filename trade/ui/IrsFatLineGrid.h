#pragma once
// The line grid of the waybill and invoice window: the grid over the lines' model, its columns
// known by `trade::IrsFatColumn` (each described once: the lines' field it shows and its width),
// the cursor moved to a column of a line, and a panel placed over the lines. The columns shown
// are the fields the lines' table shows, as the company's settings choose them; the window asks
// the same line-grid controller as the order, warehouse slip and bordereau windows do
// (platform/ui/LineGrid.h), over the model instead of a table of cells.
#include "platform/ui/FieldLineGrid.h"

#include <QMetaObject>
#include <QString>

#include <optional>

class EnterGrid;
namespace platform {
class MemTableModel;
}
class QWidget;

namespace trade {

class DocumentLines;
class LineLookups;

// The columns of the lines, in the order the grid shows them.
enum class IrsFatColumn {
    Barcode,
    StockName,
    Note,
    QuantityFormula,
    Width,
    Length,
    Count,
    Quantity,
    Unit,
    CurrencyPrice,
    Price,
    Amount,
    LineDiscount,
    VatRate,
};

class IrsFatLineGrid
{
public:
    using Column = IrsFatColumn;
    using Controller = platform::FieldLineGrid<IrsFatColumn>;

    // The grid is a child of owner ("KalemGrid"); its column widths follow each rebuild of the
    // model's columns.
    IrsFatLineGrid(DocumentLines& lines, const LineLookups& lookups, QWidget* owner);
    // The grid, its model and its controller stay with their owner, and may outlive this; they
    // no longer call back in here.
    ~IrsFatLineGrid();
    IrsFatLineGrid(const IrsFatLineGrid&) = delete;
    IrsFatLineGrid& operator=(const IrsFatLineGrid&) = delete;

    EnterGrid* view() const { return grid_; }
    platform::MemTableModel* model() const { return model_; }
    // Cells, shown columns, the current column and the cursor by column; the cursor's arrival.
    Controller& controller() const { return *controller_; }

    // Widths of the line columns in pixels; the last visible column stretches to the edge.
    void fitColumns();
    // Back from a panel: the cursor on the column of the current line, the focus in the grid.
    void returnTo(Column column);
    // A panel over the lines, centred near the top of the grid.
    void placeOver(QWidget* panel) const;

    // Every column, each with the lines' field it shows.
    static const QVector<platform::LineColumn>& columns();
    // The column that shows a field of the lines; nullopt for a field no column shows.
    static std::optional<Column> columnOfField(const QString& field);

private:
    EnterGrid* grid_ = nullptr;
    platform::MemTableModel* model_ = nullptr;
    Controller* controller_ = nullptr;
    QMetaObject::Connection fitOnReset_;
};

} // namespace trade
