/*
 * Gives one window its keyboard handling by calling each helper in turn; a null window is left
 * alone.
 */
#include "platform/ui/WindowKeys.h"

#include "platform/ui/CellListBoxes.h"
#include "platform/ui/DialogReturn.h"
#include "platform/ui/EnterButtons.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/FirstBoxFocus.h"
#include "platform/ui/ListBoxTyping.h"
#include "platform/ui/ListKeys.h"
#include "platform/ui/OpenEditors.h"

void setUpWindowKeys(QWidget* window)
{
    if (!window)
        return;
    moveOnWithEnterInEveryBox(window);
    keepArrowsForRowsInEveryGrid(window);
    chooseByTypedLettersInEveryListBox(window);
    openRowsOnEnterInEveryList(window);
    setUpKeysOfOwnDialogs(window, &setUpWindowKeys);
    keepEnterForConfirmButtons(window);
    focusFirstBox(window);
    giveKeyboardBackAfterDialog(window);
    // This one is application-wide: from the second window on, it finds its filter installed and
    // returns.
    commitEditorsBeforeSaveKeys();
}
