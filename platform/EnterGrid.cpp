/*
 * Takes Enter through the editable cells of a table view and on to the next control when none is
 * left. Enter arrives in two ways, as a key press on the grid itself or as an editor closing with
 * the submit hint, and both lead to moveToNextCell and, if that fails, to leaveGrid. The delegate
 * set in the constructor prepares the editors by the roles of the model: a cell with a number rule
 * is handled by numbercell, any other by Qt's delegate with the grid's text rules added.
 */
#include "EnterGrid.h"

#include "platform/EnterEdits.h"
#include "platform/MemTableModel.h"
#include "platform/NumberInput.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace {

// Text cells upper-case what is typed when the grid asks for it; number cells (the model's
// NumberInputRole) take only a number.
class EnterGridDelegate : public QStyledItemDelegate
{
public:
    explicit EnterGridDelegate(EnterGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A number rule wins: such a cell gets neither the upper-casing nor the length limit
        // below.
        if (const auto rule = numberRuleOf(index.data(NumberInputRole))) {
            numbercell::prepareEditor(editor, *rule);
            return editor;
        }
        auto* lineEdit = qobject_cast<QLineEdit*>(editor);
        // The setting is read each time an editor opens, so a change applies from the next editor
        // on.
        if (lineEdit && grid_->upperCase())
            lineEdit->setValidator(new TurkishUpperValidator(lineEdit));
        // A model that gives no length yields 0 here, which leaves the text unlimited.
        if (lineEdit && index.data(TextLengthRole).toInt() > 0)
            lineEdit->setMaxLength(index.data(TextLengthRole).toInt());
        return editor;
    }

    // Loading and storing test the same role as createEditor, so an editor prepared by numbercell
    // is also filled and read by it.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (numberRuleOf(index.data(NumberInputRole)))
            numbercell::setEditorData(editor, index);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (numberRuleOf(index.data(NumberInputRole)))
            numbercell::setModelData(editor, model, index);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    EnterGrid* grid_;
};

} // namespace

EnterGrid::EnterGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new EnterGridDelegate(this));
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
    // Counts in visual positions, so columns the user has moved are visited as they are seen. From
    // the last of 3 columns this starts at 3, the inner loop does not run, and the search goes on
    // at position 0 of the next row.
    int visual = current.isValid() ? columns->visualIndex(current.column()) + 1 : 0;
    for (; row < rowCount; ++row, visual = 0) {
        if (isRowHidden(row))
            continue;
        for (; visual < columnCount; ++visual) {
            const int column = columns->logicalIndex(visual);
            // Read-only cells (calculated, looked up) are passed over: Enter goes where
            // something can be typed.
            const QModelIndex cell = model()->index(row, column, rootIndex());
            if (!isColumnHidden(column) && (model()->flags(cell) & Qt::ItemIsEditable)) {
                setCurrentIndex(cell);
                return true;
            }
        }
    }
    return false;
}

void EnterGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited the key is left to the base class; the move then comes through
    // closeEditor.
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
    // Other hints, such as a cancelled edit or a step to the next item, keep Qt's own behaviour.
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // The editor is closed before the move, so the current cell changes in a view that is no
    // longer editing.
    QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    if (!moveToNextCell())
        leaveGrid();
}

// The item view's own focusNextPrevChild would only move to the next cell.
void EnterGrid::leaveGrid()
{
    QWidget::focusNextPrevChild(true);
}
