#pragma once
// Which window a new window belongs to. A window that "stays on top" stays above the
// program's own windows only: it is a top-level window owned by the main window or by the
// window that opened it (the window manager keeps an owned window above its owner), never a
// desktop-wide stay-on-top window. Dialogs, pickers and message boxes are owned by the window
// they were opened from, so they always open in front of it.
class QWidget;

// The program's main window, owner of the module windows. Set by the main window itself;
// forgotten when it is destroyed.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// The owner of a window about to open: the opener's window when given, else the active modal
// dialog, else the active window, else the main window; null before any window exists.
QWidget* ownerWindow(QWidget* opener = nullptr);

// The owner of a module window (one that stays open beside the others): the main window; while
// a window-modal dialog is up (the sales-point launcher, which goes only with the main window),
// that dialog, since it blocks the main window and all the main window owns. Falls back to
// ownerWindow() without a main window.
QWidget* moduleWindowOwner();

// Makes `window` a top-level window owned by `owner`: it keeps its kind (window, dialog, tool)
// and its other flags, and a plain widget becomes a window. The window manager is told the
// owner, on X11 for a plain window too (platform/X11Transient), and keeps the window above it.
// Esc closes it as it closes a dialog (platform/EscapeCloses). A null owner, or the window
// itself, leaves it as it is. Call before the window is shown.
void ownBy(QWidget* window, QWidget* owner);
