/*
 * Checks that the menu gate answers from the session's rights list and user name, and reports a
 * refusal as a value without opening a message box.
 */
#include "stock/MenuGate.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

core::RightsSlots onlyRight(int number)
{
    // With -1 in the other slots, the list grants the one right in slot 0.
    core::RightsSlots r;
    r.fill(-1);
    r[0] = number;
    return r;
}

} // namespace

// The gate returns the rights refusal for its window to tell and shows nothing itself.
TEST(MenuGate, AMissingRightIsReturnedForTheWindowAndNothingIsShown)
{
    ScriptedMessageBox box;
    core::resetSession();
    core::session().UserName = QStringLiteral("AYŞE");
    core::session().RightsList = onlyRight(menutag::StokTanitimKarti);

    EXPECT_FALSE(stock::menuRightRefusal(menutag::StokTanitimKarti).has_value());
    const std::optional<core::Refusal> refused = stock::menuRightRefusal(menutag::StokHareketKarti);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, core::rightsMessage());
    EXPECT_EQ(refused->caption, QStringLiteral("GÜVENLİK UYARISI"));
    EXPECT_TRUE(box.calls().isEmpty());

    // The rights list is unchanged, so the name ADMIN alone lifts the refusal.
    core::session().UserName = QStringLiteral("ADMIN");
    EXPECT_FALSE(stock::menuRightRefusal(menutag::StokHareketKarti).has_value());
    // Keeps later tests from running as ADMIN.
    core::resetSession();
}
