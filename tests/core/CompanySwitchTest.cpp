/*
 * Runs CompanySwitch on the databases of a test installation and checks what a move to another
 * company and period changes, refuses or undoes. The fixture logs a user in on the demo company,
 * connects the data module and prepares a second company; switchTo then runs the switch and shows
 * the messages it kept. The outcome is read from the process-wide core::session(), from the data
 * module's connection, from the scripted message box and, in some tests, from the session's row in
 * PRGSTATUS.
 */
#include "core/CompanySwitch.h"
#include "RightsSeed.h"
#include "core/BoxTeller.h"
#include "core/DatabaseNames.h"
#include "core/DocumentSeries.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/PeriodTransferLock.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/dmUn.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// These texts are spelled out in the test, so a changed word, or a change to the \r that breaks a
// line, makes the comparisons fail.
const QString kSwitched = QStringLiteral("FİRMA/DÖNEM DEĞİŞTİRME İŞLEMİ BAŞARI İLE TAMAMLANDI");
const QString kNotFound = QStringLiteral("FİRMA VEYA FİRMAYA AİT DÖNEM BULUNAMADI");
const QString kNoRight = QStringLiteral(
    "SEÇİLEN FİRMA VEYA DÖNEM ÜZERİNDE YETKİNİZ YOK\rLÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜNÜZ !");
const QString kModulesOpen = QStringLiteral(
    "AÇIK MODÜLLER VAR, FİRMA/DÖNEM DEĞİŞTİRMEDEN ÖNCE LÜTFEN AÇIK MODÜLLERİ KAPATINIZ");

// A session logged in to the demo company, with the data module connected, and a second
// company ZEYTİN with the period 2012 (its own settings, series and point of sale).
class CompanySwitchTest : public ::testing::Test
{
protected:
    // The user and the right on the demo period must exist before logIn at the end, which asserts
    // that the login succeeds. No right on the second company is given here; a test that needs one
    // grants it itself.
    void SetUp() override
    {
        core::ReadLinkCfg(core::boxTeller());
        zeytin = seed.company(QStringLiteral("ZEYTİN A.Ş."));
        seed.period(zeytin, QStringLiteral("2012"));
        zeytinFile = seed.periodFile(zeytin, QStringLiteral("2012"));
        {
            // The block ends this direct connection's life right after the commit, so the fixture
            // does not hold it when the switch later opens the same file.
            DirectDatabase company(zeytinFile);
            // DVZKULLANIM 1 and HSFATSERI ZY are marks: the switch test looks for them in the
            // session to see that the settings were read again from this file.
            db::Query::run(company.tr,
                           QStringLiteral("update or insert into AYARLAR (REFNO, DVZKULLANIM, "
                                          "HSFATSERI) values (1, 1, 'ZY')"));
            company.tr.commit();
        }
        // The series ZF is tied to the second company and shows after a switch that the document
        // series were loaded for it.
        seed.run("insert into EVRSERI (REFNO, FREFNO, EVRTIPI, SERI) "
                 "values (gen_id(EVRSERI_REFGEN, 1), :F, 'Satış Faturası', 'ZF')",
                 {{"F", zeytin}});
        // This sales point is why the switch test expects SalesPointsExist to be 1.
        seed.run("insert into SANOK (REFNO, SIRKETREFNO, SANOKADI) "
                 "values (gen_id(SANOK_REFGEN, 1), :F, 'MERKEZ')",
                 {{"F", zeytin}});
        seed.user(QStringLiteral("AYŞE"), QStringLiteral("1"));
        seed.companyRight(QStringLiteral("AYŞE"), inst.demo().companyRefNo,
                          TestInstallation::period());
        logIn(QStringLiteral("AYŞE"), QStringLiteral("1"));
    }

    // Logs in and connects the data module to the databases of that login. SetUp calls it once,
    // and the administrator test calls it again with connections already open. A failed assert
    // returns from this function before anything is connected.
    void logIn(const QString& name, const QString& password)
    {
        core::LoginService login(core::session(), core::boxTeller());
        ASSERT_TRUE(login.start());
        QString user = name;
        QString typed = password;
        ASSERT_EQ(login.logIn(inst.demo().companyRefNo, user, typed),
                  core::LoginService::Result::LoggedIn);
        // Connections of an earlier login are dropped first, so that the module opens the
        // databases of the session just logged in.
        data.DisconnectAll();
        data.ConnectCompanyDB();
        data.ConnectSystemDB();
        // core::EvrSeri() is not part of the fixture, so it is closed here to keep the series
        // checks from depending on a list loaded earlier.
        core::EvrSeri().close();
        // ownTr works over this connection, apart from the data module's RavoSysTR, and is what
        // the tests hand to the switch.
        core::connectSystemDatabase(ownSys);
    }

    // Runs one switch and then shows its messages as the window would. With openModules at 0 the
    // switch may go on; the refusal test passes 1 to stand for a window still open.
    core::CompanySwitch::Result switchTo(int company, const QString& name, const QString& period,
                                         int openModules = 0)
    {
        core::CompanySwitch sw(data.KondDB, data.KondTR, data.RavoSysTR);
        // Counted from here because a login or an earlier switch may already have used the box.
        const auto shown = box.calls().size();
        const core::CompanySwitch::Result result =
            sw.run(ownTr, core::CompanyRow{company, name, {}, {}, {}}, period, openModules);
        // The switch tells nothing itself: the window tells what it kept, in order.
        EXPECT_EQ(box.calls().size(), shown);
        // takeTold hands over the messages and empties the list. The second call must return
        // nothing, or the same message could be shown twice.
        core::showRefusals(sw.takeTold());
        EXPECT_TRUE(sw.takeTold().isEmpty());
        return result;
    }

    // The session still works on the demo company.
    void expectUnchanged()
    {
        EXPECT_EQ(core::session().FirmRefNo, inst.demo().companyRefNo);
        EXPECT_EQ(core::session().CurrentPeriod, TestInstallation::period());
        EXPECT_EQ(core::session().FirmFolder,
                  QStringLiteral("QK") + QString::number(inst.demo().companyRefNo));
        // Both names are made canonical before the comparison, since one file can be written in
        // several ways, for example through a symbolic link.
        EXPECT_EQ(QFileInfo(data.KondDB.params().database).canonicalFilePath(),
                  QFileInfo(inst.demo().companyDatabase).canonicalFilePath());
        // An active transaction and a readable table show that the old database can be worked on,
        // which the connection parameters alone would not prove.
        EXPECT_TRUE(data.KondTR.isActive());
        EXPECT_NO_THROW(db::Query::rows(data.KondTR, QStringLiteral("select * from AYARLAR")));
    }

    // The order of the members counts: seed is built from inst, and ownTr from ownSys. Destruction
    // runs backwards, so the transactions and connections go before the installation whose files
    // they use.
    TestInstallation inst;
    RightsSeed seed{inst};
    ScriptedMessageBox box;
    core::Tdm data;
    db::Database ownSys;
    db::Transaction ownTr{ownSys};
    int zeytin = 0;
    QString zeytinFile;
};

} // namespace

TEST_F(CompanySwitchTest, CompaniesByName)
{
    // The user has no right on the second company at this point, yet it is listed: the list does
    // not depend on rights. ÖRNEK FİRMA comes first by name.
    const QList<core::CompanyRow> list = core::CompanySwitch::companies(ownTr);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].UNVAN, QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(list[1].REFNO, zeytin);
}

TEST_F(CompanySwitchTest, SwitchesToAnAllowedPeriodAndReloadsTheCompany)
{
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2012"));
    // Work pending on the old company's transaction is committed before the move.
    db::Query::run(data.KondTR,
                   QStringLiteral("insert into STKGRP (REFNO, GRUPADI) values (77, 'X')"));
    // Noted before the switch so that the values after it can be compared with them.
    const int rights0 = core::session().RightsList[0];
    const QDate workDate = core::session().WorkDate;

    ASSERT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2012")),
              core::CompanySwitch::Result::Switched);
    EXPECT_EQ(box.texts(), QStringList{kSwitched});
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("Tebrikler")});

    const core::Session& s = core::session();
    EXPECT_EQ(s.FirmRefNo, zeytin);
    EXPECT_EQ(s.FirmFolder, QStringLiteral("QK") + QString::number(zeytin));
    EXPECT_EQ(s.FirmName, QStringLiteral("ZEYTİN A.Ş."));
    EXPECT_EQ(s.CurrentPeriod, QStringLiteral("2012"));
    EXPECT_EQ(s.CompanySettings.DVZKULLANIM, 1);
    EXPECT_EQ(s.CompanySettings.HSFATSERI, QStringLiteral("ZY"));
    EXPECT_EQ(s.SalesPointsExist, 1);
    EXPECT_EQ(core::EvrSeri().defaultSeries(QStringLiteral("Satış Faturası")),
              QStringLiteral("ZF"));
    // Neither the rights nor the working date move with the company.
    EXPECT_EQ(s.RightsList[0], rights0);
    EXPECT_EQ(s.WorkDate, workDate);

    EXPECT_EQ(QFileInfo(data.KondDB.params().database).canonicalFilePath(),
              QFileInfo(zeytinFile).canonicalFilePath());
    // The pending STKGRP row must be absent from the new file and present once in the old one. The
    // old file is read over a separate connection, which sees committed rows only, so the count of
    // 1 proves the commit.
    EXPECT_TRUE(db::Query::rows(data.KondTR, QStringLiteral("select * from STKGRP")).isEmpty());
    DirectDatabase old(inst.demo().companyDatabase);
    EXPECT_EQ(db::Query::scalar(old.tr, QStringLiteral("select count(*) from STKGRP")).toInt(), 1);
}

TEST_F(CompanySwitchTest, AdminNeedsNoCompanyRight)
{
    // Logs in again over the user of SetUp. No right on the second company was seeded for the
    // administrator, so success here comes from being the administrator.
    logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword());
    EXPECT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2012")),
              core::CompanySwitch::Result::Switched);
    EXPECT_EQ(core::session().FirmRefNo, zeytin);
}

TEST_F(CompanySwitchTest, RefusalsLeaveTheSessionWhereItWas)
{
    // The rights cover 2012 and 2013 but not 2014. The year 2014 has no DONEM row either and still
    // ends as NoRight, so the right is looked at before the row.
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2012"));
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2013"));
    seed.periodFile(zeytin, QStringLiteral("2013")); // a file, but no DONEM row
    seed.periodFile(zeytin, QStringLiteral("2014"));
    // The badly formed periods end as NoPeriod although no right on them exists, so the form of
    // the name is checked before the right. "../2" has four characters like a year, so a check of
    // the length alone would let it through; "20122" has five. The last case uses a period that is
    // otherwise allowed, which leaves the open window as the reason.
    struct Case
    {
        const char* name;
        QString period;
        int openModules;
        core::CompanySwitch::Result result;
        QString message;
    } cases[] = {
        {"unknown period", QStringLiteral("2013"), 0, core::CompanySwitch::Result::NoPeriod,
         kNotFound},
        {"no right", QStringLiteral("2014"), 0, core::CompanySwitch::Result::NoRight, kNoRight},
        {"a path", QStringLiteral("../2"), 0, core::CompanySwitch::Result::NoPeriod, kNotFound},
        {"too long", QStringLiteral("20122"), 0, core::CompanySwitch::Result::NoPeriod, kNotFound},
        {"empty", QString(), 0, core::CompanySwitch::Result::NoPeriod, kNotFound},
        {"open windows", QStringLiteral("2012"), 1, core::CompanySwitch::Result::ModulesOpen,
         kModulesOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the texts of the case before would still be in the list, and the comparison
        // with a single message would fail.
        box.clear();
        EXPECT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), c.period, c.openModules),
                  c.result);
        EXPECT_EQ(box.texts(), QStringList{c.message});
        // The cases share one fixture, so the session is checked after each of them and not just
        // at the end.
        expectUnchanged();
    }
}

// A switch into a period a year-end transfer holds is refused in Turkish and leaves the session
// and its row where they were; a switch that goes through moves the row to the new period, so
// a transfer of that period then names the clerk.
TEST_F(CompanySwitchTest, APeriodUnderAYearEndIsRefusedAndTheSessionRowFollowsASwitch)
{
    // With the right granted and the file present, the transfer's lock is the one thing left that
    // can stop the switch.
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2012"));
    const QVariantMap own{{"S", core::session().SessionId}};
    const char* sessionRow = "select FREFNO, DREFNO from PRGSTATUS where SESSIONID = :S";
    // The transfer works over its own connection to the system database, as a separate program
    // would.
    DirectDatabase admin(inst.demo().systemDatabase);
    core::PeriodTransferLock transfer(admin.db);
    // acquire returns nullopt when it gets the periods and a Refusal with the message when it does
    // not.
    ASSERT_EQ(transfer.acquire(zeytin, {QStringLiteral("2012")}), std::nullopt);

    EXPECT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2012")),
              core::CompanySwitch::Result::PeriodInTransfer);
    EXPECT_EQ(box.texts(), QStringList{core::periodInTransferRefusal().message});
    expectUnchanged();
    auto rows = seed.rows(sessionRow, own);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("FREFNO").toInt(), inst.demo().companyRefNo);
    EXPECT_EQ(rows[0].value("DREFNO").toInt(), inst.demo().periodRefNo);

    // The same call that was refused above must now succeed, which ties the refusal to the lock.
    transfer.release();
    box.clear();
    EXPECT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2012")),
              core::CompanySwitch::Result::Switched);
    // rows holds the result of the earlier query, so the session's row has to be read again after
    // the switch.
    rows = seed.rows(sessionRow, own);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("FREFNO").toInt(), zeytin);
    EXPECT_EQ(rows[0].value("DREFNO").toInt(),
              core::LoginService::periodRefNo(ownTr, zeytin, QStringLiteral("2012")));
    // Now the other way round: the session's row stands on 2012 of the second company, so the
    // transfer is refused, and its message names the user with the period in brackets.
    const std::optional<core::Refusal> refused = transfer.acquire(zeytin, {QStringLiteral("2012")});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, core::clerksInPeriodsMessage({QStringLiteral("AYŞE (2012)")}));
}

TEST_F(CompanySwitchTest, AMissingPeriodFileReconnectsThePreviousDatabase)
{
    // The period has its row and its right but no file, so the checks pass and the failure comes
    // when the database is connected. By then the old one has been left and must be connected
    // again.
    seed.period(zeytin, QStringLiteral("2015"));
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2015"));
    // NotFound and NoPeriod show the same text; the result tells a failed connection from a period
    // that was refused beforehand.
    EXPECT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2015")),
              core::CompanySwitch::Result::NotFound);
    EXPECT_EQ(box.texts(), QStringList{kNotFound});
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("DİKKAT")});
    expectUnchanged();
    // The session row names the period the session is back in.
    const auto rows = seed.rows("select FREFNO, DREFNO from PRGSTATUS where SESSIONID = :S",
                                {{"S", core::session().SessionId}});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("FREFNO").toInt(), inst.demo().companyRefNo);
    EXPECT_EQ(rows[0].value("DREFNO").toInt(), inst.demo().periodRefNo);
}

TEST_F(CompanySwitchTest, WhenThePreviousDatabaseIsGoneTooTheSessionIsLost)
{
    seed.period(zeytin, QStringLiteral("2015")); // a period without its file
    seed.companyRight(QStringLiteral("AYŞE"), zeytin, QStringLiteral("2015"));
    // The file worked on disappears while the session runs.
    ASSERT_TRUE(QFile::rename(inst.demo().companyDatabase,
                              inst.demo().companyDatabase + QStringLiteral(".gone")));

    // The switch finds no file for 2015 and then cannot go back either, because the old file no
    // longer has the name it is opened by.
    EXPECT_EQ(switchTo(zeytin, QStringLiteral("ZEYTİN A.Ş."), QStringLiteral("2015")),
              core::CompanySwitch::Result::SessionLost);
    // Two messages in this order: first why the switch failed, then that the program will close.
    ASSERT_EQ(box.texts().size(), 2);
    EXPECT_EQ(box.texts()[0], kNotFound);
    // Compared by its beginning only, since the text after "Hata :" is the error itself and may
    // differ from one system to another.
    EXPECT_TRUE(box.texts()[1].startsWith(QStringLiteral(
        "ÖNCEKİ FİRMA/DÖNEM VERİTABANINA DA BAĞLANILAMADI, PROGRAM KAPATILACAK.\rHata :")));
    EXPECT_EQ(box.captions()[1], QStringLiteral("DİKKAT"));
    EXPECT_FALSE(data.KondDB.isConnected());
    // The session's values still name the company it was on.
    EXPECT_EQ(core::session().FirmRefNo, inst.demo().companyRefNo);
}
