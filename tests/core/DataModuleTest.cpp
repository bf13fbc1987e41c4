/*
 * Exercises the start of the data module: connecting the company database named by the link
 * settings, the retry after a failed connection, and the sales point queries on the system
 * database. DataModuleCreate takes the user, company and settings from the process-wide session,
 * which the fixture fills in place of a login. When the connection fails it asks a question that
 * the scripted box answers; on Yes it calls editConnection and checks the settings again before it
 * connects. Answers and the dialog must therefore be set before DataModuleCreate is called.
 */
#include "RightsSeed.h"
#include "core/BoxTeller.h"
#include "core/LinkCfg.h"
#include "core/MasterLookups.h"
#include "core/PeriodTransferLock.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "db/Query.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Compared letter by letter, with the spaces on both sides and the \r between the lines.
const QString kNoConnection = QStringLiteral(
    "          BAĞLANTI SAĞLANAMADI !          \rLÜTFEN BAĞLANTI ŞEKLİNİZİ KONTROL EDİNİZ !");

} // namespace

class DataModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads the link settings of the test installation, which the tests below copy from the
        // session and change.
        core::ReadLinkCfg(core::boxTeller());
        core::Session& s = core::session();
        s.UserName = QStringLiteral("ADMIN");
        s.UserRefNo = inst.demo().adminRefNo;
        s.FirmRefNo = inst.demo().companyRefNo;
        // The folder is QK and the company's number, so company 7 would have QK7. A test can break
        // the connection by changing this value.
        s.FirmFolder = QStringLiteral("QK%1").arg(s.FirmRefNo);
    }

    TestInstallation inst;
    ScriptedMessageBox box;
    // Fixed so that the working date set at the start can be compared with a known day.
    FixedClock clock{QDate(2011, 5, 17)};
    core::Tdm data;
};

TEST_F(DataModule, ConnectsTheCompanyDatabaseOfTheSettingsPeriod)
{
    // Period and date start out wrong on purpose. The test then shows that DataModuleCreate sets
    // the period from the link settings and the date from the clock.
    core::session().CurrentPeriod = QStringLiteral("1999");
    core::session().WorkDate = QDate(2000, 1, 1);
    ASSERT_TRUE(data.DataModuleCreate());
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(core::session().CurrentPeriod, TestInstallation::period());
    EXPECT_EQ(core::session().WorkDate, QDate(2011, 5, 17));
    EXPECT_TRUE(data.KondTR.isActive());
    // The server is asked which file the transaction runs on, which says more than the name in the
    // connection parameters.
    const QString file =
        db::Query::scalar(data.KondTR, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE"))
            .toString();
    EXPECT_EQ(QFileInfo(file).canonicalFilePath(),
              QFileInfo(inst.demo().companyDatabase).canonicalFilePath());
    // The company template's tables are there.
    EXPECT_NO_THROW(db::Query::rows(data.KondTR, QStringLiteral("select * from AYARLAR")));
}

TEST_F(DataModule, AnUnreachableCompanyDatabaseEndsTheProgramOnNo)
{
    // No such folder exists in the installation, so the connection fails and the question appears.
    core::session().FirmFolder = QStringLiteral("QK999");
    box.answer(core::mrNo);
    EXPECT_FALSE(data.DataModuleCreate());
    // After No there is this one message: nothing is retried and no second text follows.
    EXPECT_EQ(box.texts(), QStringList{kNoConnection});
    EXPECT_FALSE(data.KondDB.isConnected());
}

TEST_F(DataModule, TheRetryChecksRightAndPeriodAgainstTheNewSettings)
{
    // cfg keeps the settings with the unusable period 2099, so that the last part of the test can
    // save them again.
    core::LinkCfgRecord cfg = core::session().LinkCfg;
    cfg.Period = QStringLiteral("2099");
    ASSERT_TRUE(core::SaveLinkCfg(cfg));

    // The dialog changes nothing useful: the period still has no row, so the program ends
    // without touching a company database.
    int dialogs = 0;
    // Counts its calls and saves nothing, so 2099 is still in force at the retry.
    data.editConnection = [&] { ++dialogs; };
    box.answer(core::mrYes);
    EXPECT_FALSE(data.DataModuleCreate());
    // The dialog opens once: a retry that fails ends the start and does not ask again.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(box.texts(),
              (QStringList{kNoConnection,
                           QStringLiteral("BAĞLANTI AYARLARINDAKİ DONEM BİLGİSİNDE SORUN VAR!")}));

    // A user without the right on the company and period the dialog chose is refused too.
    box.clear();
    // Only the name changes; UserRefNo is still the administrator's number. The refusal below
    // therefore goes by the user's name.
    core::session().UserName = QStringLiteral("VELİ");
    // This dialog chooses a period that exists, which leaves the missing right as the reason for
    // the refusal.
    data.editConnection = [&] {
        core::LinkCfgRecord fixed = core::session().LinkCfg;
        fixed.Period = TestInstallation::period();
        core::SaveLinkCfg(fixed);
    };
    box.answer(core::mrYes);
    EXPECT_FALSE(data.DataModuleCreate());
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_TRUE(box.texts()[1].startsWith(
        QStringLiteral("SEÇİLEN FİRMA VEYA DÖNEM ÜZERİNDE YETKİNİZ YOK")));
    EXPECT_FALSE(data.KondDB.isConnected());

    // The administrator with a period that exists gets the company database.
    box.clear();
    core::session().UserName = QStringLiteral("ADMIN");
    // The dialog above saved a good period. Without putting 2099 back the first connection would
    // succeed and the retry would not be reached.
    ASSERT_TRUE(core::SaveLinkCfg(cfg));
    // editConnection is still the dialog set for the user before, so Yes again leads to the period
    // that exists.
    box.answer(core::mrYes);
    EXPECT_TRUE(data.DataModuleCreate());
    EXPECT_TRUE(data.KondDB.isConnected());
    EXPECT_EQ(core::session().CurrentPeriod, TestInstallation::period());
}

// The login recorded the period of the settings it saw; the retry's dialog may choose another,
// and the session row follows the period this program then works in.
TEST_F(DataModule, TheRetryRecordsItsPeriodInTheSessionRow)
{
    RightsSeed seed(inst);
    const int company = inst.demo().companyRefNo;
    // A second period of the same company, with its own file, for the dialog to choose.
    const int other = seed.period(company, QStringLiteral("2012"));
    seed.periodFile(company, QStringLiteral("2012"));
    const int veli = seed.user(QStringLiteral("VELİ"));
    // Two rows share the session number 4242 and differ in the user. An update that looked at
    // SESSIONID alone would move both.
    seed.session(inst.demo().adminRefNo, company, inst.demo().periodRefNo, 4242);
    seed.session(veli, company, inst.demo().periodRefNo, 4242); // another program's row
    core::session().SessionId = 4242;

    core::session().LinkCfg.Period = QStringLiteral("2099"); // the first connection fails
    // Stands for the user choosing 2012 in the dialog and saving it.
    data.editConnection = [] {
        core::LinkCfgRecord chosen = core::session().LinkCfg;
        chosen.Period = QStringLiteral("2012");
        core::SaveLinkCfg(chosen);
    };
    box.answer(core::mrYes);
    ASSERT_TRUE(data.DataModuleCreate());
    EXPECT_EQ(core::session().CurrentPeriod, QStringLiteral("2012"));
    EXPECT_EQ(box.texts(), QStringList{kNoConnection});

    // The order by KREFNO puts the administrator, who was there before the seeded user, first.
    const auto rows = seed.rows("select KREFNO, FREFNO, DREFNO from PRGSTATUS "
                                "where SESSIONID = 4242 order by KREFNO");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("KREFNO").toInt(), inst.demo().adminRefNo);
    EXPECT_EQ(rows[0].value("FREFNO").toInt(), company);
    // The program's own row now names 2012, while the other user's row, checked next, stays on the
    // demo period.
    EXPECT_EQ(rows[0].value("DREFNO").toInt(), other);
    EXPECT_EQ(rows[1].value("DREFNO").toInt(), inst.demo().periodRefNo);
}

// The retry's dialog chooses a period a year-end transfer holds: the program is told so in
// Turkish and ends without the company database, and its session row goes with it.
TEST_F(DataModule, TheRetryIntoAPeriodUnderATransferEndsWithoutItsRow)
{
    RightsSeed seed(inst);
    const int company = inst.demo().companyRefNo;
    seed.period(company, QStringLiteral("2012"));
    seed.periodFile(company, QStringLiteral("2012"));
    // This row stands for the one the login recorded, still on the demo period.
    seed.session(inst.demo().adminRefNo, company, inst.demo().periodRefNo, 4242);
    core::session().SessionId = 4242;
    DirectDatabase admin(inst.demo().systemDatabase);
    core::PeriodTransferLock transfer(admin.db);
    // The lock is held before the start and stays held, so the retry into 2012 has to be refused.
    ASSERT_EQ(transfer.acquire(company, {QStringLiteral("2012")}), std::nullopt);

    core::session().LinkCfg.Period = QStringLiteral("2099"); // the first connection fails
    data.editConnection = [] {
        core::LinkCfgRecord chosen = core::session().LinkCfg;
        chosen.Period = QStringLiteral("2012");
        core::SaveLinkCfg(chosen);
    };
    box.answer(core::mrYes);
    EXPECT_FALSE(data.DataModuleCreate());
    // The question comes first and then the refusal, with the same text a company switch shows.
    EXPECT_EQ(box.texts(), (QStringList{kNoConnection, core::periodInTransferRefusal().message}));
    EXPECT_FALSE(data.KondDB.isConnected());
    // The row is deleted and not left on the old period, so nothing lists a program that has ended
    // as still working.
    EXPECT_TRUE(seed.rows("select * from PRGSTATUS where SESSIONID = 4242").isEmpty());
}

TEST_F(DataModule, SalesPointLookupsRunOnTheSystemDatabase)
{
    {
        // Two points are stored: number 1 for the demo company and number 2 for a company 77.
        DirectDatabase sys(inst.demo().systemDatabase);
        db::Query::run(
            sys.tr,
            QStringLiteral(
                "insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (1, :F, 'MERKEZ')"),
            {{QStringLiteral("F"), inst.demo().companyRefNo}});
        db::Query::run(
            sys.tr, QStringLiteral(
                        "insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (2, 77, 'ŞUBE')"));
        // The administrator is assigned to point 2, which belongs to the other company. The last
        // query still finds it, so it goes by the user and not by the company.
        db::Query::run(
            sys.tr,
            QStringLiteral(
                "insert into SANOKUSER (REFNO, SANOKREFNO, USERREFNO) values (1, 2, :U)"),
            {{QStringLiteral("U"), inst.demo().adminRefNo}});
        // Other connections do not see the rows until they are committed.
        sys.tr.commit();
    }
    {
        // The company's points by name, others' left out: what the report windows offer.
        DirectDatabase sys(inst.demo().systemDatabase);
        // AKSU has the higher number, 3, but must come before MERKEZ, number 1. This shows that
        // the list is sorted by name and not by number.
        db::Query::run(
            sys.tr,
            QStringLiteral(
                "insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) values (3, :F, 'AKSU')"),
            {{QStringLiteral("F"), inst.demo().companyRefNo}});
        const core::NamedKeys named = lookups::salesPointsOf(sys.tr, inst.demo().companyRefNo);
        ASSERT_EQ(named.size(), 2);
        EXPECT_EQ(named[0].refNo, 3);
        EXPECT_EQ(named[0].name, QStringLiteral("AKSU"));
        EXPECT_EQ(named[1].name, QStringLiteral("MERKEZ"));
        // Takes point 3 back, so that the queries below find the two committed points and the
        // expected single row for the company holds.
        sys.tr.rollback();
    }
    data.ConnectSystemDB();
    // "%" lets any value of its column through. Here the company decides and gives MERKEZ; in the
    // next query the number 2 decides, whatever the company.
    const auto points =
        data.Sanok.rows({{QStringLiteral("REFNO"), QStringLiteral("%")},
                         {QStringLiteral("SREFNO"), QString::number(inst.demo().companyRefNo)}});
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].value(QStringLiteral("SANOKADI")).toString(), QStringLiteral("MERKEZ"));
    EXPECT_EQ(data.Sanok
                  .rows({{QStringLiteral("REFNO"), QStringLiteral("2")},
                         {QStringLiteral("SREFNO"), QStringLiteral("%")}})
                  .size(),
              1);
    const auto mine = data.SanokUser.rows({{QStringLiteral("REFNO"), inst.demo().adminRefNo}});
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].value(QStringLiteral("SANOKREFNO")).toInt(), 2);
}
