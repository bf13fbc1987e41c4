#include "platform/ui/WindowOwnership.h"

#include "platform/ui/EscapeCloses.h"
#include "platform/ui/X11Transient.h"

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
    if (owner == window)
        return;
    Qt::WindowFlags flags = window->windowFlags();
    const auto kind = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    // A plain widget without a parent is a window only because it has none; keep it one. It
    // stays of the window kind: turned into a dialog (the only kind for which Qt's X11 backend
    // names the owner to the window manager) a module window was left unpainted on a real X
    // server. The owner is named to the window manager here instead.
    if (kind == Qt::Widget)
        flags |= Qt::Window;
    closeOnEscape(window);
    nameOwnerToWindowManager(window);
    if (window->parentWidget() == owner && window->windowFlags() == flags)
        return;
    window->setParent(owner, flags);
}
