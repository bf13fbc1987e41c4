#include "updater/update/ChildProgress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace updater {

std::optional<qint64> childCpuMs(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    // The files of /proc report no size: read to the end.
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    // Fields 14 and 15 (user and system time in clock ticks), counted after the name, which is
    // in parentheses and may hold spaces.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (fields.size() < 13 || ticksPerSecond <= 0)
        return std::nullopt;
    bool userRead = false;
    bool systemRead = false;
    const qint64 ticks =
        fields.at(11).toLongLong(&userRead) + fields.at(12).toLongLong(&systemRead);
    if (!userRead || !systemRead)
        return std::nullopt;
    return ticks * 1000 / ticksPerSecond;
}

ChildRun waitWhileProgressing(QProcess& process, const ProgressLimits& limits)
{
    const qint64 pid = process.processId();
    ChildRun run;
    const auto readOutput = [&] {
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        run.output += out;
        run.errors += err;
        return !out.isEmpty() || !err.isEmpty();
    };
    QElapsedTimer sinceProgress; // since its last output
    QElapsedTimer sinceActivity; // since its last output or processor time used
    sinceProgress.start();
    sinceActivity.start();
    std::optional<qint64> lastCpu = childCpuMs(pid);
    std::optional<qint64> cpuAtProgress = lastCpu;
    while (!process.waitForFinished(limits.pollMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        const std::optional<qint64> cpu = childCpuMs(pid);
        if (cpu && lastCpu && *cpu > *lastCpu)
            sinceActivity.restart();
        lastCpu = cpu;
        if (readOutput()) {
            cpuAtProgress = cpu;
            sinceProgress.restart();
            sinceActivity.restart();
            continue;
        }
        // Without the count the time waited is taken as the child's own.
        const qint64 spent = cpu && cpuAtProgress ? *cpu - *cpuAtProgress : sinceProgress.elapsed();
        if (spent >= limits.spinningCpuMs || sinceActivity.elapsed() >= limits.idleMs) {
            process.kill();
            process.waitForFinished(5000);
            readOutput();
            run.end = ChildEnd::Stuck;
            return run;
        }
    }
    readOutput();
    return run;
}

} // namespace updater
