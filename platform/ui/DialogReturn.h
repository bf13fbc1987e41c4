#pragma once
// A modal dialog gives the keyboard back to the window that opened it as it goes: the keys
// typed next (Esc among them) reach that window, not the main window the window manager may
// have handed the keyboard to meanwhile. A window the dialog opened in its turn keeps the
// keyboard.
class QWidget;

// For `dialog` (from setUpWindowKeys; a window that is no modal dialog is left alone).
void giveKeyboardBackAfterDialog(QWidget* dialog);
