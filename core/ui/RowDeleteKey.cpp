#include "core/ui/RowDeleteKey.h"

#include "core/MsgBox.h"

#include <QAbstractItemView>
#include <QAction>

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
}

} // namespace core
