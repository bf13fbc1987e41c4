#include "platform/ui/ListKeys.h"

#include "platform/ui/DataGridView.h"
#include "platform/ui/EnterEdits.h"
#include "platform/ui/EnterMovesOn.h"

#include <QChildEvent>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaMethod>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

const char* const kListProperty = "ravoOpensRowsOnEnter";
const char* const kDialogsProperty = "ravoOwnDialogSetUp";
const char* const kWindowProperty = "ravoOwnDialogsWatched";

// Whether anyone listens to a signal of the object (QObject keeps the question to itself and its
// kind; asked through a member pointer of this kind, it answers for any object).
struct SignalListeners : QObject
{
    static bool connected(const QObject* object, const QMetaMethod& signal)
    {
        return (object->*(&SignalListeners::isSignalConnected))(signal);
    }
};

// A double-click on a row does something the window asked for. The item widgets listen to
// the view's doubleClicked themselves and hand it on as their own signals.
bool opensOnDoubleClick(const QAbstractItemView* list)
{
    if (qobject_cast<const QTableWidget*>(list))
        return SignalListeners::connected(
                   list, QMetaMethod::fromSignal(&QTableWidget::cellDoubleClicked)) ||
               SignalListeners::connected(
                   list, QMetaMethod::fromSignal(&QTableWidget::itemDoubleClicked));
    if (qobject_cast<const QListWidget*>(list))
        return SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QListWidget::itemDoubleClicked));
    if (qobject_cast<const QTreeWidget*>(list))
        return SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QTreeWidget::itemDoubleClicked));
    return SignalListeners::connected(list,
                                      QMetaMethod::fromSignal(&QAbstractItemView::doubleClicked));
}

// The window takes the view's own Enter (its activation) already.
bool opensOnActivation(const QAbstractItemView* list)
{
    if (qobject_cast<const QTableWidget*>(list))
        return SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QTableWidget::cellActivated)) ||
               SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QTableWidget::itemActivated));
    if (qobject_cast<const QListWidget*>(list))
        return SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QListWidget::itemActivated));
    if (qobject_cast<const QTreeWidget*>(list))
        return SignalListeners::connected(list,
                                          QMetaMethod::fromSignal(&QTreeWidget::itemActivated));
    return SignalListeners::connected(list, QMetaMethod::fromSignal(&QAbstractItemView::activated));
}

// Typed grids move on with Enter and open an editor on a key; the DataGrid opens its rows
// itself.
bool keepsItsOwnEnter(const QAbstractItemView* list)
{
    return (list->editTriggers() & QAbstractItemView::AnyKeyPressed) ||
           dynamic_cast<const DataGridView*>(list) != nullptr;
}

// A cell of a typed grid nothing can be typed into, which a double-click opens (a memo's text
// edited in a window of its own): Enter and Space open it too, or the keyboard never reaches
// what it holds.
bool opensAnUntypedCell(const QAbstractItemView* list)
{
    const QModelIndex current = list->currentIndex();
    return dynamic_cast<const DataGridView*>(list) == nullptr && current.isValid() &&
           !(current.flags() & Qt::ItemIsEditable) && !list->indexWidget(current) &&
           opensOnDoubleClick(list);
}

// Several rows chosen together are the window's to take (its confirm button), not the row under
// the cursor alone.
bool severalChosen(const QAbstractItemView* list)
{
    return list->selectionModel() && list->selectionModel()->selectedRows().size() > 1;
}

// Space picks one row at a time: a list of ticks, or one that gathers several rows by clicks
// alone, keeps it (several rows are gathered in a list with Shift and Ctrl, which Space then
// leaves alone too).
bool spaceIsFree(const QAbstractItemView* list)
{
    return list->selectionMode() != QAbstractItemView::MultiSelection &&
           !list->currentIndex().data(Qt::CheckStateRole).isValid();
}

class RowsOpenOnEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = qobject_cast<QAbstractItemView*>(watched);
        if (!list || event->type() != QEvent::KeyPress ||
            (keepsItsOwnEnter(list) && !opensAnUntypedCell(list)))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = isEnterKey(key) && !(key->modifiers() & ~Qt::KeypadModifier);
        const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
        if (!enter && !space)
            return false;
        const QModelIndex current = list->currentIndex();
        if (opensOnDoubleClick(list)) {
            if (!current.isValid() || severalChosen(list) || (space && !spaceIsFree(list)))
                return false;
            event->accept();
            emit list->doubleClicked(current);
            return true;
        }
        // Nothing opens from the list: Enter goes on to the next input, as from a box; a
        // dialog's Enter stays its confirm button's, and a list whose Enter the window takes
        // keeps it.
        if (!enter || qobject_cast<QDialog*>(list->window()) || opensOnActivation(list))
            return false;
        event->accept();
        focusNextBox(list);
        return true;
    }
};

// The window kinds Qt builds its own keys for (messages, file and input dialogs).
bool hasItsOwnKeys(const QObject* dialog)
{
    return qobject_cast<const QMessageBox*>(dialog) || qobject_cast<const QFileDialog*>(dialog) ||
           qobject_cast<const QInputDialog*>(dialog) ||
           qobject_cast<const QProgressDialog*>(dialog) ||
           qobject_cast<const QColorDialog*>(dialog) || qobject_cast<const QFontDialog*>(dialog);
}

class OwnDialogShows : public QObject
{
public:
    OwnDialogShows(QObject* parent, void (*setUp)(QWidget*)) : QObject(parent), setUp_(setUp) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QWidget*>(watched);
            dialog->removeEventFilter(this);
            setUp_(dialog);
            deleteLater();
        }
        return false;
    }

private:
    void (*setUp_)(QWidget*);
};

// A dialog, or a window of its own the window shows beside itself (a list as a tool window);
// popups, menus and tips are no such window.
bool isOwnWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

void watchOwnDialog(QObject* child, void (*setUp)(QWidget*))
{
    auto* dialog = qobject_cast<QWidget*>(child);
    if (!isOwnWindow(dialog) || hasItsOwnKeys(dialog) ||
        dialog->property(kDialogsProperty).toBool())
        return;
    dialog->setProperty(kDialogsProperty, true);
    dialog->installEventFilter(new OwnDialogShows(dialog, setUp));
}

class OwnDialogs : public QObject
{
public:
    OwnDialogs(QObject* parent, void (*setUp)(QWidget*)) : QObject(parent), setUp_(setUp) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A dialog is polished as it first shows, whole by then (it is announced as a child
        // while still being made).
        if (event->type() == QEvent::ChildPolished)
            watchOwnDialog(static_cast<QChildEvent*>(event)->child(), setUp_);
        return false;
    }

private:
    void (*setUp_)(QWidget*);
};

} // namespace

void openRowsOnEnter(QAbstractItemView* list)
{
    if (!list || list->property(kListProperty).toBool())
        return;
    list->setProperty(kListProperty, true);
    list->installEventFilter(new RowsOpenOnEnter(list));
}

void openRowsOnEnterInEveryList(QWidget* window)
{
    if (!window)
        return;
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
        if (list->window() == window)
            openRowsOnEnter(list);
}

void setUpKeysOfOwnDialogs(QWidget* window, void (*setUp)(QWidget*))
{
    if (!window || window->property(kWindowProperty).toBool())
        return;
    window->setProperty(kWindowProperty, true);
    window->installEventFilter(new OwnDialogs(window, setUp));
    for (QWidget* dialog : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        watchOwnDialog(dialog, setUp);
}
