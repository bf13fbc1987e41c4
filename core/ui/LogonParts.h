#pragma once
// What the main and the administration program's login windows share: the "&Tamam" and
// "&Vazgeç" buttons, and the connection settings at Ctrl+B with their status bar line.
class QAction;
class QHBoxLayout;
class QPushButton;
class QStatusBar;
class QWidget;

// The two buttons (BitBtn1 the default, BitBtn2) at the right of a row.
QHBoxLayout* makeLogonButtons(QWidget* window, QPushButton*& ok, QPushButton*& cancel);

// The "Ctrl+B  Bağlantı Özellikleri" status bar.
QStatusBar* makeConnectionSettingsBar(QWidget* window);

// The "Bağlantı Özellikleri" action at Ctrl+B, also in the window's context menu.
QAction* addConnectionSettingsAction(QWidget* window);
