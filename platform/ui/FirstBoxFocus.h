#pragma once
// A window opens with the cursor in its first box: the first widget of its tab order a clerk
// types into (a line edit, a list box, a date or number box, a typed grid), never a button.
// Left alone, Qt gives the focus to the first widget of the tab order, which in a window with
// a header band is the band's "Pencereyi Gizle" button: the clerk's first Enter hid the window.
class QWidget;

// True for a widget a clerk types into or chooses in (not a button, label or frame).
bool isTypedBox(const QWidget* w);

// Puts the focus in the window's first box unless the window already gave it to a box of its
// own; works before the window shows (the focus goes there when it is activated).
void focusFirstBox(QWidget* window);
