#include "RightsSeed.h"
#include "core/MainFrmSetup.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

// The main window's end of the session: the program's own row only, committed at once; a
// failure rolls back and is thrown for the window to tell.
TEST(SessionEnd, DeletesTheProgramsOwnRowInAUnitOfWorkOfItsOwn)
{
    TestInstallation inst;
    RightsSeed seed(inst);
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    const int ali = seed.user(QStringLiteral("ALİ"));
    seed.session(ayse, inst.demo().companyRefNo, inst.demo().periodRefNo, 111);
    // The same number under another user is another program's session.
    seed.session(ali, inst.demo().companyRefNo, inst.demo().periodRefNo, 111);
    const char* const sameNumber = "select count(*) from PRGSTATUS where SESSIONID = 111";
    core::session().SessionId = 111;
    core::session().UserRefNo = ayse;

    DirectDatabase sys(inst.demo().systemDatabase);
    {
        // Another program holds the row: the end fails and nothing of it stays pending.
        DirectDatabase other(inst.demo().systemDatabase);
        db::Query::run(other.tr,
                       QStringLiteral("update PRGSTATUS set FREFNO = FREFNO where KREFNO = :K"),
                       {{QStringLiteral("K"), ayse}});
        EXPECT_THROW(core::endSessionRow(sys.tr), db::DbError);
        other.tr.rollback();
    }
    EXPECT_EQ(seed.count(sameNumber), 2);

    core::endSessionRow(sys.tr);
    sys.tr.rollback(); // committed by the end itself
    EXPECT_EQ(seed.count(sameNumber), 1);
    EXPECT_EQ(seed.count("select count(*) from PRGSTATUS where KREFNO = :K", {{"K", ali}}), 1);
    core::resetSession();
}
