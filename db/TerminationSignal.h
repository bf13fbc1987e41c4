#pragma once
// Once a database is attached, the Firebird client library takes SIGINT and SIGTERM for
// itself and, on one, shuts every connection down under the running program, which then
// runs on without them. Registered before the first attachment, this refuses that shutdown
// when a signal is its reason and runs `onSignal` instead, queued to the thread of the
// application object (the program's own orderly end).
#include <functional>

void handTerminationSignalsTo(std::function<void()> onSignal);

// True once the engine's shutdown was refused for a signal: from then on the embedded
// engine does not come back from a detach, so detaching only lets go of the handle.
bool engineShutdownRefused();
