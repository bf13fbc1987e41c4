// A helper process is ended when it stops making progress, never for the time it takes: a
// child that spins without telling a step, or waits without running, is ended soon; one that
// tells its steps now and then is waited for however long it takes in all.
#include "updater/update/ChildProgress.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using updater::ChildEnd;
using updater::ProgressLimits;

namespace {

struct ChildCase
{
    const char* name;
    const char* script; // run by /bin/sh
    ProgressLimits limits;
    ChildEnd end;
    qint64 atLeastMs; // the wait lasts at least this long
    qint64 atMostMs;  // and at most this long
    const char* output;
};

void PrintTo(const ChildCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChildProgressTest : public ::testing::TestWithParam<ChildCase>
{
};

TEST_P(ChildProgressTest, EndsOnlyAChildThatStopsMakingProgress)
{
    const ChildCase& c = GetParam();
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QString::fromLatin1(c.script)});
    process.start();
    ASSERT_TRUE(process.waitForStarted(-1));
    QElapsedTimer waited;
    waited.start();

    const updater::ChildRun run = updater::waitWhileProgressing(process, c.limits);

    EXPECT_EQ(run.end, c.end);
    EXPECT_GE(waited.elapsed(), c.atLeastMs);
    EXPECT_LE(waited.elapsed(), c.atMostMs);
    EXPECT_EQ(process.state(), QProcess::NotRunning);
    EXPECT_EQ(QString::fromLatin1(run.output).trimmed(), QString::fromLatin1(c.output));
}

// The slow child tells a step every 0.2 s for six seconds in all: far past both limits in time,
// never past them without a step told. The child that reads the same file again and again
// without telling anything is stuck all the same (an engine going round a damaged page reads
// it without end); the silent one reads nothing and its wait costs it no time of its own.
INSTANTIATE_TEST_SUITE_P(
    Children, ChildProgressTest,
    ::testing::Values(
        ChildCase{"SlowButTelling",
                  "i=0; while [ $i -lt 30 ]; do echo $i >&2; sleep 0.2; i=$((i+1)); done; "
                  "echo bitti",
                  {500, 2000, 50},
                  ChildEnd::Finished,
                  6000,
                  60000,
                  "bitti"},
        ChildCase{"SpinningWhileReading",
                  "echo basladi; while :; do read x < /etc/passwd; done",
                  {1000, 600000, 50},
                  ChildEnd::Stuck,
                  1000,
                  30000,
                  "basladi"},
        ChildCase{"Spinning",
                  "echo basladi; while :; do :; done",
                  {1000, 600000, 50},
                  ChildEnd::Stuck,
                  1000,
                  30000,
                  "basladi"},
        ChildCase{"Waiting",
                  "echo basladi; exec sleep 120",
                  {600000, 1500, 50},
                  ChildEnd::Stuck,
                  1500,
                  30000,
                  "basladi"},
        ChildCase{"Quick", "echo bitti", {500, 500, 50}, ChildEnd::Finished, 0, 30000, "bitti"}),
    [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

} // namespace
