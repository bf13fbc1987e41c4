#include "platform/ui/EnterTableWidget.h"

#include "platform/ui/CellListBoxes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <utility>

EnterTableWidget::EnterTableWidget(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    gridkeys::setEditTriggers(this);
    keepArrowsForRows(this);
}

void EnterTableWidget::keyPressEvent(QKeyEvent* event)
{
    if (gridkeys::leaveOnControlTab(this, event))
        return;
    if (gridkeys::movesOn(event) && state() != EditingState) {
        event->accept();
        moveOn();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool EnterTableWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTableWidget::edit(index, trigger, event);
    if (opened) {
        edited_.opened(index);
        gridkeys::leaveOnControlTabFromEditor(this, index);
        gridkeys::commitOnEnterFromEditor(this, index);
    }
    return opened;
}

void EnterTableWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool movesOn = edited_.movesOnAfter(this, hint);
    QTableWidget::closeEditor(editor, gridkeys::EditedCell::closingHint(hint));
    if (goOn_ && !isEditing())
        std::exchange(goOn_, {})();
    else if (movesOn)
        moveOn();
    if (afterEditing_ && !isEditing())
        QMetaObject::invokeMethod(this, std::exchange(afterEditing_, {}), Qt::QueuedConnection);
}

void EnterTableWidget::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    if (event->reason() != Qt::TabFocusReason || isEditing())
        return;
    // The row's first cell, whichever column was typed last: the keys the clerk types next,
    // with pauses or ahead, follow the visible order of the row from its start.
    const QModelIndex current = currentIndex();
    if (!gridkeys::moveToFirstEditableCell(this, current.isValid() ? current.row() : 0))
        return;
    focusCurrentCell();
}

void EnterTableWidget::runWhenNotEditing(std::function<void()> work)
{
    if (isEditing()) {
        afterEditing_ = std::move(work);
        return;
    }
    work();
}

void EnterTableWidget::goOnAfterEditing(std::function<void()> go)
{
    if (isEditing()) {
        goOn_ = std::move(go);
        return;
    }
    go();
}

void EnterTableWidget::moveOn()
{
    const int row = currentRow();
    if (gridkeys::moveToNextEditableCell(this) ||
        (openRow_ && openRow_() && gridkeys::moveToFirstEditableCell(this, row + 1))) {
        focusCurrentCell();
        return;
    }
    // Past the last cell: the next control, not the item view's next cell.
    QWidget::focusNextPrevChild(true);
}

void EnterTableWidget::focusCurrentCell()
{
    // A list box in a cell keeps the focus when Enter in it moves the grid on: the keys typed
    // next would go into the box, not into the cell the cursor came to.
    QWidget* box = cellWidget(currentRow(), currentColumn());
    QWidget* target = box ? box : this;
    if (hasFocus() || isAncestorOf(QApplication::focusWidget()))
        target->setFocus();
}
