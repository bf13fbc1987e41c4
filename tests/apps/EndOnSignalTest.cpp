#include "Probe.h"
#include "db/Query.h"
#include "support/TestInstallation.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

struct EndCase
{
    const char* program;
    int signal;
    const char* name;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

// What `gfix -v -full` says about the database: empty when it finds nothing wrong.
QString validation(const QString& path)
{
    QProcess gfix;
    gfix.start(QStringLiteral(GFIX_PROGRAM), {QStringLiteral("-v"), QStringLiteral("-full"), path});
    if (!gfix.waitForFinished(60000))
        return QStringLiteral("gfix did not finish");
    const QString out = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitCode() != 0)
        return QStringLiteral("exit code %1: %2").arg(gfix.exitCode()).arg(out);
    return out;
}

int count(const QString& database, const QString& sql)
{
    DirectDatabase db(database);
    return db::Query::scalar(db.tr, sql).toInt();
}

} // namespace

class EndOnSignal : public ::testing::TestWithParam<EndCase>
{
};

// With its databases open, the program asked to end by the desktop (SIGTERM) or the terminal
// (SIGINT) ends in order: no question, the uncommitted work rolled back, its session row
// gone, exit code 0, the databases sound.
TEST_P(EndOnSignal, EndsInOrderWithinTenSeconds)
{
    const EndCase c = GetParam();
    const bool ravo = QByteArray(c.program) == "ravo";
    TestInstallation inst;
    Probe probe(QString::fromLatin1(c.program), inst.programDir());
    ASSERT_FALSE(probe.waitFor(QStringLiteral("READY")).isEmpty()) << probe.transcript();
    probe.send(QStringLiteral("pending"));
    ASSERT_FALSE(probe.waitFor(QStringLiteral("DONE pending")).isEmpty()) << probe.transcript();
    if (ravo) {
        EXPECT_EQ(
            count(inst.demo().systemDatabase, QStringLiteral("select count(*) from PRGSTATUS")), 1);
    }

    // With the databases open, the signals still reach the program's own handler.
    probe.send(QStringLiteral("signals"));
    EXPECT_EQ(probe.waitFor(QStringLiteral("SIGNALS")), QStringLiteral("SIGNALS held"))
        << probe.transcript();

    const qint64 pid = probe.process().processId();
    ASSERT_GT(pid, 0) << probe.transcript(); // kill(0) would reach this test's own group
    ::kill(static_cast<pid_t>(pid), c.signal);
    EXPECT_TRUE(probe.process().waitForFinished(10000));
    EXPECT_EQ(probe.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.process().exitCode(), 0);
    EXPECT_TRUE(probe.linesStartingWith(QStringLiteral("MSG|")).isEmpty())
        << probe.linesStartingWith(QStringLiteral("MSG|")).join(u'\n').toStdString();

    EXPECT_EQ(count(inst.demo().systemDatabase, QStringLiteral("select count(*) from PRGSTATUS")),
              0);
    EXPECT_EQ(ravo ? count(inst.demo().companyDatabase,
                           QStringLiteral("select count(*) from STKGRP where REFNO = 987654"))
                   : count(inst.demo().systemDatabase,
                           QStringLiteral("select count(*) from SIRKET where REFNO = 987654")),
              0);
    EXPECT_EQ(validation(inst.demo().systemDatabase), QString());
    EXPECT_EQ(validation(inst.demo().companyDatabase), QString());
}

namespace {
std::string caseName(const ::testing::TestParamInfo<EndCase>& info)
{
    return info.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Programs, EndOnSignal,
                         ::testing::Values(EndCase{"ravo", SIGTERM, "RavoOnSigterm"},
                                           EndCase{"ravo", SIGINT, "RavoOnSigint"},
                                           EndCase{"ravon", SIGTERM, "RavonOnSigterm"}),
                         caseName);
