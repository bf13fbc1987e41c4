#include "platform/ui/GridKeys.h"

#include "platform/ui/EnterEdits.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace gridkeys {

void setEditTriggers(QTableView* view)
{
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
}

bool movesOn(const QKeyEvent* event)
{
    return isEnterKey(event) ||
           (event->key() == Qt::Key_Tab &&
            !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)));
}

bool moveToNextEditableCell(QTableView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return false;
    const QHeaderView* columns = view->horizontalHeader();
    const QModelIndex root = view->rootIndex();
    const int columnCount = model->columnCount(root);
    const int rowCount = model->rowCount(root);
    const QModelIndex current = view->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int visual = current.isValid() ? columns->visualIndex(current.column()) + 1 : 0;
    for (; row < rowCount; ++row, visual = 0) {
        if (view->isRowHidden(row))
            continue;
        for (; visual < columnCount; ++visual) {
            const int column = columns->logicalIndex(visual);
            const QModelIndex cell = model->index(row, column, root);
            if (!view->isColumnHidden(column) && (model->flags(cell) & Qt::ItemIsEditable)) {
                view->setCurrentIndex(cell);
                return true;
            }
        }
    }
    return false;
}

QAbstractItemDelegate::EndEditHint EditedCell::closingHint(QAbstractItemDelegate::EndEditHint hint)
{
    // The view itself would open the next cell's editor on Tab, before the window has had
    // its say about where the cursor goes.
    return hint == QAbstractItemDelegate::EditNextItem ? QAbstractItemDelegate::SubmitModelCache
                                                       : hint;
}

bool EditedCell::movesOnAfter(const QTableView* view, QAbstractItemDelegate::EndEditHint hint) const
{
    // The view closes an open editor with SubmitModelCache too when the cursor is moved to
    // another row (a click); the cursor has left the edited cell then.
    return (hint == QAbstractItemDelegate::SubmitModelCache ||
            hint == QAbstractItemDelegate::EditNextItem) &&
           cell_.isValid() && view->currentIndex() == QModelIndex(cell_);
}

} // namespace gridkeys
