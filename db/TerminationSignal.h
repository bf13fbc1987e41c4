#pragma once
// SIGTERM and SIGINT end the program in order, also while databases are open.
//
// The Firebird client library takes both signals for itself once it is in use: its handler
// wakes a thread of its own that shuts every connection down under the running program. That
// thread is started as the library sets itself up and, when it happens to run before the
// set-up is complete, ends at once; a signal is then swallowed and the program runs on. So the
// program takes the signals back: after the library has installed its handlers (at the first
// attachment, see holdTerminationSignals), the program's own are installed again. They only
// note the signal (a byte written to a pipe, the one thing a signal handler may safely do);
// the application object's thread reads it and runs `onSignal` (the program's orderly end). A
// shutdown the engine still starts for a signal is refused by a shutdown callback and handed
// to `onSignal` the same way.
//
// Needs the application object; call it once at start, before the first attachment.
#include <functional>

namespace db {

void handTerminationSignalsTo(std::function<void()> onSignal);

// True once the engine's shutdown was refused for a signal: from then on the embedded
// engine does not come back from a detach, so detaching only lets go of the handle.
bool engineShutdownRefused();

// Takes SIGTERM and SIGINT back after the client library installed its handlers again (the
// first attachment does); nothing before handTerminationSignalsTo.
void holdTerminationSignals();

// True while SIGTERM and SIGINT reach the program's own handler (the tests check that the
// client library did not take them back).
bool terminationSignalsHeld();

} // namespace db
