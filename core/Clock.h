#pragma once
// The program's clock: everything that needs "today" asks here, so tests can fix the date.
#include <QDate>
#include <QDateTime>
#include <functional>

namespace core {

class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Replaces the source of "now"; an empty function brings back the system clock.
    static void setNow(std::function<QDateTime()> source);
};

} // namespace core
