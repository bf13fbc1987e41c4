#pragma once
// Enter in a box of a data-entry window moves on to the next box, as Tab does, after the box
// has taken what was typed (a date box its date, a line edit its editingFinished). Put on the
// plain boxes the windows build (every date box, the document heads' number boxes); the Enter*
// edits of platform/ui/EnterEdits do the same of their own.
class QWidget;

void moveOnWithEnter(QWidget* box);

// Focus to the next widget Tab would reach from `from`; false when there is none.
bool focusNextBox(QWidget* from);
