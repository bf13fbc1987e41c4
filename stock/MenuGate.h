#pragma once
// The rights test of a stock command against its main-menu item, by the item's number.
#include "core/Refusal.h"

#include <optional>

namespace menutag {
constexpr int StokTanitimKarti = 21;
constexpr int StokHareketKarti = 23;
} // namespace menutag

namespace stock {

// The rights message under "GÜVENLİK UYARISI" when the item is not enabled for the session's
// user, for the window to tell; nullopt when it is.
std::optional<core::Refusal> menuRightRefusal(int tag);

} // namespace stock
