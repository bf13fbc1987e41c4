#pragma once
// The embedded engine takes its configuration from the installation, never from the
// machine's server: the program folder holds a firebird/ folder with its own firebird.conf
// (SuperClassic, so several programs of the installation write one database file) and
// links to the engine's modules and messages. The folder reaches the engine through the
// FIREBIRD environment variable, set before the engine's first use; processes started
// from the program (isql, a second program) inherit it.
#include <QString>
#include <optional>

namespace engine_settings {

// <folder of the running program>/firebird.
QString programEngineFolder();

// Points the engine at `folder` when it holds a firebird.conf; false, with the environment
// untouched, when it does not. Only the call before the engine's first use counts.
bool useEngineFolder(const QString& folder);

// Run by the engine's first use: the program's own folder when it has one, else whatever
// the environment already names (a test program's choice, a parent program's).
void prepareEngine();

// The engine's own view once it runs: its root folder and the value of a firebird.conf key.
// The engine keeps each key with its type and reads a text only from a text key (asked for
// a number it hands back no text at all): engineSetting is for text keys (ServerMode, ...),
// engineNumberSetting for number keys (DefaultDbCachePages, ...). An unknown key gives an
// empty text, or nullopt.
QString engineRootFolder();
QString engineSetting(const char* key);
std::optional<qint64> engineNumberSetting(const char* key);

} // namespace engine_settings
