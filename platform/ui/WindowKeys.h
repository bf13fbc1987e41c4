#pragma once
// The keys of a window, set up once as it first shows, whoever opened it (a module window on
// its first show, the module registry, showModal): the cursor in its first box
// (platform/ui/FirstBoxFocus), Enter moving on from every box (platform/ui/EnterMovesOn) and
// pressing no button but the one that saves or confirms (platform/ui/EnterButtons), the save
// keys committing an open cell editor first (platform/ui/OpenEditors), the arrows moving between
// a grid's rows from a list box in a cell (platform/ui/CellListBoxes), letters choosing in a list
// box by the Turkish case rules (platform/ui/ListBoxTyping), and a list's rows opening on Enter
// as on a double-click (platform/ui/ListKeys); a modal dialog gives the keyboard back to the
// window that opened it as it goes (platform/ui/DialogReturn). The dialogs and pickers the window
// opens itself get the same as they first show. The boxes are found by walking the window's
// widgets, so a box a window adds needs nothing of its own.
class QWidget;

void setUpWindowKeys(QWidget* window);
