/*
 * Gives the current time from a replaceable function, or from the system clock while none is set.
 */
#include "core/Clock.h"

#include <utility>

namespace {

std::function<QDateTime()>& source()
{
    // Built on first use, so it is ready even during static initialisation.
    static std::function<QDateTime()> current;
    return current;
}

} // namespace

namespace core {

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void Clock::setNow(std::function<QDateTime()> newSource)
{
    source() = std::move(newSource);
}

} // namespace core
