#pragma once
// The rights test of a stock command against its main-menu item, by the item's number.
namespace menutag {
constexpr int StokTanitimKarti = 21;
constexpr int StokHareketKarti = 23;
} // namespace menutag

namespace stock {

// Shows the rights message under "GÜVENLİK UYARISI" when the item is not enabled for the
// session's user; true when it is.
bool checkMenuRight(int tag);

} // namespace stock
