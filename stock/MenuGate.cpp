#include "stock/MenuGate.h"

#include "core/MainCommands.h"

using core::menuItemEnabledForSession;
using core::rightsCaption;
using core::rightsMessage;

namespace stock {

std::optional<core::Refusal> menuRightRefusal(int tag)
{
    if (menuItemEnabledForSession(tag))
        return std::nullopt;
    return core::Refusal{rightsMessage(), rightsCaption()};
}

} // namespace stock
