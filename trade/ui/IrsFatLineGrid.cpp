/*
 * Sets up the grid in which a document's lines are edited. An EnterGrid shows a KalemModel made
 * over the lines, and a controller ties the column table to both, so that code can name a column
 * by its id instead of its position. The same table serves the search by field name and the
 * widths. A reset of the model fits the widths again.
 */
#include "trade/ui/IrsFatLineGrid.h"

#include "core/ui/TypedNumberBox.h"
#include "platform/MemTableModel.h"
#include "platform/ui/EnterGrid.h"
#include "trade/DocumentLines.h"
#include "trade/LineFields.h"
#include "trade/ui/KalemModel.h"

#include <QHeaderView>
#include <QPointer>

namespace trade {

namespace {

// The width of a column the table describes no width for.
constexpr int kUsualWidth = 100;

} // namespace

const QVector<platform::LineColumn>& IrsFatLineGrid::columns()
{
    using C = IrsFatColumn;
    using platform::LineColumn;
    // Built once, on the first call, and shared by every grid. Amount is given no width, so it
    // gets kUsualWidth.
    static const QVector<LineColumn> all{
        LineColumn::showing(C::Barcode, linefield::Barcode).wide(120),
        LineColumn::showing(C::StockName, linefield::StockName).wide(280),
        LineColumn::showing(C::Note, linefield::Note).wide(170),
        LineColumn::showing(C::QuantityFormula, linefield::QuantityFormula).wide(100),
        LineColumn::showing(C::Width, linefield::Width).wide(60),
        LineColumn::showing(C::Length, linefield::Length).wide(60),
        LineColumn::showing(C::Count, linefield::Count).wide(60),
        LineColumn::showing(C::Quantity, linefield::Quantity).wide(90),
        LineColumn::showing(C::Unit, linefield::Unit).wide(70),
        LineColumn::showing(C::CurrencyPrice, linefield::CurrencyPrice).wide(98),
        LineColumn::showing(C::Price, linefield::Price).wide(110),
        LineColumn::showing(C::Amount, linefield::Amount),
        LineColumn::showing(C::LineDiscount, linefield::LineDiscount).wide(60),
        LineColumn::showing(C::VatRate, linefield::VatRate).wide(53),
    };
    return all;
}

// Compares without regard to case and gives nullopt for a name that is not in the table, so the
// caller must test the result.
std::optional<IrsFatColumn> IrsFatLineGrid::columnOfField(const QString& field)
{
    for (const platform::LineColumn& c : columns()) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<IrsFatColumn>(c.id);
    }
    return std::nullopt;
}

IrsFatLineGrid::IrsFatLineGrid(DocumentLines& lines, const LineLookups& lookups, QWidget* owner)
{
    grid_ = new EnterGrid(owner);
    grid_->setObjectName(QStringLiteral("KalemGrid"));
    auto* model = new KalemModel(lines, lookups, owner);
    model_ = model;
    grid_->setModel(model_);
    // A number cell that refused its text opens again on it, for correction.
    model->onNumberRefused(
        [grid = QPointer<EnterGrid>(grid_)](const QModelIndex& cell, const QString& typed) {
            // The grid and the model are separate children of owner, and the grid may be destroyed
            // first. The QPointer is null from then on.
            if (grid)
                core::reopenForCorrection(grid.data(), cell.row(), cell.column(), typed);
        });
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setUpperCase(true);
    controller_ = new Controller(columns(), grid_, model_);
    // A column shown or hidden rebuilds the grid's columns; their widths follow.
    fitOnReset_ =
        QObject::connect(model_, &QAbstractItemModel::modelReset, grid_, [this] { fitColumns(); });
}

// The connection's context is the grid, not this object, so Qt would keep it after this object is
// gone and the next model reset would run the lambda on a dead pointer.
IrsFatLineGrid::~IrsFatLineGrid()
{
    QObject::disconnect(fitOnReset_);
}

void IrsFatLineGrid::fitColumns()
{
    controller_->fitWidths(kUsualWidth);
}

// With no current cell there is no line to return to, and only the focus is set.
void IrsFatLineGrid::returnTo(Column column)
{
    const QModelIndex current = grid_->currentIndex();
    if (current.isValid())
        controller_->setCurrent(current.row(), column);
    grid_->setFocus();
}

// The panel must have the same parent as the grid, because geometry() is in the parent's
// coordinates. A grid at x 10 and 800 wide puts a panel 300 wide at 10 + 250 = 260.
void IrsFatLineGrid::placeOver(QWidget* panel) const
{
    panel->adjustSize();
    const QRect g = grid_->geometry();
    panel->move(g.x() + (g.width() - panel->width()) / 2, g.y() + 30);
}

} // namespace trade
