#pragma once
// Names a module window's owner to an X11 window manager, so that it keeps the window above its
// owner. Qt writes the owner (WM_TRANSIENT_FOR) only for dialog-like windows, and removes it from
// any other window each time it shows it. A module window stays of the window kind (made a dialog
// its content was left unpainted), so the property is written here, after every show, naming
// the window's transient parent. On any other platform (offscreen, ...) nothing is done.
class QWidget;

// A second call changes nothing. Call before the window is shown.
void nameOwnerToWindowManager(QWidget* window);
