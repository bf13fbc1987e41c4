#pragma once
// The Turkish month names the analyses label their months with.
#include <QString>

// "Ocak" ... "Aralık" for 1..12; empty outside.
QString turkishMonthName(int month);
