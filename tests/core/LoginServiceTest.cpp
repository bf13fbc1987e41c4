/*
 * Checks the way into the program: connecting to the system database, listing companies, judging
 * name and password, and then the period, the company right and a running year-end transfer before
 * the session is filled and recorded in PRGSTATUS. The tests prepare a temporary installation, add
 * rows with SystemRows, call start and then logIn, and compare the result code with the messages,
 * the global session and the rows left in the database. start has to succeed before logIn, because
 * it opens the system database. Connection settings come from the session, so they are read or
 * saved before start, and a later change is passed on through settingsChanged.
 */
#include "core/LoginService.h"
#include "RightsSeed.h"
#include "core/BoxTeller.h"
#include "core/DbCredentials.h"
#include "core/IniFile.h"
#include "core/LinkCfg.h"
#include "core/PasswordHash.h"
#include "core/PeriodTransferLock.h"
#include "core/Session.h"
#include "core/SessionList.h"
#include "db/Query.h"
#include "support/RecordingTeller.h"
#include "support/ScriptedMessageBox.h"
#include "support/StoredPasswordCases.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString kWrong =
    QStringLiteral("KULLANICI ADI veya ŞİFRESİ HATALI LÜTFEN TEKRAR DENEYİNİZ !");
// The messages are compared whole, so the \r between the two lines and all spacing belong to what
// is expected.
const QString kNoAuthority = QStringLiteral(
    "PROGRAMI KULLANMAK İÇİN YETKİ GEREKLİDİR.\rLÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜN !");
const QString kNoRight = QStringLiteral(
    "SEÇİLEN FİRMA VEYA DÖNEM ÜZERİNDE YETKİNİZ YOK\rLÜTFEN SİSTEM YÖNETİCİSİ İLE GÖRÜŞÜNÜZ !");
const QString kNoPeriod = QStringLiteral("BAĞLANTI AYARLARINDAKİ DONEM BİLGİSİNDE SORUN VAR!");
const QString kNoConnection = QStringLiteral(
    "          BAĞLANTI SAĞLANAMADI !          \rLÜTFEN BAĞLANTI ŞEKLİNİZİ KONTROL EDİNİZ !");

// Rows of the system database written as the administration program would, with users
// whose stored password is given as it stands (a hash, or a plain legacy value).
class SystemRows : public RightsSeed
{
public:
    SystemRows(const TestInstallation& inst, const QString& path) : RightsSeed(inst, path) {}

    // Lets the base class create the user, then overwrites PS with the text as given, which is how
    // a plain password gets into the table.
    int user(const QString& name, const QString& storedPassword)
    {
        const int refNo = RightsSeed::user(name);
        run("update PRGUSER set PS = :P where REFNO = :R", {{"P", storedPassword}, {"R", refNo}});
        return refNo;
    }
    // The password must be given in Turkish upper case, because the login converts the typed text
    // to that form before verifying it; a lower-case one would never match.
    int hashedUser(const QString& name, const QString& upperPassword)
    {
        return RightsSeed::user(name, upperPassword);
    }
};

} // namespace

class Login : public ::testing::Test
{
protected:
    // Loads LINK.CFG of the test installation into the session, where the service finds the data
    // folder and the period.
    void SetUp() override { core::ReadLinkCfg(core::boxTeller()); }

    // The service takes name and password by reference and writes the upper-case form back, so
    // copies are passed and tests can use literals. A negative company stands for the demo
    // company; 0 is passed on, since it means that none was chosen.
    core::LoginService::Result logIn(const QString& user, const QString& password, int company = -1)
    {
        QString u = user;
        QString p = password;
        return login.logIn(company < 0 ? inst.demo().companyRefNo : company, u, p);
    }
    // Starts the service and drops whatever it showed, so a test counts only the messages of the
    // login that follows. A failed start is visible through the return value alone.
    bool started()
    {
        const bool ok = login.start();
        box.clear();
        return ok;
    }

    // Members are built in this order: the installation comes first because the seed below opens
    // its system database.
    TestInstallation inst;
    ScriptedMessageBox box;
    SystemRows sys{inst, inst.demo().systemDatabase};
    core::LoginService login{core::session(), core::boxTeller()};
};

TEST_F(Login, StartListsCompaniesInTurkishOrderAndOffersTheDefaultUser)
{
    sys.company(QStringLiteral("ZEYTİN A.Ş."));
    sys.company(QStringLiteral("ÇINAR LTD."));
    sys.company(QStringLiteral("CEVİZ LTD."));
    ASSERT_TRUE(login.start());
    QStringList names;
    for (const auto& c : login.companies())
        names << c.Name;
    // Turkish order puts Ç directly after C and Ö after O. By plain character code ÇINAR and ÖRNEK
    // would both come after ZEYTİN.
    EXPECT_EQ(names, (QStringList{QStringLiteral("CEVİZ LTD."), QStringLiteral("ÇINAR LTD."),
                                  QStringLiteral("ÖRNEK FİRMA"), QStringLiteral("ZEYTİN A.Ş.")}));
    EXPECT_EQ(core::session().LinkCfg.DefaultUser, QStringLiteral("ADMIN"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(Login, AFirstRunOpensTheSettingsDialogBeforeConnecting)
{
    // Copied before the file is removed, because a failed read replaces the session's record with
    // a fresh one.
    const core::LinkCfgRecord good = core::session().LinkCfg;
    QFile::remove(linkcfg::filePath());
    int dialogs = 0;
    // Stands in for the settings dialog: it counts its calls and saves working settings, as a user
    // would.
    login.editConnection = [&] {
        ++dialogs;
        core::SaveLinkCfg(good);
    };
    box.answer(core::mrNo); // do not create the missing file
    ASSERT_TRUE(login.start());
    // The dialog opened once, although the user declined to have the file created: the fresh
    // record alone is reason enough to open it.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(login.companies().size(), 1);
}

TEST_F(Login, UnreachableSystemDatabaseAsksOnceAndRetriesAfterTheDialog)
{
    const core::LinkCfgRecord good = core::session().LinkCfg;
    core::LinkCfgRecord bad = good;
    // Points to a folder that does not exist, so the connection must fail while the settings file
    // itself is readable.
    bad.DataFolder = inst.root() + QStringLiteral("/YOK");
    ASSERT_TRUE(core::SaveLinkCfg(bad));

    // No: the program ends.
    box.answer(core::mrNo);
    EXPECT_FALSE(login.start());
    EXPECT_EQ(box.texts(), QStringList{kNoConnection});

    // Yes, and the dialog still leaves it wrong: the final message and the end.
    box.clear();
    box.answer(core::mrYes);
    // A dialog closed without a change. The second attempt then fails too, and the service gives
    // up instead of asking again.
    login.editConnection = [] {};
    EXPECT_FALSE(login.start());
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.texts()[1],
              QStringLiteral("ÜZGÜNÜZ BAĞLANTI AYARLARINIZ HALEN YANLIŞ. TEKRAR DENEYİNİZ"));
    EXPECT_EQ(box.captions()[1], QStringLiteral("DİKKAT"));

    // Yes, and the dialog puts it right.
    box.clear();
    box.answer(core::mrYes);
    login.editConnection = [&] { core::SaveLinkCfg(good); };
    // The same service object has already failed twice; a failed start must leave it able to start
    // again.
    EXPECT_TRUE(login.start());
    EXPECT_TRUE(login.sysDb().isConnected());
}

TEST_F(Login, ADatabasePasswordOthersCanReadIsRefusedWithTheWayToFixIt)
{
    ASSERT_TRUE(core::writeDbCredentials(inst.programDir(),
                                         {QStringLiteral("SYSDBA"), QStringLiteral("x")}));
    const QString path = core::dbCredentialsPath(inst.programDir());
    // Adds read permission for the group, which is enough for the file to be refused.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_FALSE(login.start());
    ASSERT_EQ(box.calls().size(), 1); // no offer of the connection dialog
    EXPECT_TRUE(box.texts()[0].contains(QStringLiteral("chmod 600 ") + path))
        << box.texts()[0].toStdString();
    EXPECT_EQ(box.captions()[0], QStringLiteral("DİKKAT"));
    EXPECT_FALSE(login.sysDb().isConnected());

    box.clear();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Only the permissions have changed since the refusal, so it was caused by them and not by the
    // content of the file.
    EXPECT_TRUE(login.start());
}

TEST_F(Login, NoCompanyEndsTheProgram)
{
    sys.run("delete from SIRKET");
    EXPECT_FALSE(login.start());
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(
        box.texts()[0].contains(QStringLiteral("AÇILIŞI YAPILMIŞ HİÇ BİR FİRMA BULUNAMADI")));
    EXPECT_EQ(box.captions()[0], QStringLiteral("DİKKAT"));
    // The connection had to be open to find the list empty; a start that fails afterwards closes
    // it again.
    EXPECT_FALSE(login.sysDb().isConnected());
}

TEST_F(Login, AdminNeedsNoCompanyRightAndRecordsTheSession)
{
    ASSERT_TRUE(started());
    // Replaces the random source with a fixed number, so the session and its row can be checked
    // for an exact value.
    login.sessionIdSource = [] { return 424242; };
    // Typed in lower case, "admin" would be "ADMİN" in Turkish upper case.
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(box.calls().isEmpty());

    const core::Session& s = core::session();
    EXPECT_EQ(s.UserName, QStringLiteral("ADMIN"));
    // No companyRight was seeded for ADMIN, so reaching a filled session shows that this user
    // skips that check.
    EXPECT_EQ(s.UserRefNo, inst.demo().adminRefNo);
    EXPECT_EQ(s.FirmRefNo, inst.demo().companyRefNo);
    EXPECT_EQ(s.FirmFolder, QStringLiteral("QK%1").arg(inst.demo().companyRefNo));
    EXPECT_EQ(s.FirmName, QStringLiteral("ÖRNEK FİRMA"));
    EXPECT_EQ(s.SessionId, 424242);

    // The row ties the session to user, company and period by their keys; year-end transfers look
    // for these rows.
    const auto rows = sys.rows("select * from PRGSTATUS");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("KREFNO").toInt(), inst.demo().adminRefNo);
    EXPECT_EQ(rows[0].value("FREFNO").toInt(), inst.demo().companyRefNo);
    EXPECT_EQ(rows[0].value("DREFNO").toInt(), inst.demo().periodRefNo);
    EXPECT_EQ(rows[0].value("SESSIONID").toInt(), 424242);
}

TEST_F(Login, NameAndPasswordAreMatchedInTurkishUpperCase)
{
    const int company = inst.demo().companyRefNo;
    sys.hashedUser(QStringLiteral("ŞİRİN IŞIK"), QStringLiteral("ÇİÇEK"));
    sys.companyRight(QStringLiteral("ŞİRİN IŞIK"), company, TestInstallation::period());
    ASSERT_TRUE(started());
    QString user = QStringLiteral("şirin ışık");
    QString password = QStringLiteral("çiçek");
    EXPECT_EQ(login.logIn(company, user, password), core::LoginService::Result::LoggedIn);
    // The converted texts come back through the reference parameters, which is why this test does
    // not use the logIn helper.
    EXPECT_EQ(user, QStringLiteral("ŞİRİN IŞIK"));
    EXPECT_EQ(password, QStringLiteral("ÇİÇEK"));
    EXPECT_EQ(core::session().UserName, QStringLiteral("ŞİRİN IŞIK"));
}

TEST_F(Login, NoChosenCompanyDoesNothing)
{
    ASSERT_TRUE(started());
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("yanlış");
    EXPECT_EQ(login.logIn(0, user, password), core::LoginService::Result::Ignored);
    // The name is still in lower case, so the call returned before converting or checking
    // anything.
    EXPECT_EQ(user, QStringLiteral("admin"));
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(login.failedAttempts(), 0);
}

TEST_F(Login, TwoFailuresThenTheRightPasswordLogsIn)
{
    ASSERT_TRUE(started());
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), QStringLiteral("yanlış")),
              core::LoginService::Result::WrongCredentials);
    // An unknown name gives the same result and the same message as a wrong password, and it
    // counts as a failure in the same way.
    EXPECT_EQ(logIn(QStringLiteral("KİMSE"), TestInstallation::adminPassword()),
              core::LoginService::Result::WrongCredentials);
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    EXPECT_EQ(box.texts(), (QStringList{kWrong, kWrong}));
    EXPECT_EQ(box.captions(), (QStringList{QStringLiteral("Hata"), QStringLiteral("Hata")}));
}

TEST_F(Login, TheThirdFailureEndsTheProgram)
{
    ASSERT_TRUE(started());
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), QStringLiteral("1")),
              core::LoginService::Result::WrongCredentials);
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), QStringLiteral("2")),
              core::LoginService::Result::WrongCredentials);
    // The third failure shows the final message in place of the usual one, so three failures give
    // three messages and not four.
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), QStringLiteral("3")),
              core::LoginService::Result::EndProgram);
    EXPECT_EQ(box.texts(), (QStringList{kWrong, kWrong, kNoAuthority}));
    EXPECT_EQ(box.captions().last(), QStringLiteral("Dikkat"));
    EXPECT_TRUE(sys.rows("select * from PRGSTATUS").isEmpty());
}

TEST_F(Login, OtherUsersNeedTheRightForExactlyThatCompanyAndPeriod)
{
    const int company = inst.demo().companyRefNo;
    const int other = sys.company(QStringLiteral("BAŞKA FİRMA"));
    sys.period(other, TestInstallation::period());
    sys.hashedUser(QStringLiteral("VELİ"), QStringLiteral("PAROLA"));
    ASSERT_TRUE(started());

    // The steps build on each other, as rights added earlier stay in the table. Each adds one that
    // is wrong in one respect, the company or the period, until the last gives the exact pair.
    const struct
    {
        int rightCompany;
        QString rightPeriod;
        core::LoginService::Result expected;
    } steps[] = {
        {0, {}, core::LoginService::Result::NoCompanyRight}, // no row at all
        {other, TestInstallation::period(), core::LoginService::Result::NoCompanyRight},
        {company, QStringLiteral("2010"), core::LoginService::Result::NoCompanyRight},
        {company, TestInstallation::period(), core::LoginService::Result::LoggedIn},
    };
    for (const auto& step : steps) {
        // Company 0 marks the step that adds no right.
        if (step.rightCompany)
            sys.companyRight(QStringLiteral("VELİ"), step.rightCompany, step.rightPeriod);
        box.clear();
        EXPECT_EQ(logIn(QStringLiteral("veli"), QStringLiteral("parola"), company), step.expected);
        if (step.expected == core::LoginService::Result::NoCompanyRight) {
            EXPECT_EQ(box.texts(), QStringList{kNoRight});
            EXPECT_EQ(box.captions(), QStringList{QStringLiteral("Dikkat")});
        }
    }
    // Three refusals for lack of a right came before the successful login. Had they counted as
    // failures, the third would have ended the program.
    EXPECT_EQ(login.failedAttempts(), 0);
}

TEST_F(Login, RightsFillTheSlotsInArrivalOrderAndTheRestStayEmpty)
{
    ASSERT_TRUE(started());
    core::session().RightsList.fill(77); // left over from nothing: every slot is set by the login
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    // -1 marks an empty slot, so a user without rights leaves no 77 behind.
    for (int slot : core::session().RightsList)
        EXPECT_EQ(slot, -1);

    for (int n : {11, 21, 3})
        sys.right(QStringLiteral("ADMIN"), n);
    // A second login on the same service reads the rights afresh, so the three rows added in
    // between take effect.
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    const auto& list = core::session().RightsList;
    // Compared as a set, because the check is that the three rights fill the first three slots,
    // whichever of them comes first.
    EXPECT_EQ((QSet<int>{list[0], list[1], list[2]}), (QSet<int>{11, 21, 3}));
    EXPECT_EQ(list[3], -1);
    // 98 is the last index of the 99 slots.
    EXPECT_EQ(list[98], -1);
}

TEST_F(Login, MoreThan99RightsFillAll99Slots)
{
    // Seeds 120 rights, 100 to 219, which is 21 more than there are slots.
    for (int n = 100; n < 220; ++n)
        sys.right(QStringLiteral("ADMIN"), n);
    ASSERT_TRUE(started());
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    QSet<int> seen;
    for (int slot : core::session().RightsList) {
        // An empty slot would hold -1 and fail here, so this also proves that every slot is
        // filled.
        EXPECT_GE(slot, 100);
        seen.insert(slot);
    }
    // 99 different values: no right was stored twice, and those that found no slot were dropped
    // without an error.
    EXPECT_EQ(seen.size(), 99);
}

TEST_F(Login, RestrictionsComeFromTheFirstRowAndDefaultToZero)
{
    ASSERT_TRUE(started());
    // Both are set beforehand, so the zeros below must come from the login and not from a new
    // session. No restriction row exists yet.
    core::session().DeleteRestricted = 1;
    core::session().EditRestricted = 1;
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    EXPECT_EQ(core::session().DeleteRestricted, 0);
    EXPECT_EQ(core::session().EditRestricted, 0);

    // The row restricts deleting with 1 and leaves editing null, so the two values show which
    // column feeds which field.
    sys.restriction(inst.demo().adminRefNo, 1, QVariant()); // a null reads as 0
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    EXPECT_EQ(core::session().DeleteRestricted, 1);
    EXPECT_EQ(core::session().EditRestricted, 0);
}

TEST_F(Login, ASessionIdInUseIsDrawnAgain)
{
    sys.run("insert into PRGSTATUS (KREFNO, FREFNO, DREFNO, SESSIONID) values (99, 1, 1, 5)");
    ASSERT_TRUE(started());
    // 5 is taken by the row above and has to be refused twice before 7 is accepted. The list holds
    // exactly three numbers, so a fourth draw would find it empty.
    QList<int> draws{5, 5, 7};
    login.sessionIdSource = [&] { return draws.takeFirst(); };
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    EXPECT_EQ(core::session().SessionId, 7);
    // Nothing is left over, which shows that the repeated 5 was checked again and not skipped.
    EXPECT_TRUE(draws.isEmpty());
    EXPECT_EQ(sys.rows("select * from PRGSTATUS").size(), 2);
}

// A year-end transfer holding the company's period keeps the login out in Turkish, without a
// failed attempt and without a session row; the same period code of another company is not
// held; once the transfer has ended the login goes in.
TEST_F(Login, AYearEndTransferOfThePeriodKeepsTheLoginOutUntilItEnds)
{
    const int company = inst.demo().companyRefNo;
    const int other = sys.company(QStringLiteral("BAŞKA FİRMA"));
    sys.period(other, TestInstallation::period());
    sys.hashedUser(QStringLiteral("AYŞE"), QStringLiteral("PAROLA"));
    // The user gets the right for both companies, so the transfer is the only thing that can tell
    // the two logins apart.
    sys.companyRight(QStringLiteral("AYŞE"), company, TestInstallation::period());
    sys.companyRight(QStringLiteral("AYŞE"), other, TestInstallation::period());
    ASSERT_TRUE(started());

    // The transfer works on a connection of its own, as it would in another program, while the
    // service uses its own connection to the same database.
    DirectDatabase admin(inst.demo().systemDatabase);
    core::PeriodTransferLock transfer(admin.db);
    // An empty optional means that the transfer holds its periods. The demo company has a row for
    // 2011 only, so a target year without a row is no obstacle.
    ASSERT_EQ(transfer.acquire(company, {TestInstallation::period(), QStringLiteral("2012")}),
              std::nullopt);
    EXPECT_EQ(logIn(QStringLiteral("ayşe"), QStringLiteral("parola"), company),
              core::LoginService::Result::PeriodInTransfer);
    EXPECT_EQ(box.texts(), QStringList{core::periodInTransferRefusal().message});
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("DİKKAT")});
    EXPECT_TRUE(sys.rows("select * from PRGSTATUS").isEmpty());
    // Being kept out by a transfer says nothing about the password, so it must not use up one of
    // the three tries.
    EXPECT_EQ(login.failedAttempts(), 0);

    box.clear();
    EXPECT_EQ(logIn(QStringLiteral("ayşe"), QStringLiteral("parola"), other),
              core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(sys.rows("select * from PRGSTATUS").size(), 1);

    // The next login tries the same user, company and password as the refused one, so only the
    // release can explain its success.
    transfer.release();
    EXPECT_EQ(logIn(QStringLiteral("ayşe"), QStringLiteral("parola"), company),
              core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(box.calls().isEmpty());
    // Both logins left a row, since nothing here ends the first session.
    EXPECT_EQ(sys.rows("select * from PRGSTATUS").size(), 2);
}

// An administrator's save of the period holds its row for an instant: a login at that instant
// waits it out and goes in, where a year-end's hold, kept past the wait, keeps it out.
TEST_F(Login, APeriodSavedByTheAdministratorAtTheInstantOfTheLoginIsNoTransfer)
{
    sys.hashedUser(QStringLiteral("AYŞE"), QStringLiteral("PAROLA"));
    sys.companyRight(QStringLiteral("AYŞE"), inst.demo().companyRefNo, TestInstallation::period());
    ASSERT_TRUE(started());
    // Signals that the row is held. Without it the login could run before the update and the test
    // would pass without meeting a lock.
    std::promise<void> holding;
    std::thread administrator([&] {
        DirectDatabase admin(inst.demo().systemDatabase);
        admin.tr.start();
        // Sets the column to its own value: the data stays the same, but the row belongs to this
        // transaction until the commit.
        db::Query::run(admin.tr, QStringLiteral("update DONEM set DONEM = DONEM where REFNO = :R"),
                       {{QStringLiteral("R"), inst.demo().periodRefNo}});
        holding.set_value();
        // The hold has to be shorter than the time the login is willing to wait; a longer one
        // would be taken for a transfer.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        admin.tr.commit();
    });
    holding.get_future().wait();
    // The result is only stored here and checked after the join. An assertion that left the test
    // earlier would destroy a thread still running, which ends the whole process.
    const auto result = logIn(QStringLiteral("ayşe"), QStringLiteral("parola"));
    administrator.join();
    EXPECT_EQ(result, core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(box.calls().isEmpty()) << box.texts().join(u' ').toStdString();
    EXPECT_EQ(sys.rows("select * from PRGSTATUS").size(), 1);
}

// Only the sessions of the company's two periods keep a transfer from starting: one of the same
// period code in another company does not; one of a user deleted since does, named by number.
// A refused transfer holds nothing.
TEST_F(Login, ATransferIsKeptFromStartingByTheSessionsOfItsOwnPeriodsOnly)
{
    const int company = inst.demo().companyRefNo;
    const int other = sys.company(QStringLiteral("BAŞKA FİRMA"));
    const int otherPeriod = sys.period(other, TestInstallation::period());
    const int user = sys.hashedUser(QStringLiteral("AYŞE"), QStringLiteral("PAROLA"));
    // A session on the same period code but in the other company, so a check that went by the code
    // alone would refuse the transfer.
    sys.session(user, other, otherPeriod, 1);
    DirectDatabase admin(inst.demo().systemDatabase);
    core::PeriodTransferLock transfer(admin.db);
    EXPECT_EQ(transfer.acquire(company, {TestInstallation::period(), QStringLiteral("2012")}),
              std::nullopt);
    EXPECT_TRUE(transfer.held());
    transfer.release();

    // No user has the number 99, so there is no name to show and the message falls back on the
    // number.
    sys.session(99, company, inst.demo().periodRefNo, 2);
    const std::optional<core::Refusal> refused =
        transfer.acquire(company, {TestInstallation::period(), QStringLiteral("2012")});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message,
              core::clerksInPeriodsMessage({QStringLiteral("KULLANICI NO 99 (2011)")}));
    EXPECT_EQ(refused->caption, QStringLiteral("DİKKAT"));
    EXPECT_FALSE(transfer.held());
    // Asks the database and not the lock object, so a hold left behind by the refused attempt
    // would be found here.
    EXPECT_FALSE(core::periodInTransfer(admin.db, inst.demo().periodRefNo));
}

TEST_F(Login, AMissingPeriodKeepsTheWindowOpenUntilTheSettingsNameAnExistingOne)
{
    core::LinkCfgRecord cfg = core::session().LinkCfg;
    // The demo company has no period 2099. The start still succeeds, because the period is looked
    // up only once a company has been chosen at login.
    cfg.Period = QStringLiteral("2099");
    ASSERT_TRUE(core::SaveLinkCfg(cfg));
    ASSERT_TRUE(started());
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::NoPeriod);
    EXPECT_EQ(box.texts(), QStringList{kNoPeriod});
    EXPECT_EQ(box.captions(), QStringList{QStringLiteral("Dikkat")});
    EXPECT_TRUE(sys.rows("select * from PRGSTATUS").isEmpty());

    // As the settings dialog (Ctrl+B) saves them: the same system database, another period.
    cfg.Period = TestInstallation::period();
    ASSERT_TRUE(core::SaveLinkCfg(cfg));
    // Has to be called after saving: it makes the running service take over the new settings
    // without another start.
    ASSERT_TRUE(login.settingsChanged());
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
}

TEST_F(Login, SettingsNamingAnotherSystemDatabaseAreCheckedThere)
{
    // A second data folder brings its own system database. Its company is renamed below, so the
    // list shows which database was read.
    const auto second = inst.addDataFolder(QStringLiteral("VERI2"));
    {
        SystemRows other(inst, second.systemDatabase);
        other.run("update SIRKET set UNVAN = 'İKİNCİ FİRMA'");
    }
    ASSERT_TRUE(started());
    core::LinkCfgRecord cfg = core::session().LinkCfg;
    cfg.DataFolder = QDir(inst.root()).filePath(QStringLiteral("VERI2"));
    ASSERT_TRUE(core::SaveLinkCfg(cfg));
    // The data folder is different this time, so the service has to connect to the other database
    // and load its companies again.
    ASSERT_TRUE(login.settingsChanged());
    ASSERT_EQ(login.companies().size(), 1);
    EXPECT_EQ(login.companies()[0].Name, QStringLiteral("İKİNCİ FİRMA"));

    // The company is taken from the reloaded list, as its key belongs to the new database and not
    // to the demo data.
    EXPECT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword(),
                    login.companies()[0].RefNo),
              core::LoginService::Result::LoggedIn);
    SystemRows other(inst, second.systemDatabase);
    EXPECT_EQ(other.rows("select * from PRGSTATUS").size(), 1);
    // The session was recorded only where the login took place; the first database has no row.
    EXPECT_TRUE(sys.rows("select * from PRGSTATUS").isEmpty());
}

TEST_F(Login, APlainLegacyPasswordLogsInOnceAndIsReplacedByItsHash)
{
    const int company = inst.demo().companyRefNo;
    // The plain value is stored in upper case, the form the typed password is converted to before
    // the two are compared.
    sys.user(QStringLiteral("ESKİ"), QStringLiteral("ŞİFRE1"));
    sys.companyRight(QStringLiteral("ESKİ"), company, TestInstallation::period());
    ASSERT_TRUE(started());
    EXPECT_EQ(logIn(QStringLiteral("eski"), QStringLiteral("yanlış")),
              core::LoginService::Result::WrongCredentials);
    EXPECT_EQ(logIn(QStringLiteral("eski"), QStringLiteral("şifre1")),
              core::LoginService::Result::LoggedIn);

    // The replacement happens during the successful login, so the table is read right after it.
    const QString stored =
        sys.rows("select PS from PRGUSER where KADI = 'ESKİ'")[0].value("PS").toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_EQ(PasswordHash::verify(stored, QStringLiteral("ŞİFRE1")), PasswordHash::Match::Yes);
    // The same password must still work now that it is checked against the hash instead of the
    // plain text.
    EXPECT_EQ(logIn(QStringLiteral("eski"), QStringLiteral("şifre1")),
              core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(
        sys.rows("select * from PRGUSER where PS not starting with '$argon2id$'").isEmpty());
}

TEST_F(Login, AUserWithoutAStoredPasswordCannotLogIn)
{
    const int refNo = sys.user(QStringLiteral("BOŞ"), QString());
    // Sets the column to null in SQL, so the test does not depend on how an empty QString was
    // stored by the line above.
    sys.run("update PRGUSER set PS = null where REFNO = :R", {{"R", refNo}});
    ASSERT_TRUE(started());
    // An empty password typed against a missing one must not count as equal.
    EXPECT_EQ(logIn(QStringLiteral("boş"), QString()),
              core::LoginService::Result::WrongCredentials);
}

// A name no user has, a wrong password for a hashed user, a user without a stored password and
// one with a plain legacy password each run one Argon2id verification: the answer takes the
// same work whichever it is, so names cannot be told apart by how long the refusal takes.
TEST_F(Login, EveryRefusedLoginSpendsOneHashWhetherOrNotTheNameExists)
{
    sys.hashedUser(QStringLiteral("VELİ"), QStringLiteral("PAROLA"));
    const int empty = sys.user(QStringLiteral("BOŞ"), QString());
    sys.run("update PRGUSER set PS = null where REFNO = :R", {{"R", empty}});
    sys.user(QStringLiteral("ESKİ"), QStringLiteral("DÜZ"));
    const struct
    {
        const char* user;
        const char* password;
    } cases[] = {
        {"KİMSE YOK", "PAROLA"}, // no such name
        {"VELİ", "YANLIŞ"},      // an Argon2id hash, a wrong password
        {"BOŞ", "PAROLA"},       // no stored password
        {"ESKİ", "YANLIŞ"},      // a plain password left by an older program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // Four refusals on a single service would pass the limit of three and change the result of
        // the third and fourth.
        core::LoginService fresh(core::session(), core::boxTeller()); // its own three tries
        ASSERT_TRUE(fresh.start());
        box.clear();
        QString user = QString::fromUtf8(c.user);
        QString typed = QString::fromUtf8(c.password);
        // The counter runs on for the whole process, so only the difference around one login says
        // anything about it.
        const quint64 before = PasswordHash::argon2Verifications();
        EXPECT_EQ(fresh.logIn(inst.demo().companyRefNo, user, typed),
                  core::LoginService::Result::WrongCredentials);
        // Exactly one: none would make an unknown name answer faster, and two would make a known
        // one answer slower.
        EXPECT_EQ(PasswordHash::argon2Verifications() - before, 1u);
        EXPECT_EQ(box.texts(), QStringList{kWrong});
    }
}

// Every form the stored password takes, through the login itself and through the session
// list's check of the administrator's password: NULL and empty never match, and nothing is
// stored for them.
TEST_F(Login, StoredPasswordFormsAgainstWhatIsTyped)
{
    for (const StoredPasswordCase& c : storedPasswordCases()) {
        SCOPED_TRACE(c.name);
        sys.run("update PRGUSER set PS = :P where KADI = 'ADMIN'",
                {{"P", storedPasswordValue(c.stored)}});
        // value(0) on a list without rows gives an empty map instead of failing, so a missing user
        // would appear as null.
        const QVariant before =
            sys.rows("select PS from PRGUSER where KADI = 'ADMIN'").value(0).value("PS");
        // Makes sure the case is really set up: null and an empty text must be different in the
        // table, or two cases would test the same thing.
        ASSERT_EQ(before.isNull(), c.stored == StoredForm::Null);

        core::LoginService fresh(core::session(), core::boxTeller());
        ASSERT_TRUE(fresh.start());
        // Has to come before the login, because an accepted login replaces a plain password with
        // its hash and this check would no longer see the form under test.
        EXPECT_EQ(SessionList::isAdminPassword(fresh.sysTr(), QString::fromUtf8(c.typed)),
                  c.accepted);
        QString user = QStringLiteral("ADMIN");
        QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(fresh.logIn(inst.demo().companyRefNo, user, typed),
                  c.accepted ? core::LoginService::Result::LoggedIn
                             : core::LoginService::Result::WrongCredentials);

        const QVariant after =
            sys.rows("select PS from PRGUSER where KADI = 'ADMIN'").value(0).value("PS");
        // The only combination in which the stored value changes: plain and accepted becomes a
        // hash of the same password.
        if (c.accepted && c.stored == StoredForm::Plain) {
            EXPECT_EQ(PasswordHash::verify(after.toString(), kPlainPassword),
                      PasswordHash::Match::Yes);
        } else {
            // Null and empty both read as an empty string, so the null state is compared
            // separately. A refused login and one against an existing hash must leave the column
            // as it was.
            EXPECT_EQ(after.isNull(), before.isNull());
            EXPECT_EQ(after.toString().toStdString(), before.toString().toStdString());
        }
    }
}

// Covers the two invoice settings that a login reads from CFG/PARAMS.INI below the current
// directory. The current directory belongs to the whole process, so each test moves it and
// TearDown puts it back.
class InvoiceSwitches : public Login
{
protected:
    void TearDown() override { QDir::setCurrent(previous); }
    void writeParams()
    {
        // Both values are the opposite of the defaults, Hayır and Evet, so a test can tell a file
        // that was read from one that was not.
        core::IniFile ini;
        ini.writeString(QStringLiteral("FATURA"), QStringLiteral("KayıttaYaz"),
                        QStringLiteral("Evet"));
        ini.writeString(QStringLiteral("FATURA"), QStringLiteral("FaturadaCariBakiye"),
                        QStringLiteral("Hayır"));
        ASSERT_TRUE(ini.save(QDir(inst.programDir()).filePath(QStringLiteral("CFG/PARAMS.INI"))));
    }
    // Initialised with the fixture, before a test body can change the directory.
    QString previous = QDir::currentPath();
};

TEST_F(InvoiceSwitches, ComeFromTheProgramFolderWhenStartedThere)
{
    writeParams();
    QDir::setCurrent(inst.programDir());
    ASSERT_TRUE(started());
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::LoggedIn);
    EXPECT_EQ(core::session().ParamsKayittaYaz, QStringLiteral("Evet"));
    EXPECT_EQ(core::session().ParamsFaturadaCariBakiye, QStringLiteral("Hayır"));
}

TEST_F(InvoiceSwitches, TakeTheDefaultsWithoutTheFileOrFromAnotherFolder)
{
    // The order matters, because the file stays once written. The first pass runs in the right
    // folder without the file, the second with the file but from another folder.
    for (bool fileThere : {false, true}) {
        if (fileThere)
            writeParams();
        QDir::setCurrent(fileThere ? inst.root() : inst.programDir());
        ASSERT_TRUE(started());
        ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
                  core::LoginService::Result::LoggedIn);
        // Each pass has to arrive at the defaults for its own reason, so neither the folder nor
        // the file is enough alone.
        EXPECT_EQ(core::session().ParamsKayittaYaz, QStringLiteral("Hayır"));
        EXPECT_EQ(core::session().ParamsFaturadaCariBakiye, QStringLiteral("Evet"));
    }
}

TEST_F(InvoiceSwitches, AreReadAfterAMissingPeriodToo)
{
    writeParams();
    QDir::setCurrent(inst.programDir());
    core::LinkCfgRecord cfg = core::session().LinkCfg;
    cfg.Period = QStringLiteral("2099");
    ASSERT_TRUE(core::SaveLinkCfg(cfg));
    ASSERT_TRUE(started());
    ASSERT_EQ(logIn(QStringLiteral("ADMIN"), TestInstallation::adminPassword()),
              core::LoginService::Result::NoPeriod);
    // The login stopped at the missing period, yet the value comes from the file, so reading it
    // does not depend on a completed login.
    EXPECT_EQ(core::session().ParamsKayittaYaz, QStringLiteral("Evet"));
}

// The login tells through the teller its window hands it, each message at its step between
// the dialogs it opens, and shows no box itself.
class LoginTelling : public Login
{
protected:
    RecordingTeller told;
    // A second service beside the inherited one, differing only in its teller. It refers to the
    // teller above, which therefore has to be declared first. An empty box at the end of a test
    // shows that no message went past that teller.
    core::LoginService own{core::session(), told};
};

TEST_F(LoginTelling, TheConnectionQuestionTheDialogAndTheFinalMessageComeInTheirOrder)
{
    core::LinkCfgRecord bad = core::session().LinkCfg;
    bad.DataFolder = inst.root() + QStringLiteral("/YOK");
    ASSERT_TRUE(core::SaveLinkCfg(bad));
    // The dialog writes into the same log as the messages, so one comparison covers their order as
    // well as their texts.
    own.editConnection = [this] { told.note(QStringLiteral("dialog")); };
    // Answers Yes to the one question expected, which leads to the dialog. The dialog changes
    // nothing, so the final message follows.
    told.answer(true);
    EXPECT_FALSE(own.start());
    EXPECT_EQ(told.log(),
              (QStringList{QStringLiteral("ask: ") + kNoConnection, QStringLiteral("dialog"),
                           QStringLiteral("tell: ÜZGÜNÜZ BAĞLANTI AYARLARINIZ HALEN YANLIŞ. "
                                          "TEKRAR DENEYİNİZ")}));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(LoginTelling, AMissingSettingsFileIsToldAndRecreatedBeforeTheFirstRunsDialog)
{
    const core::LinkCfgRecord good = core::session().LinkCfg;
    QFile::remove(linkcfg::filePath());
    own.editConnection = [&] {
        told.note(QStringLiteral("dialog"));
        // Saving working settings lets the start succeed after the missing file has been reported
        // and created anew.
        core::SaveLinkCfg(good);
    };
    told.answer(true);
    ASSERT_TRUE(own.start());
    const QStringList log = told.log();
    // The four entries are read by index below, so a shorter log has to stop the test here and
    // print what it holds.
    ASSERT_EQ(log.size(), 4) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("tell: Hata :"))) << log[0].toStdString();
    EXPECT_EQ(log[1], QStringLiteral("ask: BAĞLANTI AYAR DOSYASI OKUNAMADI, YENİDEN "
                                     "OLUŞTURULSUN MU?"));
    EXPECT_EQ(log[2], QStringLiteral("tell: AYAR DOSYASI YENİDEN OLUŞTURULDUĞU İÇİN LÜTFEN "
                                     "BAĞLANTI AYARLARINIZI DÜZELTİNİZ."));
    EXPECT_EQ(log[3], QStringLiteral("dialog"));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(LoginTelling, WrongPasswordsAreToldInTurnAndTheThirdEndsTheProgram)
{
    ASSERT_TRUE(own.start());
    QString user = QStringLiteral("ADMIN");
    const int company = inst.demo().companyRefNo;
    for (const char* typed : {"1", "2"}) {
        // A new variable for each try, because logIn takes it by reference and writes the
        // converted text back.
        QString password = QString::fromLatin1(typed);
        EXPECT_EQ(own.logIn(company, user, password), core::LoginService::Result::WrongCredentials);
    }
    QString password = QStringLiteral("3");
    EXPECT_EQ(own.logIn(company, user, password), core::LoginService::Result::EndProgram);
    const QString wrong = QStringLiteral("tell: ") + kWrong;
    EXPECT_EQ(told.log(), (QStringList{wrong, wrong, QStringLiteral("tell: ") + kNoAuthority}));
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(LoginTelling, AccessRefusalsAreToldThroughTheTellerGiven)
{
    // The access check is static and takes its transaction and its teller as arguments; the
    // service is started only for its open connection.
    ASSERT_TRUE(own.start());
    // A user with no right on any company.
    EXPECT_EQ(core::LoginService::checkAccess(own.sysTr(), QStringLiteral("AYŞE"),
                                              inst.demo().companyRefNo,
                                              core::session().LinkCfg.Period, told),
              core::LoginService::Access::NoCompanyRight);
    // A single message, given to the teller passed in the call. The name was never created as a
    // user, which leads to the same refusal as a user without a matching right.
    EXPECT_EQ(told.log(), QStringList{QStringLiteral("tell: ") + kNoRight});
    EXPECT_TRUE(box.calls().isEmpty());
}
