#pragma once
// The openers of every window the main program's commands open, registered with the core's
// openers by window class (core/ModuleOpeners). The program calls it at start-up; tests that
// walk the program's windows call it too. A command whose window has no opener says that its
// module is not in this version.
void registerProgramWindows();
