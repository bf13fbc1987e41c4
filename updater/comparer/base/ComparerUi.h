#pragma once
// The two services through which the comparer reaches the user interface: showing one
// message (the fallback of every error without a handler) and letting the window repaint
// during long work. Both are replaceable; by default texts are only recorded (a test reads
// them) and nothing repaints, so no user would ever see an error: the updater must install a
// handler that shows each text in a modal message dialog, and one that processes waiting
// window messages, before it runs any comparer component.

#include <QString>
#include <QStringList>
#include <functional>

namespace comparer {

void ShowText(const QString& text);
void KeepResponsive();

void setShowTextHandler(std::function<void(const QString&)> handler);
void setKeepResponsiveHandler(std::function<void()> handler);
// Texts that reached the default ShowText since the last clear.
QStringList shownTexts();
void clearShownTexts();

} // namespace comparer
