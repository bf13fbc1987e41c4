/*
 * Two routes lead to one stored callback: a signal handler writes a byte to a pipe that a socket
 * notifier drains on the application object's thread, and the engine's shutdown callback queues
 * the same function onto that thread. Either way the callback runs as ordinary event-loop code,
 * outside the signal handler and the library's own thread. The pipe's write end also tells whether
 * set-up succeeded, so signals are taken over only once there is a reader for them.
 */
#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {

// The answers of a shutdown callback: zero lets the shutdown go on; for the confirmation,
// anything else cancels it.
constexpr int kGoOn = 0;
constexpr int kRefuse = 1;

std::atomic<bool> refused{false};
int wakeRead = -1;
int wakeWrite = -1;

std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}

void runHandler()
{
    if (handler())
        handler()();
}

// Runs on the client library's own shutdown thread, before it touches any attachment.
int beforeEngineShutdown(const int reason, const int, void*)
{
    if (reason != fb_shutrsn_signal)
        return kGoOn;
    // Set before the call is queued, so a callback run by it already finds engineShutdownRefused()
    // true.
    refused = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, runHandler, Qt::QueuedConnection);
    return kRefuse;
}

// A signal handler: only async-signal-safe calls.
extern "C" void onTerminationSignal(int)
{
    // write may change errno while the interrupted code is about to read its own value. The pipe
    // is non-blocking, so a full one drops the byte; those already waiting still wake the reader.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

void holdSignal(int signal)
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    ::sigaction(signal, &action, nullptr);
}

} // namespace

namespace db {

void handTerminationSignalsTo(std::function<void()> onSignal)
{
    static bool registered = false;
    handler() = std::move(onSignal);
    if (registered)
        return;
    registered = true;
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, beforeEngineShutdown, fb_shut_confirmation, nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the client library's handling stays
    wakeRead = fds[0];
    wakeWrite = fds[1];
    auto* notifier =
        new QSocketNotifier(wakeRead, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        // Reads until the pipe is empty, so signals that pile up before the thread gets here give
        // one run of the callback.
        char bytes[16];
        while (::read(wakeRead, bytes, sizeof bytes) > 0) {
        }
        runHandler();
    });
    holdTerminationSignals();
}

void holdTerminationSignals()
{
    if (wakeWrite < 0)
        return;
    holdSignal(SIGTERM);
    holdSignal(SIGINT);
}

bool engineShutdownRefused()
{
    return refused;
}

bool terminationSignalsHeld()
{
    for (int signal : {SIGTERM, SIGINT}) {
        // sa_handler may share storage with the three-argument form, so SA_SIGINFO is ruled out
        // before the pointers are compared.
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != onTerminationSignal)
            return false;
    }
    return true;
}

} // namespace db
