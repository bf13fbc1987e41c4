#include "platform/ui/EnterTableWidget.h"

#include <QKeyEvent>

#include <utility>

EnterTableWidget::EnterTableWidget(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    gridkeys::setEditTriggers(this);
}

void EnterTableWidget::keyPressEvent(QKeyEvent* event)
{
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
    if (opened)
        edited_.opened(index);
    return opened;
}

void EnterTableWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool movesOn = edited_.movesOnAfter(this, hint);
    QTableWidget::closeEditor(editor, gridkeys::EditedCell::closingHint(hint));
    if (movesOn)
        moveOn();
    if (afterEditing_ && !isEditing())
        QMetaObject::invokeMethod(this, std::exchange(afterEditing_, {}), Qt::QueuedConnection);
}

void EnterTableWidget::runWhenNotEditing(std::function<void()> work)
{
    if (isEditing()) {
        afterEditing_ = std::move(work);
        return;
    }
    work();
}

void EnterTableWidget::moveOn()
{
    // Past the last cell: the next control, not the item view's next cell.
    if (!gridkeys::moveToNextEditableCell(this))
        QWidget::focusNextPrevChild(true);
}
