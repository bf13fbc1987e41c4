#pragma once
// A helper process is judged by what it does, not by the clock: on a busy machine a sound child
// is merely slow, and a wall-clock limit would end it. A child makes progress when it tells of
// it (a line on its standard output or error: the template check names each step as it
// begins); it is stuck when it spends its own processor time without progress (an engine going
// round a damaged page, reading the same pages again and again) or when for a long while it
// neither makes progress nor runs (a wait that never ends). A machine's load slows the child's
// processor time as much as its work, so neither limit is reached by load alone.
#include <QProcess>
#include <QtGlobal>
#include <optional>

namespace updater {

struct ProgressLimits
{
    // Processor time the child may spend, since its last progress, before it is taken as stuck.
    qint64 spinningCpuMs = 20000;
    // Time without progress and without any processor time used.
    qint64 idleMs = 600000;
    // How often the child is looked at.
    int pollMs = 200;
};

// The child's processor time (all its threads) in milliseconds; nullopt when it cannot be read
// (the process is gone, or the system keeps no such count): the time waited then counts as the
// child's own.
std::optional<qint64> childCpuMs(qint64 pid);

enum class ChildEnd { Finished, Stuck };

struct ChildRun
{
    ChildEnd end = ChildEnd::Finished;
    QByteArray output; // all it wrote to its standard output
    QByteArray errors; // and to its standard error
};

// Waits for the started process (its channels apart or merged) to finish, ending it (kill)
// when it is stuck; its output is read as it comes.
ChildRun waitWhileProgressing(QProcess& process, const ProgressLimits& limits = {});

} // namespace updater
