#pragma once
// Processor time for tests that bound how long a piece of work may take.
#include <ctime>

// Processor time of the calling thread: what the work itself costs, however loaded the machine.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// How many times a bound measured on the normal build is stretched in this build. The address
// sanitizer's bookkeeping on every allocation makes allocation-heavy work (strings, hash tables)
// tens of times slower; its build hunts memory faults, the normal build keeps the time bounds.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kTimeBoundScale = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kTimeBoundScale = 10;
#else
constexpr double kTimeBoundScale = 1;
#endif
#else
constexpr double kTimeBoundScale = 1;
#endif
