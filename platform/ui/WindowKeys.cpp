#include "platform/ui/WindowKeys.h"

#include "platform/ui/EnterButtons.h"
#include "platform/ui/EnterMovesOn.h"
#include "platform/ui/FirstBoxFocus.h"
#include "platform/ui/OpenEditors.h"

void setUpWindowKeys(QWidget* window)
{
    if (!window)
        return;
    moveOnWithEnterInEveryBox(window);
    keepEnterForConfirmButtons(window);
    focusFirstBox(window);
    commitEditorsBeforeSaveKeys();
}
