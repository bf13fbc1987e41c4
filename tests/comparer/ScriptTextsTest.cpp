/*
 * Checks the option structures and the functions that turn them into script text, such as SET
 * NAMES, CONNECT and the server information comment. The text functions read the options and
 * return a string, and an empty string means there is no line to write. The option tests pin down
 * which values survive assign and reset, since those two deliberately leave some fields alone.
 */
#include "updater/comparer/base/ScriptTexts.h"

#include <gtest/gtest.h>

using namespace comparer;

TEST(ComparerOptions, CharsetIsHeldInUpperCaseAndNoneWritesNoSetNames)
{
    TIBServerOptions o;
    o.setDBCharSet(QStringLiteral("win1254"));
    EXPECT_EQ(o.DBCharSet(), QStringLiteral("WIN1254"));
    EXPECT_EQ(SetNamesText(o), QStringLiteral("SET NAMES WIN1254"));
    // NONE, in either case, and an empty name both mean that no character set is declared.
    o.setDBCharSet(QStringLiteral("none"));
    EXPECT_EQ(SetNamesText(o), QString());
    o.setDBCharSet(QString());
    EXPECT_EQ(SetNamesText(o), QString());
}

TEST(ComparerOptions, CompareOptionsAssignKeepsReconnectAndResetKeepsCommit)
{
    TIBCompareOptions src;
    src.UseRECONNECT = false;
    src.GenerateCOMMIT = true;
    src.UpdateDescriptionMode = udComment;
    TIBCompareOptions dst;
    // UseRECONNECT is the exception to the copy: the source has false and the target keeps its
    // default of true.
    dst.assign(src);
    EXPECT_TRUE(dst.UseRECONNECT);
    EXPECT_TRUE(dst.GenerateCOMMIT);
    EXPECT_EQ(dst.UpdateDescriptionMode, udComment);

    dst.FldCharsetCompare = true;
    dst.UpdateFieldPosition = false;
    // Here GenerateCOMMIT is what survives, while the other options checked go back to their
    // defaults.
    dst.reset();
    EXPECT_TRUE(dst.GenerateCOMMIT);
    EXPECT_FALSE(dst.FldCharsetCompare);
    EXPECT_TRUE(dst.UpdateFieldPosition);
    EXPECT_EQ(dst.UpdateDescriptionMode, udSysTables);
}

TEST(ComparerOptions, ServerOptionsResetKeepsVersionAndClearsFacts)
{
    TIBServerOptions o;
    o.SQLServerVersion = st_FireBird_2x;
    o.SQLDialect = 1;
    o.setDBCharSet(QStringLiteral("UTF8"));
    o.IBDatabaseOptions.ODSMajor = 12;
    o.reset();
    EXPECT_EQ(o.SQLServerVersion, st_FireBird_2x);
    // Reset restores the default dialect, 3, and not zero.
    EXPECT_EQ(o.SQLDialect, 3);
    EXPECT_TRUE(o.DBCharSet().isEmpty());
    EXPECT_EQ(o.IBDatabaseOptions.ODSMajor, 0);
}

TEST(ComparerOptions, SupportsDialect3ByOdsOrVersion)
{
    TIBServerOptions o;
    o.SQLServerVersion = st_InterBase_5x;
    EXPECT_FALSE(o.supportsDialect3());
    // Either source is enough: ODS 10 outweighs the old server version. With ODS back at 0 the
    // version decides.
    o.IBDatabaseOptions.ODSMajor = 10;
    EXPECT_TRUE(o.supportsDialect3());
    o.IBDatabaseOptions.ODSMajor = 0;
    o.SQLServerVersion = st_InterBase_6x;
    EXPECT_TRUE(o.supportsDialect3());
}

TEST(ScriptTexts, TerminatorLiteralAndDialect)
{
    EXPECT_EQ(StatementTerminator(dbInterBase), QStringLiteral(";\r\n"));
    EXPECT_EQ(StatementTerminator(dbAbstract), QString());
    EXPECT_EQ(QuoteLiteral(QStringLiteral("Ali's")), QStringLiteral("'Ali''s'"));
    TIBServerOptions o;
    EXPECT_EQ(SqlDialectText(o), QStringLiteral("SET SQL DIALECT 3"));
    // Dialect 3 is written out, while dialect 1 yields no line at all.
    o.SQLDialect = 1;
    EXPECT_EQ(SqlDialectText(o), QString());
}

TEST(ScriptTexts, ConnectTextNeverCarriesThePassword)
{
    TIBServerOptions so;
    TConnectionOptions co;
    EXPECT_EQ(ConnectText(so, co), QString());
    co.DatabaseName = QStringLiteral("/data/O'Brien.fdb");
    co.UserName = QStringLiteral("SYSDBA");
    co.Password = QStringLiteral("s3cret");
    co.RoleName = QStringLiteral("ADMIN");
    const QString text = ConnectText(so, co);
    // The apostrophe in the path is doubled by the same rule as other SQL literals, and USER and
    // ROLE follow the database name in that order.
    EXPECT_EQ(text, QStringLiteral("CONNECT '/data/O''Brien.fdb' USER 'SYSDBA' ROLE 'ADMIN'"));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(text.contains(QStringLiteral("PASSWORD")));
}

TEST(ScriptTexts, ServerInfoText)
{
    TIBDatabaseOptions db;
    EXPECT_EQ(ServerInfoText(db), QString());
    db.ServerVersion = QStringLiteral("LI-V3.0.11");
    db.ODSMajor = 12;
    db.ODSMinor = 0;
    db.SQLDialect = 3;
    db.ForcedWrites = 1;
    db.SweepInterval = 20000;
    db.PageSize = 4096;
    db.CachePages = 2048;
    // The cache size in Kb is derived: 2048 pages of 4096 bytes make 8388608 bytes, which is 8192
    // Kb.
    EXPECT_EQ(ServerInfoText(db),
              QStringLiteral("/* Server version: LI-V3.0.11 \r\n   SQLDialect: 3. ODS: 12.0. "
                             "Forced writes: On. Sweep inteval: 20000.\r\n   Page size: 4096. "
                             "Cache pages: 2048 (8192 Kb). Read-only: False. */"));
}
