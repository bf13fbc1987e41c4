#pragma once
// The Firebird client takes SIGINT and SIGTERM for itself while a database is open, and a
// program then no longer ends when the desktop asks it to. This hands those signals back:
// the engine's own shutdown is declined and the running Qt application is asked to quit,
// so windows close and attachments detach in the normal way.
void quitApplicationOnTerminationSignal();
