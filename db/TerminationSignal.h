#pragma once
// Once a database is attached, the Firebird client library takes SIGINT and SIGTERM for
// itself and, on one, shuts every connection down under the running program, which then
// runs on without them. Registered before the first attachment, this refuses that shutdown
// when a signal is its reason and runs `onSignal` instead, queued to the thread of the
// application object (the program's own orderly end).
#include <functional>

void handTerminationSignalsTo(std::function<void()> onSignal);
