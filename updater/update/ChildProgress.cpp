#include "updater/update/ChildProgress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace updater {

namespace {

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // The files of /proc report no size: read to the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool readChildCounters(qint64 pid, ChildCounters* counters)
{
    if (pid <= 0)
        return false;
    // "rchar": every byte its reads returned, from the disk or the system's cache alike.
    const QByteArray io = procFile(pid, "io");
    bool readFound = false;
    for (const QByteArray& line : io.split('\n'))
        if (line.startsWith("rchar:")) {
            counters->readBytes = line.mid(6).trimmed().toLongLong(&readFound);
            break;
        }
    // Fields 14 and 15 of stat (user and system time in clock ticks), counted after the name,
    // which is in parentheses and may hold spaces.
    const QByteArray stat = procFile(pid, "stat");
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (!readFound || nameEnd < 0)
        return false;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    if (fields.size() < 13)
        return false;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return false;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    counters->cpuMs = ticks * 1000 / ticksPerSecond;
    return true;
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
    QElapsedTimer sinceProgress; // since its last read or output
    QElapsedTimer sinceActivity; // since its last progress or processor time used
    sinceProgress.start();
    sinceActivity.start();
    ChildCounters last;
    const bool counted = readChildCounters(pid, &last);
    qint64 cpuAtProgress = last.cpuMs;
    while (!process.waitForFinished(limits.pollMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        bool progressed = readOutput();
        ChildCounters now = last;
        const bool read = counted && readChildCounters(pid, &now);
        if (read && now.readBytes > last.readBytes)
            progressed = true;
        if (read && now.cpuMs > last.cpuMs)
            sinceActivity.restart();
        last = now;
        if (progressed) {
            cpuAtProgress = now.cpuMs;
            sinceProgress.restart();
            sinceActivity.restart();
            continue;
        }
        // Without counters the time waited is taken as the child's own.
        const qint64 spent = read ? now.cpuMs - cpuAtProgress : sinceProgress.elapsed();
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
