#pragma once
// Enter presses no button of a window but the one that saves or confirms. A dialog's push
// buttons take Enter of their own (autoDefault): the first of them was the dialog's default,
// so Enter in a box pressed "Vazgeç" or "Yazdır", and a button reached by Enter moving on from
// box to box was pressed by the next Enter. Every other button of the window is taken off.
class QString;
class QWidget;

// True for the caption (its & left out) of a button that saves, confirms, or runs what the
// dialog is for (a report's "Listele").
bool isConfirmCaption(const QString& caption);

void keepEnterForConfirmButtons(QWidget* window);
