#pragma once
// "--version" alone prints the program's name and version and nothing else happens: no
// window, no database. The updater starts a shipped program this way to see that it runs
// on this machine before it replaces the working one.

namespace core {

// True when the command line asks for the version, after printing it.
bool printVersionIfAsked(int argc, char* argv[], const char* programName);

} // namespace core
