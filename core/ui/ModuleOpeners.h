#pragma once
// Openers of the windows the main window's commands open, by window class. The folders that
// own the windows (stock, finance, trade and the core's own) register theirs at start-up, so
// the core includes nothing from them. A command whose window has no opener says that the
// module is not available in this version.
#include <QString>
#include <QWidget>
#include <functional>

namespace core {
struct MainCommand;
}

// Creates the window for the command and configures it as the command says (key, title,
// help context, document kind, widths); the window is not shown yet. nullptr when the window
// declines to open (it has told the user why).
using WindowOpener = std::function<QWidget*(const core::MainCommand&)>;

void registerWindowOpener(const QString& windowClass, WindowOpener opener);
void unregisterWindowOpener(const QString& windowClass);
// The opener of the class; an empty function when none is registered.
WindowOpener windowOpener(const QString& windowClass);
bool hasWindowOpener(const QString& windowClass);

// The notice of a command whose window is not in this version.
QString moduleNotAvailableMessage();
QString moduleNotAvailableCaption();
