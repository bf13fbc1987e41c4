/*
 * Lists the sessions in PRGSTATUS with their user, company and period, ends one of them, and
 * checks the administrator's password. The rows are read again after the end, since the first list
 * is only a copy.
 */
#include "core/SessionList.h"
#include "RightsSeed.h"

#include <gtest/gtest.h>

TEST(SessionList, RowsEndAndTheAdministratorsPassword)
{
    TestInstallation inst;
    RightsSeed seed(inst);
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    const int ali = seed.user(QStringLiteral("ALİ"));
    seed.session(ayse, inst.demo().companyRefNo, inst.demo().periodRefNo, 111);
    seed.session(ali, inst.demo().companyRefNo, inst.demo().periodRefNo, 222);
    // The same number under another user is another program's session.
    seed.session(ayse, inst.demo().companyRefNo, inst.demo().periodRefNo, 222);

    DirectDatabase sys(inst.demo().systemDatabase);
    QList<core::SessionListRow> rows = SessionList::rows(sys.tr);
    ASSERT_EQ(rows.size(), 3);
    // ALİ was seeded second but is listed first.
    EXPECT_EQ(rows[0].KADI, QStringLiteral("ALİ"));
    EXPECT_EQ(rows[0].UNVAN, QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(rows[0].DONEM, TestInstallation::period());
    EXPECT_EQ(rows[0].SESIONID, 222);

    EXPECT_TRUE(SessionList::isAdminPassword(sys.tr, TestInstallation::adminPassword()));
    EXPECT_FALSE(SessionList::isAdminPassword(sys.tr, QStringLiteral("1")));
    EXPECT_FALSE(SessionList::isAdminPassword(sys.tr, QString()));

    // Ends ALİ's session 222. AYŞE has a session with the same number, so a delete by number alone
    // would take both; one row with 222 must remain.
    SessionList::end(sys.tr, rows[0]);
    rows = SessionList::rows(sys.tr);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].KADI, QStringLiteral("AYŞE"));
    EXPECT_EQ(rows[1].KADI, QStringLiteral("AYŞE"));
    EXPECT_EQ(seed.count("select count(*) from PRGSTATUS where SESSIONID = 222"), 1);
}
