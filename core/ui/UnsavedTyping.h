#pragma once
// Typed work a window has not stored is not thrown away without a question: Esc, the title
// bar's close button or a close from code asks "Yazılanlar kaydedilmedi. Pencereden çıkılsın
// mı ?" with "Hayır" answering Enter, and the window stays on "Hayır". Typing is a key that
// writes into one of the window's boxes or cells (a letter, a digit, Delete, Backspace, a paste,
// a grid row deleted by key); moving the cursor is none. The window says when what it shows is
// what is stored: a document loaded, saved, deleted, a new empty one, an edit given up.
#include <QList>

#include <functional>

class QWidget;

namespace core {

// From now on the window asks before it is left with typing not stored. A window that can tell
// what it shows from what it stored hands `differs`: typing that came back to the stored
// document (or was saved) asks nothing.
void askBeforeLeavingTyping(QWidget* window, std::function<bool()> differs = {});
// What the window shows is what is stored: the typing before is no longer unsaved.
void typingStored(QWidget* window);
// The key just typed was refused by the window and wrote nothing: it is no typing.
void typingRefused(QWidget* window);
// The window holds typing not stored.
bool holdsUnsavedTyping(const QWidget* window);

// The roads that clear a window or end it without its close, each asking first when the window
// holds typing ("Hayır" answering Enter); true when the road may go on: nothing typed, or the
// clerk answered "Evet". The window's own clear or load says afterwards that what it shows is
// stored (typingStored). Asked by the window's "Yeni" before it empties itself...
bool mayClearTyping(QWidget* window);
// ...by a list, a typed number or another window before another record is shown over it...
bool mayLoadOverTyping(QWidget* window);
// ...and by the program's end, once for each window, before the window goes with the program.
bool mayLeaveTyping(QWidget* window);
// The program's end: asks for each of the windows that holds typing, brought in front of the
// clerk first; false at the first "Hayır" (the program stays, and so do the windows).
bool mayEndWithTyping(const QList<QWidget*>& windows);

} // namespace core
