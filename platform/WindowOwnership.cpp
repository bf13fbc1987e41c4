#include "platform/WindowOwnership.h"

#include "platform/EscapeCloses.h"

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
    // The X11 window manager keeps a window above its owner only when it is a dialog, a tool
    // window or the like: Qt names the owner (WM_TRANSIENT_FOR) for those kinds alone. A plain
    // window (or a widget without a parent, a window only for having none) is owned as a
    // dialog that keeps the title bar buttons of a window.
    if (kind == Qt::Widget || kind == Qt::Window) {
        flags &= ~Qt::WindowType_Mask;
        flags |= Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    }
    closeOnEscape(window);
    if (window->parentWidget() == owner && window->windowFlags() == flags)
        return;
    window->setParent(owner, flags);
}
