/*
 * Runs core::RightsStore against an installed system database and follows what it writes as far as
 * the login and the menu. The store works in the transaction of one connection, sys.tr, and its
 * writes stay pending there until a test commits them; a rollback drops them. The earlier tests
 * read back through the store itself or count rows by SQL. The last one commits grants and logs in
 * again, because a login copies the rights into the shared session and the menu rule answers from
 * that copy.
 */
#include "core/RightsStore.h"
#include "RightsSeed.h"
#include "core/BoxTeller.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "support/ScriptedMessageBox.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

class RightsStoreTest : public ::testing::Test
{
protected:
    // Runs after the members below are built, so the installation already exists when the link
    // configuration is read.
    void SetUp() override
    {
        core::ReadLinkCfg(core::boxTeller());
        // The installation leaves the session before a login; the rights are the
        // administrator's to give.
        core::session().UserName = QStringLiteral("ADMIN");
    }

    // The order of these members matters: seed and sys are built from inst, and store works in
    // sys.tr. They are destroyed in reverse, so the store goes before its transaction and the
    // installation goes last.
    TestInstallation inst;
    RightsSeed seed{inst};
    DirectDatabase sys{inst.demo().systemDatabase};
    core::RightsStore store{sys.tr};
};

// Takes the top-level nodes only; children are not walked.
QStringList texts(const QList<core::RightsNode>& nodes)
{
    QStringList list;
    for (const core::RightsNode& n : nodes)
        list << n.text();
    return list;
}

} // namespace

TEST_F(RightsStoreTest, TreeOfTheShippedCatalogue)
{
    const QList<core::RightsNode> tree = store.tree();
    ASSERT_EQ(tree.size(), 5);
    EXPECT_EQ(texts(tree), (QStringList{"[1] - Program Parametreleri", "[2] - Stok Yönetimi",
                                        "[3] - Satınalma ve Satış Yönetimi",
                                        "[4] - Finans Yönetimi", "[5] - Üretim Yönetimi"}));
    // One count for each menu, in the order of the texts above. The size is asserted before the
    // children are read, so the fixed index 5 further down stays inside the list.
    const int expectedChildren[] = {9, 8, 6, 9, 8};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(tree[i].children.size(), expectedChildren[i]) << i;
        for (const core::RightsNode& child : tree[i].children) {
            // An item's number is its menu's number followed by one digit, so integer division
            // gives the menu: 16 / 10 = 1.
            EXPECT_EQ(child.object.NUMARA / 10, tree[i].object.NUMARA);
            EXPECT_TRUE(child.children.isEmpty()); // third-level objects are not shown
        }
    }
    EXPECT_EQ(tree[0].children[5].text(), QStringLiteral("[16] - Kullanıcı Tanımlama"));
    // The number can be read back from the shown text, "[16] - ..." giving 16; a text without a
    // bracketed number gives -1, which is no object's number.
    EXPECT_EQ(core::rightsNumberOfText(tree[0].children[5].text()), 16);
    EXPECT_EQ(core::rightsNumberOfText(QStringLiteral("Kullanıcı")), -1);
}

TEST_F(RightsStoreTest, AGapInTheCatalogueLeavesEveryItemUnderItsOwnMenu)
{
    // Takes one item from menu 1 and one from menu 2, so their counts fall from 9 to 8 and from 8
    // to 7. Items placed by counting rows would slide into a neighbouring menu; here menus 2 and 3
    // still begin with 21 and 31.
    seed.run("delete from NESNE where NUMARA in (15, 23)");
    const QList<core::RightsNode> tree = store.tree();
    ASSERT_EQ(tree.size(), 5);
    EXPECT_EQ(tree[0].children.size(), 8);
    EXPECT_EQ(tree[1].children.size(), 7);
    EXPECT_EQ(tree[1].children[0].object.NUMARA, 21);
    EXPECT_EQ(tree[2].children[0].object.NUMARA, 31);
}

TEST_F(RightsStoreTest, GrantingTwiceLeavesOneRowIgnoringCase)
{
    seed.user(QStringLiteral("AYŞE"));
    EXPECT_TRUE(store.grantModule(21, QStringLiteral("AYŞE")));
    // The result tells whether a row was added: a repeated grant gives false, also when the name
    // differs only in case, while another module for the same user is a new row.
    EXPECT_FALSE(store.grantModule(21, QStringLiteral("AYŞE")));
    EXPECT_FALSE(store.grantModule(21, QStringLiteral("ayşe")));
    EXPECT_TRUE(store.grantModule(22, QStringLiteral("AYŞE")));
    const QList<core::Grant> grants = store.moduleGrants(21);
    ASSERT_EQ(grants.size(), 1);
    EXPECT_EQ(grants[0].PRGKUL, QStringLiteral("AYŞE"));

    // Revoking goes by the row's REFNO, so the same user's grant on module 22 stays.
    store.revokeModule(grants[0].REFNO);
    EXPECT_TRUE(store.moduleGrants(21).isEmpty());
    EXPECT_EQ(store.moduleGrants(22).size(), 1);
}

TEST_F(RightsStoreTest, CompanyAndPeriodRights)
{
    const int zeytin = seed.company(QStringLiteral("ZEYTİN A.Ş."));
    seed.period(zeytin, QStringLiteral("2012"));
    seed.period(zeytin, QStringLiteral("2011"));
    const QList<core::CompanyPeriod> periods = store.companyPeriods();
    // The installation brings one period and the seed adds two. They were seeded as 2012, 2011 and
    // come back as 2011, 2012, so the order is not that of insertion.
    ASSERT_EQ(periods.size(), 3);
    EXPECT_EQ(periods[0].UNVAN, QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(periods[1].DONEM, QStringLiteral("2011"));
    EXPECT_EQ(periods[2].DONEM, QStringLiteral("2012"));
    EXPECT_EQ(periods[2].FRMREFNO, zeytin);

    // A company right is held per period: the second grant for 2012 is a duplicate, the one for
    // 2011 is not, and revoking 2012 leaves 2011 in place.
    EXPECT_TRUE(store.grantCompany(zeytin, QStringLiteral("2012"), QStringLiteral("AYŞE")));
    EXPECT_FALSE(store.grantCompany(zeytin, QStringLiteral("2012"), QStringLiteral("AYŞE")));
    EXPECT_TRUE(store.grantCompany(zeytin, QStringLiteral("2011"), QStringLiteral("AYŞE")));
    const QList<core::Grant> grants = store.companyGrants(zeytin, QStringLiteral("2012"));
    ASSERT_EQ(grants.size(), 1);
    store.revokeCompany(grants[0].REFNO);
    EXPECT_TRUE(store.companyGrants(zeytin, QStringLiteral("2012")).isEmpty());
    EXPECT_EQ(store.companyGrants(zeytin, QStringLiteral("2011")).size(), 1);
}

TEST_F(RightsStoreTest, RestrictionRows)
{
    const int ayse = seed.user(QStringLiteral("AYŞE"));
    // Only the key and the user are given, which leaves both flags null in the stored row.
    seed.run("insert into KISITLAMA (REFNO, KULREFNO) values (gen_id(KISITLAMA_REFGEN, 1), :K)",
             {{"K", ayse}});
    QList<core::RestrictionRow> rows = store.restrictions();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].SILME, 0); // null reads as "may"
    EXPECT_EQ(rows[0].DUZELTME, 0);

    rows[0].DUZELTME = 1;
    store.saveRestriction(rows[0]);
    // A row not yet stored: saving it inserts it and writes the new key back into REFNO, as
    // checked below.
    core::RestrictionRow added;
    added.KULREFNO = inst.demo().adminRefNo;
    added.SILME = 1;
    store.saveRestriction(added);
    EXPECT_GT(added.REFNO, 0);

    rows = store.restrictions();
    ASSERT_EQ(rows.size(), 2);
    // The administrator's row comes first although it was added second, so rows[0] is now a
    // different row from the one edited above.
    EXPECT_EQ(rows[0].KULREFNO.toInt(), inst.demo().adminRefNo);
    EXPECT_EQ(rows[0].SILME, 1);
    EXPECT_EQ(rows[1].DUZELTME, 1);
    store.removeRestriction(rows[0].REFNO);
    EXPECT_EQ(store.restrictions().size(), 1);
}

TEST_F(RightsStoreTest, ChangesNotCommittedAreLost)
{
    store.grantModule(21, QStringLiteral("AYŞE"));
    // The grant was pending in sys.tr only, so the rollback leaves no row in HAKLAR.
    sys.tr.rollback();
    EXPECT_EQ(seed.count("select count(*) from HAKLAR"), 0);
}

// The rights the editor commits are what the next login of the user loads, and what the
// menu rule enables.
TEST_F(RightsStoreTest, TheNextLoginSeesGrantsAndRevocations)
{
    ScriptedMessageBox box;
    seed.user(QStringLiteral("AYŞE"), QStringLiteral("1"));
    // Builds a new LoginService over the same shared session for each call, so every call loads
    // the rights afresh.
    auto logIn = [&] {
        core::LoginService login(core::session(), core::boxTeller());
        EXPECT_TRUE(login.start());
        QString user = QStringLiteral("AYŞE");
        QString password = QStringLiteral("1");
        return login.logIn(inst.demo().companyRefNo, user, password);
    };

    // The administrator's edits, made beside the clerk's session, which stays as it is.
    auto asAdministrator = [](const std::function<void()>& edit) {
        // The session is copied by value and put back whole, so the edit runs under the
        // administrator's name and the rights loaded for the clerk are untouched afterwards.
        const core::Session clerk = core::session();
        core::session().UserName = QStringLiteral("ADMIN");
        edit();
        core::session() = clerk;
    };

    // User and password are right, but no company has been granted yet.
    EXPECT_EQ(logIn(), core::LoginService::Result::NoCompanyRight);

    asAdministrator([&] {
        store.grantCompany(inst.demo().companyRefNo, TestInstallation::period(),
                           QStringLiteral("AYŞE"));
        store.grantModule(2, QStringLiteral("AYŞE"));
        store.grantModule(21, QStringLiteral("AYŞE"));
    });
    // Commits the grants for the login to find and keeps the transaction open for the store's
    // later edits.
    sys.tr.commitRetaining();
    ASSERT_EQ(logIn(), core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(core::menuItemEnabledForSession(2));
    EXPECT_TRUE(core::menuItemEnabledForSession(21));
    // Being granted menu 2 does not bring its items along: 21 has a row of its own, 22 has none.
    EXPECT_FALSE(core::menuItemEnabledForSession(22));
    EXPECT_FALSE(core::menuItemEnabledForSession(1));

    asAdministrator([&] {
        // Only one user was granted module 21, so the first grant is the clerk's.
        store.revokeModule(store.moduleGrants(21).first().REFNO);
        store.grantModule(22, QStringLiteral("AYŞE"));
    });
    sys.tr.commitRetaining();
    // The running session keeps what it loaded; the next login sees the change.
    EXPECT_TRUE(core::menuItemEnabledForSession(21));
    ASSERT_EQ(logIn(), core::LoginService::Result::LoggedIn);
    EXPECT_FALSE(core::menuItemEnabledForSession(21));
    EXPECT_TRUE(core::menuItemEnabledForSession(22));
}
