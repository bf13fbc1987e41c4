/*
 * Runs the store of program users against a test installation's system database and reads the
 * tables back to see what was written. A save or removal goes through the store; the rows are then
 * checked with plain SQL, and passwords by a real login through the login service, which shares
 * the global session with the tests. Refusals arrive as a RefusalError carrying a Turkish message,
 * failures of the database as a DbError. Users are seeded first, and a company right is given to a
 * new user before it logs in.
 */
#include "core/UserStore.h"
#include "RightsSeed.h"
#include "core/BoxTeller.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/Session.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

class UserStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::ReadLinkCfg(core::boxTeller());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a login
        // service that did not start.
        ASSERT_TRUE(login.start());
        // The installation leaves the session before a login; the users are edited by the
        // administrator (a login in a test names its own user after).
        core::session().UserName = QStringLiteral("ADMIN");
    }

    // A login attempt of the user in the demo company; the session's user on success.
    bool logsIn(const QString& user, const QString& password)
    {
        // The login gets copies, so nothing it does to the name or password reaches the caller's
        // strings.
        QString u = user;
        QString p = password;
        const auto result = login.logIn(inst.demo().companyRefNo, u, p);
        // Messages of this attempt are dropped, so they cannot be mistaken for those of a later
        // step.
        box.clear();
        return result == core::LoginService::Result::LoggedIn;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The seed and the database connection need the installation, and the store works on
    // the transaction of sys, so each must come after what it uses.
    TestInstallation inst;
    RightsSeed seed{inst};
    ScriptedMessageBox box;
    core::LoginService login{core::session(), core::boxTeller()};
    DirectDatabase sys{inst.demo().systemDatabase};
    core::UserStore store{sys.tr};
};

} // namespace

TEST_F(UserStoreTest, NewUserIsStoredHashedAndLogsIn)
{
    core::UserRecord u;
    // The name is given in small letters on purpose: save stores it in Turkish capitals and writes
    // both that form and the new number back into the record.
    u.KADI = QStringLiteral("ayşe");
    u.TADI = QStringLiteral("Ayşe Yılmaz");
    ASSERT_NO_THROW(store.save(u, QStringLiteral("gizli"), QStringLiteral("ADMIN")));
    EXPECT_GT(u.REFNO, 0);
    EXPECT_EQ(u.KADI, QStringLiteral("AYŞE"));

    const auto rows =
        seed.rows("select KADI, PS, ZEMRES from PRGUSER where REFNO = :R", {{"R", u.REFNO}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(PasswordHash::isHash(rows[0].value("PS").toString()));
    // ZEMRES was not set above, so a new record saved as it is ends up with 1.
    EXPECT_EQ(rows[0].value("ZEMRES").toInt(), 1);

    seed.companyRight(QStringLiteral("AYŞE"), inst.demo().companyRefNo, TestInstallation::period());
    // The password was saved as gizli and is typed here in capitals: case does not matter at
    // login, and i matches İ by the Turkish rule.
    EXPECT_TRUE(logsIn(QStringLiteral("AYŞE"), QStringLiteral("GİZLİ")));
}

TEST_F(UserStoreTest, SavingWithoutAPasswordKeepsTheStoredOne)
{
    seed.user(QStringLiteral("MEHMET"), QStringLiteral("ESKİ"));
    seed.companyRight(QStringLiteral("MEHMET"), inst.demo().companyRefNo,
                      TestInstallation::period());
    // The list is expected to end with the user just seeded; the assertion below guards that
    // before the record is changed.
    core::UserRecord u = store.users().last();
    ASSERT_EQ(u.KADI, QStringLiteral("MEHMET"));
    u.TADI = QStringLiteral("Mehmet Kaya");
    u.ZEMRES = 0;
    // nullopt says that no password was typed, which differs from an empty one: the other fields
    // are written and the stored hash stays.
    ASSERT_NO_THROW(store.save(u, std::nullopt, QStringLiteral("ADMIN")));

    EXPECT_TRUE(logsIn(QStringLiteral("MEHMET"), QStringLiteral("ESKİ")));
    // The 0 saved in ZEMRES reaches the session through the login just made, so this must come
    // after it.
    EXPECT_FALSE(core::session().ShowBackground);
    EXPECT_EQ(store.users().last().TADI, QStringLiteral("Mehmet Kaya"));
}

// Whether a password was typed is the caller's flag: a password that reads as the
// placeholder word is a password like any other.
TEST_F(UserStoreTest, APasswordEqualToThePlaceholderIsStored)
{
    core::UserRecord u;
    u.KADI = QStringLiteral("ALİ");
    ASSERT_NO_THROW(store.save(u, QStringLiteral("HEBELEPLUP"), QStringLiteral("ADMIN")));
    seed.companyRight(QStringLiteral("ALİ"), inst.demo().companyRefNo, TestInstallation::period());
    EXPECT_TRUE(logsIn(QStringLiteral("ALİ"), QStringLiteral("hebeleplup")));
}

TEST_F(UserStoreTest, TheNameOfASavedUserStays)
{
    const int refNo = seed.user(QStringLiteral("VELİ"));
    core::UserRecord u = store.users().last();
    // The new name is dropped without an error: the save succeeds and the row keeps VELİ.
    u.KADI = QStringLiteral("DELİ");
    ASSERT_NO_THROW(store.save(u, std::nullopt, QStringLiteral("ADMIN")));
    EXPECT_EQ(seed.rows("select KADI from PRGUSER where REFNO = :R", {{"R", refNo}})[0]
                  .value("KADI")
                  .toString(),
              QStringLiteral("VELİ"));
}

TEST_F(UserStoreTest, ADuplicateNameIsADatabaseError)
{
    core::UserRecord u;
    // REFNO is left unset, so this is saved as a new user and not as a change of the existing
    // ADMIN.
    u.KADI = QStringLiteral("ADMIN");
    try {
        store.save(u, QStringLiteral("X"), QStringLiteral("ADMIN"));
        FAIL() << "saved a second ADMIN";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isDuplicateKey());
    }
    // The refused insert leaves just the ADMIN row of the installation.
    EXPECT_EQ(seed.count("select count(*) from PRGUSER"), 1);
}

// Needs no fixture: saveRefusal is static and judges from its arguments alone, without a database.
TEST(UserStoreChecks, RefusalsBeforeAnythingIsWritten)
{
    core::UserRecord saved;
    saved.REFNO = 5;
    saved.KADI = QStringLiteral("AYŞE");
    core::UserRecord admin;
    admin.REFNO = 1;
    admin.KADI = QStringLiteral("ADMIN");
    core::UserRecord unnamed;
    unnamed.KADI = QStringLiteral(" ");
    const QString differ = QStringLiteral("GİRİLEN ŞİFRELER AYNI DEĞİL,TEKRAR DENEYİNİZ.");
    const QString badName = QStringLiteral("KULLANICI ADINI DÜZELTİNİZ.. ");
    const QString adminOnly = QStringLiteral("YÖNETİCİ ŞİFRESİNİ YALNIZCA YÖNETİCİ DEĞİŞTİREBİLİR");

    struct Case
    {
        core::UserRecord user;
        // Whether a password was typed. With false the ADMIN row may be changed by MEHMET, with
        // true only by ADMIN.
        bool given;
        QString password, repeated, actor, expected;
    } cases[] = {
        {saved, true, "A", "B", "ADMIN", differ},   {unnamed, true, "A", "A", "ADMIN", badName},
        {unnamed, true, "A", "B", "ADMIN", differ}, // the passwords are checked first
        {saved, true, "A", "A", "MEHMET", {}},      {admin, true, "A", "A", "MEHMET", adminOnly},
        {admin, false, "", "", "MEHMET", {}}, // the rest of the ADMIN row may be changed
        {admin, true, "A", "A", "ADMIN", {}},
    };
    for (const Case& c : cases) {
        const auto refused =
            core::UserStore::saveRefusal(c.user, c.given, c.password, c.repeated, c.actor);
        // No refusal is compared as an empty message, which is what {} stands for in the table.
        EXPECT_EQ(refused ? refused->message : QString(), c.expected)
            << c.user.KADI.toStdString() << " by " << c.actor.toStdString();
        if (refused) {
            EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
        }
    }
}

// A name longer than the column is refused in Turkish before anything is written, whoever calls:
// the engine's own refusal is English.
TEST_F(UserStoreTest, ANameLongerThanTheColumnIsRefusedAndNothingIsWritten)
{
    const QString tooLong = QStringLiteral("KULLANICI ADI EN FAZLA 15 KARAKTER OLABİLİR");
    struct Case
    {
        const char* name;
        QString expected;
    };
    // The limit counts characters after trimming, not bytes: onbeş-karakterl has 15 characters but
    // 16 bytes in UTF-8 and is stored, onaltı-karakterl has 16 and is refused. The last name is 19
    // long with its blanks and 15 without them, so it passes.
    for (const Case& c :
         {Case{"onbeş-karakterl", QString()}, Case{"onaltı-karakterl", tooLong},
          Case{"yirmi yedi karakterlik isim", tooLong}, Case{"  onbeş-karakterl  ", QString()}}) {
        SCOPED_TRACE(c.name);
        const int before = seed.count("select count(*) from PRGUSER");
        core::UserRecord u;
        u.KADI = QString::fromUtf8(c.name);
        QString refused;
        try {
            store.save(u, QStringLiteral("gizli"), QStringLiteral("ADMIN"));
        } catch (const core::RefusalError& e) {
            refused = e.refusal().message;
        }
        EXPECT_EQ(refused, c.expected);
        EXPECT_EQ(seed.count("select count(*) from PRGUSER"),
                  before + (c.expected.isEmpty() ? 1 : 0));
        // The last case stores the same name as the first once its blanks are gone; if the first
        // row stayed, that save would fail as a duplicate.
        if (c.expected.isEmpty())
            seed.run("delete from PRGUSER where REFNO = :R", {{"R", u.REFNO}});
    }
}

TEST_F(UserStoreTest, OnlyAdminChangesTheAdminPassword)
{
    core::UserRecord admin = store.users().first();
    ASSERT_EQ(admin.KADI, QStringLiteral("ADMIN"));
    EXPECT_THROW(store.save(admin, QStringLiteral("YENİ"), QStringLiteral("MEHMET")),
                 core::RefusalError);
    // The refused save must not have touched the stored password, so the old one still logs in.
    EXPECT_TRUE(logsIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()));
    // The same record and password as in the refused save; only the acting user differs.
    EXPECT_NO_THROW(store.save(admin, QStringLiteral("YENİ"), QStringLiteral("ADMIN")));
    EXPECT_TRUE(logsIn(QStringLiteral("ADMIN"), QStringLiteral("YENİ")));
}

TEST_F(UserStoreTest, DeletingAUserTakesItsRightsWithIt)
{
    const int refNo = seed.user(QStringLiteral("AYŞE"));
    // The second user gets the same kinds of rows, to show that the removal takes the rows of one
    // user and not whole tables.
    const int other = seed.user(QStringLiteral("MEHMET"));
    for (const QString& name : {QStringLiteral("AYŞE"), QStringLiteral("MEHMET")}) {
        seed.right(name, 21);
        seed.companyRight(name, inst.demo().companyRefNo, TestInstallation::period());
    }
    seed.restriction(refNo, 1, 1);
    seed.restriction(other, 1, 1);
    // Both work at a point of sale of the demo company.
    db::Query::run(sys.tr,
                   QStringLiteral("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (901, "
                                  ":F, 'MAĞAZA')"),
                   {{"F", inst.demo().companyRefNo}});
    for (const auto& [key, user] : {std::pair{902, refNo}, std::pair{903, other}})
        db::Query::run(sys.tr,
                       QStringLiteral("insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) "
                                      "values (:K, 901, :U)"),
                       {{"K", key}, {"U", user}});
    // The commit makes these rows visible to other transactions, and retaining keeps this one open
    // for the store, which was built on it.
    sys.tr.commitRetaining();

    core::UserRecord u;
    // HAKLAR and FRMHAKLAR refer to a user by name, KISITLAMA and SANOKUSER by number, so the
    // record carries both.
    u.REFNO = refNo;
    u.KADI = QStringLiteral("AYŞE");
    ASSERT_NO_THROW(store.remove(u));
    // The place at the point goes with the user: left, it named nobody and kept the company.
    EXPECT_EQ(seed.count("select count(*) from SANOKUSER where USERREFNO = :R", {{"R", refNo}}), 0);
    EXPECT_EQ(seed.count("select count(*) from SANOKUSER where USERREFNO = :R", {{"R", other}}), 1);

    EXPECT_EQ(seed.count("select count(*) from PRGUSER where KADI = 'AYŞE'"), 0);
    EXPECT_EQ(seed.count("select count(*) from HAKLAR where PRGKUL = 'AYŞE'"), 0);
    EXPECT_EQ(seed.count("select count(*) from FRMHAKLAR where PRGKUL = 'AYŞE'"), 0);
    EXPECT_EQ(seed.count("select count(*) from KISITLAMA where KULREFNO = :R", {{"R", refNo}}), 0);
    // The other user keeps everything.
    EXPECT_EQ(seed.count("select count(*) from HAKLAR where PRGKUL = 'MEHMET'"), 1);
    EXPECT_EQ(seed.count("select count(*) from FRMHAKLAR where PRGKUL = 'MEHMET'"), 1);
    EXPECT_EQ(seed.count("select count(*) from KISITLAMA where KULREFNO = :R", {{"R", other}}), 1);

    // A new user of the same name starts without rights.
    core::UserRecord again;
    // Rights hang on the name: a row left behind for AYŞE would pass to the next user called so.
    again.KADI = QStringLiteral("AYŞE");
    ASSERT_NO_THROW(store.save(again, QStringLiteral("1"), QStringLiteral("ADMIN")));
    EXPECT_EQ(seed.count("select count(*) from HAKLAR where PRGKUL = 'AYŞE'"), 0);
}

TEST_F(UserStoreTest, TheAdministratorIsNeverDeleted)
{
    const core::UserRecord admin = store.users().first();
    try {
        store.remove(admin);
        ADD_FAILURE() << "ADMIN deleted";
    } catch (const core::RefusalError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("YÖNETİCİ KULLANICI SİLİNEMEZ"));
        EXPECT_EQ(e.caption(), QStringLiteral("DİKKAT"));
    }
    EXPECT_EQ(seed.count("select count(*) from PRGUSER where KADI = 'ADMIN'"), 1);
}

TEST_F(UserStoreTest, TheAdministrationProgramLeavesTheBackgroundColumnAlone)
{
    // The second argument false makes a store that leaves ZEMRES out of its writes.
    core::UserStore admin(sys.tr, false);
    core::UserRecord u;
    u.KADI = QStringLiteral("AYŞE");
    u.ZEMRES = 0;
    ASSERT_NO_THROW(admin.save(u, QStringLiteral("1"), QStringLiteral("ADMIN")));
    // The record holds 0, yet the column is null after the insert: the value was not written at
    // all.
    EXPECT_TRUE(seed.rows("select ZEMRES from PRGUSER where REFNO = :R", {{"R", u.REFNO}})[0]
                    .value("ZEMRES")
                    .isNull());
    seed.run("update PRGUSER set ZEMRES = 0 where REFNO = :R", {{"R", u.REFNO}});
    u.TADI = QStringLiteral("X");
    ASSERT_NO_THROW(admin.save(u, std::nullopt, QStringLiteral("ADMIN")));
    EXPECT_EQ(seed.rows("select ZEMRES from PRGUSER where REFNO = :R", {{"R", u.REFNO}})[0]
                  .value("ZEMRES")
                  .toInt(),
              0);
}
