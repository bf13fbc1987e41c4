/*
 * Builds the window's two grid commands and moves the shortcut keys from the grid to them.
 */
#include "platform/ui/DataGridActions.h"

#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QWidget>

QList<QAction*> addGridToggleActions(QWidget* window, DataGrid* grid)
{
    auto* filterRow = new QAction(QStringLiteral("Filtreleme Satırı"), window);
    filterRow->setObjectName(QStringLiteral("FiltrelemeSatiri"));
    filterRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QObject::connect(filterRow, &QAction::triggered, grid, &DataGrid::toggleFilterRow);
    auto* groupBox = new QAction(QStringLiteral("Gruplama Alanı"), window);
    groupBox->setObjectName(QStringLiteral("GruplamaAlani"));
    groupBox->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    QObject::connect(groupBox, &QAction::triggered, grid, &DataGrid::toggleGroupBox);
    // Two enabled shortcuts on the same keys in one window are ambiguous to Qt, and neither action
    // would be triggered.
    grid->setFilterRowShortcutEnabled(false);
    grid->setGroupBoxShortcutEnabled(false);
    const QList<QAction*> actions{filterRow, groupBox};
    for (QAction* a : actions) {
        a->setShortcutContext(Qt::WindowShortcut);
        // The action's shortcut works once it is added to a widget; having the window as parent is
        // not enough.
        window->addAction(a);
    }
    return actions;
}
