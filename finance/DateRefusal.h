#pragma once
// The finance documents refuse a missing date in the words every document uses.
#include "core/DateRefusal.h"

namespace finance {

using core::noDateMessage;

} // namespace finance
