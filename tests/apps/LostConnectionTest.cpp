#include "Probe.h"
#include "core/DatabaseNames.h"
#include "core/DbCredentials.h"
#include "core/LinkCfg.h"
#include "db/Query.h"
#include "support/FirebirdServer.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

namespace {

const QString lost = QStringLiteral("MSG|VERİTABANI BAĞLANTISI KOPTU");

int sessionRows()
{
    db::Database db;
    db::Transaction tr(db);
    core::connectSystemDatabase(db);
    return db::Query::scalar(tr, QStringLiteral("select count(*) from PRGSTATUS")).toInt();
}

} // namespace

// A clerk logged in through a Firebird server that goes away: the program tells it once,
// connects again with the same settings when asked to, and otherwise ends in order, its
// session row deleted once the server is back. It never aborts.
TEST(LostConnection, IsToldOnceAndTheProgramReconnectsOrEndsInOrder)
{
    TestInstallation inst; // laid out before the server opens its files
    FirebirdServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(inst.connectThroughServer(server.serverName(), server.password()));

    Probe probe(QStringLiteral("ravo"), inst.programDir());
    ASSERT_FALSE(probe.waitFor(QStringLiteral("READY")).isEmpty()) << probe.transcript();
    EXPECT_EQ(sessionRows(), 1);

    server.stop();
    probe.send(QStringLiteral("query"));
    ASSERT_TRUE(probe.waitFor(QStringLiteral("MSG|")).startsWith(lost)) << probe.transcript();
    // While the question is open, the next call fails on the same lost connection: no
    // second message.
    probe.send(QStringLiteral("query"));
    probe.send(QStringLiteral("alive"));
    ASSERT_FALSE(probe.waitFor(QStringLiteral("ALIVE")).isEmpty()) << probe.transcript();
    EXPECT_EQ(probe.linesStartingWith(QStringLiteral("MSG|")).size(), 1);

    // Back with the server: the same settings reach it again.
    ASSERT_TRUE(server.restart(&error)) << error.toStdString();
    probe.send(QStringLiteral("answer yes"));
    ASSERT_FALSE(probe.waitFor(QStringLiteral("ANSWERED")).isEmpty()) << probe.transcript();
    probe.send(QStringLiteral("query"));
    EXPECT_FALSE(probe.waitFor(QStringLiteral("DONE query")).isEmpty()) << probe.transcript();
    EXPECT_EQ(probe.linesStartingWith(QStringLiteral("MSG|")).size(), 1);

    // Lost again, and this time the clerk lets the program go.
    server.stop();
    probe.send(QStringLiteral("query"));
    ASSERT_TRUE(probe.waitFor(QStringLiteral("MSG|")).startsWith(lost)) << probe.transcript();
    ASSERT_TRUE(server.restart(&error)) << error.toStdString();
    probe.send(QStringLiteral("answer no"));
    ASSERT_TRUE(probe.process().waitForFinished(20000));
    EXPECT_EQ(probe.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.process().exitCode(), 0);
    EXPECT_EQ(probe.linesStartingWith(QStringLiteral("MSG|")).size(), 2)
        << probe.linesStartingWith(QStringLiteral("MSG|")).join(u'\n').toStdString();
    EXPECT_EQ(sessionRows(), 0);
}
