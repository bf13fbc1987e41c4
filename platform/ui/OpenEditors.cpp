#include "platform/ui/OpenEditors.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>

namespace {

const char* const kAwaitingCorrection = "awaitingCorrection";
const char* const kLeavingCommit = "leavingCommit";

// What a box hands on as it is left, held as its child, so it goes with the box.
class LeavingCommit : public QObject
{
public:
    LeavingCommit(QWidget* box, std::function<bool()> commit)
        : QObject(box), commit_(std::move(commit))
    {
        setObjectName(QLatin1String(kLeavingCommit));
    }
    bool operator()() const { return !commit_ || commit_(); }

private:
    std::function<bool()> commit_;
};

// The box of window the clerk is typing in hands its text on; false when it was refused.
bool commitFocusedBox(QWidget* window)
{
    for (QWidget* w = QApplication::focusWidget(); w && w->window() == window;
         w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w))
            return true; // a cell's editor: its grid commits it
        if (const auto* commit = dynamic_cast<const LeavingCommit*>(
                w->findChild<QObject*>(QLatin1String(kLeavingCommit), Qt::FindDirectChildrenOnly)))
            return (*commit)();
    }
    return true;
}
// How many times the grid's cells refused their text: a commit during which it grew was refused,
// even when the cell has already opened again by the time the commit returns.
const char* const kRefusals = "cellRefusals";

int refusalsOf(const QAbstractItemView* grid)
{
    return grid->property(kRefusals).toInt();
}

// The grids of the window itself; a window it owns (an invoice opened from an order) keeps its
// own editors.
QList<QAbstractItemView*> gridsOf(QWidget* window)
{
    QList<QAbstractItemView*> grids;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->window() == window)
            grids << view;
    return grids;
}

// Commits the editor the clerk is typing in on the grid's current cell. A list box or a check
// box shown in a cell for good (setIndexWidget) is the cell's own widget, which hands its
// choice on as it is made: it is left alone. False when the cell refused the text: the cell then
// opens again on it in an editor of its own, for correction.
bool commitEditor(QAbstractItemView* grid)
{
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return true;
    QPointer<QWidget> editor = grid->indexWidget(index);
    QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(index);
    QWidget* focus = QApplication::focusWidget();
    if (!editor || !delegate || !focus || (focus != editor && !editor->isAncestorOf(focus)) ||
        qobject_cast<QComboBox*>(editor) || qobject_cast<QAbstractButton*>(editor))
        return true;
    // Through the delegate's own signals, as Enter or leaving the cell does: the grid's commit
    // (and the model's reading of the text) is the one every cell goes through.
    const int refusals = refusalsOf(grid);
    emit delegate->commitData(editor);
    const bool taken = refusalsOf(grid) == refusals;
    // Closed even when refused, as Enter closes it: the cell opening again on the text takes the
    // focus from this editor, whose leaving would hand the refused text in again, be refused and
    // open the cell again, without end.
    if (editor)
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return taken;
}

bool isSaveKey(const QKeySequence& keys)
{
    return keys == QKeySequence(Qt::Key_F2) || keys == QKeySequence(Qt::CTRL | Qt::Key_S);
}

class SaveKeyCommits : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut ||
            !isSaveKey(static_cast<QShortcutEvent*>(event)->key()))
            return QObject::eventFilter(watched, event);
        QWidget* focus = QApplication::focusWidget();
        // A refused text stays for correction: the key does nothing more.
        if (focus && !commitOpenEditors(focus->window()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool commitOpenEditors(QWidget* window)
{
    if (!window)
        return true;
    const QList<QAbstractItemView*> grids = gridsOf(window->window());
    bool taken = true;
    for (const QPointer<QAbstractItemView> grid : grids)
        if (grid && !commitEditor(grid))
            taken = false;
    // A cell left before (its editor closed by a click elsewhere) that refused its text and has
    // not opened again yet.
    for (const QPointer<QAbstractItemView> grid : grids)
        if (grid && awaitsCorrection(grid))
            taken = false;
    if (taken && !commitFocusedBox(window->window()))
        taken = false;
    return taken;
}

void setLeavingCommit(QWidget* box, std::function<bool()> commit)
{
    if (!box)
        return;
    delete box->findChild<QObject*>(QLatin1String(kLeavingCommit), Qt::FindDirectChildrenOnly);
    new LeavingCommit(box, std::move(commit));
}

void setAwaitingCorrection(QAbstractItemView* grid, bool awaiting)
{
    if (!grid)
        return;
    grid->setProperty(kAwaitingCorrection, awaiting ? QVariant(true) : QVariant());
    if (awaiting)
        grid->setProperty(kRefusals, refusalsOf(grid) + 1);
}

bool awaitsCorrection(const QAbstractItemView* grid)
{
    return grid && grid->property(kAwaitingCorrection).toBool();
}

void commitEditorsBeforeSaveKeys()
{
    static QPointer<SaveKeyCommits> installed;
    if (installed || !qApp)
        return;
    installed = new SaveKeyCommits(qApp);
    qApp->installEventFilter(installed);
}
