/*
 * Starts a probe program as separate processes on one lock file and judges the start-up guard by
 * the first line each of them prints. The process tests wait for HELD from one copy before a rival
 * starts, because otherwise the two would race for the lock. The lock file lies in the fixture's
 * temporary directory, so no test meets another's lock.
 */
#include "platform/SingleInstance.h"
#include "admin/ui/RavonStart.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kProbe = QStringLiteral(RAVON_LOCK_PROBE);

// One copy of the program's start-up guard in a process of its own.
struct Copy
{
    explicit Copy(const QString& lockPath)
    {
        process.start(kProbe, {lockPath});
        process.waitForStarted();
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString firstLine()
    {
        // Each wait lasts at most ten seconds; on a timeout or an ended process the loop stops and
        // readLine returns what is there, possibly nothing, so the caller's comparison fails
        // instead of hanging.
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    QProcess process;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Must stay below dir, since members are initialised in declaration order and this path is
    // built from it.
    QString lock = dir.filePath(QStringLiteral("PROJE_MUTEX.lock"));
};

TEST_F(SingleInstanceTest, SecondProcessShowsTheMessageAndEndsWithZero)
{
    Copy first(lock);
    ASSERT_EQ(first.firstLine(), QStringLiteral("HELD"));

    Copy second(lock);
    EXPECT_EQ(second.firstLine(), QStringLiteral("RAVO YÖNETİM ZATEN ÇALIŞIYOR !|Dikkat"));
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);

    // The first copy is not affected, and once it ends another copy may start.
    EXPECT_EQ(first.process.state(), QProcess::Running);
    first.process.write("\n");
    first.process.closeWriteChannel();
    ASSERT_TRUE(first.process.waitForFinished(10000));
    Copy third(lock);
    EXPECT_EQ(third.firstLine(), QStringLiteral("HELD"));
}

TEST_F(SingleInstanceTest, LockOfAKilledCopyIsTakenOver)
{
    {
        Copy crashed(lock);
        ASSERT_EQ(crashed.firstLine(), QStringLiteral("HELD"));
        crashed.process.kill();
        // The process has to be gone before the next copy tries the lock.
        crashed.process.waitForFinished();
    }
    Copy next(lock);
    EXPECT_EQ(next.firstLine(), QStringLiteral("HELD"));
}

TEST_F(SingleInstanceTest, AnotherProcessHoldingTheLockKeepsThisOneOut)
{
    Copy other(lock);
    ASSERT_EQ(other.firstLine(), QStringLiteral("HELD"));
    platform::SingleInstance guard(lock);
    EXPECT_FALSE(guard.acquire());
    EXPECT_FALSE(guard.held());
}

TEST(RavonLockPath, IsNamedAfterTheMutex)
{
    EXPECT_TRUE(ravon::ravonLockPath().endsWith(QStringLiteral("/PROJE_MUTEX.lock")));
}

} // namespace
