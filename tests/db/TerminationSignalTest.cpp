#include "support/TempDatabase.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Starts the probe on the database, sends SIGTERM once it is ready and says whether it
// ended, cleanly, within the given time.
bool endsOnTerminate(const QString& database, const QStringList& extra, int waitMs)
{
    QProcess probe;
    probe.start(QStringLiteral(DB_SIGNAL_PROBE_PATH), QStringList{database} + extra);
    if (!probe.waitForReadyRead(30000) || !probe.readAllStandardOutput().contains("ready"))
        return false;
    // The client library sets its signal handlers up just after the attachment.
    QThread::msleep(500);
    probe.terminate();
    const bool ended = probe.waitForFinished(waitMs);
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
        return false;
    }
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

TEST(TerminationSignal, AProgramWithAnOpenDatabaseEndsOnSigterm)
{
    TempDatabase t;
    EXPECT_TRUE(endsOnTerminate(t.path(), {}, 15000));
    // Without the hand-back the client library keeps the signal and the program runs on.
    EXPECT_FALSE(endsOnTerminate(t.path(), {QStringLiteral("--keep-engine-handler")}, 3000));
}
