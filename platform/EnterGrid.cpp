#include "EnterGrid.h"

#include "platform/EnterEdits.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

class UpperCaseDelegate : public QStyledItemDelegate
{
public:
    explicit UpperCaseDelegate(EnterGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* lineEdit = qobject_cast<QLineEdit*>(editor);
        if (lineEdit && grid_->upperCase())
            lineEdit->setValidator(new TurkishUpperValidator(lineEdit));
        return editor;
    }

private:
    EnterGrid* grid_;
};

} // namespace

EnterGrid::EnterGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new UpperCaseDelegate(this));
}

bool EnterGrid::moveToNextCell()
{
    if (!model())
        return false;
    const QHeaderView* columns = horizontalHeader();
    const int columnCount = model()->columnCount(rootIndex());
    const int rowCount = model()->rowCount(rootIndex());
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int visual = current.isValid() ? columns->visualIndex(current.column()) + 1 : 0;
    for (; row < rowCount; ++row, visual = 0) {
        if (isRowHidden(row))
            continue;
        for (; visual < columnCount; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (!isColumnHidden(column)) {
                setCurrentIndex(model()->index(row, column, rootIndex()));
                return true;
            }
        }
    }
    return false;
}

void EnterGrid::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event) && state() != EditingState) {
        event->accept();
        if (!moveToNextCell())
            leaveGrid();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The delegate closes an editor with SubmitModelCache when Enter commits it.
void EnterGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    if (!moveToNextCell())
        leaveGrid();
}

// The item view's own focusNextPrevChild would only move to the next cell.
void EnterGrid::leaveGrid()
{
    QWidget::focusNextPrevChild(true);
}
