#pragma once
// Enter in a box of a data-entry window moves on to the next box, as Tab does, after the box
// has taken what was typed (a date box its date, a line edit its editingFinished). A window's
// setup puts it on every box of the window (moveOnWithEnterInEveryBox, from setUpWindowKeys);
// the Enter* edits of platform/ui/EnterEdits do the same of their own.
class QWidget;

void moveOnWithEnter(QWidget* box);

// Enter moves on from every box of the window a clerk types into, chooses in or ticks: its
// line edits, list boxes, number and date boxes, check boxes and option buttons. Left alone:
// the Enter* edits (they move on of their own), multi-line texts (Enter starts a new line),
// grids with their cell editors and cell boxes (the grid's keys move through its cells), the
// boxes whose Enter is their command (keepEnterInBox) and the buttons.
void moveOnWithEnterInEveryBox(QWidget* window);

// A box whose Enter is its command and keeps the cursor: a barcode box the next scan goes into
// again. moveOnWithEnterInEveryBox leaves it alone.
void keepEnterInBox(QWidget* box);

// Where Enter stops: a box the clerk types into, chooses in or ticks, or the button that saves
// or confirms a dialog (Enter on it presses it). Read-only boxes and the other buttons are
// passed over: the keys typed next would go nowhere.
bool isEnterStop(const QWidget* w);

// Focus to the next widget of the tab order Enter stops on (isEnterStop) after `from`; false
// when there is none.
bool focusNextBox(QWidget* from);
