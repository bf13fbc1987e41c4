#pragma once
// A walk over the inputs of a window as a clerk reaches them: each entered as Tab enters it,
// Enter pressed in it, where the cursor went and where a key typed next lands. The inputs are
// found in the window's tab order (what Enter stops on, platform/ui/EnterMovesOn), not named.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QAbstractButton;
class QWidget;
class ScriptedMessageBox;

namespace inputwalk {

// A button's caption, its & left out.
QString caption(const QAbstractButton* b);
// The widget's class and object name, for a failure's text.
QString describe(const QWidget* w);
// A box's inner line edit (a date box's, an editable list box's) stands for its box.
QWidget* boxOf(QWidget* w);
// A cell's editor or list box: the grid's keys move through it, not Enter from box to box.
bool insideGrid(const QWidget* w);

// The inputs of the window in its tab order: every widget Enter stops on, the grids' cells
// aside.
QList<QPointer<QWidget>> inputsInTabOrder(QWidget* window);
// The inputs Enter does not move on from, by their kind, with the reason; null for the rest.
const char* leftOutInput(const QWidget* w);
QString inputName(QWidget* w);

// Every input of the window in tab order, entered as Tab enters it: Enter moves the cursor on
// to another input (a window that answers with a message or sends the cursor elsewhere wins),
// and a key typed next lands in that input; the window's only input may keep the cursor (Enter
// runs its command). The inputs walked and those left out (with the reason) are added by name;
// done: the inputs already walked (on another page of the window).
QStringList enterWalkFaults(QWidget* window, const ScriptedMessageBox& messages,
                            QStringList* walked, QStringList* leftOut, QSet<QWidget*>* done);

// The window opened with the cursor in the first box of its tab order a clerk types into or
// chooses in (a grid that is that box: in the grid or a box of its cells).
QStringList firstInputFaults(QWidget* window);

// While the walk stands in its window, a window one of its keys opened over it (a picker) is
// closed: true while the walk is under way, the modal window being left to it.
bool closeOverWalk(QWidget* modal, QWidget* walking);

} // namespace inputwalk
