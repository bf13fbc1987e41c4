/*
 * Builds a table from column descriptions and lets the window address its cells by column id. An
 * id is turned into a table position by a linear search that gives -1 when the grid lacks it, and
 * writes by such an id do nothing. Writes to rows and cells hold a Filling, which the two signal
 * hooks at the end check, so the window's own writes don't come back as typing.
 */
#include "platform/ui/LineGrid.h"

#include "platform/ui/ColumnFit.h"
#include "platform/ui/EnterTableWidget.h"
#include "platform/ui/NumberEditing.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidgetItem>

namespace platform {

namespace {

QTableWidgetItem* cellItem(const LineColumn& column, const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (column.rightAligned)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

LineGridCore::LineGridCore(const QVector<LineColumn>& columns, const QString& objectName,
                           QWidget* parent)
    : columns_(columns)
{
    table_ = new EnterTableWidget(0, static_cast<int>(columns_.size()), parent);
    table_->setObjectName(objectName);
    setParent(table_);
    QStringList captions;
    for (const LineColumn& c : columns_)
        captions << c.caption;
    table_->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < columns_.size(); ++i) {
        const LineColumn& c = columns_.at(i);
        if (!c.sample.isEmpty())
            fitColumnTo(table_, i, c.sample);
        if (c.stretch)
            table_->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
        // A view doesn't own its delegates, so the table is made the parent and the delegate lives
        // as long as it does.
        if (c.input)
            table_->setItemDelegateForColumn(i, new NumberItemDelegate(*c.input, table_));
    }
}

int LineGridCore::rowCount() const
{
    return table_->rowCount();
}

void LineGridCore::setRowCount(int rows)
{
    // Cutting rows can move the current cell, and the guard keeps that from the onEnteredId
    // callback. It nests inside a Filling the window already holds, since filling_ is a count.
    const Filling quiet(*this);
    table_->setRowCount(rows);
}

void LineGridCore::setEmptyRow(int row)
{
    const Filling quiet(*this);
    for (int c = 0; c < columns_.size(); ++c)
        table_->setItem(row, c, cellItem(columns_.at(c), QString(), true));
}

int LineGridCore::appendEmptyRow()
{
    // Read before the table grows: with 3 rows the new one is row 3.
    const int row = rowCount();
    setRowCount(row + 1);
    setEmptyRow(row);
    return row;
}

int LineGridCore::indexOfId(int id) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).id == id)
            return i;
    return -1;
}

int LineGridCore::idAt(int index) const
{
    return index >= 0 && index < columns_.size() ? columns_.at(index).id : -1;
}

QString LineGridCore::captionOfId(int id) const
{
    const int i = indexOfId(id);
    return i < 0 ? QString() : columns_.at(i).caption;
}

QString LineGridCore::textOfId(int row, int id) const
{
    const int i = indexOfId(id);
    const QTableWidgetItem* item = i < 0 ? nullptr : table_->item(row, i);
    return item ? item->text() : QString();
}

QTableWidgetItem* LineGridCore::setTextOfId(int row, int id, const QString& text)
{
    const int i = indexOfId(id);
    if (i < 0)
        return nullptr;
    const Filling quiet(*this);
    const LineColumn& c = columns_.at(i);
    QTableWidgetItem* item = cellItem(c, text, c.editable);
    item->setData(ShownTextRole, text);
    // The table owns the item from here and deletes the one it replaces, so a pointer returned
    // earlier for this cell is dead. Once this method's guard ends, a caller's change to the
    // returned item counts as typing unless the caller holds a Filling.
    table_->setItem(row, i, item);
    return item;
}

void LineGridCore::setHiddenId(int id, bool hidden)
{
    const int i = indexOfId(id);
    if (i >= 0)
        table_->setColumnHidden(i, hidden);
}

bool LineGridCore::isHiddenId(int id) const
{
    const int i = indexOfId(id);
    return i < 0 || table_->isColumnHidden(i);
}

void LineGridCore::setCurrentId(int row, int id)
{
    const int i = indexOfId(id);
    // No Filling here: the move reaches the onEnteredId callback unless the window holds one.
    if (i >= 0)
        table_->setCurrentCell(row, i);
}

int LineGridCore::currentIndex() const
{
    return table_->currentColumn();
}

void LineGridCore::setDelegateOfId(int id, QAbstractItemDelegate* delegate)
{
    const int i = indexOfId(id);
    if (i >= 0)
        table_->setItemDelegateForColumn(i, delegate);
}

void LineGridCore::onTypedId(std::function<void(int row, int id, const QString& text)> typed)
{
    connect(table_, &QTableWidget::itemChanged, this,
            [this, typed = std::move(typed)](QTableWidgetItem* item) {
                const int id = idAt(item->column());
                // idAt answers -1 for no column, so column enums need values from 0 up to be
                // reported.
                if (!isFilling() && id >= 0)
                    typed(item->row(), id, item->text());
            });
}

void LineGridCore::onEnteredId(std::function<void(int row, int id)> entered)
{
    connect(table_, &QTableWidget::currentCellChanged, this,
            [this, entered = std::move(entered)](int row, int column) {
                // When no cell is current the column comes as -1, and nothing is reported.
                const int id = idAt(column);
                if (!isFilling() && id >= 0)
                    entered(row, id);
            });
}

} // namespace platform
