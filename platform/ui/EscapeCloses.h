#pragma once
// Esc closes a window that is not a dialog, as it closes a dialog: a key the window and its
// controls leave unused (no open cell editor, list or popup took it) closes the window the way
// its title bar's close button does, so a window that asks before closing asks here too.
class QWidget;

// Dialogs already close on Esc and are left as they are; a second call changes nothing.
void closeOnEscape(QWidget* window);
