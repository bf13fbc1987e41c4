#include "platform/WindowOwnership.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void setMainWindow(QWidget* window)
{
    mainWindowPointer() = window;
}

QWidget* mainWindow()
{
    return mainWindowPointer().data();
}

QWidget* ownerWindow(QWidget* opener)
{
    if (opener)
        return opener->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return mainWindow();
}

QWidget* moduleWindowOwner()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->windowModality() == Qt::WindowModal)
        return modal;
    return mainWindow() ? mainWindow() : ownerWindow();
}

void ownBy(QWidget* window, QWidget* owner)
{
    if (!window || !owner)
        return;
    owner = owner->window();
    if (owner == window || window->parentWidget() == owner)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    // A plain widget without a parent is a window only because it has none; keep it one.
    if ((flags & Qt::WindowType_Mask) == Qt::Widget)
        flags |= Qt::Window;
    window->setParent(owner, flags);
}
