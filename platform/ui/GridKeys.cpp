#include "platform/ui/GridKeys.h"

#include "platform/ui/EnterEdits.h"
#include "platform/ui/OpenEditors.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>
#include <QValidator>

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

namespace {

// The first visible editable cell from `visual` on `row`, then on the rows below it.
bool moveToEditableCellFrom(QTableView* view, int row, int visual)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return false;
    const QHeaderView* columns = view->horizontalHeader();
    const QModelIndex root = view->rootIndex();
    const int columnCount = model->columnCount(root);
    const int rowCount = model->rowCount(root);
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

} // namespace

bool leaveOnControlTab(QTableView* view, QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) ||
        (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab))
        return false;
    event->accept();
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    QWidget* window = view->window();
    for (QWidget* w = back ? view->previousInFocusChain() : view->nextInFocusChain();
         w && w != view; w = back ? w->previousInFocusChain() : w->nextInFocusChain()) {
        if (view->isAncestorOf(w) || w->window() != window || w->focusProxy() ||
            !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled())
            continue;
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        break;
    }
    return true;
}

namespace {

class ControlTabFromEditor : public QObject
{
public:
    ControlTabFromEditor(QTableView* view, QWidget* editor) : QObject(editor), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Leaving takes the focus from the editor: its delegate commits what it holds.
        return event->type() == QEvent::KeyPress && view_ &&
               leaveOnControlTab(view_, static_cast<QKeyEvent*>(event));
    }

private:
    QPointer<QTableView> view_;
};

} // namespace

void leaveOnControlTabFromEditor(QTableView* view, const QModelIndex& index)
{
    // Installed after the delegate's own filter, so it hears the key first.
    QWidget* editor = view->indexWidget(index);
    if (!editor || editor->property("ravoControlTabLeaves").toBool())
        return;
    editor->setProperty("ravoControlTabLeaves", true);
    editor->installEventFilter(new ControlTabFromEditor(view, editor));
}

namespace {

class EnterCommitsEditor : public QObject
{
public:
    EnterCommitsEditor(QTableView* view, QWidget* editor) : QObject(editor), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !view_ ||
            !isEnterKey(static_cast<QKeyEvent*>(event)))
            return false;
        auto* editor = qobject_cast<QWidget*>(watched);
        const QModelIndex current = view_->currentIndex();
        QAbstractItemDelegate* delegate = view_->itemDelegateForIndex(current);
        // Only the editor of the cell being typed in; a text box of several lines takes Enter
        // as a new line.
        if (!editor || !delegate || view_->indexWidget(current) != editor ||
            qobject_cast<QTextEdit*>(editor) || qobject_cast<QPlainTextEdit*>(editor))
            return false;
        // A line whose validator does not take its text stays open, as with the delegate.
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && !line->hasAcceptableInput()) {
            if (const QValidator* validator = line->validator()) {
                QString text = line->text();
                validator->fixup(text);
                line->setText(text);
            }
            if (!line->hasAcceptableInput())
                return true;
        }
        event->accept();
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        return true;
    }

private:
    QPointer<QTableView> view_;
};

} // namespace

void commitOnEnterFromEditor(QTableView* view, const QModelIndex& index)
{
    QWidget* editor = view->indexWidget(index);
    if (!editor || editor->property("ravoEnterCommits").toBool())
        return;
    editor->setProperty("ravoEnterCommits", true);
    editor->installEventFilter(new EnterCommitsEditor(view, editor));
}

bool moveToNextEditableCell(QTableView* view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return moveToEditableCellFrom(view, 0, 0);
    return moveToEditableCellFrom(view, current.row(),
                                  view->horizontalHeader()->visualIndex(current.column()) + 1);
}

bool moveToFirstEditableCell(QTableView* view, int row)
{
    return row >= 0 && moveToEditableCellFrom(view, row, 0);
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
    // another row (a click); the cursor has left the edited cell then. A text the cell refused
    // keeps the cursor in it for correction: moving on would leave the line (and store or refuse
    // it) before the cell is corrected.
    return !awaitsCorrection(view) &&
           (hint == QAbstractItemDelegate::SubmitModelCache ||
            hint == QAbstractItemDelegate::EditNextItem) &&
           cell_.isValid() && view->currentIndex() == QModelIndex(cell_);
}

} // namespace gridkeys
