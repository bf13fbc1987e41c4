/*
 * Routes the keys, clicks and painting of the grid's table to the owning DataGrid, which holds the
 * grouping model and acts on rows. A key is tried on group rows first, then as row activation in a
 * read-only grid or as movement in an editable one, then as Escape; what remains goes to
 * QTableView. An editor passes through edit, commitData and closeEditor, and edited_ carries what
 * the last of them needs. Painting and the click test share signRect, so the drawn sign and its
 * hit area agree.
 */
#include "platform/ui/DataGridView.h"

#include "platform/GroupedRowsModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NumberEditing.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

using platform::GroupedRowsModel;

DataGridView::DataGridView(DataGrid* grid) : QTableView(grid), grid_(grid)
{
}

void DataGridView::keyboardSearch(const QString& search)
{
    // The typed prefix grows while keys come quickly, as the base class keeps it.
    if (searchTimer_.isValid() && searchTimer_.elapsed() < 1000)
        typed_ += search;
    else
        typed_ = search;
    searchTimer_.start();
    // When the search returns false for the grown text, only the newest key is kept: "ab" followed
    // by a failing "x" leaves "x", so a quick "y" next searches for "xy".
    if (!grid_->searchIncremental(typed_))
        typed_ = search;
}

void DataGridView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (onGroupRow()) {
        const int row = currentIndex().row();
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            grid_->toggleGroupAt(row);
            return;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            grid_->setGroupOpenAt(row, true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            grid_->setGroupOpenAt(row, false);
            return;
        default:
            break;
        }
    }
    // Enter on a group row has already returned above, so only ordinary rows are activated here.
    if (readOnly && enter && currentIndex().isValid()) {
        grid_->activateShownRow(currentIndex().row());
        return;
    }
    // A grid that is typed into moves on as every such grid does.
    if (!readOnly && gridkeys::leaveOnControlTab(this, event))
        return;
    // With an editor open, closeEditor does the moving, so this branch is for a cell that is
    // current but not being edited.
    if (!readOnly && gridkeys::movesOn(event) && state() != EditingState) {
        event->accept();
        moveOn();
        return;
    }
    // Esc is the window's: a list dialog that picks a row listens to the grid, any other
    // window gets the key and closes as it does from any of its controls.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (grid_->isSignalConnected(QMetaMethod::fromSignal(&DataGrid::escapePressed)))
            emit grid_->escapePressed();
        else
            event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DataGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened) {
        // Noted only when an editor really opened; closeEditor later asks edited_ whether to move
        // on.
        edited_.opened(index);
        gridkeys::leaveOnControlTabFromEditor(this, index);
        gridkeys::commitOnEnterFromEditor(this, index);
    }
    return opened;
}

void DataGridView::commitData(QWidget* editor)
{
    // The earlier value is put back instead of false, so a commit nested in another leaves
    // isCommitting() true until the outer one ends.
    const bool was = std::exchange(committing_, true);
    QTableView::commitData(editor);
    committing_ = was;
}

void DataGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Asked before the base class acts on the hint; the move itself waits until the editor is
    // closed.
    const bool movesOn = !readOnly && edited_.movesOnAfter(this, hint);
    numbercell::forgetRefusedOnEscape(this, hint);
    QTableView::closeEditor(editor, gridkeys::EditedCell::closingHint(hint));
    if (movesOn)
        moveOn();
}

void DataGridView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    // The sign before a group's text opens and closes it.
    const QModelIndex at = indexAt(event->position().toPoint());
    // A press below the rows gives row -1, which isGroupRow rejects before signRect is asked. At
    // level 1 with an 11 pixel sign, right() is 30, so any x below 34 toggles the group.
    if (event->button() == Qt::LeftButton && isGroupRow(at.row()) &&
        event->position().x() < signRect(at.row()).right() + 4)
        grid_->toggleGroupAt(at.row());
}

void DataGridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() == 0 && !emptyText.isEmpty()) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                   emptyText);
    }
    paintGroupRows();
}

// Focus leaves the grid only when there is neither a next editable cell nor a new row. QWidget's
// version is named because the item view's own can turn the request into a Tab key press inside
// the table.
void DataGridView::moveOn()
{
    if (!gridkeys::moveToNextEditableCell(this) && !grid_->openNewRow())
        QWidget::focusNextPrevChild(true);
}

bool DataGridView::isGroupRow(int row) const
{
    return row >= 0 && grid_->grouped_ && grid_->grouped_->groupOf(row) >= 0 &&
           grid_->grouped_->kind(row) == GroupedRowsModel::Kind::Group;
}

bool DataGridView::onGroupRow() const
{
    return currentIndex().isValid() && isGroupRow(currentIndex().row());
}

// The sign is at most 11 pixels and shrinks in low rows. Level 2 in a row 20 pixels high gives x
// 36, size 11 and 4 pixels down from the row's top; a 14 pixel row gives size 8.
QRect DataGridView::signRect(int row) const
{
    const int level = model()->index(row, 0).data(GroupedRowsModel::GroupLevelRole).toInt();
    const int size = qMin(rowHeight(row) - 6, 11);
    return QRect(4 + level * 16, rowViewportPosition(row) + (rowHeight(row) - size) / 2, size,
                 size);
}

void DataGridView::paintGroupRows()
{
    if (!grid_->grouped_ || model()->rowCount() == 0)
        return;
    QPainter p(viewport());
    const int first = qMax(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    // rowAt gives -1 when the rows end above the bottom of the viewport; painting then runs to the
    // last row.
    if (last < 0)
        last = model()->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        if (!isGroupRow(row) || isRowHidden(row))
            continue;
        const QModelIndex index = model()->index(row, 0);
        const QRect band(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
        const bool current = currentIndex().row() == row;
        // The band covers what the base class drew in the row's cells, so the line, sign and text
        // have to follow it.
        p.fillRect(band, current ? palette().highlight()
                                 : index.data(Qt::BackgroundRole).value<QColor>());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        const QRect sign = signRect(row);
        p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::Text));
        p.drawRect(sign);
        const QPoint c = sign.center();
        p.drawLine(c.x() - 2, c.y(), c.x() + 2, c.y());
        // The stroke already drawn is a minus; a closed group gets the upright one too, making a
        // plus.
        if (!index.data(GroupedRowsModel::ExpandedRole).toBool())
            p.drawLine(c.x(), c.y() - 2, c.x(), c.y() + 2);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(band.adjusted(sign.right() + 6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   index.data(GroupedRowsModel::GroupTextRole).toString());
    }
}
