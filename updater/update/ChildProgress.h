#pragma once
// A helper process is judged by what it does, not by the clock: on a busy machine a sound child
// that reads its file is merely slow, and a wall-clock limit would end it. A child makes
// progress while it reads (the bytes it has read, /proc/<pid>/io) or writes to its output; it is
// stuck when it spends its own processor time without progress (an engine going round in its
// page cache) or when for a long while it neither makes progress nor runs (a wait that never
// ends). A machine's load slows the child's processor time as much as its reading, so neither
// limit is reached by load alone.
#include <QProcess>
#include <QtGlobal>

namespace updater {

struct ProgressLimits
{
    // Processor time the child may spend, since its last progress, before it is taken as stuck.
    qint64 spinningCpuMs = 60000;
    // Time without progress and without any processor time used.
    qint64 idleMs = 600000;
    // How often the child is looked at.
    int pollMs = 200;
};

// What the child's counters say now: the bytes it has read and its processor time (all its
// threads). False when the counters cannot be read (the process is gone, or the system keeps
// none): its output alone then tells its progress, and the time waited counts as its own.
struct ChildCounters
{
    qint64 readBytes = 0;
    qint64 cpuMs = 0;
};
bool readChildCounters(qint64 pid, ChildCounters* counters);

enum class ChildEnd { Finished, Stuck };

struct ChildRun
{
    ChildEnd end = ChildEnd::Finished;
    QByteArray output; // all it wrote to its standard output
    QByteArray errors; // and to its standard error
};

// Waits for the started process (its channels apart) to finish, ending it (kill) when it is
// stuck; its output is read as it comes.
ChildRun waitWhileProgressing(QProcess& process, const ProgressLimits& limits = {});

} // namespace updater
