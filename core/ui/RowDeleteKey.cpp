#include "core/ui/RowDeleteKey.h"

#include "core/MsgBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace {

// An open cell editor (a line edit) takes Ctrl+Delete as "delete to the end of the word" and
// the grid's key would never reach it: while the keyboard is in the grid, the key is the grid's.
class EditorsLeaveRowDelete : public QObject
{
public:
    explicit EditorsLeaveRowDelete(QAbstractItemView* grid) : QObject(grid), grid_(grid)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unaccepted, the override lets the grid's shortcut run.
        return key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier &&
               grid_->isAncestorOf(static_cast<QWidget*>(watched));
    }

private:
    QAbstractItemView* grid_;
};

} // namespace

namespace core {

bool confirmRowDelete()
{
    return ShowMsgBox(QStringLiteral("Kayıt silinsin mi ?"), QStringLiteral("Onay"), 0, 0,
                      MsgDlgType::Confirmation, MsgDlgButton::Yes | MsgDlgButton::No) == mrYes;
}

void deleteRowWithControlDelete(QAbstractItemView* grid, std::function<bool(int row)> rowExists,
                                std::function<void(int row)> remove)
{
    auto* action = new QAction(QStringLiteral("Satırı Sil"), grid);
    action->setObjectName(QStringLiteral("RowDeleteAction"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(action, &QAction::triggered, grid,
                     [grid, rowExists = std::move(rowExists), remove = std::move(remove)] {
                         const QModelIndex current = grid->currentIndex();
                         if (!current.isValid() || !rowExists(current.row()))
                             return;
                         if (confirmRowDelete())
                             remove(current.row());
                     });
    grid->addAction(action);
    letEditorsPassControlDelete(grid);
}

void letEditorsPassControlDelete(QAbstractItemView* grid)
{
    new EditorsLeaveRowDelete(grid);
}

} // namespace core
