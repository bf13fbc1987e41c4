/*
 * Writes WM_TRANSIENT_FOR on a plain top-level window, so that an X11 window manager learns its
 * owner. nameOwnerToWindowManager hangs a filter on the window as its child; each Show event then
 * queues a write, which takes the owner from the native window's transient parent. Built without
 * xcb, or run on another platform than X11, it does nothing.
 */
#include "platform/ui/X11Transient.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

class OwnerForWindowManager : public QObject
{
public:
    explicit OwnerForWindowManager(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(name());
    }
    static QString name() { return QStringLiteral("OwnerForWindowManager"); }

protected:
    // Qt clears the property while it maps the window, after this event has been sent: the
    // property is written once the show is done.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Queued on this filter, a child of the window, so the call is dropped if the window is
        // destroyed first.
        if (watched == window_ && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this, [this] { writeOwner(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void writeOwner()
    {
        // A dialog or tool window has it from Qt already.
        if (!window_->isVisible() || window_->windowType() != Qt::Window)
            return;
        // The owner is read at write time, not at installation: ownBy calls
        // nameOwnerToWindowManager before setParent.
        QWindow* native = window_->windowHandle();
        QWindow* owner = native ? native->transientParent() : nullptr;
        xcb_connection_t* connection = x11Connection();
        if (!owner || !owner->handle() || !connection)
            return;
        const auto ownerId = xcb_window_t(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(native->winId()),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
        xcb_flush(connection);
    }

    QWidget* window_;
};

#endif

} // namespace

void nameOwnerToWindowManager(QWidget* window)
{
#if QT_CONFIG(xcb)
    // The filter is found again by its object name, so a repeated call adds no second one.
    if (!window || !x11Connection() ||
        window->findChild<QObject*>(OwnerForWindowManager::name(), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new OwnerForWindowManager(window));
#else
    Q_UNUSED(window);
#endif
}
