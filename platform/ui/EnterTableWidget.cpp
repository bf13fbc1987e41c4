#include "platform/ui/EnterTableWidget.h"

#include "platform/ui/CellListBoxes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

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
        // Ahead of the delegate's own watch (the last filter installed is asked first).
        if (QWidget* editor = indexWidget(index))
            editor->installEventFilter(this);
    }
    return opened;
}

bool EnterTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Enter commits the cell's editor at once, as Tab does: the item view's delegate would commit
    // it only once the event loop comes round, so keys typed ahead after Enter went into the
    // editor still open, and the same keys ended otherwise when the clerk paused between them.
    if (event->type() == QEvent::KeyPress && state() == EditingState) {
        auto* editor = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           !(key->modifiers() & ~Qt::KeypadModifier);
        QAbstractItemDelegate* delegate = itemDelegateForIndex(currentIndex());
        // A text box of several lines takes Enter as a new line.
        const bool multiLine =
            qobject_cast<QTextEdit*>(editor) || qobject_cast<QPlainTextEdit*>(editor);
        if (enter && editor && delegate && !multiLine && indexWidget(currentIndex()) == editor) {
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
    }
    return QTableWidget::eventFilter(watched, event);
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

void EnterTableWidget::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    if (event->reason() != Qt::TabFocusReason || isEditing())
        return;
    const QModelIndex current = currentIndex();
    const bool typed = current.isValid() && (model()->flags(current) & Qt::ItemIsEditable) &&
                       !isColumnHidden(current.column());
    if (!typed && !gridkeys::moveToFirstEditableCell(this, current.isValid() ? current.row() : 0))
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
