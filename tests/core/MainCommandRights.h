#pragma once
// The rights slots of a user who holds these numbers, the rest empty (-1).
#include "core/MainCommands.h"

#include <initializer_list>

inline core::RightsSlots rightsOf(std::initializer_list<int> numbers)
{
    core::RightsSlots r;
    r.fill(-1);
    int i = 0;
    for (int n : numbers)
        r[i++] = n;
    return r;
}
