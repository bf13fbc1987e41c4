#pragma once
// The start-up of the main program: splash, login, data module, main window, message loop.
#include <QWidget>
#include <functional>

// Creates the main window once the company database is connected; until the full main
// window arrives, the shell.
using MainWindowFactory = std::function<QWidget*()>;

// Runs the program in the running QApplication and returns its exit code.
int RunRavo(const MainWindowFactory& createMainWindow = {});
