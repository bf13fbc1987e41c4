#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <ibase.h>

namespace {

int onEngineShutdown(const int reason, const int mask, void*)
{
    if (reason != fb_shutrsn_signal)
        return 0;
    // Called on a thread of the client library: only a queued call reaches the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Declining the confirmation keeps the engine from shutting the attachments itself.
    return mask == fb_shut_confirmation ? 1 : 0;
}

} // namespace

void quitApplicationOnTerminationSignal()
{
    static bool installed = false;
    if (installed)
        return;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, onEngineShutdown, fb_shut_confirmation, nullptr);
    installed = true;
}
