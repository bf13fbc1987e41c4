/*
 * Lets a stock command go on when its menu item is enabled, and otherwise shows the user the
 * rights message.
 */
#include "stock/MenuGate.h"

#include "core/MainCommands.h"
#include "core/MsgBox.h"

using core::menuItemEnabledForSession;
using core::rightsCaption;
using core::rightsMessage;
using core::ShowMsgBox;

namespace stock {

bool checkMenuRight(int tag)
{
    if (menuItemEnabledForSession(tag))
        return true;
    ShowMsgBox(rightsMessage(), rightsCaption());
    return false;
}

} // namespace stock
