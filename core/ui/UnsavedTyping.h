#pragma once
// Typed work a window has not stored is not thrown away without a question: Esc, the title
// bar's close button or a close from code asks "Yazılanlar kaydedilmedi. Pencereden çıkılsın
// mı ?" with "Hayır" answering Enter, and the window stays on "Hayır". Typing is a key that
// writes into one of the window's boxes or cells (a letter, a digit, Delete, Backspace, a paste,
// a grid row deleted by key); moving the cursor is none. The window says when what it shows is
// what is stored: a document loaded, saved, deleted, a new empty one, an edit given up.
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

} // namespace core
