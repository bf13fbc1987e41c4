// The restriction checks of logic keep their refusal for the window to tell, and show nothing.
#include "core/EditGuard.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

// The first value restricts deleting and the second editing, so {1, 0} is refused a delete but may
// save, and {0, 1} the reverse.
const core::Restrictions kFree{0, 0};
const core::Restrictions kNoDelete{1, 0};
const core::Restrictions kNoEdit{0, 1};

void expectRestrictionTold(core::Told& told)
{
    const QList<core::Refusal> kept = told.take();
    // This ASSERT ends only the helper, not the test that called it; it keeps kept[0] from being
    // read off an empty list.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].message,
              QStringLiteral("YETKİ SINIRLAMASI, LÜTFEN YÖNETİCİNİZ İLE GÖRÜŞÜNÜZ"));
    EXPECT_EQ(kept[0].caption, QStringLiteral("Yetki"));
}

} // namespace

TEST(EditGuardTold, ADeleteIsRefusedOnlyToADeleteRestrictedUserAndOnlyOfAStoredRecord)
{
    ScriptedMessageBox box;
    core::Told told;
    EXPECT_TRUE(core::deleteAllowed(true, told, kFree));
    EXPECT_TRUE(core::deleteAllowed(true, told, kNoEdit));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(core::deleteAllowed(false, told, kNoDelete)); // nothing to delete, nothing said
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(core::deleteAllowed(true, told, kNoDelete));
    expectRestrictionTold(told);
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST(EditGuardTold, AnArmedGuardRefusesToSaveALoadedDocumentToAnEditRestrictedUser)
{
    ScriptedMessageBox box;
    core::Told told;
    core::EditGuard guard;
    // The user and key here are the ones refused after arm(), so arming alone makes the
    // difference.
    EXPECT_TRUE(guard.allowSave(true, told, kNoEdit)); // not armed: a new document saved just now
    guard.arm();
    EXPECT_TRUE(guard.allowSave(false, told, kNoEdit)); // no key yet
    EXPECT_TRUE(guard.allowSave(true, told, kNoDelete));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(guard.allowSave(true, told, kNoEdit));
    expectRestrictionTold(told);
    // The free function takes no guard: the key flag and the restrictions alone decide, and an
    // empty optional means the save may go on.
    EXPECT_FALSE(core::saveRecordRefusal(false, kNoEdit).has_value());
    EXPECT_TRUE(core::saveRecordRefusal(true, kNoEdit).has_value());
    EXPECT_TRUE(box.calls().isEmpty());
}
