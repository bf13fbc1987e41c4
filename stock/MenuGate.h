#pragma once
// The rights test of a command against its main-menu item: the user "ADMIN" may use every
// item, any other user the items whose rights number is in RightsList.
namespace menutag {
constexpr int StokTanitimKarti = 21;
constexpr int StokHareketKarti = 23;
} // namespace menutag

bool menuItemEnabled(int tag);
// Shows the rights message under "GÜVENLİK UYARISI" when the item is not enabled.
bool checkMenuRight(int tag);
