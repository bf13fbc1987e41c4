#pragma once
// Windows stay on the screen: a window taller or wider than the screen's free area (the
// area without task bars) is made to fit it, and one placed partly outside is moved in.
class QMargins;
class QObject;
class QRect;
class QWidget;

// The frame a window manager is taken to add (title bar and borders) while a window's own
// frame is not known yet, as when it is first shown.
QMargins assumedFrame();

// Fits and places one window within the free area of the screen it is on.
void fitIntoScreen(QWidget* window);

// Fits and places one window within the given free area (of a screen of another size).
void fitIntoArea(QWidget* window, const QRect& area);

// Does it for every window of the program each time it is shown; returns the filter that
// does it (owned by the application).
QObject* fitWindowsIntoScreen(QObject* application);
