#pragma once
// A cell editor still open when the clerk runs a command of the window (a save key, a confirm
// key, a save button or menu): what it holds is what the clerk typed, so it goes into its cell
// first, as it does when a click on a button takes the focus from it. Before, F2 saved the
// document without the figure the open editor showed and said it succeeded.
#include <functional>

class QAbstractItemView;
class QWidget;

// Hands the cell editor open in any grid of window's top-level window (not of a window it
// owns) to its cell and closes it, as leaving the cell does; so is the text of the box the clerk
// is typing in, when its window takes a box's value as it is left (setLeavingCommit). False when
// a cell or a box did not take its text: the clerk has been told why, the text is kept for
// correction (the cell opens again on it, the box keeps the focus), so the command does not go
// on.
bool commitOpenEditors(QWidget* window);

// A box whose value its window takes when the clerk leaves it, not when a command reads it:
// commit hands its text on as leaving does, and returns false when the box or its window refused
// the text (told the clerk, the text kept in the box). Asked for the box that has the focus
// before a command of its window runs.
void setLeavingCommit(QWidget* box, std::function<bool()> commit);

// A grid whose cell refused its text is marked (true) until its editor has opened again on the
// text (false), so a command run meanwhile, or the commit that was refused, knows the text was
// not taken.
void setAwaitingCorrection(QAbstractItemView* grid, bool awaiting);
bool awaitsCorrection(const QAbstractItemView* grid);

// The save keys of every window (F2, Ctrl+S) commit the open cell editor of their window first
// and do nothing when its text is refused. Installed once for the application; setUpWindowKeys
// calls it.
void commitEditorsBeforeSaveKeys();
