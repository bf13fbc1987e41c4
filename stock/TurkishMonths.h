#pragma once
// The Turkish month names the analyses label their months with.
#include <QString>

namespace stock {

// "Ocak" ... "Aralık" for 1..12; empty outside.
QString turkishMonthName(int month);

} // namespace stock
