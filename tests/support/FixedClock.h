#pragma once
// Fixes the program's clock for the life of a test.
#include "core/Clock.h"

class FixedClock
{
public:
    explicit FixedClock(const QDateTime& now)
    {
        core::Clock::setNow([now] { return now; });
    }
    explicit FixedClock(const QDate& today) : FixedClock(QDateTime(today, QTime(10, 30))) {}
    ~FixedClock() { core::Clock::setNow({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};
