#include "core/Session.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

TEST(Session, ResetGivesTheBeforeLoginState)
{
    FixedClock clock(QDate(2011, 3, 15));
    core::Session& s = core::session();
    s.UserName = QStringLiteral("ADMIN");
    s.FirmRefNo = 7;
    s.RightsList[0] = 12;
    s.ShowBackground = false;
    s.StockListWidth = 900;
    s.CompanySettings.HSFATSERI = QStringLiteral("HS");

    core::resetSession();

    EXPECT_EQ(s.WorkDate, QDate(2011, 3, 15));
    EXPECT_TRUE(s.UserName.isEmpty());
    EXPECT_EQ(s.FirmRefNo, 0);
    for (int right : s.RightsList)
        EXPECT_EQ(right, -1);
    EXPECT_TRUE(s.ShowBackground);
    EXPECT_EQ(s.StockListWidth, 0);
    EXPECT_TRUE(s.CompanySettings.HSFATSERI.isEmpty());
}

TEST(Session, AResetKeepsTheInstanceItsHoldersReferTo)
{
    // The login and the windows keep a reference to the session for their lifetime: a
    // reset (logging in again, switching company) must clear that same object, not put a
    // new one in its place.
    core::Session& held = core::session();
    held.UserName = QStringLiteral("AHMET");
    held.SalesPointRefNo = 42;
    core::resetSession();
    EXPECT_TRUE(held.UserName.isEmpty());
    EXPECT_EQ(held.SalesPointRefNo, 0);
    held.FirmRefNo = 7;
    EXPECT_EQ(core::session().FirmRefNo, 7);
    core::resetSession();
}
