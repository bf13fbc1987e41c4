#include "core/ProgramEnd.h"

#include "db/AllConnections.h"

#include <QObject>
#include <QPointer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Step
{
    QPointer<QObject> owner;
    std::function<void()> run;
};

std::vector<Step>& steps()
{
    static std::vector<Step> s;
    return s;
}

} // namespace

namespace core {

void addProgramEndStep(QObject* owner, std::function<void()> step)
{
    steps().push_back({owner, std::move(step)});
}

void endProgramInOrder()
{
    static bool ending = false;
    if (!ending) {
        ending = true;
        const std::vector<Step> now = steps();
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            if (!it->owner)
                continue;
            try {
                it->run();
            } catch (...) {
                // The end goes on: what a step could not do is left to the next start.
            }
        }
        allconnections::endAll();
    }
    std::fflush(nullptr);
    // Everything that matters is closed. The process ends here, wherever the event loops
    // stand, without the exit-time teardown: the client library's signal thread may still be
    // winding down the shutdown it was refused, and its teardown must not run beside it.
    std::_Exit(0);
}

} // namespace core
