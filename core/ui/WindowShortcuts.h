#pragma once
// A command of a window with its keys: it stands in the window's context menu and its keys
// work wherever the focus is in the window.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QWidget;

// name: the action's object name, by which tests and help find it; may be empty.
QAction* addWindowShortcut(QWidget* window, const QString& caption, const QKeySequence& keys,
                           const std::function<void()>& run, const QString& name = QString());
