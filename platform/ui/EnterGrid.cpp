/*
 * Ties a table view's keys, its cell editors and the cursor's next stop together. For each cell
 * the delegate asks the model for a number rule, and the answer sends creating, filling and
 * reading the editor either to the numbercell functions or to Qt's own delegate. edit() records an
 * opened cell in edited_, and closeEditor() asks that record whether the cursor moves on. moveOn()
 * therefore runs from a key press while no editor is open, or after an editor has closed.
 */
#include "EnterGrid.h"

#include "platform/MemTableModel.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/NumberEditing.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <utility>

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
        if (const auto rule = platform::numberRuleOf(index.data(platform::NumberInputRole))) {
            // Number cells leave here, so they get neither the capitals validator nor a length
            // limit.
            numbercell::prepareEditor(editor, *rule);
            return editor;
        }
        auto* lineEdit = qobject_cast<QLineEdit*>(editor);
        // Read when the editor is created: a later setUpperCase() does not reach an editor already
        // open.
        if (lineEdit && grid_->upperCase())
            lineEdit->setValidator(new TurkishUpperValidator(lineEdit));
        // A model without this role gives 0, which must not become the limit, as nothing could
        // then be typed.
        if (lineEdit && index.data(platform::TextLengthRole).toInt() > 0)
            lineEdit->setMaxLength(index.data(platform::TextLengthRole).toInt());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The same test as in createEditor() and setModelData(); the three must agree, or an
        // editor prepared for numbers would be filled or read as text.
        if (platform::numberRuleOf(index.data(platform::NumberInputRole)))
            numbercell::setEditorData(editor, index);
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (platform::numberRuleOf(index.data(platform::NumberInputRole)))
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
    gridkeys::setEditTriggers(this);
    setItemDelegate(new EnterGridDelegate(this));
}

bool EnterGrid::moveToNextCell()
{
    return gridkeys::moveToNextEditableCell(this);
}

void EnterGrid::keyPressEvent(QKeyEvent* event)
{
    if (gridkeys::leaveOnControlTab(this, event))
        return;
    if (gridkeys::movesOn(event) && state() != EditingState) {
        event->accept();
        moveOn();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool EnterGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened) {
        edited_.opened(index);
        gridkeys::leaveOnControlTabFromEditor(this, index);
        gridkeys::commitOnEnterFromEditor(this, index);
    }
    return opened;
}

void EnterGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool movesOn = edited_.movesOnAfter(this, hint);
    numbercell::forgetRefusedOnEscape(this, hint);
    QTableView::closeEditor(editor, gridkeys::EditedCell::closingHint(hint));
    // goOn_ is emptied before it is called, so it runs once and may set a new target itself.
    if (goOn_ && state() != EditingState)
        std::exchange(goOn_, {})();
    else if (movesOn)
        moveOn();
}

void EnterGrid::moveOn()
{
    // Taken before anything moves or a row is added: leaving row 4 past its last cell looks for
    // the new row's first cell in row 5. openRow_ is asked only when no next cell is found.
    const int row = currentIndex().row();
    if (moveToNextCell() ||
        (openRow_ && openRow_() && gridkeys::moveToFirstEditableCell(this, row + 1)))
        return;
    leaveGrid();
}

void EnterGrid::goOnAfterEditing(std::function<void()> go)
{
    // A second request before the editor closes replaces the first.
    if (state() == EditingState) {
        goOn_ = std::move(go);
        return;
    }
    go();
}

// The item view's own focusNextPrevChild would only move to the next cell.
void EnterGrid::leaveGrid()
{
    QWidget::focusNextPrevChild(true);
}
