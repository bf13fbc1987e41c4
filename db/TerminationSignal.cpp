#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <ibase.h>

namespace {

std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}

int afterEngineShutdown(const int reason, const int, void*)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    // Called on a thread of the client library: only a queued call reaches the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [] {
                if (handler())
                    handler()();
                else
                    QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    }
    return 0;
}

} // namespace

void quitApplicationOnTerminationSignal(std::function<void()> onSignal)
{
    static bool installed = false;
    handler() = std::move(onSignal);
    if (installed)
        return;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, afterEngineShutdown, fb_shut_finish, nullptr);
    installed = true;
}
