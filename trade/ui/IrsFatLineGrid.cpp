#include "trade/ui/IrsFatLineGrid.h"

#include "platform/MemTableModel.h"
#include "platform/ui/EnterGrid.h"
#include "trade/DocumentLines.h"
#include "trade/ui/KalemModel.h"

#include <QHash>
#include <QHeaderView>

namespace trade {

IrsFatLineGrid::IrsFatLineGrid(DocumentLines& lines, const LineLookups& lookups, QWidget* owner)
    : lines_(lines)
{
    grid_ = new EnterGrid(owner);
    grid_->setObjectName(QStringLiteral("KalemGrid"));
    model_ = new KalemModel(lines, lookups, owner);
    grid_->setModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setUpperCase(true);
    // A column shown or hidden rebuilds the grid's columns; their widths follow.
    fitOnReset_ =
        QObject::connect(model_, &QAbstractItemModel::modelReset, grid_, [this] { fitColumns(); });
}

IrsFatLineGrid::~IrsFatLineGrid()
{
    QObject::disconnect(fitOnReset_);
}

void IrsFatLineGrid::fitColumns()
{
    static const QHash<QString, int> widths{
        {QStringLiteral("BARKODU"), 120}, {QStringLiteral("STOKADILOOK"), 280},
        {QStringLiteral("ACK"), 170},     {QStringLiteral("MIKTARHESABI"), 100},
        {QStringLiteral("EN"), 60},       {QStringLiteral("BOY"), 60},
        {QStringLiteral("ADET"), 60},     {QStringLiteral("DVZTUTAR"), 98},
        {QStringLiteral("KDVORAN"), 53},  {QStringLiteral("SISKONTO"), 60},
        {QStringLiteral("MIKTAR"), 90},   {QStringLiteral("BIRIM"), 70},
        {QStringLiteral("BFIYAT"), 110},
    };
    QHeaderView* header = grid_->horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c)
        header->resizeSection(c, widths.value(fieldOf(c), 100));
}

QString IrsFatLineGrid::fieldOf(int column) const
{
    return lines_.table()->field(model_->fieldOfColumn(column)).name;
}

QString IrsFatLineGrid::currentField() const
{
    const QModelIndex index = grid_->currentIndex();
    return index.isValid() ? fieldOf(index.column()) : QString();
}

void IrsFatLineGrid::moveTo(int row, const QString& field)
{
    const int column = model_->columnOfField(field);
    if (column >= 0 && row < model_->rowCount())
        grid_->setCurrentIndex(model_->index(row, column));
}

void IrsFatLineGrid::returnTo(const QString& field)
{
    const int column = model_->columnOfField(field);
    const QModelIndex current = grid_->currentIndex();
    if (column >= 0 && current.isValid())
        grid_->setCurrentIndex(model_->index(current.row(), column));
    grid_->setFocus();
}

void IrsFatLineGrid::placeOver(QWidget* panel) const
{
    panel->adjustSize();
    const QRect g = grid_->geometry();
    panel->move(g.x() + (g.width() - panel->width()) / 2, g.y() + 30);
}

} // namespace trade
