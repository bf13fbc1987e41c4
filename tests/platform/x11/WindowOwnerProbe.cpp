// Run on a real X server (QT_QPA_PLATFORM=xcb) by X11OwnerTest: opens a main window and windows
// owned the way the program owns its module windows, then prints, one line per window,
// "<name> <X window id> <WM_TRANSIENT_FOR read back from the server, 0 when absent>".
#include "platform/ui/WindowOwnership.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t transientFor(xcb_connection_t* connection, xcb_window_t window)
{
    const auto cookie =
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    xcb_window_t owner = 0;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4)
        owner = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    free(reply);
    return owner;
}

bool showAndWait(QWidget& window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window, 10000);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        std::fprintf(stderr, "not on an X server (platform %s)\n", qPrintable(app.platformName()));
        return 2;
    }

    QWidget main;
    setMainWindow(&main);
    main.resize(400, 300);

    // A module window opened from the main window's menu or tree.
    auto* module = new QWidget;
    ownBy(module, moduleWindowOwner());
    // A window a module window opens for itself (a card from a document).
    auto* opened = new QWidget;
    ownBy(opened, ownerWindow(module));
    // A second module window while the first one is up.
    auto* second = new QWidget;
    // A module window hidden and shown again (its menu's hide command, then the tree).
    auto* reshown = new QWidget;
    // A window no one owns.
    QWidget unowned;

    bool exposed = showAndWait(main) && showAndWait(*module) && showAndWait(*opened);
    ownBy(second, moduleWindowOwner());
    ownBy(reshown, moduleWindowOwner());
    exposed = exposed && showAndWait(*second) && showAndWait(*reshown) && showAndWait(unowned);
    reshown->hide();
    QCoreApplication::processEvents();
    exposed = exposed && showAndWait(*reshown);
    if (!exposed) {
        std::fprintf(stderr, "a window was not shown\n");
        return 3;
    }
    // Whatever is still queued for the windows just shown runs before the properties are read.
    QCoreApplication::processEvents();

    const QList<QPair<const char*, QWidget*>> windows{{"MainWindow", &main},
                                                      {"ModuleWindow", module},
                                                      {"OpenedFromModuleWindow", opened},
                                                      {"SecondModuleWindow", second},
                                                      {"ShownAgain", reshown},
                                                      {"Unowned", &unowned}};
    for (const auto& [name, window] : windows) {
        const auto id = xcb_window_t(window->winId());
        std::printf("%s %u %u\n", name, unsigned(id), unsigned(transientFor(connection, id)));
    }
    std::fflush(stdout);
    return 0;
}
