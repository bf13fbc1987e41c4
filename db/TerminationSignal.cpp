#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <ibase.h>

namespace {

// The answers of a shutdown callback: zero lets the shutdown go on; for the confirmation,
// anything else cancels it.
constexpr int kGoOn = 0;
constexpr int kRefuse = 1;

std::atomic<bool> refused{false};

std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}

// Runs on the client library's own shutdown thread, before it touches any attachment.
int beforeEngineShutdown(const int reason, const int, void*)
{
    if (reason != fb_shutrsn_signal)
        return kGoOn;
    refused = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [] {
                if (handler())
                    handler()();
            },
            Qt::QueuedConnection);
    return kRefuse;
}

} // namespace

void handTerminationSignalsTo(std::function<void()> onSignal)
{
    static bool registered = false;
    handler() = std::move(onSignal);
    if (registered)
        return;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, beforeEngineShutdown, fb_shut_confirmation, nullptr);
    registered = true;
}

bool engineShutdownRefused()
{
    return refused;
}
