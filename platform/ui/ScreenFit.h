#pragma once
// Windows stay on the screen: a window taller or wider than the screen's free area (the
// area without task bars) is made to fit it, and one placed partly outside is moved in.
class QObject;
class QWidget;

// Fits and places one window within the free area of the screen it is on.
void fitIntoScreen(QWidget* window);

// Does it for every window of the program each time it is shown; returns the filter that
// does it (owned by the application).
QObject* fitWindowsIntoScreen(QObject* application);
