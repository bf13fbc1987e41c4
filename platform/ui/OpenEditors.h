#pragma once
// A cell editor still open when the clerk runs a command of the window (a save key, a confirm
// key, a save button or menu): what it holds is what the clerk typed, so it goes into its cell
// first, as it does when a click on a button takes the focus from it. Before, F2 saved the
// document without the figure the open editor showed and said it succeeded.
class QAbstractItemView;
class QWidget;

// Hands the cell editor open in any grid of window's top-level window (not of a window it
// owns) to its cell and closes it, as leaving the cell does. False when a cell did not take its
// text: the grid has told the clerk why and opens the cell again on the text for correction, so
// the command does not go on.
bool commitOpenEditors(QWidget* window);

// A grid whose cell refused its text is marked (true) until its editor has opened again on the
// text (false), so a command run meanwhile, or the commit that was refused, knows the text was
// not taken.
void setAwaitingCorrection(QAbstractItemView* grid, bool awaiting);
bool awaitsCorrection(const QAbstractItemView* grid);

// The save keys of every window (F2, Ctrl+S) commit the open cell editor of their window first
// and do nothing when its text is refused. Installed once for the application; setUpWindowKeys
// calls it.
void commitEditorsBeforeSaveKeys();
