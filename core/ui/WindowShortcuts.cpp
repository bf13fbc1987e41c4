/*
 * The window is both the action's parent and the connection's context, so the action and its
 * stored copy of run last no longer than the window.
 */
#include "core/ui/WindowShortcuts.h"

#include <QAction>
#include <QWidget>

QAction* addWindowShortcut(QWidget* window, const QString& caption, const QKeySequence& keys,
                           const std::function<void()>& run, const QString& name)
{
    auto* action = new QAction(caption, window);
    if (!name.isEmpty())
        action->setObjectName(name);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, [run] { run(); });
    window->addAction(action);
    return action;
}
