/*
 * Takes the login, the data module and the year-end lock through a real Firebird server instead of
 * opening the database files directly. The fixture starts the server and points the installation
 * at it; each test then works beside the service on connections of its own, which see only what
 * has been committed. The login services here share the one core::session(), so a later login
 * replaces what an earlier one left there.
 */
#include "core/BoxTeller.h"
#include "core/DatabaseNames.h"
#include "core/DbCredentials.h"
#include "core/LinkCfg.h"
#include "core/LoginService.h"
#include "core/PasswordHash.h"
#include "core/PeriodTransferLock.h"
#include "core/Session.h"
#include "core/SessionRow.h"
#include "core/dmUn.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "support/FirebirdServer.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

namespace {

// Asks the server which protocol the transaction's own connection uses, so a test can prove that
// it did not open the file directly. A connection without a remote protocol has null in this
// column, which gives an empty text; trimming drops any padding.
QString protocolOf(db::Transaction& tr)
{
    return db::Query::scalar(tr, QStringLiteral("select MON$REMOTE_PROTOCOL from MON$ATTACHMENTS "
                                                "where MON$ATTACHMENT_ID = current_connection"))
        .toString()
        .trimmed();
}

} // namespace

// Several clerks: each program reaches the databases through a Firebird server over TCP and
// records its own session.
class RemoteLogin : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on without the
    // server.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        ASSERT_TRUE(inst.connectThroughServer(server.serverName(), server.password()));
    }

    // A connection of the test's own to the system database, through the server.
    void withSystemDatabase(const std::function<void(db::Transaction&)>& work)
    {
        // An ASSERT that fails inside work returns from the lambda only: the commit still runs and
        // the test goes on. An exception from work skips the commit.
        db::Database db;
        db::Transaction tr(db);
        core::connectSystemDatabase(db);
        work(tr);
        tr.commit();
    }

    TestInstallation inst; // prepared before the server opens its files
    // Members are destroyed in reverse order, so the server goes before the installation whose
    // files it has open.
    FirebirdServer server;
    ScriptedMessageBox box;
};

TEST_F(RemoteLogin, TwoClientsLogInAtOnceEachWithItsOwnSession)
{
    const int company = inst.demo().companyRefNo;
    int veliRefNo = 0;
    withSystemDatabase([&](db::Transaction& tr) {
        EXPECT_EQ(protocolOf(tr), QStringLiteral("TCPv4"));
        veliRefNo = static_cast<int>(db::nextKey(tr, QStringLiteral("PRGUSER")));
        // The hash is made from the upper-case password, the form in which the login has to
        // present it.
        db::Query::run(
            tr, QStringLiteral("insert into PRGUSER (REFNO, KADI, PS) values (:R, 'VELİ', :P)"),
            {{QStringLiteral("R"), veliRefNo},
             {QStringLiteral("P"), PasswordHash::hash(QStringLiteral("KASA1"))}});
        // The right names its user by the text in KADI, not by REFNO, so both inserts must spell
        // VELİ alike.
        db::Query::run(
            tr,
            QStringLiteral("insert into FRMHAKLAR (REFNO, FREFNO, DONEM, PRGKUL) "
                           "values (gen_id(FRMHAKLAR_REFNO, 1), :F, :D, 'VELİ')"),
            {{QStringLiteral("F"), company}, {QStringLiteral("D"), TestInstallation::period()}});
    });

    core::LoginService first(core::session(), core::boxTeller());
    ASSERT_TRUE(first.start());
    EXPECT_EQ(protocolOf(first.sysTr()), QStringLiteral("TCPv4"));
    first.sessionIdSource = [] { return 17; };
    QString user = QStringLiteral("ADMIN");
    QString password = TestInstallation::adminPassword();
    ASSERT_EQ(first.logIn(company, user, password), core::LoginService::Result::LoggedIn);
    // Kept now because the second login overwrites SessionId in the shared session with 18, and
    // the delete below still needs 17.
    const int firstSession = core::session().SessionId;

    // The second clerk draws the first one's id and draws again.
    core::LoginService second(core::session(), core::boxTeller());
    ASSERT_TRUE(second.start());
    // The list also limits the retries: 17 is taken, 18 is free, and a third draw would call
    // takeFirst on an empty list, which Qt does not allow.
    QList<int> draws{17, 18};
    second.sessionIdSource = [&] { return draws.takeFirst(); };
    // Typed in lower case on purpose. Since verify does not even out case, the login has to turn
    // kasa1 into KASA1 itself, and the i of veli has to match the dotted İ of the stored name.
    user = QStringLiteral("veli");
    password = QStringLiteral("kasa1");
    ASSERT_EQ(second.logIn(company, user, password), core::LoginService::Result::LoggedIn);
    EXPECT_EQ(core::session().SessionId, 18);
    EXPECT_TRUE(box.calls().isEmpty());

    // The second program's data module reaches the company database through the server too.
    core::Tdm data;
    ASSERT_TRUE(data.DataModuleCreate());
    EXPECT_EQ(protocolOf(data.KondTR), QStringLiteral("TCPv4"));

    withSystemDatabase([&](db::Transaction& tr) {
        const auto rows = db::Query::rows(
            tr, QStringLiteral("select KREFNO, SESSIONID from PRGSTATUS order by SESSIONID"));
        // Must be an ASSERT, as the lines below index both rows. Sorting by SESSIONID puts the
        // administrator's 17 before the second clerk's 18.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value(QStringLiteral("KREFNO")).toInt(), inst.demo().adminRefNo);
        EXPECT_EQ(rows[1].value(QStringLiteral("KREFNO")).toInt(), veliRefNo);
    });

    // One program leaving removes its own session only.
    db::TransactionScope scope(first.sysTr());
    // Takes the saved id, not the shared session's. The commit has to come before the check, which
    // reads on another connection.
    core::deleteSessionRow(first.sysTr(), firstSession, inst.demo().adminRefNo);
    scope.commit();
    withSystemDatabase([&](db::Transaction& tr) {
        const auto rows = db::Query::rows(tr, QStringLiteral("select SESSIONID from PRGSTATUS"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(QStringLiteral("SESSIONID")).toInt(), 18);
    });
}

// Through the server too a year-end transfer holding the period keeps the login out, and its
// end lets the login in.
TEST_F(RemoteLogin, AYearEndTransferKeepsTheLoginOutUntilItEnds)
{
    const int company = inst.demo().companyRefNo;
    core::LoginService login(core::session(), core::boxTeller());
    ASSERT_TRUE(login.start());
    QString user = QStringLiteral("ADMIN");
    QString password = TestInstallation::adminPassword();
    {
        // The lock and its connection live only in this block. Leaving it destroys the lock first
        // and then the connection, and that alone ends the transfer; nothing releases it by name.
        db::Database admin;
        core::connectSystemDatabase(admin);
        core::PeriodTransferLock transfer(admin);
        // An empty answer from acquire means that the period is now held.
        ASSERT_EQ(transfer.acquire(company, {TestInstallation::period()}), std::nullopt);
        EXPECT_EQ(login.logIn(company, user, password),
                  core::LoginService::Result::PeriodInTransfer);
        EXPECT_EQ(box.texts(), QStringList{core::periodInTransferRefusal().message});
    }
    // Forgets the refusal, so that the check after the second attempt speaks of that attempt
    // alone.
    box.clear();
    EXPECT_EQ(login.logIn(company, user, password), core::LoginService::Result::LoggedIn);
    EXPECT_TRUE(box.calls().isEmpty());
    withSystemDatabase([&](db::Transaction& tr) {
        // One row also shows that the refused attempt left no session behind.
        EXPECT_EQ(db::Query::rows(tr, QStringLiteral("select * from PRGSTATUS")).size(), 1);
    });
}

TEST_F(RemoteLogin, AWrongDatabasePasswordFailsWithoutShowingIt)
{
    // An unusual text, so that finding it in a message cannot be chance.
    const QString wrong = QStringLiteral("yanlis-parola-4711");
    ASSERT_TRUE(core::writeDbCredentials(inst.programDir(), {QStringLiteral("SYSDBA"), wrong}));
    core::ReadLinkCfg(core::boxTeller());
    db::Database db;
    try {
        core::connectSystemDatabase(db);
        // FAIL returns from the test, so the login part below runs only after the connection has
        // thrown a DbError.
        FAIL() << "connected with a wrong password";
    } catch (const db::DbError& e) {
        EXPECT_FALSE(e.message().contains(wrong));
    }

    core::LoginService login(core::session(), core::boxTeller());
    // The answer is set before start, so that a question asked while it runs finds its reply.
    box.answer(core::mrNo);
    EXPECT_FALSE(login.start());
    for (const QString& text : box.texts())
        EXPECT_FALSE(text.contains(wrong));
}
