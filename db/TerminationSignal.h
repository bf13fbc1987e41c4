#pragma once
// The Firebird client takes SIGINT and SIGTERM for itself while a database is open: it
// shuts its connections down and the program would run on without them. This lets the
// program end instead: once the client has finished its shutdown, `onSignal` runs on the
// application's thread (by default the Qt application is asked to quit).
#include <functional>

void quitApplicationOnTerminationSignal(std::function<void()> onSignal = {});
