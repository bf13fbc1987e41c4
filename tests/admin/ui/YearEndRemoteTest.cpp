// Over a remote connection the transfer cannot look for the period files itself: the server's
// answer to the attach tells a missing period database, with the same messages.
#include "admin/YearEndDatabases.h"
#include "admin/ui/AdminLinkCfg.h"
#include "core/Session.h"
#include "db/Database.h"
#include "support/FirebirdServer.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

namespace {

TEST(YearEndRemote, TheServerTellsAMissingPeriodDatabase)
{
    TestInstallation inst; // prepared before the server opens its files
    FirebirdServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ASSERT_TRUE(inst.connectThroughServer(server.serverName(), server.password()));
    ravon::ReadLinkCfg();
    ASSERT_EQ(core::session().LinkCfg.ConnType, 'A');
    const int company = inst.demo().companyRefNo;
    const QString existing = TestInstallation::period();

    {
        db::Database source, target;
        EXPECT_EQ(ravon::connectTransferDatabases(core::session().LinkCfg, company, existing,
                                                  QStringLiteral("2099"), source, target),
                  ravon::targetMissingMessage(QStringLiteral("2099")));
        EXPECT_TRUE(source.isConnected());
        EXPECT_FALSE(target.isConnected());
    }
    {
        db::Database source, target;
        EXPECT_EQ(ravon::connectTransferDatabases(core::session().LinkCfg, company,
                                                  QStringLiteral("2098"), existing, source, target),
                  ravon::sourceMissingMessage(QStringLiteral("2098")));
        EXPECT_FALSE(source.isConnected());
    }
}

} // namespace
