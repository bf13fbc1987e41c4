#include "platform/ui/CellListBoxes.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

const char* const kBoxProperty = "ravoCellListBox";
const char* const kGridProperty = "ravoCellListBoxesWatched";

QAbstractItemView* gridOf(const QWidget* box)
{
    const QWidget* viewport = box->parentWidget();
    return viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
}

bool listOpen(const QComboBox* box)
{
    return box->view() && box->view()->isVisible();
}

// The keys that move between rows; Alt+Down and Alt+Up stay the box's (they open its list).
bool movesBetweenRows(const QKeyEvent* key)
{
    if (key->modifiers() & Qt::AltModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

class CellBoxKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            return false;
        // Asked only now: the box makes its list the first time it is asked for it, which it
        // announces to the box as a new child.
        auto* box = qobject_cast<QComboBox*>(watched);
        if (!box || listOpen(box))
            return false;
        QAbstractItemView* grid = gridOf(box);
        if (!grid)
            return false;
        if (event->type() == QEvent::Wheel) {
            QCoreApplication::sendEvent(grid->viewport(), event);
            return true;
        }
        if (event->type() != QEvent::KeyPress || !movesBetweenRows(static_cast<QKeyEvent*>(event)))
            return false;
        const bool hadKeyboard = box->hasFocus() || box->isAncestorOf(box->focusWidget());
        // The rows are counted from the box's own cell (a click into the box alone may have
        // left the grid's cursor elsewhere).
        const QModelIndex cell = grid->indexAt(box->geometry().center());
        if (cell.isValid() && cell != grid->currentIndex() && grid->indexWidget(cell) == box)
            grid->setCurrentIndex(cell);
        // The grid moves as from any other cell; it takes the keyboard from the box it leaves
        // and closes an open editor, committing what it holds.
        QCoreApplication::sendEvent(grid, event);
        if (hadKeyboard) {
            QWidget* reached = grid->indexWidget(grid->currentIndex());
            (reached ? reached : static_cast<QWidget*>(grid))->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
};

void keepArrowsForBox(QObject* child)
{
    auto* box = qobject_cast<QComboBox*>(child);
    if (!box || box->property(kBoxProperty).toBool())
        return;
    box->setProperty(kBoxProperty, true);
    box->installEventFilter(new CellBoxKeys(box));
}

// Boxes put into the cells after the grid was set up (rows added, editors opened).
class NewCellBoxes : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A box made with the cells as its parent is announced before it is a list box; its
        // first polish comes once it is whole.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            keepArrowsForBox(static_cast<QChildEvent*>(event)->child());
        return false;
    }
};

// The grid's own arrows: a cell that shows a list box takes the keyboard when the cursor comes to
// it, as Enter and Tab give it, so the letters typed next choose in it.
class ArrowsIntoBoxes : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* grid = qobject_cast<QAbstractItemView*>(watched);
        if (!grid || event->type() != QEvent::KeyPress || !grid->hasFocus())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            break;
        default:
            return false;
        }
        // Once the grid has moved (its other listeners hear the key as before).
        QMetaObject::invokeMethod(
            grid,
            [grid] {
                QWidget* reached = grid->indexWidget(grid->currentIndex());
                if (reached && grid->hasFocus() && qobject_cast<QComboBox*>(reached))
                    reached->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void keepArrowsForRows(QAbstractItemView* grid)
{
    if (!grid || grid->property(kGridProperty).toBool())
        return;
    grid->setProperty(kGridProperty, true);
    QWidget* cells = grid->viewport();
    cells->installEventFilter(new NewCellBoxes(grid));
    grid->installEventFilter(new ArrowsIntoBoxes(grid));
    for (QComboBox* box : cells->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly))
        keepArrowsForBox(box);
}

void keepArrowsForRowsInEveryGrid(QWidget* window)
{
    if (!window)
        return;
    for (QAbstractItemView* grid : window->findChildren<QAbstractItemView*>())
        keepArrowsForRows(grid);
}
